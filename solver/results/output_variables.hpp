// The output-variable table as the result writers read it. Position k (1..40) stands for one
// quantity and is selected by the flag of table entry k; the headers and unit factors form the
// compact list, entry m holding those of the m-th selected position in ascending order. The
// case-file reader guarantees an entry for every selected position, and positions 1, 2, 3
// (x, y, bed elevation) selected, so entries 1..3 are theirs.
// A written value is the SI value times the unit factor of its entry.
#pragma once
#include <array>
#include <string_view>

#include "solver/core/case_data.hpp"

namespace sol {

// Output positions with a quantity of their own.
inline constexpr int pos_x = 1, pos_y = 2, pos_bed = 3;
inline constexpr int pos_wse = 4, pos_depth = 5, pos_u = 6, pos_v = 7, pos_speed = 8, pos_froude = 9, pos_shear = 10;
inline constexpr int pos_temperature = 11, pos_infiltration = 12;
inline constexpr int pos_tk = 18, pos_ed = 19, pos_vis = 20;
inline constexpr int pos_capacity = 21, pos_d50_critical = 22, pos_shields = 23, pos_v_critical = 24;
inline constexpr int pos_d50 = 31, pos_bed_change = 32, pos_conc = 33, pos_d50_layer2 = 34;

// The value a map shows for a dry or missing value, in any output unit.
inline constexpr double null_value = -999.0;

// Factors above this are the Fahrenheit scale of a temperature column (1.8, against 1 for C).
inline constexpr double fahrenheit_factor_above = 1.5;

// A selected output position and the compact-list entry of its header and unit factor.
struct OutputColumn {
  int position = 0;  // 1..40
  int entry = 0;     // 1..n_output_variables
};

struct OutputColumns {
  std::array<OutputColumn, n_output_positions> column{};  // column[0 .. n-1], ascending positions
  int n = 0;
};

// The selected positions in ascending order, each with its entry; none before the table is read.
OutputColumns selected_columns();

// Position `position` is selected; none is before the table is read.
bool position_selected(int position);

// Header of entry m (1..n_output_variables) without its trailing blanks, and its unit factor.
std::string_view output_header(int m);
double output_factor(int m);

}  // namespace sol
