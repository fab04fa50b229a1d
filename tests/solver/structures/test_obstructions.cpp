// Flow obstructions one step at a time on a basin of 10 by 10 squares of 1 m: the cells each
// body covers and the stops of a crowded cell, then the drag coefficient each covered cell
// gets from the body's submerged frontal area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/structures/obstructions.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using soltest::expect_stop;

constexpr int n = 10;
int square(int i, int j) { return j * n + i + 1; }  // the square whose lower left corner is (i, j)

sol::ObstrData cylinder(double x, double y, double r, double CD = 1.2, double Z_bot = -10.0, double Height = 100.0) {
  sol::ObstrData o;
  o.type = 1;
  o.Xc = x;
  o.Yc = y;
  o.Radius = r;
  o.CD = CD;
  o.Z_bot = Z_bot;
  o.Height = Height;
  return o;
}

sol::ObstrData block(std::vector<double> xy, double CD = 1.2) {
  sol::ObstrData o;
  o.type = 2;
  double* corner[8] = {&o.X1, &o.Y1, &o.X2, &o.Y2, &o.X3, &o.Y3, &o.X4, &o.Y4};
  for (std::size_t k = 0; k < 8; ++k) *corner[k] = xy[k];
  o.CD = CD;
  o.Z_bot = -10.0;
  o.Height = 100.0;
  return o;
}

struct ObstructionTest : soltest::SolverTest {
  // The basin with level 2 over a flat bed at 0, its pools holding cell_obstr.
  void basin(int count) {
    flowcase::Channel c;
    c.nx = c.ny = n;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.initial = 2.0;
    run.N_OBSTR = count;
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  static sol::OneBased<int> codes() { return sol::int_view(sol::pool.is.cell_obstr); }
  // The cells holding a code, as (cell, code) pairs.
  static std::vector<std::pair<int, int>> marked() {
    std::vector<std::pair<int, int>> v;
    for (int c = 1; c <= run.NCELL; ++c)
      if (codes()(c) != 0) v.emplace_back(c, codes()(c));
    return v;
  }
};

using Marks = std::vector<std::pair<int, int>>;

TEST_F(ObstructionTest, CoveredCells) {
  const struct {
    const char* name;
    std::vector<sol::ObstrData> list;
    Marks marks;
  } rows_[] = {
      {"a pier smaller than its cell: the cell of its centre", {cylinder(4.3, 5.6, 0.2)}, {{square(4, 5), 1}}},
      {"a pier over five cell centres", {cylinder(4.5, 4.5, 1.0)},
       {{square(4, 3), 1}, {square(3, 4), 1}, {square(4, 4), 1}, {square(5, 4), 1}, {square(4, 5), 1}}},
      {"overlapping piers: the later one in the thousands",
       {cylinder(4.5, 4.5, 0.6), cylinder(5.0, 4.5, 0.6)},
       {{square(4, 4), 2001}, {square(5, 4), 2}}},
      {"a block over the centres inside it",
       {block({1.2, 1.2, 3.8, 1.2, 3.8, 2.8, 1.2, 2.8})},
       {{square(1, 1), 1}, {square(2, 1), 1}, {square(3, 1), 1}, {square(1, 2), 1}, {square(2, 2), 1}, {square(3, 2), 1}}},
      {"a block too thin for any centre: the cell of its corners' mean",
       {block({6.2, 7.1, 8.0, 7.1, 8.0, 7.3, 6.2, 7.3})},
       {{square(7, 7), 1}}},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.name);
    SetUp();
    basin(static_cast<int>(r.list.size()));
    sol::structures.obstr_data = r.list;
    sol::structure_obstruction_init();
    EXPECT_EQ(marked(), r.marks);
    TearDown();
  }
}

// A third obstruction on a cell stops the set-up, the message telling which scan found it.
TEST_F(ObstructionTest, AThirdObstructionOnACellStops) {
  const sol::ObstrData two[] = {cylinder(4.5, 4.5, 0.6), cylinder(4.6, 4.5, 0.6)};
  const struct {
    sol::ObstrData third;
    const char* message;
  } rows_[] = {
      {cylinder(4.4, 4.5, 0.6), "Error: A cell has more than 2 Obstructions in it #1; structure_obstruction"},
      {cylinder(4.2, 4.2, 0.1), "Error: A cell has more than 2 Obstructions in it #2; structure_obstruction"},
      {block({4.0, 4.0, 5.0, 4.0, 5.0, 5.0, 4.0, 5.0}),
       "Error: More than two Obstructions are within the same mesh cell #3; structure_obstruction"},
      {block({4.1, 4.1, 4.3, 4.1, 4.3, 4.3, 4.1, 4.3}),
       "Error: A cell has more than 2 Obstructions in it #4; structure_obstruction"},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.message);
    SetUp();
    basin(3);
    sol::structures.obstr_data = {two[0], two[1], r.third};
    expect_stop([] { sol::structure_obstruction_init(); }, r.message, 3);
    TearDown();
  }
}

TEST_F(ObstructionTest, CasesTheCellCodeCannotHoldStop) {
  basin(1000);
  sol::structures.obstr_data.assign(1000, cylinder(0.5, 0.5, 0.1));
  expect_stop([] { sol::structure_obstruction_init(); },
              "Error: More than 999 Obstructions in the case; structure_obstruction", 1000);
  sol::structures.obstr_data.assign(1, cylinder(20.0, 5.0, 0.1));  // beyond the mesh
  EXPECT_FALSE(runs([] { sol::structure_obstruction_init(); }));
  EXPECT_NE(stop_message.find("Failed to find a mesh cell"), std::string::npos) << stop_message;
}

// The drag coefficient of a covered cell, 0.5 CD F / A with F = h (1 - POROSITY) W, h the mean
// level over the body's cells above max(mean bed, Z_bot), at most Height.
TEST_F(ObstructionTest, DragCoefficientOfTheCoveredCells) {
  const double diamond[] = {5.0, 6.0, 4.0, 5.0, 5.0, 4.0, 6.0, 5.0};  // corners (0,1) (-1,0) (0,-1) (1,0) about (5, 5)
  const struct {
    const char* name;
    sol::ObstrData o;
    double u, v;  // the water's velocity [m/s]
    double F;     // submerged frontal area [m2]
  } rows_[] = {
      {"a cylinder: 2 r h", cylinder(4.5, 4.5, 0.5), 1.0, 0.0, 2.0 * 0.5 * 2.0},
      {"water below Z_bot: none", cylinder(4.5, 4.5, 0.5, 1.2, 2.5), 1.0, 0.0, 0.0},
      {"the body from Z_bot up", cylinder(4.5, 4.5, 0.5, 1.2, 1.5), 1.0, 0.0, 0.5},
      {"water over the body: its height", cylinder(4.5, 4.5, 0.5, 1.2, -10.0, 0.75), 1.0, 0.0, 0.75},
      {"a diamond across a flow along x: W 2", block({diamond, diamond + 8}), 0.3, 0.0, 2.0 * 2.0},
      {"the same along y", block({diamond, diamond + 8}), 0.0, -0.3, 2.0 * 2.0},
      {"along the diagonal: W the side", block({diamond, diamond + 8}), 0.3, 0.3, std::sqrt(2.0) * 2.0},
      {"a block in still water: the mean side", block({3.0, 3.0, 7.0, 3.0, 7.0, 5.0, 3.0, 5.0}), 0.0, 0.0, 3.0 * 2.0},
      {"the same in a flow along x", block({3.0, 3.0, 7.0, 3.0, 7.0, 5.0, 3.0, 5.0}), 0.2, 0.0, 2.0 * 2.0},
      {"a parallelogram across an oblique flow", block({3.0, 3.0, 7.0, 3.0, 8.0, 5.0, 4.0, 5.0}), 0.3, 0.1,
       2.0 * 0.9 / std::sqrt(0.1)},
  };
  for (const double POROSITY : {0.0, 0.25, 1.0}) {
    for (const auto& r : rows_) {
      SCOPED_TRACE(std::string(r.name) + ", POROSITY " + std::to_string(POROSITY));
      SetUp();
      basin(1);
      sol::structures.obstr_data = {r.o};
      sol::structures.obstr_data[0].POROSITY = POROSITY;
      for (double& u : sol::rslice(sol::pool.rs.U)) u = r.u;
      for (double& v : sol::rslice(sol::pool.rs.V)) v = r.v;
      sol::structure_obstruction_init();
      const sol::MeshView m = sol::mesh_view();
      std::vector<double> drag(static_cast<std::size_t>(m.NCELL), -1.0);
      sol::structure_obstruction_source(m, codes(), sol::OneBased<double>(std::span(drag)),
                                        sol::real_view(sol::pool.rs.WSE), sol::real_view(sol::pool.rs.U),
                                        sol::real_view(sol::pool.rs.V));
      const sol::ObstrData& o = sol::structures.obstr_data[0];
      const double F = (1.0 - POROSITY) * r.F;
      const double A = static_cast<double>(marked().size());
      EXPECT_NEAR(o.F, F, 1e-12);
      EXPECT_DOUBLE_EQ(o.A, A);
      for (int c = 1; c <= m.NCELL; ++c)
        EXPECT_NEAR(drag[static_cast<std::size_t>(c - 1)], codes()(c) == 0 ? 0.0 : 0.5 * 1.2 * F / A, 1e-12) << c;
      TearDown();
    }
  }
}

// A cylinder of radius 0.5 in 2 m of water, CD 1.2, over four cells of 1 m2: 0.3 on each; a
// second body on two of them adds its own share there.
TEST_F(ObstructionTest, TwoBodiesOnACellAddUp) {
  basin(2);
  sol::structures.obstr_data = {cylinder(5.0, 5.0, 0.75), cylinder(5.0, 5.5, 0.25)};
  sol::structure_obstruction_init();
  // the second takes the lower of the two cells its centre touches, which the first holds
  ASSERT_EQ(marked(), (Marks{{square(4, 4), 1}, {square(5, 4), 1}, {square(4, 5), 2001}, {square(5, 5), 1}}));
  codes()(square(4, 4)) = 0;  // the first on four cells, the second on two of them
  codes()(square(4, 6)) = 1;
  codes()(square(5, 5)) = 2001;
  sol::structures.obstr_data[0].Radius = 0.5;
  const sol::MeshView m = sol::mesh_view();
  std::vector<double> drag(static_cast<std::size_t>(m.NCELL), -1.0);
  const auto source = [&] {
    sol::structure_obstruction_source(m, codes(), sol::OneBased<double>(std::span(drag)),
                                      sol::real_view(sol::pool.rs.WSE), sol::real_view(sol::pool.rs.U),
                                      sol::real_view(sol::pool.rs.V));
  };
  source();
  const double second = 0.5 * 1.2 * (2.0 * 0.25 * 2.0) / 2.0;
  const auto at = [&](int c) { return drag[static_cast<std::size_t>(c - 1)]; };
  EXPECT_DOUBLE_EQ(at(square(5, 4)), 0.3);
  EXPECT_DOUBLE_EQ(at(square(4, 6)), 0.3);
  EXPECT_DOUBLE_EQ(at(square(4, 5)), 0.3 + second);
  EXPECT_DOUBLE_EQ(at(square(5, 5)), 0.3 + second);
  EXPECT_EQ(at(square(4, 4)), 0.0);
  // a body no cell holds
  codes()(square(4, 5)) = codes()(square(5, 5)) = 1;
  expect_stop(source, "No cells cover an obstruction in structure_obstruction; ID is error code below", 2);
}

}  // namespace
