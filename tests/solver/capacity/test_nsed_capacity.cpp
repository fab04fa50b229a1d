// The one-formula capacity driver on four cells: fast and shallow, still, dry, and at 1 m/s
// and 1 m, two classes of 0.25-0.5 and 0.5-1 mm (0.4 and 0.6) in two bed layers, the d90
// branch of the grain shear (Rp_Grain 3). The speed it limits, u* from the turbulent kinetic
// energy, what each formula code does, the multiplier, the median diameter of code 8, the
// threshold factor and the dump.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "solver/capacity/cap_eh_mpm.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/capacity/capacity_flow.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double unset = -7.0;  // what the arrays hold before a call

struct CapacityDriverTest : soltest::SolverTest {
  captest::CapacityFlow flow{4, 2};
  std::vector<double>& ustar = flow.ustar;
  std::vector<double>& speed = flow.speed;
  std::vector<double>& d50 = flow.d50;
  std::vector<int>& wet = flow.wet;

  void SetUp() override {
    SolverTest::SetUp();
    flow.h = {0.01, 1.0, 1.0, 1.0};
    flow.U = {3.0, 0.0, 1.0, 0.6};
    flow.V = {0.0, 0.0, 0.0, 0.8};
    flow.TK = {0.02, 1e-6, 10.0, 0.02};
    flow.wet = {1, 1, 0, 1};
    ustar.assign(4, 0.05);
    flow.S.assign(4, 0.001);
    speed.assign(4, unset);
    d50.assign(4, unset);
    flow.n.assign(4, 0.03);
    flow.factor.assign(4, 2.0);
    flow.fall.assign(8, 0.01);
    run.NCELL = sed.ncell = 4;
    sed.nlay_max = 2;
    sed.sed_nfract = 2;
    sed.mod_sed_cap = {1};
    sed.SPEC_GRAV = 2.65;
    sed.Rp_Grain = 3.0;
    sed.DIAM_low = {0.25e-3, 0.5e-3};
    sed.DIAM_upp = {0.5e-3, 1e-3};
    sed.DIAM_medium = {std::sqrt(0.25e-3 * 0.5e-3), std::sqrt(0.5e-3 * 1e-3)};
    sed.P_bed.assign(16, 0.0);
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    for (int c = 1; c <= 4; ++c)
      for (int l = 1; l <= 2; ++l) {
        P(c, l, 1) = c == 3 ? 1.0 : 0.4;  // the dry cell all fine
        P(c, l, 2) = c == 3 ? 0.0 : 0.6;
      }
    sed.nlay.assign(4, 2);
    sed.sed_capacity.assign(8, unset);
    open_summary();
  }
  void capacity() { sol::nsed_capacity(flow.fields()); }
  double q(int c, int k) const { return sed.sed_capacity[static_cast<std::size_t>(c - 1 + 4 * (k - 1))]; }
  // The cell form's capacities of cell c at its u* and speed after the call.
  std::array<double, 2> by_hand(void (*formula)(const sol::CapacityParams&, const sol::CapacityCell&, std::span<double>),
                                int c, double cell_factor = 1.0) const {
    sol::CapacityParams params = sol::capacity_params(2.65, 3.0, sed.DIAM_low, sed.DIAM_upp, sed.DIAM_medium);
    params.slope_factor = run.USER[3] == 1;
    const std::array<double, 2> p{0.4, 0.6};
    sol::CapacityCell cell;
    cell.ustar = ustar[static_cast<std::size_t>(c - 1)];
    cell.speed = speed[static_cast<std::size_t>(c - 1)];
    cell.n = 0.03;
    cell.nlay = 2;
    cell.factor = cell_factor;
    cell.p = p;
    std::array<double, 2> out{};
    formula(params, cell, out);
    return out;
  }
};

TEST_F(CapacityDriverTest, SpeedDryCellsAndTheTwoFormulas) {
  for (const int code : {1, 4}) {
    SCOPED_TRACE(code);
    sed.mod_sed_cap = {code};
    capacity();
    EXPECT_NEAR(speed[0], 5.0 * std::sqrt(9.808 * 0.01), 1e-15);
    EXPECT_NEAR(speed[0], 1.5659, 5e-5);
    EXPECT_EQ(speed[1], 1e-10);
    EXPECT_EQ(speed[2], 0.0);
    EXPECT_EQ(speed[3], 1.0);
    EXPECT_EQ(q(3, 1), 0.0);
    EXPECT_EQ(q(3, 2), 0.0);
    const std::array<double, 2> expected = by_hand(code == 1 ? sol::cap_eh_cell : sol::cap_mpm_cell, 4);
    EXPECT_GT(expected[0], 0.0);
    EXPECT_EQ(q(4, 1), expected[0]);
    EXPECT_EQ(q(4, 2), expected[1]);
    EXPECT_EQ(ustar, std::vector<double>(4, 0.05));
  }
  // a turbidity current keeps the caller's speed of a wet cell
  run.MOD_TURBIDITY = 1;
  speed = {0.5, 0.5, 0.5, 0.5};
  capacity();
  EXPECT_EQ(speed, (std::vector<double>{0.5, 0.5, 0.0, 0.5}));
}

TEST_F(CapacityDriverTest, ShearVelocityFromTurbulentKineticEnergy) {
  run.RUSER[2] = 0.19;
  run.RUSER[3] = 1.0;
  run.MOD_TURB = 3;
  capacity();
  EXPECT_NEAR(ustar[0], std::sqrt(0.0038), 1e-15);
  EXPECT_NEAR(ustar[0], 0.061644, 5e-7);
  EXPECT_NEAR(ustar[1], 0.005, 1e-17);  // at least 0.1 u*
  EXPECT_NEAR(ustar[2], 0.5, 1e-15);    // at most 10 u*; dry cells too
  EXPECT_EQ(q(4, 1), by_hand(sol::cap_eh_cell, 4)[0]);
  EXPECT_GT(q(4, 1), 0.0);

  ustar.assign(4, 0.05);
  run.RUSER[3] = 0.0;  // off, whatever RUSER(2)
  capacity();
  EXPECT_EQ(ustar, std::vector<double>(4, 0.05));

  run.RUSER[3] = 1.0;
  run.MOD_TURB = 2;
  soltest::expect_stop([&] { capacity(); }, "Stopped in nsed_capacity KE model should be used with TKE-based shear stress!",
                       1);
}

TEST_F(CapacityDriverTest, MultiplierScalesEveryCapacity) {
  capacity();
  const auto once = sed.sed_capacity;
  run.RUSER[1] = 1e-5;
  capacity();
  EXPECT_EQ(sed.sed_capacity, once);
  run.RUSER[1] = 2.0;
  capacity();
  for (std::size_t j = 0; j < once.size(); ++j) EXPECT_EQ(sed.sed_capacity[j], 2.0 * once[j]) << j;
  EXPECT_EQ(q(3, 1), 0.0);
}

TEST_F(CapacityDriverTest, CodesThatComputeNothing) {
  // under a turbidity current a code above 20 is the erosion rates': nothing changes
  run.MOD_TURBIDITY = 1;
  run.RUSER[1] = 2.0;
  run.RUSER[2] = 0.19;
  run.RUSER[3] = 1.0;
  run.IPRT = 9;
  sed.mod_sed_cap = {21};
  capacity();
  EXPECT_EQ(speed, std::vector<double>(4, unset));
  EXPECT_EQ(ustar, std::vector<double>(4, 0.05));
  EXPECT_EQ(sed.sed_capacity, std::vector<double>(8, unset));
  EXPECT_EQ(summary().find("Capacity m2/s"), std::string::npos);
  run.MOD_TURBIDITY = 0;
  run.RUSER = {};
  run.IPRT = 0;

  const struct {
    int code;
    int MOD_EROSION;
    const char* message;
    long error;
  } stops[] = {
      {21, 1, "Wrong Sediment Capacity Selection ISED1", 21},
      {9, 1, "Wrong Sediment Capacity Selection ISED1", 9},
      {10, 2, "Wrong Sediment Capacity Selection ISED1", 10},
      {17, 1, "Wrong Sediment Capacity Selection ISED1", 17},
      {18, 1, "Wrong Sediment Capacity Selection ISED1", 18},
      {19, 1, "Wrong Sediment Capacity Selection ISED1", 19},
      {0, 1, "Wrong Sediment Capacity Selection ISED1", 0},
      {-3, 1, "Wrong Sediment Capacity Selection ISED1", -3},
      {16, 1, "Stopped in nsed_capacity Seminara eq not ready", 16},
  };
  for (const auto& row : stops) {
    SCOPED_TRACE(row.code);
    run.MOD_EROSION = row.MOD_EROSION;
    sed.mod_sed_cap = {row.code};
    wet = row.code == 16 ? std::vector<int>(4, 0) : std::vector<int>{1, 1, 0, 1};  // Seminara stops when all is dry
    sed.sed_capacity.assign(8, unset);
    soltest::expect_stop([&] { capacity(); }, row.message, row.error);
    EXPECT_EQ(sed.sed_capacity, std::vector<double>(8, unset));
  }
}

// Code 8: the median diameter of every cell, dry ones too, and capacity 0, also at the next
// call with a multiplier.
TEST_F(CapacityDriverTest, MedianDiameterOfCodeEight) {
  sed.mod_sed_cap = {8};
  run.RUSER[1] = 2.0;
  const double d50_bed = sol::sed_size_percentile(std::vector<double>{0.4, 0.6}, 0.5, sed.DIAM_low, sed.DIAM_upp),
               d50_fine = sol::sed_size_percentile(std::vector<double>{1.0, 0.0}, 0.5, sed.DIAM_low, sed.DIAM_upp);
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    capacity();
    EXPECT_EQ(d50, (std::vector<double>{d50_bed, d50_bed, d50_fine, d50_bed}));
    EXPECT_EQ(sed.sed_capacity, std::vector<double>(8, 0.0));
  }
  EXPECT_NEAR(d50_bed / (std::pow(0.5, 5.0 / 6.0) * 1e-3), 1.0, 5e-12);
  EXPECT_NEAR(d50_fine / std::sqrt(0.25e-3 * 0.5e-3), 1.0, 5e-12);
}

// The threshold factor of Meyer-Peter-Muller: read under USER(3) = 1, 1 without the array.
TEST_F(CapacityDriverTest, ThresholdFactorOfMeyerPeterMuller) {
  sed.mod_sed_cap = {4};
  capacity();
  const double plain = q(4, 1);
  flow.with_factor = true;
  capacity();
  EXPECT_EQ(q(4, 1), plain);  // USER(3) 0: not read
  run.USER[3] = 1;
  capacity();
  EXPECT_EQ(q(4, 1), by_hand(sol::cap_mpm_cell, 4, 2.0)[0]);
  EXPECT_LT(q(4, 1), plain);
  flow.with_factor = false;
  capacity();
  EXPECT_EQ(q(4, 1), plain);
}

TEST_F(CapacityDriverTest, DumpAtPrintLevelNine) {
  run.IPRT = 8;
  capacity();
  EXPECT_EQ(summary().find("Capacity m2/s"), std::string::npos);
  run.IPRT = 9;
  capacity();
  const std::string text = summary();
  std::size_t blocks = 0;
  for (std::size_t at = text.find("Capacity m2/s for size m"); at != std::string::npos;
       at = text.find("Capacity m2/s for size m", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 2u);
  EXPECT_NE(text.find(" Total Number of Data Points =            4"), std::string::npos) << text;
}

}  // namespace
