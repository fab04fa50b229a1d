// The profile brought into line with the mesh: flat and non-cohesive banks rebuilt straight,
// the slides of a shaped face as its toe and top move (capped at 95 % of a gap), the vertical
// face under a lowered top, the points beyond both ends, and the stops.
#include <gtest/gtest.h>

#include <vector>

#include "tests/solver/banks/bstem_step_fixture.hpp"

namespace {

using bstem_step_test::BstemLineTest;
using bstem_step_test::shape_d;
using bstem_step_test::shape_z;
using Vx = bstem_step_test::Vertex;

struct BstemProfileUpdateTest : BstemLineTest {
  void SetUp() override {
    BstemLineTest::SetUp();
    line(1, {1});
  }
  void update() { sol::bstem_profile_update(x(), y(), elev()); }
};

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " point " << k + 1;
}

// A flat bank, even one still holding the shape of a failure, and a non-cohesive bank are
// laid straight between the mesh toe and top, evenly by index; only the flat one is flagged.
TEST_F(BstemProfileUpdateTest, FlatAndNonCohesiveBanksRebuiltStraight) {
  struct Case {
    const char* what;
    double z_toe, z_top, gw;
    std::vector<double> d, z;
    double top_retreat;
  };
  const std::vector<Case> cases{
      {"flat", 0.1, 0.3, 3.0, {0, 10, 10 + 2.5 / 3, 10 + 5.0 / 3, 12.5, 20}, {0.3, 0.3, 0.3 - 0.2 / 3, 0.1 + 0.2 / 3, 0.1, 0},
       sol::flat_bank_flag},
      {"non-cohesive", -1.0, 6.0, -999.0, {0, 10, 10 + 2.5 / 3, 10 + 5.0 / 3, 12.5, 20},
       {6, 6, 6 - 7.0 / 3, -1 + 7.0 / 3, -1, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    profile(1).GW_ELEV = c.gw;
    elev(1, Vx::toe) = c.z_toe;
    elev(1, Vx::top) = c.z_top;
    elev(1, Vx::beyond_top) = c.z_top;
    update();
    expect_near(d_of(1), c.d, c.what);
    expect_near(z_of(1), c.z, c.what);
    EXPECT_EQ(node(1).top_retreat, c.top_retreat) << c.what;
    EXPECT_EQ(node(1).toe_retreat, 0.0) << c.what;
  }
}

// A cohesive bank keeps its shape: each face point slides along its segment in proportion
// to its depth below the top (toe moves) or height above the toe (top moves), never past
// 95 % of the gap to its neighbour; a raised toe climbs its face, a lowered top runs down
// the face below it.
TEST_F(BstemProfileUpdateTest, ShapedFaceSlides) {
  struct Case {
    const char* what;
    double z_toe, z_top;
    std::vector<double> d, z;  // points 2..5: top, face, face, toe
    double toe_retreat, top_retreat;
  };
  const std::vector<Case> cases{
      {"unchanged", 0.0, 5.0, {10, 11, 12, 12.5}, {5, 3, 1, 0}, 0, 0},
      {"toe lowered 1 m", -1.0, 5.0, {10, 11.2, 12.4, 12.5}, {5, 2.6, 0.2, -1}, 0, 0},
      // the lower point would slide 2.4 m down a 1 m gap: 95 % of it
      {"toe lowered 3 m, capped", -3.0, 5.0, {10, 11.6, 12.475, 12.5}, {5, 1.8, 0.05, -3}, 0, 0},
      {"toe raised 0.5 m", 0.5, 5.0, {10, 10.9, 11.8, 12.25}, {5, 3.2, 1.4, 0.5}, 0.25, 0},
      {"toe raised above the point above", 1.0, 5.0, {10, 10.8, 11.6, 12.0}, {5, 3.4, 1.8, 1.0}, 0.5, 0},
      {"top lowered 1 m", 0.0, 4.0, {10.5, 11.3, 12.1, 12.5}, {4, 2.4, 0.8, 0}, 0, -0.5},
      {"top lowered below the point below", 0.0, 2.5, {11, 11.75, 12.25, 12.5}, {2.5, 1.5, 0.5, 0}, 0, -1},
      {"top raised 1 m", 0.0, 6.0, {10, 10.7, 11.9, 12.5}, {6, 3.6, 1.2, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    elev(1, Vx::toe) = c.z_toe;
    elev(1, Vx::top) = c.z_top;
    elev(1, Vx::beyond_top) = 5.0;
    update();
    const std::vector<double> d = d_of(1), z = z_of(1);
    expect_near({d.begin() + 1, d.begin() + 5}, c.d, c.what);
    expect_near({z.begin() + 1, z.begin() + 5}, c.z, c.what);
    EXPECT_NEAR(node(1).toe_retreat, c.toe_retreat, 1e-12) << c.what;
    EXPECT_NEAR(node(1).top_retreat, c.top_retreat, 1e-12) << c.what;
    // the points beyond follow the moved toe and top
    EXPECT_NEAR(d[5], d[4] + 7.5, 1e-12) << c.what;
    EXPECT_NEAR(d[0], d[1] - 10.0, 1e-12) << c.what;
  }
}

// A tension crack leaves its bottom vertically below the new top: a lowered top drops down
// that face where it stands. An overhang below the top cannot be followed and stops.
TEST_F(BstemProfileUpdateTest, VerticalFaceUnderLoweredTop) {
  profile(1).PROF_D[2] = 10.0;  // (10, 3) under the top (10, 5)
  elev(1, Vx::top) = 4.0;
  update();
  EXPECT_EQ(profile(1).PROF_D[1], 10.0);
  EXPECT_EQ(profile(1).PROF_Z[1], 4.0);
  EXPECT_EQ(node(1).top_retreat, 0.0);
  EXPECT_GT(profile(1).PROF_Z[1], profile(1).PROF_Z[2]);

  SetUp();
  profile(1).PROF_D[2] = 9.5;
  elev(1, Vx::top) = 4.0;
  const zan::Stop stop = testsupport::stop_of([&] { update(); });
  EXPECT_NE(std::string(stop.what()).find("in nsed_bstem wrong bank angle #3"), std::string::npos) << stop.what();
  EXPECT_EQ(stop.code, 1);
}

// A bank laid flat at the last step (its top at its toe) that the bed now lowers at the toe
// and raises at the top: the face has no height to share the moves by, and its points stay
// where they are instead of taking a division by zero.
TEST_F(BstemProfileUpdateTest, FaceWithoutHeight) {
  for (std::size_t k = 1; k <= 4; ++k) profile(1).PROF_Z[k] = 0.0;
  elev(1, Vx::toe) = -1.0;
  update();
  expect_near(d_of(1), shape_d, "face without height");
  expect_near(z_of(1), {5, 5, 0, 0, -1, 0}, "face without height");
}

// The point before the top lies beyond_top's distance landward, or 10 m when the top has no
// vertex beyond it; the point after the toe lies beyond_toe's distance channelward. Both
// take their vertices' elevations.
TEST_F(BstemProfileUpdateTest, PointsBeyondTopAndToe) {
  X[bstem_step_test::BstemLineTest::vertex(1, Vx::beyond_top) - 1] = 7.0;
  elev(1, Vx::beyond_top) = 5.5;
  elev(1, Vx::beyond_toe) = -0.5;
  update();
  EXPECT_DOUBLE_EQ(profile(1).PROF_D[0], 7.0);
  EXPECT_DOUBLE_EQ(profile(1).PROF_Z[0], 5.5);
  EXPECT_DOUBLE_EQ(profile(1).PROF_D[5], 20.0);
  EXPECT_DOUBLE_EQ(profile(1).PROF_Z[5], -0.5);

  node(1).beyond_top = node(1).top_node;
  update();
  EXPECT_DOUBLE_EQ(profile(1).PROF_D[0], 0.0);
  EXPECT_DOUBLE_EQ(profile(1).PROF_Z[0], 5.0);
}

TEST_F(BstemProfileUpdateTest, ToeOnTopStops) {
  profile(1).Toe_Point = 2;
  const zan::Stop stop = testsupport::stop_of([&] { update(); });
  EXPECT_NE(std::string(stop.what()).find("Toe & Top become one in nsed_bstem N_compression #1"), std::string::npos)
      << stop.what();
  EXPECT_EQ(stop.code, 1);
}

}  // namespace
