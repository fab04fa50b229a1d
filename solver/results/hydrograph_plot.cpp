// hydrograph_plot: the picture of the hydrograph series; what it shows in hydrograph_plot.hpp.
#include "solver/results/hydrograph_plot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

// Taken in turn by point index modulo 9, so a tenth point is drawn in the red of the first.
constexpr std::array<unsigned, 9> colours = {0xff0000, 0x0000ff, 0x008000, 0xff00ff, 0xff8000,
                                             0x008080, 0x804000, 0x000000, 0x808080};
constexpr unsigned axis_colour = 0x000000, background = 0xffffff;
// Plot area in pixels: x from 50 to 450, y from 230 up to 30. The axis strokes run a little past
// it, to x = 460 and y = 22.
constexpr float x_origin = 50.0f, x_span = 400.0f, y_origin = 230.0f, y_span = 200.0f;
constexpr int picture_width = 560;  // room for the legend right of the axes

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Converting NaN or a value outside the range of int is undefined, and clamp does not remove NaN,
// so NaN becomes 0 and the rest is held within a million pixels.
int whole_pixel(float v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e6f, 1e6f)); }

// The caller sets d.points first, because the size reserved for the values depends on it.
void open_plot() {
  HydrographPlotData& d = hydrograph_plot_data;
  zan::platform::plot_open(d.window, run.misc_folder + "Discharge_at_Hydrograph_Points.svg",
                           "Discharge at Hydrograph Points");
  d.window.width = picture_width;
  d.hours.reserve(at(hydrograph_history_length));
  d.values.reserve(at(hydrograph_history_length * d.points));
  d.plot_x_end = run.TSTART / 3600.0;
}

// Every other row kept, from the first.
void thin() {
  // Compacts in place: after row 0, kept stays below r, so no row is overwritten before it is
  // read. 1000 rows leave 500, those with even index; the newest, row 999, goes too.
  HydrographPlotData& d = hydrograph_plot_data;
  const int rows = static_cast<int>(d.hours.size());
  int kept = 0;
  for (int r = 0; r < rows; r += 2, ++kept) {
    d.hours[at(kept)] = d.hours[at(r)];
    std::copy_n(d.values.begin() + r * d.points, d.points, d.values.begin() + kept * d.points);
  }
  d.hours.resize(at(kept));
  d.values.resize(at(kept * d.points));
}

}  // namespace

void hydrograph_record(double hours, std::span<const double> discharges, const std::vector<std::string>& labels) {
  HydrographPlotData& d = hydrograph_plot_data;
  if (!d.window.open) {
    d.points = static_cast<int>(discharges.size());
    d.labels = labels;
    open_plot();
  }
  // A row of another width would shift every later value, since values are found at r * points +
  // p.
  if (static_cast<int>(discharges.size()) != d.points) return;
  // Thinning comes before the append, so the history never exceeds its limit: 1000 rows become
  // 500, then 501. Older rows end up more widely spaced than newer ones.
  if (static_cast<int>(d.hours.size()) >= hydrograph_history_length) thin();
  d.hours.push_back(hours);
  d.values.insert(d.values.end(), discharges.begin(), discharges.end());
}

void hydrograph_plot() {
  using namespace zan::platform;
  HydrographPlotData& d = hydrograph_plot_data;
  if (d.hours.empty() || d.points < 1) return;
  // The axis end moves in whole hours until strictly past this time and is kept between calls:
  // from a start at 0, t = 2.0 gives 3.0.
  const double t = d.hours.back();
  while (d.plot_x_end <= t) d.plot_x_end += 1.0;
  const auto [low_at, high_at] = std::minmax_element(d.values.begin(), d.values.end());
  const double low = std::min(0.0, *low_at);
  double high = *high_at + 0.1 * (*high_at - low);
  // Also catches a constant negative series: -5 throughout gives low -5 and high -4, which keeps
  // the divisor in y_of above zero.
  if (!(high > low)) high = low + 1.0;  // a series of zeros still has an axis

  PlotWindow& w = d.window;
  plot_clear(w, background);
  plot_move_to(w, 50, 230);
  plot_line_to(w, 460, 230, axis_colour);
  plot_move_to(w, 50, 230);
  plot_line_to(w, 50, 22, axis_colour);
  plot_text(w, 16, 28, "Time in Hour");
  plot_text(w, 16, 3, zan::fmt_I(static_cast<long long>(run.TSTART / 3600.0), 6));
  plot_text(w, 16, 52, zan::fmt_I(static_cast<long long>(d.plot_x_end + 0.9), 6));
  plot_text(w, 1, 1, "Discharge");
  plot_text(w, 15, 1, fmt::format("{:.3g}", low));
  plot_text(w, 2, 1, fmt::format("{:.3g}", high));

  const float start = static_cast<float>(run.TSTART);
  // The length of the axis in seconds, not its end time. With TSTART 3600 and plot_x_end 3 it is
  // 7200, and a row at 2 h falls on x = 50 + 400 * 3600 / 7200 = 250.
  const float end = 3600.0f * static_cast<float>(d.plot_x_end) - start;
  const auto x_of = [&](std::size_t r) {
    return whole_pixel(x_origin + x_span * (3600.0f * static_cast<float>(d.hours[r]) - start) / end);
  };
  // Pixel y grows downwards, hence the subtraction: low falls on 230 and high on 30.
  const auto y_of = [&](std::size_t r, int p) {
    const double v = d.values[r * at(d.points) + at(p)];
    return whole_pixel(y_origin - y_span * static_cast<float>((v - low) / (high - low)));
  };
  const std::size_t rows = d.hours.size();
  for (int p = 0; p < d.points; ++p) {
    const unsigned colour = colours[at(p) % colours.size()];
    // the legend: a stroke of the point's colour and its column label
    const int row = 2 + p;
    plot_move_to(w, 464, row * 16 - 8);
    plot_line_to(w, 476, row * 16 - 8, colour);
    if (at(p) < d.labels.size()) plot_text(w, row, 61, d.labels[at(p)]);
    plot_move_to(w, x_of(0), y_of(0, p));
    if (rows == 1) {  // a lone row: a short tick across it
      plot_move_to(w, x_of(0) - 3, y_of(0, p));
      plot_line_to(w, x_of(0) + 3, y_of(0, p), colour);
    }
    for (std::size_t r = 1; r < rows; ++r) plot_line_to(w, x_of(r), y_of(r, p), colour);
  }
  plot_flush(w);
}

}  // namespace sol
