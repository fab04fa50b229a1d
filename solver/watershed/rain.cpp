// Rain per cell: the gauges' step functions of time integrated over the step,
// inverse-distance-squared spreading over the cell centres, the interception store of a
// watershed cell, and the rain total that reaches the ground. Intensities in m/s, depths in m.
#include "solver/watershed/rain.hpp"

#include <algorithm>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double at_gauge = 1e-5;       // [m] a centre this close to a gauge takes its intensity
constexpr double not_at_gauge = -999.0;  // marks a cell that no gauge stands on
constexpr int channel_cell = 2;

// The rain [m] of gauge j of n over a .. b (a < b): the value of point k holds over
// (t(k-1), t(k)], the first value before t(1), nothing after the last point's time.
double gauge_rain(const GaugeSeries& series, std::size_t n, std::size_t j, int np, double a, double b) {
  const auto time = [&](int k) { return series.time[static_cast<std::size_t>(k - 1) * n + j]; };
  // the first point whose interval reaches past a: the first with a time after a
  int lo = 1, hi = np + 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (time(mid) > a)
      hi = mid;
    else
      lo = mid + 1;
  }
  double rain = 0.0;
  for (int k = lo; k <= np; ++k) {
    const double from = k == 1 ? a : std::max(time(k - 1), a);
    if (from >= b) break;
    rain += series.intensity[static_cast<std::size_t>(k - 1) * n + j] * (std::min(time(k), b) - from);
  }
  return rain;
}

}  // namespace

void uti_intp_rain(std::span<RainGauge> gauges, const GaugeSeries& series, double step_start, double step_end,
                   double RAIN_START, double RAIN_END) {
  const std::size_t n = gauges.size();
  const double a = std::max(step_start, RAIN_START), b = std::min(step_end, RAIN_END);
  for (std::size_t j = 0; j < n; ++j) {
    RainGauge& g = gauges[j];
    g.intensity = 0.0;
    if (g.np < 1 || !(b > a)) continue;
    g.intensity = gauge_rain(series, n, j, g.np, a, b) / (step_end - step_start);
  }
}

void rain_to_cells(std::span<const RainGauge> gauges, OneBased<double> CELL_RAIN_INT, OneBased<const double> CELL_X,
                   OneBased<const double> CELL_Y) {
  const int ncell = CELL_RAIN_INT.size();
  if (gauges.size() == 1) {
    for (int c = 1; c <= ncell; ++c) CELL_RAIN_INT(c) = gauges.front().intensity;
    return;
  }
  for (int c = 1; c <= ncell; ++c) {
    double r = not_at_gauge, weighted = 0.0, weights = 0.0;
    for (const RainGauge& g : gauges) {
      const double dx = CELL_X(c) - g.X, dy = CELL_Y(c) - g.Y;
      const double d2 = dx * dx + dy * dy;
      if (d2 < at_gauge * at_gauge) {
        r = g.intensity;
        continue;
      }
      weighted += g.intensity / d2;
      weights += 1.0 / d2;
    }
    CELL_RAIN_INT(c) = r == not_at_gauge ? weighted / weights : r;
  }
}

void tain_cell_int(const RainCells& cells, std::span<const RainGauge> gauges) {
  for (double& r : cells.CELL_RAIN_INT.all()) r = 0.0;
  // the part of the step that lies within the rain window
  const double start = run.TIME - run.DT;
  const double wet = std::min(run.TIME, run.RAIN_END) - std::max(start, run.RAIN_START);
  if (!(wet > 0.0)) return;
  switch (run.MOD_RAIN) {
    case 1: {
      const bool whole = start >= run.RAIN_START && run.TIME <= run.RAIN_END;
      const double r_step = whole ? run.CONST_INTENSITY : run.CONST_INTENSITY * wet / run.DT;
      for (double& r : cells.CELL_RAIN_INT.all()) r = r_step;
      break;
    }
    case 2:
      rain_to_cells(gauges, cells.CELL_RAIN_INT, cells.CELL_X, cells.CELL_Y);
      break;
    default:
      error_stop("Stopped in tain_cell_int MOD_RAIN>2", run.MOD_RAIN);
  }
  const int ncell = cells.CELL_RAIN_INT.size();
  const bool watershed = run.MOD_MODULE == 2;
  const bool dry_channels = watershed && run.USER[1] > 0;
  for (int c = 1; c <= ncell; ++c) {
    double& r = cells.CELL_RAIN_INT(c);
    // the water balance keeps the water of the cells that take part in the flow only
    if (cells.cell_type(c) == 0 || (dry_channels && cells.cell_type(c) == channel_cell)) r = 0.0;
    if (watershed) {
      double& I = cells.CELL_INTERCEPT(c);
      if (I > 0.0 && I <= run.DT * r) {
        r -= I / run.DT;
        I = 0.0;
      } else if (I > 0.0) {
        I -= run.DT * r;
        r = 0.0;
      }
    }
    cells.CELL_TOTRAIN_DEP(c) += run.DT * r;
  }
  if (run.IPRT > 2) prt_array(cells.CELL_RAIN_INT.all(), "CELL_RAIN_INTENSITY");
}

void uti_intp_rain() {
  uti_intp_rain(case_data.rain_gauge, {case_data.rain_time, case_data.rain_int}, run.TIME - run.DT, run.TIME,
                run.RAIN_START, run.RAIN_END);
}

void tain_cell_int() {
  const RealSlices& rs = pool.rs;
  tain_cell_int({int_view(pool.is.cell_type), real_view(rs.CELL_X), real_view(rs.CELL_Y), real_view(rs.CELL_RAIN_INT),
                 real_view(rs.CELL_INTERCEPT), real_view(rs.CELL_TOTRAIN_DEP)},
                case_data.rain_gauge);
}

}  // namespace sol
