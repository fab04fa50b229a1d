// The record layer of the case-file writer: every line of <case>.DAT passes through here
// into one buffer, which goes to the file whenever it passes a megabyte. A field the format
// layer fills with asterisks (an integer or real too wide for it) is found by counting the
// asterisks of the record against those of its text items, and stops the run naming the
// record.
#include "preprocessor/casefile/record_writer.hpp"

#include <algorithm>

#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

namespace {

std::size_t asterisks(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
}

[[noreturn]] void list_too_short(int n) {
  fatal_stop(
      "Stopped in out_form: a list of the record \"" + case_text.record + "\" holds fewer than its count of entries",
      n);
}

template <class T>
std::span<const T> entries_of(const std::vector<T>& list, int n) {
  if (n <= 0) return {};
  if (list.size() < static_cast<std::size_t>(n) + 1) list_too_short(n);
  return std::span<const T>(list).subspan(1, static_cast<std::size_t>(n));
}

std::size_t asterisks_of_texts(std::span<const zan::FArg> items) {
  std::size_t n = 0;
  for (const zan::FArg& item : items)
    if (item.kind == zan::FArg::text) n += asterisks(item.s);
  return n;
}

// Ends the record begun at `start` of the buffer, after checking its fields: it may hold
// no asterisks beyond those of its text items. A full buffer goes to the file.
void end_record(std::size_t start, std::size_t text_asterisks) {
  std::string& buf = case_text.buf;
  if (asterisks(std::string_view(buf).substr(start)) > text_asterisks) {
    buf.resize(start);  // the file keeps the records before this one
    fatal_stop("Stopped in out_form: a value is too wide for its field in the record \"" + case_text.record + "\"", 1);
  }
  buf += '\n';
  if (case_text.unit >= 0 && buf.size() >= flush_size) flush_case_text(case_text.unit);
}

template <class T>
void wrt_values(std::string_view format, std::span<const T> values) {
  const std::size_t start = case_text.buf.size();
  zan::fortran_write_list(case_text.buf, format, values);
  end_record(start, 0);
}

}  // namespace

void wrt_label(std::string_view label) {
  case_text.record = label;
  wrt_line(label);
}

void wrt_line(std::string_view text) {
  case_text.buf.append(text);
  case_text.buf += '\n';
}

void wrt_record_name(std::string_view name) { case_text.record = name; }

void wrt_items(const zan::FFormat& format, std::span<const zan::FArg> items) {
  const std::size_t start = case_text.buf.size();
  zan::fortran_write(case_text.buf, format, items);
  end_record(start, asterisks_of_texts(items));
}

void wrt_items(std::string_view format, std::span<const zan::FArg> items) {
  const std::size_t start = case_text.buf.size();
  zan::fortran_write(case_text.buf, format, items);  // format texts are parsed once and kept
  end_record(start, asterisks_of_texts(items));
}

std::span<const int> entries(const std::vector<int>& list, int n) { return entries_of(list, n); }
std::span<const double> entries(const std::vector<double>& list, int n) { return entries_of(list, n); }

void check_records(std::size_t size, int count, std::string_view count_name) {
  if (count > 0 && size < static_cast<std::size_t>(count) + 1)
    fatal_stop("Stopped in out_form: " + std::string(count_name) + " exceeds the records kept for it", count);
}

void wrt_list(std::string_view format, std::span<const int> values) { wrt_values(format, values); }
void wrt_list(std::string_view format, std::span<const double> values) { wrt_values(format, values); }

std::string full_length(std::string_view text, std::size_t length) {
  std::string value(text.substr(0, std::min(text.size(), length)));
  value.resize(length, ' ');
  return value;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void flush_case_text(int unit) {
  std::string& buf = case_text.buf;
  if (buf.empty()) return;
  buf.pop_back();  // unit_write ends the last line itself
  zan::unit_write(unit, buf);
  buf.clear();
}

}  // namespace pre
