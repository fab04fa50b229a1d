// Start-up and one output time of the wet-bed dam break of the refinement study (1000 m by
// 20 m, 2.0 on 0.5 m) on a fine mesh, as the program runs it. `startup_bench case FOLDER DX`
// writes the mesh (squares of DX split into triangles) and the preprocessor's answer script;
// `startup_bench run FOLDER` runs the solver in this process on the case the preprocessor made
// there, with a parameter list of one step (the step ends the run, so its pass writes the
// restart file and the cell map), and prints the CPU seconds of each phase, timed through
// `--wrap` (bench/CMakeLists.txt), and the whole run without its step.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/cpu_time.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/output_results.hpp"
#include "solver/run/init_set.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/e2e/exact_cases.hpp"

namespace {

using benchclock::cpu_seconds;

double process_cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

enum Phase { first_pass, pools, second_pass, connectivity, geometry, weights, initial, step, restart, map, phases };
double spent[phases];
long faults[phases];  // minor page faults: first touches of fresh memory
const char* const names[phases] = {"case file, first pass (read_input1)",
                                   "pools (allocate_pools)",
                                   "case file, second pass (read_input2)",
                                   "connectivity (mesh_connectivity)",
                                   "geometry (mesh_process)",
                                   "vertex weights (weight)",
                                   "initial state (init_set)",
                                   "the time step (iterate_time_step)",
                                   "restart file (rwtape)",
                                   "cell map (output_sms)"};

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

template <class F>
auto timed(Phase p, F&& f) {
  struct Add {
    Phase p;
    double t0 = cpu_seconds();
    long f0 = minor_faults();
    ~Add() {
      spent[p] += cpu_seconds() - t0;
      faults[p] += minor_faults() - f0;
    }
  } add{p};
  return f();
}

}  // namespace

extern "C" {
#define ZAN_WRAP(phase, mangled, params, args)                \
  void __real_##mangled params;                               \
  void __wrap_##mangled params { timed(phase, [&] { __real_##mangled args; }); }

ZAN_WRAP(first_pass,
         _ZN3sol11read_input1ESt4spanIKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEELm18446744073709551615EE,
         (std::span<const std::string> a), (a))
ZAN_WRAP(pools, _ZN3sol14allocate_poolsEv, (), ())
ZAN_WRAP(second_pass, _ZN3sol11read_input2Ev, (), ())
ZAN_WRAP(connectivity, _ZN3sol17mesh_connectivityERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKiEES8_S8_,
         (const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<const int> a,
          sol::OneBased<const int> b, sol::OneBased<const int> c),
         (m, bt, a, b, c))
ZAN_WRAP(geometry, _ZN3sol12mesh_processERKNS_8MeshViewERKNS_13BoundaryTableERKNS_11FaceScratchENS_8OneBasedIdEE,
         (const sol::MeshView& m, const sol::BoundaryTable& bt, const sol::FaceScratch& s, sol::OneBased<double> a),
         (m, bt, s, a))
ZAN_WRAP(weights, _ZN3sol6weightERKNS_8MeshViewERKNS_10WeightWorkE,
         (const sol::MeshView& m, const sol::WeightWork& w), (m, w))
ZAN_WRAP(initial, _ZN3sol8init_setERKNS_8MeshViewERKNS_13BoundaryTableE,
         (const sol::MeshView& m, const sol::BoundaryTable& bt), (m, bt))
ZAN_WRAP(step, _ZN3sol17iterate_time_stepERKNS_14IterationStepsE, (const sol::IterationSteps& s), (s))
ZAN_WRAP(restart, _ZN3sol6rwtapeEii, (int a, int b), (a, b))
ZAN_WRAP(map, _ZN3sol10output_smsERKNS_16CellResultFieldsE, (const sol::CellResultFields& f), (f))
}

namespace {

exact::DamBreak dam() {
  exact::DamBreak d;
  d.L = 1000;
  d.W = 20;
  d.seconds = 50;
  d.courant = 1.7;
  return d;
}

int make_case(const std::string& folder, double dx) {
  const exact::DamBreak d = dam();
  const exact::Rectangle r = d.channel(dx, 0);
  exact::write_2dm(std::filesystem::path(folder) / "dam.2dm", r);
  std::ofstream sif(std::filesystem::path(folder) / "dam_SIF.dat");
  sif << exact::script(d.flow_case(dx));
  return sif ? 0 : 1;
}

int run_case(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) {
    std::cerr << "no folder " << folder << "\n";
    return 1;
  }
  std::ofstream("dam_DIP.dat") << "&DATAC\n NTSTEP = 1\n/\n";
  const std::vector<std::string> args{"dam"};
  const double cpu0 = process_cpu();
  const int status = sol::zan2d_main(args);
  const double cpu = process_cpu() - cpu0;
  if (status != 0) {
    std::cerr << "zan2d stopped on the case\n";
    return 1;
  }
  double timed_sum = 0;
  for (int p = 0; p < phases; ++p) {
    std::printf("%-40s %7.3f s %8ld page faults\n", names[p], spent[p], faults[p]);
    if (p != step) timed_sum += spent[p];
  }
  std::printf("%-40s %7.3f s\n", "the rest", cpu - timed_sum - spent[step]);
  std::printf("%-40s %7.3f s\n", "whole run", cpu);
  std::printf("%-40s %7.1f MB\n", "work pools",
              1e-6 * static_cast<double>(sol::pool.real_length * 8 + sol::pool.int_length * 4));
  std::printf("%-40s %7.3f s\n", "whole run without its step", cpu - spent[step]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "case" && argc > 3) return make_case(argv[2], std::atof(argv[3]));
  if (mode == "run") return run_case(argv[2]);
  std::cerr << "usage: startup_bench case FOLDER DX | startup_bench run FOLDER\n";
  return 2;
}
