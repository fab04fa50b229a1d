// File units: the table of open files by unit number, with the keyboard, screen and
// error output as units 5, 6 and 0 (redirectable to strings for tests). Lines are read
// without their end-of-line characters (CRLF too); the starts of the lines read last are
// counted from the bytes read and kept, so that a reader can step back over a line.
#include "common/units.hpp"

#include <iostream>

#include "common/fatal.hpp"

namespace zan {
namespace {

std::istream& keyboard() { return units.keyboard ? *units.keyboard : std::cin; }
std::ostream& screen() { return units.screen ? *units.screen : std::cout; }
std::ostream& error_out() { return units.error ? *units.error : std::cerr; }

UnitFile* find(int unit) {
  auto it = units.files.find(unit);
  return it == units.files.end() ? nullptr : &it->second;
}

[[noreturn]] void not_open(int unit) {
  throw Stop(Stop::fatal, "file unit " + std::to_string(unit) + " is not open", {}, unit);
}

}  // namespace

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
  }
  UnitFile file;
  file.path = path;
  file.writing = status != FileStatus::old;
  file.stream.open(path, mode);
  if (!file.stream.is_open()) return false;
  units.files.emplace(unit, std::move(file));
  return true;
}

bool unit_is_open(int unit) { return find(unit) != nullptr; }

void unit_close(int unit, bool remove_file) {
  auto it = units.files.find(unit);
  if (it == units.files.end()) return;
  const std::filesystem::path path = it->second.path;
  it->second.stream.close();
  units.files.erase(it);
  if (remove_file) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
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
  if (!std::getline(f->stream, line)) {
    line.clear();
    return false;
  }
  f->line_starts[f->starts_next] = f->position;
  f->starts_next = (f->starts_next + 1) % backspace_depth;
  if (f->starts_kept < backspace_depth) ++f->starts_kept;
  // the line and the '\n' that ended it, unless the file ended first
  f->position += static_cast<std::streamoff>(line.size()) + (f->stream.eof() ? 0 : 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void unit_write(int unit, std::string_view text) {
  std::ostream* out = nullptr;
  if (unit == unit_screen) {
    out = &screen();
  } else if (unit == unit_error) {
    out = &error_out();
  } else {
    UnitFile* f = find(unit);
    if (!f || !f->writing) not_open(unit);
    out = &f->stream;
  }
  *out << text << '\n';
}

void unit_rewind(int unit) {
  UnitFile* f = find(unit);
  if (!f) return;
  f->stream.clear();
  f->stream.seekg(0);
  f->position = 0;
  f->starts_kept = 0;
}

void unit_backspace(int unit) {
  UnitFile* f = find(unit);
  if (!f || f->starts_kept == 0) return;
  f->starts_next = (f->starts_next + backspace_depth - 1) % backspace_depth;
  --f->starts_kept;
  f->position = f->line_starts[f->starts_next];
  f->stream.clear();
  f->stream.seekg(f->position);
}

void unit_flush(int unit) {
  if (unit == unit_screen) {
    screen().flush();
  } else if (unit == unit_error) {
    error_out().flush();
  } else if (UnitFile* f = find(unit)) {
    f->stream.flush();
  }
}

int unit_next_object() { return units.next_object_unit++; }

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
