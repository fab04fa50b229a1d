// Steps of the solver's run that this program cannot run: each ends the run with "Not ready
// in" and its name, so that no run pretends a step ran.
#pragma once

namespace sol {

// ---- run driver: before the time loop ----
void set_chann1();          // channel network mapped to the cells
void set_chann2(int mode);  // channel-land interface faces

// ---- run driver: the solution of a pass ----
void solve_landflow_imp();
void landflow_sed_exp();
void solve_sed_imp_tload();
void solve_chan_exp();
void solve_chan_zan1D();

}  // namespace sol
