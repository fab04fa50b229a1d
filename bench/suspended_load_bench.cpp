// The suspended-load equation on the flow benchmark's channel: 500 by 100 squares of 2 m,
// each split into two triangles (100,000 cells), every cell wet at depth 1 m, a flow of
// 1 m/s down the channel with a slight cross component, sediment entering at the upstream
// end (INLET-SC) and leaving at the downstream one (EXIT-H), 5 size classes. One call of the
// benchmark is one sediment sub-step: nsed_solve_conc for each class, with the equation and
// scratch slices of the pools. Reports cell-sub-steps per second per class (a cell of one
// class advanced by one sub-step) and the allocations per sub-step, which must be none;
// convection only (SIGS 1000) and with diffusion (SIGS 0.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/run_data.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"

namespace {

constexpr int classes = 5;

using benchsed::view;

struct Channel : benchsed::ConcChannel {
  std::vector<double> WD, VIS, hc, hc_old, qs, share;
};

Channel& channel() {
  static Channel ch = [] {
    Channel c;
    benchsed::conc_channel(c, classes);
    const sol::MeshView& m = c.m;
    const std::size_t cells = static_cast<std::size_t>(m.NCELL), faces = static_cast<std::size_t>(m.NFACE);
    c.WD.assign(cells, 1.0);
    c.VIS.assign(cells, 0.05);
    c.hc.assign(cells * classes, 0.0);
    c.hc_old = c.hc;
    c.share.assign(cells * classes, 0.8);
    c.qs.resize(faces * classes);
    for (int f = 1; f <= m.NFACE; ++f) {
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
      const double u = 1.0, v = 0.1 * std::sin(0.01 * x);
      for (int k = 1; k <= classes; ++k)
        c.qs[static_cast<std::size_t>(f - 1) + faces * static_cast<std::size_t>(k - 1)] =
            m.AREA(f) * (u * m.UNX(f) + v * m.UNY(f)) * (1.0 - 0.1 * (k - 1));
    }
    return c;
  }();
  return ch;
}

void BM_nsed_solve_conc(benchmark::State& state) {
  Channel& c = channel();
  const sol::MeshView& m = c.m;
  sol::run.SIGS = state.range(0) != 0 ? 0.5 : 1000.0;
  const sol::SedEquation eq = sol::sed_equation_slices();
  const sol::SedFlow flow{view(c.WD), view(c.VIS), view(c.wet), view(c.dryf)};
  const sol::SedConc s{{c.hc.data(), m.NCELL, classes},
                       {c.hc_old.data(), m.NCELL, classes},
                       {c.qs.data(), m.NFACE, classes},
                       {c.share.data(), m.NCELL, classes},
                       {c.bc.data(), classes, c.bt.NBDF},
                       std::span<double>(c.res),
                       20.0};
  std::fill(c.hc.begin(), c.hc.end(), 0.0);
  long long allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    c.hc_old = c.hc;
    const long long before = allocations;
    state.ResumeTiming();
    for (int k = 1; k <= classes; ++k) sol::nsed_solve_conc(k, m, c.bt, flow, s, eq, 1, 0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  const double cell_class_steps = static_cast<double>(state.iterations()) * m.NCELL * classes;
  state.counters["cell_substeps_per_s_per_class"] = benchmark::Counter(cell_class_steps, benchmark::Counter::kIsRate);
  state.counters["ns_per_cell_class"] =
      benchmark::Counter(cell_class_steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_substep"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
  // the sediment the sub-steps brought in, m3 of every class together: none if the solves failed
  double held = 0;
  for (int k = 1; k <= classes; ++k)
    for (int ic = 1; ic <= m.NCELL; ++ic) held += m.VOL(ic) * s.sed_hc(ic, k);
  state.counters["sediment_m3"] = held;
}
BENCHMARK(BM_nsed_solve_conc)->Arg(0)->Arg(1)->ArgName("diffusion")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
