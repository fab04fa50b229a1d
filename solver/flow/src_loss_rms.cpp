// src_loss_rms: heat the water surface loses to the air [W/m2], linearised in the water
// temperature T: back radiation 4.485128418170703 (T + 68.29); evaporation (es - ea) rho L
// while the surface air is drier than saturation at the water and the air above the dew
// point; conduction 0.00061 Pair rho L (T - Ta). rho L = 4184000 (597 - 0.57 T) (AA + BB WS),
// ea = 2.1718e8 exp(-4157 / (TDew + 239.09)) [mb], es from a table of 5-degree rows [mb],
// Ta the air temperature drawn toward the dew point by the cell's shade weight.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/temperature.hpp"

namespace sol {

namespace {

constexpr double back_radiation = 4.485128418170703;  // slope of the back radiation [W/(m2 C)]

// es = S T + I per row k = 1 .. 8 of 5 degrees from 0 C (below 0: row 1, from 35: row 8).
constexpr std::array<float, 8> slope_row{0.522f, 0.71f, 0.954f, 1.265f, 1.659f, 2.151f, 2.761f, 3.511f};
constexpr std::array<float, 8> intercept_row{6.05f, 5.10f, 2.65f, -2.04f, -9.94f, -22.29f, -40.63f, -66.90f};

}  // namespace

Saturation saturation_pressure(double T) {
  const double k = std::clamp(std::trunc(T / 5.0 + 1.0), 1.0, 8.0);
  const std::size_t row = static_cast<std::size_t>(k) - 1;
  const double S = static_cast<double>(slope_row[row]);
  return {S * T + static_cast<double>(intercept_row[row]), S};
}

void src_loss_rms(const TemperatureBlock& tb, const MetValues& met, OneBased<const int> wet,
                  OneBased<const double> TT, OneBased<double> SU, OneBased<double> SP, OneBased<const double> VOL,
                  OneBased<const double> shade) {
  if (tb.start_day < 0.5) return;
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of src_loss_rms", zan::To::summary);
  }
  const double ea = 2.1718e8 * std::exp(-4157.0 / (met.TDew + 239.09));  // [mb]
  const double wind = tb.AA + tb.BB * met.WS;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) != 1) continue;
    const double T = TT(c);
    const Saturation sat = saturation_pressure(T);
    const double Ta = met.Tair - shade(c) * (met.Tair - met.TDew);
    const double rhoL = 4184000.0 * (597.0 - 0.57 * T) * wind;
    double E = 0.0, dE = 0.0;
    if (sat.es > ea && Ta > met.TDew) {
      E = (sat.es - ea) * rhoL;
      dE = E < 1.0e-10 ? 0.0 : sat.slope * rhoL;
    }
    const double cb = 0.00061 * met.Pair * rhoL;
    const double loss = back_radiation * (T + 68.29) + E + cb * (T - Ta);
    SU(c) -= loss * VOL(c) / rho_c_water;
    SP(c) -= (dE + back_radiation + cb) * VOL(c) / rho_c_water;
  }
  if (run.IPRT > 8) prt_array(SU.all().first(static_cast<std::size_t>(run.NCELL)), " SU in src_loss_rms");
  if (run.IPRT > 2) zan::say("END of src_loss_rms", zan::To::summary);
}

}  // namespace sol
