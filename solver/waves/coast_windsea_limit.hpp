// The limiting wind-sea spectrum of the first wave sub-step of a run with wind input: the
// action of a saturated wave-number spectrum alpha/2 k^-3 turned into a frequency spectrum,
// cut off below the depth-limited peak frequency as exp(-5/4 (sigma_p/sigma)^4), and spread
// as cos^0.6 about the wind over the half-plane it blows into. alpha follows the wind-sea
// energy already present (0.0081 to 0.155).
#pragma once
#include <span>

namespace sol {

// E_inf of every cell, direction and frequency of the wave state, from U_w and wind_dir (in
// `U_w`, `wind_dir`): zero in cells with wave_wet below 1.
void coast_windsea_limit(std::span<const int> wave_wet, std::span<const double> WD, double U_w, double wind_dir);

}  // namespace sol
