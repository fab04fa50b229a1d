// cfl_time_step: the time step [s] at which the fastest wet cell moves its water, or a
// gravity wave, CFLNEW times across its own size sqrt(VOL): dt = sqrt(VOL) CFLNEW /
// max(sqrt(U^2 + V^2), sqrt(g WD)), with the wave-speed constant g = 9.808 m/s2.
#include <algorithm>
#include <cmath>

#include "solver/core/run_data.hpp"
#include "solver/run/time_step_control.hpp"

namespace sol {

double cfl_time_step(OneBased<const double> U, OneBased<const double> V, OneBased<const double> WD,
                     OneBased<const double> VOL) {
  constexpr double wave_gravity = 9.808;  // [m/s2]
  double dt = no_cfl_step;
  for (int c = 1; c <= WD.size(); ++c) {
    if (WD(c) <= run.WD_MIN) continue;
    const double speed = std::max(std::sqrt(U(c) * U(c) + V(c) * V(c)), std::sqrt(wave_gravity * WD(c)));
    dt = std::min(dt, std::sqrt(VOL(c)) * run.CFLNEW / speed);
  }
  return dt;
}

}  // namespace sol
