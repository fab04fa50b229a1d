// Internal gates marched in process on the channel of the flow tests (30 by 4 squares of
// 20 m by 2.5 m, slope 0.001) with a gate line across it at x = 300 m: a gate that never acts
// changes nothing, a radial gate passes the inflow at the discharge of its law in each regime,
// and a discharge-limiting gate holds the line at 1.01 Qmax, opens again once the upstream
// level has fallen, and keeps the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/internal_gates.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/structure_physics.hpp"

namespace {

using sol::run;

constexpr int channel_nx = 30, channel_ny = 4, gate_column = 15;

// The gate line from south to north, so that side 1 is the upstream (west) side.
std::vector<int> gate_line() {
  std::vector<int> v;
  for (int j = 0; j <= channel_ny; ++j) v.push_back(j * (channel_nx + 1) + gate_column + 1);
  return v;
}

sol::ZtbData radial_gate(int TYPE, double B) {
  sol::ZtbData g;
  g.NP = channel_ny + 1;
  g.TYPE = TYPE;
  g.Node_List = gate_line();
  g.C = 0.7;
  g.W = 10.0;
  g.B = B;
  g.be = 0.72;
  g.T = 8.0;
  g.te = 0.16;
  g.he = 0.62;
  return g;
}

sol::ZtbData qmax_gate(double Qmax) {
  sol::ZtbData g;
  g.NP = channel_ny + 1;
  g.TYPE = sol::gate_qmax;
  g.Node_List = gate_line();
  g.Qmax = Qmax;
  g.WSE = sol::gate_closed_level;
  g.filename = "NO_FILE";
  return g;
}

using runtest::no_history;
void plain_iteration() { sol::flow_iteration(); }
const sol::IterationSteps plain_steps{plain_iteration, no_history};

struct GatePhysicsTest : soltest::SolverTest {
  static flowcase::Channel channel(double Q, double exit_depth) {
    flowcase::Channel c = flowcase::normal_depth_channel();
    c.Q = Q;
    c.exit_level = c.bed(c.length(), 0.0) + exit_depth;
    c.initial = -exit_depth;
    return c;
  }
  void start(flowcase::Channel c, const std::vector<sol::ZtbData>& gates) {
    run.NZTB = static_cast<int>(gates.size());
    sol::case_data.ztb_data = gates;
    run.NBDF_ZTB = 0;
    for (const sol::ZtbData& g : gates) run.NBDF_ZTB += 2 * (g.NP - 1);
    if (!gates.empty()) c.structures = [] { sol::bc_ztb1(); };
    run.run_folder = dir.string();
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 1;
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k)
      ASSERT_TRUE(runs([] { sol::time_loop_pass(plain_steps); })) << stop_message << " at pass " << k;
  }
  // The last line of gate 1's log.
  std::vector<double> last_log_line() { return physicstest::last_log_numbers(dir / "case_ZTB1.dat", sol::ztb_logs.unit_base + 1); }
  static std::vector<double> field(const sol::Slice& s) {
    const std::span<double> v = sol::rslice(s);
    return {v.begin(), v.end()};
  }
  static double water_volume() {
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c) v += WD(c) * VOL(c);
    return v;
  }
  // The discharge crossing the gate line in the last solution, from side 1 to side 2.
  static double line_discharge() {
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
    double q = 0;
    for (int i = 1; i <= channel_ny; ++i) {
      const sol::BoundaryRow row = bt.row(sol::gate_row(sol::case_data.ztb_data, bt.NBDF_MESH, 1, i, 1));
      q += m.LOUT(row.ILINK) * CONV(row.IFACE);
    }
    return q;
  }
};

// Above its lower edge (B = 100 ft is 30 m above the sill) no water reaches the gate: the lake
// stays at rest and the through-flow is the run's without the gate, value for value.
TEST_F(GatePhysicsTest, AGateThatNeverActsChangesNothing) {
  for (const double Q : {0.0, 2.0}) {
    SCOPED_TRACE(Q == 0.0 ? "lake at rest" : "through-flow");
    std::vector<double> wse[2], u[2];
    for (const bool gate : {false, true}) {
      SetUp();
      flowcase::Channel c = channel(Q, 1.0);
      c.inlet = Q > 0.0;
      if (Q == 0.0) c.initial = c.exit_level;  // a level: the lake is flat
      start(c, gate ? std::vector<sol::ZtbData>{radial_gate(sol::gate_automatic, 100.0)} : std::vector<sol::ZtbData>{});
      march(20);
      if (gate) {
        EXPECT_EQ(sol::case_data.ztb_data[0].state, 0);
        EXPECT_EQ(run.NBDF_ZTB, 0);
      }
      wse[gate] = field(sol::pool.rs.WSE);
      u[gate] = field(sol::pool.rs.U);
      TearDown();
    }
    EXPECT_EQ(wse[0], wse[1]);
    EXPECT_EQ(u[0], u[1]);
    if (Q == 0.0) {
      for (const double v : u[1]) EXPECT_LT(std::abs(v), 1e-9);
    }
  }
}

// The log's Q_gate (what crossed the line) against the inflow and against the law of the
// regime at the logged Wu, Wd and sill, as the exit level rises: free, then partial with a
// 1 ft opening; full with a 3 ft opening, whose orifice needs less head.
TEST_F(GatePhysicsTest, ARadialGatePassesTheInflowAtItsLaw) {
  struct Case {
    const char* regime;
    double B, exit_depth;
    int expected;
  };
  const Case cases[] = {{"free", 1.0, 0.64, sol::gate_free},
                        {"partial", 1.0, 1.4, sol::gate_partial},
                        {"full", 3.0, 2.3, sol::gate_full}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.regime);
    SetUp();
    start(channel(5.0, k.exit_depth), {radial_gate(sol::gate_automatic, k.B)});
    march(300);
    const std::vector<double> log = last_log_line();
    ASSERT_EQ(log.size(), 6u);
    const double Wu = log[2], Wd = log[3], zb = log[4];
    EXPECT_EQ(log[5], 1.0);  // acting
    const sol::ZtbData& g = sol::case_data.ztb_data[0];
    EXPECT_EQ(sol::radial_regime(g.TYPE, (Wd - zb) / (Wu - zb)), k.expected);
    EXPECT_NEAR(log[1] / 5.0, 1.0, 0.01);
    EXPECT_NEAR(log[1] / (sol::radial_gate_cfs(g, Wu, Wd, zb) / sol::gate_cfs_per_cms), 1.0, 0.01);
    EXPECT_NEAR(zb, -0.3, 1e-4);  // the bed at x = 300 m
    TearDown();
  }
}

// 2 m3/s against Qmax 1 m3/s, then 0.4 m3/s from half an hour on, in steps of 10 s: the gate
// closes, holds the line at 1.01 Qmax while the lake behind it rises and while it falls,
// opens when the level has fallen 0.03 m below the level it closed at, and no water is lost.
// The discharge crossing the line is the imposed one carried on the depth of the solution,
// which leads the depth the gate spread it with by the change of one step: in the wave of
// the closing by a few per cent, then by well under one.
TEST_F(GatePhysicsTest, ADischargeLimitingGateHoldsQmaxAndOpensAgain) {
  flowcase::Channel c = channel(2.0, 0.37);
  c.DT = 10.0;
  c.hydrograph = {{0.0, 2.0}, {1800.0, 2.0}, {1810.0, 0.4}, {1e9, 0.4}};
  start(c, {qmax_gate(1.0)});
  const double before = water_volume();
  int acting_steps = 0, reopened_at = 0;
  double closed_level = 0.0, high = 0.0, low = 1e9, sum = 0.0;
  for (int k = 1; k <= 3000 && reopened_at == 0; ++k) {
    const int was = sol::case_data.ztb_data[0].state;
    march(1);
    const sol::ZtbData& g = sol::case_data.ztb_data[0];
    if (g.state == 1) closed_level = g.WSE;
    if (g.state > 0 && ++acting_steps > 20) {
      high = std::max(high, line_discharge());
      low = std::min(low, line_discharge());
      sum += line_discharge();
    }
    if (was > 1 && g.state == 0) reopened_at = k;
  }
  ASSERT_GT(acting_steps, 300);
  EXPECT_NEAR(sum / (acting_steps - 20) / 1.01, 1.0, 0.005);
  EXPECT_LT(high, 1.01 * 1.01);
  EXPECT_GT(low, 0.99);
  ASSERT_GT(reopened_at, 0);
  // the reopening step measured a level more than 0.03 m below the closing one
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_LT(log[4], closed_level - 0.03);
  EXPECT_NEAR(log[5], closed_level, 1e-6);
  EXPECT_DOUBLE_EQ(log[3], 0.4);  // the inflow of the step
  const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
  EXPECT_LT(std::abs(before + in - out - water_volume()) / in, 1e-6);
}

}  // namespace
