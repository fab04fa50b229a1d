// Question driver: fixes the case name, opens the run's text files, asks the general
// questions and calls every section in one fixed order, completes the boundaries and the
// mesh indexing, and finally runs the output driver.
#pragma once
#include <string>
#include <string_view>

namespace pre {

void intera();

// <case><suffix>: every file of the run is named from the whole case name.
std::string case_file(std::string_view suffix);

}  // namespace pre
