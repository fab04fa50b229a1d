// solve_action_theta: per wet cell and frequency, the tridiagonal Crank-Nicolson system of
// the interior directions (component i belongs to direction i + 1), its right-hand side from
// the action at the start of the step, and its solution by Gauss-Seidel sweeps.
#include "solver/waves/solve_action_theta.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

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

bool ring_solve(std::span<const double> lower, std::span<const double> main, std::span<const double> upper,
                std::span<const double> b, std::span<double> x, int m, std::span<double> work) {
  const std::size_t n = static_cast<std::size_t>(m);
  if (m < 3) return false;
  // Sherman-Morrison: the ring's two corners (row 1 column m, row m column 1) as a rank-one
  // change u v' of the tridiagonal system with a diagonal changed at both ends
  const double alpha = upper[n - 1], beta = lower[0], gamma = -main[0];
  const std::span<double> d(work.data() + 4 * n, n), u(work.data() + 5 * n, n), z(work.data() + 6 * n, n);
  std::copy_n(main.begin(), n, d.begin());
  d[0] -= gamma;
  d[n - 1] -= alpha * beta / gamma;
  std::fill(u.begin(), u.end(), 0.0);
  u[0] = gamma;
  u[n - 1] = alpha;
  if (!tridiagonal_solve(lower, d, upper, b, x, m, work.first(4 * n))) return false;
  if (!tridiagonal_solve(lower, d, upper, u, z, m, work.first(4 * n))) return false;
  const double vx = x[0] + beta / gamma * x[n - 1], vz = z[0] + beta / gamma * z[n - 1];
  if (1.0 + vz == 0.0) return false;
  const double f = vx / (1.0 + vz);
  for (std::size_t i = 0; i < n; ++i) x[i] -= f * z[i];
  return true;
}

namespace {

// Central differences undershoot below zero behind a steep flank of the spectrum: a
// direction left below zero takes what it lacks from its two neighbours (round the circle
// the ends are neighbours), in proportion to their action, and what they cannot give from
// all the others alike, so that the cell and frequency keep their total.
void keep_positive(double* x, std::size_t n, bool ring) {
  for (std::size_t q = 0; q < n; ++q) {
    if (!(x[q] < 0.0)) continue;
    const std::size_t lo = q > 0 ? q - 1 : ring ? n - 1 : q, hi = q + 1 < n ? q + 1 : ring ? 0 : q;
    const double a = lo != q ? std::max(x[lo], 0.0) : 0.0, b = hi != q ? std::max(x[hi], 0.0) : 0.0;
    const double need = -x[q], give = std::min(need, a + b);
    if (give > 0.0) {
      if (lo != q) x[lo] -= give * a / (a + b);
      if (hi != q) x[hi] -= give * b / (a + b);
      x[q] += give;
    }
  }
  double below = 0.0, above = 0.0;
  for (std::size_t q = 0; q < n; ++q) (x[q] < 0.0 ? below : above) += x[q];
  if (below == 0.0) return;
  const double keep = above > -below ? 1.0 + below / above : 0.0;
  for (std::size_t q = 0; q < n; ++q) x[q] = x[q] < 0.0 ? 0.0 : x[q] * keep;
}

}  // namespace

bool direction_ring(const WaveState& s) {
  if (s.n_theta < 3) return false;
  const double span = s.theta[static_cast<std::size_t>(s.n_theta - 1)] - s.theta[0];
  return span + s.dtheta >= 2.0 * std::numbers::pi * (1.0 - 1e-9);
}

void solve_action_theta(const RefractionFields& f) {
  WaveState& s = waves;
  const int L = s.n_theta;
  if (s.n_theta_inner < 1) return;
  const std::size_t nL = static_cast<std::size_t>(L);
  const double w = s.theta_weight, dt = s.dt_wave;
  const bool ring = direction_ring(s);
  const auto theta = [&](int q) { return s.theta[static_cast<std::size_t>(q - 1)]; };
  const std::span<double> lower(s.dir_matrix.data(), nL), main(s.dir_matrix.data() + nL, nL),
      upper(s.dir_matrix.data() + 2 * nL, nL);
  std::vector<double>& ct = s.dir_speed;
  const auto c_theta = [&](int q) { return ct[static_cast<std::size_t>(q - 1)]; };
  // the width of a direction's bin: the grid's step at the two ends, half the distance of
  // the neighbours inside
  const double edge_width = theta(2) - theta(1);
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
      for (int q = 2; q <= L - 1; ++q) {
        const std::size_t r = static_cast<std::size_t>(q - 1);
        const double width = theta(q + 1) - theta(q - 1);
        main[r] = 1.0;
        lower[r] = -w * dt * c_theta(q - 1) / width;
        upper[r] = w * dt * c_theta(q + 1) / width;
        s.dir_rhs[r] = N(q) - (1.0 - w) * dt * (c_theta(q + 1) * N(q + 1) - c_theta(q - 1) * N(q - 1)) / width;
      }
      // The two ends. Round the circle the last direction and the first are neighbours. A
      // sector's ends are solved as the inside is, with the central flux towards the inside
      // and, through the sector's outer edge, the outflow of the waves the refraction turns
      // out of it; nothing enters from beyond the sector, so the step makes no action.
      const double width = 2.0 * edge_width;
      const double first_out = ring ? 0.0 : std::abs(c_theta(1)), last_out = ring ? 0.0 : std::abs(c_theta(L));
      main[0] = 1.0 + w * dt * first_out / width;
      upper[0] = w * dt * c_theta(2) / width;
      lower[0] = ring ? -w * dt * c_theta(L) / width : 0.0;
      s.dir_rhs[0] = N(1) - (1.0 - w) * dt *
                                (first_out * N(1) + c_theta(2) * N(2) - (ring ? c_theta(L) * N(L) : 0.0)) / width;
      main[nL - 1] = 1.0 + w * dt * last_out / width;
      lower[nL - 1] = -w * dt * c_theta(L - 1) / width;
      upper[nL - 1] = ring ? w * dt * c_theta(1) / width : 0.0;
      s.dir_rhs[nL - 1] = N(L) - (1.0 - w) * dt *
                                     (last_out * N(L) - c_theta(L - 1) * N(L - 1) + (ring ? c_theta(1) * N(1) : 0.0)) /
                                     width;
      // solved directly: sweeps stopped at a relative change of 1e-6 leave a residual that
      // makes or loses action, and where the refraction over a sub-step is strong they run away
      if (ring)
        ring_solve(lower, main, upper, s.dir_rhs, s.dir_x, L, s.dir_work);
      else
        tridiagonal_solve(lower, main, upper, s.dir_rhs, s.dir_x, L, s.dir_work);
      keep_positive(s.dir_x.data(), nL, ring);
      for (int q = 1; q <= L; ++q) s.action[s.at(c, q, j)] = s.dir_x[static_cast<std::size_t>(q - 1)];
    }
  }
}

}  // namespace sol
