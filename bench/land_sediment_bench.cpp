// land_sediment_bench: the explicit land-surface sediment step (landflow_sed_exp: for every
// class the exchange coefficients src_sed, the upwind transport with its outflow limit and
// the relaxation toward capacity) on the plane of overland_bench (100,000 triangles under
// 50 mm/h of rain, a free exit), first marched through the run driver until the sheet flow
// covers it, with two size classes (0.1 and 0.5 mm) on a Kilinc-Richardson and then on an
// Engelund-Hansen soil. Reports the CPU time per cell and class of the step and of src_sed
// alone (best of five rounds), and the allocations of the timed steps, which must be none.
// Usage: land_sediment_bench [NX [NY [STEPS]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solve.hpp"
#include "solver/watershed/land_sediment.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

void nothing() {}
const sol::IterationSteps steps{nothing, nothing};

// The sediment state of a watershed erosion run: two classes in equal shares, a bed of d50
// 0.3 mm, 20 C, clear water.
void sediment_state(int nk) {
  sol::SedimentData& s = sol::sed;
  const std::size_t n = static_cast<std::size_t>(sol::run.NCELL), t = n * static_cast<std::size_t>(nk);
  s.ncell = sol::run.NCELL;
  s.sed_nfract = nk;
  s.nlay_max = 1;
  s.SPEC_GRAV = 2.65;
  s.sed_water_temp = 20.0;
  s.DIAM_medium = {0.1e-3, 0.5e-3};
  for (auto* v : {&s.sed_conc, &s.sed_load_old, &s.sed_dep, &s.sed_ero}) v->assign(t, 0.0);
  s.P_bed.assign(t, 1.0 / nk);
  s.conc_tot.assign(n, 0.0);
  s.cell_d50.assign(n, 0.3e-3);
  sol::case_data.landuse_class[0].CUSLE = 0.5;
  sol::case_data.landuse_class[0].PUSLE = 1.0;
  sol::case_data.soil_type[0].KUSLE = 0.3;
}

}  // namespace

int main(int argc, char** argv) {
  wscase::Plane p;
  p.nx = argc > 1 ? std::atoi(argv[1]) : 250;
  p.ny = argc > 2 ? std::atoi(argv[2]) : 200;
  const int step_count = argc > 3 ? std::atoi(argv[3]) : 10;
  p.soil = true;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "land_sediment_bench";
  std::filesystem::create_directories(folder);
  if (!wscase::start_plane(p, folder)) {
    std::fprintf(stderr, "the plane could not be set up\n");
    return 1;
  }
  for (int n = 0; n < 400; ++n) sol::time_loop_pass(steps);
  const int nk = 2;
  sediment_state(nk);
  sol::run.MOD_EROSION = 20;
  sol::landflow_velocity(sol::real_view(sol::pool.rs.WDO));

  const sol::MeshView m = sol::mesh_view();
  const sol::LandSediment f = sol::land_sediment_fields();
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::SedimentExchange x{sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                                sol::real_view(rs.SCR4)};
  const sol::OneBased<double> N = sol::real_view(rs.SCR7);
  const double per = static_cast<double>(sol::run.NCELL) * nk;
  std::printf("cells %d, %d classes, %d steps per round, best of 5 rounds (CPU time)\n", sol::run.NCELL, nk,
              step_count);
  long long allocated = 0;
  for (const int code : {1, 2}) {
    sol::case_data.soil_type[0].cap_formula = code;
    double best_step = 1e30, best_src = 1e30;
    for (int round = 0; round < 5; ++round) {
      const long long before = allocations;
      double t0 = benchclock::cpu_seconds();
      for (int n = 0; n < step_count; ++n) sol::landflow_sed_exp(m, f, x, N);
      best_step = std::min(best_step, (benchclock::cpu_seconds() - t0) / step_count);
      t0 = benchclock::cpu_seconds();
      for (int n = 0; n < step_count; ++n)
        for (int k = 1; k <= nk; ++k) sol::src_sed(k, f.WDO, f, x);
      best_src = std::min(best_src, (benchclock::cpu_seconds() - t0) / step_count);
      allocated += allocations - before;
    }
    std::printf("capacity code %d: land sediment step %8.2f ms  %6.1f ns per cell and class\n", code,
                1e3 * best_step, 1e9 * best_step / per);
    std::printf("                   of it src_sed    %8.2f ms  %6.1f ns per cell and class\n", 1e3 * best_src,
                1e9 * best_src / per);
  }
  std::printf("allocations during the timed steps: %lld\n", allocated);
  std::filesystem::remove_all(folder);
  return allocated == 0 ? 0 : 2;
}
