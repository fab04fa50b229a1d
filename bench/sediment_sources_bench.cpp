// Sediment entering a sub-step on the flow benchmark's channel (500 by 100 squares of 2 m,
// each split into two triangles: 100,000 cells), 1 and 8 size classes: bc_inlet_qs on an
// inlet of the 200 boundary faces of both ends of the channel (constant rates spread by
// capacity share, a capacity inlet that sets the concentration of its cells, a time series
// spread by capacity share), and nsed_sediment_addition on an addition zone of 10,000
// cells, active. Reports the time per call, nanoseconds per face (per cell) and class, and
// the allocations per call, which must be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/sediment_sources.hpp"

namespace {

using benchsed::view;

constexpr int zone_cells = 10'000;

struct Channel {
  benchsed::ChannelFlow flow;
  std::vector<double> CONV;
  std::vector<int> inlet_rows;  // boundary rows of the inlet
};

// The channel, the boundary faces of both of its ends made the rows of one inlet.
Channel& channel() {
  static Channel ch = [] {
    Channel c{benchsed::channel_flow(), {}, {}};
    const sol::MeshView& m = c.flow.m;
    c.CONV.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    for (int f = 1; f <= m.NFACE; ++f) c.CONV[static_cast<std::size_t>(f - 1)] = 0.5 * m.AREA(f);
    const std::span<int> LBND = sol::islice(sol::pool.is.LBND);
    double x_end = 0.0;
    for (int v = 1; v <= m.NVERT; ++v) x_end = std::max(x_end, m.X(v));
    for (int b = 1; b <= sol::run.NBDF; ++b) {
      const sol::BoundaryRowOf<int> r = sol::boundary_row(LBND, b);
      const double x1 = m.X(m.vertex1(r.IFACE)), x2 = m.X(m.vertex2(r.IFACE));
      if ((x1 == 0.0 && x2 == 0.0) || (x1 == x_end && x2 == x_end)) {
        r.ITYPE = sol::INLET_V;
        c.inlet_rows.push_back(b);
      }
    }
    sol::run.MOD_EROSION = 2;
    sol::run.RUSER[11] = 1.0;
    sol::run.itime_freq_sed = 100;
    return c;
  }();
  return ch;
}

// A module of `classes` classes on the channel with one inlet of type `type` over its rows,
// a time series per class for type 2, and one addition zone of the first 10,000 cells.
void module_of(const Channel& c, int classes, int type) {
  const sol::MeshView& m = c.flow.m;
  const int n_rows = static_cast<int>(c.inlet_rows.size());
  sol::nsed_allocate(m.NCELL, m.NFACE, sol::run.NBDF, 1, classes, 1, n_rows, classes + 1, 2 * (classes + 1), 0, 0);
  sol::SedimentData& s = sol::sed;
  s.SPEC_GRAV = 2.65;
  for (int k = 0; k < classes; ++k) s.solid_fraction[static_cast<std::size_t>(k)] = 0.6;
  const sol::Table2<double> cap = sol::cell_class(s.sed_capacity), beta = sol::cell_class(s.sed_vel_ratio);
  const sol::Table3<double> P = sol::cell_layer_class(s.P_bed);
  for (int i = 1; i <= m.NCELL; ++i)
    for (int k = 1; k <= classes; ++k) {
      cap(i, k) = 1e-4 * (1.0 + 0.5 * std::sin(0.37 * i + k));
      beta(i, k) = 1.0;
      P(i, 1, k) = 1.0 / classes;
    }
  for (int j = 0; j < n_rows; ++j) s.qs_bdf[static_cast<std::size_t>(j)] = {c.inlet_rows[static_cast<std::size_t>(j)], 1};
  sol::QsBc& bc = s.qs_bc[0];
  bc.type = type;
  for (int k = 1; k <= classes; ++k) {
    bc.rate[static_cast<std::size_t>(k - 1)] = 1e-3 * k;
    bc.function[static_cast<std::size_t>(k - 1)] = k;
  }
  // a series of two points per function: the classes' and the zone's (the last)
  for (int f = 1; f <= classes + 1; ++f) {
    const std::size_t row = 3 * static_cast<std::size_t>(f - 1), p = 2 * static_cast<std::size_t>(f - 1);
    s.LTVF[row] = static_cast<int>(p) + 1;
    s.LTVF[row + 1] = 2;
    s.LTVF[row + 2] = 1;
    s.TVFT[p] = 0.0;
    s.TVFT[p + 1] = 7200.0;
    s.TVFY[p] = 1e-3;
    s.TVFY[p + 1] = 3e-3;
  }
  s.n_sediment_addition = 1;
  s.size_sediment_addition = zone_cells;
  s.sed_add_zone.assign(1, sol::SedAddZone{});
  s.sed_add_zone[0] = {zone_cells, classes + 1, 0.0, 7200.0, {}};
  for (int k = 0; k < classes; ++k) s.sed_add_zone[0].frac[static_cast<std::size_t>(k)] = 1.0 / classes;
  s.sed_add_cells.resize(zone_cells);
  for (int j = 0; j < zone_cells; ++j) s.sed_add_cells[static_cast<std::size_t>(j)] = 5 * j + 1;
}

sol::InletFlow inlet_flow(const Channel& c) {
  return {sol::islice(sol::pool.is.LBND), view(c.flow.wet), view(c.flow.WD), view(c.flow.U),
          view(c.flow.V), c.flow.m.AREA, view(c.CONV), {}};
}

void BM_bc_inlet_qs(benchmark::State& state) {
  Channel& c = channel();
  const int classes = static_cast<int>(state.range(0)), type = static_cast<int>(state.range(1));
  module_of(c, classes, type);
  const sol::InletFlow flow = inlet_flow(c);
  sol::bc_inlet_qs(flow, 3600.0, 10.0);  // outside the timing: the first call of a run
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::bc_inlet_qs(flow, 3600.0, 10.0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  const double faces = static_cast<double>(c.inlet_rows.size());
  state.counters["faces"] = faces;
  state.counters["ns_per_face_class"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * faces * classes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_bc_inlet_qs)->ArgNames({"classes", "type"})->ArgsProduct({{1, 8}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_nsed_sediment_addition(benchmark::State& state) {
  Channel& c = channel();
  const int classes = static_cast<int>(state.range(0));
  module_of(c, classes, 0);
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::nsed_sediment_addition(c.flow.m.VOL, 3600.0, 10.0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell_class"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * zone_cells * classes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_nsed_sediment_addition)->ArgName("classes")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
