// Readers of the case's side files that this program cannot run: each ends the run with
// "Not ready in" and its name.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace sol {

void read_habitat_input();  // habitat_input.dat and its restart-file list
// The wind data file of the wind-shear term: NP points of n_series series (speed, then
// direction in degrees) into wind_time and wind_value, which it sizes from what the file
// holds, their first point and point count into wind_ltvf.
void get_tvf_from_datafile3(const std::string& file_name, int NP, int n_series,
                            std::array<std::array<int, 2>, 2>& wind_ltvf, std::vector<double>& wind_time,
                            std::vector<double>& wind_value);

}  // namespace sol
