// Console layer: see console.hpp.
#include "common/console.hpp"

#include "common/units.hpp"

namespace zan {

void say(std::string_view text, To to) {
  if (to != To::summary) unit_write(unit_screen, text);
  if (to != To::screen && unit_is_open(unit_summary)) unit_write(unit_summary, text);
}

}  // namespace zan
