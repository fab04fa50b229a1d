// density_unesco: the density of pure water [kg/m3] by the UNESCO polynomial in T [C], its
// coefficients from the T^2 term on in single precision. No step calls it.
#include "solver/flow/temperature.hpp"

namespace sol {

double density_unesco(double T) {
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
  return 999.842594 + 6.793952e-2 * T - static_cast<double>(9.095290e-3f) * T2 +
         static_cast<double>(1.001685e-4f) * T3 - static_cast<double>(1.120083e-6f) * T4 +
         static_cast<double>(6.536332e-9f) * T5;
}

}  // namespace sol
