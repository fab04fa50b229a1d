// overland_bench: the explicit overland step (solve_landflow_exp: the face conveyance, the
// face discharges, the depth update, the Green-Ampt infiltration) on a plane of 100,000
// triangles (250 by 200 squares of 2 m, each split in two) under 50 mm/h of rain, with a
// free exit at its low edge, first marched through the run driver until the sheet flow
// covers it. Reports the CPU time per cell and step of the step alone (best of five
// rounds), the share of the face conveyance (face_vis), the CPU time of a whole pass of the
// run driver for comparison, and the allocations of the timed steps, which must be none.
// Usage: overland_bench [NX [NY [STEPS]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_vis.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solve.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

void nothing() {}
const sol::IterationSteps steps{nothing, nothing};

}  // namespace

int main(int argc, char** argv) {
  wscase::Plane p;
  p.nx = argc > 1 ? std::atoi(argv[1]) : 250;
  p.ny = argc > 2 ? std::atoi(argv[2]) : 200;
  const int step_count = argc > 3 ? std::atoi(argv[3]) : 20;
  p.soil = true;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "overland_bench";
  std::filesystem::create_directories(folder);
  if (!wscase::start_plane(p, folder)) {
    std::fprintf(stderr, "the plane could not be set up\n");
    return 1;
  }
  // to a sheet flow over the whole plane: 400 passes of 1 s
  for (int n = 0; n < 400; ++n) sol::time_loop_pass(steps);

  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OverlandStep s = sol::overland_step_fields();
  double best_step = 1e30, best_vis = 1e30, best_pass = 1e30;
  long long allocated = 0;
  // the steps called alone book nothing in the run's balance: the passes after them go on
  // from the depths and the infiltration before them, or the balance stops the run
  const std::span<double> depth = sol::rslice(sol::pool.rs.WD), infiltrated = sol::rslice(sol::pool.rs.CELL_INFIL_DEP);
  std::vector<double> depth_held(depth.size()), infiltrated_held(infiltrated.size());
  for (int round = 0; round < 5; ++round) {
    std::copy(depth.begin(), depth.end(), depth_held.begin());
    std::copy(infiltrated.begin(), infiltrated.end(), infiltrated_held.begin());
    const long long before = allocations;
    double t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::solve_landflow_exp(m, bt, s);
    const double step = (benchclock::cpu_seconds() - t0) / step_count;
    allocated += allocations - before;
    std::copy(depth_held.begin(), depth_held.end(), depth.begin());
    std::copy(infiltrated_held.begin(), infiltrated_held.end(), infiltrated.begin());
    t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::face_vis(m, bt, s.conveyance, {}, s.K, s.ETAV);
    const double vis = (benchclock::cpu_seconds() - t0) / step_count;
    t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::time_loop_pass(steps);
    const double pass = (benchclock::cpu_seconds() - t0) / step_count;
    best_step = std::min(best_step, step);
    best_vis = std::min(best_vis, vis);
    best_pass = std::min(best_pass, pass);
  }
  const double cells = sol::run.NCELL;
  std::printf("cells %d faces %d, USER(12) %d, %d steps per round, best of 5 rounds (CPU time)\n", sol::run.NCELL,
              sol::run.NFACE, sol::run.USER[12], step_count);
  std::printf("explicit step   %8.2f ms  %6.1f ns per cell\n", 1e3 * best_step, 1e9 * best_step / cells);
  std::printf("  face_vis      %8.2f ms  %6.1f ns per cell (%.0f %% of the step)\n", 1e3 * best_vis,
              1e9 * best_vis / cells, 100.0 * best_vis / best_step);
  std::printf("whole pass      %8.2f ms  %6.1f ns per cell\n", 1e3 * best_pass, 1e9 * best_pass / cells);
  std::printf("allocations during the timed steps: %lld\n", allocated);
  std::filesystem::remove_all(folder);
  return allocated == 0 ? 0 : 2;
}
