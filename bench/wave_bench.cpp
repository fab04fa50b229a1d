// The wave step on 100,000 cells: 250 by 200 squares of 10 m, each split into two triangles,
// a bed rising from 20 m to 5 m deep across the 2.5 km, waves entering through an EXIT-H
// side at the deep end, walls elsewhere, a slight current; 9 directions and 10 frequencies
// (a JONSWAP spectrum of 1 m), no source term, the radiation force on. The field is set up
// by one wave call; each benchmark then times one stage of a sub-step over the whole field:
// the frequency shift, the direction step, the integral parameters, the geographic transport
// of every bin with its linear solves (by CGS, the default, and by SOR), the radiation
// stresses with their force, and the whole sub-step. Reports ns per cell and spectral bin,
// and the allocations per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "bench/allocation_count.hpp"
#include "bench/generated_mesh.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/coast_frequency_shift.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_nonlinear.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/solve_action_theta.hpp"
#include "solver/waves/wave_state.hpp"

namespace {

constexpr int nx = 250, ny = 200;
constexpr double side = 10.0;

using sol::waves;

// The field after its first wave call, built once.
void field() {
  static const bool built = [] {
    benchmesh::fresh_run();
    sol::run.MOD_MODULE = 3;
    sol::run.RADIATION = 1;
    meshtest::MeshInput mesh = meshtest::grid(nx, ny, true, side);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = -20.0 + 0.006 * mesh.x[iv];
    for (std::array<int, 4>& row : mesh.rows) {
      const std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
      if (mesh.x[static_cast<std::size_t>(f[0] - 1)] == 0.0 && mesh.x[static_cast<std::size_t>(f[1] - 1)] == 0.0)
        row[0] = sol::EXIT_H;
    }
    meshtest::load(mesh);
    benchmesh::connect();
    benchmesh::geometry();
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const sol::RealSlices& rs = sol::pool.rs;
    const sol::OneBased<double> WD = sol::real_view(rs.WD), WSE = sol::real_view(rs.WSE), U = sol::real_view(rs.U),
                                V = sol::real_view(rs.V), CONV = sol::real_view(rs.CONV);
    for (int c = 1; c <= m.NCELL; ++c) {
      WSE(c) = 0.0;
      WD(c) = -m.CELL_ELEV(c);
      U(c) = 0.2 + 0.1 * std::sin(m.CELL_Y(c) / 300.0);
      V(c) = 0.05 * std::cos(m.CELL_X(c) / 200.0);
    }
    for (int f = 1; f <= m.NFACE; ++f) {
      const int a = m.cell1(f), b = m.cell2(f);
      const double h = 0.5 * (WD(a) + WD(b)), u = 0.5 * (U(a) + U(b)), v = 0.5 * (V(a) + V(b));
      CONV(f) = a == b ? 0.0 : h * (u * m.UNX(f) + v * m.UNY(f)) * m.AREA(f);
    }
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      bt.RBND(sol::run.NVZB, b) = 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
      bt.RBND(sol::run.NVH, b) = 0.0;
    }
    sol::WaveParams& w = sol::case_data.wave;
    w.dt_wave = 5.0;
    w.n_theta = 9;
    w.Ang_Mean = 0.0;
    w.Ang_Min = -60.0;
    w.Ang_Max = 60.0;
    w.n_sigma = 10;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.4;
    w.freq_type = 2;
    w.Wave_Height = 1.0;
    // every source term on, so that the whole sub-step carries them
    w.src_wind = 1;
    w.U10 = 10.0;
    w.wind_dir = 0.0;
    w.src_whitecap = 1;
    w.WC_COEF = 2.36e-5;
    w.WC_Del = 0.5;
    w.WC_p = 4.0;
    w.WC_n = 2.0;
    w.src_quad = w.src_triad = 1;
    w.src_break = 1;
    w.BREAK_C1 = 0.73;
    w.BREAK_C2 = 1.0;
    w.src_friction = 1;
    w.FRIC_COEF = 0.038;
    sol::run.DT = 5.0;
    sol::run.NITER = 3;
    sol::run.ITIME = 1;
    sol::run.ITIME_FREQ = 1000000000;
    sol::coast_wave_solver();
    return true;
  }();
  (void)built;
}

double bins() { return static_cast<double>(waves.ncell) * waves.n_theta * waves.n_sigma; }

// Times `stage` over the field: ns per cell and bin, allocations per call.
template <class Stage>
void run_stage(benchmark::State& state, Stage stage) {
  field();
  long long allocated = 0;
  for (auto _ : state) {
    const long long before = allocations;
    stage();
    allocated += allocations - before;
    benchmark::ClobberMemory();
  }
  const double done = static_cast<double>(state.iterations()) * bins();
  state.counters["ns_per_cell_bin"] =
      benchmark::Counter(done, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_call"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void BM_frequency_shift(benchmark::State& state) {
  run_stage(state, [] {
    const sol::RealSlices& rs = sol::pool.rs;
    sol::coast_frequency_shift({waves.wave_wet, sol::rslice(rs.U), sol::rslice(rs.V), sol::rslice(rs.WD), waves.dudx,
                                waves.dudy, waves.dvdx, waves.dvdy, waves.depth_dx, waves.depth_dy});
  });
}

void BM_direction_step(benchmark::State& state) {
  run_stage(state, [] {
    sol::solve_action_theta({waves.wave_wet, sol::rslice(sol::pool.rs.WD), waves.depth_dx, waves.depth_dy, waves.dudx,
                             waves.dudy, waves.dvdx, waves.dvdy});
  });
}

void BM_integral_parameters(benchmark::State& state) {
  run_stage(state, [] {
    sol::coast_integral_params(waves.wave_wet, waves.m0, waves.sigma_bar, waves.sigma_tilde, waves.k_tilde);
  });
}

// The solver of the water-surface equation takes the bins' systems: CGS (2, the default) or
// SOR (1), as SOLVER_VAR of code 1 chooses.
void BM_geographic_transport(benchmark::State& state) {
  sol::run.SOLVER_VAR[1] = static_cast<int>(state.range(0));
  run_stage(state, [] {
    const sol::ActionBinKit kit = sol::action_bin_kit();
    for (int i = 1; i <= waves.n_theta; ++i)
      for (int j = 1; j <= waves.n_sigma; ++j) sol::coast_action_bin(kit, i, j);
  });
  sol::run.SOLVER_VAR[1] = 2;
}

void BM_triad_term(benchmark::State& state) {
  run_stage(state, [] { sol::coast_triad_term(waves.wave_wet, sol::rslice(sol::pool.rs.WD)); });
}

void BM_quadruplet_term(benchmark::State& state) {
  run_stage(state, [] { sol::coast_quadruplet_term(waves.wave_wet, sol::rslice(sol::pool.rs.WD)); });
}

// One source term alone (0 wind, 1 white-capping, 2 quadruplets, 3 triads, 4 breaking, 5
// friction) over every bin, after the transfers of the sub-step.
void BM_source_term(benchmark::State& state) {
  field();
  sol::WaveParams& w = sol::case_data.wave;
  const sol::WaveParams all = w;
  int* switches[] = {&w.src_wind, &w.src_whitecap, &w.src_quad, &w.src_triad, &w.src_break, &w.src_friction};
  for (int* s : switches) *s = 0;
  *switches[state.range(0)] = 1;
  sol::run.ITIME = 2;  // the second wind formulation, as every step after the first
  static std::vector<double> SU, SP;
  SU.assign(static_cast<std::size_t>(waves.ncell), 0.0);
  SP = SU;
  const std::span<const double> WD = sol::rslice(sol::pool.rs.WD);
  const std::vector<double> VOL(static_cast<std::size_t>(waves.ncell), side * side / 2.0);
  run_stage(state, [&] {
    for (int i = 1; i <= waves.n_theta; ++i)
      for (int j = 1; j <= waves.n_sigma; ++j) {
        const std::span<const double> N(waves.action.data() + waves.at(1, i, j), static_cast<std::size_t>(waves.ncell));
        sol::coast_source_terms(SU, SP, N, WD, VOL, waves.wave_wet, i, j);
      }
  });
  w = all;
}

void BM_wave_force(benchmark::State& state) { run_stage(state, [] { sol::coast_wave_force(); }); }

void BM_whole_sub_step(benchmark::State& state) {
  run_stage(state, [] {
    ++waves.ISTEP_WAVE;
    sol::coast_wave_sub_step(sol::action_bin_kit());
  });
}

BENCHMARK(BM_frequency_shift)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_direction_step)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_integral_parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_geographic_transport)->Arg(2)->Arg(1)->ArgName("solver")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_triad_term)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_quadruplet_term)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_source_term)->DenseRange(0, 5)->ArgName("term")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_wave_force)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_whole_sub_step)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
