// The channel network's dense solver, lu_solve, on systems of n = 100, 300 and 1000 unknowns:
// - BM_lu_dense: a full random matrix, diagonally weighted (every product of the
//   decomposition is formed: n^3 / 3 multiply-adds);
// - BM_lu_banded: a pentadiagonal matrix, the shape of a network of one river (each row
//   couples a section with two neighbours on either side), whose zero products are skipped.
// Each iteration copies the matrix and right-hand side (n^2 and n values) and solves; the
// counter reports the allocations of a solve after the first.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/allocation_count.hpp"
#include "solver/watershed/network/lu_solve.hpp"

namespace {

// Column-major n x n: full or pentadiagonal, the diagonal weighted so that it dominates.
std::vector<double> matrix(int n, bool banded) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (banded && (i - j > 2 || j - i > 2)) continue;
      a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n] = u(gen) + (i == j ? 2.0 * n : 0.0);
    }
  }
  return a;
}

void solve(benchmark::State& state, bool banded) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> a0 = matrix(n, banded), b0(static_cast<std::size_t>(n), 1.0);
  std::vector<double> a = a0, b = b0, x(static_cast<std::size_t>(n));
  int status = 0;
  sol::lu_solve(a, n, b, x, n, status);  // sizes the solver's pivot list once
  for (auto _ : state) {
    a = a0;
    b = b0;
    sol::lu_solve(a, n, b, x, n, status);
    benchmark::DoNotOptimize(x.data());
  }
  a = a0;
  b = b0;
  const long long before = allocations.load();
  sol::lu_solve(a, n, b, x, n, status);
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}

void BM_lu_dense(benchmark::State& state) { solve(state, false); }
void BM_lu_banded(benchmark::State& state) { solve(state, true); }

}  // namespace

BENCHMARK(BM_lu_dense)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lu_banded)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
