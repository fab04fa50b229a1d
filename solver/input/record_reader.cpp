// Label lines, list-directed reads and text lines of <case>.DAT (unit 1). A record that
// does not read (a value that is not a whole, finite number of its kind, or the end of the
// file) stops the run with the value, the label of the record and the line where the read
// ended.
#include "solver/input/record_reader.hpp"

#include <charconv>
#include <functional>
#include <string_view>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

bool next_case_line(std::string& line) {
  if (!zan::unit_read_line(unit_case, line)) return false;
  ++case_data.line_no;
  return true;
}

// A record that did not read: the end of the file, or the value refused (a number that is
// not a whole, finite number of its target's kind).
[[noreturn]] void bad_record(zan::ReadStatus status, const zan::ReadFault& fault = {}) {
  const std::string what =
      status == zan::ReadStatus::end ? "end of file" : "value " + zan::not_a_number(fault.value, fault.kind);
  error_stop("Stopped in " + case_data.reader + ": " + what + " in " + case_data.file_name + " at line " +
                 std::to_string(case_data.line_no) + " after label " + case_data.label,
             case_data.line_no);
}

// A number of the plain form the preprocessor writes: for an integer an optional minus and
// digits, for a real also a point and an exponent with E. Its value is the one the general
// reader gives the same text (the nearest double of the decimal value; an integer within
// range). False for any other form (a leading plus, D exponents, signs as exponents, values
// out of range), which the general reader then takes.
template <class T>
bool plain_number(std::string_view word, T* target) {
  if (word.front() == '+') return false;
  T v{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc{} || end != word.data() + word.size()) return false;
  *target = v;
  return true;
}

bool give_plain(const zan::LdTarget& target, std::string_view word) {
  if (const auto* p = std::get_if<double*>(&target)) return plain_number(word, *p);
  if (const auto* p = std::get_if<int*>(&target)) return plain_number(word, *p);
  if (const auto* p = std::get_if<long long*>(&target)) return plain_number(word, *p);
  return false;  // text
}

// Characters of the lines converted directly; anything else (commas, slashes, tabs, repeat
// counts, quotes, letters other than the exponent's) goes to the general reader.
constexpr bool plain_char(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
}

// One list-directed read of `count` values, target k given by target_at(k). The lines of
// plain numbers separated by blanks (the case file's lists and tables) are split and
// converted in place, without a copy or an allocation per value; the first line that holds
// anything else goes, with the rest of the record, to the general list-directed reader,
// which reads it again from its first value. Either way the rest of the record's last line
// is dropped and a value that does not read stops the run with its line.
template <class TargetAt>
void read_each(std::size_t count, TargetAt target_at) {
  zan::ReadFault fault;
  if (count == 0) {  // an empty list still takes one (empty) line
    const zan::ReadStatus status = zan::list_read_each(next_case_line, 0, target_at, &fault);
    if (status != zan::ReadStatus::ok) bad_record(status, fault);
    return;
  }
  static std::string line;  // kept: the case file's lines are read into the same buffer
  std::size_t k = 0;
  while (k < count) {
    if (!next_case_line(line)) bad_record(zan::ReadStatus::end);
    const std::size_t first = k;
    const char* p = line.data();
    const char* const end = p + line.size();
    bool plain = true;
    while (k < count) {
      while (p < end && *p == ' ') ++p;
      if (p == end) break;
      const char* w = p;
      for (; p < end && *p != ' '; ++p)
        if (!plain_char(*p)) plain = false;
      if (!plain || !give_plain(target_at(k), std::string_view(w, static_cast<std::size_t>(p - w)))) {
        plain = false;
        break;
      }
      ++k;
    }
    if (plain) continue;
    k = first;
    bool again = true;  // the general reader starts on this line
    const std::function<bool(std::string&)> next_line = [&again](std::string& text) {
      if (!again) return next_case_line(text);
      again = false;
      text = line;
      return true;
    };
    const zan::ReadStatus status =
        zan::list_read_each(next_line, count - k, [&](std::size_t j) { return target_at(k + j); }, &fault);
    if (status != zan::ReadStatus::ok) bad_record(status, fault);
    return;
  }
}

template <class T>
void read_span(std::span<T> values) {
  read_each(values.size(), [values](std::size_t k) { return zan::LdTarget(&values[k]); });
}

template <class T>
void skip_values(std::size_t n) {
  T sink{};
  read_each(n, [&sink](std::size_t) { return zan::LdTarget(&sink); });
}

}  // namespace

void read_targets(std::span<const zan::LdTarget> targets) {
  read_each(targets.size(), [targets](std::size_t k) { return targets[k]; });
}

void read_label() {
  if (!next_case_line(case_data.label)) bad_record(zan::ReadStatus::end);
}

void read_values(std::initializer_list<zan::LdTarget> targets) {
  read_targets(std::span<const zan::LdTarget>(targets.begin(), targets.size()));
}

void read_line_values(std::initializer_list<zan::LdTarget> targets, std::string_view names) {
  std::string line;
  if (!next_case_line(line)) bad_record(zan::ReadStatus::end);
  zan::ReadFault fault;
  const zan::ReadStatus status =
      zan::list_read_all(line, std::span<const zan::LdTarget>(targets.begin(), targets.size()), &fault);
  if (status == zan::ReadStatus::ok) return;
  if (status == zan::ReadStatus::error && !fault.surplus) bad_record(status, fault);
  const std::string what = status == zan::ReadStatus::end
                               ? fmt::format("fewer than {} values", targets.size())
                               : fmt::format("more than {} values ({} is one too many)", targets.size(), fault.value);
  error_stop("Stopped in " + case_data.reader + ": line " + std::to_string(case_data.line_no) + " of " +
                 case_data.file_name + " holds " + what + " where the record after label " + case_data.label +
                 " needs " + std::string(names),
             case_data.line_no);
}

void read_list(std::span<int> values) { read_span(values); }
void read_list(std::span<double> values) { read_span(values); }
void skip_reals(std::size_t n) { skip_values<double>(n); }
void skip_integers(std::size_t n) { skip_values<int>(n); }

std::string read_text_line() {
  std::string line;
  if (!next_case_line(line)) bad_record(zan::ReadStatus::end);
  return std::string(zan::trim_right(line));
}

std::string read_values_and_name(std::initializer_list<zan::LdTarget> targets) {
  std::string line;
  if (!next_case_line(line)) bad_record(zan::ReadStatus::end);
  // the values end where the word after the last of them begins
  std::size_t p = 0;
  for (std::size_t k = 0; k < targets.size(); ++k) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (k > 0 && p < line.size() && line[p] == ',') ++p;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t' && line[p] != ',') ++p;
  }
  zan::ReadFault fault;
  const zan::ReadStatus status = zan::list_read_all(std::string_view(line).substr(0, p),
                                                    std::span<const zan::LdTarget>(targets.begin(), targets.size()), &fault);
  if (status == zan::ReadStatus::end)
    error_stop("Stopped in " + case_data.reader + ": too few values in " + case_data.file_name + " at line " +
                   std::to_string(case_data.line_no) + " after label " + case_data.label,
               case_data.line_no);
  if (status != zan::ReadStatus::ok) bad_record(status, fault);
  std::string_view rest = zan::trim(std::string_view(line).substr(p));
  if (rest.starts_with(',')) rest = zan::trim(rest.substr(1));
  return unquoted(rest);
}

bool next_label_is(std::string_view start) {
  std::string line;
  if (!zan::unit_read_line(unit_case, line)) return false;
  zan::unit_backspace(unit_case);
  return line.starts_with(start);
}

std::size_t count_of(long long n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

void check_table_count(long long n, std::string_view name) {
  if (n > case_data.file_bytes)
    error_stop("Stopped in " + case_data.reader + ": " + std::string(name) + " = " + std::to_string(n) +
                   " is more than " + case_data.file_name + " can hold",
               static_cast<long>(n));
}

std::size_t table_length(long long n, std::string_view name) {
  check_table_count(n, name);
  return count_of(n);
}

std::string record_value(std::string_view name, double value, std::string_view unit, std::string_view label) {
  return std::string(name) + " = " + fmt::format("{}", value) + std::string(unit) + " (record \"" +
         std::string(zan::trim(label)) + "\")";
}

std::string unquoted(std::string_view name) {
  name = zan::trim(name);
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return std::string(name);
}

}  // namespace sol
