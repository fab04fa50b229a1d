// Steps of the run this program cannot run; each stops with "Not ready in" its name.
#include "solver/run/not_ready_steps.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void solve_landflow_imp() { not_ready("solve_landflow_imp"); }
void landflow_sed_exp() { not_ready("landflow_sed_exp"); }
void solve_sed_imp_tload() { not_ready("solve_sed_imp_tload"); }

}  // namespace sol
