// capacity_params, the d90 ratio of the grain-shear correction and the grain shear of a cell
// of the class forms.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "solver/capacity/capacity_inputs.hpp"
#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

// The grain roughness n' = (Rp_Grain d90)^(1/6) / 25.37 with d90 at the fraction 0.9, all three
// single precision.
constexpr double d90_fraction = static_cast<double>(0.9f);
constexpr double sixth = static_cast<double>(1.0f / 6.0f);
constexpr double strickler = static_cast<double>(25.37f);

}  // namespace

// The powers and roots that depend on the class alone are taken once here instead of in every
// cell. s must exceed 1 and each diameter be above 0, as both act as divisors here.
CapacityParams capacity_params(double s, double Rp_Grain, std::span<const double> lower,
                               std::span<const double> upper, std::span<const double> d,
                               const std::array<double, n_cap_params>& cap_params) {
  assert(d.size() <= static_cast<std::size_t>(max_sed_classes) && lower.size() >= d.size() &&
         upper.size() >= d.size());
  CapacityParams c;
  c.N = static_cast<int>(d.size());
  c.s = s;
  c.Rp_Grain = Rp_Grain;
  c.cap_params = cap_params;
  const double HF = cap_params[1];
  c.mpm_hiding_cap = std::pow(mpm_max_ratio, -HF);
  c.lower = lower.first(d.size());
  c.upper = upper.first(d.size());
  const double weight = (s - 1.0) * cap_specific_weight;
  for (std::size_t j = 0; j < d.size(); ++j) {
    c.d[j] = d[j];
    // Shields number per Pa of shear: for s = 2.65 and d = 1 mm the weight is about 16200 N/m3,
    // which gives about 0.062 per Pa.
    c.shields_per_pa[j] = 1.0 / (weight * d[j]);
    c.eh_scale[j] = 0.05 * std::sqrt(cap_water_density * d[j] / weight);
    c.mpm_scale[j] = std::sqrt(cap_gravity * (s - 1.0) * d[j] * d[j] * d[j]);
    c.mpm_hiding[j] = std::pow(d[j], -HF);
  }
  return c;
}

double cell_grain_shear(GrainShear variant, const CapacityParams& c, const CapacityCells& cells, int i,
                        std::array<double, max_sed_classes>& buffer) {
  const int nlay = cells.nlay(i), N = cells.P_bed.n3;
  // With a negative Rp_Grain or fewer than two layers the bed fractions are not gathered and an
  // empty span goes on; d90_ratio returns before it reads p when nlay is below 2.
  const bool d90 = c.Rp_Grain >= 0.0 && nlay >= 2;
  if (d90)
    for (int k = 1; k <= N; ++k) buffer[entry_of(k)] = cells.P_bed(i, 1, k);
  const std::span<const double> p(buffer.data(), d90 ? static_cast<std::size_t>(N) : 0);
  const double u = cells.ustar(i);
  return grain_shear(variant, c, cap_water_density * u * u, nlay, cells.n(i), p);
}

// The ratio n'/n, held at 1 so that the correction never raises the shear. With Rp_Grain d90 =
// 0.001 m, n' is 0.3162 / 25.37 = 0.0125: n = 0.025 gives 0.50, n = 0.01 gives 1.
double d90_ratio(const CapacityParams& c, int nlay, double n, std::span<const double> p) {
  if (nlay < 2) return 1.0;
  const double d90 = sed_size_percentile(p, d90_fraction, c.lower, c.upper);
  return std::min(1.0, std::pow(c.Rp_Grain * d90, sixth) / (strickler * n));
}

}  // namespace sol
