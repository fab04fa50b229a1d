// coast_source_terms: the six source terms of one spectral bin, in their fixed order (wind
// input, white-capping, quadruplets, triads, depth-induced breaking, bed friction), each
// switched on by its own case-file switch. Constants of the bin are formed once, outside the
// cell loops. And the depth limit of breaking, which scales a cell's whole spectrum down to
// H_rms = BREAK_C1 WD.
#include "solver/waves/coast_source_terms.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_nonlinear.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// Adds the sources of one direction-frequency bin to its equation, cell by cell, and holds the
// breaking formulas that the source, the eddy viscosity and the depth limit build on. The entry
// point trims the caller's spans to the cell count, forms the bin's constants and passes them to
// the switched-on terms, which accumulate into the same two arrays. Spectrum-wide values such as
// m0, sigma_bar and k_tilde come from the shared wave state and must be current before a bin is
// processed.
constexpr double g = wave_g;
constexpr double g2 = 96.19686399999999;
// M of the breaking waves' eddy viscosity M h (D / rho)^(1/3)
constexpr double breaking_mixing = 1.0;

struct Bin {
  std::span<double> SU, SP;
  std::span<const double> N, WD, VOL;
  std::span<const int> wet;
  int K = 0;          // frequency index
  double theta = 0.0, sigma = 0.0;
  double c = 0.0;     // cos(theta - wind direction)
  // The cell index counts from 0 here while the wave state's lookup counts from 1, hence the + 1.
  double wave_k(std::size_t ic) const { return waves.wave_k[waves.at(static_cast<int>(ic) + 1, K)]; }
};

// First-generation growth towards the limit spectrum E_inf (the run's first sub-step).
void wind_first(const Bin& b, int J) {
  const WaveState& s = waves;
  const double pi = run.PI, two_pi = 2.0 * pi;
  const double U = s.U_w, rho = run.rho_air / run.rho_water;
  const double T = two_pi / b.sigma, Uc = U * b.c;
  const double sigma_PM = two_pi * 1.2750399532318115 / U;
  const double a = b.c <= 0.0 ? 0.0 : Uc / (2452.0 * T * T);
  const double A = rho * rho * (188.0 / two_pi) * pi * 1.5129001293987063e-6 * Uc * Uc * Uc * Uc / g2;
  const double growth = rho * 2.9499998688697815 / two_pi;
  for (std::size_t ic = 0; ic < b.N.size(); ++ic) {
    if (b.wet[ic] <= 0) continue;
    const double N = b.N[ic], E = s.E_inf[s.at(static_cast<int>(ic) + 1, J, b.K)], V = b.VOL[ic];
    // Above the limit the surplus decays at rate a. With N = 3 and E = 1, SU loses 2 a V and SP
    // loses a V, the derivative of that sink for a fixed E. Since a is 0 for bins running across
    // or against the wind, their surplus stays.
    if (N > E && N > 0.0) {
      b.SP[ic] -= a * V;
      b.SU[ic] -= (N - E) * a * V;
    } else {
      const double dt = std::min(50.0, b.WD[ic] * g / (U * U));
      // Shallow water raises the cut-on frequency. With g WD / U^2 = 1 the tanh is 0.682, so input
      // starts at 0.7 * 1.466 = 1.026 sigma_PM; at the cap of 50 the tanh is already 0.9986.
      const double sigma_PMd = sigma_PM / std::tanh(0.8330000042915344 * std::pow(dt, 0.375));
      const double input = b.sigma >= 0.699999988079071 * sigma_PMd ? A : 0.0;
      b.SU[ic] += V * (N * growth * std::max(0.0, b.wave_k(ic) * Uc - 0.11999999731779099 * b.sigma) + input / b.sigma);
    }
  }
}

// Exponential growth and, in the first time step, linear input.
void wind_second(const Bin& b) {
  const WaveState& s = waves;
  const double two_pi = 2.0 * run.PI;
  const double us = s.u_star, rho = run.rho_air / run.rho_water;
  const double sigma_star = g / (28.0 * us);
  const double ratio = std::min(2.0, b.sigma / sigma_star);
  // H fades the linear input out towards low frequencies: 0.37 at ratio 1, 0.016 at 0.7. Capping
  // the ratio at 2 holds it at 0.94 above that.
  const double H = std::exp(-1.0 / (ratio * ratio * ratio * ratio));
  const double f = b.sigma / two_pi;
  const double Y = f > 1.0 ? 1.0 / (f * f * f) : 1.0;
  const double uc = us * std::max(0.0, b.c);
  double A = 0.001500000013038516 / (two_pi * g2) * H * uc * uc * uc * uc * Y / b.sigma;
  if (b.sigma < 0.699999988079071 * sigma_star || run.ITIME > 1) A = 0.0;
  for (std::size_t ic = 0; ic < b.N.size(); ++ic) {
    if (b.wet[ic] <= 0) continue;
    const double V = b.VOL[ic];
    // Positive only where 28 u_star cos exceeds the phase speed sigma / k; slower wind components
    // are clipped to 0 rather than damping the waves. A quotient of 1.5 gives B = 0.125 rho sigma.
    const double B = std::max(0.0, 0.25 * rho * b.sigma * (28.0 * us * b.wave_k(ic) * b.c / b.sigma - 1.0));
    b.SU[ic] += std::max(0.0, A * V);
    if (B > 0.0) {
      b.SP[ic] += B * V;
      b.SU[ic] += B * V * b.N[ic];
    }
  }
}

void whitecapping(const Bin& b, const WaveParams& w, double m0_min) {
  const WaveState& s = waves;
  for (std::size_t ic = 0; ic < b.N.size(); ++ic) {
    // The k_tilde floor protects the division below, and cells with negligible variance or no
    // action in this bin have nothing to dissipate.
    if (b.wet[ic] <= 0 || !(b.N[ic] > 0.0) || s.m0[ic] < m0_min || s.k_tilde[ic] < 1.000000013351432e-10) continue;
    const double r = b.wave_k(ic) / s.k_tilde[ic];
    const double steep = s.k_tilde[ic] * std::sqrt(s.m0[ic]) / 0.05495452508330345;
    const double D = s.sigma_tilde[ic] * w.WC_COEF * b.VOL[ic] * ((1.0 - w.WC_Del) + w.WC_Del * std::pow(r, w.WC_n)) *
                     std::pow(steep, w.WC_p) * r;
    if (D > 0.0) {
      b.SP[ic] -= D;
      b.SU[ic] -= D * b.N[ic];
    }
  }
}

void breaking(const Bin& b, const WaveParams& w, double m0_min) {
  const WaveState& s = waves;
  for (std::size_t ic = 0; ic < b.N.size(); ++ic) {
    if (b.wet[ic] <= 0 || s.m0[ic] < m0_min) continue;
    // Dividing the cell's variance loss by m0 gives a relative rate that does not depend on the
    // bin, so breaking alone lowers the spectrum without changing its shape. The m0_min test above
    // also keeps tiny m0 out of this division.
    const double D = breaking_variance_loss(w, s.m0[ic], s.sigma_bar[ic], b.WD[ic]) / s.m0[ic] * b.VOL[ic];
    b.SU[ic] -= D * b.N[ic];
    b.SP[ic] -= D;
  }
}

void friction(const Bin& b, const WaveParams& w) {
  for (std::size_t ic = 0; ic < b.N.size(); ++ic) {
    if (b.wet[ic] <= 0) continue;
    const double x = b.wave_k(ic) * b.WD[ic];
    // From k h = 10 on, sinh exceeds 11000 and the bed hardly feels the wave, so the term is
    // dropped, which also keeps sinh from overflowing. The 1e-10 floor guards the division as k h
    // goes to 0.
    const double G = x < 10.0 ? b.sigma / std::max(1e-10, g * std::sinh(x)) : 0.0;
    const double R = w.FRIC_COEF * G * G * b.VOL[ic];
    b.SP[ic] -= R;
    b.SU[ic] -= R * b.N[ic];
  }
}

}  // namespace

bool any_source_term(const WaveParams& w) {
  return w.src_wind > 0 || w.src_whitecap > 0 || w.src_quad > 0 || w.src_triad > 0 || w.src_break > 0 ||
         w.src_friction > 0;
}

double breaking_fraction(double beta) {
  if (beta <= 0.2) return 0.0;
  if (beta >= 1.0) return 1.0;
  const double Q0 = beta <= 0.5 ? 0.0 : (2.0 * beta - 1.0) * (2.0 * beta - 1.0);
  const double b2 = beta * beta;
  // One Newton step on Q = exp((Q - 1) / beta^2) from the guess Q0. For beta = 0.8, Q0 = 0.36 and
  // e = 0.368, giving Q = 0.379. Returning early at beta = 1 avoids the point where b2 - e
  // vanishes.
  const double e = std::exp((Q0 - 1.0) / b2);
  return Q0 - b2 * (Q0 - e) / std::max(1e-10, b2 - e);
}

double breaking_variance_loss(const WaveParams& w, double m0, double sigma_bar, double depth) {
  const double Hmax = w.BREAK_C1 * depth;
  // Once beta reaches 1, Q stays 1 and the loss no longer grows with m0. At zero depth with m0
  // above 0, beta is infinite and the loss is 0.
  const double Q = breaking_fraction(std::sqrt(8.0 * m0) / Hmax);
  return std::max(0.0, sigma_bar * 0.25 * w.BREAK_C2 * Hmax * Hmax * Q / (2.0 * run.PI));
}

void coast_breaking_mixing(std::span<const int> wave_wet, std::span<const double> WD, std::span<double> VIST) {
  const WaveParams& w = case_data.wave;
  const WaveState& s = waves;
  // The threshold corresponds to a wave height 4 sqrt(m0) equal to WD_MIN. It must match the one
  // in coast_source_terms, so that cells without a breaking sink get no mixing either.
  const double m0_min = (0.25 * run.WD_MIN) * (0.25 * run.WD_MIN);
  for (std::size_t c = 0; c < VIST.size(); ++c) {
    VIST[c] = 0.0;
    if (w.src_break <= 0 || wave_wet[c] < 1 || s.m0[c] < m0_min) continue;
    VIST[c] = breaking_mixing * WD[c] * std::cbrt(g * breaking_variance_loss(w, s.m0[c], s.sigma_bar[c], WD[c]));
  }
}

void coast_source_terms(std::span<double> SU, std::span<double> SP, std::span<const double> N,
                        std::span<const double> WD, std::span<const double> VOL, std::span<const int> wave_wet, int J,
                        int K) {
  const WaveParams& w = case_data.wave;
  if (!any_source_term(w)) return;
  const WaveState& s = waves;
  const std::size_t n = static_cast<std::size_t>(s.ncell);
  // J and K count from 1. The spans must hold at least ncell entries; anything beyond is cut off,
  // because the terms loop over the length of N.
  Bin b{SU.first(n), SP.first(n), N.first(n), WD.first(n), VOL.first(n), wave_wet.first(n), K, 0.0, 0.0, 0.0};
  b.theta = s.theta[static_cast<std::size_t>(J - 1)];
  b.sigma = s.sigma[static_cast<std::size_t>(K - 1)];
  b.c = std::cos(b.theta - w.wind_dir);
  const double m0_min = (0.25 * run.WD_MIN) * (0.25 * run.WD_MIN);
  if (w.src_wind > 0) {
    // The relaxation towards E_inf runs in the very first sub-step only. Later sub-steps of that
    // time step still get the linear input of wind_second, which can raise waves from zero action.
    if (run.ITIME == 1 && s.ISTEP_WAVE == 1)
      wind_first(b, J);
    else
      wind_second(b);
  }
  if (w.src_whitecap > 0) whitecapping(b, w, m0_min);
  if (w.src_quad > 0) add_quadruplet_contribution(b.SU, b.VOL, b.wet, J, K);
  if (w.src_triad > 0) add_triad_contribution(b.SU, b.VOL, b.wet, J, K);
  if (w.src_break > 0) breaking(b, w, m0_min);
  if (w.src_friction > 0) friction(b, w);
}

void coast_depth_limit(std::span<const int> wave_wet, std::span<const double> WD) {
  const WaveParams& w = case_data.wave;
  if (w.src_break <= 0) return;
  WaveState& s = waves;
  std::vector<double>& m0 = s.limit_m0;
  // The variance is taken afresh from the action as it stands now, into its own array, rather than
  // read from waves.m0.
  coast_action_m0(wave_wet, m0);
  const std::size_t nc = static_cast<std::size_t>(s.ncell);
  const std::size_t bins = static_cast<std::size_t>(s.n_theta) * static_cast<std::size_t>(s.n_sigma);
  for (std::size_t c = 0; c < nc; ++c) {
    if (wave_wet[c] < 1) continue;
    const double Hmax = w.BREAK_C1 * WD[c];
    const double most = Hmax * Hmax / 8.0;  // m0 of H_rms = Hmax
    if (!(m0[c] > most)) continue;
    // Variance is linear in the action while height goes with its root. With Hmax = 1 and m0 =
    // 0.5, most = 0.125 and scale = 0.25, so H_rms drops from 2 to 1. A cell of zero depth loses
    // its whole spectrum.
    const double scale = most / m0[c];
    for (std::size_t b = 0; b < bins; ++b) s.action[c + nc * b] *= scale;
  }
}

}  // namespace sol
