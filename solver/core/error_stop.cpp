// error_stop, plain_stop and not_ready, and the framed block the main program writes when a
// run ends through a fatal stop: two empty lines, 44 asterisks, the reason, the message, the
// code in 8 columns, 44 asterisks, two empty lines; screen first, then <case>_OUT.dat.
#include "solver/core/error_stop.hpp"

#include "common/fortran_format.hpp"
#include "common/units.hpp"

namespace sol {

void error_stop(std::string_view message, long code) {
  throw zan::Stop(zan::Stop::fatal, std::string(message), {}, code);
}

void not_ready(std::string_view routine) { error_stop("Not ready in " + std::string(routine), 1); }

void plain_stop(std::string_view text, zan::To to) {
  zan::say(text, to);
  throw zan::Stop(zan::Stop::plain, std::string(text));
}

std::vector<std::string> error_stop_block(std::string_view message, long code) {
  const std::string stars(44, '*');
  return {"",
          "",
          stars,
          "*  Program stopped due to the following: ",
          "*    " + std::string(message),
          zan::ffmt("(A,I8)", "*      Error Code is: ", code),
          stars,
          "",
          ""};
}

void write_stop(const zan::Stop& stop) {
  if (stop.kind == zan::Stop::plain) return;
  std::string message = stop.what();
  if (stop.kind == zan::Stop::answer) message += " " + stop.detail;
  const std::vector<std::string> block = error_stop_block(message, stop.code);
  for (const std::string& line : block) zan::say(line, zan::To::screen);
  for (const std::string& line : block) zan::say(line, zan::To::summary);
}

}  // namespace sol
