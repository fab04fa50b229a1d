// overland_plane: the refinement study of the explicit overland step on the plane of the
// physics tests (100 m long, 6 cells wide, bed slope 0.01, Manning's n 0.03, 50 mm/h of rain,
// a free exit at the low edge) at cell sizes of 4, 2, 1 and 0.5 m, on squares split into
// triangles, regular and jittered, at steps of dx^2 / 4 (s, dx in m), so that the explicit
// step takes the diffusion of the sheet flow at the same ratio on every mesh. Prints per
// mesh the unit outflow at t_c / 2 over its kinematic value 0.5^(5/3) i L, the time at which
// the outflow reaches 95 % of i L over t_c, the area-weighted mean |h - h_kinematic| at
// t_c / 2, the largest water-balance error of a step relative to the rain, and the CPU time.
// Usage: overland_plane
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/cpu_time.hpp"
#include "common/units.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

void nothing() {}
const sol::IterationSteps steps{nothing, nothing};

double kinematic_depth(const wscase::Plane& p, double x, double t) {
  const double alpha = std::sqrt(p.slope) / p.manning;
  return std::min(p.intensity() * t, std::pow(p.intensity() * x / alpha, 0.6));
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "overland_plane";
  std::printf("%-9s %6s %7s %8s %10s %9s %11s %10s %8s\n", "mesh", "dx[m]", "cells", "DT[s]", "q(tc/2)", "t95/tc",
              "|h-hk|[m]", "balance", "CPU[s]");
  for (const double jitter : {0.0, 0.2})
    for (const double dx : {4.0, 2.0, 1.0, 0.5}) {
      sol::reset_module_data();
      sol::set_constants();
      sol::set_default_solver();
      sol::set_default_params();
      std::filesystem::create_directories(folder);
      wscase::Plane p;
      p.dx = dx;
      p.nx = static_cast<int>(100.0 / dx);
      p.ny = 6;
      p.jitter = jitter;
      p.DT = 0.25 * dx * dx;
      if (!wscase::start_plane(p, folder)) return 1;
      const double tc = wscase::concentration_time(p), iL = p.intensity() * p.length();
      const int half = static_cast<int>(std::lround(0.5 * tc / p.DT)), steps_total = static_cast<int>(1.5 * tc / p.DT);
      std::vector<double> t, q;
      double error = 0.0, worst = 0.0;
      const double t0 = benchclock::cpu_seconds();
      for (int n = 1; n <= steps_total; ++n) {
        const double at = sol::run.TIME;
        sol::time_loop_pass(steps);
        t.push_back(at);
        q.push_back(sol::case_data.bd_budget[1].Q / p.width());
        const wscase::Volumes v = wscase::volumes();
        worst = std::max(worst, std::abs(v.stored + v.out - v.rain) / v.rain);
        if (n == half) {
          const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL),
                                            X = sol::real_view(sol::pool.rs.CELL_X);
          double e = 0, a = 0;
          for (int c = 1; c <= sol::run.NCELL; ++c) {
            e += std::abs(WD(c) - kinematic_depth(p, X(c), sol::run.TIME)) * VOL(c);
            a += VOL(c);
          }
          error = e / a;
        }
      }
      const double cpu = benchclock::cpu_seconds() - t0;
      const std::size_t k = static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), 0.5 * tc) - t.begin());
      const double q_half = q[k - 1] + (q[k] - q[k - 1]) * (0.5 * tc - t[k - 1]) / (t[k] - t[k - 1]);
      const std::size_t k95 =
          static_cast<std::size_t>(std::find_if(q.begin(), q.end(), [&](double v) { return v >= 0.95 * iL; }) - q.begin());
      std::printf("%-9s %6.1f %7d %8.4g %10.5f %9.4f %11.3e %10.1e %8.2f\n", jitter > 0 ? "jittered" : "regular", dx,
                  sol::run.NCELL, p.DT, q_half / (std::pow(0.5, 5.0 / 3.0) * iL), t[k95] / tc, error, worst, cpu);
      zan::units_reset();
      std::filesystem::remove_all(folder);
    }
  return 0;
}
