// The iteration loop of one flow step of the full 2-D solver: outer iterations until the
// residuals of the water surface and the velocities fall below EPS, at most NITER of them;
// a residual that diverges or is not a number stops the run.
#pragma once
#include "solver/flow/wse_correction.hpp"
#include "solver/results/output_residual.hpp"
#include "solver/run/flow_iteration.hpp"

namespace sol {

// What every iteration runs besides the loop's own tests: the outer iteration, which leaves
// the residuals in ressum, and the residual history; and after the last iteration the closing
// of the water balance. The run takes flow_iteration, output_residual and
// close_water_balance; a test passes its own.
struct IterationSteps {
  void (*outer_iteration)() = flow_iteration;
  void (*residual_history)() = [] { output_residual(residual_flow, 0.0, 0); };
  void (*closing)() = [] { close_water_balance(); };
};

// The largest of max(ressum(NVH), 0), ressum(NVU), ressum(NVV) over the active equations;
// 0 when none is active.
double convergence_measure();

// ressum(1..29) = 1e20, then ITER = 1, 2, ...: the parameter list again at every 20th
// iteration; leave when the measure of the iteration before is below EPS or 1e-60; stop the
// run above 1.1e20 (" *** FATAL ERROR" and "     Implicit Solution Diverged at ITIME=" with
// the step, time and reason, on the screen and in the run summary) or when the water-surface
// residual is not a number or 2^31 or more; an outer
// iteration; steady outputs every prt%interval iterations; the residual history; the
// monitor points of a steady run; until ITER = NITER. Then the closing of the step and
// infiltration.
void iterate_time_step(const IterationSteps& steps = {});

}  // namespace sol
