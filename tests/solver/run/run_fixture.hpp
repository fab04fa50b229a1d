// What the tests that march a case in time share: the steps of a time step with the flow's
// own outer iteration and no residual history, and an uneven bed for still-water checks.
#pragma once
#include <cmath>

#include "solver/run/iterate_time_step.hpp"

namespace runtest {

inline void no_history() {}
inline const sol::IterationSteps flow_steps{sol::flow_iteration, no_history};

// An uneven bed, everywhere below the water: a hump and a trough across the channel.
inline double uneven(double x, double y) { return 0.4 * std::sin(x / 17.0) * std::cos(y / 3.0) + 0.1 * std::cos(x / 7.0); }

}  // namespace runtest
