// rd_sms_tabs2: second pass over the two files of a TABS mesh. Stores vertices and cells,
// then makes every segment of a continuity line a face and a boundary-face row with the
// first cell (in cell order) that holds both its nodes, and types the rows by the BHL and
// BQL cards. A BHL row keeps its water surface, which copy_tabs_levels puts into the
// boundary values once they exist, so the row is FIX-H at that level (code 1) rather than
// FIX-H of zero depth (code -1, the level being a depth). Format in rd_sms_tabs.hpp.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/rd_sms_tabs.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

constexpr const char* routine = "rd_sms_tabs2";
constexpr const char* open_failure = "Error in reading GEO or BC file in rd_sms_tabs2";
constexpr int fix_h_depth = -1;  // FIX-H of zero depth, every segment until a card types it
constexpr int fix_h_level = 1;   // FIX-H at the BHL water surface
constexpr int exit_ex = 2;
constexpr double no_level = std::numeric_limits<double>::quiet_NaN();

void store_ge(const MeshRecord& rec, const MeshFileLine& at) {
  const int vertices = int_word(rec, 9, routine, at) == 0 ? 3 : 4;
  const int ic = msh.NCELLT + 1;
  const int first = msh.LCLVT1[ic];
  if (ic + 1 >= static_cast<int>(msh.LCLVT1.size()) || first + vertices >= static_cast<int>(msh.LCLVT2.size()))
    stop_at_line("Stopped in rd_sms_tabs2: more cells than the first reading found", at, ic);
  for (int k = 1; k <= vertices; ++k)  // corners in words 3, 5, 7, 9
    msh.LCLVT2[first + k] = checked_vertex(int_word(rec, 2 * k + 1, routine, at), routine, at);
  msh.LCLVT1[ic + 1] = first + vertices;
  msh.NCLVT += vertices;
  msh.NCELLT = ic;
  msh.CELL_TYPE[ic] = checked_material(int_word(rec, 11, routine, at), routine, at);
  msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[ic]);
}

void read_geometry() {
  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(tabs_file(".GEO"), at, open_failure);
  while (read_mesh_line(rec, at)) {
    const std::string_view card = word(rec, 1);
    if (is_card(card, "GE"))
      store_ge(rec, at);
    else if (is_card(card, "GNN"))
      store_vertex(rec, routine, at);
  }
  zan::unit_close(unit_aux);
}

// The faces and rows of a continuity line that has ended (its nodes, its id); `at` is the
// line that ended it.
void make_segments(const std::vector<int>& nodes, int id, const VertexCells& vc, const MeshFileLine& at) {
  const int capacity = (static_cast<int>(msh.LFCVT2.size()) - 1) / 2;
  for (std::size_t s = 1; s < nodes.size(); ++s) {
    const int a = nodes[s - 1], b = nodes[s];
    int cell = 0;
    for (const int ic : cells_around(vc, a))
      if (cell_has_vertices(ic, a, b)) {
        cell = ic;
        break;
      }
    if (cell == 0) stop_at_line("Stopped in rd_sms_tabs2 Nmat LINE=", at, at.line);
    if (msh.NFACET >= capacity || msh.NBDF >= MaxBdf)
      stop_at_line("Stopped in rd_sms_tabs2: more boundary faces than the face list holds", at, msh.NBDF + 1);
    const int jf = ++msh.NFACET;
    msh.LFCVT2[2 * jf - 1] = a;
    msh.LFCVT2[2 * jf] = b;
    msh.LBND[++msh.NBDF] = BndRow{fix_h_depth, jf, cell, id, 0};
    msh.tabs_level.push_back(no_level);
  }
}

// A BHL or BQL card: every row of the continuity lines with its id read so far.
void boundary_card(const MeshRecord& rec, bool level, const MeshFileLine& at) {
  const int id = int_word(rec, 2, routine, at);
  const double value = real_word(rec, 3, routine, at);
  const int code = level ? fix_h_level : value > 1.0e-10 ? exit_ex : face_type_symm;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    if (msh.LBND[ib].BD_ID != id) continue;
    msh.LBND[ib].Itype = code;
    msh.tabs_level[ib] = level ? value : no_level;
  }
}

void read_continuity_lines() {
  VertexCells vc;
  vertex_cells(vc);
  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(tabs_file(".BC"), at, open_failure);
  bool open = false;
  int id = 0;
  std::vector<int> nodes;  // of the open continuity line
  while (read_mesh_line(rec, at)) {
    const std::string_view card = word(rec, 1);
    if (is_card(card, "BHL") || is_card(card, "BQL")) {
      boundary_card(rec, is_card(card, "BHL"), at);
      continue;
    }
    if (!is_card(card, "GCL")) continue;
    const GclLine gcl = gcl_line(rec, open, routine, at);
    if (gcl.first) {
      id = gcl.id;
      nodes.clear();
      ++msh.Nbound;
    }
    for (int k = gcl.first_node; k <= gcl.last_node; ++k) {
      if (static_cast<int>(nodes.size()) >= msh.NVERTT)
        fatal_stop("Array exceeded in rd_sms_tabs2 NBDP", static_cast<long>(nodes.size()) + 1);
      nodes.push_back(checked_vertex(int_word(rec, k, routine, at), routine, at));
    }
    open = !gcl.ends;
    if (gcl.ends) make_segments(nodes, id, vc, at);
  }
  zan::unit_close(unit_aux);
}

}  // namespace

void rd_sms_tabs2() {
  zan::say("");
  zan::say(" *** 2nd Read of SMS_TABS Mesh and BC files ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.Nbound = msh.max_mat_id = 0;
  msh.tabs_level.assign(1, no_level);
  read_geometry();
  turn_clockwise_cells_of("TABS");
  read_continuity_lines();
}

void copy_tabs_levels() {
  const int rows = std::min(msh.NBDF, static_cast<int>(msh.tabs_level.size()) - 1);
  for (int ib = 1; ib <= rows; ++ib)
    if (!std::isnan(msh.tabs_level[ib])) row_values(ib)[0] = msh.tabs_level[ib] / pd.GSCALE;
}

}  // namespace pre
