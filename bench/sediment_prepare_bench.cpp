// The preparation of a sediment step and the curvature of the flow on the flow benchmark's
// channel: 500 by 100 squares of 2 m, each split into two triangles (100,000 cells), with 1
// and 8 size classes from 0.125 mm, a flow turning and a bed sloping across it, every cell
// wet. Times nsed_prepare (fall velocity, Rouse split, the three stages of the direction, the
// slope factor, the velocity ratio and the face fluxes) and radius_of_curvature, and reports
// nanoseconds per cell and class (per cell for the curvature) and the allocations per call,
// which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/radius_of_curvature.hpp"

namespace {

using benchsed::view;

// The channel's flow, with the swept flux and the work slice of the face fluxes.
struct Channel {
  benchsed::ChannelFlow flow;
  std::vector<double> SWEPT, work;
};

Channel& channel() {
  static Channel ch = [] {
    Channel c{benchsed::channel_flow(), {}, {}};
    const std::size_t faces = static_cast<std::size_t>(c.flow.m.NFACE);
    c.SWEPT.assign(faces, 0.0);
    c.work.assign(faces, 0.0);
    benchsed::mobile_bed_run();
    sol::run.MIN_RADIUS = 1.0;
    sol::run.mod_sed_velocity = 1;
    return c;
  }();
  return ch;
}

// A sediment module of `classes` classes on the channel.
void size_classes(const benchsed::ChannelFlow& c, int classes) {
  sol::nsed_allocate(c.m.NCELL, c.m.NFACE, sol::run.NBDF, 1, classes, 0, 0, 0, 0, 0, 0);
  sol::sed.SPEC_GRAV = 2.65;
  sol::sed.sed_water_temp = 20.0;
  for (int k = 0; k < classes; ++k) sol::sed.DIAM_medium[static_cast<std::size_t>(k)] = 0.125e-3 * std::pow(2.0, k);
}

void BM_nsed_prepare(benchmark::State& state) {
  Channel& ch = channel();
  const benchsed::ChannelFlow& c = ch.flow;
  const int classes = static_cast<int>(state.range(0));
  size_classes(c, classes);
  const sol::TransportFlow flow{view(c.wet),        view(c.WSE),    view(c.WD),     view(c.U),
                                view(c.V),          view(c.N_MANN), sol::real_view(sol::pool.rs.SLP_BEDX),
                                sol::real_view(sol::pool.rs.SLP_BEDY), view(c.ustar), view(c.inv_radius),
                                view(c.FACE_U),     view(c.FACE_V), view(ch.SWEPT), std::span<double>(ch.work)};
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::nsed_prepare(c.m, flow, 0, 0);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell_class"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * c.m.NCELL * classes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_nsed_prepare)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_radius_of_curvature(benchmark::State& state) {
  const benchsed::ChannelFlow& c = channel().flow;
  std::vector<double> result(static_cast<std::size_t>(c.m.NCELL));
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::radius_of_curvature(c.m, view(c.wet), view(c.FACE_U), view(c.FACE_V), view(c.U), view(c.V),
                             std::span<double>(result));
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * c.m.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_radius_of_curvature)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
