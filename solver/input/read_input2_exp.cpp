// read_input2_exp: rain-gauge data files (unit 11).
//   One file for all gauges (NFILE <= 1), named by the first gauge: data lines to the end of
//   the file, each one list-directed read of NGAUGE intensities [in/h] in gauge order (a
//   line may go on over the next); no time column: the m lines are spread evenly over
//   RAIN_START .. RAIN_END, each value standing at the end of its interval.
//   One file per gauge (NFILE >= 2): lines of time and intensity; not supported past reading
//   the first gauge's file.
// Intensities are stored in m/s (x 0.0254 / 3600). At most 999,999 data lines per file.
// A value that is not a finite number stops the run naming it, the file and the line.
#include "solver/input/read_input2_exp.hpp"

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr std::size_t name_field = 44;
constexpr long max_rain_lines = 999999;

// The data of one gauge file, `per_line` values per data line, row after row.
struct GaugeFile {
  std::vector<double> values;
  long lines = 0;
};

GaugeFile read_gauge_file(std::string_view file_name, std::size_t per_line) {
  std::string name(zan::trim_left(file_name));
  name.resize(std::max(name.size(), name_field), ' ');
  const std::string path(zan::trim_right(name));
  if (!zan::file_exists(path))
    plain_stop("\n *** ERROR: rain gauge file does not exist named:" + name, zan::To::both);
  if (!zan::unit_open(unit_rain, path, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open rain gauge file named " + name, zan::To::both);

  GaugeFile data;
  long line_no = 0;
  bool data_seen = false;  // the read in progress has taken a line with data
  const auto next_line = [&](std::string& line) {
    if (!zan::unit_read_line(unit_rain, line)) return false;
    ++line_no;
    if (!zan::trim(line).empty()) data_seen = true;
    return true;
  };
  std::vector<double> row(per_line, 0.0);
  std::vector<zan::LdTarget> targets;
  for (double& v : row) targets.emplace_back(&v);
  for (;;) {
    data_seen = false;
    zan::ReadFault fault;
    const zan::ReadStatus status = zan::list_read(next_line, targets, &fault);
    if (status == zan::ReadStatus::end && !data_seen) break;
    if (status != zan::ReadStatus::ok)  // a bad value, or a last line with too few values
      error_stop("Stopped in read_input2_exp.f90: rain gauge file " + path + " does not read at line " +
                     std::to_string(line_no) + ": " +
                     (status == zan::ReadStatus::end ? std::string("the file ends before every gauge has its value")
                                                     : zan::not_a_number(fault.value, fault.kind)),
                 line_no);
    if (++data.lines > max_rain_lines) {
      zan::unit_close(unit_rain);
      plain_stop("\n *** Error message from read_rain:\n     Too many data points in rain gauge file:" + name +
                     "\n     Maximum allowed is one million points",
                 zan::To::summary);
    }
    data.values.insert(data.values.end(), row.begin(), row.end());
  }
  zan::unit_close(unit_rain);
  return data;
}

}  // namespace

void read_input2_exp() {
  zan::unit_write(zan::unit_summary, "");
  zan::unit_write(zan::unit_summary, " ==> Start reading RAIN gauge files");
  std::vector<RainGauge>& gauges = case_data.rain_gauge;
  if (run.NFILE >= 2) {
    gauges[0].np = static_cast<int>(read_gauge_file(gauges[0].file, 2).lines);
    error_stop("Not ready in read_input2_exp UNIT", 1);
  }
  const std::size_t n_gauge = gauges.size();
  const GaugeFile data = read_gauge_file(gauges[0].file, n_gauge);
  const std::size_t m = static_cast<std::size_t>(data.lines);
  for (RainGauge& g : gauges) g.np = static_cast<int>(m);
  case_data.rain_time.assign(n_gauge * m, 0.0);
  case_data.rain_int.assign(n_gauge * m, 0.0);
  const double interval = (run.RAIN_END - run.RAIN_START) / static_cast<double>(m);
  for (std::size_t p = 0; p < m; ++p) {
    for (std::size_t k = 0; k < n_gauge; ++k) {
      case_data.rain_int[p * n_gauge + k] = data.values[p * n_gauge + k] * zan::metres_per_inch / zan::seconds_per_hour;
      case_data.rain_time[p * n_gauge + k] = interval * static_cast<double>(p + 1) + run.RAIN_START;
    }
  }
}

}  // namespace sol
