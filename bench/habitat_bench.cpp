// The sampling of the habitat analysis's cross sections on the flow benchmark's channel: 500
// by 100 squares of 2 m, each split into two triangles (100,000 cells, 1000 m by 200 m), every
// cell wet; 100 cross sections 10 m apart along the middle of the channel, each of 61 samples
// across the whole width (6,100 samples). Two benchmarks:
// - BM_sample_cross_sections: one call of sample_cross_sections, its points located through
//   the bucket index of the cells (scan:0) or by testing the cells from cell 1 (scan:1: the
//   linker routes find_cell through this program, which then calls find_cell_by_scan);
//   reports samples per second;
// - BM_build_cell_index: the index of the 100,000 cells, built once per habitat run;
// - BM_flow_indicators: the water-surface slope, the shear-stress gradient and the vorticity
//   of every cell (one panel, the whole channel its corridor); reports ns per cell;
// - BM_write_habitat_map: habitat_ZANC.dat (form:1) or habitat_TEC.dat (form:2) of the
//   100,000 cells, after the classes without cover.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "bench/generated_mesh.hpp"
#include "common/units.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/classify_habitat.hpp"
#include "solver/habitat/flow_indicators.hpp"
#include "solver/habitat/habitat_main.hpp"
#include "solver/habitat/habitat_map.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/habitat/sample_cross_sections.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"

namespace {

bool scan = false;  // locate the samples by the scan from cell 1

std::ostringstream quiet;

// The channel with its flow and its cross sections laid, once.
const sol::HabitatArrays& channel() {
  static const sol::HabitatArrays arrays = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zan_habitat_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);  // habitat_XSLocation.dat goes there
    zan::units.screen = &quiet;
    zan::unit_open(sol::unit_inf, "habitat_OUT.dat", zan::FileStatus::unknown);
    benchmesh::load_channel();
    const sol::HabitatArrays a = sol::habitat_arrays();
    for (int c = 1; c <= a.NCELL; ++c) {
      a.WD(c) = 1.0 + 0.001 * a.CELL_Y(c);
      a.U(c) = 1.0;
      a.V(c) = 0.1;
      a.WSE(c) = a.CELL_ELEV(c) + a.WD(c);
    }
    sol::habitat_input.D_interval = 10.0;
    for (int x = 0; x <= 1000; x += 5) {
      sol::habitat.left.x.push_back(x);
      sol::habitat.left.y.push_back(0.0);
      sol::habitat.right.x.push_back(x);
      sol::habitat.right.y.push_back(200.0);
    }
    sol::habitat.center.x = {5.0, 995.0};
    sol::habitat.center.y = {100.0, 100.0};
    sol::habitat_setup(a);
    sol::lay_cross_sections(a);
    return a;
  }();
  return arrays;
}

void BM_sample_cross_sections(benchmark::State& state) {
  const sol::HabitatArrays& a = channel();
  scan = state.range(0) == 1;
  for (auto _ : state) {
    sol::sample_cross_sections(a);
    zan::unit_rewind(sol::unit_inf);
    benchmark::ClobberMemory();
  }
  scan = false;
  const double samples = static_cast<double>(sol::habitat.xs.size()) * sol::xs_samples;
  state.counters["cross_sections"] = static_cast<double>(sol::habitat.xs.size());
  state.counters["samples_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * samples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_sample_cross_sections)->ArgName("scan")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_build_cell_index(benchmark::State& state) {
  const sol::MeshView m = sol::habitat_mesh(channel());
  for (auto _ : state) {
    sol::CellIndex index = sol::build_cell_index(m);
    benchmark::DoNotOptimize(index.cells.data());
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * m.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_build_cell_index)->Unit(benchmark::kMillisecond);

// The channel as one panel, its whole area the corridor, with the results' views.
sol::HabitatResults one_panel(const sol::HabitatArrays& a) {
  for (int c = 1; c <= a.NCELL; ++c) a.cell_panel(c) = 1 + sol::geomorphic_code;
  sol::habitat.n_panel = 1;
  sol::habitat.panel.assign(1, sol::Panel{});
  return sol::habitat_results(a);
}

void BM_flow_indicators(benchmark::State& state) {
  const sol::HabitatArrays& a = channel();
  const sol::HabitatResults r = one_panel(a);
  for (auto _ : state) {
    sol::wse_slope(a, r);
    sol::shear_gradient(a, r);
    sol::vorticity(a, r);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * a.NCELL,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_flow_indicators)->Unit(benchmark::kMillisecond);

void BM_write_habitat_map(benchmark::State& state) {
  const sol::HabitatArrays& a = channel();
  const sol::HabitatResults r = one_panel(a);
  sol::habitat_input.cover_shapefile = "NO_COVER";
  sol::habitat_input.unit_system = sol::habitat_unit_si;
  sol::habitat_input.map_form = static_cast<int>(state.range(0));
  sol::classify_rearing(a, r);
  for (auto _ : state) sol::write_habitat_map(a, r);
}
BENCHMARK(BM_write_habitat_map)->ArgName("form")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

// The samples' cells: through the index, or by the scan when asked for (bench/CMakeLists.txt).
extern "C" int __real__ZN3sol9find_cellERKNS_9CellIndexERKNS_8MeshViewEdd(const sol::CellIndex& index,
                                                                          const sol::MeshView& m, double x, double y);
extern "C" int __wrap__ZN3sol9find_cellERKNS_9CellIndexERKNS_8MeshViewEdd(const sol::CellIndex& index,
                                                                          const sol::MeshView& m, double x, double y) {
  return scan ? sol::find_cell_by_scan(m, x, y) : __real__ZN3sol9find_cellERKNS_9CellIndexERKNS_8MeshViewEdd(index, m, x, y);
}

BENCHMARK_MAIN();
