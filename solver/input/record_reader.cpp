// Label lines, list-directed reads and text lines of <case>.DAT (unit 1). A record that
// does not read (a value that is not a whole, finite number of its kind, or the end of the
// file) stops the run with the value, the label of the record and the line where the read
// ended.
#include "solver/input/record_reader.hpp"

#include <functional>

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

void read_each(std::size_t count, const std::function<zan::LdTarget(std::size_t)>& target) {
  zan::ReadFault fault;
  const zan::ReadStatus status = zan::list_read_each(next_case_line, count, target, &fault);
  if (status != zan::ReadStatus::ok) bad_record(status, fault);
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
  zan::ReadFault fault;
  const zan::ReadStatus status = zan::list_read(next_case_line, targets, &fault);
  if (status != zan::ReadStatus::ok) bad_record(status, fault);
}

void read_label() {
  if (!next_case_line(case_data.label)) bad_record(zan::ReadStatus::end);
}

void read_values(std::initializer_list<zan::LdTarget> targets) {
  read_targets(std::span<const zan::LdTarget>(targets.begin(), targets.size()));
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

std::string unquoted(std::string_view name) {
  name = zan::trim(name);
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return std::string(name);
}

}  // namespace sol
