// Pressure zones marched in process on the channels of the flow tests: still water standing
// above a ceiling stays at rest with the cells under it pressurised, and a reach running full
// under a ceiling loses head at the friction slope of its bed and ceiling together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

void no_history() {}
const sol::IterationSteps flow_steps{sol::flow_iteration, no_history};

struct PressurePhysicsTest : soltest::SolverTest {
  // A FLAT zone of ceiling zc between the vertex columns i0 and i1 of channel c.
  void start(flowcase::Channel c, int i0, int i1, double zc, double n_ceiling) {
    const auto column = [&c](int i) {
      std::vector<int> v;
      for (int j = 0; j <= c.ny; ++j) v.push_back(j * (c.nx + 1) + i + 1);
      return v;
    };
    run.N_PRESS = 1;
    c.structures = [=] {
      sol::PressData z;
      z.TYPE = 1;
      z.nodes.Number_of_Nodes_Upstream = z.nodes.Number_of_Nodes_Downstream = c.ny + 1;
      z.nodes.Node_List_Up = column(i0);
      z.nodes.Node_List_Dn = column(i1);
      z.ZC1 = z.ZC2 = zc;
      z.Manning = n_ceiling;
      z.Ztop = -999.0;
      sol::structures.press_data = {z};
      sol::structure_pressure_flow();
    };
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  }
};

double uneven(double x, double y) { return 0.4 * std::sin(x / 17.0) * std::cos(y / 3.0) + 0.1 * std::cos(x / 7.0); }

TEST_F(PressurePhysicsTest, LakeAtRestUnderACeiling) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    SetUp();
    flowcase::Channel c;
    c.nx = 12;
    c.ny = 4;
    c.triangles = triangles;
    c.bump = uneven;
    c.initial = 1.0;
    start(c, 4, 8, 0.8, 0.02);
    march(100);
    const sol::OneBased<int> press = sol::int_view(sol::pool.is.cell_press);
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD),
                                U = sol::real_view(sol::pool.rs.U), V = sol::real_view(sol::pool.rs.V),
                                X = sol::real_view(sol::pool.rs.CELL_X), Z = sol::real_view(sol::pool.rs.CELL_ELEV);
    int under = 0;
    for (int k = 1; k <= run.NCELL; ++k) {
      EXPECT_NEAR(WSE(k), 1.0, 1e-10) << k;
      EXPECT_LT(std::abs(U(k)), 1e-10) << k;
      EXPECT_LT(std::abs(V(k)), 1e-10) << k;
      const bool zone = X(k) > 40 && X(k) < 80;
      EXPECT_EQ(press(k), zone ? 1 : 0) << k;
      if (!zone) continue;
      ++under;
      EXPECT_NEAR(WD(k), 0.8 - Z(k), 1e-10) << k;
    }
    EXPECT_EQ(under, triangles ? 32 : 16);
    EXPECT_EQ(run.ITIME, 100);
    TearDown();
  }
}

// 600 m of flat channel 10 m wide carrying 1 m2/s, under a ceiling 1 m above the bed from
// x = 100 to 500 m; the exit holds the level at 2 m, so the zone runs full. Between x = 200
// and 400 m the level falls at (n^2 + n_c^2) q^2 / D^(10/3).
TEST_F(PressurePhysicsTest, FullReachFallsAtTheFrictionSlope) {
  flowcase::Channel c;
  c.nx = 30;
  c.dx = 20.0;
  c.ny = 4;
  c.triangles = false;
  c.manning = 0.03;
  c.Q = 10.0;
  c.inlet = c.exit = true;
  c.exit_level = 2.0;
  c.initial = 2.0;
  c.DT = 10.0;
  c.NITER = 30;
  c.EPS = 1e-6;
  const double n_c = 0.02, D = 1.0, q = 1.0;
  start(c, 5, 25, D, n_c);
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), X = sol::real_view(sol::pool.rs.CELL_X);
  const auto level_at = [&](double x) {
    double sum = 0;
    int n = 0;
    for (int k = 1; k <= run.NCELL; ++k)
      if (std::abs(X(k) - x) < 1) {
        sum += WSE(k);
        ++n;
      }
    return sum / n;
  };
  double drop = 0;
  for (int round = 0; round < 10; ++round) {
    march(50);
    const double now = level_at(210) - level_at(390);
    if (round > 0 && std::abs(now - drop) < 1e-7) break;
    drop = now;
  }
  const double slope = (c.manning * c.manning + n_c * n_c) * q * q / std::pow(D, 10.0 / 3.0);
  EXPECT_NEAR(drop / 180.0, slope, 0.02 * slope);
  const sol::OneBased<int> press = sol::int_view(sol::pool.is.cell_press);
  for (int k = 1; k <= run.NCELL; ++k)
    if (X(k) > 100 && X(k) < 500) {
      EXPECT_EQ(press(k), 1) << k;
    }
}

}  // namespace
