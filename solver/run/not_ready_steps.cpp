// Steps of the run this program cannot run; each stops with "Not ready in" its name.
#include "solver/run/not_ready_steps.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void solve_chan_zan1D() { not_ready("solve_chan_zan1D"); }

}  // namespace sol
