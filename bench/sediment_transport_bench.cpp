// The transport routines of a sediment step on the flow benchmark's channel: 500 by 100
// squares of 2 m, each split into two triangles (100,000 cells), 5 size classes from 0.125 to
// 4 mm, a flow turning and a bed sloping across it, every cell wet. Times the suspended share
// (sed_mode_split_mixed), the velocity ratio (sed_velocity_ratio), the three stages of the
// bed-load direction (sed_direction) and the overbank face fluxes with every cell an overbank
// cell (nsed_overbank), and reports nanoseconds per cell and class (per face and class for the
// direction and the face fluxes) and the allocations per call, which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_overbank.hpp"
#include "solver/sediment/sed_direction.hpp"
#include "solver/sediment/sed_mode_split.hpp"
#include "solver/sediment/sed_velocity_ratio.hpp"

namespace {

constexpr int classes = 5;

using benchsed::view;
using Channel = benchsed::ChannelFlow;

Channel& channel() {
  static Channel ch = [] {
    Channel c = benchsed::channel_flow();
    const sol::MeshView& m = c.m;
    const std::size_t cells = static_cast<std::size_t>(m.NCELL);
    sol::nsed_allocate(m.NCELL, m.NFACE, sol::run.NBDF, 1, classes, 0, 0, 0, 0, 0, 0);
    sol::sed.SPEC_GRAV = 2.65;
    for (int k = 0; k < classes; ++k) sol::sed.DIAM_medium[static_cast<std::size_t>(k)] = 0.125e-3 * std::pow(2.0, k);
    sol::sed.qs_face_y.assign(sol::sed.qs_face.size(), 0.0);
    for (int k = 1; k <= classes; ++k)
      for (double& w : sol::cell_class(sol::sed.fall_vel).column(k).all()) w = 0.01 * std::pow(2.0, k - 1);
    sol::run.C_SPIR = 1.0;
    sol::run.C_GRAV1 = 0.75;
    sol::run.mod_secondary_flow = 1;
    sol::run.mod_gravity_effect = 1;
    sol::run.sed_step_count = 5;  // no summaries
    sol::case_data.overbank.resize(cells);
    for (int ic = 1; ic <= m.NCELL; ++ic) sol::case_data.overbank[static_cast<std::size_t>(ic - 1)] = ic;
    sol::run.N_OVERBANK = m.NCELL;
    sol::overbank_setup(m, sol::real_view(sol::pool.rs.SCR1));
    return c;
  }();
  return ch;
}

// Times `call` in every iteration, after `prepare` untimed, and reports the time per item
// (cell or face) and class and the allocations per call.
template <class Prepare, class Call>
void time_calls(benchmark::State& state, long long items, Prepare&& prepare, Call&& call) {
  long long allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    const long long before = allocations;
    state.ResumeTiming();
    call();
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_item_class"] = benchmark::Counter(static_cast<double>(state.iterations()) * items * classes,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void nothing() {}

void BM_sed_mode_split_mixed(benchmark::State& state) {
  const Channel& c = channel();
  time_calls(state, c.m.NCELL, nothing, [&] {
    sol::sed_mode_split_mixed(view(c.wet), view(c.ustar), sol::cell_class(sol::sed.fall_vel),
                              sol::cell_class(sol::sed.susp_frac), 0);
  });
}
BENCHMARK(BM_sed_mode_split_mixed)->Unit(benchmark::kMillisecond);

void BM_sed_velocity_ratio(benchmark::State& state) {
  const Channel& c = channel();
  time_calls(state, c.m.NCELL, nothing, [&] {
    sol::sed_velocity_ratio(sol::cell_class(sol::sed.sed_vel_ratio), view(c.ustar), view(c.U), view(c.V), view(c.wet),
                            0);
  });
}
BENCHMARK(BM_sed_velocity_ratio)->Unit(benchmark::kMillisecond);

void BM_sed_direction(benchmark::State& state) {
  const Channel& c = channel();
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::OneBased<const double> SLP_BEDX = sol::real_view(rs.SLP_BEDX), SLP_BEDY = sol::real_view(rs.SLP_BEDY);
  const sol::BedLoadFlow flow{view(c.FACE_U), view(c.FACE_V), view(c.wet), view(c.WD),        view(c.N_MANN),
                              view(c.ustar),  SLP_BEDX,       SLP_BEDY,    view(c.inv_radius)};
  time_calls(state, c.m.NFACE, nothing, [&] { sol::sed_direction(c.m, flow); });
}
BENCHMARK(BM_sed_direction)->Unit(benchmark::kMillisecond);

// The transport vectors are set afresh before every call, which turns them into face fluxes.
void BM_nsed_overbank(benchmark::State& state) {
  const Channel& c = channel();
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::Table2<double> qx(sol::sed.qs_face.data(), c.m.NFACE, classes),
      qy(sol::sed.qs_face_y.data(), c.m.NFACE, classes);
  const auto vectors = [&] {
    for (int f = 1; f <= c.m.NFACE; ++f)
      for (int k = 1; k <= classes; ++k) {
        qx(f, k) = c.FACE_U[static_cast<std::size_t>(f - 1)];
        qy(f, k) = c.FACE_V[static_cast<std::size_t>(f - 1)];
      }
  };
  time_calls(state, c.m.NFACE, vectors, [&] {
    sol::nsed_overbank(c.m, sol::real_view(rs.SLP_BEDX), sol::real_view(rs.SLP_BEDY), qx, qy,
                       sol::cell_class(sol::sed.fall_vel), view(c.ustar), view(c.WSE), view(c.WD));
  });
}
BENCHMARK(BM_nsed_overbank)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
