// bound_2dm: the boundary dialogue of a nodestring mesh (2DM, ZANGEOM, ZANM). Every
// nodestring is given a type word: a flow boundary (inlet, exit, wall, symmetry), which gets
// its values, a boundary number and its boundary faces; a monitor line; one side of a
// structure; a labelled data line; or a bank line. Exits and monitor lines become line
// records whose faces the final touch finds. On a mobile bed every face of an INLET-Q or
// INLET-SC is paired with the boundary's sediment inlet.
#include "preprocessor/boundaries/bound_2dm.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

// Tried in this order; the first match wins, so SYMM is SYMMETRY and GATE alone is GATE.
constexpr BcType bc_types[] = {
    {BcWord::INLET_Q, "INLET-Q", 7, 4, 1, LineKind::none},
    {BcWord::EXIT_H, "EXIT-H", 6, 0, 2, LineKind::exit},
    {BcWord::FIX_H, "FIX-H", 5, 0, 2, LineKind::exit},
    {BcWord::EXIT_Q, "EXIT-Q", 6, 4, 3, LineKind::exit},
    {BcWord::INOUT_Q, "INOUT-Q", 7, 4, -3, LineKind::exit},
    {BcWord::EXIT_Q_SPECIAL, "EXIT-Q-SPECIAL", 9, 4, -31, LineKind::exit},
    {BcWord::EXIT_Q_GATE, "EXIT-Q-GATE", 11, 4, -32, LineKind::exit},
    {BcWord::INLET_SC, "INLET-SC", 8, 5, 4, LineKind::none},
    {BcWord::EXIT_EX, "EXIT-EX", 7, 2, 5, LineKind::exit},
    {BcWord::EXIT_CR, "EXIT-CR", 7, 7, 6, LineKind::exit},
    {BcWord::EXIT_ND, "EXIT-ND", 7, 7, 6, LineKind::exit},
    {BcWord::WALL, "WALL", 4, 9, 7, LineKind::none},
    {BcWord::SYMMETRY, "SYMMETRY", 4, 3, 8, LineKind::none},
    {BcWord::GATE_ZERO, "GATE-ZERO", 6, -1, 9, LineKind::none},
    {BcWord::MONITORING, "MONITORING", 7, -1, 10, LineKind::monitor},
    {BcWord::BCDATA, "BCDATA", 6, -1, 101, LineKind::none},
    {BcWord::WEIR, "WEIR", 4, -1, 11, LineKind::none},
    {BcWord::GATE, "GATE", 4, -1, 12, LineKind::none},
    {BcWord::CULVERT, "CULVERT", 4, -1, 13, LineKind::none},
    {BcWord::HY8, "HY8", 3, -1, 15, LineKind::none},
    {BcWord::PRESSURE, "PRESSURE", 4, -1, 14, LineKind::none},
    {BcWord::INTERNAL, "INTERNAL", 5, -1, 16, LineKind::none},
    {BcWord::LINK, "LINK", 4, -1, 17, LineKind::none},
    {BcWord::BANK, "BANK", 4, -1, 99, LineKind::none},
    {BcWord::BANK_PROF, "BANK_PROF", 9, -1, 100, LineKind::none},
    {BcWord::EXIT_RIO, "EXIT-RIO", 8, 7, -26, LineKind::exit},
};

// Builds the text shown for one nodestring. The list depends on the solver and on hide_flag, but
// it is display only: find_bc_type searches the whole table, so a word left out of the list is
// still accepted when typed.
std::vector<std::string> type_prompt(int m, int first_node, int last_node) {
  std::vector<std::string> lines = {
      "",
      zan::ffmt("(A,I3)", " ==> SPECIFY-BOUNDARY-TYPE-for-the-NodeString:", m),
      zan::ffmt("(A,2I8,A)", "     [Start and End Nodal ID = ", first_node, last_node, "]"),
      "    (Hint: Nodal ID can be displayed in SMS to identify graphically which nodestring it is)",
      "",
      "     Select one of the following Types:",
  };
  // Solvers other than 3 get a short list and return here, so the hide_flag words below are listed
  // for solver 3 only.
  if (pd.MOD_SOLVER != 3) {
    lines.insert(lines.end(), {"     INLET-Q  : subcritical inlet - known Q",
                               "     FIX-H    : subcritical exit  - known water elevation",
                               "     EXIT-EX  : supercritical exit or secondary subcritical exit",
                               "     SYMM     : Symmetry or watershed boundaries"});
    return lines;
  }
  lines.insert(
      lines.end(),
      {"     INLET-Q              : subcritical inlet - known Q",
       "     EXIT-H               : subcritical exit - known water elevation",
       "     EXIT-Q               : secondary exit - known Q",
       "     EXIT-ND              : subcritical exit - known normal depth",
       "     EXIT-EX              : supercritical exit or secondary subcritical exit",
       "     INLET-SC             : supercritical inlet - known Q & water elevation",
       "     WALL                 : no-slip boundary such as a river bank", "     SYMM                 : slip boundary",
       "  Special Nodestrings:", "     MONITOR              : a monitoring line inside the 2D mesh",
       "     WEIR                 : upstream or downstream of an in-stream WEIR",
       "     GATE                 : upstream or downstream of an in-stream GATE",
       "     CULVERT              : upstream or downstream of a CULVERT(non-Hy8) or BRIDGE",
       "     HY8                  : upstream or downstream of an HY8 CULVERT Crossing",
       "     PRESSURE             : upstream or downstream of a Pressure Zone (Up 1st; right-hand Rule)",
       "     INTERNAL             : an Internal Boundary through which water can be into or out of domain",
       "     LINK                 : one of a linked pair of internal boundaries (upstream or downstream)",
       "     BCDATA  LABEL        : An internal node string that may be used by other BC such as 1D weir",
       "                            It should be followed by a LABEL (a text string) "});
  if (pd.hide_flag == 0)
    lines.insert(lines.end(),
                 {"     INOUT-Q              : subcritical open boundary where flow can be both in or out (known Q)",
                  "     EXIT-Q-SPECIAL       : a gated EXIT for 2D turbidity current sluice",
                  "     EXIT-Q-GATE          : a gated EXIT for 3D modeling",
                  "     EIXT-CR              : exit with critical flow",
                  "     GATE-ZERO            : internal gate with Zero Thickness Boundary",
                  "     BANK                 : bank line along bank toe or top with bank module",
                  "                            type 2 through 4",
                  "                            it is a bank line along toe or mid-bank with bank",
                  "                            type 1; begining and ending bank line for type 5 & 6",
                  "     EXIT-RIO             : Special exit: Normal_DEPTH + WSE_Given"});
  return lines;
}

// Repeats the question until the first word matches the table, so the caller always gets a valid
// type. The reference points into the constant table and stays good. The answer's other words stay
// in wb, where BCDATA later finds its label.
const BcType& ask_boundary_type(WordBuf& wb, int m) {
  const int n = msh.numNodesInString[m];
  // Nodes are stored from entry 1, so the last one is entry n. An empty nodestring shows 0 for
  // both ends instead of reading entries it does not have.
  const std::vector<std::string> prompt =
      type_prompt(m, n > 0 ? msh.nodesInString[m][1] : 0, n > 0 ? msh.nodesInString[m][n] : 0);
  for (;;) {
    // In mode type 3 the question number carries the nodestring, for example 203 for nodestring 2.
    read_answer(wb, "BC", prompt, {.mode = pd.MODE_TYPE == 3 ? 100 * m + 3 : -1});
    if (wb.nwords == 0) {
      input_error("At least one entry is needed! INLET-Q EXIT-H etc");
      continue;
    }
    const BcType* type = find_bc_type(wb.words[0]);
    if (type == nullptr) {
      input_error("Wrong Entry! INLET-Q EXIT-H etc is needed.");
      continue;
    }
    return *type;
  }
}

// Adds a monitor or exit line through the given nodes (node k at entry k); returns its record.
int add_line(int flag, int id, int nnodes, const std::vector<int>& nodes) {
  // The limit is tested before anything is stored, so nline and the prt_line table can only grow
  // together.
  if (pd.prt.nline >= max_lines) fatal_stop("prt%nline exceeds 99 in bound_2dm", 1);
  // the line records and the case file hold at most 500 faces per line
  if (nnodes - 1 > max_line_faces)
    fatal_stop("Stopped in bound_2dm: the line of nodestring " + zan::fmt_I(id, 0) + " has more than 501 nodes",
               nnodes);
  // The record is filled completely before it is moved into the table. A line of 4 nodes gets
  // Nface 3, 5 node entries and 4 face entries, because entry 0 of both lists is unused.
  PrtLine line;
  line.Nface = nnodes - 1;
  line.Flag = flag;
  line.ID = id;
  // Copies entries 0 to nnodes, so the caller's list must hold at least nnodes + 1 entries, with
  // the first node at entry 1.
  line.nodes.assign(nodes.begin(), nodes.begin() + nnodes + 1);
  // Face numbers start at 0, meaning not found yet. With no nodes Nface is -1, and the max still
  // leaves the list its unused entry 0.
  line.Face_ID.assign(static_cast<std::size_t>(std::max(line.Nface, 0)) + 1, 0);
  bnd.prt_line.push_back(std::move(line));
  // Because reset_boundary_records leaves one placeholder at entry 0, the raised count is also the
  // index of the record just added.
  return ++pd.prt.nline;
}

// INOUT-Q counts as an inflow here, which gives it water quality values, although flow_boundary
// pairs none of its faces with a sediment inlet.
bool carries_inflow(const BcType& type) {
  return type.id == BcWord::INLET_Q || type.id == BcWord::INOUT_Q || type.id == BcWord::INLET_SC;
}

// Handles one flow nodestring in a fixed order: refuse it if its cells do not allow it, read its
// value card, take the next boundary number, store the values, make the faces. The faces come last
// because they need both the number and the W that the stored values return.
void flow_boundary(WordBuf& wb, int m, const BcType& type, const VertexCells& vc) {
  const int code = row_code(type);
  // Walls and symmetry lines skip this check; inlets and exits must pass it before any value is
  // asked.
  if (code != face_type_wall && code != face_type_symm) refuse_inactive_boundary(m, type.word, vc);
  CardWords card;
  // The test also takes in the negative kinds, so INOUT-Q (-3), the two gated exits (-31, -32) and
  // EXIT-RIO (-26) are asked for a card like kinds 1 to 4. Kinds 5 to 8 leave the card empty and
  // get W = 0.
  if (type.bc_kind <= 4) card = ask_value_card(wb, m, type);
  // Boundary numbers count flow boundaries only. For an inlet, a monitor line and an exit in that
  // order, the inlet is 1 and the exit 2, while the monitor line keeps 0 in bd_of_string.
  if (++bnd.BD_ID > MAXBOD) fatal_stop("No. of Boundaries exceeds MAXBOD in bound_2dm", 1);
  bnd.bd_of_string[m] = bnd.BD_ID;
  const double W = card.empty() ? 0.0 : store_flow_values(wb, type, card);
  if (type.id == BcWord::EXIT_CR) fatal_stop("Not Ready in bound_2dm EXIT_CR", 1);
  if (type.id == BcWord::EXIT_ND) ask_normal_depth(wb, m);
  // Must be read before the faces are made: if NBDF goes from 40 to 46, the sediment loop below
  // covers rows 41 to 46.
  const int first_row = msh.NBDF + 1;
  make_boundary_faces(m, code, W, vc);
  // the faces that carry the inlet's sediment; an INOUT-Q reads rates but gets none
  if (pd.MOD_EROSION >= 2 && (type.id == BcWord::INLET_Q || type.id == BcWord::INLET_SC))
    for (int r = first_row; r <= msh.NBDF; ++r) {
      // Each pair holds a boundary-face row and the current sediment inlet number qs_nbd, which is
      // the same for all faces of this nodestring.
      ++bnd.qs_nbdf;
      bnd.qs_bdf.push_back({r, bnd.qs_nbd});
    }
  if (pd.mod_WQ >= 1 && carries_inflow(type)) ask_wq_inflow_values(wb);
}

void bank_line(int m) {
  if (pd.MOD_BANK_ERO < 1)
    fatal_stop("Stopped in bound_2dm as BANK MODULE has not been selected (1 to 3)", pd.MOD_BANK_ERO);
  // Counted before the limit is tested, so exactly max_bank_lines lines are accepted. The limit
  // applies to bank module 1 only.
  ++bnd.n_bank_line;
  if (pd.MOD_BANK_ERO == 1 && bnd.n_bank_line > max_bank_lines)
    fatal_stop("Array size exceeded in bounda_2dm N_BANK1", bnd.n_bank_line);
  // With the placeholder at entry 0, bank line k is found at entry k.
  bnd.bank_line_ns.push_back(m);
}

// Takes the nodestrings that are no flow boundary. They get no boundary number here, and their
// patch type is already set to -1 by bound_2dm.
void special_nodestring(WordBuf& wb, int m, const BcType& type) {
  switch (type.id) {
    case BcWord::GATE_ZERO:
      ask_gate_zero(wb, m);
      return;
    case BcWord::INTERNAL:
      internal_nodestring(wb, m);
      return;
    case BcWord::MONITORING:
      // Flag 0 marks a monitor line; bound_2dm gives exit lines flag 1.
      bnd.line_of_string[m] = add_line(0, m, msh.numNodesInString[m], msh.nodesInString[m]);
      return;
    case BcWord::BCDATA:
      if (++struc.n_bcdata > max_bcdata) fatal_stop("Number of BCDATA exceeds 100 in bound_2dm", struc.n_bcdata);
      // Without a label the nodestring number, written in width 4, stands in for it. Label and
      // nodestring are pushed together, so the two lists must stay in step.
      struc.bcdata_label.push_back(wb.nwords >= 2 ? wb.words[1] : zan::fmt_I(m, 4));
      struc.bcdata_string.push_back(m);
      return;
    case BcWord::WEIR:
      // Structure words only raise a counter, one per nodestring, so a weir given by an upstream
      // and a downstream line counts 2.
      ++struc.N_WEIR;
      return;
    case BcWord::GATE:
      ++struc.N_GATE;
      return;
    case BcWord::CULVERT:
      ++struc.N_CULV;
      return;
    case BcWord::HY8:
      ++struc.N_HY8;
      return;
    case BcWord::PRESSURE:
      ++struc.N_PRESS;
      return;
    case BcWord::LINK:
      ++struc.N_LINKS;
      return;
    case BcWord::BANK:
      bank_line(m);
      return;
    case BcWord::BANK_PROF:
      if (++bnd.n_bank_prof > max_bank_profiles) fatal_stop("Bank XS exceeds 500", bnd.n_bank_prof);
      bnd.bank_prof_ns.push_back(m);
      fatal_stop("Stopped in bound_2dm as BANK_PROF option is not used at present", 1);
    default:
      fatal_stop("Stopped in bound_2dm: no treatment of type " + std::string(type.word), type.bc_kind);
  }
}

// Counters and records that the dialogue builds from nothing; the pressure zones, labels
// and time-dependent entries of other sections are kept.
void reset_boundary_records() {
  // With NBDF back at 0, the first flow boundary starts its faces at row 1.
  msh.NFACET = msh.NBDF = 0;
  pd.prt.nline = 0;
  // Each table restarts with one unused entry, so records begin at 1 and a counter of 0 matches an
  // empty table.
  bnd.prt_line.assign(1, PrtLine{});
  bnd.BD_ID = bnd.NZTB = bnd.n_EXIT_CR = bnd.n_bank_line = bnd.n_bank_prof = 0;
  bnd.N_inletQ = bnd.n_EXIT_NORMAL = bnd.n_exitQ_special = 0;
  bnd.INLET_Q.assign(1, InletQ{});
  bnd.exit_normal.assign(1, ExitNormal{});
  bnd.exitQ_special.assign(1, ExitQSpecial{});
  bnd.bank_line_ns.assign(1, 0);
  bnd.bank_prof_ns.assign(1, 0);
  bnd.N_INTERNAL = bnd.N_BD_having_FixedValues = 0;
  bnd.wq_boundary_of_id.assign(MAXBOD + 1, 0);
  bnd.ZTB.assign(1, ZtbRecord{});
  bnd.internal_list.assign(1, InternalStructure{});
  bnd.exit_cr_table.assign(1, ExitCr{});
  // Both maps are indexed by nodestring number, and 0 means that it has no boundary or no line.
  bnd.bd_of_string.assign(MAXBOD + 1, 0);
  bnd.line_of_string.assign(MAXBOD + 1, 0);
  struc.N_WEIR = struc.N_GATE = struc.N_CULV = struc.N_HY8 = struc.N_HY8_TABLE = struc.N_LINKS = 0;
}

}  // namespace

// Returns null when nothing matches, which ask_boundary_type turns into a new question. The table
// order decides between words that could both match.
const BcType* find_bc_type(std::string_view word) {
  for (const BcType& type : bc_types)
    if (key_match(word, type.word, type.nmin)) return &type;
  return nullptr;
}

// Only EXIT-H and FIX-H have face code 0 in the table, so both words mean the same here: 7 with
// solver 3, otherwise 1.
int patch_code(const BcType& type) {
  if (type.face_code != 0) return type.face_code;
  return pd.MOD_SOLVER == 3 ? 7 : 1;  // EXIT-H and FIX-H follow the solver
}

// The face rows of the three discharge exits carry -4, while their patch keeps 4. This tells them
// apart from INLET-Q and INOUT-Q, whose rows carry 4.
int row_code(const BcType& type) {
  const bool discharge_exit =
      type.id == BcWord::EXIT_Q || type.id == BcWord::EXIT_Q_SPECIAL || type.id == BcWord::EXIT_Q_GATE;
  return discharge_exit ? -4 : patch_code(type);
}

// Negative kinds are variants of exits and pass this test too; special nodestrings start at 9.
bool is_flow_boundary(const BcType& type) { return type.bc_kind <= 8; }

// Resets the records, then asks for each nodestring in turn and sends it to flow_boundary or
// special_nodestring.
void bound_2dm(WordBuf& wb) {
  show({"*****************************************************************",
        "*  Setup Boundary Conditions for each NodeString in 2DM File    *",
        pd.MOD_SOLVER == 3 ? "* (Remaining unspecified boundaries are set up as WALLs)        *"
                           : "* (Remaining unspecified boundaries are set up as SYMMs)        *",
        "*****************************************************************"});
  reset_boundary_records();
  // Monitor lines of the mesh come first, so they hold line records 1 to n_monitor_lines and the
  // lines of the nodestrings follow.
  for (int i = 1; i <= msh.n_monitor_lines; ++i) add_line(0, i, msh.numNodesInStringM[i], msh.nodesInStringM[i]);

  VertexCells vc;
  vertex_cells(vc);
  // The nodestring count is saved because Nbound gets another meaning at the end of this function.
  bnd.n_nodestrings = msh.Nbound;
  for (int m = 1; m <= bnd.n_nodestrings; ++m) {
    const BcType& type = ask_boundary_type(wb, m);
    // Stored under the nodestring number m, not under the boundary number that flow_boundary hands
    // out.
    bnd.bnd_patch[m].ITYPE = patch_code(type);
    // An exit gets a line record here and its boundary faces later in flow_boundary, so it appears
    // in both tables.
    if (type.line == LineKind::exit)
      bnd.line_of_string[m] = add_line(1, m, msh.numNodesInString[m], msh.nodesInString[m]);
    echo_answer("// Boundary Type (INLET-Q EXIT-H etc)");
    if (is_flow_boundary(type))
      flow_boundary(wb, m, type, vc);
    else
      special_nodestring(wb, m, type);
  }
  // From here on Nbound counts flow boundaries: with 5 nodestrings of which 3 are flow boundaries
  // it drops from 5 to 3, and n_nodestrings keeps the 5.
  msh.Nbound = bnd.BD_ID;
}

}  // namespace pre
