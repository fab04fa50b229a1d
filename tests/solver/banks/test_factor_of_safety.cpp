// The factor of safety of one trial block against a hand computation (water on the face,
// suction above the groundwater, pressure below it), dry, and split into three identical
// layers; the pore term's cap and its continuity where the groundwater meets a slice end;
// the confining-force rule; the tension crack; blocks without strength or without a
// driving force, and no value that is not a number for any water level or angle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/solver/banks/bank_test_support.hpp"

namespace {

using banktest::deg;

// Results of one call.
struct Trial {
  double F = 0.0;
  int iterations = 0, i_exit = -1;
  double x_top = -7.0, z_top = -7.0, crack = -7.0;
};

Trial trial(const banktest::Bank& b, double beta_deg, double x_b, double z_b, int i_base) {
  Trial t;
  t.F = sol::factor_of_safety(t.iterations, deg(beta_deg), x_b, z_b, t.x_top, t.z_top, t.crack, i_base, t.i_exit,
                              b.section());
  return t;
}

// The plane at 50 degrees through (11.6, 1) on the face from (10, 5) to (12, 0).
constexpr double x_b = 11.6, z_b = 1.0;

TEST(FactorOfSafety, HandComputation) {
  const banktest::Bank b = banktest::hand_bank();
  const Trial t = trial(b, 50, x_b, z_b, 2);

  const double beta = deg(50), sb = std::sin(beta), cb = std::cos(beta), tp = std::tan(deg(30)),
               tb = std::tan(deg(15));
  const double x_exit = x_b - 4.0 / std::tan(beta);
  EXPECT_NEAR(x_exit, 8.24360, 5e-6);
  const double W_soil = 0.5 * (10.0 - x_exit) * 4.0 * 18000.0;
  EXPECT_NEAR(W_soil, 63230.3, 0.05);
  const double W = W_soil + 0.8 * sol::water_unit_weight;  // water on the face: 0.8 m2
  const double P = 4903.5 * 2.0 * 2.0;
  const double L = std::hypot(x_b - x_exit, 4.0);
  EXPECT_NEAR(L, 5.22163, 5e-6);
  const double u = 4903.5 * 1.0 * tp / sb - 4903.5 * 9.0 * tb / sb;  // suction above 2 m, pressure below
  EXPECT_NEAR(u, -11740.8, 0.05);
  const double F = (5000.0 * L - u + tp * (W * cb + P * sb)) / (W * sb - P * cb);

  EXPECT_NEAR(sol::bank_work.W[0], W, 1e-9 * W);
  EXPECT_NEAR(sol::bank_work.U[0], u, 1e-9 * std::fabs(u));
  EXPECT_NEAR(t.F, F, 1e-9 * F);
  EXPECT_NEAR(t.F, 1.742388, 5e-7);
  EXPECT_EQ(t.iterations, 2);  // the first estimate is already the fixed point
  EXPECT_NEAR(t.x_top, x_exit, 1e-12);
  EXPECT_NEAR(t.z_top, 5.0, 1e-12);
  EXPECT_EQ(t.crack, 0.0);
  EXPECT_EQ(t.i_exit, 2);
}

TEST(FactorOfSafety, DryBlock) {
  banktest::Bank b = banktest::hand_bank();
  b.phib.assign(1, 0.0);
  b.z_gw = -10.0;
  b.z_ws = -10.0;
  const double beta = deg(50);
  const double x_exit = x_b - 4.0 / std::tan(beta);
  const double W = 0.5 * (10.0 - x_exit) * 4.0 * 18000.0, L = std::hypot(x_b - x_exit, 4.0);
  const double F = (5000.0 * L + std::tan(deg(30)) * W * std::cos(beta)) / (W * std::sin(beta));
  const Trial t = trial(b, 50, x_b, z_b, 2);
  EXPECT_NEAR(t.F, F, 1e-9 * F);
  EXPECT_NEAR(t.F, 1.023464, 5e-7);
}

TEST(FactorOfSafety, ThreeIdenticalLayers) {
  // Nine slices of one soil: with no slice's normal force held at W cos b, the interslice
  // terms cancel in the sums and the factor is the one-slice factor.
  banktest::Bank one = banktest::hand_bank();
  banktest::Bank three = banktest::hand_bank();
  three.layers({5, 2.5, 1.5, -10}, 18000, 5000, 30, 15);
  sol::bank_profiles.tension_crack_depth = 0.002;  // no crack is placed
  const Trial t1 = trial(one, 50, x_b, z_b, 2);
  const Trial t3 = trial(three, 50, x_b, z_b, 2);
  double W = 0.0;
  for (int i = 0; i < 9; ++i) W += sol::bank_work.W[i];
  sol::bank_profiles = {};
  EXPECT_NEAR(W, 63230.3 + 7845.6, 0.05);  // the slices weigh the block
  EXPECT_NEAR(t3.F, t1.F, 1e-9 * t1.F);
  EXPECT_NEAR(t3.z_top, 5.0, 1e-12);
  EXPECT_EQ(t3.crack, 0.0);
}

TEST(FactorOfSafety, BaseBelowTheLastLayer) {
  // The last layer's bottom at 2 m, above the base point: the block lies in that layer, as
  // it would with the bottom far below; its area goes to that layer's classes.
  const banktest::Bank deep = banktest::hand_bank();
  banktest::Bank shallow = banktest::hand_bank();
  shallow.layers({5, 2}, 18000, 5000, 30, 15);
  const Trial t = trial(shallow, 50, x_b, z_b, 2);
  EXPECT_NEAR(t.F, trial(deep, 50, x_b, z_b, 2).F, 1e-12);

  std::vector<double> C(10, 0.0), V{0.0};
  C[0] = 1.0;
  const sol::FailureBlock block{x_b, z_b, 2, deg(50), t.x_top, t.z_top, 0.0, t.i_exit};
  sol::failed_block_volume(block, shallow.nP, banktest::in(shallow.xP), banktest::in(shallow.zP), 1,
                           banktest::in(shallow.xl), banktest::in(shallow.zl),
                           sol::Table2<const double>(C.data(), 10, 1), banktest::out(V));
  EXPECT_NEAR(V[0], 0.5 * (10.0 - t.x_top) * 4.0, 1e-12);
}

TEST(FactorOfSafety, PoreTerm) {
  banktest::Bank b = banktest::hand_bank();
  b.phi.assign(1, deg(10));  // a pressure at the top end below the cap
  // groundwater 5 m above the bank: the pore pressure would exceed half the weight
  b.z_gw = 10.0;
  trial(b, 50, x_b, z_b, 2);
  EXPECT_EQ(sol::bank_work.U[0], 0.5 * sol::bank_work.W[0]);

  // the split formula meets the whole-base formulas where the groundwater reaches either
  // end of the base (1 m and 5 m)
  for (const double z_end : {1.0, 5.0}) {
    b.z_gw = z_end;
    trial(b, 50, x_b, z_b, 2);
    const double whole = sol::bank_work.U[0];
    b.z_gw = z_end + (z_end == 1.0 ? 1e-9 : -1e-9);
    trial(b, 50, x_b, z_b, 2);
    EXPECT_NEAR(sol::bank_work.U[0], whole, 1e-4) << "groundwater at " << z_end;
  }
}

TEST(FactorOfSafety, WaterHoldsTheBlock) {
  // Water up to the bank top: the confining force exceeds 0.9 of the weight's pull along the
  // plane; the landward end is left as it was.
  banktest::Bank b = banktest::hand_bank();
  b.z_ws = 5.0;
  const Trial t = trial(b, 50, x_b, z_b, 2);
  EXPECT_EQ(t.F, sol::bank_no_failure);
  EXPECT_EQ(t.x_top, -7.0);
  EXPECT_EQ(t.z_top, -7.0);
}

TEST(FactorOfSafety, TensionCrack) {
  // Three layers with tops at 5, 4 and 2 m: the interslice forces pull near the top, where
  // the block is 1/3, 2/3 and 1 m high at the slice boundaries 2 to 4. The crack goes to the
  // landward-most boundary whose height lies below the crack depth 2c'/g tan(phi'/2 + pi/4)
  // and above a tenth of it; the block's landward end moves there, on the ground above it.
  banktest::Bank b = banktest::hand_bank();
  b.layers({5, 4, 2, -10}, 18000, 5000, 30, 15);
  const double depth_per_c = 2.0 / 18000.0 * std::tan(deg(15) + std::numbers::pi / 4.0);
  const double tb = std::tan(deg(50));
  struct Case {
    double crack_depth;  // what the cohesion is set to give
    double h;            // height of the crack boundary
  };
  for (const Case c : {Case{0.98, 2.0 / 3.0}, Case{1.02, 1.0}}) {
    b.c_prim.assign(3, c.crack_depth / depth_per_c);
    const Trial t = trial(b, 50, x_b, z_b, 2);
    EXPECT_NEAR(t.crack, c.h, 1e-12) << c.crack_depth;
    EXPECT_NEAR(t.z_top, 5.0, 1e-12) << c.crack_depth;
    EXPECT_NEAR(t.x_top, x_b - (5.0 - c.h - z_b) / tb, 1e-12) << c.crack_depth;
    EXPECT_EQ(t.i_exit, 2);
  }
  // a depth given in the bank data takes the place of the computed one
  b.c_prim.assign(3, 5000.0);
  sol::bank_profiles.tension_crack_depth = 0.5;
  const Trial t = trial(b, 50, x_b, z_b, 2);
  sol::bank_profiles = {};
  EXPECT_NEAR(t.crack, 1.0 / 3.0, 1e-12);
}

TEST(FactorOfSafety, NoStrengthFailsAndNothingIsNotANumber) {
  // No cohesion, no friction, no suction: the block has nothing to hold it and fails with 0,
  // its landward end set.
  banktest::Bank b = banktest::hand_bank();
  b.layers({5, -10}, 18000, 0, 0, 0);
  b.z_gw = -10.0;
  b.z_ws = -10.0;
  const Trial t = trial(b, 50, x_b, z_b, 2);
  EXPECT_EQ(t.F, 0.0);
  EXPECT_NEAR(t.x_top, x_b - 4.0 / std::tan(deg(50)), 1e-12);
  EXPECT_NEAR(t.z_top, 5.0, 1e-12);

  // Every angle and water level, in one and in three layers, with and without strength:
  // a factor that is a number, 0 or more.
  for (const int layers : {1, 3}) {
    for (const double c : {0.0, 5000.0}) {
      banktest::Bank s = banktest::hand_bank();
      if (layers == 3)
        s.layers({5, 4, 2, -10}, 18000, c, c > 0 ? 30 : 0, 15);
      else
        s.layers({5, -10}, 18000, c, c > 0 ? 30 : 0, 15);
      for (double z_ws = 0.0; z_ws <= 6.0; z_ws += 0.25) {
        for (double beta = 5.0; beta < 90.0; beta += 5.0) {
          s.z_ws = z_ws;
          s.z_gw = z_ws;
          const double beta_max = std::atan(4.0 / 1.6) * 180.0 / std::numbers::pi;
          if (beta >= beta_max) continue;  // the plane must stay below the face
          const Trial r = trial(s, beta, x_b, z_b, 2);
          EXPECT_TRUE(r.F >= 0.0) << layers << " layers, c " << c << ", water " << z_ws << ", angle " << beta
                                  << ": " << r.F;
        }
      }
    }
  }
}

}  // namespace
