// time_step.dat (unit 71): leading comment lines beginning "//" or "!", then the unit flag
// (integer; 1 = discharges in cfs, divided by 35.31445483391204), then records "q dt"
// (discharge [m3/s or cfs], time step [s]) to the end of the file, at most 100. The step of a
// pass is interpolated in the table at the first inlet's discharge.
#include "solver/run/time_step_table.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double cfs_per_cms = 35.31445483391204;

bool comment_line(const std::string& line) {
  const std::string_view text = zan::trim_left(line);
  return text.starts_with("//") || text.starts_with("!");
}

}  // namespace

void read_time_step_table() {
  const std::string path = (std::filesystem::path(run.run_folder) / "time_step.dat").string();
  if (!zan::file_exists(path)) error_stop("time_step.dat files does not exist", 1);
  if (!zan::unit_open(unit_time_step, path, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open time_step.dat file! name: " + path);
  long line_no = 0;
  bool data_seen = false;  // the read in progress has taken a line that is not blank
  // The comment skip, the flag and the records all read through this function, so line_no stays
  // the line an error message should name.
  const auto next_line = [&](std::string& line) {
    if (!zan::unit_read_line(unit_time_step, line)) return false;
    ++line_no;
    if (!zan::trim(line).empty()) data_seen = true;
    return true;
  };
  const auto bad_record = [&] {
    error_stop("Stopped in reading time_step.dat: line " + std::to_string(line_no) + " does not read", line_no);
  };
  std::string line;
  bool data_line = false;
  // The loop ends on the first line that is not a comment, a blank one included. That line is
  // already consumed, so it is put back and uncounted for the list read of the flag.
  while ((data_line = next_line(line)) && comment_line(line)) {
  }
  if (data_line) {
    zan::unit_backspace(unit_time_step);
    --line_no;
  }
  int unit_flag = 0;
  const zan::ReadStatus flag = zan::ld_read(next_line, unit_flag);
  if (flag == zan::ReadStatus::end) error_stop("Stopped in reading time_step.dat: no unit flag", 1);
  if (flag != zan::ReadStatus::ok) bad_record();

  TimeStepTable table;
  for (;;) {
    double q = 0.0, dt = 0.0;
    // Cleared for each record so that the end of the file can be judged: after blank lines only it
    // ends the table normally, but after a discharge without its time step it is a bad record.
    data_seen = false;
    const zan::ReadStatus status = zan::ld_read(next_line, q, dt);
    if (status == zan::ReadStatus::end && !data_seen) break;
    if (status != zan::ReadStatus::ok) bad_record();
    // Tested before the record is stored, so the 100th is accepted and the 101st stops the run.
    if (static_cast<int>(table.q.size()) == max_time_step_points)
      error_stop("Data points are more than 100 in time_step.dat file", max_time_step_points + 1);
    table.q.push_back(unit_flag == 1 ? q / cfs_per_cms : q);
    table.dt.push_back(dt);
  }
  zan::unit_close(unit_time_step);
  if (table.q.empty()) error_stop("No data points in time_step.dat file", 0);
  table.read = true;
  const std::size_t np = table.q.size();
  zan::say(zan::ffmt("(A,I4,1P,4E14.4)", "tstep_np _dt(1) _dt(np) _q(1) _q(np):", static_cast<int>(np), table.dt[0],
                     table.dt[np - 1], table.q[0], table.q[np - 1]));
  // The shared table is replaced only once the whole file has been read and found not empty.
  time_step_table = std::move(table);
}

// The table must hold at least one point, with discharges in ascending order for the search to
// work. Between points the step is linear: with q 10 and 20, dt 4 and 2, a Q of 15 gives 3.
// Outside the table the nearest end point's step holds.
double time_step_by_inlet(const TimeStepTable& table, double Q, double DT_old, double DTNEW, double tolerance,
                          const std::function<double(double dt)>& discharge_at) {
  const std::vector<double>& q = table.q;
  const std::vector<double>& dt = table.dt;
  const std::size_t np = q.size();
  double step = DT_old;
  if (Q <= q[0]) {
    step = dt[0];
  } else if (Q >= q[np - 1]) {
    step = dt[np - 1];
  } else {
    for (std::size_t k = 0; k + 1 < np; ++k) {
      // The strict lower bound means q[k + 1] exceeds q[k] whenever this matches, so a repeated
      // discharge never leads to a division by zero.
      if (q[k] < Q && Q <= q[k + 1]) {
        step = dt[k] + (dt[k + 1] - dt[k]) * (Q - q[k]) / (q[k + 1] - q[k]);
        break;
      }
    }
  }
  // DTNEW is an upper limit on whatever the table gives.
  step = std::min(step, DTNEW);
  // The step is halved while the discharge at its end differs from Q by more than the tolerance.
  // Six halvings at most bound the cut to 1/64, so 3.2 s can fall to 0.05 s, and the last halving
  // is not tested again. A discharge that drops to practically zero ends the search at the current
  // step.
  if (tolerance > static_cast<double>(1e-10f) && Q > 1e-10) {
    for (int halving = 0; halving < 6; ++halving) {
      const double next = discharge_at(step);
      if (next <= 1e-20 || std::abs(next - Q) <= tolerance) break;
      step *= 0.5;
    }
  }
  return step;
}

}  // namespace sol
