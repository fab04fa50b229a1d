// nsed_solver: the sediment step of a mobile bed (MOD_EROSION 2), called by the run driver
// once per pass after the flow. One call advances the sediment state and the bed over the
// interval [T - dt, T], cut into equal sub-steps.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The interval ends at T [s] and is dt [s] long: a fixed-bed run gives TSTART + DT and DT, a
// quasi-unsteady run the event clock and its interval, an unsteady run TIME and DT. The
// module data read and written are those of the sediment module (`sed`), the run data and
// the work pools; the curvature 1/Rc of the pass is in COEFP.
void nsed_solver(const MeshView& m, const BoundaryTable& bt, double T, double dt);

}  // namespace sol
