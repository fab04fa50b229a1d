// The GATE-ZERO card of the boundary dialogue: a radial gate on a zero-thickness line inside
// the mesh, TYPE C W B BE T TE HE with the lengths in feet, stored as entered in a new ZTB
// record with the nodestring's nodes. The card offers the radial gates only (types 2 to 5):
// a discharge-limiting gate needs its Qmax, level and table file, which the card does not
// ask. In FULL mode each gate has its own card, read with the gate number.
#include <optional>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr int max_gate_nodes = 500;

std::vector<std::string> gate_prompt(int gate) {
  return {"",
          " ==> INPUT PARAMETERS AT GATE =" + zan::fmt_I(gate, 2),
          "     Enter : TYPE C W B BE T TE HE",
          "     where",
          "     TYPE: Gate Type --> 2=free 3=full 4=partial 5=automatic",
          "     C   : discharge coefficient (0.6~0.8)",
          "     W   : gate width in FEET",
          "     B   : gate opening height in FEET; WB is gate opening area.",
          "     BE  : gate opening exponent (~0.72)",
          "     T   : trunnion height in FEET (from gate crest to trunnion pivot point)",
          "     TE  : trunnion height exponent (~0.16)",
          "     HE  : head exponent (~0.62)",
          "           [Q=C*W*B^BE*T^TE*H^HE*sqrt(2g); H=Zup-Zcrest or Zup-Zdown]"};
}

}  // namespace

void ask_gate_zero(WordBuf& wb, int m) {
  if (++bnd.NZTB > max_ztb) fatal_stop("NZTB exceeds 10 in bound_2dm", bnd.NZTB);
  const int n = msh.numNodesInString[m];
  if (n > max_gate_nodes) fatal_stop("Bounry points exceeds 500 in bound_2dm", n);
  ZtbRecord g;
  for (;;) {
    read_answer(wb, "00", gate_prompt(bnd.NZTB), {.mode = pd.MODE_TYPE == 3 ? 100 * bnd.NZTB + 3 : -1});
    if (wb.nwords < 8) {
      input_error("At least 8 entries are needed!");
      continue;
    }
    const std::optional<int> type = answer_int(wb.words[0], "Wrong entry for the gate TYPE!");
    if (!type) continue;
    if (*type < 2 || *type > 5) {
      input_error("Gate TYPE must be 2, 3, 4 or 5! Try again.");
      continue;
    }
    const std::optional<std::vector<double>> v = answer_reals(wb, 1, 7, "Wrong entry for the gate parameters!");
    if (!v) continue;
    g.TYPE = *type;
    g.C = (*v)[0];
    g.W = (*v)[1];
    g.B = (*v)[2];
    g.BE = (*v)[3];
    g.T = (*v)[4];
    g.TE = (*v)[5];
    g.HE = (*v)[6];
    break;
  }
  g.NP = n;
  g.nodes.assign(msh.nodesInString[m].begin(), msh.nodesInString[m].begin() + n + 1);
  g.fname = "NO_FILE";
  echo_answer("// Gate-Parameters: TYPE C W(ft) B(ft) BE T(ft) TE HE");
  bnd.ZTB.push_back(std::move(g));
}

}  // namespace pre
