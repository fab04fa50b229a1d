// One sediment sub-step of a mobile bed on the flow benchmark's channel: 500 by 100 squares of
// 2 m, each split into two triangles (100,000 cells), every cell wet, a flow turning over a bed
// sloping across it, 1 and 8 size classes from 0.125 mm by Engelund-Hansen, two bed layers
// (an active layer of 0.1 m over 5 m). Times nsed_substep under the equilibrium model (the
// capacity, the exchange, the limiter, the active layer, the layer stack and the new bed) and
// under the non-equilibrium model (with the erosion and deposition velocities and the
// transport of every class), and reports nanoseconds per cell and class and the allocations
// per sub-step, which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/sediment_channel.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/nsed_substep.hpp"

namespace {

using benchsed::view;

benchsed::ChannelFlow& channel() {
  static benchsed::ChannelFlow c = [] {
    benchsed::ChannelFlow f = benchsed::channel_flow();
    const sol::RealSlices& rs = sol::pool.rs;
    for (int i = 1; i <= f.m.NCELL; ++i) {
      const std::size_t j = static_cast<std::size_t>(i - 1);
      sol::real_view(rs.WD)(i) = f.WD[j];
      sol::real_view(rs.WSE)(i) = f.m.CELL_ELEV(i) + f.WD[j];
      sol::real_view(rs.U)(i) = f.U[j];
      sol::real_view(rs.V)(i) = f.V[j];
      sol::real_view(rs.PCFU1)(i) = f.ustar[j];
      sol::real_view(rs.SUY)(i) = 0.001;
      sol::real_view(rs.N_MANN)(i) = f.N_MANN[j];
      sol::int_view(sol::pool.is.cell_type)(i) = 1;
    }
    benchsed::mobile_bed_run();
    sol::run.WD_MIN = 1e-3;
    sol::run.ITIME_FREQ = 1000000000;  // no rate line in the timed sub-steps
    sol::run.SIGS = 1000.0;
    sol::case_data.casename = "bench";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zan_substep_bench";
    std::filesystem::create_directories(folder);
    sol::run.misc_folder = folder.string() + "/";
    return f;
  }();
  return c;
}

// A sediment module of `classes` classes on the channel, the bed set up and the transport of
// the step prepared.
void bed_of(const benchsed::ChannelFlow& c, int classes) {
  const sol::MeshView& m = c.m;
  sol::SedimentData& s = sol::sed;
  sol::nsed_allocate(m.NCELL, m.NFACE, sol::run.NBDF, 2, classes, 0, 0, 0, 0, 0, 0);
  s.SPEC_GRAV = s.spec_grav_copy = 2.65;
  s.sed_reduced_gravity = 1.65 * 9.807;
  s.sed_water_temp = 20.0;
  s.Rp_Grain = -1.0;
  s.mod_sed_cap.assign(static_cast<std::size_t>(classes), 1);
  s.solid_fraction.assign(static_cast<std::size_t>(classes), 0.6);
  s.mod_adap_lng = 1;
  for (int k = 0; k < classes; ++k) {
    const double d = 0.125e-3 * std::pow(2.0, k);
    s.DIAM_medium[static_cast<std::size_t>(k)] = d;
    s.DIAM_low[static_cast<std::size_t>(k)] = d / std::sqrt(2.0);
    s.DIAM_upp[static_cast<std::size_t>(k)] = d * std::sqrt(2.0);
  }
  const sol::Table3<double> P = sol::cell_layer_class(s.P_bed), packing = sol::cell_layer_class(s.bed_solid_fraction);
  const sol::Table2<double> thick(s.lay_thick.data(), m.NCELL, 2);
  for (int i = 1; i <= m.NCELL; ++i) {
    const std::size_t j = static_cast<std::size_t>(i - 1);
    s.nlay[j] = 2;
    s.thik_al[j] = 0.06;
    thick(i, 1) = 0.1;
    thick(i, 2) = 5.0;
    s.alphad[j] = 0.25;
    s.alphas[j] = 1.0;
    s.adapt_length[j] = 2.0;
    for (int l = 1; l <= 2; ++l)
      for (int k = 1; k <= classes; ++k) {
        P(i, l, k) = 1.0 / classes;
        packing(i, l, k) = 0.6;
      }
  }
  for (int& w : sol::islice(sol::pool.is.ISCR)) w = 1;
  const sol::TransportFlow flow{view(c.wet),    view(c.WSE),    view(c.WD),
                                view(c.U),      view(c.V),      view(c.N_MANN),
                                sol::real_view(sol::pool.rs.SLP_BEDX), sol::real_view(sol::pool.rs.SLP_BEDY),
                                view(c.ustar),  view(c.inv_radius), view(c.FACE_U),
                                view(c.FACE_V), {},             sol::real_view(sol::pool.rs.SCR7)};
  sol::nsed_prepare(m, flow, 0, 0);
  s.dt_sed_step = 20.0;
}

// range(0): classes; range(1): 1 the equilibrium model, 0 the non-equilibrium one.
void BM_nsed_substep(benchmark::State& state) {
  benchsed::ChannelFlow& c = channel();
  const int classes = static_cast<int>(state.range(0));
  bed_of(c, classes);
  sol::run.EQUILIBRIUM_SED_MODEL = static_cast<int>(state.range(1));
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::nsed_substep(c.m, bt, 20.0, 1);  // opens the rate file
  long long allocated = 0;
  int step = 1;
  for (auto _ : state) {
    const long long before = allocations;
    sol::run.ITIME = ++step;
    sol::nsed_substep(c.m, bt, 20.0 * step, 1);
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell_class"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * c.m.NCELL * classes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_substep"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_nsed_substep)
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 0})
    ->Args({8, 0})
    ->ArgNames({"classes", "equilibrium"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
