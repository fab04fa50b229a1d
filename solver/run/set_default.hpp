// Start-up values of the solver's run-wide data: physical constants and the variable
// codes of the dynamic-wave solver (set_constants), solver defaults (set_default_solver)
// and run-parameter and switch defaults (set_default_params). Called once, before the
// case file is read; tests call them to start from a clean state.
#pragma once

namespace sol {

void set_constants();
void set_default_solver();
void set_default_params();

}  // namespace sol
