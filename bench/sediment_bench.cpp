// The grain-size percentile, the fall velocity and the capacity driver over the cells of a
// sediment module: 1 M cells of 1, 5 and 20 size classes (0.0625 mm to 64 mm, a class per
// factor of 1.5 to 2), active-layer fractions that differ from cell to cell. Reports
// nanoseconds per cell and class: sed_size_percentile gathers a cell's active layer and takes
// its d50; nsed_fall_velocity fills fall_vel of every cell and class (mode 1, 20 C), without
// and with a cohesive class whose curve every cell reads; nsed_capacity fills sed_capacity by
// Engelund-Hansen or Meyer-Peter-Muller on 5 classes, with the memory allocations of its calls.
// Then the bed layers and the vertex bed change of one sediment sub-step on the generated
// channel of 100,000 triangles (500 by 100 squares of 2 m): mergestation over three layers
// and five classes, erosion in one half of the cells and deposition in the other, and
// node_bed_change; nanoseconds per cell.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/allocation_count.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/capacity/capacity_flow.hpp"
#include "solver/sediment/bed_layers.hpp"
#include "bench/generated_mesh.hpp"

namespace {

constexpr int cells = 1'000'000;

// The module of `classes` classes over `cells` cells, set up once per class count.
void module_of(int classes, bool cohesive) {
  static int loaded = 0;
  static bool loaded_cohesive = false;
  if (loaded == classes && loaded_cohesive == cohesive) return;
  loaded = classes;
  loaded_cohesive = cohesive;
  sol::SedimentData& s = sol::sed;
  s = sol::SedimentData{};
  s.ncell = cells;
  s.nlay_max = 2;
  s.sed_nfract = classes;
  s.SPEC_GRAV = s.spec_grav_copy = 2.65;
  s.sed_water_temp = 20.0;
  const double ratio = std::pow(64.0 / 0.0625, 1.0 / classes);
  for (int k = 0; k < classes; ++k) {
    s.DIAM_low.push_back(0.0625e-3 * std::pow(ratio, k));
    s.DIAM_upp.push_back(0.0625e-3 * std::pow(ratio, k + 1));
    s.DIAM_medium.push_back(std::sqrt(s.DIAM_low.back() * s.DIAM_upp.back()));
  }
  const std::size_t n = static_cast<std::size_t>(cells) * static_cast<std::size_t>(classes);
  s.P_bed.assign(2 * n, 0.0);
  const sol::Table3<double> P = sol::cell_layer_class(s.P_bed);
  for (int c = 1; c <= cells; ++c) {
    double sum = 0.0;
    for (int k = 1; k <= classes; ++k) sum += P(c, 1, k) = 1.0 + 0.5 * std::sin(0.37 * c + 1.3 * k);
    for (int k = 1; k <= classes; ++k) P(c, 1, k) /= sum;
  }
  s.fall_vel.assign(n, 0.0);
  s.sed_conc.assign(n, 1e-4);
  s.mod_cohesive = s.ncls_cohesive = cohesive ? 1 : 0;
  if (cohesive) {
    s.cohesive_type.assign(static_cast<std::size_t>(cells) * sol::max_bed_layers, 1);
    sol::CohesiveProp t;
    t.FV_conc = {0.1, 1.0, 10.0, 100.0};
    t.FV_Vel = {0.01, 0.1, 1.0, 2.0};
    s.cohesive_prop = {t};
  }
  sol::run.MOD_EROSION = 1;  // no report
}

void BM_sed_size_percentile(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  module_of(classes, false);
  std::array<double, sol::max_sed_classes> p;
  for (auto _ : state) {
    double sum = 0.0;
    for (int c = 1; c <= cells; ++c)
      sum += sol::sed_size_percentile(sol::layer_fractions(c, 1, p), 0.5, sol::sed.DIAM_low, sol::sed.DIAM_upp);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cells * classes);
  state.counters["ns_per_cell_class"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * cells * classes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_sed_size_percentile)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_nsed_fall_velocity(benchmark::State& state) {
  const int classes = static_cast<int>(state.range(0));
  const bool cohesive = state.range(1) != 0;
  module_of(classes, cohesive);
  for (auto _ : state) {
    sol::nsed_fall_velocity(1, sol::cell_class(sol::sed.fall_vel), sol::cell_class(sol::sed.sed_conc), 0);
    benchmark::DoNotOptimize(sol::sed.fall_vel.data());
  }
  state.SetItemsProcessed(state.iterations() * cells * classes);
  state.counters["ns_per_cell_class"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * cells * classes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_nsed_fall_velocity)->Args({1, 0})->Args({5, 0})->Args({20, 0})->Args({5, 1})->Unit(benchmark::kMillisecond);

// Wet cells (one in ten dry) of depths 0.2 to 2 m, speeds 0.2 to 2 m/s and shear velocities
// of Manning's n 0.03.
captest::CapacityFlow capacity_flow() {
  captest::CapacityFlow flow(cells, 5);
  for (std::size_t i = 0; i < static_cast<std::size_t>(cells); ++i) {
    const double x = static_cast<double>(i);
    flow.h[i] = 1.1 + 0.9 * std::sin(0.013 * x);
    flow.U[i] = 1.1 + 0.9 * std::cos(0.007 * x);
    flow.V[i] = 0.1 * std::sin(0.029 * x);
    flow.n[i] = 0.03;
    flow.S[i] = 0.001;
    flow.ustar[i] = flow.n[i] * std::sqrt(9.807 * (flow.U[i] * flow.U[i] + flow.V[i] * flow.V[i]) / std::cbrt(flow.h[i]));
    if (i % 10 == 9) flow.wet[i] = 0;
  }
  return flow;
}

// Two bed layers, the d90 branch of the grain shear (Rp_Grain 3) and Meyer-Peter-Muller's
// hiding (exponent 0.905).
void BM_nsed_capacity(benchmark::State& state) {
  const int classes = 5;
  module_of(classes, false);
  static captest::CapacityFlow flow = capacity_flow();
  sol::SedimentData& s = sol::sed;
  s.mod_sed_cap = {static_cast<int>(state.range(0))};
  s.Rp_Grain = 3.0;
  s.cap_params = {0.0, 0.905, 0.0, 0.0};
  s.nlay.assign(cells, 2);
  s.sed_capacity.assign(static_cast<std::size_t>(cells) * classes, 0.0);
  const sol::CapacityFields f = flow.fields();
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    sol::nsed_capacity(f);
    allocated += allocations - before;
    benchmark::DoNotOptimize(s.sed_capacity.data());
  }
  state.SetItemsProcessed(state.iterations() * cells * classes);
  state.counters["ns_per_cell_class"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * cells * classes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(BM_nsed_capacity)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
// The channel of 100,000 triangles, wet at 1 m, three layers of five classes, and an exchange
// that erodes the cells of the upstream half and raises the others by as much.
void channel_bed() {
  if (sol::sed.ncell == 100'000 && sol::sed.nlay_max == 3) return;
  benchmesh::load_grid(500, 100, 2.0);
  benchmesh::connect();
  benchmesh::geometry();
  const int n = sol::run.NCELL, classes = 5, layers = 3;
  sol::SedimentData& s = sol::sed;
  s = sol::SedimentData{};
  s.ncell = n;
  s.nlay_max = layers;
  s.sed_nfract = classes;
  const std::size_t bed = static_cast<std::size_t>(n) * layers * classes, cc = static_cast<std::size_t>(n) * classes;
  for (std::vector<double>* v : {&s.P_bed, &s.P_bed_old}) v->assign(bed, 1.0 / classes);
  for (std::vector<double>* v : {&s.bed_solid_fraction, &s.bed_solid_fraction_old}) v->assign(bed, 0.6);
  s.lay_thick.assign(static_cast<std::size_t>(n) * layers, 100.0);  // never runs out while timed
  s.nlay.assign(static_cast<std::size_t>(n), layers);
  s.solid_fraction.assign(classes, 0.6);
  s.dz_bed.assign(static_cast<std::size_t>(n), 0.0);
  s.ero_dep.assign(static_cast<std::size_t>(n), 0.0);
  s.bed_exchange.assign(cc, 0.0);
  const sol::Table2<double> x = sol::cell_class(s.bed_exchange);
  const sol::OneBased<double> X = sol::real_view(sol::pool.rs.CELL_X);
  for (int i = 1; i <= n; ++i) {
    double dz = 0.0;
    for (int k = 1; k <= classes; ++k) dz += x(i, k) = (X(i) < 500.0 ? 1e-6 : -1e-6) * k;
    s.dz_bed[sol::entry_of(i)] = dz;
  }
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  for (int i = 1; i <= n; ++i) type(i) = 1;
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  for (int i = 1; i <= n; ++i) WD(i) = 1.0;
}

void BM_mergestation(benchmark::State& state) {
  channel_bed();
  const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.cell_type);
  for (auto _ : state) {
    sol::mergestation(wet, 10.0);
    benchmark::DoNotOptimize(sol::sed.lay_thick.data());
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * sol::run.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_mergestation)->Unit(benchmark::kMillisecond);

void BM_node_bed_change(benchmark::State& state) {
  channel_bed();
  const sol::MeshView m = sol::mesh_view();
  const sol::BedChangeFields f = sol::bed_change_fields();
  for (auto _ : state) {
    sol::node_bed_change(m, f);
    benchmark::DoNotOptimize(m.ELEV.first);
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * sol::run.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_node_bed_change)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
