// yang_critical_ratio, cap_yang_cell and cap_yang_class over one body, the capacity of a
// class at the grain shear velocity of its cell.
#include "solver/capacity/cap_yang.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace sol {

namespace {

// The coefficients of one equation.
struct YangEquation {
  double a0, a1, a2, b0, b1, b2;
};
constexpr YangEquation gravel_1984{6.681, 0.633, -4.816, 2.784, 0.305, -0.282};
constexpr YangEquation sand_1979{5.165, 0.153, -0.297, 1.780, 0.360, -0.480};

// What tells the forms apart.
struct YangForm {
  double gravel_from;     // [m], the smallest gravel
  YangEquation sand_1973;
};
constexpr YangForm cell_form{static_cast<double>(0.002f), {5.435, 0.286, -0.457, 1.799, 0.409, -0.314}};
constexpr YangForm class_form{0.002, {5.435, 0.286, static_cast<double>(-0.457f), 1.799, 0.409,
                                      static_cast<double>(-0.314f)}};

constexpr double ppm = 1e-6;

// The capacity of a class of diameter d and fall velocity w at the grain shear velocity u
// of its cell.
double yang_class(const YangForm& form, int code, double s, double nu, double d, double w, double u, double V,
                  double h, double S) {
  // Without grain shear Y is -infinity and the equations give no number; their limit is 0.
  if (!(u > 0.0)) return 0.0;
  const bool gravel = d >= form.gravel_from;
  const YangEquation& e = gravel ? gravel_1984 : code == 5 ? form.sand_1973 : sand_1979;
  double C = V * S / w;
  if (gravel || code == 5) C -= yang_critical_ratio(u * d / nu) * S;
  if (!(C > 0.0)) return 0.0;
  const double X = std::log10(w * d / nu), Y = std::log10(u / w);
  const double log_ct = e.a0 - e.a1 * X + e.a2 * Y + (e.b0 - e.b1 * X + e.b2 * Y) * std::log10(C);
  const double Cw = std::min(std::pow(10.0, log_ct) * ppm, 1.0);
  return V * h * Cw / (Cw + (1.0 - Cw) * s);
}

// The grain shear velocity of a wet cell.
double grain_velocity(const CapacityParams& c, double ustar, int nlay, double n, std::span<const double> p) {
  return std::sqrt(grain_shear(GrainShear::C, c, cap_water_density * ustar * ustar, nlay, n, p) / cap_water_density);
}

}  // namespace

double yang_critical_ratio(double Re) {
  if (Re <= 1.2) return 131.0;
  if (Re <= 72.2) return 2.5 / (std::log10(Re) - 0.06) + 0.66;
  return 2.05;
}

void cap_yang_cell(const CapacityParams& c, int code, double nu, const CapacityCell& cell, std::span<const double> w,
                   std::span<double> q) {
  const double u = grain_velocity(c, cell.ustar, cell.nlay, cell.n, cell.p);
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j)
    q[j] = yang_class(cell_form, code, c.s, nu, c.d[j], w[j], u, cell.speed, cell.h, cell.S);
}

void cap_yang_class(const CapacityParams& c, int code, double nu, int k, const CapacityCells& cells,
                    OneBased<double> q) {
  const double d = c.d[entry_of(k)];
  const OneBased<const double> w = cells.fall_vel.column(k);
  std::array<double, max_sed_classes> p;
  for (int i = 1; i <= q.size(); ++i) {
    if (cells.wet(i) <= 0) {
      q(i) = 0.0;
      continue;
    }
    const double u = std::sqrt(cell_grain_shear(GrainShear::C, c, cells, i, p) / cap_water_density);
    q(i) = yang_class(class_form, code, c.s, nu, d, w(i), u, cells.speed(i), cells.h(i), cells.S(i));
  }
}

}  // namespace sol
