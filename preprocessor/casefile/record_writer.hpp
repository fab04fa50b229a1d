// Records of <case>.DAT as the case-file writer builds them: label lines, lines of text and
// records written through the Fortran-format layer, gathered in a buffer that goes to
// unit 11 a megabyte at a time. Every record is checked as it is written: a value too wide
// for its field stops the run naming the record, so that no field of asterisks reaches the
// solver.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"

namespace pre {

inline constexpr std::size_t file_name_length = 300;  // characters of a file name written in full

inline constexpr std::size_t flush_size = std::size_t{1} << 20;  // bytes that go to the file together

// The part of <case>.DAT that has not gone to the file.
struct CaseText {
  std::string buf;     // lines, each ended by '\n'
  std::string record;  // the record being written (its label), named when a value does not fit
  int unit = -1;       // unit of <case>.DAT, which takes the buffer whenever it passes flush_size
                       // after a record; -1 keeps every line in the buffer
};

inline CaseText case_text;

// A label line ("// ..."), as it is; it names the records that follow.
void wrt_label(std::string_view label);
// A line of text, as it is.
void wrt_line(std::string_view text);
// Names the record for the messages when it has no label line of its own.
void wrt_record_name(std::string_view name);

// One WRITE of `items` under `format` (format reversion starts new lines; no items: one
// empty line).
void wrt_items(const zan::FFormat& format, std::span<const zan::FArg> items);
void wrt_items(std::string_view format, std::span<const zan::FArg> items);

template <class... A>
void wrt(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    wrt_items(format, std::span<const zan::FArg>());
  } else {
    const zan::FArg list[] = {zan::farg(args)...};
    wrt_items(format, std::span<const zan::FArg>(list, sizeof...(A)));
  }
}

// Entries 1..n of a 1-based list (entry 0 unused); a list shorter than that stops the run
// naming the record.
std::span<const int> entries(const std::vector<int>& list, int n);
std::span<const double> entries(const std::vector<double>& list, int n);

// Stops the run when `count` names more records than a 1-based table of `size` entries holds.
void check_records(std::size_t size, int count, std::string_view count_name);

// One WRITE of a list of numbers under `format`.
void wrt_list(std::string_view format, std::span<const int> values);
void wrt_list(std::string_view format, std::span<const double> values);

// A CHARACTER*length value: the text cut to `length` characters or padded with blanks.
std::string full_length(std::string_view text, std::size_t length);
// The text without trailing blanks.
std::string_view trimmed(std::string_view text);

// Writes the buffer to `unit` and empties it.
void flush_case_text(int unit);

// Runs `records` with the buffer going to `unit`, then writes what they composed; a stop on
// the way still leaves the file as far as it was written.
void write_case_text(int unit, const std::function<void()>& records);

}  // namespace pre
