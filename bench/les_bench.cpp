// The linear solvers on a generated convection-diffusion system: upwind links of a rotating
// flow plus diffusion (gen_links mode 2) on n by n squares split into triangles, or on n by n
// squares in two structured blocks side by side, with a time term on the diagonal, as an
// equation of the outer iteration hands them over. Reports nanoseconds per cell per solver
// iteration (an SOR sweep, a CGS iteration, a sweep of the line solver of the blocks) and per
// kernel call, each also in units of a plain memory-bound pass over the same arrays timed in
// the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/generated_mesh.hpp"
#include "solver/flow/equation_kit.hpp"

namespace {

// The system of one mesh, built once and kept for all benchmarks on it.
struct System {
  int n = 0;            // squares per side
  bool blocks = false;  // squares in two structured blocks, not triangles
  sol::MeshView m;
  sol::LinkMatrix A;
  std::vector<double> d, b, x, D, y, backup;
  sol::CgsVectors work;
  double stream_ns = 0;  // one memory-bound pass, per cell [ns]
};

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

void stream_pass(const sol::LinkMatrix& A, const double* d, const double* x, double* y);

System& system_of(int n, bool blocks = false) {
  static System s;
  if (s.n == n && s.blocks == blocks) return s;
  s = System{};
  s.n = n;
  s.blocks = blocks;
  if (blocks) {
    benchmesh::load_blocks(n);
  } else {
    benchmesh::load_grid(n);
  }
  benchmesh::connect();
  benchmesh::geometry();
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::RealSlices& rs = sol::pool.rs;

  // a flow turning about the centre at up to 1 m/s; diffusivity 0.05 m2/s; time step 1 s
  const sol::OneBased<double> conv = sol::real_view(rs.CONV), diff = sol::real_view(rs.SCR4);
  const double half = 0.5 * n;
  for (int f = 1; f <= m.NFACE; ++f) {
    const double xf = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))) - half;
    const double yf = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))) - half;
    conv(f) = (-yf * m.UNX(f) + xf * m.UNY(f)) / half * m.AREA(f);
    diff(f) = 0.05;
  }
  const sol::OneBased<double> acoef = sol::real_view(rs.ACOEF);
  sol::gen_links(2, sol::run.NVU, m, bt, sol::real_view(rs.AP), acoef, diff, conv, sol::real_view(rs.WD),
                 sol::real_view(rs.VIS));
  s.d.resize(static_cast<std::size_t>(m.NCELL));
  s.b = s.d;
  for (int c = 1; c <= m.NCELL; ++c) {
    double links = 0;
    for (int k = m.first_slot(c); k <= m.last_slot(c); ++k) {
      if (m.LCLFC3(k) == c) acoef(k) = 0.0;  // the walls' boundary terms have taken their links
      links += acoef(k);
    }
    s.d[static_cast<std::size_t>(c - 1)] = links + m.VOL(c) / 1.0;
    s.b[static_cast<std::size_t>(c - 1)] = std::sin(0.01 * m.CELL_X(c)) * std::cos(0.013 * m.CELL_Y(c));
  }
  s.m = m;
  s.A = sol::link_matrix(m, acoef);
  s.x.assign(s.d.size(), 0.0);
  s.D = s.y = s.backup = s.x;
  s.work = sol::solver_work();
  // the median of 21 memory-bound passes
  s.x.assign(s.x.size(), 1.0);
  std::vector<double> passes;
  for (int k = 0; k < 21; ++k) {
    const Clock::time_point t0 = Clock::now();
    stream_pass(s.A, s.d.data(), s.x.data(), s.y.data());
    benchmark::DoNotOptimize(s.y.data());
    passes.push_back(ns_since(t0) / m.NCELL);
  }
  std::nth_element(passes.begin(), passes.begin() + 10, passes.end());
  s.stream_ns = passes[10];
  return s;
}

sol::OneBased<double> view(std::vector<double>& v) { return std::span<double>(v); }

// The bandwidth floor: one pass over the arrays of a matrix-vector product (offsets, columns,
// links, diagonal, x, y) in storage order, each column read but not used to gather.
void stream_pass(const sol::LinkMatrix& A, const double* d, const double* x, double* y) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  for (int P = 0; P < A.NCELL; ++P) {
    double s = 0;
    for (int k = off[P]; k < off[P + 1]; ++k) s += a[k] * x[P] * static_cast<double>(col[k] > 0);
    y[P] = d[P] * x[P] - s;
  }
}

// Runs `run` (which returns the solver iterations it did) for every benchmark iteration and
// reports the time per cell and solver iteration, also in memory-bound passes.
template <class Run>
void per_cell_iteration(benchmark::State& state, const System& s, Run run) {
  int iterations = 0;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) {
    iterations = run();
    benchmark::ClobberMemory();
  }
  const double ns = ns_since(t0) / static_cast<double>(state.iterations()) / s.m.NCELL / iterations;
  state.counters["cells"] = s.m.NCELL;
  state.counters["solver_iterations"] = iterations;
  state.counters["ns_per_cell_iter"] = ns;
  state.counters["stream_ns"] = s.stream_ns;
  state.counters["stream_passes"] = ns / s.stream_ns;
}

void stream(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)));
  s.x.assign(s.x.size(), 1.0);
  per_cell_iteration(state, s, [&] {
    stream_pass(s.A, s.d.data(), s.x.data(), s.y.data());
    return 1;
  });
}

void matvec(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)));
  s.x.assign(s.x.size(), 1.0);
  per_cell_iteration(state, s, [&] {
    sol::cgs_matvec(s.A, std::span<const double>(s.d), std::span<const double>(s.x), view(s.y));
    return 1;
  });
}

// One DILU preconditioner solve: a forward and a backward sweep.
void dilu_solve(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)));
  sol::cgs_precond_setup(s.A, std::span<const double>(s.d), view(s.D));
  s.y = s.b;
  per_cell_iteration(state, s, [&] {
    sol::cgs_precond(0, s.A, std::span<const double>(s.d), std::span<const double>(s.D), view(s.y), s.work.r);
    return 1;
  });
}

// A solver iteration is an SOR sweep; every 20 sweeps add a residual pass.
void les_sor(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)));
  per_cell_iteration(state, s, [&] {
    return 20 * sol::les_sor(sol::run.NVU, 1, s.A, std::span<const double>(s.d), std::span<const double>(s.b), s.work.r,
                             view(s.x))
                    .passes;
  });
}

// CGS with the preconditioner USER(29) = state.range(1) (0 DILU, 3 diagonal); the timed work
// includes the copy of the right-hand side that les_cgs overwrites, and its set-up.
void cgs_on(benchmark::State& state, bool blocks) {
  System& s = system_of(static_cast<int>(state.range(0)), blocks);
  sol::run.USER[29] = static_cast<int>(state.range(1));
  per_cell_iteration(state, s, [&] {
    s.backup = s.b;
    return sol::les_cgs(sol::run.NVU, 1, s.A, std::span<const double>(s.d), view(s.D), view(s.backup), s.work,
                        view(s.x))
        .count;
  });
}

void les_cgs(benchmark::State& state) { cgs_on(state, false); }

// The same on the squares of two structured blocks: the memory-bound pass, CGS with the
// preconditioner USER(29) = state.range(1), and the line solver of the blocks with at most
// state.range(1) sweeps. A solver iteration of the line solver is a sweep; its timed work
// includes the gather, the factorisation of every block and the scatter.
void blocks_stream(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)), true);
  s.x.assign(s.x.size(), 1.0);
  per_cell_iteration(state, s, [&] {
    stream_pass(s.A, s.d.data(), s.x.data(), s.y.data());
    return 1;
  });
}

void blocks_cgs(benchmark::State& state) { cgs_on(state, true); }

void blocks_lsip(benchmark::State& state) {
  System& s = system_of(static_cast<int>(state.range(0)), true);
  sol::run.MAXSWEEP_VAR[static_cast<std::size_t>(sol::run.NVU)] = static_cast<int>(state.range(1));
  const sol::BlockLayout blocks = sol::block_layout();
  const sol::LsipWork work = sol::lsip_work();
  per_cell_iteration(state, s, [&] {
    return sol::les_lsip(sol::run.NVU, 1, blocks, s.A, std::span<const double>(s.d), std::span<const double>(s.b),
                         view(s.x), work)
        .sweeps;
  });
}

// 224 and 708 squares a side: 100,352 and 1,002,528 cells.
BENCHMARK(stream)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);
BENCHMARK(matvec)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);
BENCHMARK(dilu_solve)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);
BENCHMARK(les_sor)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);
BENCHMARK(les_cgs)->Args({224, 0})->Args({224, 3})->Args({708, 0})->Args({708, 3})->Unit(benchmark::kMillisecond);
// 1000 squares a side in two blocks of 500 by 1000: 1,000,000 cells.
BENCHMARK(blocks_stream)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(blocks_cgs)->Args({1000, 0})->Args({1000, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(blocks_lsip)->Args({1000, 1})->Args({1000, 8})->Args({1000, 30})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
