// The Shields number and Yang's critical velocity of the morphological printout against hand
// values, on three cells whose active layers differ; and the two roughness measures that
// nothing in a run calls, at their limits and at the fixed points they iterate to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/capacity/bed_roughness.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/incipient_motion.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;

constexpr double millimetre = 0.001;  // [m]

TEST(YangVelocityRatio, Branches) {
  EXPECT_EQ(sol::yang_velocity_ratio(0.3), 131.0);
  EXPECT_EQ(sol::yang_velocity_ratio(1.2), 131.0);
  EXPECT_NEAR(sol::yang_velocity_ratio(1.2 + 1e-9), 131.0, 0.05);  // continuous where the branches meet
  EXPECT_NEAR(sol::yang_velocity_ratio(10.0), 3.31957, 5e-6);
  EXPECT_NEAR(sol::yang_velocity_ratio(70.0 - 1e-9), 2.06048, 1e-5);
  EXPECT_EQ(sol::yang_velocity_ratio(70.0), 2.05);
  EXPECT_EQ(sol::yang_velocity_ratio(500.0), 2.05);
}

// Classes 0.5-1 and 1-2 mm; cell 1 half and half (d50 1 mm), cell 2 all coarse (d50 the
// middle of 1-2 mm, sqrt(2) mm), cell 3 dry. SPEC_GRAV 2.65, 20 C.
struct IncipientMotionTest : soltest::SolverTest {
  std::vector<double> ustar{0.05, 0.05, 0.05}, n{0.03, 0.03, 0.03}, out = std::vector<double>(3, -1.0);
  std::vector<int> wet{1, 1, 0};

  void SetUp() override {
    SolverTest::SetUp();
    sol::run.NCELL = sed.ncell = 3;
    sed.nlay_max = 2;
    sed.sed_nfract = 2;
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    sed.DIAM_low = {0.5 * millimetre, 1.0 * millimetre};
    sed.DIAM_upp = {1.0 * millimetre, 2.0 * millimetre};
    sed.P_bed.assign(12, 0.0);
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    P(1, 1, 1) = P(1, 1, 2) = 0.5;
    P(2, 1, 2) = P(3, 1, 1) = 1.0;
    sed.dmethod = 0;
    sed.diam_ref = 1.0 * millimetre;
  }
  void shields() {
    sol::sed_shields_cell(std::span<double>(out), std::span<const double>(ustar), std::span<const int>(wet),
                          std::span<const double>(n));
  }
  void critical() {
    sol::yang_critical_velocity(std::span<double>(out), std::span<const double>(ustar), std::span<const int>(wet));
  }
};

TEST_F(IncipientMotionTest, ShieldsNumber) {
  sol::run.USER[20] = 0;  // the whole bed shear (the default 2 takes the grains' share)
  shields();
  EXPECT_NEAR(out[0], 0.154497, 5e-7);  // u* 0.05 m/s on 1 mm
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(out[2], 0.0);  // dry, whatever its shear
  sed.dmethod = 1;  // the d50 of each active layer
  shields();
  EXPECT_NEAR(out[0], 0.154497, 5e-7);
  EXPECT_NEAR(out[1], 0.154497 / std::sqrt(2.0), 5e-7);
  sed.dmethod = 2;
  sed.dmm = 0.25;  // a quarter into each class from its bottom
  shields();
  EXPECT_NEAR(out[1], 2.5 / (1.65 * 9807.0 * std::pow(2.0, 0.25) * millimetre), 1e-6);
  // USER(20) 2: the grain share of the shear, m = min(1, d50^(1/6) / 20 / n)^1.5
  sed.dmethod = 0;
  sol::run.USER[20] = 2;
  shields();
  const double m = std::pow(std::pow(1e-3, 0.1666666716337204) / 20.0 / 0.03, 1.5);
  EXPECT_NEAR(out[0], 0.154497 * m, 1e-6);
  EXPECT_NEAR(m, 0.3835, 1e-3);
  n[1] = 0.001;  // a bed so smooth that the grains take the whole shear
  shields();
  EXPECT_NEAR(out[1], 0.154497, 5e-7);
}

TEST_F(IncipientMotionTest, YangCriticalVelocity) {
  const double nu = sol::water_viscosity(20.0);
  const double w1 = sol::fall_velocity_table(1.0, 20.0);
  critical();
  EXPECT_NEAR(out[0], w1 * (2.5 / (std::log10(0.05 * 1e-3 / nu) - 0.06) + 0.66), 1e-14);
  EXPECT_EQ(out[2], 0.0);
  ustar = {0.001, 0.2, 0.2};  // R 0.98 and 197
  critical();
  EXPECT_NEAR(out[0], 131.0 * w1, 1e-13);
  EXPECT_NEAR(out[1], 2.05 * w1, 1e-14);
  // a reference diameter below 0.0625 mm settles by Stokes' law, even with a turbidity current
  sol::run.MOD_TURBIDITY = 1;
  sed.diam_ref = 0.05 * millimetre;
  ustar = {0.05, 0.05, 0.05};
  critical();
  const double stokes = 1.65 * 9.807 * 0.05e-3 * 0.05e-3 / (18.0 * nu);
  EXPECT_NEAR(out[0], stokes * sol::yang_velocity_ratio(0.05 * 0.05e-3 / nu), 1e-15);
}

// Classes 1-2, 2-4 and 4-8 mm of 0.2, 0.5 and 0.3: d84 = 4 2^(1 - 0.16 / 0.3) mm.
const std::vector<double> low{1e-3, 2e-3, 4e-3}, upp{2e-3, 4e-3, 8e-3}, gravel{0.2, 0.5, 0.3};

TEST(GrainDepthRatio, LimitsAndTheDepthItSolves) {
  EXPECT_EQ(sol::grain_depth_ratio(gravel, low, upp, 1.0, 1.0, 1e-7), 1.0);    // flat
  EXPECT_EQ(sol::grain_depth_ratio(gravel, low, upp, 0.0009, 1.0, 0.01), 1.0);  // too shallow
  EXPECT_EQ(sol::grain_depth_ratio(gravel, low, upp, 0.01, 1.0, 0.01), 1.0);   // below ks
  const double h = 1.0, U = 1.0, S = 0.001;
  const double r = sol::grain_depth_ratio(gravel, low, upp, h, U, S);
  EXPECT_GT(r, 0.0);
  EXPECT_LT(r, 1.0);
  const double d84 = 4e-3 * std::pow(2.0, 1.0 - 0.16 / 0.3);
  const double ks = 3.5 * d84 * (1.0 - std::exp(-0.5 * h / d84));
  const double hg = r * h, ug = U / (5.75 * std::log10(12.27 * hg / ks));
  EXPECT_NEAR(hg, 0.8 * ug * ug / (9.807 * S) + 0.2 * hg, 2e-4);  // the grain depth's own equation
}

TEST(BedformManningN, GrainValueOutsideTheStagesRougherWithBedforms) {
  sed = sol::SedimentData{};
  sed.SPEC_GRAV = 2.65;
  sed.sed_water_temp = 20.0;
  const std::vector<double> sand_low{0.25e-3}, sand_upp{0.5e-3}, one{1.0};
  const double d50 = std::sqrt(0.25e-3 * 0.5e-3);  // half-way through the one class
  const double grain = std::pow(d50, 1.0 / 6.0) / 20.0;
  EXPECT_NEAR(sol::bedform_manning_n(one, sand_upp, sand_low, 1.0, 0.1, 0.001) / grain, 1.0, 1e-11);  // below the first stage
  EXPECT_NEAR(sol::bedform_manning_n(one, sand_upp, sand_low, 1.0, 3.0, 1.0) / grain, 1.0, 1e-11);    // beyond the last
  const double n = sol::bedform_manning_n(one, sand_upp, sand_low, 1.0, 0.6, 0.03);
  EXPECT_GT(n, grain);  // bedforms roughen the bed
  EXPECT_LT(n, 0.05);
}

}  // namespace
