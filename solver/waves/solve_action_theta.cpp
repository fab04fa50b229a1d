// solve_action_theta: per wet cell and frequency, the tridiagonal Crank-Nicolson system of
// the interior directions (component i belongs to direction i + 1), its right-hand side from
// the action at the start of the step, and its solution by Gauss-Seidel sweeps.
#include "solver/waves/solve_action_theta.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/waves/wave_state.hpp"

namespace sol {

double refraction_speed(double G, double theta, const RefractionGradients& g) {
  const double s = std::sin(theta), c = std::cos(theta);
  return G * (g.dhdx * s - g.dhdy * c) + s * c * (g.dudx - g.dvdy) - c * c * g.dudy + s * s * g.dvdx;
}

int les_gauss_seidel(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                     std::span<const double> b, std::span<double> x, int m) {
  const std::size_t n = static_cast<std::size_t>(m);
  std::fill_n(x.begin(), n, 0.0);
  constexpr int max_sweeps = 200;
  constexpr double tolerance = 1e-6;
  int sweep = 0;
  while (sweep < max_sweeps) {
    ++sweep;
    double e = -100.0;
    for (std::size_t i = 0; i < n; ++i) {
      double sum = b[i];
      if (i > 0) sum -= lower[i] * x[i - 1];
      if (i + 1 < n) sum -= upper[i] * x[i + 1];
      const double next = sum / main[i];
      const double ratio = std::abs((next - x[i]) / next);
      if (!std::isnan(ratio)) e = std::max(e, ratio);
      x[i] = next;
    }
    if (e < tolerance) break;
  }
  return sweep;
}

void solve_action_theta(const RefractionFields& f) {
  WaveState& s = waves;
  const int m = s.n_theta_inner, L = s.n_theta;
  if (m < 1) return;
  const std::size_t nm = static_cast<std::size_t>(m);
  const double w = s.theta_weight, dt = s.dt_wave;
  const auto theta = [&](int q) { return s.theta[static_cast<std::size_t>(q - 1)]; };
  const std::span<double> lower(s.dir_matrix.data(), nm), main(s.dir_matrix.data() + nm, nm),
      upper(s.dir_matrix.data() + 2 * nm, nm);
  std::vector<double>& ct = s.dir_speed;
  const auto c_theta = [&](int q) { return ct[static_cast<std::size_t>(q - 1)]; };
  // each cell and frequency is a system of its own: frequencies outermost, so that the
  // consecutive cells share the memory they read
  for (int j = 1; j <= s.n_sigma; ++j) {
    const double sigma = s.sigma[static_cast<std::size_t>(j - 1)];
    for (int c = 1; c <= s.ncell; ++c) {
      const std::size_t ic = static_cast<std::size_t>(c - 1);
      if (f.wave_wet[ic] <= 0) continue;
      const double k = s.wave_k[s.at(c, j)];
      const double G = sigma / std::sinh(2.0 * k * f.WD[ic]);
      const RefractionGradients g{f.dhdx[ic], f.dhdy[ic], f.dudx[ic], f.dudy[ic], f.dvdx[ic], f.dvdy[ic]};
      for (int q = 1; q <= L; ++q) ct[static_cast<std::size_t>(q - 1)] = refraction_speed(G, theta(q), g);
      const auto N = [&](int q) { return s.action[s.at(c, q, j)]; };
      for (int i = 1; i <= m; ++i) {
        const std::size_t r = static_cast<std::size_t>(i - 1);
        const double width = theta(i + 2) - theta(i);
        main[r] = 1.0;
        lower[r] = i >= 2 ? -w * dt * c_theta(i) / width : 0.0;
        upper[r] = i <= m - 1 ? w * dt * c_theta(i + 2) / width : 0.0;
        s.dir_rhs[r] = N(i + 1) - (1.0 - w) * dt * (c_theta(i + 2) * N(i + 2) - c_theta(i) * N(i)) / width;
      }
      // the edge directions taken as known at the new level
      s.dir_rhs[0] += w * dt * c_theta(1) * N(1) / (theta(3) - theta(1));
      s.dir_rhs[nm - 1] -= w * dt * c_theta(L) * N(L) / (theta(L) - theta(L - 2));
      les_gauss_seidel(lower, main, upper, s.dir_rhs, s.dir_x, m);
      for (int i = 1; i <= m; ++i) s.action[s.at(c, i + 1, j)] = s.dir_x[static_cast<std::size_t>(i - 1)];
    }
  }
}

}  // namespace sol
