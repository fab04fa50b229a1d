// bilinear, coast_triad_term, coast_quadruplet_term and the contributions of both to a bin's
// equation. The tables of a cell are read in place in the wave state's arrays (cell index
// fastest); brackets that are the same for every cell are found once per call or per bin.
#include "solver/waves/coast_nonlinear.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// Computes wave-wave energy transfers in two stages that share the global wave state. The term
// routines first turn the action of each wet cell into energy in the scratch table nl_E and store
// transfer rates for the whole spectrum; the add routines then read those rates for one bin and
// accumulate into SU. A term routine must therefore have run on the current spectrum before its
// add routine is called. Both stages look up off-grid points through the same bracket-and-weights
// helper, which keeps grid searches out of the cell loops.
constexpr double g = wave_g;
constexpr double two_pi = 2.0 * 3.141592653589793;
// The factors 1.25 and 0.75 and the three rate coefficients in coast_quadruplet_term are written
// out for this value, so changing it here alone would leave the side members and the centres
// looked up later inconsistent.
constexpr double lambda = 0.25;  // dia_lambda
constexpr double Cnl4 = 3e7;

// First k in 1..n-1 with v(k) <= x <= v(k+1); 0 when there is none.
int bracket(std::span<const double> v, double x) {
  for (std::size_t k = 0; k + 1 < v.size(); ++k)
    if (v[k] <= x && x <= v[k + 1]) return static_cast<int>(k) + 1;
  return 0;
}

}  // namespace

BilinearAt bilinear_at(double x0, double y0, std::span<const double> xvec, std::span<const double> yvec) {
  BilinearAt at;
  const std::size_t nx = xvec.size(), ny = yvec.size();
  // The x test comes before the y tests, so a direction outside the grid yields 0 even when y0 is
  // too high, and the run is not stopped for it.
  if (nx == 0 || x0 < xvec[0] || x0 > xvec[nx - 1]) return at;
  at.i = bracket(xvec, x0);
  if (at.i == 0) return at;  // a single x node: no interval holds the point
  if (y0 < yvec[0]) {
    at.kind = BilinearAt::below;
    return at;
  }
  if (y0 > yvec[ny - 1])
    plain_stop(zan::ld_write("ERROR in bilinear function") + "\n" + zan::ld_write("y0 = ", y0) + "\n" +
               zan::ld_write("yvec0(1) = ", yvec[0]) + "\n" + zan::ld_write("yvec0(msize) = ", yvec[ny - 1]));
  at.j = bracket(yvec, y0);
  const double xl = xvec[static_cast<std::size_t>(at.i - 1)], xh = xvec[static_cast<std::size_t>(at.i)];
  const double yl = yvec[static_cast<std::size_t>(at.j - 1)], yh = yvec[static_cast<std::size_t>(at.j)];
  // The weights are linear and each pair sums to 1: with x nodes 0 and 1 and x0 = 0.25, a = 0.75
  // goes to the lower node and b = 0.25 to the upper.
  at.a = (xh - x0) / (xh - xl);
  at.b = (x0 - xl) / (xh - xl);
  at.p = (yh - y0) / (yh - yl);
  at.q = (y0 - yl) / (yh - yl);
  at.kind = BilinearAt::inside;
  return at;
}

double bilinear(double x0, double y0, std::span<const double> xvec, std::span<const double> yvec, const double* t,
                std::size_t sx, std::size_t sy) {
  return bilinear_value(bilinear_at(x0, y0, xvec, yvec), t, sx, sy);
}

QuadAngles quadruplet_angles(double lam) {
  const double lm = 1.0 - lam, lp = 1.0 + lam;
  QuadAngles q;
  // For lambda 0.25 the cosine is (0.3164 + 4 - 2.4414) / 2.25 = 0.8333, which gives 33.56
  // degrees; theta1 then follows from sin(theta1) = 0.36 sin(theta2), or 11.48 degrees.
  q.theta2 = std::abs(std::acos((lm * lm * lm * lm + 4.0 - lp * lp * lp * lp) / (4.0 * lm * lm)));
  q.theta1 = std::abs(std::asin(std::sin(q.theta2) * lm * lm / (lp * lp)));
  return q;
}

double quadruplet_depth_scale(double x) {
  // At the callers' lower limit x = 0.5 the bracket is 1 + 11 * 0.5833 * exp(-0.625), about 4.43;
  // for large x the exponential vanishes and the bracket tends to 1.
  return (1.0 + (5.5 / x) * (1.0 - 0.8333333134651184 * x) * std::exp(std::max(-999999986991104.0, -1.25 * x))) *
         0.00010806328645421789;
}

void coast_triad_term(std::span<const int> wave_wet, std::span<const double> WD) {
  WaveState& s = waves;
  const int nt = s.n_theta, ns = s.n_sigma;
  // Cells skipped below keep these zeros; without the reset they would carry rates from the
  // previous call.
  std::fill(s.triad_splus.begin(), s.triad_splus.end(), 0.0);
  const std::span<const double> theta = s.theta, sigma = s.sigma;
  const double pi = run.PI;
  // the brackets of (theta(i), sigma(j)/2) are those of every cell
  for (int j = 1; j <= ns; ++j)
    for (int i = 1; i <= nt; ++i)
      s.triad_half[static_cast<std::size_t>((i - 1) + nt * (j - 1))] =
          bilinear_at(theta[static_cast<std::size_t>(i - 1)], 0.5 * sigma[static_cast<std::size_t>(j - 1)], theta, sigma);
  double* E = s.nl_E.data();
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] <= 0 || !(s.m0[ic] > 0.0)) continue;
    const double d = WD[ic];
    const double sd = s.sigma_bar[ic] * d;
    // With m0 = 0.0625 and sigma_bar = 1, a depth of 2 gives about 0.87 and is computed, while a
    // depth of 20 gives about 0.0087 and is skipped. The 1e-10 keeps the division finite in very
    // thin water.
    const double Ur = 13.870607551574707 * std::sqrt(s.m0[ic]) / std::max(1e-10, sd * sd);
    if (Ur < 0.009999999776482582) continue;
    for (int j = 1; j <= ns; ++j)
      for (int i = 1; i <= nt; ++i)
        E[(i - 1) + nt * (j - 1)] = s.action[s.at(c, i, j)] * sigma[static_cast<std::size_t>(j - 1)];
    // This already holds the sine, not the angle: it goes from near 0 at small Ur to -1 at large
    // Ur, so m grows from 0 towards 0.8.
    const double biphase = std::sin((std::tanh(0.20000000298023224 / Ur) - 1.0) * pi / 2.0);
    const double m = 0.800000011920929 * std::abs(biphase);
    const DispersionStart at = dispersion_start(d);
    for (int j = 1; j <= ns; ++j) {
      const double sg = sigma[static_cast<std::size_t>(j - 1)], k = s.wave_k[s.at(c, j)];
      // The interaction is driven by the wave at half the bin's frequency, so its wave number and
      // phase speed are found at this cell's depth; the start value depends on depth alone and
      // serves every frequency.
      const double kh = wave_number_at_depth(at, 0.5 * sg);
      const double ch = std::sqrt(g * std::tanh(kh * d) / kh);
      const double Jc = kh * kh * (2.0 * ch * ch + g * d) /
                        std::max(1e-10, k * d * d * (g + 1.3077329630851746 * k * k * d * d - 0.4000000059604645 * d * sg * sg));
      const double P = s.wave_c[s.at(c, j)] * s.wave_cg[s.at(c, j)] * m * Jc * Jc;
      for (int i = 1; i <= nt; ++i) {
        const std::size_t b = static_cast<std::size_t>((i - 1) + nt * (j - 1));
        const double Eh = bilinear_value(s.triad_half[b], E, 1, static_cast<std::size_t>(nt));
        // Clipping at 0 lets energy pass only upwards in frequency: Eh = 4 with E = 1 gives 4 * 2
        // = 8, while E = 3 would give a negative product and counts as 0.
        s.triad_splus[s.at(c, i, j)] = std::max(0.0, two_pi * P * Eh * (Eh - 2.0 * E[b]));
      }
    }
  }
}

void add_triad_contribution(std::span<double> SU, std::span<const double> VOL, std::span<const int> wave_wet, int J,
                            int K) {
  const WaveState& s = waves;
  const double sg = s.sigma[static_cast<std::size_t>(K - 1)];
  const std::span<const double> theta = s.theta, sigma = s.sigma;
  // A doubled frequency above the last sigma would make bilinear_at stop the run, so such bins get
  // no loss term.
  const bool doubled = sigma.back() >= 2.0 * sg;
  const BilinearAt at = doubled ? bilinear_at(theta[static_cast<std::size_t>(J - 1)], 2.0 * sg, theta, sigma) : BilinearAt{};
  const std::size_t sx = static_cast<std::size_t>(s.ncell), sy = sx * static_cast<std::size_t>(s.n_theta);
  const double* splus = s.triad_splus.data();
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] <= 0) continue;
    const double S2 = doubled ? bilinear_value(at, splus + ic, sx, sy) : 0.0;
    // Dividing by sg turns the energy rate into an action rate. SU is added to, so sources already
    // in it are kept.
    SU[ic] += (splus[s.at(c, J, K)] - 2.0 * S2) * VOL[ic] / sg;
  }
}

void coast_quadruplet_term(std::span<const int> wave_wet, std::span<const double> WD) {
  WaveState& s = waves;
  const int nt = s.n_theta, ns = s.n_sigma, next = s.n_sigma_ext;
  std::fill(s.dia_ds_a.begin(), s.dia_ds_a.end(), 0.0);
  std::fill(s.dia_ds_b.begin(), s.dia_ds_b.end(), 0.0);
  const std::span<const double> theta = s.theta, ys = s.y_sigma_extended;
  const int mid = static_cast<int>(static_cast<float>(ns) / 2.0f);
  // The ratio of two neighbouring mid-grid frequencies stands for the whole grid, which assumes
  // logarithmic spacing. At least 4 frequencies are needed: with 4, mid is 2 and the nodes are
  // sigma(2) and sigma(1).
  const double t = 1.0 / std::pow(s.sigma[static_cast<std::size_t>(mid - 1)] / s.sigma[static_cast<std::size_t>(mid - 2)],
                                  s.dia_tail_power);
  const QuadAngles q = quadruplet_angles(lambda);
  // the four side members of the configurations centred at (theta(l), ys(m)), for every cell
  for (int m = 1; m <= s.i_sigma_max; ++m)
    for (int l = 1; l <= nt; ++l) {
      const double th = theta[static_cast<std::size_t>(l - 1)], sm = ys[static_cast<std::size_t>(m - 1)];
      BilinearAt* at = &s.quad_sides[4 * static_cast<std::size_t>((l - 1) + nt * (m - 1))];
      // Entries 0 and 1 belong to configuration a, 2 and 3 to its mirror image b. The extended
      // grid must reach 1.25 times ys(i_sigma_max), or the lookup stops the run; directions beyond
      // the theta grid contribute 0.
      at[0] = bilinear_at(th + q.theta1, 1.25 * sm, theta, ys);
      at[1] = bilinear_at(th - q.theta2, 0.75 * sm, theta, ys);
      at[2] = bilinear_at(th - q.theta1, 1.25 * sm, theta, ys);
      at[3] = bilinear_at(th + q.theta2, 0.75 * sm, theta, ys);
    }
  double* E = s.nl_E.data();
  const std::size_t sy = static_cast<std::size_t>(nt);
  for (int c = 1; c <= s.ncell; ++c) {
    const std::size_t ic = static_cast<std::size_t>(c - 1);
    if (wave_wet[ic] <= 0) continue;
    for (int i = 1; i <= nt; ++i) {
      for (int j = 1; j <= ns; ++j)
        E[(i - 1) + nt * (j - 1)] = s.action[s.at(c, i, j)] * s.sigma[static_cast<std::size_t>(j - 1)];
      // Each extended value is the previous one times t, so j must run upwards; a ratio of 1.1 and
      // a power of 4 would give t = 0.683 per step.
      for (int j = ns + 1; j <= next; ++j) E[(i - 1) + nt * (j - 1)] = E[(i - 1) + nt * (j - 2)] * t;
    }
    const double x = std::max(0.5, 0.75 * s.k_tilde[ic] * WD[ic]);
    const double R = quadruplet_depth_scale(x);
    for (int m = 1; m <= s.i_sigma_max; ++m) {
      const double f = ys[static_cast<std::size_t>(m - 1)] / two_pi;
      const double C = Cnl4 * R * std::pow(f, 11);
      for (int l = 1; l <= nt; ++l) {
        const std::size_t b = static_cast<std::size_t>((l - 1) + nt * (m - 1));
        const BilinearAt* at = &s.quad_sides[4 * b];
        const double h = E[b];
        const double e1 = bilinear_value(at[0], E, 1, sy), e2 = bilinear_value(at[1], E, 1, sy);
        const double e3 = bilinear_value(at[2], E, 1, sy), e4 = bilinear_value(at[3], E, 1, sy);
        const std::size_t e = ic + static_cast<std::size_t>(s.ncell) * b;
        // Each product holds the centre energy h at least once, so an empty centre bin has no
        // rate, however much energy its side members hold.
        s.dia_ds_a[e] = C * ((0.4096 * e1 + 3.1604938271604937 * e2) * h * h - 2.5890765432098766 * e1 * e2 * h);
        s.dia_ds_b[e] = C * ((0.4096 * e3 + 3.1604938271604937 * e4) * h * h - 2.5890765432098766 * e3 * e4 * h);
      }
    }
  }
}

void add_quadruplet_contribution(std::span<double> SU, std::span<const double> VOL, std::span<const int> wave_wet,
                                 int J, int K) {
  const WaveState& s = waves;
  const std::span<const double> theta = s.theta, ys = s.y_sigma_extended;
  const double th = theta[static_cast<std::size_t>(J - 1)], sg = s.sigma[static_cast<std::size_t>(K - 1)];
  const QuadAngles q = quadruplet_angles(lambda);
  // These invert the side-member offsets: a bin at sigma 1 is the upper member of a centre at 0.8
  // and the lower member of one at 1.333. The angle signs are therefore opposite to those used
  // when filling, with c1 and c2 reading configuration a and c3 and c4 reading b.
  const BilinearAt c1 = bilinear_at(th - q.theta1, sg / (1.0 + lambda), theta, ys);
  const BilinearAt c2 = bilinear_at(th + q.theta2, sg / (1.0 - lambda), theta, ys);
  const BilinearAt c3 = bilinear_at(th + q.theta1, sg / (1.0 + lambda), theta, ys);
  const BilinearAt c4 = bilinear_at(th - q.theta2, sg / (1.0 - lambda), theta, ys);
  const std::size_t sx = static_cast<std::size_t>(s.ncell), sy = sx * static_cast<std::size_t>(s.n_theta);
  const std::size_t centre = sx * static_cast<std::size_t>((J - 1) + s.n_theta * (K - 1));
  const double* A = s.dia_ds_a.data();
  const double* B = s.dia_ds_b.data();
  const double scale = two_pi * two_pi / sg;
  for (std::size_t ic = 0; ic < sx; ++ic) {
    if (wave_wet[ic] <= 0) continue;
    // Offsetting the table start by ic selects one cell's table, since cells vary fastest; the
    // strides sx and sy then step over directions and frequencies.
    const double side = bilinear_value(c1, A + ic, sx, sy) + bilinear_value(c2, A + ic, sx, sy) +
                        bilinear_value(c3, B + ic, sx, sy) + bilinear_value(c4, B + ic, sx, sy);
    SU[ic] += VOL[ic] * scale * (side - 2.0 * (A[centre + ic] + B[centre + ic]));
  }
}

}  // namespace sol
