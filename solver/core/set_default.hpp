// Start-up values of the solver's run-wide data: physical constants and the variable
// codes of the dynamic-wave solver (set_constants), solver defaults (set_default_solver)
// and run-parameter and switch defaults (set_default_params). Called once, before the
// case file is read; tests call them to start from a clean state.
#pragma once

namespace sol {

void set_constants();
// The variable codes NVH .. NVWD of the dynamic-wave solver, or of the overland solvers,
// which number the same variables H HB ZB VIS U V K E HH WD T as 1..11.
void set_variable_codes(bool dynamic_wave);
void set_default_solver();
void set_default_params();

}  // namespace sol
