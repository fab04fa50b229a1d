// Large time steps at the three outer iterations a modeller gets, marched in-process: a dry
// channel filled by its inlet at Courant numbers far above 1 keeps every cell at or above its
// bed and every drop of water; a cell of 1 m2 at a fixed-level exit at 100 s steps drains
// without a negative depth or a stop; the divergence stop names the step's Courant number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

struct LargeStepTest : soltest::SolverTest {
  void start(const flowcase::Channel& c) { ASSERT_TRUE(flowcase::start_channel(c, dir)); }
  static double water() {
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), VOL = sol::real_view(sol::pool.rs.VOL);
    const sol::OneBased<double> bed = sol::real_view(sol::pool.rs.CELL_ELEV);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c) v += (WSE(c) - bed(c)) * VOL(c);
    return v;
  }
  // The lowest level of a cell over its bed [m]: below 0 (beyond round-off) the cell owes water.
  static double lowest_depth() {
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), bed = sol::real_view(sol::pool.rs.CELL_ELEV);
    double low = 1e30;
    for (int c = 1; c <= run.NCELL; ++c) low = std::min(low, WSE(c) - bed(c));
    return low;
  }
  static int wet_cells() {
    int n = 0;
    for (const int t : sol::islice(sol::pool.is.cell_type)) n += t > 0;
    return n;
  }
};

// A dry channel of triangles, 200 m long on a slope of 1 per mille, filled from its inlet at
// 1 m3/s in steps of 10 s (Courant about 8 on the wave speed once it is full), its front
// running several cells a step: no cell is drained below its bed at the end of any step, the
// water in the channel is what came in and went out to round-off, and the front reaches the
// far end, where the water leaves.
TEST_F(LargeStepTest, ADryChannelFilledAtLargeStepsKeepsEveryCellAboveItsBed) {
  flowcase::Channel c;
  c.nx = 40;
  c.ny = 3;
  c.dx = 5.0;
  c.dy = 2.0;
  c.slope = 0.001;
  c.inlet = true;
  c.Q = 1.0;
  c.exit = true;
  c.exit_level = c.bed(c.length(), 0.0) + 0.3;
  c.initial = -1e-9;  // a depth of 1e-9 m: dry
  c.DT = 10.0;
  c.NITER = 3;
  start(c);
  const double before = water();  // the film a dry start leaves in the exit cells
  for (int k = 1; k <= 120; ++k) {
    ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
    ASSERT_GE(lowest_depth(), -1e-12) << "pass " << k;
    const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
    ASSERT_NEAR(water(), before + in - out, 1e-9 * in) << "pass " << k;
  }
  EXPECT_EQ(wet_cells(), run.NCELL);
  EXPECT_GT(sol::case_data.bd_budget[1].VOL, 0.0);  // the water leaves at the exit
}

// A strip of ten 1 m2 squares, 1 m deep, drains through an exit that holds 0.2 m, in steps
// of 100 s: an exit face can take more out of its cell in one step than the cell holds.
TEST_F(LargeStepTest, AnExitCellOfOneSquareMetreAtHundredSecondSteps) {
  flowcase::Channel c;
  c.nx = 10;
  c.ny = 1;
  c.dx = c.dy = 1.0;
  c.triangles = false;
  c.exit = true;
  c.exit_level = 0.2;
  c.initial = 1.0;
  c.DT = 100.0;
  c.NITER = 3;
  start(c);
  const double before = water();
  for (int k = 1; k <= 20; ++k) {
    ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
    ASSERT_GE(lowest_depth(), -1e-12) << "pass " << k;
  }
  const double out = sol::case_data.bd_budget[1].VOL;
  EXPECT_LT(std::abs(before - out - water()) / before, 1e-6);
}

// DT max(|velocity|, sqrt(g h)) / sqrt(area) over the cells wet at the step's start; the
// divergence stop gives it and the advice.
TEST_F(LargeStepTest, TheDivergenceStopNamesTheCourantNumber) {
  flowcase::Channel c;
  c.nx = 4;
  c.ny = 1;
  c.dx = c.dy = 4.0;
  c.triangles = false;
  c.initial = 2.5;
  c.DT = 3.0;
  start(c);
  ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps));
  const sol::OneBased<double> UO = sol::real_view(sol::pool.rs.UO);
  UO(2) = 10.0;  // faster than the wave, sqrt(9.807 2.5) = 4.95 m/s
  EXPECT_DOUBLE_EQ(sol::step_courant(), 10.0 * 3.0 / 4.0);
  try {
    sol::diverged_stop("The mass error grew.");
    FAIL() << "no stop";
  } catch (const zan::Stop& s) {
    const std::string text = s.what();
    EXPECT_NE(text.find("Implicit Solution Diverged at ITIME=     1"), std::string::npos) << text;
    EXPECT_NE(text.find("The largest Courant number at the start of the step was 7.500E+00 (DT = 3.000E+00 s);"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("a smaller time step DT (in the case file, or DTNEW in _DIP.dat) would help it converge."),
              std::string::npos)
        << text;
  }
}

}  // namespace
