// channel_bench: one sub-step of the explicit channel-cell solver (the flux phase with the
// outlet's discharge, chan_flux_exp, and the depth update, chan_solver_1) on a channel of
// 100,000 cells of 50 m (bottom 2 m, side slope 1, n 0.03, bed slope 0.001) flowing at its
// normal depth of 0.3 m, fed at its head with the overland water of its normal discharge.
// Reports the CPU time per channel cell and sub-step of each part (best of five rounds), of
// a whole flow step of two sub-steps (solve_chan_exp), and the allocations of the timed
// steps, which must be none.
// Usage: channel_bench [CELLS [STEPS]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "common/units.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/watershed/channel_case.hpp"

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int step_count = argc > 2 ? std::atoi(argv[2]) : 20;
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
  meshtest::MeshInput mesh = meshtest::grid(cells, 1, false, 50.0);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = 1000.0 - 0.001 * mesh.x[iv];
  chancase::load_channel_mesh(mesh);
  std::vector<int> link(static_cast<std::size_t>(cells));
  for (int c = 1; c <= cells; ++c) link[static_cast<std::size_t>(c - 1)] = c;
  chancase::lay_network({link}, cells);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "channel_bench";
  std::filesystem::create_directories(folder);
  if (!zan::unit_open(zan::unit_summary, folder / "case_OUT.dat", zan::FileStatus::unknown)) return 1;
  sol::set_chann1();
  const sol::ChannelStepFields f = sol::channel_step_fields();
  for (int c = 1; c <= cells; ++c) f.CELL_CHAN_DEPTH(c) = f.depth(c) = 0.3;
  sol::run.ITIME = 2;
  sol::run.DT = 10.0;
  sol::run.RDT = 0.1;
  sol::run.DT_CHAN = 5.0;
  const double dt = 5.0, feed = 0.282627 * sol::run.DT / f.VOL(1);

  double best_flux = 1e30, best_depth = 1e30, best_step = 1e30;
  long long allocated = 0;
  for (int round = 0; round < 5; ++round) {
    const long long before = allocations;
    double t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::chan_flux_exp(f);
    const double flux = (benchclock::cpu_seconds() - t0) / step_count;
    t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::chan_solver_1(f, dt);
    const double depth = (benchclock::cpu_seconds() - t0) / step_count;
    t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) {
      f.WD(1) = feed;
      sol::solve_chan_exp(f);
    }
    const double step = (benchclock::cpu_seconds() - t0) / step_count;
    allocated += allocations - before;
    best_flux = std::min(best_flux, flux);
    best_depth = std::min(best_depth, depth);
    best_step = std::min(best_step, step);
  }
  const double n = cells;
  std::printf("channel cells %d, %d sub-steps per round, best of 5 rounds (CPU time)\n", cells, step_count);
  std::printf("flux phase      %8.3f ms  %6.1f ns per cell\n", 1e3 * best_flux, 1e9 * best_flux / n);
  std::printf("depth update    %8.3f ms  %6.1f ns per cell\n", 1e3 * best_depth, 1e9 * best_depth / n);
  std::printf("sub-step        %8.3f ms  %6.1f ns per cell\n", 1e3 * (best_flux + best_depth),
              1e9 * (best_flux + best_depth) / n);
  std::printf("flow step (2 sub-steps, solve_chan_exp) %8.3f ms  %6.1f ns per cell\n", 1e3 * best_step,
              1e9 * best_step / n);
  std::printf("outlet discharge %.6f m3/s, depth at the middle %.6f m\n", sol::channel_network.watershed_exit.q_out,
              f.CELL_CHAN_DEPTH(cells / 2));
  std::printf("allocations during the timed steps: %lld\n", allocated);
  zan::unit_close(zan::unit_summary);
  std::filesystem::remove_all(folder);
  return allocated == 0 ? 0 : 2;
}
