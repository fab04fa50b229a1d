// gravel_ref_transport, cap_gravel_mixture and cap_gravel_frac over one body: what a cell
// gives every class (reference size, bed and grain shear, reference Shields number), then
// the capacity of one class.
#include "solver/capacity/cap_gravel.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

constexpr double max_ratio = 10.0;    // largest size ratio of the hiding power
constexpr double lowest_stage = 0.01;  // no transport at or below this phi

// Parker's rows: 11.933 (1 - 0.853/phi)^4.5 above 1.59 (11.933 = 0.00218 x 5474 of his G),
// 0.00218 e^((phi - 1)(14.2 - 9.28 (phi - 1))) from 1, 0.00218 phi^14.2 below.
constexpr double parker_w1 = 0.00218, parker_upper = 11.933, parker_shift = 0.853, parker_knee = 1.59;
// Wilcock-Crowe's: 14 (1 - 0.894 / sqrt(phi))^4.5 above 1.35, 0.002 phi^7.5 below.
constexpr double wilcock_upper = 14.0, wilcock_shift = 0.894, wilcock_knee = 1.35, wilcock_low = 0.002;

// What a wet cell gives all its classes.
struct GravelCell {
  double reference = 0.0;  // d50 (Parker) or Dm [m]
  double grain = 0.0;      // grain shear tau' [Pa]
  double theta_r = 0.0;    // reference Shields number
  double scale = 0.0;      // u* tau / ((s - 1) 9807) [m2/s], W* = 1
};

GravelCell gravel_cell(int selector, const CapacityParams& c, std::span<const double> p, int nlay, double n,
                       double ustar, double factor) {
  GravelCell g;
  const std::span<const double> d(c.d.data(), p.size());
  g.reference = selector == 1 ? sed_size_percentile(p, 0.5, c.lower, c.upper) : sed_size_mean(p, d);
  const double tau = cap_water_density * ustar * ustar;
  g.grain = grain_shear(GrainShear::A, c, tau, nlay, n, p);
  if (selector == 1) {
    g.theta_r = c.cap_params[0];
  } else {
    const double Fs = sed_finer_fraction(p, c.cap_params[2], c.lower, c.upper);
    g.theta_r = c.cap_params[0] + (c.cap_params[1] - c.cap_params[0]) * std::exp(-20.0 * Fs);
  }
  if (c.slope_factor) g.theta_r *= factor;
  g.scale = ustar * tau / ((c.s - 1.0) * cap_specific_weight);
  return g;
}

// The capacity of class j (from 0) in a cell.
double gravel_class(int selector, const CapacityParams& c, const GravelCell& g, std::size_t j) {
  const double R = c.d[j] / g.reference;
  double beta = c.cap_params[1];
  if (selector == 2) beta = 1.0 - 0.67 / (1.0 + std::exp(1.5 - R));
  if (selector == 3) beta = 1.0 - 0.7 / (1.0 + std::exp(1.9 - R / 3.0));
  const double phi = g.grain * c.shields_per_pa[j] / (g.theta_r * std::pow(std::min(R, max_ratio), -beta));
  return gravel_ref_transport(selector, phi) * g.scale;
}

}  // namespace

double gravel_ref_transport(int selector, double phi) {
  if (!(phi > lowest_stage)) return 0.0;
  if (selector == 1) {
    if (phi > parker_knee) return parker_upper * std::pow(1.0 - parker_shift / phi, 4.5);
    if (phi >= 1.0) return parker_w1 * std::exp((phi - 1.0) * (14.2 - 9.28 * (phi - 1.0)));
    return parker_w1 * std::pow(phi, 14.2);
  }
  if (phi > wilcock_knee) return wilcock_upper * std::pow(1.0 - wilcock_shift / std::sqrt(phi), 4.5);
  return wilcock_low * std::pow(phi, 7.5);
}

void cap_gravel_mixture(int selector, const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const GravelCell g = gravel_cell(selector, c, cell.p, cell.nlay, cell.n, cell.ustar, cell.factor);
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j) q[j] = gravel_class(selector, c, g, j);
}

void cap_gravel_frac(int selector, const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q) {
  class_form_loop(cells, c.N, q, [&](int i, std::span<const double> p) {
    const double factor = cells.factor.empty() ? 1.0 : cells.factor(i);
    const GravelCell g = gravel_cell(selector, c, p, cells.nlay(i), cells.n(i), cells.ustar(i), factor);
    return gravel_class(selector, c, g, entry_of(k));
  });
}

}  // namespace sol
