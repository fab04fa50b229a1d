// The one way a run ends early. Every fatal condition throws zan::Stop; each program's
// main catches it, writes the framed block its own way and exits with a non-zero status.
// Tests catch it and look at the message and the code.
#pragma once
#include <stdexcept>
#include <string>

namespace zan {

struct Stop : std::runtime_error {
  enum Kind {
    fatal,   // framed "stopped due to the following" block with an error code
    answer,  // a wrong answer read from a script or control file: framed message and detail
    plain    // no frame: the message lines alone (the solver has written them before it throws)
  };
  Kind kind;
  std::string detail;  // second message line of an answer stop
  long code;           // error code shown in the fatal frame

  Stop(Kind k, std::string message, std::string detail_text = {}, long error_code = 1)
      : std::runtime_error(std::move(message)), kind(k), detail(std::move(detail_text)), code(error_code) {}
};

// Exit status of a run that ended through a Stop.
inline constexpr int stop_exit_status = 1;

}  // namespace zan
