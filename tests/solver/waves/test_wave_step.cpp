// The wave step as the run driver calls it, on a strip of three cells: the wet flags at
// 1.5 WD_MIN, the set-up on the run's first call only (a hot start says it starts the wave
// field again), the dispersion at each call's depth, and the stop where the sub-steps begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/wave_state.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using sol::run;
using sol::waves;

const std::string sub_steps = "Not ready in coast_wave_solver sub-steps";

struct WaveStepTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    run.MOD_MODULE = 3;
    load_strip(3);
    sol::WaveParams& w = sol::case_data.wave;
    w.n_theta = 3;
    w.Ang_Min = -30.0;
    w.Ang_Max = 30.0;
    w.n_sigma = 4;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.4;
    w.freq_type = 2;
    w.Wave_Height = 1.0;
    run.WD_MIN = 0.001;
    set(sol::pool.rs.WD, {2.0, 1.5 * run.WD_MIN, 0.5});  // cell 2 exactly at the wave model's limit
  }
  void step() { soltest::expect_stop([] { sol::coast_wave_solver(); }, sub_steps, 1); }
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
  EXPECT_EQ(waves.action[waves.at(3, 2, 2)], waves.action[waves.at(1, 2, 2)]);
  EXPECT_EQ(waves.wave_k[waves.at(2, 1)], 0.0);
  EXPECT_NEAR(waves.wave_k[waves.at(3, 1)], sol::dispersion_at_depth(0.5, waves.sigma[0]).k, 1e-15);

  // the next step: the field as the first left it, the wave numbers of the new depth
  screen.str("");
  waves.action[waves.at(1, 1, 1)] = 7.0;
  set(sol::pool.rs.WD, {2.0, 1.0, 0.001});
  run.ITIME = 2;
  step();
  EXPECT_FALSE(shown("Significant Wave Height"));
  EXPECT_EQ(waves.action[waves.at(1, 1, 1)], 7.0);
  EXPECT_EQ(waves.wave_wet, (std::vector<int>{1, 1, 0}));
  EXPECT_NEAR(waves.wave_k[waves.at(2, 1)], sol::dispersion_at_depth(1.0, waves.sigma[0]).k, 1e-15);
  EXPECT_EQ(waves.wave_k[waves.at(3, 1)], 0.0);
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

}  // namespace
