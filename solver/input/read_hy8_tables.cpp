// read_hy8_tables: the HY-8 table file (unit 45), line by line ("//", "!" and "***"
// comment lines and blank lines are skipped where words are read):
//   title line (any text); UNITS u (u EN: English units, else SI); HY8-N_Crossings N;
//   then per crossing: a header line; the crossing name between double quotes in the first
//   320 columns (or the line's second word); FORWARD_TABLE R C (or an abbreviation of 3
//   letters or more) and R rows of C numbers; REVERSE_TABLE R C and R rows of C numbers.
//   Row 1 of a table holds discharges (cfs in English units, stored as m3/s), the other
//   rows levels (ft, stored as m).
#include "solver/input/read_hy8_tables.hpp"

#include <filesystem>
#include <string>

#include "common/fortran_read.hpp"
#include "common/conversions.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/structure_records.hpp"

namespace sol {

namespace {

constexpr int hy8_link = -30;  // ITVF of an internal link driven by HY-8

[[noreturn]] void early_end(int crossing) {
  error_stop("Stopped in read_input2.f90: the HY8 Table File ends too early", crossing);
}

// The next data line in word_reader.word_list; returns its word count.
int next_words(int crossing) {
  int nw = 0, ieof = 0;
  read_aline(nw, word_reader.word_list, unit_aux, ieof);
  if (ieof == 1) early_end(crossing);
  return nw;
}

std::string next_raw_line(int crossing) {
  std::string line;
  if (!zan::unit_read_line(unit_aux, line)) early_end(crossing);
  return line;
}

// The text between the first two double quotes of the line (read as (A320)), or its second
// word.
std::string crossing_name(std::string_view raw, int crossing) {
  std::string text;
  zan::ffread(raw, "(A320)", text);
  const std::string_view line = zan::trim_left(text);
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) {
    int nw = 0;
    WordList words;
    split_aline(line, nw, words);
    return nw >= 2 ? words[1] : std::string{};
  }
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos)
    error_stop("Stopped in read_input2.f90: HY8 crossing name without its closing quote", crossing);
  return std::string(line.substr(open + 1, close - open - 1));
}

// Crossing names match whole: trimmed, upper-cased, never by prefix.
bool same_crossing(std::string_view file_name, std::string_view structure_name) {
  return zan::trim(upper36(zan::trim(file_name))) == zan::trim(structure_name);
}

void assign_table(const std::string& name, int crossing) {
  for (std::size_t i = 0; i < structures.hy8_data.size(); ++i) {
    Hy8Data& h = structures.hy8_data[i];
    if (!same_crossing(name, h.CROSSING_ID)) continue;
    if (h.table_index != 0) error_stop("Stopped in read_input2: Mismatch in HY8 ID", static_cast<long>(i + 1));
    h.table_index = crossing;
  }
  for (std::size_t i = 0; i < structures.link_data.size(); ++i) {
    LinkData& l = structures.link_data[i];
    if (l.ITVF != hy8_link || !same_crossing(name, l.CROSSING_NAME)) continue;
    if (l.table_index != 0) error_stop("Stopped in read_input2: Mismatch in HY8 ID #2", static_cast<long>(i + 1));
    l.table_index = crossing;
  }
}

// A count of the file that sizes a table must not exceed the file's bytes: each crossing
// and each value takes some of them.
void check_count(long long n, long long file_bytes, const char* what, int crossing) {
  if (n > file_bytes)
    error_stop("Stopped in read_input2.f90: " + std::string(what) + " = " + std::to_string(n) +
                   " is more than the HY8 Table File can hold",
               crossing);
}

// Header "FORWARD_TABLE R C" or "REVERSE_TABLE R C", then R rows of C values, each row one
// list-directed read; row 1 in cfs or m3/s, the others in ft or m.
Hy8Table read_table(bool forward, int crossing, const std::string& file, long long file_bytes,
                    double unit_factor) {
  const int nw = next_words(crossing);
  const WordList& w = word_reader.word_list;
  if (nw < 3 || !match_keyword(w[0], forward ? "FORWARD_TABLE" : "REVERSE_TABLE", 3))
    error_stop(forward ? "Stopped in read_input2.f90 HY8 Forward_TABLE Line error"
                       : "Stopped in read_input2.f90 HY8 Reverse_TABLE Line error",
               nw);
  Hy8Table t;
  t.rows = iread(w[1], unit_aux);
  t.cols = iread(w[2], unit_aux);
  if (t.rows < 1 || t.cols < 1)
    error_stop(forward ? "Stopped in read_input2.f90: Number of Row or Col < 1 in Forward Table"
                       : "Stopped in read_input2.f90: Number of Row or Col < 1 in Reverse Table",
               crossing);
  check_count(static_cast<long long>(t.rows) * t.cols, file_bytes, "Rows x Columns", crossing);
  t.value.assign(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols), 0.0);
  const auto next_line = [](std::string& line) { return zan::unit_read_line(unit_aux, line); };
  std::vector<zan::LdTarget> row(static_cast<std::size_t>(t.cols));
  for (int i = 1; i <= t.rows; ++i) {
    for (int j = 1; j <= t.cols; ++j) row[entry_of(j)] = &t.at(i, j);
    zan::ReadFault fault;
    const zan::ReadStatus status = zan::list_read(next_line, row, &fault);
    if (status != zan::ReadStatus::ok)
      error_stop("Stopped in read_input2.f90: row " + std::to_string(i) +
                     (forward ? " of the forward" : " of the reverse") + " table of crossing " +
                     std::to_string(crossing) + " does not read in " + file +
                     (status == zan::ReadStatus::end
                          ? ": the file ends"
                          : " (" + zan::unit_place(unit_aux) + "): " + zan::not_a_number(fault.value, fault.kind)),
                 i);
    const double factor = i == 1 ? unit_factor * unit_factor * unit_factor : unit_factor;
    for (int j = 1; j <= t.cols; ++j) t.at(i, j) /= factor;
  }
  return t;
}

}  // namespace

std::string upper36(std::string_view name) {
  std::string u(name.substr(0, std::min(name.size(), crossing_name_length)));
  zan::upcase(u);
  return u;
}

void read_hy8_tables(const std::string& quoted_name) {
  const std::string_view given = zan::trim(quoted_name);
  const std::string file(given.size() >= 2 ? given.substr(1, given.size() - 2) : std::string_view{});
  if (file.empty() || !zan::unit_open(unit_aux, file, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open HY8 Table File in read_input2.f90! name: " + std::string(given));

  next_raw_line(0);  // title
  int nw = next_words(0);
  if (nw != 2) error_stop("Stopped in read_input2.f90 UNITS", nw);
  const double unit_factor = zan::upcased(word_reader.word_list[1]) == "EN" ? zan::feet_per_metre : 1.0;
  nw = next_words(0);
  int err = 0;
  const int n_crossings = nw == 2 ? zan::word_to_int(word_reader.word_list[1], err) : 0;
  if (nw != 2 || err != 0) error_stop("Stopped in read_input2.f90 HY8-N_Crossings", nw);

  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  const long long file_bytes = ec ? 0 : static_cast<long long>(size);
  check_count(n_crossings, file_bytes, "HY8-N_Crossings", 0);
  structures.hy8_tables.assign(static_cast<std::size_t>(std::max(n_crossings, 0)), Hy8Tables{});
  for (Hy8Data& h : structures.hy8_data) h.table_index = 0;
  for (LinkData& l : structures.link_data)
    if (l.ITVF == hy8_link) l.table_index = 0;

  for (int k = 1; k <= n_crossings; ++k) {
    next_words(k);  // header line
    assign_table(crossing_name(next_raw_line(k), k), k);
    Hy8Tables& tables = structures.hy8_tables[entry_of(k)];
    tables.forward = read_table(true, k, file, file_bytes, unit_factor);
    tables.reverse = read_table(false, k, file, file_bytes, unit_factor);
  }

  for (std::size_t i = 0; i < structures.hy8_data.size(); ++i)
    if (structures.hy8_data[i].table_index == 0)
      error_stop("Stopped in read_input2.f90: HY8 ID in input is not in the TABLE", static_cast<long>(i + 1));
  for (std::size_t i = 0; i < structures.link_data.size(); ++i)
    if (structures.link_data[i].ITVF == hy8_link && structures.link_data[i].table_index == 0)
      error_stop("Stopped in read_input2.f90: HY8 ID in input is not in the TABLE #2", static_cast<long>(i + 1));
  zan::unit_close(unit_aux);
}

}  // namespace sol
