// Opening and cutting the run folder's series files that a hot start continues.
#include "solver/core/series_files.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

// Both files a hot start could continue and the choice to cut them rest on this one test, so a
// caller passes its result on as `continued`.
bool series_continued() { return run.IREST > 0 && run.ITRANS == 1 && run.habitat_mode != 1; }

bool open_series(int unit, const std::string& path, bool continued, std::string_view failure) {
  // A missing file turns a continued run into a new one here, and the result tells the caller
  // whether earlier lines exist.
  const bool appended = continued && zan::file_exists(path);
  if (!zan::unit_open(unit, path, appended ? zan::FileStatus::append : zan::FileStatus::unknown))
    plain_stop(std::string(failure) + path);
  return appended;
}

std::size_t cut_series(int unit, const std::string& path, const KeptLines& keep) {
  zan::unit_close(unit);
  std::string text;
  {
    // Binary mode keeps offsets in `text` equal to byte offsets in the file, which the resize
    // below relies on.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string_view> lines;
  std::vector<std::size_t> ends;  // the end of every whole line, its '\n' included
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(std::string_view(text).substr(from, at - from));
    ends.push_back(at + 1);
    from = at + 1;
  }
  // For "a\nb\nc" the whole lines are a and b with ends 2 and 4; a `keep` result of 5 is held to
  // 2, the file shrinks to 4 bytes and "c" goes.
  const std::size_t kept = std::min(keep(lines), lines.size());
  std::error_code ec;
  std::filesystem::resize_file(path, kept == 0 ? 0 : ends[kept - 1], ec);
  if (ec) zan::write_failure(path, ec.value());
  if (!zan::unit_open(unit, path, zan::FileStatus::append)) zan::write_failure(path, errno);
  return kept;
}

}  // namespace sol
