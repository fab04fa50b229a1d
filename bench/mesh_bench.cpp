// Connectivity and geometry of the solver on generated meshes of 0.5, 1 and 2 million
// triangles (n by n squares split along a diagonal): mesh_connectivity with the link slots,
// and mesh_process with the vertex weights, as the main program and the run driver call
// them once per run. Reports the time per million cells; it stays flat as the mesh grows.
#include <benchmark/benchmark.h>

#include "solver/core/set_default.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_input.hpp"

namespace {

// A fresh run with the generated mesh of 2 n^2 triangles in the pools.
void load_grid(int n) {
  sol::run = sol::RunData{};
  sol::pool = sol::PoolData{};
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
  meshtest::load(meshtest::grid(n, n, true));
}

void connect() {
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), {}, {});
  sol::set_lbnd_ilink(m, bt);
}

void geometry() {
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::MeshView m = sol::mesh_view();
  sol::mesh_process(m, sol::boundary_table(),
                    {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4)},
                    sol::real_view(rs.cell_press_area));
  sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4),
                  sol::real_view(rs.SCR7)});
}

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
