// get_tvf_pre and get_tvf2: one time-value function from a time-series file.
//
// Time-series file (unit 36), text:
//   header lines     any number of leading lines that begin (after blanks) with "//", "!"
//                    or "CURVE" (any case); only before the first data row
//   time value       one row per point, numbers separated by blanks or commas: the time in
//                    hours (stored in seconds) and the value in the unit its user expects;
//                    extra numbers on a line are ignored, a row may continue on the next line
// get_tvf2 reads rows of ncol numbers instead: ... time value, the last two being used.
// Times are kept in file order and may not go back (a time given twice makes a step); a
// file without data rows is refused. A stop about the file as a whole names it in the frame's
// second line.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"

namespace pre {

namespace {

constexpr int max_tvf2_rows = 1000000;  // rows of one get_tvf2 file

void show_file_name(const std::string& name) {
  zan::say("");
  zan::say("Time Series Data File Name:" + name);
}

// Reads the function's rows of ncol numbers into `set`.
void read_tvf(std::string_view file, TvfSet& set, int ncol, int max_functions, int max_points, bool row_limit) {
  ++set.NTVFTB;
  const int n = ++set.NTVF;
  if (n > max_functions) fatal_stop("NTVF exceeds MaxTVF in get_tfv", n);
  set.LTVF.push_back({set.NTVFSZ, 0, 1, n});
  set.TVF_PERI.push_back(0.0);

  const std::string name(zan::trim_left(file));
  if (!zan::file_exists(name)) {
    show_file_name(name);
    fatal_stop("Time_Series data file does not exist!", 6, "File name: " + name);
  }
  TableFile f{unit_series, name};
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) {
    show_file_name(name);
    fatal_stop("unable to open Time_Series file!", 1, "File name: " + name);
  }
  const long long places = static_cast<long long>(max_functions) * max_points;
  int points = 0;
  std::vector<double> row(static_cast<std::size_t>(ncol));
  if (skip_table_header(f, {"CURVE"})) {
    for (int k = 1;; ++k) {
      if (set.NTVFSZ + k - 1 > places) fatal_stop("Too many points in time series file get_tvf", points);
      if (!read_table_row(f, row)) break;
      if (row_limit && k >= max_tvf2_rows) fatal_stop("Stopped in get_tvf: Error in reading TVF data file", 1);
      const double time = row[ncol - 2] * zan::seconds_per_hour;
      // a time given twice is a step; a time before the one above it has no place in the series
      if (points > 0 && time < set.TVFT.back())
        fatal_stop("Time_Series data file " + name + " goes back in time at line " + zan::fmt_I(f.line, 0) + ": " +
                       fmt::format("{}", row[ncol - 2]) + " hours",
                   f.line);
      set.TVFT.push_back(time);
      set.TVFY.push_back(row[ncol - 1]);
      ++points;
    }
  }
  zan::unit_close(unit_series);
  if (points == 0) {
    // a function without points cannot be interpolated
    show_file_name(name);
    fatal_stop("Time_Series data file has no data rows!", 1, "File name: " + name);
  }
  set.LTVF[n][1] = points;
  zan::say("");
  zan::say(" *** TVF file is read in successfully");
  set.NTVFSZ += points;
}

}  // namespace

void get_tvf_pre(std::string_view file, TvfSet& set, int max_functions, int max_points) {
  read_tvf(file, set, 2, max_functions, max_points, false);
}

void get_tvf2(std::string_view file, TvfSet& set, int ncol, int max_functions, int max_points) {
  read_tvf(file, set, ncol, max_functions, max_points, true);
}

}  // namespace pre
