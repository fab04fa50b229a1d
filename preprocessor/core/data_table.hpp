// Reading of small text tables of numbers that the sections load (time series, Manning
// versus depth, wind data): leading comment lines, then rows of numbers read list-directed
// (blanks or commas between them; a row may continue on the next line). Lines are counted
// so that a complaint names the file and the line.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/list_read.hpp"

namespace pre {

struct TableFile {
  int unit = 0;                          // unit the file is open on
  std::string name;                      // file name, for messages
  int line = 0;                          // number of the line read last
  std::vector<zan::LdTarget> targets{};  // the reader's targets, kept from row to row
};

// Skips the leading lines that begin, after blanks, with "//", "!" or one of `titles`
// (their first characters, any letter case); the first other line is read again as data.
// False when the file ends during these lines.
bool skip_table_header(TableFile& f, std::initializer_list<std::string_view> titles = {});

// Reads the next row of values.size() numbers; false at the end of the file (a row cut
// short by the end of the file is not read). A value that is not a finite number, or a
// value left out, stops the run naming the file, the line and the value.
bool read_table_row(TableFile& f, std::span<double> values);

// Reads the next line that is not blank as one row of exactly values.size() numbers; false
// at the end of the file. A row never continues on the next line: a line with fewer
// values, more values or a value that is not a finite number stops the run naming the file
// and the line.
bool read_table_line(TableFile& f, std::span<double> values);

}  // namespace pre
