// solve, the run driver. It prepares the geometry of the mesh, the first stage before the
// time loop; the steps after it (initial state, boundaries, the time loop) stop the run with
// "Not ready in solve".
#include "solver/run/solve.hpp"

#include "solver/core/boundary_table.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/run/not_ready_steps.hpp"

namespace sol {

void prepare_geometry() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  mesh_process(m, bt, {real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4)},
               real_view(rs.cell_press_area));
  if (run.N_PRESS > 0) pressure_cells_below_bed();
  weight(m, {real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4), real_view(rs.SCR7)});
  if (run.MOD_SOLVER != 3) return;
  const OneBased<double> bed_faces = real_view(rs.SCR1);
  gen_face_all(-1, m.CELL_ELEV, bed_faces, m, bt, FlowFields{});
  gradt(m, bed_faces, real_view(rs.SLP_BEDX), real_view(rs.SLP_BEDY));
}

void solve() {
  prepare_geometry();
  not_ready("solve");
}

}  // namespace sol
