// Labelled dumps of a real or an integer array to the run summary, written by many
// routines at raised print levels for diagnosis.
#pragma once
#include <span>
#include <string_view>

namespace sol {

// Six values per group: " PointID=" with the 1-based indices (I12), then 9 blanks and
// the values (1PE12.3).
void prt_array(std::span<const double> values, std::string_view title);
// Ten values per group: indices and values both I6.
void prt_iarray(std::span<const int> values, std::string_view title);

}  // namespace sol
