// Opening the logs of the exit boundaries, new or continued.
#include "solver/boundaries/boundary_logs.hpp"

#include "common/console.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

void write_lines(int unit, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) zan::unit_write(unit, line);
}

// An existing log that cannot be continued is started anew, after a warning.
void start_after_failure(int unit, const std::string& path, const BoundaryLogTexts& texts) {
  zan::say("", zan::To::both);
  zan::say(std::string(texts.warning) + path, zan::To::both);
  zan::say(texts.notice_screen, zan::To::screen);
  zan::say(texts.notice_summary, zan::To::summary);
  if (!zan::unit_open(unit, path, zan::FileStatus::unknown)) plain_stop(std::string(texts.error) + path);
  // The list may be empty: the rating-curve logs of bc_tdbc pass {} here, so a log restarted this
  // way begins directly with its data lines.
  write_lines(unit, texts.header_after_failure);
}

}  // namespace

void open_boundary_log(int unit, const std::string& path, const BoundaryLogTexts& texts) {
  if (run.IREST < 0) error_stop(texts.irest_stop, run.IREST);
  // A hot start whose log does not exist falls through to the opening below and gets the full
  // header, as every start with IREST = 0 does.
  if (run.IREST > 0 && zan::file_exists(path)) {
    reopen_boundary_log(unit, path, texts);
    return;
  }
  if (!zan::unit_open(unit, path, zan::FileStatus::unknown)) plain_stop(std::string(texts.first_error) + path);
  write_lines(unit, texts.header);
}

void reopen_boundary_log(int unit, const std::string& path, const BoundaryLogTexts& texts) {
  // A successful append writes nothing; after a failed one the unit is either open on a restarted
  // log or the run has stopped, so no status is returned.
  if (!zan::unit_open(unit, path, zan::FileStatus::append)) start_after_failure(unit, path, texts);
}

}  // namespace sol
