// coast_integral_params and coast_integral_params_trapz: the moments m0, m1 = sum sigma E,
// m-1 = sum E/sigma and q = sum E/sqrt(k) of the action spectrum of every cell, and the
// means sigma_bar = m1/m0, sigma_tilde = m0/m-1, k_tilde = (m0/q)^2 from them; m0 alone as a
// weighted sum over the bins, for the depth limit of breaking.
#include "solver/waves/coast_integral_params.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

constexpr double fallback = 10.0;  // the mean of a spectrum it cannot be formed from

double trapezoid(std::span<const double> x, std::span<const double> y) {
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < x.size(); ++k) sum += 0.5 * (y[k] + y[k + 1]) * (x[k + 1] - x[k]);
  return sum;
}

// The weight of each node of `x` in the trapezoid integral over it; 1 for a single node.
std::vector<double> trapezoid_weights(const std::vector<double>& x) {
  const std::size_t n = x.size();
  std::vector<double> wt(n, 1.0);
  if (n < 2) return wt;
  for (std::size_t k = 0; k < n; ++k) wt[k] = 0.5 * (x[std::min(k + 1, n - 1)] - x[k > 0 ? k - 1 : 0]);
  return wt;
}

// The trapezoid integral over the directions of the action of cell c and frequency j (the
// single value with one direction), in `column` as scratch.
double direction_integral(const WaveState& s, int c, int j, std::vector<double>& column) {
  if (s.n_theta == 1) return s.action[s.at(c, 1, j)];
  for (int i = 1; i <= s.n_theta; ++i) column[static_cast<std::size_t>(i - 1)] = s.action[s.at(c, i, j)];
  return trapezoid(s.theta, column);
}

}  // namespace

void coast_integral_params(std::span<const int> wave_wet, std::span<double> m0, std::span<double> sigma_bar,
                           std::span<double> sigma_tilde, std::span<double> k_tilde) {
  const WaveState& s = waves;
  const int n = s.n_sigma;
  const double step = s.dlnsigma;
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] < 1) {
      m0[ic] = sigma_bar[ic] = sigma_tilde[ic] = k_tilde[ic] = 0.0;
      continue;
    }
    double e0 = 0.0, em1 = 0.0, e1 = 0.0, q = 0.0, a_n = 0.0;
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int i = 1; i <= s.n_theta; ++i) sum += s.action[s.at(c, i, j)];
      const double a = s.dtheta * step * sum, sj = s.sigma[static_cast<std::size_t>(j - 1)];
      e0 += a * sj * sj;
      em1 += a * sj;
      e1 += a * sj * sj * sj;
      q += a * sj * sj / std::sqrt(s.wave_k[s.at(c, j)]);
      a_n = a;
    }
    const double sn = s.sigma[static_cast<std::size_t>(n - 1)];
    m0[ic] = e0 + s.tail_m0 * a_n * sn * sn / step;
    k_tilde[ic] = fallback;
    if (m0[ic] <= 0.0) {
      sigma_tilde[ic] = sigma_bar[ic] = fallback;
      continue;
    }
    const double mm1 = em1 + s.tail_mm1 * a_n * sn / step;
    sigma_tilde[ic] = mm1 > 0.0 ? m0[ic] / mm1 : fallback;
    const double m1 = e1 + s.tail_m1 * a_n * sn * sn * sn / step;
    sigma_bar[ic] = m1 > 0.0 ? m1 / m0[ic] : fallback;
    q += s.tail_mm1 * a_n * sn * sn / std::sqrt(s.wave_k[s.at(c, n)]) / step;
    if (q > 0.0) k_tilde[ic] = (m0[ic] / q) * (m0[ic] / q);
  }
}

void coast_integral_params_trapz(std::span<const int> wave_wet, std::span<double> m0, std::span<double> sigma_bar,
                                 std::span<double> sigma_tilde, std::span<double> k_tilde) {
  const WaveState& s = waves;
  const std::size_t ns = static_cast<std::size_t>(s.n_sigma);
  std::vector<double> column(static_cast<std::size_t>(s.n_theta), 0.0);
  std::vector<double> G(ns), E(ns), sE(ns), Eq(ns);
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] < 1) {
      m0[ic] = sigma_bar[ic] = sigma_tilde[ic] = k_tilde[ic] = 0.0;
      continue;
    }
    if (ns == 1) {
      m0[ic] = direction_integral(s, c, 1, column) * s.sigma[0];
      sigma_bar[ic] = sigma_tilde[ic] = s.sigma[0];
      k_tilde[ic] = s.wave_k[s.at(c, 1)];
      continue;
    }
    for (std::size_t j = 0; j < ns; ++j) {
      G[j] = direction_integral(s, c, static_cast<int>(j) + 1, column);
      E[j] = s.sigma[j] * G[j];
      sE[j] = s.sigma[j] * E[j];
      Eq[j] = E[j] / std::sqrt(s.wave_k[s.at(c, static_cast<int>(j) + 1)]);
    }
    m0[ic] = 1e-20 + trapezoid(s.sigma, E);
    const double m1 = trapezoid(s.sigma, sE), mm1 = trapezoid(s.sigma, G), q = trapezoid(s.sigma, Eq);
    sigma_bar[ic] = m1 / m0[ic];
    sigma_tilde[ic] = mm1 > 0.0 ? m0[ic] / mm1 : fallback;
    k_tilde[ic] = q > 0.0 ? (m0[ic] / q) * (m0[ic] / q) : fallback;
  }
}

void coast_m0_weights() {
  WaveState& s = waves;
  const std::size_t nt = s.theta.size(), ns = s.sigma.size();
  s.m0_weight.assign(nt * ns, 0.0);
  s.m0_floor = 0.0;
  if (nt == 0 || ns == 0) return;
  if (ns >= 4) {
    // dtheta dlnsigma sigma^2 per bin; the last frequency carries the tail as well
    for (std::size_t j = 0; j < ns; ++j) {
      const double sj = s.sigma[j];
      const double width = j + 1 == ns ? s.dlnsigma + s.tail_m0 : s.dlnsigma;
      for (std::size_t i = 0; i < nt; ++i) s.m0_weight[i + nt * j] = s.dtheta * width * sj * sj;
    }
    return;
  }
  const std::vector<double> over_theta = trapezoid_weights(s.theta), over_sigma = trapezoid_weights(s.sigma);
  for (std::size_t j = 0; j < ns; ++j)
    for (std::size_t i = 0; i < nt; ++i) s.m0_weight[i + nt * j] = over_theta[i] * s.sigma[j] * over_sigma[j];
  if (ns > 1) s.m0_floor = 1e-20;
}

void coast_action_m0(std::span<const int> wave_wet, std::span<double> m0) {
  const WaveState& s = waves;
  const std::size_t nc = static_cast<std::size_t>(s.ncell);
  for (std::size_t c = 0; c < nc; ++c) m0[c] = wave_wet[c] < 1 ? 0.0 : s.m0_floor;
  // cells fastest: one pass down each bin
  for (std::size_t b = 0; b < s.m0_weight.size(); ++b) {
    const double weight = s.m0_weight[b];
    const double* N = s.action.data() + nc * b;
    for (std::size_t c = 0; c < nc; ++c)
      if (wave_wet[c] >= 1) m0[c] += weight * N[c];
  }
}

}  // namespace sol
