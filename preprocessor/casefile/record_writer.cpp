// The record layer of the case-file writer: every line of <case>.DAT passes through here
// into one buffer, which goes to the file whenever it passes a megabyte (a long list is
// written in pieces for that). A field the format layer fills with asterisks (an integer or
// real too wide for it) is found by counting the asterisks of the record against those of
// its text items, and stops the run naming the record; so does a value that is not finite.
#include "preprocessor/casefile/record_writer.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

namespace {

constexpr std::size_t list_piece_items = 4096;  // items of a long list written at a time

// Asterisks are rare in a record, so they are looked for rather than every character tested.
std::size_t asterisks(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find('*'); at != std::string_view::npos; at = text.find('*', at + 1)) ++n;
  return n;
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

// A value that is not finite (a unit conversion beyond the range of a double, say) would
// be written as Infinity or NaN, which the solver refuses: it stops the run naming the
// record before anything of it is written.
void refuse_non_finite(double value) {
  if (!std::isfinite(value))
    fatal_stop("Stopped in out_form: a value is not a finite number in the record \"" + case_text.record + "\"", 1);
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

// A long list whose passes through its format all look alike is written a few thousand
// items at a time, each piece ended as a record, so that the buffer can go to the file
// between them; the lines are the same as one WRITE of the whole list would give.
template <class T>
void wrt_values(std::string_view format_text, std::span<const T> values) {
  const zan::FFormat& format = zan::cached_format(format_text);
  const std::size_t pass = zan::items_per_pass(format);
  const std::size_t piece = pass == 0 ? values.size() : pass * std::max<std::size_t>(1, list_piece_items / pass);
  if constexpr (std::is_floating_point_v<T>)
    for (const T v : values) refuse_non_finite(v);
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(piece, values.size() - done);
    const std::size_t start = case_text.buf.size();
    zan::fortran_write_list(case_text.buf, format, values.subspan(done, n));
    end_record(start, 0);
    done += n;
  } while (done < values.size());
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
  for (const zan::FArg& item : items)
    if (item.kind == zan::FArg::real) refuse_non_finite(item.r);
  const std::size_t start = case_text.buf.size();
  zan::fortran_write(case_text.buf, format, items);
  end_record(start, asterisks_of_texts(items));
}

void wrt_items(std::string_view format, std::span<const zan::FArg> items) {
  wrt_items(zan::cached_format(format), items);  // format texts are parsed once and kept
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

void write_case_text(int unit, const std::function<void()>& records) {
  case_text.unit = unit;
  try {
    records();
  } catch (...) {
    flush_case_text(unit);
    throw;
  }
  flush_case_text(unit);
}

}  // namespace pre
