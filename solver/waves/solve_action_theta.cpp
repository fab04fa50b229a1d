// solve_action_theta: per wet cell and frequency, the tridiagonal Crank-Nicolson system of
// the interior directions (component i belongs to direction i + 1), its right-hand side from
// the action at the start of the step, and its solution by Gauss-Seidel sweeps.
#include "solver/waves/solve_action_theta.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {
constexpr int max_gs_sweeps = 200;
}  // namespace

double refraction_speed(double G, double theta, const RefractionGradients& g) {
  const double s = std::sin(theta), c = std::cos(theta);
  return G * (g.dhdx * s - g.dhdy * c) + s * c * (g.dudx - g.dvdy) - c * c * g.dudy + s * s * g.dvdx;
}

int les_gauss_seidel(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                     std::span<const double> b, std::span<double> x, int m) {
  const std::size_t n = static_cast<std::size_t>(m);
  std::fill_n(x.begin(), n, 0.0);
  constexpr int max_sweeps = max_gs_sweeps;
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

bool tridiagonal_solve(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                       std::span<const double> b, std::span<double> x, int m, std::span<double> work) {
  const std::size_t n = static_cast<std::size_t>(m);
  // d the diagonal, dl the entry below it (row i + 1, column i), du the entry right of it,
  // du2 the fill two right of it that an interchange makes; x takes the right-hand side
  double* d = work.data();
  double* dl = d + n;
  double* du = dl + n;
  double* du2 = du + n;
  for (std::size_t i = 0; i < n; ++i) {
    d[i] = main[i];
    dl[i] = i + 1 < n ? lower[i + 1] : 0.0;
    du[i] = i + 1 < n ? upper[i] : 0.0;
    du2[i] = 0.0;
    x[i] = b[i];
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (std::abs(d[i]) >= std::abs(dl[i])) {
      if (d[i] == 0.0) return false;
      const double fact = dl[i] / d[i];
      d[i + 1] -= fact * du[i];
      x[i + 1] -= fact * x[i];
    } else {  // rows i and i + 1 change places
      const double fact = d[i] / dl[i];
      d[i] = dl[i];
      const double temp = d[i + 1];
      d[i + 1] = du[i] - fact * temp;
      if (i + 2 < n) {
        du2[i] = du[i + 1];
        du[i + 1] = -fact * du2[i];
      }
      du[i] = temp;
      const double bi = x[i];
      x[i] = x[i + 1];
      x[i + 1] = bi - fact * x[i + 1];
    }
  }
  if (d[n - 1] == 0.0) return false;
  x[n - 1] /= d[n - 1];
  if (n > 1) x[n - 2] = (x[n - 2] - du[n - 2] * x[n - 1]) / d[n - 2];
  for (std::size_t i = n >= 2 ? n - 2 : 0; i-- > 0;) x[i] = (x[i] - du[i] * x[i + 1] - du2[i] * x[i + 2]) / d[i];
  return true;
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
      bool solved = les_gauss_seidel(lower, main, upper, s.dir_rhs, s.dir_x, m) < max_gs_sweeps;
      for (std::size_t r = 0; solved && r < nm; ++r) solved = std::isfinite(s.dir_x[r]);
      // sweeps that do not converge run away: the system itself still has its solution
      if (!solved) tridiagonal_solve(lower, main, upper, s.dir_rhs, s.dir_x, m, s.dir_work);
      for (int i = 1; i <= m; ++i) s.action[s.at(c, i + 1, j)] = s.dir_x[static_cast<std::size_t>(i - 1)];
    }
  }
}

}  // namespace sol
