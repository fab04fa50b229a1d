// The grain-size percentile and the fall velocity over the cells of a sediment module: 1 M
// cells of 1, 5 and 20 size classes (0.0625 mm to 64 mm, a class per factor of 1.5 to 2),
// active-layer fractions that differ from cell to cell. Reports nanoseconds per cell and
// class: sed_size_percentile gathers a cell's active layer and takes its d50;
// nsed_fall_velocity fills fall_vel of every cell and class (mode 1, 20 C), without and with
// a cohesive class whose curve every cell reads.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"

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

}  // namespace

BENCHMARK_MAIN();
