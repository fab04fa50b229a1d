// terminate: the network's report to its error file and, when the run ends, to the screen.
#include "solver/watershed/network/terminate.hpp"

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/network_data.hpp"

namespace sol {

void terminate(std::string_view routine, std::string_view message, int stop_flag, int value_count, double value1,
               double value2) {
  const bool stopping = stop_flag == terminate_stop;
  const bool to_file = zan::unit_is_open(unit_chan_error);
  std::vector<std::string> lines;
  lines.push_back("ERROR in: " + std::string(routine) + ": " + std::string(message));
  if (value_count == 1) lines.push_back(zan::ffmt("(1X,G14.6)", value1));
  if (value_count == 2) lines.push_back(zan::ffmt("(1X,2(G14.6,', '))", value1, value2));
  if (stopping) lines.push_back(zan::ld_write("....TERMINATING PROGRAM...."));
  for (const std::string& line : lines) {
    if (to_file) zan::unit_write(unit_chan_error, line);
    if (stopping || !to_file) zan::unit_write(zan::unit_screen, line);
    // the run summary tells why the run ended, as every fatal stop's does
    if (stopping) zan::say(line, zan::To::summary);
  }
  if (to_file) zan::unit_flush(unit_chan_error);
  if (stopping) throw zan::Stop(zan::Stop::plain, lines.front());
}

}  // namespace sol
