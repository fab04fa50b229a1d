// yang_velocity_ratio and yang_critical_velocity.
#include <cmath>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/incipient_motion.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// The lower limit keeps R clear of the pole at log10 R = 0.06, about R = 1.15; at 1.2 the curve
// itself gives 131.0. R = 10 gives 2.5 / 0.94 + 0.66 = 3.32.
double yang_velocity_ratio(double R) {
  if (R <= 1.2) return 131.0;
  if (R >= 70.0) return 2.05;
  return 2.5 / (std::log10(R) - 0.06) + 0.66;
}

void yang_critical_velocity(OneBased<double> vcr, OneBased<const double> ustar, OneBased<const int> wet) {
  const double nu = water_viscosity(sed.sed_water_temp);
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) <= 0) {
      vcr(c) = 0.0;
      continue;
    }
    const double D = reference_diameter(c);
    const double w = automatic_fall_velocity(D, sed.SPEC_GRAV, sed.sed_water_temp, false);
    // A wet cell with u* = 0 has R = 0 and gets the finite value 131 w.
    vcr(c) = w * yang_velocity_ratio(ustar(c) * D / nu);
  }
}

}  // namespace sol
