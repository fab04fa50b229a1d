// cap_eh_cell, cap_eh_class, cap_mpm_cell and cap_mpm_class.
#include "solver/capacity/cap_eh_mpm.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

// Computes two capacity formulas in two loop orders: the cell forms take one cell and fill all
// classes, the class forms take one class and run over all cells. Each takes a grain shear, makes
// it a Shields number and applies a power law with the class factors held in CapacityParams. The
// Engelund-Hansen forms share engelund_hansen, while the Meyer-Peter-Muller forms differ in their
// arithmetic and are not interchangeable. Only the class forms test whether a cell is wet.
constexpr double mpm_critical = 0.047;  // critical Shields number
constexpr double wong_parker = 4.93;
constexpr double wong_parker_exponent_cell = static_cast<double>(1.6f);  // the cell form's single precision
constexpr double wong_parker_exponent_class = 1.6;
constexpr double classic_mpm = 8.0;

}  // namespace

void cap_eh_cell(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  const double tau_bed = cap_water_density * cell.ustar * cell.ustar;
  const double tau = grain_shear(GrainShear::A, c, tau_bed, cell.nlay, cell.n, cell.p);
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j)
    q[j] = engelund_hansen(tau * c.shields_per_pa[j], cell.speed, c.eh_scale[j]);
}

void cap_eh_class(const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q) {
  const double per_pa = c.shields_per_pa[entry_of(k)], scale = c.eh_scale[entry_of(k)];
  std::array<double, max_sed_classes> p;
  for (int i = 1; i <= q.size(); ++i) {
    if (cells.wet(i) <= 0) {
      q(i) = 0.0;
      continue;
    }
    q(i) = engelund_hansen(cell_grain_shear(GrainShear::A, c, cells, i, p) * per_pa, cells.speed(i), scale);
  }
}

void cap_mpm_cell(const CapacityParams& c, const CapacityCell& cell, std::span<double> q) {
  // The loop writes a class only above its threshold, so the 0 of the others comes from here.
  std::fill(q.begin(), q.begin() + c.N, 0.0);
  const double d50 = sed_size_percentile(cell.p, 0.5, c.lower, c.upper);
  const double tau_bed = cap_water_density * cell.ustar * cell.ustar;
  const double tau = grain_shear(GrainShear::B, c, tau_bed, cell.nlay, cell.n, cell.p);
  const double theta_c = c.slope_factor ? mpm_critical * cell.factor : mpm_critical;
  const double d50_power = c.classic_mpm ? 1.0 : std::pow(d50, c.cap_params[1]);  // x^-HF = d^-HF d50^HF
  for (std::size_t j = 0; j < static_cast<std::size_t>(c.N); ++j) {
    const double x = c.d[j] / d50;
    const double theta = tau * c.shields_per_pa[j];
    if (c.classic_mpm) {
      // With theta_c = 0.047, a class of twice d50 has the threshold 0.0235 and one of half d50
      // has 0.094.
      const double e = theta - theta_c / std::min(x, mpm_max_ratio);
      if (e > 0.0) q[j] = classic_mpm * e * std::sqrt(e) * c.mpm_scale[j];
    } else {
      // d50_power completes the stored hiding power of the class with the d50 of this cell; from
      // mpm_max_ratio on the ratio is fixed, so the capped value takes no d50 factor.
      const double e = theta - theta_c * (x < mpm_max_ratio ? c.mpm_hiding[j] * d50_power : c.mpm_hiding_cap);
      // The test keeps a negative base out of the fractional power, which would give no number.
      if (e > 0.0) q[j] = wong_parker * std::pow(e, wong_parker_exponent_cell) * c.mpm_scale[j];
    }
  }
}

void cap_mpm_class(const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q) {
  const double d = c.d[entry_of(k)], scale = wong_parker * c.mpm_scale[entry_of(k)];
  const double per_ustar2 = 1.0 / (cap_gravity * (c.s - 1.0) * d);  // theta' per u*'^2 [s2/m2]
  std::array<double, max_sed_classes> p;
  for (int i = 1; i <= q.size(); ++i) {
    if (cells.wet(i) <= 0) {
      q(i) = 0.0;
      continue;
    }
    const double e = cell_grain_shear(GrainShear::B, c, cells, i, p) / cap_water_density * per_ustar2 - mpm_critical;
    q(i) = e > 0.0 ? scale * std::pow(e, wong_parker_exponent_class) : 0.0;
  }
}

}  // namespace sol
