// The profile helpers against hand values: the crossing of a level with the face (a level
// at a face point passes on, extrapolation past the last point, a level segment), the
// polygon area in either sense, the unit weights above the groundwater, and the distances
// where the layer boundaries meet the profile, scanned from point 1.
#include <gtest/gtest.h>

#include <vector>

#include "tests/solver/banks/bank_test_support.hpp"

namespace {

using banktest::in;
using banktest::out;

TEST(ProfileLevelCrossing, HandValues) {
  struct Case {
    const char* what;
    std::vector<double> x, z;
    double level;
    int first, last;
    int flag;
    double x_cross;
  };
  const Case cases[] = {
      {"level at the first point: the water stands at the top", {0, 10, 11, 12, 20}, {5, 5, 3, 0, 0}, 5.0, 2, 4, -1, 10.0},
      {"level above the first point", {0, 10, 11, 12, 20}, {5, 5, 3, 0, 0}, 6.0, 2, 4, -1, 10.0},
      {"level inside a segment", {0, 10, 12, 20}, {5, 5, 0, 0}, 3.0, 2, 3, 0, 10.8},
      {"level at a face point passes on, landing on it", {0, 10, 11, 12, 20}, {5, 5, 3, 0, 0}, 3.0, 2, 4, 0, 11.0},
      {"no point below up to last+1: extrapolated", {0, 10, 12, 20}, {5, 5, 0, 0}, -1.0, 2, 2, 0, 12.4},
      {"a level segment after last: its first point", {0, 10, 12, 20}, {5, 5, 5, 5}, 4.0, 2, 2, 0, 10.0},
  };
  for (const Case& c : cases) {
    int flag = 7;
    double x = -1.0;
    sol::profile_level_crossing(in(c.x), in(c.z), c.level, c.first, c.last, flag, x);
    EXPECT_EQ(flag, c.flag) << c.what;
    EXPECT_NEAR(x, c.x_cross, 1e-12) << c.what;
  }
}

TEST(PolygonArea, EitherSenseAndDegenerate) {
  const std::vector<double> x{0, 4, 4, 1}, z{0, 0, 3, 3};  // a trapezoid of area 10.5
  const std::vector<double> xr{1, 4, 4, 0}, zr{3, 3, 0, 0};
  EXPECT_DOUBLE_EQ(sol::polygon_area(in(x), in(z), 4), 10.5);
  EXPECT_DOUBLE_EQ(sol::polygon_area(in(xr), in(zr), 4), 10.5);
  EXPECT_EQ(sol::polygon_area(in(x), in(z), 1), 0.0);
  EXPECT_EQ(sol::polygon_area(in(x), in(z), 0), 0.0);
}

TEST(LayerUnitWeight, ReductionAboveTheGroundwater) {
  const std::vector<double> zl{10, 8, 4, 0};
  const std::vector<double> sat{18000, 19000, 5000};
  std::vector<double> g(3);
  struct Case {
    const char* what;
    double gw;
    int stop;
    std::vector<double> gamma;
  };
  const double r = 617.841;
  const Case cases[] = {
      {"groundwater above the top: all saturated", 11.0, 1, {18000, 19000, 5000}},
      {"groundwater at the top of layer 2", 8.0, 2, {18000 - 1.0 * r, 19000, 5000}},
      {"groundwater inside layer 2: its mid-height lies below it", 7.0, 3, {18000 - 2.0 * r, 19000, 5000}},
      {"layer 3 mid-height 10 m above the groundwater at 5000 N/m3 gets 0", -8.0, 3,
       {18000 - 17.0 * r, 19000 - 14.0 * r, 0.0}},
  };
  for (const Case& c : cases) {
    // z_bottom stands for zl(NL+1)
    EXPECT_EQ(sol::layer_unit_weight(3, in(zl), zl[3], c.gw, in(sat), out(g)), c.stop) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[k], c.gamma[k], 1e-9) << c.what << " layer " << k + 1;
  }
  EXPECT_EQ(sol::layer_unit_weight(0, in(zl), 0.0, 0.0, in(sat), out(g)), 0);
}

TEST(LayerFaceDistance, ScannedFromPointOne) {
  // a dip in the floodplain at x = 3, the top at point 4, the face to the toe at x = 12
  const std::vector<double> x{0, 3, 6, 10, 12, 20}, z{4, 2, 4, 4, 0, 0};
  std::vector<double> zl{99, 3, 1, -1}, xl(4);
  sol::layer_face_distance(4, 6, in(x), in(z), 4, out(xl), out(zl));
  EXPECT_EQ(xl[0], 10.0);
  EXPECT_EQ(zl[0], 4.0);
  EXPECT_NEAR(xl[1], 1.5, 1e-12);   // the dip, landward of the top, goes below 3 first
  EXPECT_NEAR(xl[2], 11.5, 1e-12);  // on the face
  EXPECT_EQ(xl[3], 12.0);           // never below: the next-to-last point
}

}  // namespace
