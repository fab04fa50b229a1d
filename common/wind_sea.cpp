// The wave model's own constants (single-precision values, as its source terms hold them):
// the drag law Cd = ((2.97 - 1.49 u) u + 0.55) 1e-3 with u = U10/31.5, the air and water
// densities 1.28 and 1025 kg/m3, g = 9.808 m/s2.
#include "common/wind_sea.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zan {

namespace {

constexpr double g = 9.808;
double single(float v) { return static_cast<double>(v); }

}  // namespace

double fully_developed_height(double U10) { return 4.0 * std::sqrt(0.0036) * U10 * U10 / g; }

double largest_wind_growth_rate(double U10, double f_max) {
  if (!(U10 > 0.0) || !(f_max > 0.0)) return 0.0;
  const double u = U10 / 31.5;
  const double Cd = std::min(((single(2.97f) - single(1.49f) * u) * u + single(0.55f)) * single(1e-3f), 999.0);
  const double u_star = std::sqrt(std::max(Cd, 0.0)) * U10;
  const double rho = single(1.28f) / 1025.0;
  const double sigma = 2.0 * std::numbers::pi * f_max, k = sigma * sigma / g;
  return std::max(0.0, 0.25 * rho * sigma * (28.0 * u_star * k / sigma - 1.0));
}

double stable_wind_wave_step(double U10, double f_max) {
  const double rate = largest_wind_growth_rate(U10, f_max);
  return rate > 0.0 ? 0.5 / rate : std::numeric_limits<double>::infinity();
}

}  // namespace zan
