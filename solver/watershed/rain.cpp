// Rain per cell: gauge intensities as step functions of time, inverse-distance-squared
// spreading over the cell centres, the interception store of a watershed cell, and the rain
// total that reaches the ground. Intensities in m/s, depths in m.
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

}  // namespace

void uti_intp_rain(std::span<RainGauge> gauges, const GaugeSeries& series, double TIME, double RAIN_START) {
  const std::size_t n = gauges.size();
  for (std::size_t j = 0; j < n; ++j) {
    RainGauge& g = gauges[j];
    g.intensity = 0.0;
    if (g.np < 1 || TIME < RAIN_START) continue;
    const auto time = [&](int k) { return series.time[static_cast<std::size_t>(k - 1) * n + j]; };
    if (TIME > time(g.np)) continue;
    int before = 0;  // points whose time lies before TIME
    while (before < g.np && time(before + 1) < TIME) ++before;
    g.intensity = series.intensity[static_cast<std::size_t>(before) * n + j];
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
  if (run.TIME < run.RAIN_START || run.TIME > run.RAIN_END) return;
  switch (run.MOD_RAIN) {
    case 1:
      for (double& r : cells.CELL_RAIN_INT.all()) r = run.CONST_INTENSITY;
      break;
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
  uti_intp_rain(case_data.rain_gauge, {case_data.rain_time, case_data.rain_int}, run.TIME, run.RAIN_START);
}

void tain_cell_int() {
  const RealSlices& rs = pool.rs;
  tain_cell_int({int_view(pool.is.cell_type), real_view(rs.CELL_X), real_view(rs.CELL_Y), real_view(rs.CELL_RAIN_INT),
                 real_view(rs.CELL_INTERCEPT), real_view(rs.CELL_TOTRAIN_DEP)},
                case_data.rain_gauge);
}

}  // namespace sol
