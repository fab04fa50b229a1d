// The momentum predictor of one outer iteration on a generated mesh: n by n squares split
// into triangles, water 1 m deep over a flat bed with walls all round, a flow turning about
// the centre at up to 1 m/s, a viscous run with the eddy viscosity 0.01 m2/s, one unsteady
// step of 1 s. Reports nanoseconds per cell of solve_uv (assembly and both solves).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/generated_mesh.hpp"
#include "solver/flow/momentum.hpp"

namespace {

// The flow of one mesh size, set up once.
void flow_of(int n) {
  static int loaded = 0;
  if (loaded == n) return;
  loaded = n;
  benchmesh::load_grid(n);
  sol::run.ANU = 1e-6;
  benchmesh::connect();
  benchmesh::geometry();
  const sol::MeshView m = sol::mesh_view();
  const sol::RealSlices& rs = sol::pool.rs;
  sol::run.ITRANS = 1;
  sol::run.RDT = 1.0;
  sol::run.ITER = 1;
  const double half = 0.5 * n;
  for (int c = 1; c <= m.NCELL; ++c) {
    const double x = m.CELL_X(c) - half, y = m.CELL_Y(c) - half;
    sol::real_view(rs.U)(c) = sol::real_view(rs.UO)(c) = -y / half;
    sol::real_view(rs.V)(c) = sol::real_view(rs.VO)(c) = x / half;
    sol::real_view(rs.WSE)(c) = sol::real_view(rs.WD)(c) = sol::real_view(rs.WDO)(c) = 1.0;
    sol::real_view(rs.N_MANN)(c) = 0.03;
    sol::real_view(rs.VIS)(c) = 0.01;
  }
  const sol::OneBased<double> conv = sol::real_view(rs.CONV);
  for (int f = 1; f <= m.NFACE; ++f) {
    const double xf = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))) - half;
    const double yf = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))) - half;
    conv(f) = m.cell1(f) == m.cell2(f) ? 0.0 : (-yf * m.UNX(f) + xf * m.UNY(f)) / half * m.AREA(f);
  }
}

void solve_uv(benchmark::State& state) {
  flow_of(static_cast<int>(state.range(0)));
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sol::solve_uv();
    benchmark::ClobberMemory();
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["cells"] = sol::run.NCELL;
  state.counters["ns_per_cell"] = ns / static_cast<double>(state.iterations()) / sol::run.NCELL;
}

// 224 and 708 squares a side: 100,352 and 1,002,528 cells.
BENCHMARK(solve_uv)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
