// What the monitor writers share: when a call writes its data line and with which time,
// and the opening of a per-object file in Output_MISC, new or continued after a hot start.
#pragma once
#include <optional>
#include <string>
#include <string_view>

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

// Opens Output_MISC/<name> on `unit` for a time series whose records begin with their time
// [h] as their first word, under `header` (its lines joined by '\n'). A new run (IREST
// 0), or a hot start that finds no file, starts the file with its header. A hot start of a
// time-accurate run continues the file there: its first record (monitor_write) cuts it after
// the last whole record of an earlier time, so that what the stopped run wrote after its
// restart file, and a record a stop cut short, is neither kept nor written twice, and gives
// it its header when it has none. When the file cannot be continued it warns and starts
// <name> in the run folder without a header. A file that cannot be made stops the run.
void open_monitor_file(int unit, const std::string& name, const MonitorFileTexts& texts, std::string_view header);

// Takes the file `path` that its writer has opened on `unit` at its end for a hot start as
// open_monitor_file takes a continued file: in a time-accurate run its first record written
// through monitor_write cuts it after the last whole record of an earlier time (and gives it
// `header`, its lines joined by '\n', when nothing of it is kept).
void continue_monitor_file(int unit, const std::string& path, std::string_view header);

// Writes one record of a file open_monitor_file opened (its lines joined by '\n') and
// flushes the file, so that it holds whole records when the run is stopped.
void monitor_write(int unit, std::string_view record);

// Forgets the files of a run (a new run in the same program).
void reset_monitor_files();

// Creates a per-object output folder (Output_MISC, and the water-quality coupling folder), or
// says that it exists and will be overwritten. A folder that cannot be created (a plain file
// of that name, say) stops the run naming it.
void make_output_misc_dir(const std::string& folder);

}  // namespace sol
