// src_atmos_rms: the atmospheric long-wave radiation alone, 5.14632e-13 (Tair + 273.16)^6
// (1 + 0.17 C^2) W/m2 with its constants in single precision, into every wet cell whatever the
// start day. src_solar_rms adds the same term with its short-wave, so no step calls it.
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/temperature.hpp"

namespace sol {

void src_atmos_rms(const MetValues& met, OneBased<const int> wet, OneBased<double> SU, OneBased<const double> VOL) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of src_atmos_rms", zan::To::summary);
  }
  const double Ta = met.Tair + static_cast<double>(273.16f);  // [K]
  const double longwave = static_cast<double>(5.14632e-13f) * std::pow(Ta, 6) *
                          (1.0 + static_cast<double>(0.17f) * met.CC * met.CC);
  for (int c = 1; c <= run.NCELL; ++c)
    if (wet(c) == 1) SU(c) += VOL(c) * longwave / rho_c_water;
  if (run.IPRT > 8) prt_array(SU.all().first(static_cast<std::size_t>(run.NCELL)), " SU in src_atmos_rms");
  if (run.IPRT > 2) zan::say("END of src_atmos_rms", zan::To::summary);
}

}  // namespace sol
