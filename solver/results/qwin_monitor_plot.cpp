// qwin_monitor_plot: the history of monitor points 1 and 2 (water surface, or bed in
// mobile-bed runs, in output units) against time, drawn into
// Output_MISC/Water_Elevation_at_Monitor_Point_1_and_2.svg (Bed_Elevation_... in mobile-bed
// runs; ..._Point_1.svg with one monitor point): point 1 red on the left axis, point 2 blue
// on the right axis. The time axis runs from TSTART over x = 50 .. 450 px to a whole hour
// past the current time; each axis spans its point's values widened by 0.2 (point 2: 0.15),
// both with the larger of the two spans, over y = 230 .. 30 px. The whole plot is redrawn
// when the time passes the end of the axis, which then moves on by whole hours; in between
// each new entry extends the curves. A history of one entry (a run's first record) is drawn
// as a short tick at that entry on its axes; a point without any record says so.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/monitor_output.hpp"

namespace sol {

namespace {

constexpr unsigned red = 0xff0000, blue = 0x0000ff, axis_colour = 0x000000, background = 0xffffff;
constexpr float x_origin = 50.0f, x_span = 400.0f, y_origin = 230.0f, y_span = 200.0f;
constexpr int picture_width = 512;  // room for the labels of the right axis (columns 58 to 64)
constexpr int first_column = 1;     // the labels of the left axis start at the picture's edge
constexpr int tick = 3;             // half the width of the mark of a lone entry [px]

bool mobile_bed() { return run.MOD_EROSION == 2; }

void open_plot() {
  MonitorPlotData& d = monitor_plot;
  if (run.IREST == 0) {
    d.plot_x_end = run.TSTART / 3600.0;
    d.drawn = 0;
  } else {
    d.plot_x_end = std::trunc(monitor.TIME_RST / 3600.0);
    d.drawn = monitor.monitor_hist_count;
  }
  // the title and the file name count the points drawn
  const std::string points = run.NPOINT > 1 ? " 1 and 2" : " 1";
  const std::string title = (mobile_bed() ? "Bed Elevation at Monitor Point" : "Water Elevation at Monitor Point") + points;
  std::string file = title + ".svg";
  std::replace(file.begin(), file.end(), ' ', '_');
  zan::platform::plot_open(d.window, run.misc_folder + file, title);
  d.window.width = picture_width;
}

// A pixel coordinate cut to a whole pixel; far outside the picture it stays far outside, and
// a coordinate that is not a number goes to the origin.
int whole_pixel(float v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e6f, 1e6f)); }

// Pixel of history entry j (from 1) of point p (1 or 2), in single precision.
int pixel_x(int j) {
  const float t = 3600.0f * static_cast<float>(monitor.monitor_hist_time[entry_of(j)]) - static_cast<float>(run.TSTART);
  const float end = 3600.0f * static_cast<float>(monitor_plot.plot_x_end) - static_cast<float>(run.TSTART);
  return whole_pixel(x_origin + x_span * t / end);
}
int pixel_y(int p, int j) {
  const float low = static_cast<float>(monitor_plot.y_min[entry_of(p)]);
  const float high = static_cast<float>(monitor_plot.y_max[entry_of(p)]);
  const float value = static_cast<float>(monitor.monitor_hist_value[entry_of(p)][entry_of(j)]);
  return whole_pixel(y_origin - y_span * (value - low) / (high - low));
}

int points_drawn() { return run.NPOINT > 1 ? 2 : 1; }

// Each point's value range widened by its margin; both ranges take the larger span.
void value_ranges() {
  MonitorPlotData& d = monitor_plot;
  const int n = monitor.monitor_hist_count;
  for (int p = 1; p <= points_drawn(); ++p) {
    const std::vector<double>& v = monitor.monitor_hist_value[entry_of(p)];
    const auto [low, high] = std::minmax_element(v.begin(), v.begin() + n);
    const double margin = p == 1 ? 0.2 : 0.15;
    d.y_min[entry_of(p)] = *low - margin;
    d.y_max[entry_of(p)] = *high + margin;
  }
  if (points_drawn() < 2) return;
  const double span1 = d.y_max[0] - d.y_min[0], span2 = d.y_max[1] - d.y_min[1];
  if (span1 < span2)
    d.y_max[0] = d.y_min[0] + span2;
  else
    d.y_max[1] = d.y_min[1] + span1;
}

void draw_axes() {
  using namespace zan::platform;
  MonitorPlotData& d = monitor_plot;
  PlotWindow& w = d.window;
  plot_clear(w, background);
  plot_move_to(w, 50, 230);
  plot_line_to(w, 460, 230, axis_colour);
  plot_text(w, 16, 28, "Time in Hour");
  plot_text(w, 16, 3, zan::fmt_I(static_cast<long long>(run.TSTART / 3600.0), 6));
  plot_text(w, 16, 52, zan::fmt_I(static_cast<long long>(d.plot_x_end + 0.9), 6));
  plot_move_to(w, 50, 230);
  plot_line_to(w, 50, 22, red);
  plot_text(w, 1, 1, mobile_bed() ? "Bed Elevation" : "Water Surface Elevation");
  plot_text(w, 15, 1, zan::fmt_F(d.y_min[0], 6, 1));
  plot_text(w, 2, 1, zan::fmt_F(d.y_max[0], 6, 1));
  plot_text(w, 6, first_column, "Point-1");
  if (points_drawn() < 2) return;
  plot_move_to(w, 450, 230);
  plot_line_to(w, 450, 22, blue);
  plot_text(w, 6, 58, "Point-2");
  plot_text(w, 15, 58, zan::fmt_F(d.y_min[1], 6, 1));
  plot_text(w, 2, 58, zan::fmt_F(d.y_max[1], 6, 1));
}

unsigned colour_of(int p) { return p == 1 ? red : blue; }

// A lone entry has no segment to show it: a short tick across it marks it.
void mark_lone_entry(int p) {
  const int x = pixel_x(1), y = pixel_y(p, 1);
  zan::platform::plot_move_to(monitor_plot.window, x - tick, y);
  zan::platform::plot_line_to(monitor_plot.window, x + tick, y, colour_of(p));
}

void redraw(double t) {
  MonitorPlotData& d = monitor_plot;
  while (3600.0 * d.plot_x_end <= t) d.plot_x_end += 1.0;
  value_ranges();
  draw_axes();
  const int n = monitor.monitor_hist_count;
  for (int p = 1; p <= points_drawn(); ++p) {
    if (n == 1) {
      mark_lone_entry(p);
      continue;
    }
    zan::platform::plot_move_to(d.window, pixel_x(1), pixel_y(p, 1));
    for (int j = 2; j <= n; ++j) zan::platform::plot_line_to(d.window, pixel_x(j), pixel_y(p, j), colour_of(p));
  }
  d.drawn = n;
}

// A line from the last entry drawn to the newest.
void extend() {
  MonitorPlotData& d = monitor_plot;
  const int n = monitor.monitor_hist_count;
  for (int p = 1; p <= points_drawn(); ++p) {
    zan::platform::plot_move_to(d.window, pixel_x(d.drawn), pixel_y(p, d.drawn));
    zan::platform::plot_line_to(d.window, pixel_x(n), pixel_y(p, n), colour_of(p));
  }
  d.drawn = n;
}

}  // namespace

void qwin_monitor_plot() {
  if (run.NPOINT < 1) return;
  MonitorPlotData& d = monitor_plot;
  if (!d.window.open) open_plot();
  if (monitor.monitor_hist_count < 1) {
    if (d.dry_shown) return;
    zan::platform::plot_clear(d.window, background);
    zan::platform::plot_text(d.window, 8, 28, "The Point is DRY currently");
    zan::platform::plot_flush(d.window);
    d.dry_shown = true;
    return;
  }
  d.dry_shown = false;
  const double t = run.Q_MIN_SKIP > 0.0 ? run.TIME_Actual : run.TIME;
  if (t > 3600.0 * d.plot_x_end) {
    redraw(t);
  } else if (monitor.monitor_hist_count > d.drawn && d.drawn >= 1) {
    extend();
  } else {
    return;
  }
  zan::platform::plot_flush(d.window);
}

}  // namespace sol
