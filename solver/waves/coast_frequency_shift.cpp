// coast_frequency_shift: the explicit flux-corrected transport of the action over the
// frequency nodes of each wet cell and interior direction. The speeds are taken at the
// nodes; the face between bins m and m+1 carries the node speed c(m+1) in the low-order
// flux and the mean of the two node speeds in the high-order one, and each bin scales its
// anti-diffusive fluxes by its own width.
#include "solver/waves/coast_frequency_shift.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

double frequency_shift_speed(double sigma, double k, double cg, double d, double D, double Q) {
  // sinh beyond the double range is infinite: deep water has no depth term
  return sigma * k / std::sinh(2.0 * k * d) * D - cg * Q * k;
}

double limited_flux(double A, double ahead, double behind) {
  const double S = A >= 0.0 ? 1.0 : -1.0;
  return S * std::max(0.0, std::min({std::abs(A), S * ahead, S * behind}));
}

// The grid cannot carry the shift, yet the energy the shift moves between the waves and the
// current must still move: the waves give the current the work of their radiation stress on
// its gradients, S_ij dU_j/dx_i, which their force does on the flow; for a bin of energy E,
// E (n Q + (n - 1/2) div U). Without it, one frequency's force worked on a circulation the
// waves never paid for, and a beach at rest between walls grew a current of 17 mm/s changing
// sign from cell to cell. Taken as the shift's own rate, c_sigma / sigma, whose depth term is
// the current's advection of the depth (the divergence term only where the water's continuity
// holds the depth steady), the pairing with the force's work was not exact and the same beach
// crept to 1.1 mm/s within 12 h.
//
// One rate for all directions of a cell and frequency, the work of the frequency's stresses
// (their direction integral as the force takes it) over its action: a rate of each direction
// of its own gave the directions a shear turns one way a gain and the others a loss, and the
// gains, explicit, grew without end where the shear stood (one frequency over the full circle
// on a uniform current between walls ran away within an hour, and a narrowing channel made a
// third more height at its entrance than came in). So a shear makes or takes energy only
// where the spectrum leans to one side of it, as its stresses do.
void coast_unresolved_rates(std::span<const int> wave_wet) {
  WaveState& s = waves;
  const std::size_t ncell = static_cast<std::size_t>(s.ncell);
  s.shift_rate.assign(ncell * static_cast<std::size_t>(s.n_sigma), 0.0);
  if (s.n_sigma >= 4) return;
  const int L = s.n_theta;
  for (int cell = 1; cell <= s.ncell; ++cell) {
    const std::size_t ic = static_cast<std::size_t>(cell - 1);
    if (wave_wet[ic] <= 0) continue;
    const double div = s.dudx[ic] + s.dvdy[ic];
    for (int j = 1; j <= s.n_sigma; ++j) {
      const std::size_t b = s.at(cell, j);
      const double n = s.wave_cg[b] * s.wave_k[b] / s.sigma[static_cast<std::size_t>(j - 1)];
      // the action of the frequency and the work of its stresses, over the direction
      // intervals with the direction at their midpoints (a single direction on its own)
      double held = 0.0, work = 0.0;
      const auto add = [&](double th, double g) {
        const double sn = std::sin(th), cs = std::cos(th);
        const double Q = s.dudx[ic] * cs * cs + (s.dudy[ic] + s.dvdx[ic]) * sn * cs + s.dvdy[ic] * sn * sn;
        held += g;
        work += g * (n * Q + (n - 0.5) * div);
      };
      if (L == 1) {
        add(s.theta[0], s.action[s.at(cell, 1, j)]);
      } else {
        for (int i = 1; i < L; ++i) {
          const double t0 = s.theta[static_cast<std::size_t>(i - 1)], t1 = s.theta[static_cast<std::size_t>(i)];
          add(0.5 * (t0 + t1), 0.5 * (s.action[s.at(cell, i, j)] + s.action[s.at(cell, i + 1, j)]) * (t1 - t0));
        }
      }
      if (held > 0.0) s.shift_rate[b] = -work / held;
    }
  }
}

// The rate is a source of the solve, like the other source terms, so that a steady field does
// not depend on the sub-step: applied to the cell's action before the transport for the whole
// sub-step, it moved the heights on a rip-like current by 0.7 % between sub-steps of 30 s and
// 3 s. A loss enters implicitly; a gain explicitly at a rate the bin's solve cannot turn into
// more than doubling the bin's action of a cell within the sub-step.
void coast_unresolved_shift(std::span<double> SU, std::span<double> SP, std::span<const double> N,
                            std::span<const double> VOL, std::span<const int> wave_wet, int K) {
  const WaveState& s = waves;
  if (s.n_sigma >= 4 || s.shift_rate.empty()) return;
  const double dt = s.dt_wave;
  for (int cell = 1; cell <= s.ncell; ++cell) {
    const std::size_t ic = static_cast<std::size_t>(cell - 1);
    if (wave_wet[ic] <= 0) continue;
    double rate = s.shift_rate[s.at(cell, K)];
    if (rate > 0.0 && dt > 0.0) rate = std::min(rate, 1.0 / dt);
    SU[ic] += rate * VOL[ic] * N[ic];
    if (rate < 0.0) SP[ic] += rate * VOL[ic];
  }
}

void coast_frequency_shift(const ShiftFields& f) {
  WaveState& s = waves;
  const int n = s.n_sigma;
  if (s.n_theta <= 2 || n < 4) return;
  const double dt = s.dt_wave;
  // node m (from 1) of the work vectors
  const auto at = [](std::vector<double>& v, int m) -> double& { return v[static_cast<std::size_t>(m - 1)]; };
  const auto sig = [&](int m) { return s.sigma[static_cast<std::size_t>(m - 1)]; };
  std::vector<double>&c = s.shift_speed, &pred = s.shift_pred, &corr = s.shift_corr, &up = s.shift_up,
  &low = s.shift_low;
  // each cell and direction is a system of its own: directions outermost, so that the
  // consecutive cells of a frequency share the memory they read
  for (int i = 2; i < s.n_theta; ++i) {
    const double th = s.theta[static_cast<std::size_t>(i - 1)];
    const double sn = std::sin(th), cs = std::cos(th);
    for (int cell = 1; cell <= s.ncell; ++cell) {
      const std::size_t ic = static_cast<std::size_t>(cell - 1);
      if (f.wave_wet[ic] <= 0) continue;
      const double d = f.WD[ic];
      const double D = f.U[ic] * f.dddx[ic] + f.V[ic] * f.dddy[ic];
      const double Q = f.dudx[ic] * cs * cs + (f.dudy[ic] + f.dvdx[ic]) * sn * cs + f.dvdy[ic] * sn * sn;
      const auto N = [&](int m) { return s.action[s.at(cell, i, m)]; };
      for (int m = 1; m <= n; ++m)
        at(c, m) = frequency_shift_speed(sig(m), s.wave_k[s.at(cell, m)], s.wave_cg[s.at(cell, m)], d, D, Q);
      // The explicit step is stable only while no bin sends out more than it holds: where
      // the current's shear over a long sub-step would move the action across more than one
      // bin, the step is split into as many equal parts as that takes.
      double courant = 0.0;
      for (int m = 2; m <= n - 1; ++m)
        courant = std::max(courant, dt / (0.5 * (sig(m + 1) - sig(m - 1))) *
                                        (std::max(at(c, m + 1), 0.0) - std::min(at(c, m), 0.0)));
      const int parts = courant > 1.0 ? static_cast<int>(std::min(std::ceil(courant), 1e6)) : 1;
      const double h = dt / parts;
      for (int part = 0; part < parts; ++part) {
        for (int m = 2; m <= n - 1; ++m) {
          const double cu = at(c, m + 1), cl = at(c, m);
          at(up, m) = std::max(cu, 0.0) * N(m) + std::min(cu, 0.0) * N(m + 1);
          at(low, m) = std::max(cl, 0.0) * N(m - 1) + std::min(cl, 0.0) * N(m);
          at(pred, m) = N(m) - h / (0.5 * (sig(m + 1) - sig(m - 1))) * (at(up, m) - at(low, m));
        }
        // the first and the last frequency keep their action: what the bins next to them send
        // them leaves the grid, what they send those bins is made
        if (!f.VOL.empty())
          s.shift_grid_loss += f.VOL[ic] * h *
                               (bin_energy(n - 1) * at(up, n - 1) / (0.5 * (sig(n) - sig(n - 2))) -
                                bin_energy(2) * at(low, 2) / (0.5 * (sig(3) - sig(1))));
        for (int m = 2; m <= n - 1; ++m) at(corr, m) = at(pred, m);
        if (n >= 7) {
          for (int m = 4; m <= n - 3; ++m) {
            const double r = h / (0.5 * (sig(m + 1) - sig(m - 1)));
            const double Au = r * (0.5 * (at(c, m) + at(c, m + 1)) * N(m + 1) - at(up, m));
            const double Al = r * (0.5 * (at(c, m - 1) + at(c, m)) * N(m) - at(low, m));
            const double Cu = limited_flux(Au, at(pred, m + 2) - at(pred, m + 1), at(pred, m) - at(pred, m - 1));
            const double Cl = limited_flux(Al, at(pred, m + 1) - at(pred, m), at(pred, m - 1) - at(pred, m - 2));
            at(corr, m) = at(pred, m) - Cu + Cl;
          }
        }
        for (int m = 2; m <= n - 1; ++m) s.action[s.at(cell, i, m)] = at(corr, m);
      }
    }
  }
}

}  // namespace sol
