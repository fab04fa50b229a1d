// coast_frequency_shift: the explicit flux-corrected transport of the action over the
// frequency nodes of each wet cell and interior direction. The speeds are taken at the
// nodes; the face between bins m and m+1 carries the node speed c(m+1) in the low-order
// flux and the mean of the two node speeds in the high-order one, and each bin scales its
// anti-diffusive fluxes by its own width.
#include "solver/waves/coast_frequency_shift.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

namespace {

// Calls act(cell, i, d, D, Q) for every wet cell and interior direction, each a system of its
// own: d the depth, D = U dd/dx + V dd/dy the advection of depth by the current and Q the
// current's shear along the direction. Directions outermost, so that the consecutive cells of
// a frequency share the memory they read.
template <class Act>
void each_wet_direction(const ShiftFields& f, Act&& act) {
  const WaveState& s = waves;
  for (int i = 2; i < s.n_theta; ++i) {
    const double th = s.theta[static_cast<std::size_t>(i - 1)];
    const double sn = std::sin(th), cs = std::cos(th);
    for (int cell = 1; cell <= s.ncell; ++cell) {
      const std::size_t ic = static_cast<std::size_t>(cell - 1);
      if (f.wave_wet[ic] <= 0) continue;
      const double D = f.U[ic] * f.dddx[ic] + f.V[ic] * f.dddy[ic];
      const double Q = f.dudx[ic] * cs * cs + (f.dudy[ic] + f.dvdx[ic]) * sn * cs + f.dvdy[ic] * sn * sn;
      act(cell, i, f.WD[ic], D, Q);
    }
  }
}

// With fewer than four frequencies the grid cannot carry the shift, yet the energy the shift
// moves between the waves and the current must still move: the waves give the current the
// work of their radiation stress on its gradients, S_ij dU_j/dx_i, which their force does on
// the flow; for a bin of energy E, n = c_g k / sigma, E (n Q + (n - 1/2) (du/dx + dv/dy)).
// Kept at their frequency, the bins take it as action, dN/dt = -(n Q + (n - 1/2) div U) N,
// exact over the sub-step for the gradients of its start. Without it, one frequency's force
// worked on a circulation the waves never paid for, and a beach at rest between walls grew a
// current of 17 mm/s changing sign from cell to cell. The divergence stands where the shift
// has the current's advection of the depth, the same where the water's continuity holds the
// depth steady; taken so (c_sigma / sigma), the pairing with the force's work was not exact,
// and the same beach crept to 1.1 mm/s within 12 h.
void unresolved_shift(const ShiftFields& f, double dt) {
  WaveState& s = waves;
  each_wet_direction(f, [&](int cell, int i, double, double, double Q) {
    const std::size_t ic = static_cast<std::size_t>(cell - 1);
    const double div = f.dudx[ic] + f.dvdy[ic];
    for (int m = 1; m <= s.n_sigma; ++m) {
      const std::size_t b = s.at(cell, m);
      const double n = s.wave_cg[b] * s.wave_k[b] / s.sigma[static_cast<std::size_t>(m - 1)];
      s.action[s.at(cell, i, m)] *= std::exp(-(n * Q + (n - 0.5) * div) * dt);
    }
  });
}

}  // namespace

void coast_frequency_shift(const ShiftFields& f) {
  WaveState& s = waves;
  const int n = s.n_sigma;
  if (s.n_theta <= 2) return;
  const double dt = s.dt_wave;
  if (n < 4) {
    unresolved_shift(f, dt);
    return;
  }
  // node m (from 1) of the work vectors
  const auto at = [](std::vector<double>& v, int m) -> double& { return v[static_cast<std::size_t>(m - 1)]; };
  const auto sig = [&](int m) { return s.sigma[static_cast<std::size_t>(m - 1)]; };
  std::vector<double>&c = s.shift_speed, &pred = s.shift_pred, &corr = s.shift_corr, &up = s.shift_up,
  &low = s.shift_low;
  each_wet_direction(f, [&](int cell, int i, double d, double D, double Q) {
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
  });
}

}  // namespace sol
