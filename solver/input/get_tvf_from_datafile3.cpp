// get_tvf_from_datafile3: the wind data file (unit 81), text lines:
//   blank lines and comment lines ("//" or "!" first after leading blanks), skipped;
//   data lines, list-directed: time [s], wind speed [m/s], wind direction [deg from the x axis];
//   after the first data line only data lines and blank lines.
// A line whose time does not lie beyond the last kept one is passed over. At least two and
// at most NP lines are kept, since the wind at a time is interpolated between two of them.
#include "solver/input/get_tvf_from_datafile3.hpp"

#include <cassert>
#include <cmath>
#include <limits>

#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

bool wind_comment(std::string_view line) { return line.starts_with("//") || line.starts_with("!"); }

// Time and values of one data line; what is wrong with the line when it does not hold
// them all as finite numbers, else an empty text.
std::string read_data_line(std::string_view line, std::vector<double>& row) {
  std::vector<zan::LdTarget> targets;
  for (double& v : row) {
    v = std::numeric_limits<double>::quiet_NaN();  // a value the line leaves out stays NaN
    targets.emplace_back(&v);
  }
  zan::ReadFault fault;
  if (zan::list_read_text(line, targets, &fault) == zan::ReadStatus::error)
    return zan::not_a_number(fault.value, fault.kind);
  for (double v : row)
    if (std::isnan(v)) return "a value is left out";
  return {};
}

}  // namespace

void get_tvf_from_datafile3(const std::string& file_name, int NP, int n_series,
                            std::array<std::array<int, 2>, 2>& wind_ltvf, std::vector<double>& wind_time,
                            std::vector<double>& wind_value) {
  assert(n_series >= 1 && n_series <= static_cast<int>(wind_ltvf.size()));
  const std::string name(zan::trim(file_name));
  if (!zan::file_exists(name))
    error_stop("Data file does not exist: in coast_wind_shear get_tvf_from_datafile3: " + name, 1);
  if (!zan::unit_open(unit_wind, name, zan::FileStatus::old))
    error_stop("Unable to open the data file in coast_wind_shear get_tvf_from_datafile3: " + name, 2);

  std::vector<double> times, values;  // the kept lines: time, then one value per series
  std::vector<double> row(static_cast<std::size_t>(n_series) + 1);
  std::string line;
  long line_no = 0;
  while (zan::unit_read_line(unit_wind, line)) {
    ++line_no;
    const std::string_view text = zan::trim(line);
    if (text.empty() || (times.empty() && wind_comment(text))) continue;
    if (const std::string fault = read_data_line(text, row); !fault.empty()) {
      zan::unit_close(unit_wind);
      error_stop("Stopped in coast_wind_shear: wind data file " + name + " does not read at line " +
                     std::to_string(line_no) + ": " + fault,
                 line_no);
    }
    if (!times.empty() && row[0] <= times.back()) continue;
    times.push_back(row[0]);
    values.insert(values.end(), row.begin() + 1, row.end());
  }
  zan::unit_close(unit_wind);

  const int count = static_cast<int>(times.size());
  if (count < 1 || count > NP)
    error_stop("Stopped in coast_wind_shear: number of data points is 0 or more than array size", count);
  if (count < 2)
    error_stop("Stopped in coast_wind_shear: wind data file " + name +
                   " needs at least two data lines of increasing time",
               count);
  const std::size_t n = times.size();
  wind_time.assign(n * static_cast<std::size_t>(n_series), 0.0);
  wind_value.assign(wind_time.size(), 0.0);
  for (int k = 1; k <= n_series; ++k) {
    const std::size_t first = (static_cast<std::size_t>(k) - 1) * n;
    for (std::size_t p = 0; p < n; ++p) {
      wind_time[first + p] = times[p];
      wind_value[first + p] = values[p * static_cast<std::size_t>(n_series) + static_cast<std::size_t>(k) - 1];
    }
    wind_ltvf[static_cast<std::size_t>(k) - 1] = {static_cast<int>(first) + 1, count};
  }
}

}  // namespace sol
