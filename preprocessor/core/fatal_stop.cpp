// fatal_stop, input_error and the framed blocks the preprocessor's main program writes
// when a run ends early. Nothing of either goes to the run summary.
#include "preprocessor/core/fatal_stop.hpp"

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {
const std::string frame_line(44, '*');
}

// The views are copied into strings here because the exception outlives the caller's temporaries,
// such as the concatenated messages built in this file.
void fatal_stop(std::string_view message, long code, std::string_view detail) {
  throw zan::Stop(zan::Stop::fatal, std::string(message), std::string(detail), code);
}

void not_ready(std::string_view routine) { fatal_stop("Not ready in " + std::string(routine), 1); }

void refuse_empty_answer(std::string_view message) {
  fatal_stop("No control-file card answers the question " + pd.unanswered_question +
                 " and it has no empty answer: " + std::string(message),
             1);
}

void input_error(std::string_view message, std::string_view detail) {
  // This must come first: the general stop below would end the run without naming the unanswered
  // question.
  if (!pd.unanswered_question.empty()) refuse_empty_answer(message);
  // The kind `answer` rather than `fatal` makes stop_lines leave out the error code and stop_unit
  // choose the screen.
  if (!pd.answer_from_keyboard) throw zan::Stop(zan::Stop::answer, std::string(message), std::string(detail));
  zan::say("");
  zan::say(" *** " + std::string(message) + "    " + std::string(detail) + " Try Again!");
}

std::vector<std::string> stop_lines(const zan::Stop& stop) {
  switch (stop.kind) {
    case zan::Stop::fatal: {
      std::vector<std::string> lines = {"", "", frame_line, "*  Program stopped due to the following: ",
                                        "*    " + std::string(stop.what())};
      // An empty detail adds no line, so a fatal frame has 9 entries without one and 10 with one.
      // The `answer` frame below has its detail line even when the text is just input_error's
      // default blank.
      if (!stop.detail.empty()) lines.push_back("*    " + stop.detail);
      lines.insert(lines.end(), {"*      Error Code is: " + zan::fmt_I(stop.code, 8), frame_line, "", ""});
      return lines;
    }
    case zan::Stop::answer:
      return {"", "", frame_line, "*  Program Stopped due to: ", "*    " + std::string(stop.what()),
              "*    " + stop.detail, frame_line, "", ""};
    // A plain stop is its message alone, with no frame or blank lines around it.
    case zan::Stop::plain:
      return {stop.what()};
  }
  return {};
}

// Both `answer` and `plain` stops go to the screen; a kind added later would go there too unless
// it is handled here.
int stop_unit(const zan::Stop& stop) { return stop.kind == zan::Stop::fatal ? zan::unit_error : zan::unit_screen; }

}  // namespace pre
