// Tabulated functions of the solver: cubic splines (set-up and evaluation), the general
// table function function_g (spline or log-log), time-value functions tvf_value (tables or
// an analytic series) and a clamped linear lookup interp_table. Arrays are the caller's;
// x ascending. IFIT 1 linear (held constant outside the table), 2 cubic spline.
#pragma once
#include <span>

namespace sol {

// Second derivatives y2 of the cubic spline through (x, y); an end slope above 9.9e29
// gives a natural end. u is work space of the same length.
void spline_setup(std::span<const double> x, std::span<const double> y, std::span<double> y2, std::span<double> u,
                  double yp1, double ypn);

// The table's value at t by fit code ifit.
double spline_eval(std::span<const double> x, std::span<const double> y, std::span<const double> y2, int ifit,
                   double t);

// Mode 1: spline_eval. Mode 2: log-log interpolation (a power law between two points), or
// linear in y against log10 x when an ordinate is not positive enough.
double function_g(int mode, double t, std::span<const double> x, std::span<const double> y,
                  std::span<const double> y2, int ifit);

// Value at t of time-value function `id` (1-based): LTVF holds per function its first
// point (1-based), point count and type; a negative type is the analytic series
// c1 + c2 t + c3 t^c4 + c5 sin(c6 t) + c7 cos(c8 t) with c1..c8 stored in TVFT.
double tvf_value(double t, int id, std::span<const int> LTVF, std::span<const double> TVFT,
                 std::span<const double> TVFY, std::span<const double> TVFY2);

// Linear interpolation in an ascending table, clamped to the end values.
double interp_table(std::span<const double> x, std::span<const double> y, double t);

}  // namespace sol
