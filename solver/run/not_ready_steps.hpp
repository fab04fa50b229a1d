// Steps of the solver's run that this program cannot run: each ends the run with "Not ready
// in" and its name, so that no run pretends a step ran.
#pragma once

namespace sol {

// ---- run driver: the solution of a pass ----
void solve_landflow_imp();
void landflow_sed_exp();
void solve_sed_imp_tload();

}  // namespace sol
