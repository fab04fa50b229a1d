// coast_wave_monitor: the sub-step's monitor print. Layouts of <case>_Monitor.dat by USER(6):
// 0 or less the step, Hs, peak and mean frequency [m, Hz]; 2 the fetch-type numbers m0 g2/U4,
// fpeak U/g, x g/U2 and U with U the wind's friction velocity; any other positive value the
// depth-type numbers m0 g2/U4, fpeak U/g, h g/U2 and Hs with U = U10 (g = 9.808).
#include "solver/waves/coast_wave_monitor.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_wave_output_fields.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// The file of the runs before the monitor file took the case's name: a hot start of such a
// run goes on from it.
const char* const unnamed_monitor = "Monitor.dat";
const char* const monitor_header = "   Itime      Hsig(m)       Freq_Peak(Hz) Freq_Mean(Hz)";

void open_monitor() {
  const std::string name = wave_monitor_name();
  errno = 0;
  if (!zan::unit_open(unit_wave_monitor, name, zan::FileStatus::unknown)) zan::write_failure(name, errno);
  zan::unit_write(unit_wave_monitor, monitor_header);
}

// The step number of a monitor line (after the '=' of a dimensionless layout), or -1.
int line_step(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals != std::string_view::npos) line.remove_prefix(equals + 1);
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return -1;
  line.remove_prefix(first);
  int step = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), step);
  return error == std::errc() && end != line.data() ? step : -1;
}

}  // namespace

std::string wave_monitor_name() { return case_data.casename + "_Monitor.dat"; }

void continue_wave_monitor(int itime) {
  if (case_data.monitor_point.empty()) return;
  const std::string name = wave_monitor_name();
  if (!zan::file_exists(name)) {
    if (!zan::file_exists(unnamed_monitor)) return;
    // the stopped run wrote the file of the old name: its lines go on in the new one, and
    // the old file stays as it was
    std::error_code ec;
    std::filesystem::copy_file(unnamed_monitor, name, ec);
    if (ec) zan::write_failure(name, ec.value());
    zan::say(" ==> The wave monitor lines of " + std::string(unnamed_monitor) + " go on in " + name);
  }
  const auto keep = [itime](const std::vector<std::string_view>& lines) {
    std::size_t kept = lines.empty() || lines.front() != monitor_header ? 0 : 1;
    while (kept < lines.size() && kept > 0) {
      const int step = line_step(lines[kept]);
      if (step < 0 || step > itime) break;
      ++kept;
    }
    return kept;
  };
  const std::size_t kept_lines = cut_series(unit_wave_monitor, name, keep);
  // a file without its header is begun again
  if (kept_lines == 0) zan::unit_write(unit_wave_monitor, monitor_header);
}

int monitor_print_step(int itime, int istep, int NTSTEP, int ITIME_FREQ) {
  if (ITIME_FREQ < 1) return 0;
  if (NTSTEP == 1 && istep % ITIME_FREQ == 0) return istep;
  if (itime % ITIME_FREQ == 0 && istep == 1) return itime;
  return 0;
}

void coast_wave_monitor_check() {
  if (case_data.monitor_point.empty() || run.USER[6] <= 0) return;
  const WaveParams& w = case_data.wave;
  if (run.USER[6] == 2 && !(w.src_wind > 0 && w.U10 > 0.0))
    error_stop("USER(6)=2 scales " + wave_monitor_name() +
                   " by the friction velocity of the wind input, and the case has no wind input",
               run.USER[6]);
  if (run.USER[6] != 2 && !(w.U10 > 0.0))
    error_stop("USER(6)>0 scales " + wave_monitor_name() + " by the wind speed U10, and U10 is 0", run.USER[6]);
}

void coast_wave_monitor() {
  const WaveState& s = waves;
  const int step = monitor_print_step(run.ITIME, s.ISTEP_WAVE, run.NTSTEP, run.ITIME_FREQ);
  if (step == 0) return;
  zan::say("");
  zan::say(" --> Print at monitor point#1 itime =" + zan::fmt_I(step, 8));
  if (case_data.monitor_point.empty()) return;
  const int c = case_data.monitor_point.front().CELL_ID;
  const std::size_t ic = static_cast<std::size_t>(c - 1);
  const double peak = coast_cell_freq_spectrum(c);
  const double m0 = s.m0[ic];
  const double Hs = 4.0 * std::sqrt(m0);
  if (!zan::unit_is_open(unit_wave_monitor)) open_monitor();
  std::string line;
  if (run.USER[6] <= 0) {
    line = zan::ffmt("(2X,I6,2X,1P,3E14.4)", step, Hs, peak, s.sigma_bar[ic] / (2.0 * run.PI));
  } else {
    const double U = run.USER[6] == 2 ? s.u_star : case_data.wave.U10;
    const double U2 = U * U, g = wave_g;
    const int number = std::max(run.ITIME, s.ISTEP_WAVE);
    const double Enon = m0 * g * g / (U2 * U2), Fpeak = peak * U / g;
    if (run.USER[6] == 2)
      line = zan::ffmt("(A,I6,2X,1P,4E14.4)", " --> Itime Enon Fpeak Fetch Uref0 =", number, Enon, Fpeak,
                       rslice(pool.rs.CELL_X)[ic] * g / U2, U);
    else
      line = zan::ffmt("(A,I6,2X,1P,4E14.4)", " --> Itime Enon Fpeak WDnon H_sig =", number, Enon, Fpeak,
                       rslice(pool.rs.WD)[ic] * g / U2, Hs);
  }
  zan::unit_write(unit_wave_monitor, line);
  zan::unit_flush(unit_wave_monitor);
}

}  // namespace sol
