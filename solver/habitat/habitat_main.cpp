// habitat_main and the views of the pool slices it is handed.
#include "solver/habitat/habitat_main.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "common/progress.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/banks.hpp"
#include "solver/habitat/classify_habitat.hpp"
#include "solver/habitat/flow_indicators.hpp"
#include "solver/habitat/habitat_map.hpp"
#include "solver/habitat/holes.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "solver/habitat/panels.hpp"
#include "solver/habitat/sample_cross_sections.hpp"

namespace sol {

namespace {

// The progress line of an analysis that takes more than a few seconds, by its five stages.
zan::Progress habitat_progress;
constexpr double habitat_quiet_seconds = 3.0;  // [s]
constexpr int habitat_stages = 5;

// The cast keeps the division from truncating to 0: stage 2 is shown as 2.0 / 5 = 0.4. The text
// spells out "of 5" itself, so a change of habitat_stages has to be made there too.
void habitat_stage(int stage, const char* done) {
  zan::progress_show(habitat_progress, static_cast<double>(stage) / habitat_stages,
                     std::string("stage ") + std::to_string(stage) + " of 5: " + done, true);
}

}  // namespace

HabitatArrays habitat_arrays() {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  HabitatArrays a;
  a.NCELL = run.NCELL;
  a.NVERT = run.NVERT;
  a.NFACE = run.NFACE;
  a.cell_type = int_view(is.cell_type);
  a.LCLVT1 = int_view(is.LCLVT1);
  a.LCLVT2 = int_view(is.LCLVT2);
  // A cell has as many faces as vertices, so one offset list serves both: the slots of cell c run
  // from LCLVT1(c) + 1 to LCLVT1(c + 1) in either list.
  a.LCLFC1 = int_view(is.LCLVT1);  // the same list
  a.LCLFC2 = int_view(is.LCLFC2);
  a.LCLFC3 = int_view(is.LCLFC3);
  a.LFCCL = int_view(is.LFCCL);
  a.LFCVT2 = int_view(is.LFCVT2);
  a.dryf = int_view(is.dryf);
  a.LOUT = int_view(is.LOUT);
  a.LBND = int_view(is.LBND);
  a.LBND_NEXT = int_view(is.LBND_NEXT);
  a.cell_panel = int_view(is.ISCR);
  a.U = real_view(rs.U);
  a.V = real_view(rs.V);
  a.WD = real_view(rs.WD);
  a.WSE = real_view(rs.WSE);
  a.N_MANN = real_view(rs.N_MANN);
  a.CELL_ELEV = real_view(rs.CELL_ELEV);
  a.VOL = real_view(rs.VOL);
  a.AREA = real_view(rs.AREA);
  a.X = real_view(rs.X);
  a.Y = real_view(rs.Y);
  a.ELEV = real_view(rs.ELEV);
  a.CELL_X = real_view(rs.CELL_X);
  a.CELL_Y = real_view(rs.CELL_Y);
  a.WTF = real_view(rs.WTF);
  a.UNX = real_view(rs.UNX);
  a.UNY = real_view(rs.UNY);
  a.RBND = real_view(rs.RBND);
  a.GBND = real_view(rs.GBND);
  a.CONV = real_view(rs.CONV);
  a.SCR1 = real_view(rs.SCR1);
  a.SCR2 = real_view(rs.SCR2);
  a.SCR3 = real_view(rs.SCR3);
  a.SCR4 = real_view(rs.SCR4);
  a.SCR5 = real_view(rs.SCR5);
  a.SCR6 = real_view(rs.SCR6);
  a.SCR7 = real_view(rs.SCR7);
  return a;
}

HabitatResults habitat_results(const HabitatArrays& a) {
  // Cuts a scratch slice to its first NCELL entries without copying, so a step that writes a
  // result writes the slice itself. The slice must hold at least NCELL entries.
  const auto cells = [&](OneBased<double> slice) {
    return OneBased<double>(slice.all().first(static_cast<std::size_t>(a.NCELL)));
  };
  // The order must follow the fields of HabitatResults, SCR1 for Topo_dH to SCR7 for Vorticity.
  // All have the same type, so a swap would compile and put values under the wrong name in the
  // map.
  return {cells(a.SCR1), cells(a.SCR2), cells(a.SCR3), cells(a.SCR4), cells(a.SCR5), cells(a.SCR6), cells(a.SCR7)};
}

void habitat_setup(const HabitatArrays& a) {
  habitat.Vmag.resize(static_cast<std::size_t>(a.NCELL));
  // Vmag counts from 0 and the views from 1, so cell c is stored at entry c - 1.
  for (int c = 1; c <= a.NCELL; ++c) habitat.Vmag[static_cast<std::size_t>(c - 1)] = std::sqrt(a.U(c) * a.U(c) + a.V(c) * a.V(c));
  // Until this is set the wet depth is 0 and habitat_wet would accept an active cell of zero
  // depth. With WD_MIN = 0.01 m a cell is wet from 0.05 m.
  habitat.wet_depth = wet_depth_factor * run.WD_MIN;
  habitat.cells = build_cell_index(habitat_mesh(a));
}

void habitat_main(const HabitatArrays& a) {
  zan::progress_begin(habitat_progress, "zan2d habitat", 0.0, habitat_quiet_seconds);
  habitat_setup(a);
  habitat_lines(a);
  lay_cross_sections(a);
  sample_cross_sections(a);
  write_thalweg_file();
  write_xs_file();
  habitat_stage(1, "cross sections sampled");
  panel_setup(a);
  panel_statistics(a);
  panel_holes();
  habitat_stage(2, "panels and holes");
  const HabitatResults r = habitat_results(a);
  habitat_stage(3, "cover and flow indicators");
  edge_points(a);
  bank_heights(a, r, bank_cells(a));
  classify_riparian(a, r);
  wse_slope(a, r);
  shear_gradient(a, r);
  vorticity(a, r);
  classify_rearing(a, r);
  habitat_stage(4, "banks and habitat classes");
  // The map reads Vmag and D_to_Cover besides the result views, so it has to be written before
  // habitat_release empties them.
  write_habitat_map(a, r);
  write_panel_file();
  habitat_stage(5, "habitat map and panel file written");
  zan::progress_end(habitat_progress);
  habitat_release();
}

void habitat_release() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  // The list holds pointers so that the members themselves are emptied, not copies.
  for (std::vector<double>* v : {&habitat.Vmag, &habitat.D_to_Cover, &habitat.grad_x, &habitat.grad_y, &habitat.face_a,
                                 &habitat.face_b, &habitat.tau, &habitat.CEL})
    std::vector<double>().swap(*v);
  std::vector<ShpPolygon>().swap(habitat.cover);
}

}  // namespace sol
