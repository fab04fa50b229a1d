// File units: the table of open files by unit number, with the keyboard, screen and
// error output as units 5, 6 and 0 (redirectable to strings for tests). Files are read in
// blocks and cut into lines without their end-of-line characters (CRLF too); the starts of
// the lines read last are counted from the bytes read and kept, so that a reader can step
// back over a line. A file that fails to take its lines leaves the table before its stop is
// thrown, so that the stop's own block is not written to it again, and leaves no line cut
// short on the disk: a file written whole goes, another one keeps its whole lines.
#include "common/units.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <system_error>

#include "common/progress.hpp"

namespace zan {
namespace {

std::istream& keyboard() { return units.keyboard ? *units.keyboard : std::cin; }
std::ostream& screen() { return units.screen ? *units.screen : std::cout; }
std::ostream& error_out() { return units.error ? *units.error : std::cerr; }

UnitFile* find(int unit) {
  auto it = units.files.find(unit);
  return it == units.files.end() ? nullptr : &it->second;
}

constexpr std::size_t block_size = std::size_t{1} << 16;  // bytes a file is read by

// The next line of the file into `line` (without its '\n') and the bytes it took, the '\n'
// included when there is one. False at the end of the file.
bool next_line(UnitFile& f, std::string& line, std::size_t& consumed) {
  line.clear();
  consumed = 0;
  for (;;) {
    if (f.block_next < f.block_end) {
      const char* begin = f.block.data() + f.block_next;
      const std::size_t ahead = f.block_end - f.block_next;
      const char* eol = static_cast<const char*>(std::memchr(begin, '\n', ahead));
      const std::size_t n = eol != nullptr ? static_cast<std::size_t>(eol - begin) : ahead;
      line.append(begin, n);
      if (eol != nullptr) {
        f.block_next += n + 1;
        consumed += n + 1;
        return true;
      }
      consumed += n;
    }
    if (f.block.empty()) f.block.resize(block_size);
    f.stream.read(f.block.data(), static_cast<std::streamsize>(f.block.size()));
    f.block_next = 0;
    f.block_end = static_cast<std::size_t>(f.stream.gcount());
    if (f.block_end == 0) return consumed > 0;  // a last line without its end
  }
}

// Moves the reading to byte `at` of the file, forgetting what was read ahead.
void seek_line(UnitFile& f, std::streamoff at) {
  f.block_next = f.block_end = 0;
  f.position = at;
  f.stream.clear();
  f.stream.seekg(at);
}

[[noreturn]] void not_open(int unit) {
  throw Stop(Stop::fatal, "file unit " + std::to_string(unit) + " is not open", {}, unit);
}

// A file that failed to take its lines keeps only its whole lines: it is cut after its last
// end of line (every write ends with one).
void cut_to_last_line(const std::filesystem::path& path) {
  std::error_code ec;
  std::uintmax_t end = std::filesystem::file_size(path, ec);
  if (ec) return;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(block_size);
  while (end > 0) {
    const std::uintmax_t start = end > block.size() ? end - block.size() : 0;
    in.seekg(static_cast<std::streamoff>(start));
    in.read(block.data(), static_cast<std::streamsize>(end - start));
    if (in.gcount() != static_cast<std::streamsize>(end - start)) return;
    for (std::uintmax_t k = end - start; k > 0; --k)
      if (block[k - 1] == '\n') {
        std::filesystem::resize_file(path, start + k, ec);
        return;
      }
    end = start;
  }
  std::filesystem::resize_file(path, 0, ec);
}

// What the disk holds of a file whose lines failed: a whole file goes, another one keeps
// its whole lines.
void drop_written(const UnitFile& f) {
  std::error_code ec;
  if (f.whole)
    std::filesystem::remove(part_path(f.path), ec);
  else
    cut_to_last_line(f.path);
}

// Takes the unit out of the table (its stream is closed unchecked) and stops naming its file.
[[noreturn]] void drop_failed(std::map<int, UnitFile>::iterator it, int error_number) {
  UnitFile& f = it->second;
  const std::string name = f.path.string();
  f.stream.close();
  drop_written(f);
  units.files.erase(it);
  write_failure(name, error_number);
}

}  // namespace

std::filesystem::path part_path(const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += ".part";
  return part;
}

void commit_part(const std::filesystem::path& part, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (!ec) return;
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  write_failure(path.string(), ec.value());
}

bool file_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool unit_open(int unit, const std::filesystem::path& path, FileStatus status) {
  unit_close(unit);
  std::error_code ec;
  std::ios::openmode mode{};
  switch (status) {
    case FileStatus::old:
      if (!std::filesystem::is_regular_file(path, ec)) return false;
      mode = std::ios::in | std::ios::binary;
      break;
    case FileStatus::unknown:
      mode = std::ios::out | std::ios::trunc | std::ios::binary;
      break;
    case FileStatus::append:
      mode = std::ios::out | std::ios::app | std::ios::binary;
      break;
    case FileStatus::whole:
      // what the file will replace must be a file: a folder of its name cannot be
      if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return false;
      mode = std::ios::out | std::ios::trunc | std::ios::binary;
      break;
  }
  UnitFile file;
  file.path = path;
  file.writing = status != FileStatus::old;
  file.whole = status == FileStatus::whole;
  file.stream.open(file.whole ? part_path(path) : path, mode);
  if (!file.stream.is_open()) return false;
  units.files.emplace(unit, std::move(file));
  return true;
}

bool unit_is_open(int unit) { return find(unit) != nullptr; }

void unit_close(int unit, bool remove_file) {
  auto it = units.files.find(unit);
  if (it == units.files.end()) return;
  UnitFile& f = it->second;
  errno = 0;
  f.stream.close();
  // a file about to be deleted loses nothing that matters when its last lines fail
  const bool failed = f.writing && !remove_file && f.stream.fail();
  const int error_number = errno;
  const std::filesystem::path path = f.path;
  const bool whole = f.whole;
  if (failed) drop_written(f);
  units.files.erase(it);
  if (failed) write_failure(path.string(), error_number);
  std::error_code ec;
  if (remove_file)
    std::filesystem::remove(whole ? part_path(path) : path, ec);
  else if (whole)
    commit_part(part_path(path), path);
}

bool unit_read_line(int unit, std::string& line) {
  if (unit == unit_keyboard) {
    if (units.keyboard_at_end || !std::getline(keyboard(), line)) {
      units.keyboard_at_end = true;
      line.clear();
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  UnitFile* f = find(unit);
  if (!f) not_open(unit);
  std::size_t consumed = 0;
  if (!next_line(*f, line, consumed)) return false;
  f->line_starts[f->starts_next] = f->position;
  f->starts_next = (f->starts_next + 1) % backspace_depth;
  if (f->starts_kept < backspace_depth) ++f->starts_kept;
  f->position += static_cast<std::streamoff>(consumed);
  ++f->line;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void unit_write(int unit, std::string_view text) {
  if (unit == unit_screen) {
    progress_clear_line(true);
    screen() << text << '\n';
    return;
  }
  if (unit == unit_error) {
    progress_clear_line(false);
    error_out() << text << '\n';
    return;
  }
  const auto it = units.files.find(unit);
  if (it == units.files.end() || !it->second.writing) not_open(unit);
  std::fstream& out = it->second.stream;
  errno = 0;
  out << text << '\n';
  if (!out) drop_failed(it, errno);
}

void unit_rewind(int unit) {
  UnitFile* f = find(unit);
  if (!f) return;
  seek_line(*f, 0);
  f->starts_kept = 0;
  f->line = 0;
}

void unit_backspace(int unit) {
  UnitFile* f = find(unit);
  if (!f || f->starts_kept == 0) return;
  f->starts_next = (f->starts_next + backspace_depth - 1) % backspace_depth;
  --f->starts_kept;
  --f->line;
  seek_line(*f, f->line_starts[f->starts_next]);
}

std::string unit_place(int unit) {
  const UnitFile* f = find(unit);
  return f ? "line " + std::to_string(f->line) + " of " + f->path.string() : std::string{};
}

void unit_flush(int unit) {
  if (unit == unit_screen) {
    screen().flush();
  } else if (unit == unit_error) {
    error_out().flush();
  } else if (const auto it = units.files.find(unit); it != units.files.end() && it->second.writing) {
    errno = 0;
    if (!it->second.stream.flush()) drop_failed(it, errno);
  }
}

int unit_next_object() { return units.next_object_unit++; }

void write_failure(std::string_view name, int error_number) {
  std::string message = "unable to write file! name: " + std::string(name);
  if (error_number != 0) message += " (" + std::generic_category().message(error_number) + ")";
  throw Stop(Stop::fatal, std::move(message), {}, write_error_code);
}

void units_close_all() {
  std::exception_ptr first;
  while (!units.files.empty()) {
    try {
      unit_close(units.files.begin()->first);
    } catch (const Stop&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void units_drop_unfinished() {
  for (auto it = units.files.begin(); it != units.files.end();) {
    if (!it->second.whole) {
      ++it;
      continue;
    }
    it->second.stream.close();
    std::error_code ec;
    std::filesystem::remove(part_path(it->second.path), ec);
    it = units.files.erase(it);
  }
}

int run_program(const std::function<void()>& body, void (*report)(const Stop& stop)) {
  std::optional<Stop> stop;
  try {
    body();
    units_close_all();
    return 0;
  } catch (const Stop& s) {
    stop = s;
  }
  units_drop_unfinished();
  // A stop thrown while reporting comes from a file, which has left the table: the loop ends.
  for (;;) {
    try {
      report(*stop);
      units_close_all();
      return stop_exit_status;
    } catch (const Stop& s) {
      stop = s;
    }
  }
}

void units_reset() {
  units.files.clear();
  units.keyboard = nullptr;
  units.screen = nullptr;
  units.error = nullptr;
  units.keyboard_at_end = false;
  units.keyboard_is_terminal = false;
  units.next_object_unit = 1000;
}

}  // namespace zan
