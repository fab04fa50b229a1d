// reference_diameter, grain_shear_factor and sed_shields_cell.
#include <algorithm>
#include <array>
#include <cmath>

#include "solver/capacity/incipient_motion.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double sixth = static_cast<double>(1.0f / 6.0f);  // 0.1666666716337204
constexpr double specific_weight = 9807.0;                  // of water [N/m3]

// The diameter at cumulative fraction F of cell c's active layer [m].
double active_layer_percentile(int c, double F) {
  std::array<double, max_sed_classes> p;
  return sed_size_percentile(layer_fractions(c, 1, p), F, sed.DIAM_low, sed.DIAM_upp);
}

}  // namespace

// The cell matters only for methods 1 and 2; method 0 gives every cell the same diameter and does
// not read the bed.
double reference_diameter(int c) {
  switch (sed.dmethod) {
    case 0:
      return sed.diam_ref;
    case 1:
      return active_layer_percentile(c, 0.5);
    case 2:
      return active_layer_percentile(c, sed.dmm);
    default:
      error_stop("Stopped in sed_shields_cell: reference-diameter method dmethod", sed.dmethod);
  }
}

// The cap at 1 keeps the grain share from exceeding the whole shear. For d50 = 0.001 m and n =
// 0.02, m = 0.3162 / 20 / 0.02 = 0.79 and the factor is 0.70; n = 0.015 gives m = 1.05, cut to 1.
double grain_shear_factor(double d50, double n) { return std::pow(std::min(1.0, std::pow(d50, sixth) / 20.0 / n), 1.5); }

void sed_shields_cell(OneBased<double> shields, OneBased<const double> ustar, OneBased<const int> wet,
                      OneBased<const double> n) {
  const double weight = (sed.SPEC_GRAV - 1.0) * specific_weight;
  const bool grain_shear = run.USER[20] == 2;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) <= 0) {
      shields(c) = 0.0;
      continue;
    }
    double tau = 1000.0 * ustar(c) * ustar(c);
    // The reduction takes d50 whatever dmethod says, so it may use another diameter than the
    // divisor below. Unreduced, u* = 0.05 m/s gives 2.5 Pa, and with SPEC_GRAV 2.65 and 1 mm a
    // Shields number of 0.154.
    if (grain_shear) tau *= grain_shear_factor(active_layer_percentile(c, 0.5), n(c));
    shields(c) = tau / (weight * reference_diameter(c));
  }
}

}  // namespace sol
