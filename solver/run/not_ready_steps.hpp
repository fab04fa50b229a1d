// Steps of the solver's run that this program cannot run: each ends the run with "Not ready
// in" and its name, so that no run pretends a step ran.
#pragma once

namespace sol {

// ---- run driver: the solution of a pass ----
void solve_chan_zan1D();

}  // namespace sol
