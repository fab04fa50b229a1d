// What the structure physics tests share: the water the flow holds, and the last line of a
// structure's log as the run has written it so far.
#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "tests/support/work_folder.hpp"

namespace physicstest {

// The water in the cells that take part in the flow [m3]; a structure zone's cells hold none.
inline double water_volume() {
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  double v = 0;
  for (int c = 1; c <= sol::run.NCELL; ++c)
    if (type(c) != 0) v += WD(c) * VOL(c);
  return v;
}

// The last line of the log `file`, written through `unit`, flushed first.
inline std::string last_log_line(const std::filesystem::path& file, int unit) {
  zan::unit_flush(unit);
  std::istringstream in(testsupport::read_file(file));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Its words.
inline std::vector<std::string> last_log_words(const std::filesystem::path& file, int unit) {
  std::istringstream words(last_log_line(file, unit));
  std::vector<std::string> v;
  for (std::string w; words >> w;) v.push_back(w);
  return v;
}

// Its numbers, up to the first word that is none.
inline std::vector<double> last_log_numbers(const std::filesystem::path& file, int unit) {
  std::istringstream words(last_log_line(file, unit));
  std::vector<double> v;
  for (double x; words >> x;) v.push_back(x);
  return v;
}

}  // namespace physicstest
