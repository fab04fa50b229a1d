// A record of a restart file the built solver wrote, read back in the test: the records are
// walked by the counts the file holds.
#pragma once
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/unformatted.hpp"
#include "solver/restart/restart_table.hpp"
#include "solver/run/solver_main.hpp"

namespace e2etest {

// The reals of record `id` of the restart file `file`; none when the file lacks it.
inline std::vector<double> restart_record(const std::filesystem::path& file, int id) {
  // the table reads the solver's module data (variable codes, switches): as a fresh run has them
  sol::reset_module_data();
  std::ifstream in(file, std::ios::binary);
  sol::RestartCounts counts;
  zan::URecord r;
  for (const sol::RestartRecord& rec : sol::restart_table()) {
    if (rec.present && !rec.present(counts)) continue;
    if (!zan::read_record(in, r, zan::any_length, file.string())) break;
    if (rec.note) rec.note(counts, r);
    if (rec.id != id) continue;
    std::vector<double> v(r.bytes.size() / 8);
    zan::take_f64s(r, v);
    return v;
  }
  return {};
}

}  // namespace e2etest
