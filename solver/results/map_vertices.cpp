// Vertex values of the result maps through cell_to_vertex2, and their work arrays.
#include "solver/results/map_vertices.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/speed.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

template <class T>
OneBased<const T> view(std::span<const T> s) {
  return OneBased<const T>(s);
}

}  // namespace

// Call this before the other functions here: it sizes the shared arrays of map_work, and the
// result holds views into them, so a later call resets what an earlier result sees.
MapMesh map_mesh() {
  MapWork& w = map_work;
  const RealSlices& rs = pool.rs;
  MapMesh mm{mesh_view(), boundary_table(), {}, int_view(pool.is.cell_type)};
  // The celerity stays zero unless exit_ad_flag is 1.
  w.celerity.assign(static_cast<std::size_t>(mm.m.NCELL), 0.0);
  w.wsum.assign(static_cast<std::size_t>(mm.m.NVERT), 0.0);
  w.icell.assign(static_cast<std::size_t>(mm.m.NCELL), 0);
  const OneBased<double> celerity(std::span<double>(w.celerity));
  if (run.exit_ad_flag == 1) speed(1, mm.bt, real_view(rs.WD), celerity);
  // the face discharges: CONV of the 2-D solver, VELF (discharge over face depth, the same
  // sign) of the overland solvers, which hold no CONV
  const OneBased<const double> flux = real_view(run.MOD_SOLVER == 3 ? rs.CONV : rs.VELF);
  mm.flow = {real_view(rs.U), real_view(rs.V), real_view(rs.WD), celerity, flux, int_view(pool.is.dryf)};
  return mm;
}

// An empty icell means the cell types are passed on instead. The weight array is shared scratch,
// so conversions must run one after another.
void to_vertices(const MapMesh& mm, int mode, int code, std::span<const double> cells, std::span<double> vertices,
                 std::span<const int> icell) {
  const OneBased<const int> take = icell.empty() ? mm.cell_type : view(icell);
  cell_to_vertex2(mode, code, take, view(cells), OneBased<double>(vertices),
                  OneBased<double>(std::span<double>(map_work.wsum)), mm.m, mm.bt, mm.flow);
}

// Besides the surface in w, this leaves in marks the vertices that vertex_depth must not
// recompute, so it has to run first.
void vertex_water_surface(const MapMesh& mm, double null, std::span<double> w, std::span<int> marks) {
  const OneBased<const double> WSE = real_view(pool.rs.WSE), WD = mm.flow.WD;
  const OneBased<const int> cell_press = int_view(pool.is.cell_press);
  const bool zones = run.N_PRESS > 0;
  std::vector<double>& cells = map_work.cells;
  cells.assign(static_cast<std::size_t>(mm.m.NCELL), 0.0);
  std::fill(marks.begin(), marks.end(), 0);
  for (int c = 1; c <= mm.m.NCELL; ++c) {
    // Both tests are needed: an inactive cell holding water still gets the null value, and a depth
    // of exactly WD_MIN counts as dry.
    const bool wet = WD(c) > run.WD_MIN && mm.cell_type(c) >= 1;
    // the overland solvers hold the depth where the 2-D solver holds the water surface
    const double surface = run.MOD_SOLVER == 3 ? WSE(c) : WD(c) + mm.m.CELL_ELEV(c);
    cells[entry_of(c)] = wet ? surface : null;
    // One such wet cell is enough to mark all its vertices, whatever their other cells hold.
    if (wet && zones && cell_press(c) >= 1)
      for (int iv : mm.m.cell_vertices(c)) marks[entry_of(iv)] = 1;
  }
  to_vertices(mm, 2, run.NVH, cells, w);
}

// The converted cell depth stays only at marked vertices; elsewhere surface less bed replaces it.
// A surface of 12.5 over a bed of 12.0 gives 0.5, and a null of -999 gives 0 through the max.
void vertex_depth(const MapMesh& mm, std::span<const double> cell_depth, std::span<const double> w,
                  std::span<const int> marks, std::span<double> depth) {
  to_vertices(mm, 2, -1, cell_depth, depth);
  for (int iv = 1; iv <= mm.m.NVERT; ++iv) {
    const std::size_t k = entry_of(iv);
    if (marks[k] != 1) depth[k] = std::max(w[k] - mm.m.ELEV(iv), 0.0);
  }
}

void vertex_velocity(const MapMesh& mm, std::span<double> uv, std::span<double> vv) {
  // The same buffer serves the water surface and both components, so each conversion must finish
  // before the next refills it.
  std::vector<double>& cells = map_work.cells;
  cells.assign(static_cast<std::size_t>(mm.m.NCELL), 0.0);
  const auto wet_component = [&](OneBased<const double> field, int code, std::span<double> out) {
    // Wetness here rests on depth alone, without the cell type test of the water surface. Dry
    // cells enter as 0, not as a null value.
    for (int c = 1; c <= mm.m.NCELL; ++c) cells[entry_of(c)] = mm.flow.WD(c) > run.WD_MIN ? field(c) : 0.0;
    to_vertices(mm, 1, code, cells, out);
  };
  wet_component(mm.flow.U, run.NVU, uv);
  wet_component(mm.flow.V, run.NVV, vv);
}

}  // namespace sol
