// Pressure zones marched in process on the channels of the flow tests: still water standing
// above a ceiling stays at rest with the cells under it pressurised, a reach running full
// under a ceiling loses head at the friction slope of its bed and ceiling together, and a
// deck with an overflow weir shares a rising inflow between the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "solver/structures/structure_internal.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

using runtest::flow_steps;
using runtest::uneven;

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

namespace {

// A deck 10 m long over a channel of 40 by 10 squares of 1 m, its ceiling 0.5 m above the flat
// bed and the overflow crest at 1 m; the inflow rises from 1 to 15 m3/s over 200 s against
// an exit held at 0.7 m, the water starting at 0.4 m. The deck's cells start free and end
// pressurised; the water then passes under the deck and over the crest, the overflow at the
// weir law of its logged levels.
TEST_F(PressurePhysicsTest, OverflowWeirCarriesWhatTheDeckCannot) {
  constexpr int nx = 40, ny = 10;
  flowcase::Channel c;
  c.nx = nx;
  c.ny = ny;
  c.dx = c.dy = 1.0;
  c.triangles = false;
  c.manning = 0.02;
  c.initial = 0.4;
  c.inlet = c.exit = true;
  c.hydrograph = {{0.0, 1.0}, {200.0, 15.0}, {1e7, 15.0}};
  c.exit_level = 0.7;
  c.DT = 1.0;
  c.NITER = 40;
  c.EPS = 1e-7;
  const auto column = [](int i) {
    std::vector<int> v;
    for (int j = 0; j <= ny; ++j) v.push_back(j * (nx + 1) + i + 1);
    return v;
  };
  run.N_PRESS = 1;
  c.structures = [&] {
    sol::PressData z;
    z.TYPE = 1;
    z.nodes.Number_of_Nodes_Upstream = z.nodes.Number_of_Nodes_Downstream = ny + 1;
    z.nodes.Node_List_Up = column(15);
    z.nodes.Node_List_Dn = column(25);
    z.ZC1 = z.ZC2 = 0.5;
    z.Manning = 0.02;
    z.Ztop = 1.0;
    z.LW = 10.0;
    z.CW = 0.544;
    z.a = 7.25;
    z.b = 0.5;
    sol::structures.press_data = {z};
    sol::structures.link_data.assign(2, {});
    sol::structure_pressure_flow();
    sol::structure_internal_init();
  };
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  run.ITIME_FREQ = 1;
  const sol::OneBased<int> press = sol::int_view(sol::pool.is.cell_press);
  const sol::OneBased<double> X = sol::real_view(sol::pool.rs.CELL_X), U = sol::real_view(sol::pool.rs.U),
                              WD = sol::real_view(sol::pool.rs.WD);
  const auto deck_cells = [&](int sign) {
    int n = 0;
    for (int k = 1; k <= run.NCELL; ++k) n += X(k) > 15 && X(k) < 25 && press(k) * sign > 0;
    return n;
  };
  EXPECT_EQ(deck_cells(-1), 10 * ny);
  march(600);
  EXPECT_EQ(deck_cells(1), 10 * ny);
  // the discharge under the deck through the column of cells at x = 20.5
  double under = 0;
  for (int k = 1; k <= run.NCELL; ++k)
    if (std::abs(X(k) - 20.5) < 0.1) under += U(k) * WD(k) * c.dy;
  const double over = sol::structures.link_data[0].Q;
  EXPECT_GT(over, 0.5);
  EXPECT_NEAR((over + under) / 15.0, 1.0, 0.01) << over << " + " << under;
  EXPECT_LT(run.mass_err, 1e-3);
  // the last log line: time, Q, upstream and downstream level, crest
  zan::unit_flush(sol::internal_logs.unit_base + 1);
  std::istringstream log(soltest::read_file(dir / "Output_MISC" / "case_INTERNAL1.dat"));
  std::vector<double> last;
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("//", 0) == 0 || line.find("Time(hr)") != std::string::npos) continue;
    std::istringstream words(line);
    last.clear();
    for (double x; words >> x;) last.push_back(x);
  }
  ASSERT_EQ(last.size(), 5u);
  EXPECT_LT(last[3], 1.0);  // free flow over the crest
  EXPECT_NEAR(last[1] / (0.544 * sol::structure_sqrt_g * 10.0 * std::pow(last[2] - 1.0, 1.5)), 1.0, 0.01);
}

}  // namespace
