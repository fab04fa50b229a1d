// A culvert crossing marched in process on the channel of 40 by 10 squares of 1 m cut by the
// structure zone between x = 5 and 6 (a short pond upstream, so the levels settle quickly). Its tables come from a table file written here from
// the outlet-control law of one barrel, HW = TW + (Q K / (Nc Ac))^2 / 2g, on a 10 by 10 grid:
// the crossing passes the inflow, its logged levels satisfy the law within the
// interpolation error, and what the withdrawal faces give the receiving faces take. The live
// link does the same with the stand-in program answering 2 max(0, HW - TW).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "platform/child_process.hpp"
#include "platform/shared_block.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/input/read_hy8_tables.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/hy8_link.hpp"
#include "solver/structures/structure_hy8.hpp"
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

// One barrel: area 1 m2, hydraulic radius 0.25 m, length 10 m, n 0.015, entrance loss 0.5.
constexpr double Nc = 1.0, Ac = 1.0, Rc = 0.25, Lc = 10.0, nc = 0.015, Ke = 0.5;
const double K = 1.0 + Ke + 19.616 * nc * nc * Lc / std::pow(Rc, 1.3333333730697632);

double outlet_head(double Q) { return std::pow(Q * K / (Nc * Ac), 2.0) / 19.616; }
double outlet_discharge(double dH) { return Nc * Ac * std::sqrt(19.616 * std::max(dH, 0.0)) / K; }

// Forward: discharges 0, 0.25 .. 2 m3/s, tailwaters 0.5, 0.7 .. 2.1 m; the reverse table the same.
std::string table_file() {
  std::string t = "HY-8 tables written by the test\nUNITS SI\nHY8-N_Crossings 1\nCROSSING 1\n\"Road Culvert\"\n";
  for (const char* kind : {"FORWARD_TABLE", "REVERSE_TABLE"}) {
    t += std::string(kind) + " 10 10\n0";
    for (int j = 0; j < 9; ++j) t += zan::ffmt("(F10.4)", 0.25 * j);
    t += "\n";
    for (int i = 0; i < 9; ++i) {
      const double tw = 0.5 + 0.2 * i;
      t += zan::ffmt("(F10.4)", tw);
      for (int j = 0; j < 9; ++j) t += zan::ffmt("(F16.10)", tw + outlet_head(0.25 * j));
      t += "\n";
    }
  }
  return t;
}

sol::Hy8Data crossing() {
  sol::Hy8Data h;
  h.CROSSING_ID = "ROAD CULVERT";
  h.WSE_DN = -999.0;
  h.nodes.Number_of_Nodes_Upstream = h.nodes.Number_of_Nodes_Downstream = ny + 1;
  h.nodes.Node_List_Up = column(5);
  h.nodes.Node_List_Dn = column(6);
  return h;
}

struct Tally {
  double worst = 0.0;   // largest relative miss between what one chain gives and the other takes [-]
  double passed = 0.0;  // volume the crossing passed [m3]
} tally;

struct Hy8PhysicsTest : soltest::SolverTest {
  void TearDown() override {
    sol::hy8_stop_link();
    unsetenv("ZAN_STANDIN_MODE");
    soltest::SolverTest::TearDown();
  }
  void start(double Q, int table_mode) {
    tally = {};
    sol::hy8_logs = {};
    sol::hy8_view = {};
    soltest::write_file(dir / "road.table", table_file());
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.manning = 0.02;
    c.inlet = true;
    c.Q = Q;
    c.initial = 1.3;
    c.exit = true;
    c.exit_level = 1.0;
    c.DT = 1.0;
    c.NITER = 40;
    c.EPS = 1e-8;
    c.zone = {5.0, 6.0};
    const std::string table = "\"" + (dir / "road.table").string() + "\"";
    c.structures = [table_mode, table] {
      run.N_HY8 = 1;
      run.N_HY8_TABLE = table_mode;
      sol::structures.hy8_data = {crossing()};
      if (table_mode == 1) {
        sol::read_hy8_tables(table);
      } else {
        sol::structures.hy8_exe = std::string("\"") + ZAN_CULVERT_STANDIN + "\"";
        sol::structures.hy8_table_file = "\"road culvert.hy8\"";
      }
      sol::structure_init();
    };
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 10;
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) {
      ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at pass " << k;
      const sol::Hy8Data& h = sol::structures.hy8_data.at(0);
      const physicstest::ChainFluxes q = physicstest::chain_fluxes(h.nodes, h.faces);
      tally.passed += q.out * run.DT;
      if (q.out > 0.0) tally.worst = std::max(tally.worst, std::abs(q.out - q.in) / q.out);
    }
  }
  std::vector<double> last_log_line() { return physicstest::last_log_numbers(dir / "Output_MISC" / "case_HY1.dat", sol::hy8_logs.unit_base + 1); }
};

TEST_F(Hy8PhysicsTest, TableModePassesTheInflowAtTheOutletControlHead) {
  start(1.8, 1);
  march(301);
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NEAR(log[0], 301.0 / 3600.0, 1e-6);
  EXPECT_NEAR(log[1] / 1.8, 1.0, 0.01);
  EXPECT_NEAR(log[1] / outlet_discharge(log[2] - log[3]), 1.0, 0.005);
}

TEST_F(Hy8PhysicsTest, TheFacesCarryTheDischargeAndNoWaterIsLost) {
  start(1.8, 1);
  const double before = water_volume();
  march(150);
  EXPECT_GT(tally.passed, 100.0);
  EXPECT_LT(tally.worst, 1e-12);
  const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
  EXPECT_LT(std::abs(before + in - out - water_volume()) / tally.passed, 1e-6);
  const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
  EXPECT_LT(e.error / tally.passed, 1e-6);
}

TEST_F(Hy8PhysicsTest, LiveModeGivesTheProgramsDischarge) {
  setenv("ZAN_STANDIN_MODE", "SI", 1);
  start(1.8, 0);
  ASSERT_TRUE(sol::hy8_view.open);
  march(301);
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NEAR(log[1] / 1.8, 1.0, 0.01);
  EXPECT_NEAR(log[1] / (2.0 * (log[2] - log[3])), 1.0, 0.01);
  const int pid = sol::hy8_view.child.pid;
  sol::hy8_stop_link();
  EXPECT_TRUE(sol::hy8_view.child.ended);
  EXPECT_FALSE(zan::platform::shared_block_exists(sol::hy8_block_name(zan::platform::current_process_id())));
  EXPECT_GT(pid, 0);
}

}  // namespace

namespace {

// The decision and the store, on the generated table (outlet control) without a mesh.
TEST_F(Hy8PhysicsTest, DecisionAndStore) {
  soltest::write_file(dir / "road.table", table_file());
  sol::structures.hy8_data = {crossing()};
  sol::read_hy8_tables("\"" + (dir / "road.table").string() + "\"");
  run.N_HY8_TABLE = 1;
  run.WD_MIN = 0.01;
  sol::Hy8Data& h = sol::structures.hy8_data[0];
  const double q1 = 1.0;  // a column of the table: HW = TW + outlet_head(1)
  struct Case {
    const char* what;
    double H_up, H_dn;
    bool up_dry, dn_dry;
    double WSE_DN;
    double Q, H_up_used, H_dn_used;
  };
  const double hw = 1.1 + outlet_head(q1);
  const Case cases[] = {
      {"both sides wet", hw, 1.1, false, false, -999.0, q1, hw, 1.1},
      {"levels within 1 mm", 1.2004, 1.2, false, false, -999.0, 0.0, 1.2004, 1.2},
      {"both sides dry", -99999.0, -99999.0, true, true, -999.0, 0.0, -99999.0, -99999.0},
      {"imposed level at the headwater", 10.0, 10.0, false, false, 10.0, 0.0, 10.0, 10.0},
      {"upstream dry, downstream wet: flow back at the lowest reverse row", -99999.0, 0.5 + outlet_head(q1), true,
       false, -999.0, -q1, 0.5, 0.5 + outlet_head(q1)},
      {"downstream dry: flow onto it at the lowest tailwater row", 0.5 + outlet_head(0.5), -99999.0, false, true,
       -999.0, 0.5, 0.5 + outlet_head(0.5), 0.5},
  };
  for (const Case& c : cases) {
    h.WSE_DN = c.WSE_DN;
    double H_up = c.H_up, H_dn = c.H_dn;
    const double Q = sol::crossing_discharge(h, H_up, H_dn, c.up_dry, c.dn_dry);
    EXPECT_NEAR(Q, c.Q, 1e-9) << c.what;
    EXPECT_NEAR(H_up, c.H_up_used, 1e-9) << c.what;
    EXPECT_NEAR(H_dn, c.H_dn_used, 1e-9) << c.what;
  }
  // the store: the new value at the first step, then a tenth of it
  double stored = 5.0;
  run.ITIME = 1;
  sol::store_hy8_discharge(stored, 2.0);
  EXPECT_EQ(stored, 2.0);
  run.ITIME = 2;
  sol::store_hy8_discharge(stored, 12.0);
  EXPECT_DOUBLE_EQ(stored, 0.1 * 12.0 + 0.9 * 2.0);
}

// Both sides dry on the channel: no flow, both levels stored and logged as -99999.
TEST_F(Hy8PhysicsTest, BothSidesDryAreLoggedAtTheDryLevel) {
  start(1.8, 1);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  for (int c = 1; c <= run.NCELL; ++c) type(c) = 0;
  run.ITIME = 1;
  run.ITIME_FREQ = 1;
  sol::structures.hy8_data[0].faces.Q_Structure = 3.0;
  sol::structure_hy8();
  const sol::Hy8Data& h = sol::structures.hy8_data[0];
  EXPECT_EQ(h.faces.Q_Structure, 0.0);
  EXPECT_EQ(h.H_up_previous, -99999.0);
  EXPECT_EQ(h.H_dn_previous, -99999.0);
  const std::vector<double> log = last_log_line();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], 0.0);
  EXPECT_EQ(log[2], -99999.0);
  EXPECT_EQ(log[3], -99999.0);
}

}  // namespace
