// Rain per cell: the gauges' step functions of time integrated over the step,
// inverse-distance-squared spreading over the cell centres, the interception store of a
// watershed cell, and the rain total that reaches the ground. Intensities in m/s, depths in m.
#include "solver/watershed/rain.hpp"

#include <algorithm>
#include <array>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double at_gauge = 1e-5;       // [m] a centre this close to a gauge takes its intensity
constexpr double not_at_gauge = -999.0;  // marks a cell that no gauge stands on
constexpr int channel_cell = 2;

// The first point k (from 1) of gauge j of n whose time is after a; np + 1 when none is.
int first_after(const GaugeSeries& series, std::size_t n, std::size_t j, int np, double a) {
  int lo = 1, hi = np + 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (series.time[static_cast<std::size_t>(mid - 1) * n + j] > a)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The rain [m] of gauge j of n over a .. b (a < b): the value of point k holds over
// (t(k-1), t(k)], the first value before t(1), nothing after the last point's time.
double gauge_rain(const GaugeSeries& series, std::size_t n, std::size_t j, int np, double a, double b) {
  const auto time = [&](int k) { return series.time[static_cast<std::size_t>(k - 1) * n + j]; };
  // the first point whose interval reaches past a: the first with a time after a
  const int lo = first_after(series, n, j, np, a);
  double rain = 0.0;
  for (int k = lo; k <= np; ++k) {
    const double from = k == 1 ? a : std::max(time(k - 1), a);
    if (from >= b) break;
    rain += series.intensity[static_cast<std::size_t>(k - 1) * n + j] * (std::min(time(k), b) - from);
  }
  return rain;
}

// The value at (x, y) of the gauges' values value(j) (j from 0): with one gauge its value;
// with several, sum (v_j / d_j^2) / sum (1 / d_j^2), d_j the distance from (x, y), and a point
// within 1e-5 m of a gauge takes that gauge's value (the last such gauge of the list).
template <class Value>
double spread(std::span<const RainGauge> gauges, double x, double y, Value value) {
  if (gauges.size() == 1) return value(0);
  double r = not_at_gauge, weighted = 0.0, weights = 0.0;
  for (std::size_t j = 0; j < gauges.size(); ++j) {
    const double dx = x - gauges[j].X, dy = y - gauges[j].Y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < at_gauge * at_gauge) {
      r = value(j);
      continue;
    }
    weighted += value(j) / d2;
    weights += 1.0 / d2;
  }
  return r == not_at_gauge ? weighted / weights : r;
}

// The times within a .. b (a < b) where a gauge's rain may change: its points' times, and
// RAIN_START and RAIN_END, sorted and each once, into `edges`; false when there are more than
// `edges` holds.
bool rain_edges(std::span<const RainGauge> gauges, const GaugeSeries& series, double a, double b,
                std::span<double> edges, int& count) {
  count = 0;
  const auto add = [&](double t) {
    if (!(t > a && t < b)) return true;
    int k = 0;
    while (k < count && edges[static_cast<std::size_t>(k)] < t) ++k;
    if (k < count && edges[static_cast<std::size_t>(k)] == t) return true;
    if (count == static_cast<int>(edges.size())) return false;
    for (int i = count; i > k; --i) edges[static_cast<std::size_t>(i)] = edges[static_cast<std::size_t>(i - 1)];
    edges[static_cast<std::size_t>(k)] = t;
    ++count;
    return true;
  };
  if (!add(run.RAIN_START) || !add(run.RAIN_END)) return false;
  if (run.MOD_RAIN != 2) return true;
  const std::size_t n = gauges.size();
  for (std::size_t j = 0; j < n; ++j)
    for (int k = first_after(series, n, j, gauges[j].np, a); k <= gauges[j].np; ++k) {
      const double t = series.time[static_cast<std::size_t>(k - 1) * n + j];
      if (t >= b) break;
      if (!add(t)) return false;
    }
  return true;
}

// The pieces of the step a .. b: their lengths and every gauge's intensity over each.
void piece_the_step(RainPieces& p, std::span<const RainGauge> gauges, const GaugeSeries& series, double a, double b) {
  std::array<double, RainPieces::most - 1> edges{};
  int count = 0;
  const bool at_edges = rain_edges(gauges, series, a, b, edges, count);
  p.count = at_edges ? count + 1 : RainPieces::most;
  const auto piece_end = [&](int i) {
    if (i == p.count - 1) return b;
    return at_edges ? edges[static_cast<std::size_t>(i)] : a + (b - a) * (i + 1) / RainPieces::most;
  };
  const std::size_t n = gauges.size();
  double from = a;
  for (int i = 0; i < p.count; ++i) {
    const double to = piece_end(i), length = to - from;
    p.length[static_cast<std::size_t>(i)] = length;
    const double lo = std::max(from, run.RAIN_START), hi = std::min(to, run.RAIN_END);
    for (std::size_t j = 0; j < std::max<std::size_t>(n, 1); ++j) {
      double r = 0.0;
      if (hi > lo && length > 0.0) {
        if (run.MOD_RAIN == 1)
          r = run.CONST_INTENSITY * (hi - lo) / length;
        else if (j < n && gauges[j].np >= 1)
          r = gauge_rain(series, n, j, gauges[j].np, lo, hi) / length;
      }
      p.gauge[j * RainPieces::most + static_cast<std::size_t>(i)] = r;
    }
    from = to;
  }
}

// Cell c's pieces: its intensity over each, less what the store took first (`intercepted`
// [m]), made to add up to `total` [m], the step's ground rain the cell books.
void cell_pieces(RainPieces& p, std::span<const RainGauge> gauges, double x, double y, int c, double intercepted,
                 double total) {
  double* d = p.depth.data() + static_cast<std::size_t>(c - 1) * RainPieces::most;
  double sum = 0.0;
  for (int i = 0; i < p.count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    double r = 0.0;
    if (total > 0.0) {
      r = run.MOD_RAIN == 1 ? p.gauge[k]
                            : spread(gauges, x, y, [&](std::size_t j) { return p.gauge[j * RainPieces::most + k]; });
    }
    d[k] = std::max(r, 0.0) * p.length[k];
    const double stored = std::min(intercepted, d[k]);
    d[k] -= stored;
    intercepted -= stored;
    sum += d[k];
  }
  // the pieces' sum differs from the step's mean times DT by rounding only
  if (sum > 0.0)
    for (int i = 0; i < p.count; ++i) d[i] *= total / sum;
  else if (total > 0.0)
    d[p.count - 1] = total;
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
  for (int c = 1; c <= ncell; ++c)
    CELL_RAIN_INT(c) = spread(gauges, CELL_X(c), CELL_Y(c), [&](std::size_t j) { return gauges[j].intensity; });
}

void rain_pieces_start(int ncell, int ngauge) {
  rain_pieces = {};
  if (ncell < 1) return;
  rain_pieces.depth.assign(static_cast<std::size_t>(ncell) * RainPieces::most, 0.0);
  rain_pieces.gauge.assign(static_cast<std::size_t>(std::max(ngauge, 1)) * RainPieces::most, 0.0);
}

void tain_cell_int(const RainCells& cells, std::span<const RainGauge> gauges, const GaugeSeries& series,
                   RainPieces* pieces) {
  for (double& r : cells.CELL_RAIN_INT.all()) r = 0.0;
  // the part of the step that lies within the rain window
  const double start = run.TIME - run.DT;
  const double wet = std::min(run.TIME, run.RAIN_END) - std::max(start, run.RAIN_START);
  const std::size_t ncell = static_cast<std::size_t>(cells.CELL_RAIN_INT.size());
  RainPieces* p = pieces != nullptr && pieces->depth.size() == ncell * RainPieces::most &&
                          pieces->gauge.size() >= std::max<std::size_t>(gauges.size(), 1) * RainPieces::most
                      ? pieces
                      : nullptr;
  if (p != nullptr) {
    p->count = 1;
    p->length[0] = run.DT;
    for (std::size_t c = 0; c < ncell; ++c) p->depth[c * RainPieces::most] = 0.0;
  }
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
  if (p != nullptr) piece_the_step(*p, gauges, series, start, run.TIME);
  const bool watershed = run.MOD_MODULE == 2;
  const bool dry_channels = watershed && run.USER[1] > 0;
  for (int c = 1; c <= cells.CELL_RAIN_INT.size(); ++c) {
    double& r = cells.CELL_RAIN_INT(c);
    // the water balance keeps the water of the cells that take part in the flow only
    if (cells.cell_type(c) == 0 || (dry_channels && cells.cell_type(c) == channel_cell)) r = 0.0;
    double intercepted = 0.0;
    if (watershed) {
      double& I = cells.CELL_INTERCEPT(c);
      if (I > 0.0 && I <= run.DT * r) {
        intercepted = I;
        r -= I / run.DT;
        I = 0.0;
      } else if (I > 0.0) {
        intercepted = run.DT * r;
        I -= run.DT * r;
        r = 0.0;
      }
    }
    cells.CELL_TOTRAIN_DEP(c) += run.DT * r;
    if (p != nullptr) cell_pieces(*p, gauges, cells.CELL_X(c), cells.CELL_Y(c), c, intercepted, run.DT * r);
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
                case_data.rain_gauge, {case_data.rain_time, case_data.rain_int}, &rain_pieces);
}

}  // namespace sol
