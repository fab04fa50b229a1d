// spline_setup and spline_eval: natural or clamped cubic spline by a tridiagonal sweep, and
// its evaluation after bisection (t equal to an interior abscissa lands in the interval to
// its right). value = a y_lo + b y_hi + ((a^3 - a) y2_lo + (b^3 - b) y2_hi) h^2 / 6.
#include "solver/input/spline.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void spline_setup(std::span<const double> x, std::span<const double> y, std::span<double> y2, std::span<double> u,
                  double yp1, double ypn) {
  const std::size_t n = x.size();
  if (n == 0) return;
  if (n == 1) {
    y2[0] = 0.0;
    return;
  }
  if (yp1 > 9.9e29) {
    y2[0] = 0.0;
    u[0] = 0.0;
  } else {
    y2[0] = -0.5;
    u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double p = sig * y2[i - 1] + 2.0;
    y2[i] = (sig - 1.0) / p;
    u[i] = (6.0 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            sig * u[i - 1]) /
           p;
  }
  double qn = 0.0, un = 0.0;
  if (ypn <= 9.9e29) {
    qn = 0.5;
    un = (3.0 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
  }
  y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
  for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

double spline_eval(std::span<const double> x, std::span<const double> y, std::span<const double> y2, int ifit,
                   double t) {
  const std::size_t n = x.size();
  if (n < 2) error_stop("Stopped in spline.f90 H", 1);
  std::size_t klo = 0, khi = n - 1;
  while (khi - klo > 1) {
    const std::size_t k = (khi + klo) / 2;
    if (x[k] > t)
      khi = k;
    else
      klo = k;
  }
  const double h = x[khi] - x[klo];
  if (h == 0.0) error_stop("Stopped in spline.f90 H", 1);
  if (ifit == 1) {
    if (t < x[klo]) return y[klo];
    if (t > x[khi]) return y[khi];
    const double a = (x[khi] - t) / h;
    return a * y[klo] + (1.0 - a) * y[khi];
  }
  if (ifit == 2) {
    const double a = (x[khi] - t) / h;
    const double b = (t - x[klo]) / h;
    return a * y[klo] + b * y[khi] + ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * (h * h) / 6.0;
  }
  error_stop("Stopped in spline.f90 IFIT", 2);
}

}  // namespace sol
