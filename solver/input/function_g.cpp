// function_g (mode 1 spline, mode 2 log-log), tvf_value (table or analytic series of a
// time-value function) and interp_table (clamped linear lookup by bisection).
// Log-log: with g = (L(x_hi) - L(t)) / (L(x_hi) - L(x_lo)), L = log10, the value is
// 10^(g L(y_lo) + (1 - g) L(y_hi)), or g y_lo + (1 - g) y_hi for small ordinates.
#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

// 1e-10 and 1e-20 as single-precision constants
const double small_lo = static_cast<double>(1e-10f);
const double small_hi = static_cast<double>(1e-20f);

double log_log(double t, std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  if (n < 2) error_stop("Stopped in function_g.f90 H", 1);
  const double lt = std::log10(t);
  std::size_t klo = 0, khi = n - 1;
  while (khi - klo > 1) {
    const std::size_t k = (khi + klo) / 2;
    if (std::log10(x[k]) > lt)
      khi = k;
    else
      klo = k;
  }
  const double d = std::log10(x[khi]) - std::log10(x[klo]);
  if (d == 0.0) error_stop("Stopped in function_g.f90 H", 1);
  const double g = (std::log10(x[khi]) - lt) / d;
  if (y[klo] > small_lo && y[khi] > small_hi)
    return std::pow(10.0, g * std::log10(y[klo]) + (1.0 - g) * std::log10(y[khi]));
  return g * y[klo] + (1.0 - g) * y[khi];
}

}  // namespace

double function_g(int mode, double t, std::span<const double> x, std::span<const double> y,
                  std::span<const double> y2, int ifit) {
  if (mode == 1) return spline_eval(x, y, y2, ifit, t);
  if (mode == 2) return log_log(t, x, y);
  error_stop("Stopped in function_g.f90", mode);
}

double tvf_value(double t, int id, std::span<const int> LTVF, std::span<const double> TVFT,
                 std::span<const double> TVFY, std::span<const double> TVFY2) {
  if (id < 1 || 3 * static_cast<std::size_t>(id) > LTVF.size())
    error_stop("Stopped in tvf_value: no time-value function", id);
  const std::size_t row = 3 * static_cast<std::size_t>(id - 1);
  const std::size_t s = static_cast<std::size_t>(LTVF[row] - 1);
  const int type = LTVF[row + 2];
  const std::size_t n = type < 0 ? 8 : static_cast<std::size_t>(std::max(LTVF[row + 1], 0));
  if (LTVF[row] < 1 || s + n > TVFT.size()) error_stop("Stopped in tvf_value: points outside the tables", id);
  if (type < 0) {
    const double* c = TVFT.data() + s;
    return c[0] + c[1] * t + c[2] * std::pow(t, c[3]) + c[4] * std::sin(c[5] * t) + c[6] * std::cos(c[7] * t);
  }
  return spline_eval(TVFT.subspan(s, n), TVFY.subspan(s, n), TVFY2.subspan(s, n), type, t);
}

double interp_table(std::span<const double> x, std::span<const double> y, double t) {
  const std::size_t n = x.size();
  if (n == 0) return 0.0;
  if (n < 2 || t <= x[0]) return y[0];
  if (t >= x[n - 1]) return y[n - 1];
  // bisection over 0..n+1 in the table's own sense (1-based positions)
  const bool ascending = x[n - 1] >= x[0];
  std::size_t jl = 0, ju = n + 1;
  while (ju - jl > 1) {
    const std::size_t jm = (ju + jl) / 2;
    if ((t >= x[jm - 1]) == ascending)
      jl = jm;
    else
      ju = jm;
  }
  const std::size_t k = std::clamp<std::size_t>(jl, 1, n - 1) - 1;
  const double f = (t - x[k]) / (x[k + 1] - x[k]);
  return (1.0 - f) * y[k] + f * y[k + 1];
}

}  // namespace sol
