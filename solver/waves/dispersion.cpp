// dispersion_at_depth and compute_dispersion: wave number, phase and group speed of every
// cell and frequency from sigma^2 = g k tanh(k h), solved by a forward-difference Newton
// iteration from k = 1 rad/m.
#include "solver/waves/dispersion.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "solver/core/error_stop.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

constexpr int max_iterations = 100;

// The iteration: k from 1 until the step is at most 1e-6 k; false when it stalls (no change
// of F over a step) or runs max_iterations times.
bool iterate(const DispersionStart& at, double sigma, double& k) {
  const double h = at.h, s2 = sigma * sigma;
  const auto F = [&](double x, double t) { return wave_g * x * t - s2; };
  k = 1.0;
  for (int it = 1; it <= max_iterations; ++it) {
    const double d = 1e-4 * k, kd = k + d;
    const double t = it == 1 ? at.t : std::tanh(k * h);
    const double td = it == 1 ? at.td : std::tanh(kd * h);
    const double f = F(k, t), df = F(kd, td) - f;
    if (df == 0.0) return false;  // flat: the step has no direction
    const double next = k - d * f / df;
    const bool done = std::abs(next - k) / k <= 1e-6;
    k = next;
    if (done) return true;
  }
  return false;
}

WaveNumber solve(const DispersionStart& at, double sigma) {
  WaveNumber w;
  double k = 0.0;
  if (!iterate(at, sigma, k)) return w;
  const double h = at.h;
  w.found = true;
  w.k = k;
  w.c = std::sqrt(wave_g / k * std::tanh(k * h));
  const double x = 2.0 * k * h;  // sinh(x) beyond the double range is infinite: the ratio is 0
  w.cg = 0.5 * (1.0 + x / std::sinh(x)) * w.c;
  return w;
}

}  // namespace

DispersionStart dispersion_start(double h) {
  const double k = 1.0, kd = k + 1e-4 * k;
  return {h, std::tanh(k * h), std::tanh(kd * h)};
}

WaveNumber dispersion_at_depth(double h, double sigma) { return solve(dispersion_start(h), sigma); }

double wave_number_at_depth(const DispersionStart& at, double sigma) {
  double k = 0.0;
  return iterate(at, sigma, k) ? k : 0.0;
}

void compute_dispersion(std::span<const int> wave_wet, std::span<const double> WD) {
  WaveState& s = waves;
  // A cell's wave numbers and speeds follow from its depth and the frequencies alone, so a
  // cell whose depth is the one of its last solve keeps them (water the flow leaves as it
  // was). A new frequency grid solves every cell.
  const std::size_t nc = static_cast<std::size_t>(s.ncell);
  if (s.dispersion_depth.size() != nc || s.dispersion_sigma != s.sigma) {
    s.dispersion_depth.assign(nc, std::numeric_limits<double>::quiet_NaN());
    s.dispersion_sigma = s.sigma;
  }
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    double& solved = s.dispersion_depth[ic];
    if (wave_wet[ic] < 1) {
      if (solved == 0.0) continue;
      for (int j = 1; j <= s.n_sigma; ++j) s.wave_k[s.at(c, j)] = s.wave_c[s.at(c, j)] = s.wave_cg[s.at(c, j)] = 0.0;
      solved = 0.0;
      continue;
    }
    if (WD[ic] <= 1e-80) error_stop("Stopped in coast_wave_solver compute_dispersion()", c);
    if (solved == WD[ic]) continue;
    solved = std::numeric_limits<double>::quiet_NaN();  // until every frequency is solved
    const DispersionStart at = dispersion_start(WD[ic]);
    for (int j = 1; j <= s.n_sigma; ++j) {
      const WaveNumber w = solve(at, s.sigma[static_cast<std::size_t>(j - 1)]);
      if (!w.found)
        error_stop("Stopped in coast_wave_solver compute_dispersion(): no wave number found in cell " +
                       std::to_string(c),
                   c);
      s.wave_k[s.at(c, j)] = w.k;
      s.wave_c[s.at(c, j)] = w.c;
      s.wave_cg[s.at(c, j)] = w.cg;
    }
    solved = WD[ic];
  }
}

}  // namespace sol
