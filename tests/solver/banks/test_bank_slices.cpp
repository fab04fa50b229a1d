// Loads on a trial block: the water standing on the slices (the slice that holds the water
// edge, slices landward of it), and the vertical plane's horizontal-layer method: F = c'H/W
// for a dry block in one layer, and the hydrostatic force on a wetted vertical face.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "common/fatal.hpp"
#include "tests/solver/banks/bank_test_support.hpp"
#include "tests/support/work_folder.hpp"

namespace {

using banktest::in;
using banktest::out;

TEST(SliceWaterLoad, SlicesSeawardOfTheWaterEdge) {
  // The hand block's plane from the exit (8.2436, 5) to the base (11.6, 1) on the face segment
  // 2..3, cut at x = 10 and 11: the water (surface 3 m) meets the face at 10.8, inside the
  // second slice.
  const std::vector<double> xP{0, 10, 12, 20}, zP{5, 5, 0, 0};
  const double tb = std::tan(banktest::deg(50));
  const std::vector<double> x{11.6 - 4.0 / tb, 10.0, 11.0, 11.6};
  std::vector<double> z(4), W{1.0, 2.0, 3.0};
  for (int k = 0; k < 4; ++k) z[static_cast<std::size_t>(k)] = 1.0 + (11.6 - x[static_cast<std::size_t>(k)]) * tb;
  sol::slice_water_load(2, 2, in(xP), in(zP), 3, in(x), in(z), 10.8, 3.0, out(W));
  EXPECT_EQ(W[0], 1.0);  // landward of the water edge
  // the slice that holds the edge: the triangle (10.8, 3), (11, 3), (11, 2.5)
  EXPECT_NEAR(W[1], 2.0 + sol::water_unit_weight * 0.5 * 0.2 * 0.5, 1e-9);
  // seaward of it: from the surface down to the ground, 2.5 m at x = 11 to 1 m at 11.6
  EXPECT_NEAR(W[2], 3.0 + sol::water_unit_weight * 0.6 * (0.5 + 2.0) / 2.0, 1e-9);

  // one slice from the exit to the base: the water triangle of the hand computation
  const std::vector<double> x1{x[0], 11.6}, z1{5.0, 1.0};
  std::vector<double> W1{0.0};
  sol::slice_water_load(2, 2, in(xP), in(zP), 1, in(x1), in(z1), 10.8, 3.0, out(W1));
  EXPECT_NEAR(W1[0], 7845.6, 1e-9);
}

// The plane angle from which the exit is sought straight above the base point.
constexpr double vertical = 1.5707963267949;

// An overhang from the top (11, 5) back to (10, 3.5), then a vertical face to the bed.
banktest::Bank overhang_bank() {
  banktest::Bank b({0, 11, 10, 10, 20}, {5, 5, 3.5, 0, 0}, 2, 4);
  b.layers({5, -10}, 18000, 5000, 30, 0);
  return b;
}

TEST(VerticalPlane, DryBlockInOneLayer) {
  // The vertical plane through (10, 1) cuts the overhang's triangle of 0.75 m2 off; its
  // length in the layer is H = 4 m: F = c'H / W.
  banktest::Bank b = overhang_bank();
  int iterations = 0, i_exit = 0;
  double x_top = 0.0, z_top = 0.0, crack = 1.0;
  const double F = sol::factor_of_safety(iterations, vertical, 10.0, 1.0, x_top, z_top, crack, 3,
                                         i_exit, b.section());
  EXPECT_NEAR(F, 5000.0 * 4.0 / (0.75 * 18000.0), 1e-12);
  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(x_top, 10.0);
  EXPECT_EQ(z_top, 5.0);
  EXPECT_EQ(crack, 0.0);
  EXPECT_EQ(i_exit, 2);
}

TEST(VerticalPlane, WaterForceOnAWettedVerticalFace) {
  // Water 3 m high stands against the vertical face from the base at 1 m: the force is
  // 9807 * 2^2 / 2, horizontal, whatever the face does above the water.
  banktest::Bank b = overhang_bank();
  b.z_ws = 3.0;
  int iterations = 0, i_exit = 0;
  double x_top = 0.0, z_top = 0.0, crack = 0.0;
  const double F = sol::factor_of_safety(iterations, vertical, 10.0, 1.0, x_top, z_top, crack, 3,
                                         i_exit, b.section());
  EXPECT_NEAR(sol::bank_work.Q[0], 0.5 * sol::water_unit_weight * 4.0, 1e-9);
  EXPECT_EQ(sol::bank_work.R[0], vertical);
  // with the face horizontal force acting on the vertical plane, friction takes tan(phi')Q
  const double W = 0.75 * 18000.0, Q = 0.5 * sol::water_unit_weight * 4.0;
  EXPECT_NEAR(F, (5000.0 * 4.0 + Q * std::tan(banktest::deg(30))) / W, 1e-9);
}

TEST(VerticalPlane, NoGroundSegmentAboveTheBase) {
  // the base point lies landward of every point before its face segment
  const std::vector<double> xP{10, 12, 20}, zP{5, 0, 0};
  double x = 0, z = 0;
  int i_exit = 0;
  const zan::Stop stop = testsupport::stop_of(
      [&] { sol::plane_exit_point(3, in(xP), in(zP), 9.0, 1.0, vertical, x, z, i_exit); });
  EXPECT_STREQ(stop.what(), "Stopped in nsed_bstem_bankfilure_mod FP_#2");
  EXPECT_EQ(stop.code, 2);
}

}  // namespace
