// The bounds of the state a step may leave: the depth that water pooled in the lowest cells
// reaches, and on the normal-depth channel (the deepest water it allows is 1 m: its levels
// and its water stand lower) a cell ten times deeper, or carrying more than a hundred times
// the critical flow of that water, stopping the run as diverged, as a number that is none
// does; a thin cell that moves fast does not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "solver/core/pool_data.hpp"
#include "solver/run/physical_bounds.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

using sol::run;

// Cells of 1, 2 and 1 m2 at beds 0, 1 and 3 m: water pooled in them fills the lowest first.
TEST(PooledDepth, FillsTheLowestCellsFirst) {
  sol::PhysicalBounds b;
  b.bed = {0.0, 1.0, 3.0};
  b.area_below = {1.0, 3.0, 4.0};
  b.volume_below = {0.0, 2.0, 5.0};
  const struct {
    double volume, depth;
  } rows[] = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {4.0, 2.0}, {7.0, 3.0}, {11.0, 4.0}, {15.0, 5.0}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(sol::pooled_depth(b, r.volume), r.depth) << r.volume;
  EXPECT_EQ(sol::pooled_depth(sol::PhysicalBounds{}, 3.0), 0.0);
  b.bed = {2.0, 3.0};  // the depth counts from the lowest bed
  b.area_below = {2.0, 4.0};
  b.volume_below = {4.0, 10.0};
  EXPECT_DOUBLE_EQ(sol::pooled_depth(b, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(sol::pooled_depth(b, 6.0), 2.0);
}

struct PhysicalBoundsTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    ASSERT_TRUE(flowcase::start_channel(flowcase::normal_depth_channel(), dir));
    D0 = sol::deepest_water(sol::boundary_table());
  }
  double D0 = 0.0;
  static constexpr int cell = 17;
  void set(double h, double u) {
    sol::real_view(sol::pool.rs.WD)(cell) = h;
    sol::real_view(sol::pool.rs.WSE)(cell) = sol::real_view(sol::pool.rs.CELL_ELEV)(cell) + h;
    sol::real_view(sol::pool.rs.U)(cell) = u;
  }
  // The message of the stop check_flow_state makes, or "" when it goes on.
  std::string checked() {
    if (runs([] { sol::check_flow_state(); })) return "";
    EXPECT_NE(stop_message.find("Implicit Solution Diverged"), std::string::npos) << stop_message;
    return stop_message;
  }
};

TEST_F(PhysicalBoundsTest, ADeepOrAFastCellStopsTheRun) {
  EXPECT_EQ(D0, 1.0);
  EXPECT_EQ(checked(), "");
  const double q_most = sol::discharge_factor * D0 * std::sqrt(run.GRAV * D0);
  const struct {
    const char* what;
    double h, u;
    std::string stop;  // part of the message, "" when the run goes on
  } rows[] = {
      {"deep, below the bound", 9.9 * D0, 0.0, ""},
      {"deeper than ten times the deepest water", 10.1 * D0, 0.0, "Cell 17 holds water 1.010E+01 m deep, more than 1.000E+01 m"},
      {"a discharge per metre below the bound", 1.0, 0.99 * q_most, ""},
      {"a hundred times the critical flow", 1.0, 1.01 * q_most, "Cell 17 carries"},
      // the bound is on h |u|, not on h u^2: deep and slower, thin and faster
      {"5 m deep, a discharge per metre above the bound", 5.0, 1.01 * q_most / 5.0, "Cell 17 carries"},
      {"0.5 m deep, a discharge per metre below the bound", 0.5, 0.99 * q_most / 0.5, ""},
      {"a thin cell, fast", 2e-3, 1000.0, ""},
      {"no number", std::numeric_limits<double>::quiet_NaN(), 0.0, "Cell 17 holds a water surface, depth or velocity"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    set(r.h, r.u);
    const std::string message = checked();
    if (r.stop.empty())
      EXPECT_EQ(message, "");
    else
      EXPECT_NE(message.find(r.stop), std::string::npos) << message;
  }
  // a cell that takes no part in the flow is not looked at
  set(std::numeric_limits<double>::quiet_NaN(), 1e9);
  sol::int_view(sol::pool.is.cell_type)(cell) = 0;
  EXPECT_EQ(checked(), "");
}

// The water the cells' sources have given since the start counts pooled in the lowest cells
// with the water of the start and of the inlets: a source that fills the channel deeper than
// 1 m raises the deepest water the case allows.
TEST_F(PhysicalBoundsTest, TheSourcesWaterRaisesTheDeepestWater) {
  const sol::PhysicalBounds& b = sol::physical_bounds;
  const double added = 3.0 * b.area_below.back();  // 3 m over the whole channel
  run.ITAPE_real[sol::tape_source_volume] += added;
  const double D = sol::deepest_water(sol::boundary_table());
  EXPECT_DOUBLE_EQ(D, sol::pooled_depth(b, b.given + added));
  EXPECT_GT(D, 3.0);
}

// The pass after a step looks at the cells against the bounds without the pooled depth and
// sorts the cells by bed only when one stands beyond those: a quiet step makes no table; a
// cell 15 m deep, beyond ten times 1 m but within ten times the depth that the sources' water
// reaches pooled, goes on; one beyond that stops the run.
TEST_F(PhysicalBoundsTest, ThePoolingTableIsMadeOnlyWhenACellAsksForIt) {
  const sol::MeshView m = sol::mesh_view();
  sol::physical_bounds_init(m, sol::boundary_table(), sol::int_view(sol::pool.is.cell_type),
                            sol::real_view(sol::pool.rs.WD), sol::real_view(sol::pool.rs.WSE));
  EXPECT_EQ(checked(), "");
  EXPECT_FALSE(sol::physical_bounds.table);
  double area = 0;
  for (int c = 1; c <= m.NCELL; ++c) area += m.VOL(c);
  run.ITAPE_real[sol::tape_source_volume] += 3.0 * area;
  set(15.0, 0.0);
  EXPECT_EQ(checked(), "");
  EXPECT_TRUE(sol::physical_bounds.table);
  const double D = sol::deepest_water(sol::boundary_table());
  EXPECT_GT(D, 3.0);
  set(10.5 * D, 0.0);
  const std::string message = checked();
  EXPECT_NE(message.find("Cell 17 holds water"), std::string::npos) << message;
}

// In the overland solvers the depth stands in the slot of the water surface: the highest
// water of the start is each cell's bed and its depth, and the deepest water a case allows
// counts from the lowest bed. A plane of five squares rising 1 m a metre (beds 1 to 9 m)
// under 0.1 m of water: the highest level 9.1 m, 8.1 m above the lowest bed; read from the
// slot as a level it is 0.1 m, below every bed, and a pond the case holds would stop the run.
struct OverlandBoundsTest : soltest::SolverTest {};

TEST_F(OverlandBoundsTest, DepthsCountAboveTheirBeds) {
  for (const int solver : {1, 2}) {
    SCOPED_TRACE(solver);
    SetUp();
    wscase::Plane p;
    p.nx = 5;
    p.ny = 1;
    p.triangles = false;
    p.slope = -1.0;
    p.rain = 0.0;
    p.exit = false;
    p.depth = 0.1;
    p.solver = solver;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    const sol::RealSlices& rs = sol::pool.rs;
    sol::physical_bounds_init(sol::mesh_view(), sol::boundary_table(), sol::int_view(sol::pool.is.cell_type),
                              sol::real_view(rs.WD), sol::real_view(rs.WSE));
    EXPECT_NEAR(sol::physical_bounds.highest_level, 9.1, 1e-12);
    EXPECT_NEAR(sol::deepest_water(sol::boundary_table()), 8.1, 1e-12);
  }
}

// A land cell of a watershed run grown absurdly deep beside a channel cell: the stop names the
// channel cell beside it, where the land and the channel trade their water; a land cell away
// from the channel is named alone. The plane of 3 by 2 squares, its last column channel
// cells (3 and 6).
TEST_F(OverlandBoundsTest, AStopNamesTheChannelCellBesideTheLand) {
  const struct {
    int cell;
    const char* beside;  // "" when none
  } rows[] = {{2, " It lies beside channel cell 3."}, {1, ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cell);
    SetUp();
    wscase::Plane p;
    p.nx = 3;
    p.ny = 2;
    p.dx = 10.0;
    p.triangles = false;
    p.channel = true;
    p.solver = 2;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    ASSERT_EQ(sol::int_view(sol::pool.is.cell_type)(3), 2);
    sol::real_view(sol::pool.rs.WD)(r.cell) = 1e7;
    EXPECT_FALSE(runs([] { sol::check_overland_state(); }));
    const std::string named = "Cell " + std::to_string(r.cell) + " holds water 1.000E+07 m deep";
    EXPECT_NE(stop_message.find(named), std::string::npos) << stop_message;
    EXPECT_EQ(stop_message.find("It lies beside") != std::string::npos, *r.beside != 0) << stop_message;
    if (*r.beside != 0) {
      EXPECT_NE(stop_message.find(std::string("(ten times the deepest water the case allows).") + r.beside),
                std::string::npos)
          << stop_message;
    }
  }
}

}  // namespace
