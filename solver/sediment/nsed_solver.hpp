// nsed_solver: the sediment step of a mobile bed (MOD_EROSION 2), called by the run driver
// once per pass after the flow. One call advances the sediment state and the bed over the
// interval [T - dt, T], cut into equal sub-steps.
//
// The first call of a cold start (run.sed_step_count -1) builds the layered bed of every cell
// and carves its active layer, whatever the time. A call whose T lies before time_start_sed
// does nothing more. A call past it clears the initial state on the first step of a cold
// start (count 0), prepares the transport of its interval and plans its sub-steps; each
// sub-step adds one to the count and its length to sed_time. When the failure-based bank
// model runs FLOW-ONLY, a call past the start makes one pass of the interval's length in
// which only the banks move, and leaves the bed alone.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The interval ends at T [s] and is dt [s] long: a fixed-bed run gives TSTART + DT and DT, a
// quasi-unsteady run the event clock and its interval, an unsteady run TIME and DT. The
// module data read and written are those of the sediment module (`sed`), the run data and
// the work pools; the curvature 1/Rc of the pass is in COEFP. A call that moves sediment
// starts the sediment budget's call (the solids its faces pass) and, at the run's first, the
// budget's load at the start.
void nsed_solver(const MeshView& m, const BoundaryTable& bt, double T, double dt);

// The sub-steps of an interval ending at T and dt long: n steps of dt_sed_step that fill it,
// starting at sed_time = T - dt. A quasi-unsteady run takes int(dt / dt_sed + 0.6) of them,
// at least one; any other run one step of dt.
struct SubstepPlan {
  double sed_time = 0.0;     // [s] start of the interval
  double dt_sed_step = 0.0;  // [s]
  int n = 1;
};
SubstepPlan sed_substep_plan(double T, double dt, bool quasi_unsteady, double dt_sed);

// Sets sed_time and dt_sed_step by the plan and makes its sub-steps: each adds one to
// run.sed_step_count and dt_sed_step to sed_time, then calls `substep` with its pass (from 1);
// sed_time ends at T.
template <class Substep>
void sed_substeps(const SubstepPlan& plan, Substep&& substep) {
  sed.sed_time = plan.sed_time;
  sed.dt_sed_step = plan.dt_sed_step;
  for (int pass = 1; pass <= plan.n; ++pass) {
    ++run.sed_step_count;
    sed.sed_time += sed.dt_sed_step;
    substep(pass);
  }
}

}  // namespace sol
