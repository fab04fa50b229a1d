// The bounds of a step's state (see physical_bounds.hpp): the deepest water the case allows,
// kept from the run's start and raised by the levels and the inflows of every step, and the
// one pass over the cells after the flow that checks them, with the check for numbers that
// are none.
#include "solver/run/physical_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double unset_level = -9998.0;  // a boundary level below this is unset [m]

// The highest level a boundary row gives: the level of a row that prescribes one, and the
// bed of an inflow face, where the water coming in stands at least.
double row_level(const BoundaryTable& bt, int b) {
  const BoundaryRow row = bt.row(b);
  switch (row.type()) {
    case FIX_H:
    case EXIT_H:
    case EXIT_AD: {
      const double h = bt.RBND(run.NVH, b);
      return h > unset_level ? h : -1e300;
    }
    case INLET_SC:
      return std::max(bt.RBND(run.NVH, b), bt.RBND(run.NVZB, b));
    case INLET_Q:
    case INLET_V:
      return bt.RBND(run.NVZB, b);
    default:
      return -1e300;
  }
}

double highest_boundary_level(const BoundaryTable& bt) {
  double high = -1e300;
  for (int b = 1; b <= bt.NBDF_MESH; ++b)
    if (bt.row(b).live()) high = std::max(high, row_level(bt, b));
  return high;
}

}  // namespace

double pooled_depth(const PhysicalBounds& b, double volume) {
  const std::size_t n = b.bed.size();
  if (n == 0 || volume <= 0.0) return 0.0;
  // the water that fills every cell up to the bed of cell k: bed(k) area_below(k-1) -
  // volume_below(k-1), growing with k; find the last k it does not exceed
  const auto filled_to = [&](std::size_t k) { return k == 0 ? 0.0 : b.bed[k] * b.area_below[k - 1] - b.volume_below[k - 1]; };
  std::size_t lo = 0, hi = n;  // filled_to(lo) <= volume; hi is past the last such k
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (filled_to(mid) <= volume)
      lo = mid;
    else
      hi = mid;
  }
  const double level = (volume + b.volume_below[lo]) / b.area_below[lo];
  return level - b.bed[0];
}

void physical_bounds_init(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type,
                          OneBased<const double> WD, OneBased<const double> WSE) {
  PhysicalBounds& b = physical_bounds;
  b = PhysicalBounds{};
  double high = -1e300, low = HUGE_VAL;
  // the overland solvers keep the depth in the slot of the water surface
  const bool levels_held = run.MOD_SOLVER == 3;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (cell_type(c) == 0) continue;
    low = std::min(low, m.CELL_ELEV(c));
    if (cell_type(c) > 0) {
      b.given += std::max(WD(c), 0.0) * m.VOL(c);
      high = std::max(high, levels_held ? WSE(c) : m.CELL_ELEV(c) + std::max(WD(c), 0.0));
    }
  }
  b.lowest_bed = low == HUGE_VAL ? 0.0 : low;
  b.highest_level = std::max(high, highest_boundary_level(bt));
  b.source_start = run.ITAPE_real[tape_source_volume];
  b.network_start = run.ITAPE_real[tape_network_in_volume];
  b.ready = true;
}

void pooling_table(const MeshView& m, OneBased<const int> cell_type) {
  PhysicalBounds& b = physical_bounds;
  if (b.table) return;
  std::vector<int> cells;
  cells.reserve(static_cast<std::size_t>(m.NCELL));
  for (int c = 1; c <= m.NCELL; ++c)
    if (cell_type(c) != 0) cells.push_back(c);
  std::sort(cells.begin(), cells.end(), [&](int x, int y) { return m.CELL_ELEV(x) < m.CELL_ELEV(y); });
  double area = 0.0, volume = 0.0;
  for (std::vector<double>* v : {&b.bed, &b.area_below, &b.volume_below}) v->reserve(cells.size());
  for (const int c : cells) {
    area += m.VOL(c);
    volume += m.VOL(c) * m.CELL_ELEV(c);
    b.bed.push_back(m.CELL_ELEV(c));
    b.area_below.push_back(area);
    b.volume_below.push_back(volume);
  }
  b.table = true;
}

namespace {

// The levels of the step's boundary rows and what the inlets and sources gave in it, taken in
// once a step; returns the deepest water without the pooled depth [m].
double take_in_step(const BoundaryTable& bt) {
  PhysicalBounds& b = physical_bounds;
  b.highest_level = std::max(b.highest_level, highest_boundary_level(bt));
  if (run.ITRANS == 1)
    for (const InletQ& q : case_data.inlet_q) b.given += std::max(q.Q_NOW, 0.0) * run.DT;
  return std::max(least_deepest, b.highest_level - b.lowest_bed);
}

// The depth of the water given so far pooled in the lowest cells [m], the table made first
// when it is not there.
double pooled_now(const MeshView& m, OneBased<const int> cell_type) {
  PhysicalBounds& b = physical_bounds;
  pooling_table(m, cell_type);
  const double sources = std::max(run.ITAPE_real[tape_source_volume] - b.source_start, 0.0);
  const double network = std::max(run.ITAPE_real[tape_network_in_volume] - b.network_start, 0.0);
  return pooled_depth(b, b.given + sources + network);
}

// x in 1PE11.3 without its leading blanks: an exponent of three digits keeps its blank before it.
std::string number(double x) {
  const std::string field = zan::ffmt("(1PE11.3)", x);
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

// The channel cells beside land cell c of a watershed run, as the stops name them: "" when
// none, else " It lies beside channel cell 12." (or "cells 12, 14").
std::string beside_channel(int c) {
  if (run.MOD_SOLVER == 3) return "";
  std::vector<int> cells;
  for (const ChannelLandFace& face : channel_network.chan_land_face) {
    const int k = std::abs(face.channel_cell);
    if (face.land_cell == c && std::find(cells.begin(), cells.end(), k) == cells.end()) cells.push_back(k);
  }
  if (cells.empty()) return "";
  std::string text = cells.size() > 1 ? " It lies beside channel cells " : " It lies beside channel cell ";
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? ", " : "") + std::to_string(cells[i]);
  return text + ".";
}

[[noreturn]] void too_deep(int c, double h, double deepest) {
  diverged_stop("Cell " + std::to_string(c) + " holds water " + number(h) + " m deep, more than " + number(deepest) +
                " m (ten times the deepest water the case allows)." + beside_channel(c));
}

}  // namespace

double deepest_water(const BoundaryTable& bt) {
  const double without = take_in_step(bt);
  return std::max(without, pooled_now(mesh_view(), int_view(pool.is.cell_type)));
}

void check_flow_state() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const OneBased<const double> WSE = real_view(rs.WSE), WD = real_view(rs.WD), U = real_view(rs.U),
                               V = real_view(rs.V);
  if (!physical_bounds.ready) physical_bounds_init(m, bt, cell_type, WD, WSE);
  // The pooled depth only ever raises D0, and it needs the cells sorted by bed: the pass
  // looks against the bounds without it, and only a cell beyond those asks for it.
  double D0 = take_in_step(bt);
  const auto bounds = [](double D) { return std::pair{depth_factor * D, discharge_factor * D * std::sqrt(run.GRAV * D)}; };
  const auto [within_depth, within_q] = bounds(D0);
  // one pass: the first cell that holds no number stops the run; the deepest and the fastest
  // wet cells beyond the bounds are kept
  int deep_cell = 0, fast_cell = 0;
  double depth = within_depth, q2 = within_q * within_q;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (cell_type(c) == 0) continue;
    const double u = U(c), v = V(c), h = WD(c);
    if (!std::isfinite(WSE(c)) || !std::isfinite(h) || !std::isfinite(u) || !std::isfinite(v))
      diverged_stop("Cell " + std::to_string(c) + " holds a water surface, depth or velocity that is not a number.");
    if (cell_type(c) < 1) continue;
    if (h > depth) {
      depth = h;
      deep_cell = c;
    }
    const double s = h * h * (u * u + v * v);
    if (s > q2) {
      q2 = s;
      fast_cell = c;
    }
  }
  double deepest = within_depth, q_most = within_q;
  if (deep_cell > 0 || fast_cell > 0) {
    D0 = std::max(D0, pooled_now(m, cell_type));
    std::tie(deepest, q_most) = bounds(D0);
    if (deep_cell > 0 && !(WD(deep_cell) > deepest)) deep_cell = 0;
    if (fast_cell > 0 && !(q2 > q_most * q_most)) fast_cell = 0;
  }
  if (deep_cell > 0) too_deep(deep_cell, WD(deep_cell), deepest);
  if (fast_cell > 0) {
    const double speed = std::hypot(U(fast_cell), V(fast_cell));
    diverged_stop("Cell " + std::to_string(fast_cell) +
                  zan::ffmt("(A,1PE10.3,A,1PE10.3,A,1PE10.3,A)", " carries", WD(fast_cell) * speed,
                            " m2/s (", speed, " m/s), more than", q_most,
                            " m2/s (a hundred times the critical flow of the deepest water the case allows)."));
  }
}

void check_overland_state() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const OneBased<const double> WD = real_view(rs.WD);
  if (!physical_bounds.ready) physical_bounds_init(m, bt, cell_type, WD, WD);
  const bool rain = run.MOD_RAIN >= 1 && run.ITRANS == 1;
  OneBased<const double> intensity;
  if (rain) intensity = real_view(rs.CELL_RAIN_INT);
  // one pass: the first cell that holds no number stops the run; the deepest cell is kept,
  // and the rain of the step summed at no more than the heaviest rain there is
  double deepest_now = 0.0, rain_volume = 0.0;
  int deep_cell = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (cell_type(c) == 0) continue;
    const double h = WD(c);
    if (!std::isfinite(h))
      diverged_stop("Cell " + std::to_string(c) + " holds a depth that is not a number." + beside_channel(c));
    if (rain) rain_volume += std::min(std::max(intensity(c), 0.0), heaviest_rain) * m.VOL(c);
    if (h > deepest_now) {
      deepest_now = h;
      deep_cell = c;
    }
  }
  physical_bounds.given += rain_volume * run.DT;
  double D0 = take_in_step(bt);
  if (!(deepest_now > depth_factor * D0)) return;
  D0 = std::max(D0, pooled_now(m, cell_type));
  if (deepest_now > depth_factor * D0) too_deep(deep_cell, deepest_now, depth_factor * D0);
}

}  // namespace sol
