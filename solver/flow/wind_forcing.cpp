// wind_series_value, wind_direction_value, wind_at_time and coast_wind_friction. The wind
// table holds the kept points of the wind data file, series 1 (speed) and 2 (direction) one
// after the other. A direction turns along the shorter arc between two points: from 350 to 10
// degrees through 0, never back through 180. The drag law's coefficients are
// single-precision values, as the wave model has always used them.
#include "solver/flow/wind_forcing.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr int linear_fit = 1;

double single(float v) { return static_cast<double>(v); }

}  // namespace

double wind_series_value(double t, int k, const WindRecord& wind) {
  const auto [first, count] = wind.wind_ltvf[entry_of(k)];
  const std::span<const double> x = std::span<const double>(wind.wind_time).subspan(entry_of(first), count);
  const std::span<const double> y = std::span<const double>(wind.wind_value).subspan(entry_of(first), count);
  return spline_eval(x, y, {}, linear_fit, t);
}

double wind_direction_value(double t, const WindRecord& wind) {
  constexpr int k = 2;
  const auto [first, count] = wind.wind_ltvf[entry_of(k)];
  if (count < 2) return wind_series_value(t, k, wind);  // the lookup refuses a single point
  const std::span<const double> x = std::span<const double>(wind.wind_time).subspan(entry_of(first), count);
  const std::span<const double> y = std::span<const double>(wind.wind_value).subspan(entry_of(first), count);
  if (t <= x.front()) return y.front();
  if (t >= x.back()) return y.back();
  const std::size_t i = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), t) - x.begin()) - 1;
  const double turn = std::remainder(y[i + 1] - y[i], 360.0);  // in [-180, 180]
  const double d = y[i] + turn * (t - x[i]) / (x[i + 1] - x[i]);
  const double a = std::fmod(d, 360.0);
  return a < 0.0 ? a + 360.0 : a;
}

void wind_at_time() {
  WindRecord& wind = case_data.wind;
  if (wind.NP <= 0) return;
  wind.WSpeed = wind_series_value(run.TIME, 1, wind);
  wind.Angle = wind_direction_value(run.TIME, wind) * run.PI / 180.0;
}

WindFriction coast_wind_friction(double U10, int ITIME) {
  const double u = U10 / 31.5;
  double Cd = ((single(2.97f) - single(1.49f) * u) * u + single(0.55f)) * single(1e-3f);
  Cd = std::min(Cd, 999.0);
  if (Cd < single(0.00055f)) error_stop("CD is too small in coast_wave_solver:: coast_wind_friction()", 2);
  WindFriction w;
  w.u_star = std::sqrt(Cd) * U10;
  w.U_w = ITIME == 1 ? U10 * std::sqrt((single(0.8f) + single(0.065f) * U10) * single(1e-3f) / single(0.001775f)) : U10;
  return w;
}

}  // namespace sol
