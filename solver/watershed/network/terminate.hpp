// The report routine of the channel network and its dense solver: one line "ERROR in: "
// routine ": " message, then up to two values (G14.6) on the next line, to the network's error
// file <base>_ERR.DAT (unit 903). With the stop flag -1 the report goes to the screen and the
// run summary too, followed by " ....TERMINATING PROGRAM....", and the run ends (a plain stop,
// non-zero exit status); any other flag returns. Without an open error file the report goes to the screen.
#pragma once
#include <string_view>

namespace sol {

inline constexpr int terminate_stop = -1;  // stop flag that ends the run

// Line and section numbers are handed over as values like any other real.
void terminate(std::string_view routine, std::string_view message, int stop_flag, int value_count = 0,
               double value1 = 0.0, double value2 = 0.0);

}  // namespace sol
