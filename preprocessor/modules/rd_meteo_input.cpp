// rd_meteo_input: the meteorological data question of the temperature and water-quality
// sections. The file's six data columns become six time-value functions with consecutive
// numbers, in column order, sharing the file's time axis: in a temperature run they join the
// flow set that <case>.DAT carries, in a water-quality run the water-quality set of
// <case>_WQ_input.dat.
//
// Meteorological data file (unit 36), text:
//   comment lines   any number of leading lines whose first word begins with "//"
//   data rows       one line per row, seven numbers: TIME CC TAIR TDEW|VPAIR PAIR WIND SOLAR
// TIME in hours (stored in seconds). Temperature runs, and water-quality runs with OPTION 2,
// read dew point [C], air pressure [mb] and SOLAR in kcal/m2/hr (stored in W/m2);
// water-quality runs with OPTION 1 read vapour pressure [mb], air pressure [atm] and SOLAR in
// W/m2. At least two and at most 900000 rows. A row whose cloud cover lies outside 0 to 1,
// whose air (or dew-point) temperature lies beyond what the air holds, or whose solar
// radiation is negative is refused, naming the file, the line and the value; air warmer
// than 45 C is warned of once, as a file in Fahrenheit may be.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "preprocessor/modules/wq_data.hpp"

namespace pre {

namespace {

constexpr int max_met_rows = 900000;
constexpr int min_met_rows = 2;        // a series is interpolated between two points at least
constexpr int max_met_functions = 100;  // functions of the set in use, these six included
constexpr int met_columns = 7;

using MetRow = std::array<double, met_columns>;

// Air temperatures [C] beyond these are none the air holds at the ground; above warm_air a
// file may give them in Fahrenheit.
constexpr double coldest_air = -70.0, hottest_air = 60.0, warm_air = 45.0;

std::string value_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A row the model cannot take: the run stops naming the file, the line and the value.
[[noreturn]] void refuse_met_value(const TableFile& f, const std::string& what) {
  fatal_stop("Meterological data file " + f.name + " (line " + std::to_string(f.line) + "): " + what, f.line);
}

// The checks of one row as read (before its conversions); `dew_point` when its fourth
// column is a dew point.
void check_met_row(const TableFile& f, const MetRow& row, bool dew_point, bool& warned) {
  const double cc = row[1], tair = row[2], tdew = row[3], solar = row[6];
  if (cc < 0.0 || cc > 1.0) refuse_met_value(f, "the cloud cover " + value_text(cc) + " lies outside 0 to 1");
  const auto air = [&](const char* name, double t) {
    if (t < coldest_air || t > hottest_air)
      refuse_met_value(f, std::string("the ") + name + " " + value_text(t) +
                              " C is beyond what the air holds (-70 to 60 C); the file gives temperatures in Celsius");
  };
  air("air temperature", tair);
  if (dew_point) air("dew-point temperature", tdew);
  if (solar < 0.0) refuse_met_value(f, "the solar radiation " + value_text(solar) + " is negative");
  if (tair > warm_air && !warned) {
    warned = true;
    zan::say(" *** WARNING: Meterological data file " + f.name + " (line " + std::to_string(f.line) +
                 "): the air temperature " + value_text(tair) + " C is above 45 C; is the file in Fahrenheit?",
             zan::To::both);
  }
}

std::vector<std::string> meteo_prompt(bool wq_module) {
  std::vector<std::string> lines = {"", " ==> METEROLOGICAL-DATA-INPUT", "     Press ENTER key to bypass if they are not needed"};
  if (!wq_module) {
    lines.push_back("  or Enter:  FILENAME");
    return lines;
  }
  lines.insert(lines.end(), {"  or Enter:  FILENAME  [OPTION]", "     WHERE:",
                             "     FILENAME = FIle containing the meteorological data", "",
                             "     [OPTION] = 1 if USACE method (Default); 2 if Kovadin method"});
  return lines;
}

void show_file_format(bool usace) {
  show({"", " ==> Meteorological Data File Format:", "     Begining rows starting with // are Comment Lines which are ignored"});
  if (usace)
    show({"     The Rest rows contain 7 values: TIME CC TAIR  VPAIR PAIR WIND SOLAR",
          "        TIME : Time in hour from the start of simulation", "        CC   : Cloud Cover (dimensionless)",
          "        TAIR : Dry Bulb Air Temperature in Celsius",
          "        VPAIR: Vapor Pressure of Air at Saturation (mb)", "        PAIR : Air Pressure (Atm)",
          "        WIND : Wind Speed in meter per second m/s", "        SOLAR: Measured Solar Flux in W/m2)"});
  else
    show({"     The Rest rows contain 7 values: TIME CC TAIR TDEW PAIR WIND SOLAR",
          "        TIME : Time in hour from the start of simulation", "        CC   : Cloud Cover (dimensionless)",
          "        TAIR : Dry Bulb  Air Temperature in Celsius", "        TDEW : Dew Point Air temperature in Celsius",
          "        PAIR : Air Pressure in millibar (mb)", "        WIND : Wind Speed in meter per second m/s",
          "        SOLAR: Measured Solar Flux in kcal/m2/hr"});
}

// The rows of the file: comment lines skipped, the first data row of seven words, then
// every row converted (TIME to seconds, SOLAR to W/m2 when `kcal`).
std::vector<MetRow> read_meteo_file(const std::string& name, bool kcal) {
  TableFile f{unit_series, name};
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old))
    fatal_stop("unable to open Meterological data file " + name, 1);
  WordBuf first;
  std::string line;
  for (;;) {
    if (!zan::unit_read_line(unit_series, line))
      fatal_stop("No data row in Meterological Data file " + name, 0);
    ++f.line;
    split_words(std::string_view(line).substr(0, std::min(line.size(), line_length)), first);
    if (first.nwords == 0 || !first.words[0].starts_with("//")) break;
  }
  if (first.nwords != met_columns)
    fatal_stop("number of data is not 7 in Meterological Data file", first.nwords,
               "line " + std::to_string(f.line) + " of " + name);
  zan::unit_backspace(unit_series);
  --f.line;

  std::vector<MetRow> rows;
  MetRow row{};
  bool warned = false;
  while (read_table_line(f, row)) {
    check_met_row(f, row, kcal, warned);
    if (static_cast<int>(rows.size()) == max_met_rows)
      fatal_stop("Too many points in METEOROLOGICAL DATA file; 900000 is maximum", max_met_rows);
    row[0] *= zan::seconds_per_hour;
    if (kcal) row[6] = row[6] * zan::joules_per_kilocalorie / zan::seconds_per_hour;
    rows.push_back(row);
  }
  zan::unit_close(unit_series);
  if (static_cast<int>(rows.size()) < min_met_rows)
    fatal_stop("Meterological data file " + name + " needs at least two data rows", static_cast<long>(rows.size()));
  return rows;
}

// Columns 2 to 7 of the rows as six new functions of `set`, numbered on from its last; the
// set holds `places` points in all.
void add_met_series(const std::vector<MetRow>& rows, TvfSet& set, long long places) {
  const int n = static_cast<int>(rows.size());
  const long long room = places - (set.NTVFSZ - 1);
  if (static_cast<long long>(n_met_series) * n > room)
    fatal_stop("Too many points in METEOROLOGICAL DATA file: its six series exceed the time-value tables", n);
  for (int k = 0; k < n_met_series; ++k) {
    ++set.NTVFTB;
    if (++set.NTVF > max_met_functions) fatal_stop("NTVF exceeds MaxTVF in sec_tem", set.NTVF);
    set.LTVF.push_back({set.NTVFSZ, n, 1, set.NTVF});
    set.TVF_PERI.push_back(0.0);
    for (const MetRow& r : rows) {
      set.TVFT.push_back(r[0]);
      set.TVFY.push_back(r[static_cast<std::size_t>(k) + 1]);
    }
    set.NTVFSZ += n;
    tem_param.met_tvf[static_cast<std::size_t>(k)] = set.NTVF;
  }
}

}  // namespace

void rd_meteo_input(WordBuf& wb) {
  wq.met_option = 1;
  wq.met_file = "NO_USE";
  const bool temperature = pd.MOD_TEMPERATURE > 0;
  const std::vector<std::string> prompt = meteo_prompt(pd.mod_WQ > 0);
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      tem_param.met_tvf.fill(0);
      echo_text("// Meteorological data (empty=not supplied as they are not used)", "   ");
      return;
    }
    if (wb.nwords >= 3) {
      if (complain_or_stop(" 1 or 2 entry, FileName [OPTION], is needed! Try again.",
                           " Wrong input for FileName of meterological data", wb.nwords))
        continue;
    }
    int option = 1;
    if (wb.nwords == 2) {
      int err = 0;
      option = word_to_int(word(wb, 2), err);
      if (option != 1 && option != 2) {
        if (complain_or_stop(" 1 or 2 should be the input for [OPTION]! Try again.", " Wrong [OPTION] input", option))
          continue;
      }
    }
    const std::string name = word(wb, 1);
    if (name.size() > max_file_name) {
      input_error("FileName too long! up to 300 characters allowed");
      continue;
    }
    wq.met_option = option;
    const bool usace = !temperature && option == 1;
    show_file_format(usace);
    if (!zan::file_exists(name)) fatal_stop("Meterological data file does not exist!", 6);
    wq.met_file = name;
    const std::vector<MetRow> rows = read_meteo_file(name, !usace);
    if (temperature)
      add_met_series(rows, tvf, static_cast<long long>(max_tvf) * max_tvf_points);
    else
      add_met_series(rows, WQ_TVF, static_cast<long long>(max_wq_tvf) * max_wq_tvf_points);
    echo_answer("// Meterological data file name");
    return;
  }
}

}  // namespace pre
