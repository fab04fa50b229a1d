// coast_wave_output_fields and coast_cell_freq_spectrum: the mean direction and the peak
// frequency that the wave columns of the result maps show, from the action spectrum of the
// cells.
#include "solver/waves/coast_wave_output_fields.hpp"

#include <cstddef>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// Energy E and direction moment T over the directions of cell c at frequency j: trapezoid
// energies of the direction intervals at their midpoints; one direction gives its own.
void direction_moments(const WaveState& s, int c, int j, double& E, double& T) {
  const double sj = s.sigma[static_cast<std::size_t>(j - 1)];
  E = T = 0.0;
  if (s.n_theta == 1) {
    E = sj * s.action[s.at(c, 1, j)];
    T = s.theta[0] * E;
    return;
  }
  for (int i = 1; i < s.n_theta; ++i) {
    const double t0 = s.theta[static_cast<std::size_t>(i - 1)], t1 = s.theta[static_cast<std::size_t>(i)];
    const double e = 0.5 * (s.action[s.at(c, i, j)] + s.action[s.at(c, i + 1, j)]) * sj * (t1 - t0);
    E += e;
    T += 0.5 * (t0 + t1) * e;
  }
}

}  // namespace

void coast_wave_output_fields(std::span<const int> wet, std::span<double> direction) {
  const WaveState& s = waves;
  const double to_degrees = 180.0 / run.PI;
  const std::size_t ns = static_cast<std::size_t>(s.n_sigma);
  std::vector<double> E(ns), T(ns);
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    direction[ic] = 0.0;
    if (wet[ic] < 1 || ns < 1 || s.n_theta < 1) continue;
    if (ns == 1) {
      if (s.n_theta == 1) {
        direction[ic] = s.theta[0] * to_degrees;
      } else {
        direction_moments(s, c, 1, E[0], T[0]);
        direction[ic] = T[0] / (1e-20 + E[0]) * to_degrees;
      }
      continue;
    }
    for (std::size_t j = 0; j < ns; ++j) direction_moments(s, c, static_cast<int>(j) + 1, E[j], T[j]);
    double D = 1e-20, U = 0.0;
    for (std::size_t j = 0; j + 1 < ns; ++j) {
      const double w = 0.5 * (s.sigma[j + 1] - s.sigma[j]);
      D += (E[j] + E[j + 1]) * w;
      U += (T[j] + T[j + 1]) * w;
    }
    direction[ic] = U / D * to_degrees;
  }
}

double coast_cell_freq_spectrum(int c) {
  const WaveState& s = waves;
  if (s.n_sigma < 1) return 0.0;
  double largest = -999.0, peak = 0.0;
  for (int j = 1; j <= s.n_sigma; ++j) {
    double sum = 0.0;
    for (int i = 1; i <= s.n_theta; ++i) sum += s.action[s.at(c, i, j)];
    const double sj = s.sigma[static_cast<std::size_t>(j - 1)];
    const double e = s.dlnsigma * s.dtheta * sj * sj * sum;
    if (e >= largest) {
      largest = e;
      peak = sj;
    }
  }
  return peak / (2.0 * run.PI);
}

}  // namespace sol
