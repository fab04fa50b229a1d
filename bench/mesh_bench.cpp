// Connectivity and geometry of the solver on generated meshes of 0.5, 1 and 2 million
// triangles (n by n squares split along a diagonal): mesh_connectivity with the link slots,
// and mesh_process with the vertex weights, as the main program and the run driver call
// them once per run. Reports the time per million cells; it stays flat as the mesh grows.
#include <benchmark/benchmark.h>

#include "bench/generated_mesh.hpp"

namespace {

using benchmesh::connect;
using benchmesh::geometry;
using benchmesh::load_grid;

void per_million_cells(benchmark::State& state) {
  state.counters["cells"] = sol::run.NCELL;
  state.counters["s_per_Mcell"] = benchmark::Counter(sol::run.NCELL / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
}

void mesh_connectivity(benchmark::State& state) {
  load_grid(static_cast<int>(state.range(0)));
  for (auto _ : state) connect();
  per_million_cells(state);
}

void mesh_geometry(benchmark::State& state) {
  load_grid(static_cast<int>(state.range(0)));
  connect();
  for (auto _ : state) geometry();
  per_million_cells(state);
}

BENCHMARK(mesh_connectivity)->Arg(500)->Arg(708)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(mesh_geometry)->Arg(500)->Arg(708)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
