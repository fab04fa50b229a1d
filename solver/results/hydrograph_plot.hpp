// hydrograph_plot: the discharges of the hydrograph points of an overland run (the columns of
// <case>_QW.dat, in their units) against time, drawn beside the monitor-point plot into
// Output_MISC/Discharge_at_Hydrograph_Points.svg: one colour per point with its column label
// as the legend, the time axis from TSTART over x = 50 .. 450 px to a whole hour past the
// time, the discharge axis from the smaller of 0 and the lowest value to the highest value
// widened by a tenth, over y = 230 .. 30 px. The history keeps at most 1000 rows of the
// series, every other row once it is full; a hot start draws the series from its own start.
// The picture is written at every progress line and output time of the run.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/live_plot.hpp"

namespace sol {

inline constexpr int hydrograph_history_length = 1000;

struct HydrographPlotData {
  zan::platform::PlotWindow window;
  std::vector<std::string> labels;     // the column labels of <case>_QW.dat
  std::vector<double> hours;           // time of each row kept [h]
  std::vector<double> values;          // row-major: the discharge of every point per row kept
  int points = 0;                      // columns per row
  double plot_x_end = 0.0;             // right end of the time axis [h]
};

inline HydrographPlotData hydrograph_plot_data;

// The row of time `hours` of the series with one discharge per point; `labels` name the
// columns (taken at the first row).
void hydrograph_record(double hours, std::span<const double> discharges, const std::vector<std::string>& labels);

// Draws the picture again and writes it (nothing before the first row).
void hydrograph_plot();

}  // namespace sol
