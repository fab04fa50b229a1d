// The solver's title banner and the title of its text window.
#pragma once
#include <string_view>

namespace sol {

// One empty line and the ten 68-column lines of the title banner.
void write_solver_banner(int unit);

// Title of the text window (the terminal here): the first 80 characters of `title`.
void qwin_window_config(std::string_view title);

}  // namespace sol
