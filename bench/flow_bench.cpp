// flow_bench: a whole unsteady run of the full 2-D solver on a generated channel (100,000
// triangles by default: 500 by 100 squares of 2 m, each split in two), through the run
// driver's passes as the program runs them: a discharge inlet, an exit at a fixed level, a
// bed falling 1 in 1000, the flow coming up to speed from rest. Reports the cell-iterations
// per second (cells times outer iterations over the CPU time of the passes, one core), the
// share of that time spent in the linear solves, the CGS iterations per solve of each
// equation, and the memory allocations made during the timed passes, which must be none.
// MOD_TURB chooses the turbulence model (0, laminar, unless given; 3 and 4 add the k and
// epsilon equations to every outer iteration). WEIRS cuts the channel by that many BROAD
// weirs, evenly spaced, each a one-column structure zone with its crest 0.2 m above the bed;
// the time of the structure steps (the stored discharge and the log once a step; the law with
// its slopes at the levels of every outer iteration; the face discharges at the levels of
// every correction pass, the weirs' rows of the correction and the matching of the two chains
// after the outflow limit) is reported per step against the whole step, with the outer
// iterations per step to set against a run without weirs. PIERS sets that many
// piers of radius 0.5 m on a regular grid over the channel; the time of their drag step
// (structure_obstruction_source) is reported per outer iteration. Against the memory the run
// moves: the time per cell and outer iteration, the same scaled to a triad bandwidth of
// 12.9 GB/s, and its ratio to one read of both work pools, the pass and the triad timed in
// the same run (best of five).
// Usage: flow_bench [NX [NY [PASSES [MOD_TURB [WEIRS [PIERS]]]]]]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/cpu_time.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/flow/structure_faces.hpp"
#include "solver/structures/obstructions.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace {

using benchclock::cpu_seconds;

long long outer_iterations = 0;
double solve_seconds = 0.0;
// solves and their CGS iterations (1 for a solve by another solver), by equation code
std::array<long long, sol::n_var_slots + 1> solves{}, solver_iterations{};
double structure_seconds = 0.0;
double obstruction_seconds = 0.0;

void counted_iteration() {
  ++outer_iterations;
  sol::flow_iteration();
}
void no_history() {}

}  // namespace

// The linear solves, timed: the link step routes gen_lineq here (bench/CMakeLists.txt).
extern "C" int __real__ZN3sol9gen_lineqEiiRKNS_10LinkMatrixERKNS_11LineqSlicesERKNS_10CgsVectorsE(
    int code, int iter, const sol::LinkMatrix& A, const sol::LineqSlices& s, const sol::CgsVectors& work);
extern "C" int __wrap__ZN3sol9gen_lineqEiiRKNS_10LinkMatrixERKNS_11LineqSlicesERKNS_10CgsVectorsE(
    int code, int iter, const sol::LinkMatrix& A, const sol::LineqSlices& s, const sol::CgsVectors& work) {
  const double start = cpu_seconds();
  const int r =
      __real__ZN3sol9gen_lineqEiiRKNS_10LinkMatrixERKNS_11LineqSlicesERKNS_10CgsVectorsE(code, iter, A, s, work);
  solve_seconds += cpu_seconds() - start;
  if (code >= 1 && code <= sol::n_var_slots) {
    ++solves[static_cast<std::size_t>(code)];
    solver_iterations[static_cast<std::size_t>(code)] += r;
  }
  return r;
}

// The structure steps, timed the same way.
extern "C" void __real__ZN3sol14structure_fluxEv();
extern "C" void __wrap__ZN3sol14structure_fluxEv() {
  const double start = cpu_seconds();
  __real__ZN3sol14structure_fluxEv();
  structure_seconds += cpu_seconds() - start;
}
extern "C" void __real__ZN3sol21structures_after_flowEv();
extern "C" void __wrap__ZN3sol21structures_after_flowEv() {
  const double start = cpu_seconds();
  __real__ZN3sol21structures_after_flowEv();
  structure_seconds += cpu_seconds() - start;
}
extern "C" void __real__ZN3sol23impose_structure_fluxesERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEES8_NS6_IdEES9_(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<const double> WSE,
    sol::OneBased<const double> HF, sol::OneBased<double> CONV, sol::OneBased<double> VELF);
extern "C" void __wrap__ZN3sol23impose_structure_fluxesERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEES8_NS6_IdEES9_(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<const double> WSE,
    sol::OneBased<const double> HF, sol::OneBased<double> CONV, sol::OneBased<double> VELF) {
  const double start = cpu_seconds();
  __real__ZN3sol23impose_structure_fluxesERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEES8_NS6_IdEES9_(
      m, bt, WSE, HF, CONV, VELF);
  structure_seconds += cpu_seconds() - start;
}
extern "C" void __real__ZN3sol14structure_rowsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEENS6_IdEERKNS_14CorrectionRowsE(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<const double> F, sol::OneBased<double> COEFP,
    const sol::CorrectionRows& rows);
extern "C" void __wrap__ZN3sol14structure_rowsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEENS6_IdEERKNS_14CorrectionRowsE(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<const double> F, sol::OneBased<double> COEFP,
    const sol::CorrectionRows& rows) {
  const double start = cpu_seconds();
  __real__ZN3sol14structure_rowsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIKdEENS6_IdEERKNS_14CorrectionRowsE(
      m, bt, F, COEFP, rows);
  structure_seconds += cpu_seconds() - start;
}
extern "C" void __real__ZN3sol22match_structure_chainsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIdEES7_(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<double> CONV, sol::OneBased<double> VELF);
extern "C" void __wrap__ZN3sol22match_structure_chainsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIdEES7_(
    const sol::MeshView& m, const sol::BoundaryTable& bt, sol::OneBased<double> CONV, sol::OneBased<double> VELF) {
  const double start = cpu_seconds();
  __real__ZN3sol22match_structure_chainsERKNS_8MeshViewERKNS_13BoundaryTableENS_8OneBasedIdEES7_(m, bt, CONV, VELF);
  structure_seconds += cpu_seconds() - start;
}
// The drag step of the obstructions, timed the same way.
extern "C" void
__real__ZN3sol28structure_obstruction_sourceERKNS_8MeshViewENS_8OneBasedIKiEENS3_IdEENS3_IKdEES8_S8_(
    const sol::MeshView& m, sol::OneBased<const int> cell_obstr, sol::OneBased<double> DRAG,
    sol::OneBased<const double> WSE, sol::OneBased<const double> U, sol::OneBased<const double> V);
extern "C" void
__wrap__ZN3sol28structure_obstruction_sourceERKNS_8MeshViewENS_8OneBasedIKiEENS3_IdEENS3_IKdEES8_S8_(
    const sol::MeshView& m, sol::OneBased<const int> cell_obstr, sol::OneBased<double> DRAG,
    sol::OneBased<const double> WSE, sol::OneBased<const double> U, sol::OneBased<const double> V) {
  const double start = cpu_seconds();
  __real__ZN3sol28structure_obstruction_sourceERKNS_8MeshViewENS_8OneBasedIKiEENS3_IdEENS3_IKdEES8_S8_(
      m, cell_obstr, DRAG, WSE, U, V);
  obstruction_seconds += cpu_seconds() - start;
}

namespace {

// A fingerprint of the bits of the flow the passes leave (FNV-1a over U, V, WSE, WD and the
// face fluxes): a change of the code that keeps every result leaves it as it was.
unsigned long long state_fingerprint() {
  const sol::RealSlices& rs = sol::pool.rs;
  unsigned long long h = 14695981039346656037ull;
  for (const sol::Slice* s : {&rs.U, &rs.V, &rs.WSE, &rs.WD, &rs.CONV})
    for (const double x : sol::rslice(*s)) {
      unsigned long long bits = 0;
      std::memcpy(&bits, &x, sizeof bits);
      for (int k = 0; k < 8; ++k) {
        h ^= (bits >> (8 * k)) & 0xffu;
        h *= 1099511628211ull;
      }
    }
  return h;
}

// n piers of radius 0.5 m, CD 1.2, standing from below the bed to above the water, at the
// centres of a grid of about n cells of equal sides over the channel.
void set_piers(flowcase::Channel& c, int n) {
  const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(n * c.length() / c.width()))));
  const int rows = (n + columns - 1) / columns;
  c.structures = [n, columns, rows, &c] {
    sol::structures.obstr_data.clear();
    for (int k = 0; k < n; ++k) {
      sol::ObstrData o;
      o.type = 1;
      o.Xc = (k % columns + 0.5) * c.length() / columns;
      o.Yc = (k / columns + 0.5) * c.width() / rows;
      o.Radius = 0.5;
      o.CD = 1.2;
      o.Z_bot = c.bed(o.Xc, o.Yc) - 1.0;
      o.Height = 10.0;
      sol::structures.obstr_data.push_back(o);
    }
    sol::structure_obstruction_init();
  };
}

// n weirs across the channel, the i-th between the columns of vertices at 50 (2 i + 1) / n
// per cent of its length and the next.
void cut_by_weirs(flowcase::Channel& c, int n) {
  std::vector<int> columns;
  for (int k = 0; k < n; ++k) columns.push_back(c.nx * (2 * k + 1) / (2 * n));
  c.zone.clear();
  for (const int i : columns) c.zone.insert(c.zone.end(), {i * c.dx, (i + 1) * c.dx});
  c.structures = [columns, &c] {
    sol::run.N_WEIR = static_cast<int>(columns.size());
    sol::structures.weir_data.clear();
    for (const int i : columns) {
      sol::WeirData w;
      w.nodes.Number_of_Nodes_Upstream = w.nodes.Number_of_Nodes_Downstream = c.ny + 1;
      for (int j = 0; j <= c.ny; ++j) {
        w.nodes.Node_List_Up.push_back(j * (c.nx + 1) + i + 1);
        w.nodes.Node_List_Dn.push_back(j * (c.nx + 1) + i + 2);
      }
      w.Zc = c.bed((i + 0.5) * c.dx, 0.0) + 0.2;
      w.Lw = c.width();
      w.Cw = 0.544;
      w.a = 7.25;
      w.b = 0.5;
      w.ZD = -999.0;
      sol::structures.weir_data.push_back(w);
    }
    sol::structure_init();
  };
}

// The memory the run moves at best: one read of both work pools (every array of the run is
// a slice of them), and a triad a = b + s c over three arrays of that many bytes together,
// each as the best of `rounds` timed runs. Seconds of the pass, and triad bytes per second
// (24 bytes a triad element, as STREAM counts them).
struct MemoryFloor {
  double pass_seconds = 0;
  double pool_bytes = 0;
  double triad_bytes_per_second = 0;
};

MemoryFloor memory_floor(int rounds) {
  const auto& real = sol::pool.real_work;
  const auto& ints = sol::pool.int_work;
  MemoryFloor f;
  f.pool_bytes = 8.0 * static_cast<double>(real.size()) + 4.0 * static_cast<double>(ints.size());
  double best = 1e30, sink = 0;
  for (int k = 0; k < rounds; ++k) {
    const double start = cpu_seconds();
    // eight sums, so that the adds keep up with the memory
    double s[8] = {};
    const std::size_t whole = real.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8)
      for (std::size_t k = 0; k < 8; ++k) s[k] += real[i + k];
    for (std::size_t i = whole; i < real.size(); ++i) s[0] += real[i];
    long long t = 0;
    for (const int v : ints) t += v;
    for (const double v : s) sink += v;
    sink += static_cast<double>(t);
    best = std::min(best, cpu_seconds() - start);
  }
  f.pass_seconds = best;
  const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(f.pool_bytes / 24.0), 4u << 20);
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
  best = 1e30;
  for (int k = 0; k < rounds; ++k) {
    const double start = cpu_seconds();
    const double scale = 0.5 + 1e-3 * k;
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i] + scale * c[i];
    best = std::min(best, cpu_seconds() - start);
    sink += a[n / 2];
  }
  f.triad_bytes_per_second = 24.0 * static_cast<double>(n) / best;
  if (sink == 42.0) std::puts("");  // keeps the loops
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  flowcase::Channel c;
  c.nx = argc > 1 ? std::atoi(argv[1]) : 500;
  c.ny = argc > 2 ? std::atoi(argv[2]) : 100;
  const int passes = argc > 3 ? std::atoi(argv[3]) : 20;
  c.MOD_TURB = argc > 4 ? std::atoi(argv[4]) : 0;
  const int weirs = argc > 5 ? std::atoi(argv[5]) : 0;
  const int piers = argc > 6 ? std::atoi(argv[6]) : 0;
  c.dx = c.dy = 2.0;
  c.triangles = true;
  c.slope = 0.001;
  c.manning = 0.03;
  c.Q = 0.2 * c.width();  // 0.2 m3/s per metre of width: normal depth 0.369 m
  c.initial = -0.5;
  c.inlet = c.exit = true;
  c.exit_level = c.bed(c.length(), 0.0) + 0.5;
  c.DT = 2.0;
  c.NITER = 10;
  c.EPS = 1e-6;
  if (weirs > 0) cut_by_weirs(c, weirs);
  if (piers > 0 && weirs == 0) set_piers(c, piers);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zan_flow_bench";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);  // the run's files, its parameter list among them, go there
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
  if (piers > 0 && weirs == 0) sol::run.N_OBSTR = piers;  // before the pools are planned
  if (!flowcase::start_channel(c, folder)) return 1;
  const sol::IterationSteps steps{counted_iteration, no_history};
  sol::time_loop_pass(steps);  // the first pass makes what a run makes once

  outer_iterations = 0;
  solve_seconds = 0.0;
  solves.fill(0);
  solver_iterations.fill(0);
  structure_seconds = 0.0;
  obstruction_seconds = 0.0;
  allocations = 0;
  const double start = cpu_seconds();
  for (int k = 0; k < passes; ++k) sol::time_loop_pass(steps);
  const double seconds = cpu_seconds() - start;
  const long long allocated = allocations;
  const unsigned long long state = state_fingerprint();

  const MemoryFloor floor = memory_floor(5);
  const double cell_iterations = static_cast<double>(sol::run.NCELL) * static_cast<double>(outer_iterations);
  const double us_per = 1e6 * seconds / cell_iterations;
  const double pass_us = 1e6 * floor.pass_seconds / sol::run.NCELL;
  const double triad_GBs = 1e-9 * floor.triad_bytes_per_second;
  std::printf("cells %d, MOD_TURB %d, passes %d, outer iterations %lld, %.3f CPU s\n", sol::run.NCELL, sol::run.MOD_TURB,
              passes, outer_iterations, seconds);
  std::printf("cell-iterations per second: %.3g\n", cell_iterations / seconds);
  std::printf("share of the linear solves: %.0f %%\n", 100.0 * solve_seconds / seconds);
  std::printf("CGS iterations per solve, by equation code:");
  for (int code = 1; code <= sol::n_var_slots; ++code) {
    const std::size_t k = static_cast<std::size_t>(code);
    if (solves[k] > 0)
      std::printf(" %d: %.2f", code, static_cast<double>(solver_iterations[k]) / static_cast<double>(solves[k]));
  }
  std::printf("\n");
  std::printf("per cell and outer iteration: %.3f us; at a triad bandwidth of 12.9 GB/s: %.3f us\n", us_per,
              us_per * triad_GBs / 12.9);
  std::printf("memory-bound pass over the pools (%.0f B per cell): %.4f us per cell, %.1f passes per iteration\n",
              floor.pool_bytes / sol::run.NCELL, pass_us, us_per / pass_us);
  std::printf("triad: %.1f GB/s\n", triad_GBs);
  std::printf("outer iterations per step: %.1f, solves of the water-surface correction per outer iteration: %.2f\n",
              static_cast<double>(outer_iterations) / passes,
              static_cast<double>(solves[static_cast<std::size_t>(sol::run.NVH)]) / static_cast<double>(outer_iterations));
  if (weirs > 0)
    std::printf("weirs %d: structure steps %.3g ms per step against %.3g ms of the flow step, %.2f %% of the time\n",
                weirs, 1000.0 * structure_seconds / passes, 1000.0 * seconds / passes,
                100.0 * structure_seconds / seconds);
  if (sol::run.N_OBSTR > 0)
    std::printf("piers %d: drag step %.3g ms per outer iteration, %.2f %% of the time\n", sol::run.N_OBSTR,
                1000.0 * obstruction_seconds / static_cast<double>(outer_iterations),
                100.0 * obstruction_seconds / seconds);
  std::printf("seconds per outer iteration: %.4g\n", seconds / static_cast<double>(outer_iterations));
  std::printf("allocations during the passes: %lld\n", allocated);
  std::printf("state after the passes (U, V, WSE, WD, CONV): %016llx\n", state);
  std::filesystem::remove_all(folder);
  return allocated == 0 ? 0 : 2;
}
