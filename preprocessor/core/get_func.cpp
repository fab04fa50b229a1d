// get_func: one general function from a function file; the scaling of the last time-value
// function and of the last general function to the units of the case.
//
// Function file (unit 36), text, lines in any order:
//   "//" or "!" lines, blank lines   comments, anywhere
//   RATING.. RC_INLETQ.. RC-INLETQ.. SEDGRAD..   title lines (any case), anywhere
//   x y                              one point per row, numbers separated by blanks or
//                                    commas, in the units its user expects; extra numbers
//                                    are ignored, a row with one number takes y from the next line
// A file without points is refused.
#include <string>

#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"

namespace pre {

namespace {

bool is_point_line(std::string_view line) {
  const std::string_view text = zan::trim_left(line);
  if (text.empty() || text.starts_with("//") || text.starts_with("!")) return false;
  const std::string upper = zan::upcased(text);
  for (const std::string_view title : {"RATING", "RC_INLETQ", "RC-INLETQ", "SEDGRAD"})
    if (upper.starts_with(title)) return false;
  return true;
}

void show_file_name(std::string_view file) {
  zan::say("");
  zan::say("");
  zan::say("   File Name:" + std::string(file));
}

}  // namespace

void get_func(std::string_view file) {
  const std::string name(file);
  if (!zan::file_exists(name)) {
    show_file_name(name);
    fatal_stop("General FUNCtion data file does not exist! get_func", 2);
  }
  const int n = ++gfunc.N_FUNC;
  if (n > max_func) fatal_stop("n_func exceeds max_n_func in get_func", 3);
  gfunc.LFUNC.push_back({gfunc.POINTER_FUNC, 0, 1, n});

  TableFile f{unit_series, name};
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) {
    show_file_name(name);
    fatal_stop("unable to open General FUNCtion data file! get_func", 1);
  }
  int points = 0;
  double xy[2] = {0.0, 0.0};
  std::string line;
  while (zan::unit_read_line(unit_series, line)) {
    ++f.line;
    if (!is_point_line(line)) continue;
    if (gfunc.POINTER_FUNC + points > max_func_points) fatal_stop("xfunc yfunc array size is exceeded in get_func", 1);
    zan::unit_backspace(unit_series);
    --f.line;
    if (!read_table_row(f, xy)) break;
    gfunc.XFUNC.push_back(xy[0]);
    gfunc.YFUNC.push_back(xy[1]);
    ++points;
  }
  zan::unit_close(unit_series);
  if (points == 0) {
    // a function without points cannot be interpolated
    show_file_name(name);
    fatal_stop("General FUNCtion data file has no data rows! get_func", 1);
  }
  gfunc.LFUNC[n][1] = points;
  zan::say("");
  zan::say(" *** FUNCtion file is read in successfully");
  gfunc.POINTER_FUNC += points;
}

void scale_last_series(double time_factor, double value_factor) {
  const auto& entry = tvf.LTVF[static_cast<std::size_t>(tvf.NTVF)];
  for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
    tvf.TVFT[static_cast<std::size_t>(k)] *= time_factor;
    tvf.TVFY[static_cast<std::size_t>(k)] *= value_factor;
  }
}

void scale_last_function(double x_factor, double y_factor) {
  const auto& entry = gfunc.LFUNC[static_cast<std::size_t>(gfunc.N_FUNC)];
  for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
    gfunc.XFUNC[static_cast<std::size_t>(k)] *= x_factor;
    gfunc.YFUNC[static_cast<std::size_t>(k)] *= y_factor;
  }
}

}  // namespace pre
