// Console layer: a line to the screen (unit 6), to the run summary (unit 2) or to both.
// The run summary takes the line only while it is open, so the lines a program writes
// before it has a case name reach the screen alone.
#include "common/console.hpp"

#include "common/units.hpp"

namespace zan {

void say(std::string_view text, To to) {
  if (to != To::summary) unit_write(unit_screen, text);
  if (to != To::screen && unit_is_open(unit_summary)) unit_write(unit_summary, text);
}

}  // namespace zan
