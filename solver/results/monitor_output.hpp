// Monitor points and monitor lines: the time series <case>_PT<n>.dat of every monitor point
// and <case>_LN<k>.dat of every monitor line in Output_MISC, the history of the first two
// points (water surface, or bed in mobile-bed runs, against time) that the monitor plot
// draws, and the sums of every line. The restart file carries the history and the line
// sums, so a hot start continues them. One instance, `sol::monitor`, lives for the whole run.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/live_plot.hpp"
#include "solver/core/case_data.hpp"

namespace sol {

inline constexpr int max_monitor_points = 999;
inline constexpr int max_monitor_lines = 99;
inline constexpr int monitor_history_length = 100000;  // entries of the point history
inline constexpr int max_line_classes = 50;            // size classes of the sediment sums of a line

// What a line measures, recomputed at every call except the two cumulative volumes.
struct LineSums {
  double line_q = 0.0;         // signed discharge through the line [m3/s]
  double line_volume = 0.0;    // water volume passed since the start of the run [m3]
  double line_wse = 0.0;       // discharge-weighted water-surface elevation [m]
  double line_temp = 0.0;      // discharge-weighted temperature [C]
  double line_zbed_avg = 0.0;  // discharge-weighted bed elevation [m]
  double line_zbed_min = 0.0;  // lowest bed elevation [m]
  double line_conc = 0.0;      // discharge-weighted total volumetric concentration
  // sediment discharge per size class [m3/s]: what the last sediment call passed through the
  // line's faces over that call's interval
  std::array<double, max_line_classes> line_qs{};
  std::array<double, max_line_classes> line_qs_volume{};  // sediment volume per size class [m3], each call's once
};

// A value column of the point files: its output position and the unit factor of its entry.
struct PointColumn {
  int position = 0;
  double factor = 1.0;
};

struct MonitorData {
  // ---- point files ----
  bool points_open = false;
  int point_unit_base = 0;  // point n is written on unit point_unit_base + n
  std::array<PointColumn, n_output_positions> columns{};
  int n_columns = 0;

  // ---- history of points 1 and 2, entry k at index k-1 ----
  int monitor_hist_count = 0;
  std::vector<double> monitor_hist_time;                 // [h]
  std::array<std::vector<double>, 2> monitor_hist_value;  // points 1 and 2, output units

  // ---- line files ----
  bool lines_open = false;
  int line_unit_base = 0;           // line i (exit lines counted) is written on unit line_unit_base + i
  std::vector<LineSums> line_sums;  // line i at entry_of(i)

  double TIME_RST = 0.0;  // model time of the restart file a hot start read [s]
  std::string text;       // the data line being composed, kept so that its room is reused
};

inline MonitorData monitor;

// The monitor-point plot, an SVG picture in Output_MISC.
struct MonitorPlotData {
  zan::platform::PlotWindow window;
  double plot_x_end = 0.0;  // right end of the time axis [h]
  int drawn = 0;            // history entries drawn
  std::array<double, 2> y_min{}, y_max{};  // value range of each point's axis
  bool dry_shown = false;   // the picture says that the point is dry
};

inline MonitorPlotData monitor_plot;

// Once per unsteady step (and every outer iteration of a steady run): the values of the
// selected output variables in the cell of each monitor point, written every ITIME_FREQ
// steps, and the history of points 1 and 2. The files are opened at the first call.
void output_point_data();

// Once per unsteady step after the monitor points: redraws or extends the plot of the
// history of points 1 and 2.
void qwin_monitor_plot();

// Once per unsteady step: the discharge and the discharge-weighted water surface (and
// temperature; in a mobile-bed run the sediment discharge of every class, the concentration
// and the bed) through every monitor line, written every ITIME_FREQ steps; exit lines are
// left out. The solids a line's faces passed in a sediment call count once, whatever the
// faces' cells hold at the call of the line. A face on the mesh boundary counts its discharge out of the domain. A mobile bed
// with sediment inlets also writes the first inlet's inflow to <case>_LN_InletQ1.dat.
void output_line_data();

// The sums of line i (from 1), zero before the first call measured them.
LineSums line_sums_of(int i);

}  // namespace sol
