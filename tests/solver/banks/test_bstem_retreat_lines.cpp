// The retreat of the profile nodes along the bank lines: flat profiles take their non-flat
// neighbours' toe retreat, nodes between two profiles are interpolated by toe-line distance
// (toe retreat, failed solids) and top-line distance (top retreat), a flat node keeps no top
// retreat of its own, and two profile nodes on one vertex weigh the first alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/solver/banks/bstem_step_fixture.hpp"

namespace {

using bstem_step_test::BstemLineTest;
using Vx = bstem_step_test::Vertex;
constexpr double flat = sol::flat_bank_flag;

using BstemRetreatLinesTest = BstemLineTest;

// Toe retreats of the profile nodes (flat: a flat profile) and what the flat ones take.
TEST_F(BstemRetreatLinesTest, FlatProfilesTakeTheLargerNeighbour) {
  struct Case {
    const char* what;
    std::vector<double> toe, top;
    std::vector<double> want;
  };
  const std::vector<Case> cases{
      {"between 0.4 and 0.7", {0.4, 0.0, 0.7}, {0, flat, 0}, {0.4, 0.7, 0.7}},
      {"between 0.7 and 0.4", {0.7, 0.0, 0.4}, {0, flat, 0}, {0.7, 0.7, 0.4}},
      {"two flat between", {0.4, 0.0, 0.0, 0.2}, {0, flat, flat, 0}, {0.4, 0.4, 0.4, 0.2}},
      {"only a lower neighbour", {0.3, 9.0, 9.0}, {0, flat, flat}, {0.3, 0.3, 0.3}},
      {"every profile flat", {0.5, 0.6, 0.7}, {flat, flat, flat}, {0, 0, 0}},
      {"advancing neighbours give none", {-0.3, 0.0, -0.2}, {0, flat, 0}, {-0.3, 0.0, -0.2}},
  };
  for (const Case& c : cases) {
    SetUp();
    const int n = static_cast<int>(c.toe.size());
    std::vector<int> banks;
    for (int i = 1; i <= n; ++i) banks.push_back(i);
    line(n, banks);
    for (int i = 1; i <= n; ++i) {
      node(i).toe_retreat = c.toe[static_cast<std::size_t>(i - 1)];
      node(i).top_retreat = c.top[static_cast<std::size_t>(i - 1)];
    }
    sol::bstem_neighbour_retreat();
    for (int i = 1; i <= n; ++i) EXPECT_EQ(node(i).toe_retreat, c.want[static_cast<std::size_t>(i - 1)]) << c.what << " " << i;
  }
}

// Nodes 2 and 3 between the profile nodes 1 and 4: the toe line has spacings 1, 1, 1 and
// the top line 3, 1, 2, so node 2 lies a third of the way along the toe line and half of it
// along the top line.
struct BstemRetreatInterpolationTest : BstemLineTest {
  void SetUp() override {
    BstemLineTest::SetUp();
    line(4, {1, 4});
    const double top_y[] = {0.0, 3.0, 4.0, 6.0};
    for (int i = 1; i <= 4; ++i) Y[static_cast<std::size_t>(vertex(i, Vx::top) - 1)] = top_y[i - 1];
    node(1).toe_retreat = 0.3;
    node(1).top_retreat = 0.9;
    node(4).toe_retreat = 0.6;
    node(4).top_retreat = 0.3;
    node(1).failed_solid = {0.03, 0.3};
    node(4).failed_solid = {0.06, 0.0};
  }
  void interpolate() { sol::bstem_interpolate_retreat(x(), y(), elev(), 2); }
};

TEST_F(BstemRetreatInterpolationTest, ByToeAndTopDistance) {
  interpolate();
  EXPECT_DOUBLE_EQ(node(3).toe_dist, 2.0);
  EXPECT_DOUBLE_EQ(node(3).top_dist, 4.0);
  EXPECT_DOUBLE_EQ(node(4).top_dist, 6.0);
  EXPECT_DOUBLE_EQ(node(2).toe_retreat, 0.4);
  EXPECT_DOUBLE_EQ(node(2).top_retreat, 0.6);
  EXPECT_DOUBLE_EQ(node(3).toe_retreat, 0.5);
  EXPECT_NEAR(node(3).top_retreat, 0.9 - 0.6 * 4.0 / 6.0, 1e-15);
  EXPECT_DOUBLE_EQ(node(2).failed_solid[0], 0.04);
  EXPECT_DOUBLE_EQ(node(2).failed_solid[1], 0.2);
  // the profile nodes keep theirs
  EXPECT_EQ(node(1).toe_retreat, 0.3);
  EXPECT_EQ(node(4).top_retreat, 0.3);
}

// A flat profile node lends its toe retreat as its top retreat; a node on a flat stretch of
// the mesh keeps no top retreat of its own.
TEST_F(BstemRetreatInterpolationTest, FlatBanksOnTheLine) {
  node(4).top_retreat = flat;
  elev(3, Vx::top) = 0.3;
  interpolate();
  EXPECT_DOUBLE_EQ(node(2).top_retreat, 0.9 + (0.6 - 0.9) * 0.5);
  EXPECT_EQ(node(3).top_retreat, flat);
  EXPECT_DOUBLE_EQ(node(3).toe_retreat, 0.5);
}

// Two profile nodes on one toe vertex and one top vertex leave no span: the nodes between
// them take the first one's values instead of a division by zero.
TEST_F(BstemRetreatInterpolationTest, ZeroSpanWeighsTheFirstNode) {
  for (int i = 2; i <= 4; ++i) {
    Y[static_cast<std::size_t>(vertex(i, Vx::toe) - 1)] = 0.0;
    Y[static_cast<std::size_t>(vertex(i, Vx::top) - 1)] = 0.0;
  }
  interpolate();
  for (int i = 2; i <= 3; ++i) {
    EXPECT_EQ(node(i).toe_retreat, 0.3) << i;
    EXPECT_EQ(node(i).top_retreat, 0.9) << i;
    EXPECT_EQ(node(i).failed_solid[1], 0.3) << i;
  }
}

}  // namespace
