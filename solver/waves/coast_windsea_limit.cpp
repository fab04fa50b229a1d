// coast_windsea_limit: the limit spectrum E_inf the first wind formulation grows towards.
#include "solver/waves/coast_windsea_limit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/core/run_data.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

// For each wet cell, scales the peak frequency by depth and wind, sums the action already in the
// wave state above 0.7 of that peak into a wind-sea energy, lets that energy set the spectrum's
// level alpha, and fills E_inf. It divides by wave_k and wave_cg, so compute_dispersion must have
// run with the same wet flags, and U_w must be above zero.
void coast_windsea_limit(std::span<const int> wave_wet, std::span<const double> WD, double U_w, double wind_dir) {
  WaveState& s = waves;
  const double g = wave_g, U = U_w, pi = run.PI;
  const int nt = s.n_theta, n = s.n_sigma;
  const double r = std::exp(s.dlnsigma), sr = std::sqrt(r);
  const double U2 = U * U;
  // the directional spreading: its weights depend on the direction only
  const double norm = 0.43491700291633606;
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] < 1) {
      for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= nt; ++i) s.E_inf[s.at(c, i, j)] = 0.0;
      continue;
    }
    const double dt = std::min(50.0, WD[ic] * g / U2);
    const double sigma_PM = 2.55008 * pi / U;
    const double sigma_p = sigma_PM / std::tanh(0.8330000042915344 * std::pow(dt, 0.375));
    const double sigma_t = 0.699999988079071 * sigma_p;
    // the wind-sea energy above the threshold, its first bin weighted by the share above it
    double E_ws = 0.0, S_n = 0.0;
    int e = 0;
    for (int j = 1; j <= n; ++j) {
      const double sj = s.sigma[static_cast<std::size_t>(j - 1)];
      double S = 0.0;
      for (int i = 1; i <= nt; ++i) S += s.action[s.at(c, i, j)];
      if (j == n) S_n = S;
      if (sj > sigma_t) {
        double w = 1.0;
        if (e == 0) {
          e = j;
          // With r = 1.21 the weight is 0.52 when sigma_t sits at the bin's centre; it passes 1
          // when sigma_t lies below the bin's lower edge, 1.43 at the centre of the bin below.
          w = (sr - sigma_t / sj) / (sr - 1.0 / sr);
        }
        E_ws += w * s.dtheta * s.dlnsigma * sj * sj * S;
      }
    }
    const double sn = s.sigma[static_cast<std::size_t>(n - 1)];
    // Made dimensionless by g^2/U^4; the tail beyond the last frequency counts whatever the
    // threshold.
    const double Et = std::min(0.0036, (s.tail_m0 * s.dtheta * sn * sn * S_n + E_ws) * g * g / (U2 * U2));
    // Little wind sea gives a high alpha: Et = 0 ends at the cap 0.155, while Et = 0.0036 gives
    // 0.00807, below the floor.
    const double alpha = std::min(0.155, std::max({0.008100000210106373 + 0.004900000058114529 * std::exp(-dt), 0.0081,
                                                   0.002300000051036477 * std::pow(std::max(1e-25, Et), -0.22300000488758087)}));
    for (int j = 1; j <= n; ++j) {
      const double sj = s.sigma[static_cast<std::size_t>(j - 1)];
      const double k = s.wave_k[s.at(c, j)], cg = s.wave_cg[s.at(c, j)];
      // The cap holds the cut-off at exp(-20) or more, so low frequencies keep a tiny positive
      // limit.
      const double q = std::min(2.0, sigma_p / sj);
      // Dividing by cg turns a density over k into one over sigma, and by sj energy into action.
      const double P = std::exp(-1.25 * q * q * q * q) * alpha / (2.0 * k * k * k * cg) / sj;
      for (int i = 1; i <= nt; ++i) {
        // A negative cosine to a fractional power would be NaN.
        const double cosine = std::max(0.0, std::cos(s.theta[static_cast<std::size_t>(i - 1)] - wind_dir));
        s.E_inf[s.at(c, i, j)] = norm * P * std::pow(cosine, 0.6000000238418579);
      }
    }
  }
}

}  // namespace sol
