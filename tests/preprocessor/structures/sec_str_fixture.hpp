// What the structures-section tests share: metres per US survey foot, by which the section
// turns lengths given in feet into metres, and the answers that close the section after the
// last structure of a case without a pressure-zone file and without obstructions.
#pragma once

namespace secstrtest {

inline constexpr double ft = 0.3048006096012192;
inline constexpr const char* end_of_section = "\n\n";

}  // namespace secstrtest
