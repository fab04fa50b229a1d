// The meteorological values of a temperature step from the six series of the temperature
// block: cloud cover, air temperature [C], dew-point temperature [C], air pressure [mb], wind
// speed [m/s] and solar radiation [W/m2].
#pragma once
#include <span>

#include "solver/core/case_data.hpp"
#include "solver/flow/temperature.hpp"

namespace sol {

// Each value from the time-value function of its own id at t [s] (not wrapped into a
// period); an id of 0 or less gives the value of MetValues{} (cloud cover 0, wind 0, pressure
// 1013.25 mb, and 0 for the series a run without solar and loss terms does not need).
MetValues tem_met_series(const TemperatureBlock& tb, double t, std::span<const int> LTVF,
                         std::span<const double> TVFT, std::span<const double> TVFY, std::span<const double> TVFY2);

// The same with the block and the functions of the run.
MetValues tem_met_series(double t);

}  // namespace sol
