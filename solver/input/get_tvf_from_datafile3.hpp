// The wind data file of the wind-shear term: a time series of the wind speed and direction.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace sol {

inline constexpr int unit_wind = 81;

// Reads the wind data file `file_name` on unit 81: its lines of time [s], speed [m/s] and
// direction [deg], each line kept when its time lies beyond the last one kept. Fills
// wind_time and wind_value with n_series (2) series of the kept points, one after the other,
// and wind_ltvf with each series' first point (from 1) and point count. A missing or
// unreadable file, a line that does not read, fewer than two or more than NP points stop
// the run.
void get_tvf_from_datafile3(const std::string& file_name, int NP, int n_series,
                            std::array<std::array<int, 2>, 2>& wind_ltvf, std::vector<double>& wind_time,
                            std::vector<double>& wind_value);

}  // namespace sol
