// The solver's ways of ending a run early. error_stop: the framed block "Program stopped
// due to the following:" with the message and an error code, on the screen and in the run
// summary. plain_stop: message lines written as they are (file-open failures), no frame.
// not_ready: a step this program does not run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"

namespace sol {

[[noreturn]] void error_stop(std::string_view message, long code);
[[noreturn]] void not_ready(std::string_view routine);
// Writes `text` ('\n' separates lines) to `to`, then ends the run without a frame.
[[noreturn]] void plain_stop(std::string_view text, zan::To to = zan::To::screen);

// The lines of the framed block of a fatal stop.
std::vector<std::string> error_stop_block(std::string_view message, long code);
// What the main program writes for a stop: the framed block to the screen and then to the
// run summary (while it is open); nothing for a plain stop, whose text is already written.
void write_stop(const zan::Stop& stop);

}  // namespace sol
