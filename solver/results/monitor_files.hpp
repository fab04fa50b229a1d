// What the monitor writers share: when a call writes its data line and with which time,
// and the opening of a per-object file in Output_MISC, new or continued after a hot start.
#pragma once
#include <optional>
#include <string>

namespace sol {

// The time in hours of the data line this call writes, or nothing when it writes none: the
// last flow step of a quasi-unsteady event (the event's start time), otherwise every
// ITIME_FREQ steps (TIME).
std::optional<double> monitor_output_hours();

// The messages of a file family: the error when a file cannot be made, and the warning and
// the line that follow it when an existing file cannot be continued.
struct MonitorFileTexts {
  const char* error;
  const char* warning;
  const char* replacement;
};

// Opens Output_MISC/<name> on `unit`. A new run (IREST 0), or a hot start that finds no
// file, starts the file (true: the caller writes its header); a hot start appends to the
// file there (false), or when that fails warns and starts <name> in the run folder without
// a header. A file that cannot be made stops the run.
bool open_monitor_file(int unit, const std::string& name, const MonitorFileTexts& texts);

// Creates a per-object output folder (Output_MISC, and the water-quality coupling folder), or
// says that it exists and will be overwritten. A folder that cannot be created (a plain file
// of that name, say) stops the run naming it.
void make_output_misc_dir(const std::string& folder);

}  // namespace sol
