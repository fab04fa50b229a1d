// The solver's ways of ending a run early. error_stop: the framed block "Program stopped
// due to the following:" with the message and an error code, on the screen and in the run
// summary. sed_error_stop: the sediment model's own frame of the same block. plain_stop:
// message lines written as they are (file-open failures), no frame. not_ready: a step this
// program does not run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"

namespace sol {

[[noreturn]] void error_stop(std::string_view message, long code);
[[noreturn]] void not_ready(std::string_view routine);
// The sediment model's stop: a blank line, 44 asterisks, "*  Program stopped due to the
// following: ", "*    " and the message, "*      Error Code is: " and the code (I8), 44
// asterisks and a blank line, to the screen and then to the sediment log unit (the run
// summary, while it is open); then the run ends with a non-zero status.
[[noreturn]] void sed_error_stop(std::string_view message, long code);
// Writes `text` ('\n' separates lines) to `to`, then ends the run without a frame.
[[noreturn]] void plain_stop(std::string_view text, zan::To to = zan::To::screen);

// The largest Courant number of the step's start: DT max(|velocity|, sqrt(g h)) / sqrt(VOL)
// over the cells wet at the previous time level (0 before the pools exist).
double step_courant();

// Two lines naming step_courant() and DT and advising a smaller DT.
std::string courant_advice();

// What a divergence message advises, by the solver that ran: the explicit overland step
// (MOD_SOLVER 1) names the stable step it estimated (run.overland_stable_dt, else
// run.overland_step_limit, when known) and
// DT; the implicit overland step advises a smaller DT or more iterations; the full 2-D solver
// gives courant_advice().
std::string divergence_advice();

// The run has diverged: " *** FATAL ERROR", "     Implicit Solution Diverged at ITIME=" with
// ITIME (I6) and the time in hours, `reason`, and `advice` (unless given, divergence_advice()),
// on the screen and in the run summary; a plain stop (non-zero exit status).
// `solution` names what diverged in the second line; unless given, the flow's:
// "Explicit Solution" of the explicit overland step, "Implicit Solution" of the others.
[[noreturn]] void diverged_stop(std::string_view reason, std::string_view solution = {},
                                std::string_view advice = {});

// A line about to go to a result file that holds a field of asterisks (a number too wide for
// its field) or a word of its own that is no number (NaN, Inf, Infinity): such a file would
// be unreadable.
bool holds_bad_number(std::string_view line);

// The lines of the framed block of a fatal stop.
std::vector<std::string> error_stop_block(std::string_view message, long code);
// The lines of sed_error_stop's block.
std::vector<std::string> sed_error_stop_block(std::string_view message, long code);
// What the main program writes for a stop: the framed block to the screen and then to the
// run summary (while it is open); nothing for a plain stop, whose text is already written.
void write_stop(const zan::Stop& stop);

}  // namespace sol
