// Exits that find their own level, marched in-process through the run driver on a straight
// rectangular channel: a normal-depth exit and a rating-curve exit whose curve is the
// channel's normal-depth curve hold the channel at Manning's normal depth; a critical-depth
// exit stops the run before its first step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::run;

using runtest::flow_steps;

using flowcase::normal_depth;

// 600 m of slope 0.001, 10 m wide, Manning n 0.03, 2 m3/s: normal depth 0.369 m. The channel
// starts at that depth at rest.
flowcase::Channel free_exit_channel() {
  flowcase::Channel c = flowcase::normal_depth_channel();
  c.exit_level = 0.0;  // the exit finds its own level
  return c;
}

struct ExitPhysicsTest : soltest::SolverTest {
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  }
  // The depth of every cell in the middle third of the channel against h.
  static void expect_depth_in_middle_third(const flowcase::Channel& c, double h) {
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
    for (int k = 1; k <= m.NCELL; ++k)
      if (m.CELL_X(k) > c.length() / 3 && m.CELL_X(k) < 2 * c.length() / 3) {
        EXPECT_NEAR(WD(k) / h, 1.0, 0.005) << "cell " << k << " at x = " << m.CELL_X(k);
      }
  }
  // The given level of the exit faces, which must all have the same.
  static double exit_face_level() {
    const sol::BoundaryTable bt = sol::boundary_table();
    double level = 0.0;
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).ITYPE == sol::EXIT_H) level = bt.RBND(run.NVH, b);
    return level;
  }
};

// The exit takes its discharge from the inlet or from its own faces (the flow it lets out).
// From its own faces it starts at its lowest level, as no water has left yet, and its level
// climbs 1 % of the way a step: it takes some 550 steps, here on cells of 40 by 5 m.
TEST_F(ExitPhysicsTest, NormalDepthExitHoldsTheNormalDepth) {
  for (const auto& [Q_method, passes] : {std::pair{0, 100}, std::pair{-1, 600}}) {
    SCOPED_TRACE(Q_method);
    SetUp();
    flowcase::Channel c = free_exit_channel();
    if (Q_method < 0) {
      c.nx = 15;
      c.dx = 40.0;
      c.ny = 2;
      c.dy = 5.0;
    }
    run.n_EXIT_NORMAL = 1;
    sol::ExitNormal e;
    e.IDBD = 2;
    e.Q_method = Q_method;
    e.BED_SLOPE = c.slope;
    sol::case_data.exit_normal.assign(1, e);
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    march(passes);
    const double h = normal_depth(c, c.Q);
    expect_depth_in_middle_third(c, h);
    EXPECT_NEAR(exit_face_level() - c.bed(c.length(), 0.0), h, 0.005 * h);
    EXPECT_NEAR(sol::case_data.exit_normal[0].Q_EXIT / c.Q, 1.0, 0.005);
    EXPECT_TRUE(fs::exists(dir / "Output_MISC" / "case_NormalD1.dat"));
  }
}

// The curve of the exit is the channel's normal depth over 0 to 4 m3/s in steps of 0.1, the
// discharge taken at the exit's faces; the level settles where the normal-depth exit's does.
TEST_F(ExitPhysicsTest, RatingCurveExitOnTheNormalDepthCurveSettlesThere) {
  flowcase::Channel c = free_exit_channel();
  constexpr int points = 41;
  run.N_tdbc = 1;
  run.N_FUNC = 1;
  run.POINTER_FUNC = points;
  c.boundaries = [&c] {
    const std::span<int> ltdbc = sol::islice(sol::pool.is.LTDBC);
    ltdbc[0] = 2;
    ltdbc[1] = -1;
    ltdbc[2] = 1;
    sol::pool.LFUNC = {1, points, 1};
    for (int k = 0; k < points; ++k) {
      const double Q = 0.1 * k;
      sol::pool.XFUNC[static_cast<std::size_t>(k)] = Q;
      sol::pool.YFUNC[static_cast<std::size_t>(k)] = c.bed(c.length(), 0.0) + normal_depth(c, Q);
    }
  };
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  march(150);
  const double h = normal_depth(c, c.Q);
  expect_depth_in_middle_third(c, h);
  EXPECT_NEAR(exit_face_level() - c.bed(c.length(), 0.0), h, 0.005 * h);
  EXPECT_NEAR(sol::rslice(sol::pool.rs.Q_TDBC)[1] - c.bed(c.length(), 0.0), h, 0.005 * h);
  EXPECT_TRUE(fs::exists(dir / "Output_MISC" / "case_EXITH_RC1.dat"));
}

// A critical-depth exit stops the run where the exits are first set, before any log.
TEST_F(ExitPhysicsTest, ACriticalDepthExitStopsBeforeTheFirstStep) {
  flowcase::Channel c = free_exit_channel();
  run.n_EXIT_CR = 1;
  sol::ExitCr e;
  e.IDBD = 2;
  e.H_Loss = 1.0;
  sol::case_data.exit_cr.assign(1, e);
  EXPECT_FALSE(runs([&] { flowcase::start_channel(c, dir); }));
  EXPECT_EQ(stop_message, "Stopped in solve.f90; not ready for Critical BC");
  EXPECT_EQ(stop_code, 1);
  EXPECT_FALSE(fs::exists(dir / "Output_MISC" / "case_CriticalD1.dat"));
}

}  // namespace
