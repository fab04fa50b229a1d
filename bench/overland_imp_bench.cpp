// overland_imp_bench: the implicit overland step (solve_landflow_imp: per iteration the face
// conveyance, the face discharges, the linearised balance, the linear solve and the
// correction; the Green-Ampt infiltration after the iterations) on the plane of
// overland_bench, 100,000 triangles under 50 mm/h of rain with a free exit at its low edge,
// in steps of 10 s at the defaults (three iterations at most, EPS 1e-6, Newton), first
// marched through the run driver until the sheet flow covers it (each timed step starts from
// the depths the one before left). Reports the CPU time per cell of a step and of an
// iteration (best of five rounds), the iterations a step made, a whole pass of the run
// driver, and the allocations of the timed steps, which must be none.
// Usage: overland_imp_bench [NX [NY [STEPS]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "solver/core/run_data.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/time_step_control.hpp"
#include "solver/watershed/landflow_imp.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

void nothing() {}
const sol::IterationSteps steps{nothing, nothing};

int iterations = 0;  // iterations of the timed steps

// One iteration of the step, counted.
void counted_iteration(const sol::MeshView& m, const sol::BoundaryTable& bt, const sol::ImplicitStep& s) {
  ++iterations;
  sol::overland_flow_imp(m, bt, s);
}

}  // namespace

int main(int argc, char** argv) {
  wscase::Plane p;
  p.nx = argc > 1 ? std::atoi(argv[1]) : 250;
  p.ny = argc > 2 ? std::atoi(argv[2]) : 200;
  const int step_count = argc > 3 ? std::atoi(argv[3]) : 10;
  p.soil = true;
  p.solver = 2;
  p.DT = 10.0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "overland_imp_bench";
  std::filesystem::create_directories(folder);
  if (!wscase::start_plane(p, folder)) {
    std::fprintf(stderr, "the plane could not be set up\n");
    return 1;
  }
  // to a sheet flow over the whole plane: 40 passes of 10 s
  for (int n = 0; n < 40; ++n) sol::time_loop_pass(steps);

  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::ImplicitStep s = sol::implicit_step_fields();
  sol::ImplicitIteration timed;
  timed.iteration = counted_iteration;
  timed.residual_history = nothing;
  double best_step = 1e30, best_iteration = 1e30, best_pass = 1e30;
  int made = 0;
  long long allocated = 0;
  for (int round = 0; round < 5; ++round) {
    iterations = 0;
    const long long before = allocations;
    double t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) {
      sol::copyv();  // a step of its own: the last step's depths are the old level
      sol::solve_landflow_imp(m, bt, s, timed);
    }
    const double elapsed = benchclock::cpu_seconds() - t0;
    allocated += allocations - before;
    best_step = std::min(best_step, elapsed / step_count);
    best_iteration = std::min(best_iteration, elapsed / iterations);
    made = iterations;
    t0 = benchclock::cpu_seconds();
    for (int n = 0; n < step_count; ++n) sol::time_loop_pass(steps);
    best_pass = std::min(best_pass, (benchclock::cpu_seconds() - t0) / step_count);
  }
  const double cells = sol::run.NCELL;
  std::printf("cells %d faces %d, linear solver %d, NITER %d, %d steps per round, best of 5 rounds (CPU time)\n",
              sol::run.NCELL, sol::run.NFACE, sol::run.SOLVER_VAR[sol::run.NVH], sol::run.NITER, step_count);
  std::printf("implicit step   %8.2f ms  %6.1f ns per cell, %.2f iterations per step\n", 1e3 * best_step,
              1e9 * best_step / cells, static_cast<double>(made) / step_count);
  std::printf("one iteration   %8.2f ms  %6.1f ns per cell\n", 1e3 * best_iteration, 1e9 * best_iteration / cells);
  std::printf("whole pass      %8.2f ms  %6.1f ns per cell\n", 1e3 * best_pass, 1e9 * best_pass / cells);
  std::printf("allocations during the timed steps: %lld\n", allocated);
  std::filesystem::remove_all(folder);
  return allocated == 0 ? 0 : 2;
}
