// Logs of the exit boundaries in Output_MISC: the first opening of a log (a new log with its
// header, or on a hot start the end of the existing one) and the reopening at its end, each
// with the warning of its kind when an existing log cannot be continued.
#pragma once
#include <string>
#include <vector>

namespace sol {

// What the logs of one exit kind write and say.
struct BoundaryLogTexts {
  const char* irest_stop;          // the stop for IREST < 0 at a first opening
  std::vector<std::string> header;  // the lines a new log starts with
  // The lines a log gets when it is started anew after an existing one could not be continued.
  std::vector<std::string> header_after_failure;
  const char* warning;         // an existing log cannot be continued: a blank line, this and the path
  const char* notice_screen;   // the line after the warning on the screen
  const char* notice_summary;  // and in the run summary
  const char* first_error;     // a new log cannot be made: this and the path on the screen, then the run stops
  const char* error;           // the same for the log started after a failed continuation
};

// The first opening of the log `path` on `unit`. IREST < 0 stops. A hot start (IREST > 0)
// continues an existing log at its end without header lines; otherwise the log is made
// anew with its header.
void open_boundary_log(int unit, const std::string& path, const BoundaryLogTexts& texts);

// A later opening of the log at its end, for a log that is closed after each line.
void reopen_boundary_log(int unit, const std::string& path, const BoundaryLogTexts& texts);

}  // namespace sol
