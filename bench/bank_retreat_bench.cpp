// The linear-retreat banks on a moving mesh. First the relaxation and bed remap of a mesh of
// 316 by 316 unit squares (100,489 vertices) after a line of vertices across its middle moved
// by 0.3 of a cell, its boundary fixed: sweeps and time of bank_mesh_remap. Then the bank
// model's share of a sediment sub-step with 1,000 toe records (lines of three vertices on a
// mesh of 8 by 1,001 squares, every toe eroding by law 2): the toe rates, the spread, the line
// moves and the bank cells' exchange, time per sub-step and the allocations of the timed
// sub-steps, which must be none.
// Usage: bank_retreat_bench [SUBSTEPS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/allocation_count.hpp"
#include "solver/banks/bank_erosion_init.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/nsed_bank_erosion.hpp"
#include "tests/solver/banks/bank_erosion_fixture.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int wall(double, double) { return sol::WALL; }

void relaxation() {
  const int n = 316;
  banktest::RetreatGrid g(n, n, 1.0, 1.0, wall);
  for (std::size_t v = 0; v < g.X.size(); ++v) g.ELEV[v] = 0.01 * g.X[v] + 0.02 * g.Y[v];
  std::vector<int> codes(g.X.size(), 0), cell_bank(static_cast<std::size_t>(g.m.NCELL), 0);
  const std::vector<double> xr = g.X, yr = g.Y;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const std::size_t v = static_cast<std::size_t>(g.vertex(i, j) - 1);
      if (i == 0 || j == 0 || i == n || j == n) codes[v] = 2;
      if (i == n / 2 && j > 0 && j < n) {
        codes[v] = 1;
        g.X[v] += 0.3;
      }
    }
  sol::BankVertexLists lists;
  sol::bank_vertex_lists(g.m, lists);
  std::vector<double> SCR2(g.X.size()), SCR3(g.X.size()), stiffness;
  const auto start = std::chrono::steady_clock::now();
  const int sweeps = sol::bank_mesh_remap(
      g.m, sol::RemapFields{&lists, codes, cell_bank, std::span<const double>(xr), std::span<const double>(yr),
                            std::span<const double>(xr), std::span<const double>(yr), std::span<double>(SCR2),
                            std::span<double>(SCR3), &stiffness});
  const double t = seconds_since(start);
  std::printf("bank_mesh_remap, %d vertices: %d sweeps, %.3f s (%.1f ns per vertex and sweep)\n", g.m.NVERT, sweeps, t,
              1e9 * t / (static_cast<double>(g.m.NVERT) * sweeps));
}

int substeps(int count) {
  const int rows = 1001;
  banktest::RetreatGrid g(8, rows, 1.0, 1.0, wall);
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= 8; ++i) g.ELEV[static_cast<std::size_t>(g.vertex(i, j) - 1)] = std::clamp(i - 3.0, 0.0, 2.0);
  g.geometry();
  sol::run = sol::RunData{};
  sol::run.MOD_BANK_ERO = 2;
  sol::run.WD_MIN = 0.01;
  sol::bank = sol::BankData{};
  banktest::one_layer_bed(g.m.NCELL, 1);
  sol::bank.VERT_BANK.assign(g.X.size(), 0);
  for (int j = 1; j <= 1000; ++j) sol::bank.bank_segment.push_back(banktest::bank_pair(g.vertex(3, j), g.vertex(5, j)));
  sol::bank_erosion_init(g.m, g.bt);
  const std::size_t ncell = static_cast<std::size_t>(g.m.NCELL), nvert = g.X.size();
  std::vector<int> wet(ncell, 1);
  std::vector<double> WSE(ncell, 1.0), ustar(ncell, std::sqrt(0.002));
  std::vector<double> XO(nvert), YO(nvert), SCR1(std::max(nvert, ncell)), SCR2(nvert), SCR3(nvert);
  const sol::RetreatFlow flow{std::span<const int>(wet), std::span<const double>(WSE), std::span<const double>(ustar)};
  const auto one = [&] {
    for (std::size_t c = 0; c < ncell; ++c) sol::sed.bed_exchange[c] = g.CELL_X[c] < 3 ? 0.0012 : 0.0;
    sol::bank_lateral_rate(g.m, flow, 60.0);
    sol::bank_toe_exchange_spread(g.m, std::span<const int>(wet), std::span<double>(SCR1));
    sol::nsed_bank_erosion(g.m, std::span<const int>(wet), std::span<double>(XO), std::span<double>(YO),
                           std::span<double>(SCR1), std::span<double>(SCR2), std::span<double>(SCR3), 0.0);
    sol::bank_cell_exchange_update(g.m, std::span<const double>(SCR1));
  };
  one();  // warm-up
  allocations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < count; ++k) one();
  const double t = seconds_since(start);
  const long long allocated = allocations;
  std::printf("sub-step of 1000 toe records on %d cells: %.1f us per sub-step\n", g.m.NCELL, 1e6 * t / count);
  std::printf("allocations during the sub-steps: %lld\n", allocated);
  return allocated == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  relaxation();
  return substeps(argc > 1 ? std::atoi(argv[1]) : 200);
}
