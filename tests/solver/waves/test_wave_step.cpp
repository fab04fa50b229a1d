// The wave step as the run driver calls it, on a strip of three cells: the wet flags at
// 1.5 WD_MIN, the set-up on the run's first call only (a hot start says it starts the wave
// field again), the dispersion at each call's depth, the count and length of the sub-steps,
// each source term running the step, a wave field that is no number or higher than the wind
// and the boundary allow stopped as diverged, one higher than its depth carries taken down,
// the test currents' stops and the flow they leave at rest, the wall time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/wave_state.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using sol::run;
using sol::waves;

struct WaveStepTest : meshtest::StripTest {
  sol::WaveParams& w = sol::case_data.wave;
  void SetUp() override {
    StripTest::SetUp();
    run.MOD_MODULE = 3;
    load_strip(3);
    w.dt_wave = 10.0;
    w.n_theta = 3;
    w.Ang_Min = -30.0;
    w.Ang_Max = 30.0;
    // a narrow spread: the edge directions carry next to nothing
    w.angle_type = 1;
    w.S_Para = 200.0;
    w.n_sigma = 4;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.4;
    w.freq_type = 2;
    w.Wave_Height = 1.0;
    run.WD_MIN = 0.001;
    run.DT = 10.0;
    run.NITER = 3;
    set(sol::pool.rs.WD, {2.0, 1.5 * run.WD_MIN, 0.5});  // cell 2 exactly at the wave model's limit
  }
  void step() { sol::coast_wave_solver(); }
};

TEST_F(WaveStepTest, FirstCallBuildsTheFieldLaterCallsKeepIt) {
  run.ITIME = 1;
  step();
  EXPECT_TRUE(waves.set_up);
  EXPECT_EQ(waves.wave_wet, (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(shown(" ==> Significant Wave Height (m) of the initial wave field:     1.00000E+00"));
  EXPECT_FALSE(shown("starts again"));
  EXPECT_GT(waves.action[waves.at(1, 2, 2)], 0.0);
  EXPECT_EQ(waves.action[waves.at(2, 2, 2)], 0.0);
  EXPECT_EQ(waves.wave_k[waves.at(2, 1)], 0.0);
  EXPECT_NEAR(waves.wave_k[waves.at(3, 1)], sol::dispersion_at_depth(0.5, waves.sigma[0]).k, 1e-15);
  EXPECT_GT(run.wave_wall_time, 0.0);

  // the next step: no second set-up, the wave numbers of the new depth
  screen.str("");
  set(sol::pool.rs.WD, {2.0, 1.0, 0.001});
  run.ITIME = 2;
  step();
  EXPECT_FALSE(shown("Significant Wave Height"));
  EXPECT_EQ(waves.wave_wet, (std::vector<int>{1, 1, 0}));
  EXPECT_NEAR(waves.wave_k[waves.at(2, 1)], sol::dispersion_at_depth(1.0, waves.sigma[0]).k, 1e-15);
  EXPECT_EQ(waves.wave_k[waves.at(3, 1)], 0.0);
}

// Waves spread widely (COS2S 2 over the three directions) in the strip whose middle cell is
// dry, no source term. The dry cell comes to a step holding three times the boundary
// spectrum (as a cell that has just run dry does): it holds none after the step, and the wet
// cells never rise above the height they started with. (A dry cell kept its action and fed
// it to its wet neighbours, and the depth step beside it turned the waves of the edge
// directions into the middle one: from Hs 1 m to 2.7 m in one 10 s step.) Then cell 3 runs
// dry while cell 2 floods.
TEST_F(WaveStepTest, DryCellsHoldNoActionAndFeedNone) {
  w.S_Para = 2.0;
  const auto height = [](int c) {
    double m0 = 0;  // the moment of the action the step leaves
    for (int i = 1; i <= waves.n_theta; ++i)
      for (int j = 1; j <= waves.n_sigma; ++j) {
        const double sg = waves.sigma[static_cast<std::size_t>(j - 1)];
        m0 += waves.action[waves.at(c, i, j)] * sg * sg * waves.dtheta * waves.dlnsigma;
      }
    return 4.0 * std::sqrt(m0);
  };
  run.ITIME = 1;
  step();
  const double start = std::max(height(1), height(3));
  for (int k = 2; k <= 5; ++k) {
    if (k == 4) set(sol::pool.rs.WD, {2.0, 1.0, 0.001});
    const int dry = k < 4 ? 2 : 3;
    for (int i = 1; i <= waves.n_theta; ++i)
      for (int j = 1; j <= waves.n_sigma; ++j) waves.action[waves.at(dry, i, j)] = 3.0 * waves.action_bc[waves.bin(i, j)];
    run.ITIME = k;
    step();
    EXPECT_EQ(height(dry), 0.0) << "step " << k;
    for (int c = 1; c <= 3; ++c) EXPECT_LE(height(c), start * (1.0 + 1e-9)) << "step " << k << ", cell " << c;
  }
}

// A hot start comes to the wave step with a later step number and no wave state.
TEST_F(WaveStepTest, HotStartBuildsTheInitialFieldAgain) {
  run.ITIME = 37;
  step();
  EXPECT_TRUE(waves.set_up);
  EXPECT_TRUE(shown(" *** Information: the restart file holds no wave state; the wave field starts again from the "
                    "initial spectrum"));
  EXPECT_TRUE(shown(" ==> Significant Wave Height (m) of the initial wave field:     1.00000E+00"));
}

// max(1, int(DT/dt_wave + 0.6)) sub-steps of equal length; a single step of a single
// iteration takes NTSTEP_WAVE sub-steps of dt_wave and needs more than one.
TEST(WaveSubSteps, CountAndLength) {
  struct Case {
    double DT, dt_wave;
    int NTSTEP, NITER, NTSTEP_WAVE, count;
    double length;
  };
  const std::vector<Case> cases{{10, 3, 100, 3, 0, 3, 10.0 / 3}, {7, 5, 100, 3, 0, 2, 3.5},
                                {10, 20, 100, 3, 0, 1, 10},        {1, 5, 100, 3, 0, 1, 1},
                                {10, 3, 1, 3, 0, 3, 10.0 / 3},     {10, 3, 100, 1, 9, 3, 10.0 / 3},
                                {10, 3, 1, 1, 4, 4, 3}};
  for (const Case& c : cases) {
    const sol::WaveSubSteps s = sol::wave_sub_steps(c.DT, c.dt_wave, c.NTSTEP, c.NITER, c.NTSTEP_WAVE);
    EXPECT_EQ(s.count, c.count) << c.DT << " " << c.dt_wave;
    EXPECT_DOUBLE_EQ(s.length, c.length) << c.DT << " " << c.dt_wave;
  }
  for (const int n : {0, 1})
    soltest::expect_stop([n] { sol::wave_sub_steps(10, 3, 1, 1, n); },
                         "NTSTEP_WAVE>1 should be setup in DIP file! Stopped in coast_wave_solver", n);
  // up to 999999 sub-steps, however they are asked for
  EXPECT_EQ(sol::wave_sub_steps(999999, 1, 100, 3, 0).count, 999999);
  EXPECT_EQ(sol::wave_sub_steps(10, 3, 1, 1, 999999).count, 999999);
  soltest::expect_stop([] { sol::wave_sub_steps(1e6, 1, 100, 3, 0); },
                       "Stopped in coast_wave_solver: the flow step DT = 1000000 s over the wave step dt_wave = 1 s "
                       "takes a million wave sub-steps or more; a wave step of at least DT/999999 = 1.000001000001 s "
                       "is needed",
                       999999);
  soltest::expect_stop([] { sol::wave_sub_steps(10, 1e-300, 100, 3, 0); },
                       "Stopped in coast_wave_solver: the flow step DT = 10 s over the wave step dt_wave = 1e-300 s "
                       "takes a million wave sub-steps or more; a wave step of at least DT/999999 = 1.000001000001e-05 "
                       "s is needed",
                       999999);
  soltest::expect_stop([] { sol::wave_sub_steps(10, 3, 1, 1, 1000000); },
                       "Stopped in coast_wave_solver: NTSTEP_WAVE = 1000000 in the DIP file is above 999999 wave "
                       "sub-steps of a flow step",
                       1000000);
}

// The height a cell may reach: twice the fully developed height of the wind (0.24 U10^2/g)
// and the boundary spectrum's height together.
TEST(WaveHeightBound, WindAndBoundary) {
  struct Case {
    int src_wind;
    double U10, Wave_Height, height;
  };
  const double fd10 = 4.0 * 0.06 * 100.0 / 9.808;  // 2.4470 m under 10 m/s
  const std::vector<Case> cases{
      {0, 10.0, 1.0, 2.0},                  // the wind without its source term
      {1, 10.0, 0.0, 2.0 * fd10},           // a wind sea from calm
      {1, 10.0, 1.5, 2.0 * (fd10 + 1.5)},
  };
  for (const Case& c : cases) {
    sol::WaveParams w;
    w.src_wind = c.src_wind;
    w.U10 = c.U10;
    w.Wave_Height = c.Wave_Height;
    EXPECT_NEAR(sol::wave_height_bound(w), c.height, 1e-12 * c.height) << c.U10 << " " << c.Wave_Height;
  }
}

// The highest wave a depth carries, 0.142 L tanh(kh): 0.1 Hz in deep water (L = 2 pi g /
// sigma^2 = 156.1 m with g = 9.808) 22.17 m; a long wave in 1 m, 0.142 2 pi = 0.892 times the
// depth; none without a wave number or a depth.
TEST(HighestWave, SteepnessAndDepthLimits) {
  const double sigma = 0.2 * wavetest::pi, k = sigma * sigma / 9.808;
  EXPECT_NEAR(sol::highest_wave(k, 1000.0), 0.142 * 2.0 * wavetest::pi / k, 1e-9);
  EXPECT_NEAR(sol::highest_wave(k, 1000.0), 22.17, 0.01);
  EXPECT_NEAR(sol::highest_wave(1e-4, 1.0), 0.142 * 2.0 * wavetest::pi, 1e-4);
  EXPECT_EQ(sol::highest_wave(0.0, 1.0), 0.0);
  EXPECT_EQ(sol::highest_wave(k, 0.0), 0.0);
}

// Cell 3 (0.5 m deep) raised to a height no depth of 0.5 m carries. With breaking on the step
// takes it down to the depth limit, sqrt(2) 0.73 0.5 = 0.516 m, and runs on. Without breaking,
// a cell whose waves pass the wind's bound (6.89 m under 10 m/s with waves of 1 m) stops the
// run as diverged in the sub-step that finds it, naming the cell, its height, the bound and
// the wave sub-step; a height below it runs on.
TEST_F(WaveStepTest, WaveFieldAboveItsBoundStopsTheRun) {
  w.src_wind = 1;
  w.U10 = 10.0;
  const auto raise = [](double Hs) {
    for (int pass = 0; pass < 2; ++pass) {
      sol::coast_integral_params(waves.wave_wet, waves.m0, waves.sigma_bar, waves.sigma_tilde, waves.k_tilde);
      const double by = Hs * Hs / 16.0 / waves.m0[2];
      for (int i = 1; i <= waves.n_theta; ++i)
        for (int j = 1; j <= waves.n_sigma; ++j) waves.action[waves.at(3, i, j)] *= by;
    }
  };
  w.src_break = 1;
  w.BREAK_C1 = 0.73;
  w.BREAK_C2 = 1.0;
  run.ITIME = 1;
  step();
  raise(2.4);
  run.ITIME = 2;
  ASSERT_TRUE(runs([this] { step(); })) << stop_message;
  EXPECT_NEAR(4.0 * std::sqrt(waves.m0[2]), std::sqrt(2.0) * 0.73 * 0.5, 1e-9);  // what the sub-step started from

  w.src_break = 0;
  raise(6.5);
  run.ITIME = 3;
  ASSERT_TRUE(runs([this] { step(); })) << stop_message;
  raise(7.2);
  run.ITIME = 4;
  EXPECT_FALSE(runs([this] { step(); }));
  EXPECT_NE(stop_message.find("Wave Solution Diverged at ITIME=     4"), std::string::npos) << stop_message;
  EXPECT_NE(stop_message.find("The significant wave height of cell 3 is 7.2"), std::string::npos) << stop_message;
  EXPECT_NE(stop_message.find("m, above 6.894 m: twice the fully developed height of the 10 m/s wind (2.447 m) and "
                              "the boundary spectrum's height (1 m) together."),
            std::string::npos)
      << stop_message;
  EXPECT_NE(stop_message.find("The wave sub-step of 10 s (dt_wave = 10 s in the case file) may be too long for the "
                              "source terms;\n     a shorter wave step dt_wave (at most 391.2 s keeps the growth "
                              "of the 10 m/s wind stable) would help."),
            std::string::npos)
      << stop_message;
}

// The case file's dt_wave stays the target: a short step between two of 10 s leaves the
// later one its 3 sub-steps.
TEST_F(WaveStepTest, ShortStepLeavesLaterCountsAlone) {
  w.dt_wave = 3.0;
  const std::vector<double> DT{10.0, 1.0, 10.0};
  const std::vector<int> count{3, 1, 3};
  for (std::size_t k = 0; k < DT.size(); ++k) {
    run.ITIME = static_cast<int>(k) + 1;
    run.DT = DT[k];
    step();
    EXPECT_EQ(waves.NTSTEP_WAVE, count[k]) << k;
    EXPECT_DOUBLE_EQ(waves.dt_wave, DT[k] / count[k]) << k;
  }
  EXPECT_EQ(w.dt_wave, 3.0);
}

// Each source term alone runs the step: the wave field stays finite; wind input builds the
// limit spectrum on the run's first sub-step only.
TEST_F(WaveStepTest, EachSourceTermRunsTheStep) {
  for (int term = 0; term < 6; ++term) {
    SetUp();
    int* switches[] = {&w.src_wind, &w.src_whitecap, &w.src_quad, &w.src_triad, &w.src_break, &w.src_friction};
    *switches[term] = 1;
    w.U10 = 10.0;
    w.WC_COEF = 2.36e-5;
    w.WC_Del = 0.5;
    w.WC_p = 4.0;
    w.WC_n = 2.0;
    w.BREAK_C1 = 0.73;
    w.BREAK_C2 = 1.0;
    w.FRIC_COEF = 0.038;
    run.ITIME = 1;
    step();
    run.ITIME = 2;
    step();
    for (double a : waves.action) ASSERT_TRUE(std::isfinite(a)) << term;
    EXPECT_GT(waves.m0[0], 0.0) << term;
    if (term == 0) {
      EXPECT_GT(waves.E_inf[waves.at(1, 2, 3)], 0.0);
      EXPECT_GT(waves.u_star, 0.0);
    }
  }
}

// Action that is no number in a wet cell: the integral parameters take it up and the run
// stops as diverged. No source term is on, so the advice is not the wave step's but where the
// transport alone made the waves.
TEST_F(WaveStepTest, WaveFieldThatIsNoNumberStopsTheRun) {
  run.ITIME = 1;
  step();
  waves.action[waves.at(3, 2, 2)] = std::numeric_limits<double>::quiet_NaN();
  run.ITIME = 2;
  EXPECT_FALSE(runs([this] { step(); }));
  EXPECT_NE(stop_message.find("Wave Solution Diverged at ITIME=     2"), std::string::npos) << stop_message;
  EXPECT_EQ(stop_message.find("may be too long"), std::string::npos) << stop_message;
  EXPECT_NE(stop_message.find("No source term is on: the waves were made in their transport alone, by the depth and "
                              "the current; look at the current's gradients about the cell"),
            std::string::npos)
      << stop_message;
  EXPECT_NE(stop_message.find("The wave energy m0 of cell 3 is no number."), std::string::npos) << stop_message;
  EXPECT_TRUE(shown("\n===> Wave solver may have diverged for the simulation\n"));
}

// The test currents need open boundaries: the strip's walls stop the first sub-step; a case
// number outside 1 .. 4 stops before it. With open ends the flow is left at rest.
TEST_F(WaveStepTest, TestCurrentsStopsAndFlowLeftAtRest) {
  run.ITIME = 1;
  run.USER[4] = 1;
  // the strip's first boundary face: its west end, face 1 of cell 1
  soltest::expect_stop([this] { step(); },
                       "Stopped in coast_wave_solver coast_temporary_use: the test currents of USER(4) = 1 need "
                       "boundaries of the types INLET-V, EXIT-H or SYMM, but boundary face 1 (face 1 of cell 1) is of "
                       "type 9 (WALL)",
                       sol::WALL);
  SetUp();
  run.USER[4] = 5;
  soltest::expect_stop([this] { step(); }, "Stopped in coast_wave_solve Special Test Case selection", 5);

  SetUp();
  for (int b = 1; b <= bt.NBDF; ++b)
    bt.row(b).ITYPE = bt.row(b).IFACE == bt.row(end_row(1, 0.0)).IFACE ? sol::EXIT_H : sol::SYMM;
  bt.row(end_row(3, 3.0)).ITYPE = sol::INLET_V;
  run.USER[4] = 2;
  set(sol::pool.rs.CONV, std::vector<double>(static_cast<std::size_t>(m.NFACE), 0.7));
  step();
  for (const sol::Slice* s : {&sol::pool.rs.U, &sol::pool.rs.V, &sol::pool.rs.CONV})
    for (double v : sol::rslice(*s)) EXPECT_EQ(v, 0.0);
}

}  // namespace
