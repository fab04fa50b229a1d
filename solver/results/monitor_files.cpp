// Output times and file opening of the monitor writers.
#include "solver/results/monitor_files.hpp"

#include <filesystem>

#include "common/console.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

std::optional<double> monitor_output_hours() {
  if (quasi_unsteady()) {
    if (run.ITIME != run.NTSTEP_SED - 1) return std::nullopt;
    return run.event_start_time / 3600.0;
  }
  if (run.ITIME_FREQ < 1 || run.ITIME % run.ITIME_FREQ != 0) return std::nullopt;
  return run.TIME / 3600.0;
}

bool open_monitor_file(int unit, const std::string& name, const MonitorFileTexts& texts) {
  const std::string path = run.misc_folder + name;
  if (run.IREST == 0 || !zan::file_exists(path)) {
    if (!zan::unit_open(unit, path, zan::FileStatus::unknown)) plain_stop(std::string("\n") + texts.error + path);
    return true;
  }
  if (zan::unit_open(unit, path, zan::FileStatus::append)) return false;
  zan::say("", zan::To::both);
  zan::say(texts.warning + path, zan::To::both);
  zan::say(texts.replacement, zan::To::both);
  if (!zan::unit_open(unit, name, zan::FileStatus::unknown)) plain_stop(std::string("\n") + texts.error + name);
  return false;
}

void make_output_misc_dir(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) {
    zan::say("");
    zan::say(" ==> Output_MISC directory exists; content will be over-written");
    return;
  }
  // a plain file of that name, or a folder that cannot be made, leaves the per-object files
  // nowhere to go
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    error_stop("unable to create folder! name: " + folder, 1);
  zan::say("");
  zan::say(" ==> Output_MISC directory is new and created");
}

}  // namespace sol
