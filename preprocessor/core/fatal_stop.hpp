// The preprocessor's two ways of ending on bad input: fatal_stop (any fatal condition,
// framed with an error code on the error output) and input_error (a wrong answer: on the
// keyboard a one-line complaint and the question again, otherwise a framed stop, which
// names the question when it was a control-file run's empty answer to a question without
// a card).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.hpp"

namespace pre {

// `detail`, when given, is a second line of the frame (the file or value the message is about).
[[noreturn]] void fatal_stop(std::string_view message, long code = 1, std::string_view detail = {});
// A section or option this program does not run: stops with "Not ready in <routine>".
[[noreturn]] void not_ready(std::string_view routine);
// Reports a wrong answer. From a script or control file the run ends (zan::Stop); an answer
// typed on the keyboard gets a one-line complaint and the call returns, and the caller asks
// the question again: `input_error("..."); continue;`.
void input_error(std::string_view message, std::string_view detail = " ");
// A control-file run gave a question without a card its empty answer (pd.unanswered_question)
// and the question refuses it with `message`: the run stops naming the question.
[[noreturn]] void refuse_empty_answer(std::string_view message);

// The lines a stop writes, and the unit they go to (0 error output, 6 screen).
std::vector<std::string> stop_lines(const zan::Stop& stop);
int stop_unit(const zan::Stop& stop);

}  // namespace pre
