// Text window of both programs. The window is the terminal: screen output is standard
// output and keyboard answers come from standard input, so the window's title and its
// exit behaviour have nothing to act on here.
#pragma once
#include <string_view>

namespace zan::platform {

// The window closes by itself when the program ends (batch runs).
void window_close_at_exit();
void window_set_title(std::string_view title);
// Flush denormal results and operands to zero for the rest of the run.
void set_flush_to_zero();

}  // namespace zan::platform
