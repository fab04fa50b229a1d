// The turbidity current on the flow benchmark's channel: 500 by 100 squares of 2 m, each split
// into two triangles (100,000 cells), a current of 1 m/s down the channel with a slight cross
// component over the wet cells upstream of a wavy front (the cells beyond it dry). Two
// benchmarks:
// - BM_entrainment: one call of turbidity_entrainment in mode 1 with the front zone on
//   (TC_THICKNESS 20 m), the zone found through the bucket grid (bucketed:1) or by the plain
//   search of every front cell for every cell (bucketed:0); reports the front entries, the
//   zone cells and the calls per second;
// - BM_turbidity_solve: one sediment sub-step of 20 s under the current, nsed_turbidity_SOLVE
//   for each of 5 classes, with the front damping on (TC_DAMP 0.5); reports cell-sub-steps per
//   second per class and the allocations per sub-step, which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_turbidity_solve.hpp"
#include "solver/sediment/turbidity_current.hpp"

namespace {

constexpr int classes = 5;

using benchsed::view;

struct Channel : benchsed::ConcChannel {
  std::vector<double> U, V, WD, C, RI, Ri_cell, S_MASS, VIS, CONV, conc, conc_old, share;
  int front = 0;  // front entries
};

Channel& channel() {
  static Channel ch = [] {
    Channel c;
    benchsed::conc_channel(c, classes);
    const sol::MeshView& m = c.m;
    sol::sed.sed_reduced_gravity = 1.65 * 9.807;
    const std::size_t cells = static_cast<std::size_t>(m.NCELL), faces = static_cast<std::size_t>(m.NFACE);
    c.U.assign(cells, 1.0);
    c.V.assign(cells, 0.0);
    c.WD.assign(cells, 1.0);
    c.C.assign(cells, 0.01);
    c.RI.assign(cells, 0.0);
    c.Ri_cell.assign(cells, 0.0);
    c.S_MASS.assign(cells, 1e-4);
    c.VIS.assign(cells, 0.05);
    for (int i = 1; i <= m.NCELL; ++i) {
      const double x = m.CELL_X(i), y = m.CELL_Y(i);
      const std::size_t e = static_cast<std::size_t>(i - 1);
      c.V[e] = 0.1 * std::sin(0.01 * x);
      c.C[e] = 0.01 + 0.005 * std::sin(0.02 * x + 0.1 * y);
      // a front winding across the channel
      if (x > 500 + 150 * std::sin(0.05 * y) + 60 * std::sin(0.31 * y)) {
        c.wet[e] = -2;
        c.WD[e] = 0.0;
      }
    }
    for (int f = 1; f <= m.NFACE; ++f) {
      const int a = m.LFCCL(2 * f - 1), b = m.LFCCL(2 * f);
      if (a != b && (c.wet[static_cast<std::size_t>(a - 1)] >= 1) != (c.wet[static_cast<std::size_t>(b - 1)] >= 1))
        ++c.front;
    }
    c.CONV.resize(faces);
    for (int f = 1; f <= m.NFACE; ++f) {
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
      c.CONV[static_cast<std::size_t>(f - 1)] = m.AREA(f) * (m.UNX(f) + 0.1 * std::sin(0.01 * x) * m.UNY(f));
    }
    c.conc.assign(cells * classes, 0.002);
    c.conc_old = c.conc;
    c.share.assign(cells * classes, 0.8);
    return c;
  }();
  return ch;
}

sol::TurbidityFields fields(Channel& c) {
  sol::TurbidityFields f;
  f.cell_type = view(c.wet);
  f.U = view(c.U);
  f.V = view(c.V);
  f.WD = view(c.WD);
  f.conc_tot = view(c.C);
  f.RI = std::span<double>(c.RI);
  return f;
}

void BM_entrainment(benchmark::State& state) {
  Channel& c = channel();
  sol::run.MOD_TURBIDITY = 1;
  sol::run.TC_ENTRAIN_MOD = 1.0;
  sol::run.TC_ENTRAIN_FACTOR = 1.0;
  sol::run.TC_RI_CUTOFF = 1.0;
  sol::run.TC_THICKNESS = 20.0;
  const bool bucketed = state.range(0) != 0;
  for (auto _ : state) {
    sol::turbidity_entrainment(c.m, fields(c), std::span<double>(c.Ri_cell), std::span<double>(c.S_MASS), bucketed);
    benchmark::ClobberMemory();
  }
  int zone = 0;  // cells that took the zone's Ri
  double top = 0;
  for (const double r : c.Ri_cell) top = std::max(top, r);
  for (const double r : c.Ri_cell) zone += r == top;
  state.counters["front_entries"] = c.front;
  state.counters["zone_cells"] = zone;
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_entrainment)->Arg(1)->Arg(0)->ArgName("bucketed")->Unit(benchmark::kMillisecond);

void BM_turbidity_solve(benchmark::State& state) {
  Channel& c = channel();
  const sol::MeshView& m = c.m;
  sol::run.SIGS = 1000.0;
  sol::run.TC_DAMP = 0.5;
  sol::run.TC_THICKNESS = 20.0;
  const sol::SedEquation eq = sol::sed_equation_slices();
  sol::TurbidityConc s;
  s.conc = {c.conc.data(), m.NCELL, classes};
  s.conc_old = {c.conc_old.data(), m.NCELL, classes};
  s.susp_frac = {c.share.data(), m.NCELL, classes};
  s.sed_bc = {c.bc.data(), classes, c.bt.NBDF};
  s.res = std::span<double>(c.res);
  s.WDO = view(c.WD);
  s.VIS = view(c.VIS);
  s.WD = view(c.WD);
  s.CONV = view(c.CONV);
  s.S_MASS = view(c.S_MASS);
  s.cell_wet = view(c.wet);
  s.dryf = view(c.dryf);
  s.dt = 20.0;
  long long allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    c.conc_old = c.conc;
    const long long before = allocations;
    state.ResumeTiming();
    for (int k = 1; k <= classes; ++k) sol::nsed_turbidity_SOLVE(k, m, c.bt, s, eq, 1, 0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  const double cell_class_steps = static_cast<double>(state.iterations()) * m.NCELL * classes;
  state.counters["cell_substeps_per_s_per_class"] = benchmark::Counter(cell_class_steps, benchmark::Counter::kIsRate);
  state.counters["allocations_per_substep"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_turbidity_solve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
