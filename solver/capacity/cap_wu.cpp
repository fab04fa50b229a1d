// wu_cell_constants, wu_class_constants, cap_wu_cell and cap_wu_class over one body: what a
// cell gives every class (bed and grain shear, d50), then the capacity of one class.
#include "solver/capacity/cap_wu.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

constexpr double zhang_viscous = 13.95;  // of Zhang's fall velocity
constexpr double max_hiding = 10.0;     // largest hiding ratio X_k

// 1.09 g of Zhang's fall velocity: the cell form's single-precision 1.09 times g.
constexpr double zhang_gravity_class = 1.09 * cap_gravity;
constexpr double zhang_gravity_cell = static_cast<double>(1.09f) * cap_gravity;

WuConstants wu_constants(const CapacityParams& c, double nu, bool d50_hiding, double gravity_109) {
  WuConstants w;
  w.d50_hiding = d50_hiding;
  const double weight = c.cap_params[0] * cap_specific_weight * (c.s - 1.0);
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j) {
    const double a = zhang_viscous * nu / c.d[j];
    w.omega[j] = std::sqrt(a * a + gravity_109 * (c.s - 1.0) * c.d[j]) - a;
    w.tau_c[j] = weight * c.d[j];
  }
  return w;
}

// What a wet cell gives all its classes.
struct WuCell {
  double tau = 0.0;    // bed shear [Pa]
  double grain = 0.0;  // grain shear [Pa]
  double d50 = 0.0;    // [m], under USER(19) only
  double speed = 0.0;  // [m/s]
  std::span<const double> p;  // active-layer fractions
};

WuCell wu_cell(const CapacityParams& c, const WuConstants& w, std::span<const double> p, int nlay, double n,
               double ustar, double speed) {
  WuCell cell;
  cell.tau = cap_water_density * ustar * ustar;
  cell.grain = grain_shear(GrainShear::C, c, cell.tau, nlay, n, p);
  if (w.d50_hiding) cell.d50 = sed_size_percentile(p, 0.5, c.lower, c.upper);
  cell.speed = speed;
  cell.p = p;
  return cell;
}

// The capacity of class j (from 0) in a cell.
double wu_class(const CapacityParams& c, const WuConstants& w, const WuCell& cell, std::size_t j) {
  const double D = c.d[j];
  double X;
  if (w.d50_hiding) {
    X = std::min(D / cell.d50, max_hiding);
  } else {
    double hidden = 0.0, exposed = 0.0;
    for (std::size_t m = 0; m < cell.p.size(); ++m) {
      hidden += cell.p[m] * c.d[m] / (D + c.d[m]);
      exposed += cell.p[m] * D / (D + c.d[m]);
    }
    X = std::min(exposed / hidden, max_hiding);
  }
  const double tau_c = w.tau_c[j] / std::pow(X, w.hiding);
  const double bed = cell.grain / tau_c - 1.0;
  const double suspended = (cell.tau / tau_c - 1.0) * cell.speed / w.omega[j];
  const double phi_b = bed > 0.0 ? w.bed_coefficient * std::pow(bed, w.bed_exponent) : 0.0;
  const double phi_s = suspended > 0.0 ? w.suspended_coefficient * std::pow(suspended, w.suspended_exponent) : 0.0;
  return (phi_b + phi_s) * c.mpm_scale[j];
}

}  // namespace

WuConstants wu_cell_constants(const CapacityParams& c, double nu, bool d50_hiding) {
  WuConstants w = wu_constants(c, nu, d50_hiding, zhang_gravity_cell);
  w.hiding = static_cast<double>(0.6f);
  w.bed_coefficient = static_cast<double>(0.0053f);
  w.bed_exponent = static_cast<double>(2.2f);
  w.suspended_coefficient = static_cast<double>(2.62e-5f);
  w.suspended_exponent = static_cast<double>(1.74f);
  return w;
}

WuConstants wu_class_constants(const CapacityParams& c, double nu, bool d50_hiding) {
  WuConstants w = wu_constants(c, nu, d50_hiding, zhang_gravity_class);
  w.hiding = 0.6;
  w.bed_coefficient = 0.0053;
  w.bed_exponent = 2.2;
  w.suspended_coefficient = 2.62e-5;
  w.suspended_exponent = 1.74;
  return w;
}

void cap_wu_cell(const CapacityParams& c, const WuConstants& w, const CapacityCell& cell, std::span<double> q) {
  const WuCell values = wu_cell(c, w, cell.p, cell.nlay, cell.n, cell.ustar, cell.speed);
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j) q[j] = wu_class(c, w, values, j);
}

void cap_wu_class(const CapacityParams& c, const WuConstants& w, int k, const CapacityCells& cells, OneBased<double> q) {
  class_form_loop(cells, c.N, q, [&](int i, std::span<const double> p) {
    return wu_class(c, w, wu_cell(c, w, p, cells.nlay(i), cells.n(i), cells.ustar(i), cells.speed(i)), entry_of(k));
  });
}

}  // namespace sol
