// cap_laursen, cap_laursen_2, cap_ackers_white_73, yellow, cap_ackers_white_90, the three
// methods that stop, toffaletti_correction, LnofGamma, erf_incgamma and rel_equal. Nothing in
// the system calls them; their odd turns (the 1990 revision stopping on transport, the
// correction's weight, yellow's warning) are kept as the library has them.
#include "solver/capacity/cap_unselected.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

// Rounds a constant to single precision and widens it again: f32(0.17f) differs from 0.17 from
// about the eighth digit on, so a plain double literal in its place would change the results.
constexpr double f32(float v) { return static_cast<double>(v); }

constexpr double sand_silt_mm = 0.0625;  // [mm]
constexpr double epsilon = 2.220446049250313e-16;  // 2^-52

// Lanczos' sum for ln Gamma.
constexpr std::array<double, 6> lanczos = {76.18009172947146,    -86.50532032941678,     24.01409824083091,
                                           -1.231739572450155,   0.001208650973866179,   -5.395239384953e-06};
constexpr double lanczos_constant = 1.000000000190015;
constexpr double sqrt_two_pi = 2.5066282746310007;

// Takes x above 0 without a check: LnofGamma stops on other values first and erf_incgamma passes
// 0.5. Working in logarithms avoids the overflow of Gamma itself at large x.
double lanczos_ln_gamma(double x) {
  double series = lanczos_constant;
  for (std::size_t j = 0; j < lanczos.size(); ++j) series += lanczos[j] / (x + static_cast<double>(j + 1));
  return std::log(sqrt_two_pi * series / x) + (x + 0.5) * std::log(x + 5.5) - (x + 5.5);
}

// Toffaletti's correction table at 0, 0.1 .. 1.7.
constexpr std::array<double, 18> toffaletti_table = {
    f32(0.0f),  f32(0.37f), f32(0.71f), f32(0.99f), f32(1.21f), f32(1.34f), f32(1.41f), f32(1.38f), f32(1.27f),
    f32(1.11f), f32(0.94f), f32(0.78f), f32(0.65f), f32(0.55f), f32(0.49f), f32(0.45f), f32(0.42f), f32(0.40f)};

// `out` must hold at least N entries; those past N stay untouched. The callers loop over the
// returned row, so a class they skip with `continue` keeps its 0.
std::span<double> zeroed(const CapacityParams& c, std::span<double> out) {
  const std::span<double> row = out.first(static_cast<std::size_t>(c.N));
  std::fill(row.begin(), row.end(), 0.0);
  return row;
}

// Applied once, after the class loop, to turn concentrations into transport per unit width; the
// zeros of skipped classes stay 0.
void times_discharge(std::span<double> row, double q) {
  for (double& v : row) v *= q;
}

// Laursen's f(u*/w) of the first variant.
double laursen_factor(double H) {
  // Only the second and fourth bands use L. At H = 0 it is -infinity, but the first band returns 0
  // without it. H = 1 falls in the second band and gives 10^1.2, about 15.8.
  const double L = std::log10(H);
  if (H <= 0.3) return 10.781 * std::pow(H, 0.243);
  if (H <= 3.0) return std::pow(10.0, 1.2 + 0.855 * L + 0.62 * L * L);
  if (H <= 20.0) return 4.773 * std::pow(H, 2.304);
  if (H <= 200.0) return std::pow(10.0, 0.147 + 3.764 * L - 0.803 * L * L);
  return 9680.5 * std::pow(H, 0.2531);
}

}  // namespace

void cap_laursen(const CapacityParams& c, const LibraryCell& cell, std::span<double> out) {
  const std::span<double> row = zeroed(c, out);
  const double h = cell.h, ustar = std::sqrt(cap_gravity * h * cell.S);
  const double d50 = sed_size_percentile(cell.p, 0.5, c.lower, c.upper);
  // With d50/h = 0.001 and V = 1 m/s this is 0.1 * 1000 / 58, about 1.72 Pa.
  const double tau = std::pow(d50 / h, f32(0.33333331f)) * cap_water_density * cell.V * cell.V / 58.0;
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j], dm = 1000.0 * d;
    if (dm <= sand_silt_mm) continue;
    const double f = laursen_factor(ustar / cell.w[j]);
    // 0.382512 is 0.039 * 9.808, for a diameter in mm. At s = 2.65 and 1 mm the threshold is 0.631
    // Pa, so a shear of 1.72 Pa gives an excess E of about 1.73.
    const double E = (tau + cell.extra[j]) / (0.382512 * (c.s - 1.0) * dm) - 1.0;
    row[j] = std::pow(d / h, f32(1.166667f)) * f32(0.01f) * f * std::max(E, 0.0) / c.s;
  }
  times_discharge(row, cell.q);
}

void cap_laursen_2(const CapacityParams& c, const LibraryCell& cell, std::span<double> out) {
  const std::span<double> row = zeroed(c, out);
  const double h = cell.h;
  // Must precede the divisions by h in the grain shear and the Froude number; the row is already
  // zero.
  if (h <= 0.0) return;
  const double ustar = std::sqrt(cap_gravity * h * cell.S), tau_bed = cap_specific_weight * h * cell.S;
  const double d50 = sed_size_percentile(cell.p, 0.5, c.lower, c.upper);
  const double tau =
      std::min(std::pow(d50 / h, f32(0.33333f)) * cap_water_density * cell.V * cell.V / 58.0, tau_bed);
  const double froude = cell.V / std::sqrt(cap_gravity * h);
  // The limit of 2 acts below a Froude number of about 0.062 and also catches V = 0, where the
  // quotient is infinite: c_F is then 0.02. At Froude 1 it is 0.001616.
  const double c_F = 0.01 * std::min(0.1616 / std::pow(froude, 0.904), 2.0);
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    if (1000.0 * d <= sand_silt_mm) continue;
    const double H = ustar / cell.w[j];
    // The two branches nearly meet at H = 2, with exponents of about 4.40 and 4.41. The lower one
    // takes no logarithm, so H = 0 is valid there; in the upper one the exponent levels off at
    // 11.76 as the error function tends to 1.
    const double f = H > 2.0 ? std::exp(f32(9.64f) * erf_incgamma(0.307 * std::log(H)) + f32(2.12f))
                             : std::exp(H * (f32(0.094f) * H + f32(1.17f)) + f32(1.69f));
    // cell.extra is added after the limit to the bed shear, so the sum may exceed tau_bed. The
    // constant is about 0.039 * 9807, here with d in metres.
    const double E = (tau + cell.extra[j]) / (382.47300789132714 * (c.s - 1.0) * d) - 1.0;
    row[j] = std::pow(d / h, f32(1.16667f)) * c_F * f * std::max(E, 0.0) / c.s;
  }
  times_discharge(row, cell.q);
}

void cap_toffaletti() { plain_stop("Toffaletti equation not operable for metric units\nexiting...."); }

double toffaletti_correction(double p, double z) {
  const double ln_z = std::log(z);
  const double b = f32(1.864f) * ln_z - f32(9.09f), c = f32(4.083f) * std::log(p) - f32(3.76f);
  if (b - c <= 0.0) return b;
  // Equals (b - c) / 1.864 * 0.43429, the decimal logarithm of how far z lies beyond the point
  // where b meets c; the return above therefore leaves x positive, apart from rounding.
  const double x = (ln_z - (f32(9.09f) + c) / f32(1.864f)) * f32(0.43429f);
  if (x >= 1.7) return c + 0.4;
  // x = 0.25 gives i = 3, hence the entries 0.71 and 0.99 at 0.2 and 0.3. The clamp keeps i - 1 a
  // valid index should x round to 0.
  const int i = std::clamp(static_cast<int>(std::ceil(10.0 * x)), 1, 17);  // the first i >= 10 x
  const double below = toffaletti_table[static_cast<std::size_t>(i - 1)],
               above = toffaletti_table[static_cast<std::size_t>(i)];
  return c + below + (1.0 - ln_z) * (above - below);
}

void cap_ackers_white_73(const CapacityParams& c, const LibraryCell& cell, std::span<double> out) {
  const std::span<double> row = zeroed(c, out);
  const double h = cell.h, V = cell.V, ustar = std::sqrt(cap_gravity * h * cell.S);
  // Makes the diameter dimensionless: with s = 2.65 and nu = 1e-6, a 1 mm grain has D of about
  // 25.3, and the limit of 60 lies near 2.4 mm.
  const double scale = std::cbrt(cap_gravity * (c.s - 1.0) / (cell.nu * cell.nu));
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    if (1000.0 * d <= sand_silt_mm) continue;
    const double D = d * scale;
    // These values hold for D of 60 or more. With n = 0 the shear velocity drops out of both F and
    // the transport.
    double n = 0.0, A = f32(0.17f), m = 1.5, C = f32(0.025f);
    if (D < 60.0) {
      const double L = std::log10(D);
      C = std::pow(10.0, (f32(2.86f) - f32(0.98f) * L) * L - f32(3.53f));
      m = f32(9.66f) / D + f32(1.34f);
      n = 1.0 - f32(0.56f) * L;
      A = f32(0.23f) / std::sqrt(D) + f32(0.14f);
    }
    const double F = std::pow(V / (5.66 * std::log10(10.0 * h / d)), 1.0 - n) * std::pow(ustar, n) /
                     std::sqrt(cap_gravity * (c.s - 1.0) * d);
    const double P = F / A - 1.0;
    // P below 0 would give no number under the fractional power m, so a class below its threshold
    // keeps its 0.
    if (P > 0.0) row[j] = d / h * C * std::pow(V / ustar, n) * std::pow(P, m);
  }
  times_discharge(row, cell.q);
}

void yellow(const CapacityParams& c, const LibraryCell& cell, std::span<double> out) {
  const std::span<double> row = zeroed(c, out);
  const double Cv = cell.Cv, s = c.s, V = cell.V, S = cell.S;
  if (Cv < 1e-10) zan::say("ERROR1 in yellow");
  const double ustar = std::sqrt(cap_gravity * cell.h * S);
  // At Cv = 0 the mixture reduces to clear water. At Cv = 0.1 and s = 2.65, m is 1.165, the
  // viscosity rises by a factor of about 1.42 and the fall velocity drops to 0.478 of w.
  const double m = (s - 1.0) * Cv + 1.0;                  // density ratio of the mixture
  const double nu_m = cell.nu * std::exp(5.06 * Cv) / m;  // its kinematic viscosity
  const double hindered = std::pow(1.0 - Cv, 7);
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j], dm = 1000.0 * d;
    if (dm < sand_silt_mm || dm > 1000.0) continue;
    const double w = cell.w[j], w_m = w * hindered;
    const double Re = ustar * d / nu_m;
    // Used for gravel only. The middle expression meets its neighbours at both limits, about 131
    // at Re = 1.2 and 2.05 at 72.2.
    const double critical = Re > 72.2  ? f32(2.05f)
                            : Re > 1.2 ? 2.5 / (std::log10(Re) - f32(0.06f)) + f32(0.66f)
                                       : 131.0;  // Vcr / w
    const double X = std::log10(w_m * d / nu_m), Y = std::log10(ustar / w_m);
    const bool gravel = dm >= 2.0;
    // s - m equals (s - 1)(1 - Cv), so the divisor stays positive for s above 1 and Cv below 1.
    double C = V * S / w_m * m / (s - m);
    if (gravel) C -= critical * S;
    // The negated test also rejects a C that is no number, before its logarithm is taken.
    if (!(C > 0.0)) continue;
    const double a0 = gravel ? f32(4.988f) : f32(5.165f), a1 = gravel ? f32(0.114f) : f32(0.153f),
                 a2 = gravel ? f32(-3.608f) : f32(-0.297f), b0 = gravel ? f32(1.374f) : f32(1.78f),
                 b1 = gravel ? f32(0.019f) : f32(0.36f), b2 = gravel ? f32(-0.605f) : f32(-0.48f);
    const double log_Ct = a0 - a1 * X + a2 * Y + (b0 - b1 * X + b2 * Y) * std::log10(C);
    // Ct is in ppm by weight, and dividing by s makes it a volume share: log_Ct = 3 gives 0.001 /
    // 2.65, about 3.8e-4.
    row[j] = std::pow(10.0, log_Ct) * 1e-6 / s;
  }
  times_discharge(row, cell.q);
}

void cap_ackers_white_90(const CapacityParams& c, const LibraryCell& cell, std::span<double> out) {
  const std::span<double> row = zeroed(c, out);
  const double h = std::max(cell.h, 1e-10), V = std::abs(cell.V), ustar = std::sqrt(cap_gravity * cell.S * h);
  const double scale = std::pow(cap_gravity * (c.s - 1.0) / (cell.nu * cell.nu), f32(0.33333334f));
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    if (1000.0 * d < sand_silt_mm) continue;
    const double D = d * scale;
    double n = 0.0, A = f32(0.17f), m = f32(1.78f), C = f32(0.025f);
    if (D < 60.0) {
      const double L = std::log10(D);
      C = std::pow(10.0, (f32(2.79f) - f32(0.98f) * L) * L - f32(3.46f));
      m = f32(6.83f) / D + f32(1.67f);
      n = 1.0 - f32(0.56f) * L;
      A = f32(0.23f) / std::sqrt(D) + f32(0.14f);
    }
    // The lower limit keeps the base of the power positive in still water and for grains coarser
    // than 10 h, whose logarithm is negative.
    const double F = std::pow(std::max(V / (5.66 * std::log10(10.0 * h / d)), 1e-10), 1.0 - n) * std::pow(ustar, n) /
                     std::sqrt(cap_gravity * d * (c.s - 1.0));
    const double P = F / A - 1.0;
    if (P > 0.0) {
      row[j] = d / cell.h * C * std::pow(V / ustar, n) * std::pow(P, m) / c.s;
      error_stop("Stopped in nsed_capacity Acker", 1);
    }
  }
  times_discharge(row, cell.q);
}

void cap_duboys() { plain_stop("Duboys not working for metric units, exiting..."); }

double LnofGamma(double x) {
  if (x <= 0.0) plain_stop("Error in funqtion LnofGamma.");
  return lanczos_ln_gamma(x);
}

void cap_brownlie() { plain_stop("brownlie not working for metric"); }

bool rel_equal(double a, double b) {
  // The tolerance comes from a alone. For a = 0 the substitute lets two zeros compare equal, while
  // b = 1e-300 does not.
  double tolerance = epsilon * std::abs(a);
  if (tolerance == 0.0) tolerance = 2.3e-308;
  return std::abs(a - b) <= tolerance;
}

double erf_incgamma(double x) {
  // Catches x = 0, whose logarithm below would be -infinity.
  if (std::abs(x) <= epsilon * std::abs(x)) return 0.0;
  constexpr double a = 0.5;
  constexpr int max_terms = 500;
  const double z = x * x;
  // z^a e^-z / Gamma(a), shared by both branches and formed in logarithms.
  const double prefactor = std::exp(a * std::log(z) - z - lanczos_ln_gamma(a));
  double P;
  // Below 1.5 each term is smaller than the last. For x = 1 the sum is about 4.060 and the
  // prefactor 0.2076, giving 0.8427.
  if (z < 1.5) {
    double term = 1.0 / a, sum = term;
    for (int k = 1; k <= max_terms; ++k) {
      term *= z / (k + a);
      sum += term;
      if (std::abs(term) < epsilon * std::abs(sum)) break;
    }
    P = sum * prefactor;
  } else {  // Q(1/2, z) by the continued fraction in Lentz's form
    constexpr double floor = 1.035827914295214e-292;
    // c starts at 1 / floor, in place of an infinite first value, so an / c hardly counts in the
    // first step.
    double b = z + 1.0 - a, c = 9.654113257610057e291, d = 1.0 / b, h = d;
    for (int i = 1; i <= max_terms; ++i) {
      const double an = -i * (i - a);
      b += 2.0;
      d = an * d + b;
      // Replaces a vanishing denominator, which is inverted below; c gets the same treatment
      // because the next step divides by it.
      if (std::abs(d) < floor) d = floor;
      c = b + an / c;
      if (std::abs(c) < floor) c = floor;
      d = 1.0 / d;
      const double factor = d * c;
      h *= factor;
      if (std::abs(factor - 1.0) <= epsilon) break;
    }
    P = 1.0 - prefactor * h;
  }
  // Squaring lost the sign of x; the error function is odd, so it is restored here.
  return x < 0.0 ? -P : P;
}

}  // namespace sol
