// The wave model step of a coastal run (MOD_MODULE 3), once per flow step after the flow,
// sediment and channel steps.
#pragma once

namespace sol {

// Wet flags (WD > 1.5 WD_MIN), on the run's first call the grids, the arrays and the
// initial spectrum (a hot start, whose restart file holds no wave state, says that the wave
// field starts again), then the wave numbers and speeds at the current depth. The sub-steps
// that move the action are not run: the run stops with "Not ready in coast_wave_solver
// sub-steps".
void coast_wave_solver();

}  // namespace sol
