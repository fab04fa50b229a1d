// Reading convention of <case>.DAT: every record is a "//" label line, read and ignored,
// followed by list-directed reads that take values over as many lines as they need and
// drop the rest of their last line. The case file is unit 1; case_data keeps the line
// count and the last label so that a bad record is reported with its place.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/list_read.hpp"

namespace sol {

inline constexpr int unit_case = 1;

// Reads one label line.
void read_label();
// One list-directed read into the targets.
void read_values(std::initializer_list<zan::LdTarget> targets);
void read_targets(std::span<const zan::LdTarget> targets);
// One list-directed read of a whole list; an empty list still takes one (empty) line.
void read_list(std::span<int> values);
void read_list(std::span<double> values);
// One list-directed read of n values that nothing keeps (a record the run does not use).
void skip_reals(std::size_t n);
void skip_integers(std::size_t n);
// One record that stands on one line and holds exactly the targets, named by `names` in a
// stop ("WIND_SHEAR CORIOLIS A_PRESSURE RADIATION"): a line of fewer values or of more stops
// the run naming the line, the label and what the record holds, so that a short record never
// reads on into the next one.
void read_line_values(std::initializer_list<zan::LdTarget> targets, std::string_view names);
// One line read as text, without trailing blanks.
std::string read_text_line();
// One line that holds the targets, list-directed, then a file name: the rest of the line,
// trimmed, unquoted and blanks inside it kept, so that a path with folders and blanks
// survives. A separating comma before the name is dropped.
std::string read_values_and_name(std::initializer_list<zan::LdTarget> targets);
// True when the next line begins with `start`; the line is left unread.
bool next_label_is(std::string_view start);
// A value of a record in a stop: its name, value and unit, and the record's label:
// NITER = 0 (record "// ITRANS NTSTEP NITER IREST IGRAPH UNIT").
std::string record_value(std::string_view name, double value, std::string_view unit, std::string_view label);
// A file name as a case-file record gives it: trimmed, and without enclosing quotes.
std::string unquoted(std::string_view name);

// A count read from the case file as a number of entries: none for a count of 0 or less.
std::size_t count_of(long long n);
// A count read from the case file that sizes a table: one above the number of bytes of the
// case file cannot describe its records and stops the run (code: the count).
void check_table_count(long long n, std::string_view name);
// The length of such a table, checked before the table is allocated: none for a count of
// 0 or less.
std::size_t table_length(long long n, std::string_view name);

}  // namespace sol
