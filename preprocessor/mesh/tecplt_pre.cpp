// tecplt_pre: the mesh as a Tecplot text file <case><suffix>_TEC.dat (unit 11).
//
// Unstructured mesh, one finite-element zone of quadrilaterals (a triangle repeats its
// third vertex); header lines list-directed, numbers 1P5E16.8, connectivity I8:
//   TITLE = "PKOPre Mesh Output: Unstructured"
//   VARIABLES = "X" "Y" "ELEV" ["VAR"]
//   ZONE T="Zone-Un-1",N= NVERTT ,E= NCELLT ,ET=QUADRILATERAL,F=FEBLOCK
//   DT=(DOUBLE DOUBLE DOUBLE [DOUBLE ])
//   [VARLOCATION=(4=CELLCENTERED)]
//   X of every vertex, then Y, then ELEV (mesh-file units), [then VAR of every cell]
//   the four vertex numbers of every cell, one cell per line
// Multi-block structured mesh (mark 1 only; mark 2 stops after the variables line), one
// ordered zone per block b:
//   TITLE = "PKOPre Mesh Output: Structured"
//   VARIABLES = "X" "Y" "ELEV"
//   ZONE T="Zone-b",I= LP1 ,J= MP1 ,K= 1 ,F=BLOCK
//   DT=(DOUBLE DOUBLE DOUBLE)
//   X of the block's points (I fastest), then Y, then ELEV
#include "preprocessor/mesh/tecplt_pre.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

// Values first+1..first+n of `v` as 1P5E16.8 lines.
void write_values(const std::vector<double>& v, int n, int first = 0) {
  std::vector<zan::FArg> items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = first + 1; i <= first + n; ++i) items.push_back(zan::farg(v[static_cast<std::size_t>(i)]));
  std::string out;
  zan::fortran_write(out, "(1P5E16.8)", items);
  zan::unit_write(unit_aux, out);
}

}  // namespace

void tecplt_pre(int mark, const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2,
                const std::vector<double>& var, std::string_view suffix) {
  const bool structured = pd.IGFORM == 1 || pd.IGFORM == -1;
  const bool with_variable = mark != tecplot_mesh_only;
  const std::string name = case_file(std::string(suffix) + "_TEC.dat");
  if (!zan::unit_open(unit_aux, name, zan::FileStatus::unknown))
    fatal_stop("Unable to write the Tecplot file " + name, 1);
  zan::unit_write(unit_aux, zan::ld_write(structured ? "TITLE = \"PKOPre Mesh Output: Structured\""
                                                     : "TITLE = \"PKOPre Mesh Output: Unstructured\""));
  zan::unit_write(unit_aux, zan::ld_write(with_variable ? "VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR\""
                                                        : "VARIABLES = \"X\" \"Y\" \"ELEV\""));
  if (structured) {
    if (with_variable) {
      zan::unit_close(unit_aux);
      fatal_stop("Stopped in tecplt", 1);
    }
    for (int b = 1; b <= msh.NBLOCK; ++b) {
      const int L = msh.LP1[b], M = msh.MP1[b];
      zan::unit_write(unit_aux, zan::ld_write("ZONE T=\"Zone-" + std::to_string(b) + "\",I=", L, ",J=", M, ",K=", 1,
                                              ",F=BLOCK"));
      zan::unit_write(unit_aux, zan::ld_write("DT=(DOUBLE DOUBLE DOUBLE)"));
      for (const std::vector<double>* v : {&msh.X, &msh.Y, &msh.ELEV}) write_values(*v, L * M, msh.blk_vert_ofs[b]);
    }
    zan::unit_close(unit_aux);
    return;
  }
  zan::unit_write(
      unit_aux, zan::ld_write("ZONE T=\"Zone-Un-1\",N=", msh.NVERTT, ",E=", msh.NCELLT, ",ET=QUADRILATERAL,F=FEBLOCK"));
  zan::unit_write(unit_aux, with_variable ? zan::ld_write("DT=(", "DOUBLE ", "DOUBLE ", "DOUBLE ", "DOUBLE ", ")")
                                          : zan::ld_write("DT=(", "DOUBLE ", "DOUBLE ", "DOUBLE ", ")"));
  if (with_variable) zan::unit_write(unit_aux, zan::ld_write("VARLOCATION=(4=CELLCENTERED)"));
  write_values(msh.X, msh.NVERTT);
  write_values(msh.Y, msh.NVERTT);
  write_values(msh.ELEV, msh.NVERTT);
  if (with_variable) write_values(var, msh.NCELLT);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::span<const int> corners = cell_vertices(LCLVT1, LCLVT2, ic);
    const int nvtx = static_cast<int>(corners.size());
    if (nvtx != 3 && nvtx != 4) {
      zan::unit_close(unit_aux);
      fatal_stop("Stopped in tecplt NVTX", nvtx);
    }
    const int fourth = corners[nvtx == 4 ? 3 : 2];
    zan::unit_write(unit_aux, zan::ffmt("(4I8)", corners[0], corners[1], corners[2], fourth));
  }
  zan::unit_close(unit_aux);
}

}  // namespace pre
