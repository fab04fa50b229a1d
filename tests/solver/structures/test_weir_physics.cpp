// Weirs marched in process on a channel of 40 by 10 squares of 1 m cut by a one-cell
// structure zone between x = 20 and 21 (or along its last column, the downstream string on
// the mesh edge): free flow over the crest at the weir law's head, submerged flow at the
// submergence factor of the logged levels, and water kept: what the withdrawal faces give the
// receiving faces take.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"
#include "tests/solver/structures/structure_physics.hpp"

namespace {

using sol::run;

using gridtest::column;
using gridtest::nx;
using gridtest::ny;
using physicstest::water_volume;

// A BROAD weir with its crest 1 m above the flat bed between the strings at x = i and i + 1.
sol::WeirData broad_weir(int i, double ZD = -999.0) {
  sol::WeirData w;
  w.nodes.Number_of_Nodes_Upstream = w.nodes.Number_of_Nodes_Downstream = ny + 1;
  w.nodes.Node_List_Up = column(i);
  w.nodes.Node_List_Dn = column(i + 1);
  w.Zc = 1.0;
  w.Lw = 10.0;
  w.Cw = 0.544;
  w.a = 7.25;
  w.b = 0.5;
  w.ZD = ZD;
  return w;
}

struct Check {
  double worst = 0.0;   // largest relative miss between what one chain gives and the other takes [-]
  double passed = 0.0;  // volume the weir passed [m3]
} check;

struct WeirPhysicsTest : soltest::SolverTest {
  flowcase::Channel channel(std::vector<double> zone, sol::WeirData w) {
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.manning = 0.02;
    c.inlet = true;
    c.Q = 5.0;
    c.initial = 1.3;
    c.DT = 1.0;
    c.NITER = 40;
    c.EPS = 1e-8;
    c.zone = std::move(zone);
    c.structures = [w] {
      run.N_WEIR = 1;
      sol::structures.weir_data = {w};
      sol::structure_init();
    };
    return c;
  }
  void start(const flowcase::Channel& c) {
    check = {};
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 10;
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) {
      ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at pass " << k;
      const sol::WeirData& w = sol::structures.weir_data.at(0);
      const physicstest::ChainFluxes q = physicstest::chain_fluxes(w.nodes, w.faces);
      check.passed += q.out * run.DT;
      if (w.faces.DN_EXTERNAL == 0 && q.out > 0.0) check.worst = std::max(check.worst, std::abs(q.out - q.in) / q.out);
    }
  }
  // The last line of the weir's log: time, Q, H_up, H_dn, crest.
  std::vector<double> last_log_line() { return physicstest::last_log_numbers(dir / "Output_MISC" / "case_WEIR1.dat", sol::weir_logs.unit_base + 1); }
};

constexpr double C = 0.544 * sol::structure_sqrt_g;  // 1.70368

TEST_F(WeirPhysicsTest, FreeFlowPassesTheInflowAtTheWeirLawsHead) {
  flowcase::Channel c = channel({20.0, 21.0}, broad_weir(20));
  c.exit = true;
  c.exit_level = 0.5;
  start(c);
  march(400);
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NEAR(log[1] / 5.0, 1.0, 0.01);
  EXPECT_NEAR((log[2] - 1.0) / std::pow(5.0 / (C * 10.0), 2.0 / 3.0), 1.0, 0.02);
  EXPECT_LT(log[3], 1.0);  // free: the tailwater stays below the crest
  EXPECT_DOUBLE_EQ(log[4], 1.0);
}

TEST_F(WeirPhysicsTest, SubmergedFlowFollowsTheSubmergenceFactor) {
  flowcase::Channel c = channel({20.0, 21.0}, broad_weir(20));
  c.exit = true;
  c.exit_level = 1.375;
  c.initial = 1.45;
  start(c);
  march(500);
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 5u);
  const double h = log[2] - 1.0, r = (log[3] - 1.0) / h;
  EXPECT_NEAR(r, 0.8, 0.05);
  const double f = std::pow(1.0 - std::pow(r, 7.25), 0.5);
  EXPECT_NEAR(log[1] / (f * C * 10.0 * std::pow(h, 1.5)), 1.0, 0.01);
  EXPECT_NEAR(log[1] / 5.0, 1.0, 0.01);
}

TEST_F(WeirPhysicsTest, TheFacesCarryTheDischargeAndNoWaterIsLost) {
  for (const bool edge : {false, true}) {
    SCOPED_TRACE(edge ? "downstream string on the mesh edge" : "downstream string inside");
    SetUp();
    flowcase::Channel c = edge ? channel({39.0, 40.0}, broad_weir(39, 0.5)) : channel({20.0, 21.0}, broad_weir(20));
    c.exit = !edge;
    c.exit_level = 0.5;
    start(c);
    const double before = water_volume();
    march(150);
    EXPECT_EQ(sol::structures.weir_data.at(0).faces.DN_EXTERNAL, edge ? 1 : 0);
    EXPECT_GT(check.passed, 100.0);  // the weir flowed
    EXPECT_LT(check.worst, 1e-12);
    const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
    const double left = out + sol::structures.external_volume;
    EXPECT_LT(std::abs(before + in - left - water_volume()) / check.passed, 1e-6);
    if (edge) {
      EXPECT_NEAR(sol::structures.external_volume / check.passed, 1.0, 0.02);
    }
    const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
    EXPECT_LT(e.error / check.passed, 1e-6);
    TearDown();
  }
}

}  // namespace
