// The grain-size percentile, the fall velocity and the capacity driver over the cells of a
// sediment module: 1 M cells of 1, 5 and 20 size classes (0.0625 mm to 64 mm, a class per
// factor of 1.5 to 2), active-layer fractions that differ from cell to cell. Reports
// nanoseconds per cell and class: sed_size_percentile gathers a cell's active layer and takes
// its d50; nsed_fall_velocity fills fall_vel of every cell and class (mode 1, 20 C), without
// and with a cohesive class whose curve every cell reads; nsed_capacity fills sed_capacity of
// 5 classes by one formula (Engelund-Hansen, Meyer-Peter-Muller, Parker, Wilcock-Crowe, Yang
// 1979, Wu-Wang-Jia, Bagnold, Kuo, Ackers-White, van Rijn or the user power law),
// nsed_capacity_mixed by a formula per class, with the memory allocations of their calls.
// Then the bed layers and the vertex bed change of one sediment sub-step on the generated
// channel of 100,000 triangles (500 by 100 squares of 2 m): mergestation over three layers
// and five classes, erosion in one half of the cells and deposition in the other, and
// node_bed_change; nanoseconds per cell. Last the bed set-up of a cold start on the same
// channel from a gradation file of 50 survey points.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/allocation_count.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/capacity/nsed_capacity_mixed.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/capacity/capacity_flow.hpp"
#include "solver/sediment/bed_layers.hpp"
#include "solver/sediment/nsed_bed_gradation_setup.hpp"
#include "solver/sediment/nsed_bed_update.hpp"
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

// Two bed layers, the d90 branch of the grain shear (Rp_Grain 3), the hiding exponent 0.905
// (Meyer-Peter-Muller, Ackers-White, van Rijn), THETA_CRI 0.03 of Wu-Wang-Jia and the fall
// velocities of 20 C for Yang; the user law 1e-4 h^0.5 V^2 (u*^2 / (g h))^0.5. `codes` one
// code for the one-formula driver, or a code per class for the per-class one.
void time_capacity(benchmark::State& state, std::vector<int> codes, void (*driver)(const sol::CapacityFields&)) {
  const int classes = 5;
  module_of(classes, false);
  static captest::CapacityFlow flow = capacity_flow();
  sol::SedimentData& s = sol::sed;
  s.cap_params = codes.front() == 20 ? std::array<double, 4>{1e-4, 0.5, 2.0, 0.5}
                                     : std::array<double, 4>{0.03, 0.905, 0.002, 0.0};
  s.mod_sed_cap = std::move(codes);
  s.Rp_Grain = 3.0;
  s.sed_water_temp = 20.0;
  s.nlay.assign(cells, 2);
  s.sed_capacity.assign(static_cast<std::size_t>(cells) * classes, 0.0);
  sol::nsed_fall_velocity(1, sol::cell_class(s.fall_vel), sol::cell_class(s.sed_conc), 0);
  flow.fall.assign(s.fall_vel.begin(), s.fall_vel.end());
  const sol::CapacityFields f = flow.fields();
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    driver(f);
    allocated += allocations - before;
    benchmark::DoNotOptimize(s.sed_capacity.data());
  }
  state.SetItemsProcessed(state.iterations() * cells * classes);
  state.counters["ns_per_cell_class"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * cells * classes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocated);
}

void BM_nsed_capacity(benchmark::State& state) {
  time_capacity(state, {static_cast<int>(state.range(0))}, sol::nsed_capacity);
}
BENCHMARK(BM_nsed_capacity)->Arg(1)->Arg(4)->Arg(2)->Arg(3)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nsed_capacity)->Arg(12)->Arg(13)->Arg(14)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// Arg 0: a class each of Engelund-Hansen, Parker, Meyer-Peter-Muller, Yang 1979 and
// Wu-Wang-Jia; 7: Wu-Wang-Jia in every class.
void BM_nsed_capacity_mixed(benchmark::State& state) {
  const bool wu = state.range(0) == 7;
  time_capacity(state, wu ? std::vector<int>{-7, 7, 7, 7, 7} : std::vector<int>{-1, 2, 4, 6, 7},
                sol::nsed_capacity_mixed);
}
BENCHMARK(BM_nsed_capacity_mixed)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);
// The channel of 100,000 triangles, wet at 1 m, three layers of five classes, and an exchange
// that erodes the cells of the upstream half and raises the others by as much.
void channel_bed() {
  if (sol::sed.ncell == 100'000 && sol::sed.nlay_max == 3) return;
  benchmesh::load_channel();
  const int n = sol::run.NCELL, classes = 5, layers = 3;
  sol::SedimentData& s = sol::sed;
  s = sol::SedimentData{};
  s.ncell = n;
  s.nlay_max = layers;
  s.sed_nfract = classes;
  const std::size_t bed = static_cast<std::size_t>(n) * layers * classes, cc = static_cast<std::size_t>(n) * classes;
  for (sol::ZeroedVector<double>* v : {&s.P_bed, &s.P_bed_old}) v->assign(bed, 1.0 / classes);
  for (sol::ZeroedVector<double>* v : {&s.bed_solid_fraction, &s.bed_solid_fraction_old}) v->assign(bed, 0.6);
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

// The bed set-up of a cold start on the same channel: one zone whose layer 2 comes from a
// gradation file of 50 survey points scattered over the channel (the nearest point, and the
// bracketing one, searched per cell), layer 3 of 2 m below, two classes; then the active
// layer by d90. The zone records are restored outside the timing, as the set-up frees them.
void BM_bed_gradation_setup(benchmark::State& state) {
  if (sol::run.NCELL != 100'000) benchmesh::load_channel();
  const int n = sol::run.NCELL, classes = 2, layers = 4;
  const std::string survey = (std::filesystem::temp_directory_path() / "zan_bench_survey.dat").string();
  {
    std::ofstream out(survey);
    for (int p = 0; p < 50; ++p)
      out << 1000.0 * (0.5 + 0.5 * std::sin(1.7 * p)) << ' ' << 200.0 * (0.5 + 0.5 * std::cos(2.3 * p)) << ' '
          << 0.5 + 0.01 * p << ' ' << 30 + p << ' ' << 70 - p << '\n';
  }
  sol::SedimentData& s = sol::sed;
  s = sol::SedimentData{};
  s.ncell = n;
  s.nlay_max = layers;
  s.sed_nfract = classes;
  s.SPEC_GRAV = s.spec_grav_copy = 2.65;
  s.DEN_Bulk = {1590.0, 1590.0};
  s.DIAM_low = {0.5e-3, 1e-3};
  s.DIAM_upp = {1e-3, 2e-3};
  s.mod_alayer = 2;
  s.nalt.assign(static_cast<std::size_t>(n), 2.0);
  s.thik_al.assign(static_cast<std::size_t>(n), 0.0);
  s.nlay.assign(static_cast<std::size_t>(n), 0);
  s.lay_thick.assign(static_cast<std::size_t>(n) * layers, 0.0);
  for (sol::ZeroedVector<double>* v : {&s.P_bed, &s.P_bed_old, &s.bed_solid_fraction})
    v->assign(static_cast<std::size_t>(n) * layers * classes, 0.0);
  sol::BedZone zone;
  zone.nlay = 3;
  zone.thickness[1] = -50.0;
  zone.file_name[1] = survey;
  zone.thickness[2] = 2.0;
  zone.composition[2] = {0.5, 0.5};
  const sol::MeshView m = sol::mesh_view();
  std::vector<double> node_scratch(static_cast<std::size_t>(sol::run.NVERT));
  for (auto _ : state) {
    state.PauseTiming();
    s.bed_zone.assign(1, zone);
    s.CELL_SOIL.assign(static_cast<std::size_t>(n), 1);
    state.ResumeTiming();
    sol::nsed_bed_gradation_setup(m, node_scratch);
    sol::nsed_bed_update();
    benchmark::DoNotOptimize(s.thik_al.data());
  }
  std::filesystem::remove(survey);
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_bed_gradation_setup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
