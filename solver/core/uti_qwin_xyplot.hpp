// Live plot of the cumulative mass-conservation error against the step (or iteration)
// count, drawn as the run goes into Output_MISC/Cumulative_Mass_Conservation_Error.svg.
#pragma once
#include "platform/live_plot.hpp"

namespace sol {

// What the plot keeps between calls.
struct LivePlotData {
  zan::platform::PlotWindow window;  // the plot window (unit 98)
  int frame_extent = -1;             // x-axis extent of the frame drawn last; -1 before the first
};

inline LivePlotData live_plot;

// Called after each residual line: draws the frame when the plot starts or its extent
// changes, and plots a point every ITIME_FREQ steps (every 100 iterations when steady).
void uti_qwin_xyplot();

}  // namespace sol
