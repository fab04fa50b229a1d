// cap_bagnold, cap_kuo, cap_ackers_white, cap_van_rijn, cap_seminara, cap_user_power and the
// coefficient tables of Ackers-White and van Rijn.
#include "solver/capacity/cap_further_formulas.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

// Gives the classes of one wet cell their capacities by six formulas that follow a common course.
// Each function clears its N entries through zeroed, works out what the whole cell shares, such as
// shear, stream power or percentile sizes, and then fills the classes. In Bagnold, Ackers-White,
// van Rijn and Seminara a class that does not pass its threshold keeps the 0 from zeroed. The user
// power law gives all classes one value. The depth must be above zero, since several formulas
// divide by it.
constexpr double min_log_argument = 2.0;  // of the law-of-the-wall logarithms at shallow depth
constexpr double max_hiding_ratio = 10.0;  // largest d / d50 of the hiding factors

// Bagnold's threshold coefficient 5.75 sqrt(9.808 / 1000) and his reference values: 0.1 m of
// depth, 0.0011 m of diameter (single precision, as the exponent 2/3).
constexpr double bagnold_threshold = 0.5694532465444375;
constexpr double bagnold_depth = 0.1;
constexpr double bagnold_diameter = static_cast<double>(0.0011f);
constexpr double two_thirds = static_cast<double>(2.0f / 3.0f);

// Kuo's coefficient 0.104 and the divisor 9.808^0.32; the exponents are single precision.
constexpr double kuo_coefficient = 0.104;
constexpr double kuo_divisor = 2.0763747512133772;
constexpr double kuo_h = static_cast<double>(0.529f), kuo_V = static_cast<double>(1.64f),
                 kuo_S = static_cast<double>(0.833f), kuo_d = static_cast<double>(0.151f);

constexpr double aw_log_law = 5.657;
constexpr double aw_coarse = 60.0;  // D from which the coarse-sediment coefficients hold

constexpr double rijn_third = static_cast<double>(1.0f / 3.0f);
constexpr double rijn_log_law = 18.0;
constexpr double rijn_coefficient = 0.053;

constexpr double seminara_coefficient = 0.6633333333333334;
constexpr double seminara_min_hiding = 1e-5;  // HF at or below it: no hiding

// The dimensionless grain size of diameter d: d (9.808 (s - 1) / nu^2)^(1/3).
double grain_number_scale(const CapacityParams& c) { return cap_gravity * (c.s - 1.0) / (c.nu * c.nu); }

// min(d / d50, 10)^-HF, 1 without hiding (HF 0).
double hiding(double d, double d50, double HF) {
  // This return has to come before the division, because cell_d50 hands in a d50 of 0 when HF is
  // 0.
  if (HF == 0.0) return 1.0;
  // With HF = 0.5 a class of 4 d50 gets 0.5, one of d50 / 4 gets 2, and from 10 d50 on the factor
  // stays at 0.316.
  return std::pow(std::min(d / d50, max_hiding_ratio), -HF);
}

double cell_d50(const CapacityParams& c, const CapacityCell& cell) {
  return c.cap_params[1] == 0.0 ? 0.0 : sed_size_percentile(cell.p, 0.5, c.lower, c.upper);
}

double bed_shear(const CapacityCell& cell) { return cap_water_density * cell.ustar * cell.ustar; }

std::span<double> zeroed(const CapacityParams& c, std::span<double> q) {
  const std::span<double> row = q.first(static_cast<std::size_t>(c.N));
  std::fill(row.begin(), row.end(), 0.0);
  return row;
}

}  // namespace

AckersWhiteCoefficients ackers_white_coefficients(double D) {
  // Just below D = 60 the formula for n has dropped to 0.004, so setting it to 0 barely moves it;
  // with n = 0 the grain shear velocity drops out of the mobility, which then follows V alone.
  if (D >= aw_coarse) return {0.0, 0.17, 1.5, 0.025};
  // log C mixes the 1973 constants 2.86 and 3.53 with the 0.98 of the 1990 revision
  const double L = std::log10(D);
  return {1.0 - 0.56 * L, 0.23 / std::sqrt(D) + 0.14, 9.66 / D + 1.34, std::pow(10.0, (2.86 - 0.98 * L) * L - 3.53)};
}

double van_rijn_critical_shields(double Dstar) {
  // A bound belongs to the row below it, and the floor of 1 on Dstar holds the result at 0.24 for
  // the finest grains.
  if (Dstar <= 4.0) return 0.24 / std::max(Dstar, 1.0);
  if (Dstar <= 10.0) return 0.14 * std::pow(Dstar, -0.64);
  if (Dstar <= 20.0) return 0.04 * std::pow(Dstar, -0.1);
  if (Dstar <= 150.0) return 0.013 * std::pow(Dstar, 0.29);
  return 0.0555917;
}

void cap_bagnold(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  const double tau = grain_shear(GrainShear::C, c, bed_shear(cell), cell.nlay, cell.n, cell.p);
  const double omega = tau * cell.speed / cap_gravity;  // stream power [kg/(m s)]
  const double threshold = bagnold_threshold * std::pow(40.0 * (c.s - 1.0), 1.5);
  // Depth counts relative to the reference depth: for the same excess, 0.8 m gives 0.125^(2/3) =
  // 0.25 of the capacity at 0.1 m.
  const double scale = 0.1 * std::pow(bagnold_depth / cell.h, two_thirds) / (cap_water_density * (c.s - 1.0));
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    // For s = 2.65, h = 1 m and d = 0.001 m this is 305.3 * 3.16e-5 * 4.08 = 0.039 kg/(m s).
    const double omega0 = threshold * d * std::sqrt(d) * std::log10(std::max(12.0 * cell.h / d, min_log_argument));
    if (omega <= omega0) continue;
    const double excess = 2.0 * (omega - omega0);
    row[j] = scale * excess * std::sqrt(excess) * std::sqrt(bagnold_diameter / d);
  }
}

void cap_kuo(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  // The classes share this factor and differ by d^0.151 alone, so a size ten times larger gets
  // 1.42 times the capacity. Speed and slope must not be negative, as their fractional powers
  // would give no number.
  const double flow = kuo_coefficient * std::sqrt(c.s - 1.0) / kuo_divisor * std::pow(cell.h, kuo_h) *
                      std::pow(cell.speed, kuo_V) * std::pow(cell.S, kuo_S);
  for (std::size_t j = 0; j < row.size(); ++j) row[j] = flow * std::pow(c.d[j], kuo_d);
}

void cap_ackers_white(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  const double tau = grain_shear(GrainShear::C, c, bed_shear(cell), cell.nlay, cell.n, cell.p);
  const double u = std::sqrt(tau / cap_water_density), V = cell.speed, h = cell.h;
  // grain_number_scale stops short of the cube root, so the root is taken here, once per cell; d *
  // scale is then the D of the coefficients.
  const double scale = std::cbrt(grain_number_scale(c)), d50 = cell_d50(c, cell), HF = c.cap_params[1];
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    const AckersWhiteCoefficients a = ackers_white_coefficients(d * scale);
    const double F = std::pow(u, a.n) / std::sqrt(cap_gravity * (c.s - 1.0) * d) *
                     std::pow(V / (aw_log_law * std::log10(std::max(10.0 * h / d, min_log_argument))), 1.0 - a.n);
    const double P = F / (a.A * hiding(d, d50, HF)) - 1.0;
    // Written as a negation so that a P that is no number is skipped too; a test for P <= 0 would
    // let it through.
    if (!(P > 0.0)) continue;
    row[j] = V * h * (d / h) * a.C * std::pow(V / u, a.n) * std::pow(P, a.m);
  }
}

void cap_van_rijn(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  const double d90 = sed_size_percentile(cell.p, 0.9, c.lower, c.upper);
  // With h = 1 m and d90 = 0.004 m the logarithm is 3 and chezy is 54; the floor on the argument
  // keeps chezy at 5.4 or more, so the division below stays finite.
  const double chezy = rijn_log_law * std::log10(std::max(4.0 * cell.h / d90, min_log_argument));
  const double u2 = cap_gravity * (cell.speed / chezy) * (cell.speed / chezy);  // u*'^2 [m2/s2]
  const double scale = std::pow(grain_number_scale(c), rijn_third), d50 = cell_d50(c, cell), HF = c.cap_params[1];
  const double weight = cap_gravity * (c.s - 1.0);
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j], Dstar = d * scale;
    const double T = u2 / (van_rijn_critical_shields(Dstar) * hiding(d, d50, HF) * weight * d) - 1.0;
    if (!(T > 0.0)) continue;
    row[j] = rijn_coefficient * std::sqrt(weight) * d * std::sqrt(d) * std::pow(T, 2.1) / std::pow(Dstar, 0.3);
  }
}

void cap_seminara(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  const double tau = grain_shear(GrainShear::B, c, bed_shear(cell), cell.nlay, cell.n, cell.p);
  const double theta_r = c.slope_factor ? c.cap_params[0] * cell.factor : c.cap_params[0];
  const double HF = c.cap_params[1];
  const bool hides = HF > seminara_min_hiding;
  // The 0 is a placeholder: without hiding, the threshold below does not evaluate d / d50.
  const double d50 = hides ? sed_size_percentile(cell.p, 0.5, c.lower, c.upper) : 0.0;
  for (std::size_t j = 0; j < row.size(); ++j) {
    const double d = c.d[j];
    const double theta = tau * c.shields_per_pa[j];
    const double e = hides ? theta - theta_r / std::pow(std::min(d / d50, max_hiding_ratio), HF) : theta - theta_r;
    if (!(e > 0.0)) continue;
    const double ratio = cell.vel_ratio.empty() ? 1.0 : cell.vel_ratio[j];
    row[j] = seminara_coefficient * cell.speed * ratio * d * e;
  }
}

void cap_user_power(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const std::span<double> row = zeroed(c, q);
  const auto& a = c.cap_params;
  // This slope follows from the bed shear and not from cell.S: a shear velocity of 0.1 m/s at 1 m
  // of depth gives 0.00102.
  const double friction_slope = cell.ustar * cell.ustar / (cap_gravity * cell.h);
  const double value =
      a[0] * std::pow(cell.h, a[1]) * std::pow(cell.speed, a[2]) * std::pow(friction_slope, a[3]);
  if (std::isfinite(value)) std::fill(row.begin(), row.end(), value);
}

}  // namespace sol
