// Output times, file opening and record writing of the monitor writers.
#include "solver/results/monitor_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "common/console.hpp"
#include "common/text.hpp"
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

namespace {

// A file continued after a hot start: where it is and the header its writer gives it; its
// cut waits for the writer's first record.
struct ContinuedFile {
  std::string path;
  std::string header;
  bool cut_pending = false;
};

std::map<int, ContinuedFile> monitor_files;

std::size_t line_count(std::string_view text) { return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The time of a record: the number of its first word (the writers put the time first, in a
// field of 16 or 12 columns); nothing when there is none.
std::optional<double> record_time(std::string_view record) {
  const std::string_view rest = zan::trim(record);
  const std::string field(rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size())));
  if (field.empty()) return std::nullopt;
  char* end = nullptr;
  const double t = std::strtod(field.c_str(), &end);
  if (end != field.c_str() + field.size() || !std::isfinite(t)) return std::nullopt;
  return t;
}

// The bytes of the file to keep before a record of time `t` of `record_lines` lines: its
// header, and the whole records of earlier times after it; 0 when the file has no whole
// header.
std::size_t kept_bytes(const std::string& text, std::size_t header_lines, std::size_t record_lines, double t) {
  std::vector<std::size_t> ends;  // the end of every whole line, its '\n' included
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ends.push_back(at + 1);
  if (ends.size() < header_lines) return 0;
  std::size_t keep = header_lines == 0 ? 0 : ends[header_lines - 1];
  for (std::size_t first = header_lines; first + record_lines <= ends.size(); first += record_lines) {
    const std::size_t from = first == 0 ? 0 : ends[first - 1];
    const std::optional<double> time = record_time(std::string_view(text).substr(from, ends[first] - from));
    if (!time || !(*time < t)) break;
    keep = ends[first + record_lines - 1];
  }
  return keep;
}

// Cuts a continued file before its first new record `record` and opens it again at its end.
void cut_continued_file(int unit, ContinuedFile& f, std::string_view record) {
  f.cut_pending = false;
  const std::optional<double> t = record_time(record);
  if (!t) return;
  zan::unit_close(unit);
  std::string text;
  {
    std::ifstream in(f.path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t keep = kept_bytes(text, line_count(f.header), line_count(record), *t);
  std::error_code ec;
  std::filesystem::resize_file(f.path, keep, ec);
  if (ec) zan::write_failure(f.path, ec.value());
  if (!zan::unit_open(unit, f.path, zan::FileStatus::append)) zan::write_failure(f.path, errno);
  if (keep == 0) zan::unit_write(unit, f.header);
}

}  // namespace

void open_monitor_file(int unit, const std::string& name, const MonitorFileTexts& texts, std::string_view header) {
  const std::string path = run.misc_folder + name;
  if (run.IREST == 0 || !zan::file_exists(path)) {
    if (!zan::unit_open(unit, path, zan::FileStatus::unknown)) plain_stop(std::string("\n") + texts.error + path);
    zan::unit_write(unit, header);
    monitor_files[unit] = {path, std::string(header), false};
    return;
  }
  if (zan::unit_open(unit, path, zan::FileStatus::append)) {
    monitor_files[unit] = {path, std::string(header), run.ITRANS == 1};
    return;
  }
  zan::say("", zan::To::both);
  zan::say(texts.warning + path, zan::To::both);
  zan::say(texts.replacement, zan::To::both);
  if (!zan::unit_open(unit, name, zan::FileStatus::unknown)) plain_stop(std::string("\n") + texts.error + name);
  monitor_files[unit] = {name, std::string(header), false};
}

void continue_monitor_file(int unit, const std::string& path, std::string_view header) {
  monitor_files[unit] = {path, std::string(header), run.ITRANS == 1};
}

void monitor_write(int unit, std::string_view record) {
  const auto f = monitor_files.find(unit);
  if (f != monitor_files.end() && f->second.cut_pending) cut_continued_file(unit, f->second, record);
  zan::unit_write(unit, record);
  zan::unit_flush(unit);
}

void reset_monitor_files() { monitor_files.clear(); }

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
