// uti_qwin_xyplot: x from 30 to 430 pixels over the extent (steps, iterations or hours from
// TSTART), y = 30 + 200 (-log10 e / 4) with e the cumulative mass error capped at 1, so 1
// plots at the top line (30) and 1e-4 on the axis (230). An extent below one (a run shorter
// than an hour) is taken as one, and errors below 1e-6 (0 among them) as 1e-6, so no point
// is undefined.
#include "solver/core/uti_qwin_xyplot.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr float x_origin = 30.0f, plot_width = 400.0f, y_axis = 230.0f, plot_height = 200.0f;
constexpr unsigned red = 0xff0000;  // colour 255 of the window library, whose values are 0xBBGGRR
constexpr unsigned black = 0x000000;
constexpr double smallest_error = 1e-6;

void draw_frame(int extent) {
  using namespace zan::platform;
  PlotWindow& w = live_plot.window;
  if (!w.open) plot_open(w, run.misc_folder + "Cumulative_Mass_Conservation_Error.svg", "Cumulative Mass Conservation Error");
  plot_clear(w, 0xffffff);
  plot_move_to(w, x_origin, y_axis);
  plot_line_to(w, 440, y_axis, black);
  const char* label = run.ITRANS != 1      ? "Iteration Count"
                      : run.NTSTEP < 1     ? "Time(hour) from Tstart"
                                           : "No. of Time Step";
  plot_text(w, 16, 15, label);
  plot_text(w, 16, 5, "0");
  plot_text(w, 16, 51, zan::fmt_I(run.ITRANS != 1 ? run.NITER : extent, 8));
  plot_move_to(w, x_origin, y_axis);
  plot_line_to(w, x_origin, 22, black);
  plot_text(w, 1, 1, "Log10 Cumulative Mass Error");
  plot_text(w, 2, 1, "0.0");
  plot_text(w, 15, 1, "-4");
  live_plot.frame_extent = extent;
}

}  // namespace

void uti_qwin_xyplot() {
  int extent = run.NTSTEP;
  if (run.NTSTEP < 1) {
    if (run.TOTAL_SIMU_TIME <= 0.0) error_stop("Stopped in uti_qwin_xyplot.f90 TIME_SIMU", 1);
    extent = static_cast<int>(std::min(run.TOTAL_SIMU_TIME / zan::seconds_per_hour, static_cast<double>(INT_MAX)));
  }
  if (live_plot.frame_extent < 0 || extent != live_plot.frame_extent) draw_frame(extent);

  const bool steady = run.ITRANS != 1;
  const bool plotted = steady ? run.ITER % 100 == 0 : run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0;
  if (!plotted) return;

  const float divisor = static_cast<float>(std::max(steady ? run.NITER : extent, 1));
  float f = 0.0f;
  if (steady)
    f = static_cast<float>(run.ITER - 1) / divisor;
  else if (run.NTSTEP >= 1)
    f = static_cast<float>(run.ITIME - 1) / divisor;
  else
    f = static_cast<float>((run.TIME - run.TSTART) / zan::seconds_per_hour) / divisor;
  const float x = f * plot_width + x_origin;
  const double e = std::clamp(run.mass_err, smallest_error, 1.0);
  const double y = y_axis - plot_height + (-0.25 * std::log10(e)) * plot_height;

  zan::platform::PlotWindow& w = live_plot.window;
  const bool first_point = steady ? run.ITER == 1 : run.ITIME == 1;
  if (first_point)
    zan::platform::plot_move_to(w, x, y);
  else
    zan::platform::plot_line_to(w, x, y, red);
  zan::platform::plot_flush(w);
}

}  // namespace sol
