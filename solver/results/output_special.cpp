// output_special: the hydrograph lines of one time step; layouts in output_special.hpp.
#include "solver/results/output_special.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/results/hydrograph_plot.hpp"

namespace sol {

namespace {

constexpr std::size_t label_field = 300;
// 1 m/s is 1000 mm/s, times 3600 s/h; an intensity of 0.00001 m/s thus prints as 36 mm/h.
constexpr double mm_per_hour_per_m_per_s = 3600000.0;
constexpr double minutes = 60.0;  // [s/min]

bool english() { return run.prt.qunit == 2; }
bool land(OneBased<const int> cell_type, const HydroGPoint& point) { return cell_type(point.ICELL) == 1; }

// Per unit width on a land cell, a channel's discharge elsewhere.
double discharge_factor(bool land_point) {
  if (!english()) return 1.0;
  return land_point ? zan::square_feet_per_square_metre : zan::cubic_feet_per_cubic_metre;
}

// The label of column k (from 0): the prefix, the point's number and the unit.
std::string column_label(const char* prefix, std::size_t k, OneBased<const int> cell_type, bool by_role) {
  // With by_role false, as for the sediment file, the unit is a full discharge even on a land
  // cell; output_special scales those values with discharge_factor(false) to match.
  const bool per_width = by_role && land(cell_type, case_data.HydroG[k]);
  const char* unit_label = per_width ? (english() ? "(ft2/s)" : "(m2/s)") : (english() ? "(cfs)" : "(cms)");
  return prefix + std::to_string(k + 1) + unit_label;
}

void write_header(int unit, const char* prefix, OneBased<const int> cell_type, bool by_role) {
  std::string field = " ";
  for (std::size_t k = 0; k < case_data.HydroG.size(); ++k) field += column_label(prefix, k, cell_type, by_role) + "  ";
  // Pads the labels with blanks to the fixed width, and would cut off anything longer.
  field.resize(label_field, ' ');
  zan::unit_write(unit, zan::ffmt("(' Time(hour) ',A)", field));
}

// A line of the time and one value per point.
template <class Value>
void write_row(int unit, double time, Value value_of) {
  std::array<double, 1 + max_hydrograph_points> row{};
  row[0] = time;
  // The row has one place for the time and max_hydrograph_points for values; points beyond that
  // are dropped rather than written past the array.
  const std::size_t n = std::min(case_data.HydroG.size(), row.size() - 1);
  for (std::size_t k = 0; k < n; ++k) row[k + 1] = value_of(case_data.HydroG[k]);
  std::string line;
  zan::fortran_write_list(line, zan::cached_format("(1P,10E13.4)"), std::span<const double>(row.data(), n + 1));
  zan::unit_write(unit, line);
}

// The row of the series goes to the picture of the hydrographs too; the labels are taken
// once, so that a hot start, which writes no header, still names its columns.
template <class Value>
void record_for_plot(double hours, OneBased<const int> cell_type, Value value_of) {
  std::array<double, max_hydrograph_points> row{};
  const std::size_t n = std::min(case_data.HydroG.size(), row.size());
  for (std::size_t k = 0; k < n; ++k) row[k] = value_of(case_data.HydroG[k]);
  // Labels are built only while the plot window is not open; later rows pass an empty list.
  if (!hydrograph_plot_data.window.open) {
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < n; ++k) labels.push_back(column_label("Q", k, cell_type, true));
    hydrograph_record(hours, std::span<const double>(row.data(), n), labels);
  } else {
    hydrograph_record(hours, std::span<const double>(row.data(), n), {});
  }
}

// Replaces the discharge of points on land cells only, so a channel point keeps the value already
// stored in it. It must run before the rows are written, since they read point.discharge.
void land_discharges(OneBased<const int> cell_type) {
  const RealSlices& rs = pool.rs;
  const OneBased<const double> WD = real_view(rs.WD), N_MANN = real_view(rs.N_MANN);
  const OneBased<const double> storage = real_view(rs.CELL_STORAGE);
  const bool stored = run.MOD_STORAGE != 0 && !storage.empty();
  for (HydroGPoint& point : case_data.HydroG) {
    const int c = point.ICELL;
    if (cell_type(c) != 1) continue;
    const double above = WD(c) - (stored ? storage(c) : 0.0);
    // The friction term is n sqrt(Sf), so dividing by n squared leaves sqrt(Sf)/n. With n 0.05,
    // friction 0.005 and 1 m of water above storage, the result is 0.005 / 0.0025 = 2 m2/s. Water
    // at or below the storage depth gives 0, which also keeps a negative base out of the
    // fractional power.
    point.discharge = above > 0 ? std::pow(above, 5.0 / 3.0) * point.friction / (N_MANN(c) * N_MANN(c)) : 0.0;
  }
}

// The series files a hot start left without their header.
struct HeadersDue {
  // Each flag is set by continue_hydrograph_series when no line of that series was kept, and
  // cleared once the next output call has dealt with the header.
  bool qw = false, qs = false, rain = false;
};
HeadersDue headers_due;

std::string rain_series_name() { return case_data.casename + "_RAIN.dat"; }
constexpr const char* rain_failure = " *** ERROR: unable to open RAIN file! name: ";

void rain_series() {
  // Taken before the unit is opened, because a file opened here needs its header, while one
  // already opened by continue_hydrograph_series gets it only if headers_due.rain is set.
  const bool opened = zan::unit_is_open(unit_rain_series);
  if (!opened) {
    const std::string name = rain_series_name();
    if (!zan::unit_open(unit_rain_series, name, zan::FileStatus::unknown)) plain_stop(rain_failure + name);
  }
  if (!opened || headers_due.rain) {
    headers_due.rain = false;
    zan::unit_write(unit_rain_series, " Rainfall Intensity (mm/hr) at user-selected cells");
    zan::unit_write(unit_rain_series, " Following cells are printed:");
    for (const HydroGPoint& point : case_data.HydroG)
      zan::unit_write(unit_rain_series, zan::ffmt("(10X,'Cell_IJ = ',I8)", point.ICELL));
    zan::unit_write(unit_rain_series, " Format: Time(min) I1 I2 ...");
  }
  const OneBased<const double> intensity = real_view(pool.rs.CELL_RAIN_INT);  // absent without rain
  // The time of this series is in minutes, unlike the hours of the discharge files.
  write_row(unit_rain_series, run.TIME / minutes, [&](const HydroGPoint& point) {
    return intensity.empty() ? 0.0 : intensity(point.ICELL) * mm_per_hour_per_m_per_s;
  });
}

// Keeps the header (`header` lines) and one line of every step the restart file holds.
std::size_t continue_series(int unit, const std::string& path, std::size_t header) {
  // One line belongs to each step, so ITIME 120 with a one-line header keeps 121 lines; a negative
  // ITIME counts as no steps.
  const auto steps = static_cast<std::size_t>(std::max(run.ITIME, 0));
  return cut_series(unit, path, [&](const std::vector<std::string_view>&) { return header + steps; });
}

}  // namespace

void continue_hydrograph_series() {
  if (run.prt.nhydrog < 1) return;
  headers_due.qw = continue_series(unit_qw, case_data.casename + "_QW.dat", 1) == 0;
  if (run.MOD_EROSION == 20) headers_due.qs = continue_series(unit_qs, case_data.casename + "_QS.dat", 1) == 0;
  // If the rain file is not opened here, its flag stays false and rain_series opens it and writes
  // the header at the first rain row.
  if (run.USER[11] > 0 && open_series(unit_rain_series, rain_series_name(), true, rain_failure)) {
    // Must agree with the lines rain_series writes: with 4 points the header has 7 lines. A change
    // there without one here would keep the wrong number of rows after a hot start.
    const std::size_t header = 3 + case_data.HydroG.size();  // three lines and a line per point
    headers_due.rain = continue_series(unit_rain_series, rain_series_name(), header) == 0;
  }
}

void output_special() {
  if (run.prt.nhydrog < 1) return;
  // checked at every step, so that a restarted run cannot leave its series empty
  if (run.prt.qunit != 1 && run.prt.qunit != 2) error_stop("Stopped in output_special UNIT", 1);
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const bool sediment = run.MOD_EROSION == 20;
  // Step 1 starts a new series; at a later step the header is written only if the hot start kept
  // no line.
  if (run.ITIME == 1 || headers_due.qw) write_header(unit_qw, "Q", cell_type, true);
  if (sediment && (run.ITIME == 1 || headers_due.qs)) write_header(unit_qs, "QS", cell_type, false);
  headers_due.qw = headers_due.qs = false;
  land_discharges(cell_type);
  const double hours = run.TIME / zan::seconds_per_hour;
  // Shared by the file row and the plot, so both show the same scaled values.
  const auto discharge_of = [&](const HydroGPoint& point) {
    return point.discharge * discharge_factor(land(cell_type, point));
  };
  write_row(unit_qw, hours, discharge_of);
  record_for_plot(hours, cell_type, discharge_of);
  if (sediment) {
    // Bounds the sum to the hydrograph_classes entries, whatever number of size classes the run
    // has; a negative number sums nothing and gives 0.
    const int classes = std::clamp(run.MSED_NFRACT, 0, hydrograph_classes);
    write_row(unit_qs, hours, [&](const HydroGPoint& point) {
      double total = 0;
      for (int k = 0; k < classes; ++k) total += point.sed_discharge[static_cast<std::size_t>(k)];
      return total * discharge_factor(false);
    });
  }
  if (run.USER[11] > 0) rain_series();
}

}  // namespace sol
