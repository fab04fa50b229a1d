// grain_depth_ratio and bedform_manning_n.
#include "solver/capacity/bed_roughness.hpp"

#include <algorithm>
#include <cmath>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

// Solves two implicit roughness relations by repeated substitution, each starting from a
// percentile grain size of the layer. grain_depth_ratio iterates on the depth that acts on the
// grains; bedform_manning_n iterates on n, with critical_shields entering the transport stage once
// before the loop. Neither reports a failure: input outside the range of a relation ends in a
// fallback value.
constexpr double gravity = 9.807;  // [m/s2]

// Critical Shields number of dimensionless diameter D*.
double critical_shields(double D) {
  if (D < 1.5) return 0.12475 / std::pow(D, 0.44);
  if (D < 10.0) return 0.13044 / std::pow(D, 0.55);
  if (D < 20.0) return 0.0684524 / std::pow(D, 0.27);
  if (D < 40.0) return 0.017255 * std::pow(D, 0.19);
  if (D < 150.0) return 0.0115 * std::pow(D, 0.3);
  return 0.05171;
}

}  // namespace

double grain_depth_ratio(std::span<const double> p, std::span<const double> lower, std::span<const double> upper,
                         double h, double U, double S) {
  const double d84 = sed_size_percentile(p, 0.84, lower, upper);
  const double ks = 3.5 * d84 * (1.0 - std::exp(-0.5 * h / d84));
  if (S < 1e-6 || h < ks || h < 0.001) return 1.0;
  double hg = 0.8 * h;
  for (int pass = 1; pass <= 50; ++pass) {
    const double ug = U / (5.75 * std::log10(12.27 * hg / ks));
    // The weights 0.8 and 0.2 damp the step without moving the solution u'^2 / (9.807 S): h = 1 m,
    // d84 = 0.01 m, U = 1 m/s and S = 0.001 take hg from 0.8 to about 0.57 m.
    const double next = std::clamp(0.8 * ug * ug / (gravity * S) + 0.2 * hg, 1e-10, h);
    if (std::abs(hg - next) < 1e-4) return next / h;
    hg = next;
  }
  return 1.0;
}

// The bounds come as upper, lower, the reverse of grain_depth_ratio; both spans have the same
// type, so swapped arguments still compile.
double bedform_manning_n(std::span<const double> p, std::span<const double> upper, std::span<const double> lower,
                         double h, double U, double ustar) {
  const double s = sed.SPEC_GRAV;
  const double d50 = sed_size_percentile(p, 0.5, lower, upper);
  const double nu = water_viscosity(sed.sed_water_temp);
  const double D = d50 * std::cbrt((s - 1.0) * gravity / (nu * nu));
  const double F = std::clamp(U / std::sqrt(gravity * h), 0.07, 1.5);
  const double m = std::cbrt(F);
  const double T = 1000.0 * ustar * ustar / (9807.0 * (s - 1.0) * d50 * critical_shields(D));
  const double grain = std::pow(d50, 1.0 / 6.0);
  const double n_g = grain / 20.0;
  double n = grain / 18.0;
  for (int i = 1;; ++i) {
    const double X = std::pow(n_g / n, 1.5) * T;
    if (X < 1.0 || X > 55.0) return n_g;
    const double y = std::log(X);
    const double r = 3.1316130029108002 * m * std::pow(10.0, ((0.135 * y - 0.05) * y - 0.273) * y + 0.911);
    // On the first pass an r above 20 is only capped below; on a later pass it ends the search
    // with the grain value.
    if (r > 20.0 && i > 1) return n_g;
    const double next = (grain / std::min(r, 20.0) + n) / 2.0;
    if (std::abs(next - n) < 1e-5 || i + 1 > 100) return next;
    n = next;
  }
}

}  // namespace sol
