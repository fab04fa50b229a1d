// The nearest-survey-point scan of the bed gradation set-up: every cell of a generated mesh
// of triangles (n by n squares split along a diagonal) takes the zone of the nearest of
// 1,000 survey points scattered over it (nearest_points), a straight scan of all points per
// cell.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"

namespace {

// n by n unit squares, each two triangles, in the preprocessor's mesh data.
void load_triangles(int n) {
  pre::msh = pre::MeshData{};
  const int nv = (n + 1) * (n + 1), nc = 2 * n * n;
  pre::msh.NVERTT = nv;
  pre::msh.NCELLT = nc;
  pre::msh.X.assign(static_cast<std::size_t>(nv) + 1, 0.0);
  pre::msh.Y.assign(pre::msh.X.size(), 0.0);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      pre::msh.X[static_cast<std::size_t>(j * (n + 1) + i + 1)] = i;
      pre::msh.Y[static_cast<std::size_t>(j * (n + 1) + i + 1)] = j;
    }
  pre::msh.LCLVT1.assign(static_cast<std::size_t>(nc) + 2, 0);
  pre::msh.LCLVT2.assign(static_cast<std::size_t>(3 * nc) + 1, 0);
  int c = 0;
  const auto add = [&](int a, int b, int d) {
    ++c;
    pre::msh.LCLVT1[static_cast<std::size_t>(c) + 1] = 3 * c;
    pre::msh.LCLVT2[static_cast<std::size_t>(3 * c - 2)] = a;
    pre::msh.LCLVT2[static_cast<std::size_t>(3 * c - 1)] = b;
    pre::msh.LCLVT2[static_cast<std::size_t>(3 * c)] = d;
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1, b = a + 1, d = a + n + 1, e = d + 1;
      add(a, b, e);
      add(a, e, d);
    }
}

void nearest_survey_point(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  load_triangles(n);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> where(0.0, n);
  std::vector<double> xp(static_cast<std::size_t>(state.range(1))), yp(xp.size());
  for (std::size_t p = 0; p < xp.size(); ++p) {
    xp[p] = where(random);
    yp[p] = where(random);
  }
  for (auto _ : state) benchmark::DoNotOptimize(pre::nearest_points(xp, yp));
  state.counters["cells"] = pre::msh.NCELLT;
  state.counters["points"] = static_cast<double>(xp.size());
}

BENCHMARK(nearest_survey_point)->Args({708, 1000})->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
