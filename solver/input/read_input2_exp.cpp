// read_input2_exp: rain-gauge data files (unit 11), in either layout of
// common/rain_gauge_file.hpp.
//   One file for all gauges (NFILE <= 1), named by the first gauge. A timed file (a time in
//   hours, then NGAUGE intensities, in mm/h, in/h when the case's output is English) gives
//   every gauge the points (t_1, 0), (t_2, r_1), ..., (t_m, r_(m-1)): a point's value holds
//   over the interval that ends at it, so each line's rain holds until the next line's time
//   and none falls outside the lines' times. A spread file (NGAUGE intensities in in/h a line,
//   no time column) gives the m lines' values at the ends of m even intervals of
//   RAIN_START .. RAIN_END.
//   One file per gauge (NFILE >= 2): not supported past reading the first gauge's file.
// Intensities are stored in m/s, times in s. At most 999,999 data lines per file. A file the
// layouts refuse stops the run naming the file, the line and the fault; a file whose shape
// suggests the other layout, or whose rain falls partly outside the rain period, is read with
// a warning on the screen and in the run summary.
#include "solver/input/read_input2_exp.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/rain_gauge_file.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr std::size_t name_field = 44;
constexpr std::size_t max_rain_lines = 999999;
constexpr double mm_per_hour = 1.0 / (1000.0 * 3600.0);  // [m/s]

// The series of one gauge file of `gauges` gauges.
zan::RainGaugeSeries read_gauge_file(std::string_view file_name, std::size_t gauges) {
  std::string name(zan::trim_left(file_name));
  name.resize(std::max(name.size(), name_field), ' ');
  const std::string path(zan::trim_right(name));
  if (!zan::file_exists(path))
    plain_stop("\n *** ERROR: rain gauge file does not exist named:" + name, zan::To::both);
  std::ifstream in(path, std::ios::binary);
  if (!in) plain_stop("\n *** ERROR: unable to open rain gauge file named " + name, zan::To::both);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  zan::RainFileFault fault;
  zan::RainGaugeSeries series = zan::read_rain_gauge_text(text, gauges, run.UNIT == 2, fault);
  if (!fault.what.empty())
    error_stop("Stopped in read_input2_exp.f90: " + zan::rain_fault_message(path, fault), fault.line);
  if (series.rows > max_rain_lines)
    plain_stop("\n *** Error message from read_rain:\n     Too many data points in rain gauge file:" + name +
                   "\n     Maximum allowed is one million points",
               zan::To::summary);
  const bool timed = series.layout == zan::RainLayout::timed;
  zan::unit_write(zan::unit_summary,
                  zan::ffmt("(A,A,A,I8,A)", "     ", path, ":", static_cast<long>(series.rows),
                            timed ? (run.UNIT == 2 ? " lines of a time (h) and the intensities (in/h)"
                                                   : " lines of a time (h) and the intensities (mm/h)")
                                  : " lines of the intensities (in/h), spread over the rain period"));
  for (const std::string& line : zan::rain_file_warnings(path, series, gauges, run.RAIN_START / zan::seconds_per_hour,
                                                         run.RAIN_END / zan::seconds_per_hour))
    zan::say(line, zan::To::both);
  return series;
}

}  // namespace

void read_input2_exp() {
  zan::unit_write(zan::unit_summary, "");
  zan::unit_write(zan::unit_summary, " ==> Start reading RAIN gauge files");
  std::vector<RainGauge>& gauges = case_data.rain_gauge;
  if (run.NFILE >= 2) {
    gauges[0].np = static_cast<int>(read_gauge_file(gauges[0].file, 1).rows);
    error_stop("Not ready in read_input2_exp UNIT", 1);
  }
  const std::size_t n_gauge = gauges.size();
  const zan::RainGaugeSeries data = read_gauge_file(gauges[0].file, n_gauge);
  const std::size_t m = data.rows;
  for (RainGauge& g : gauges) g.np = static_cast<int>(m);
  case_data.rain_time.assign(n_gauge * m, 0.0);
  case_data.rain_int.assign(n_gauge * m, 0.0);
  if (data.layout == zan::RainLayout::timed) {
    const double to_m_per_s = run.UNIT == 2 ? zan::metres_per_inch / zan::seconds_per_hour : mm_per_hour;
    for (std::size_t p = 0; p < m; ++p) {
      for (std::size_t k = 0; k < n_gauge; ++k) {
        case_data.rain_time[p * n_gauge + k] = data.time[p] * zan::seconds_per_hour;
        case_data.rain_int[p * n_gauge + k] = p == 0 ? 0.0 : data.intensity[(p - 1) * n_gauge + k] * to_m_per_s;
      }
    }
    return;
  }
  const double interval = (run.RAIN_END - run.RAIN_START) / static_cast<double>(m);
  for (std::size_t p = 0; p < m; ++p) {
    for (std::size_t k = 0; k < n_gauge; ++k) {
      case_data.rain_int[p * n_gauge + k] = data.intensity[p * n_gauge + k] * zan::metres_per_inch / zan::seconds_per_hour;
      case_data.rain_time[p * n_gauge + k] = interval * static_cast<double>(p + 1) + run.RAIN_START;
    }
  }
}

}  // namespace sol
