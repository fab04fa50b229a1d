// The one-formula driver with Bagnold, Kuo, Ackers-White, van Rijn, Seminara and the user
// law over ten wet cells of a rising flow (speed 0.2 to 2 m/s at 1 m of depth, u* = 0.06 V,
// S = u*^2 / (9.807 h)) and a dry one; a bed of 0.25-0.5 and 0.5-1 mm (0.4 and 0.6) in two
// layers, the d90 branch of the grain shear (Rp_Grain 3), water at 15 C. Every wet cell
// holds the cell form at its own values, with the viscosity of the water and the velocity
// ratios of the sediment step; every capacity rises with the flow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "solver/capacity/cap_further_formulas.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/capacity/capacity_flow.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace further_capacity_test {

using sol::run;
using sol::sed;
using Formula = void (*)(const sol::CapacityParams&, const sol::CapacityCell&, std::span<double>);

constexpr int cells = 11, classes = 2;

struct FurtherCapacityTest : soltest::SolverTest {
  captest::CapacityFlow flow{cells, classes};
  std::vector<double> ratio = std::vector<double>(cells * classes, 0.0);  // (cell, class)

  void SetUp() override {
    SolverTest::SetUp();
    for (int i = 1; i <= cells; ++i) {
      const std::size_t c = static_cast<std::size_t>(i - 1);
      const double V = 0.2 * std::min(i, 10);
      flow.h[c] = 1.0;
      flow.U[c] = 0.6 * V;
      flow.V[c] = 0.8 * V;
      flow.ustar[c] = 0.06 * V;
      flow.S[c] = flow.ustar[c] * flow.ustar[c] / 9.807;
      flow.n[c] = 0.03;
      flow.factor[c] = 1.5;
      ratio[c] = 0.9;
      ratio[c + cells] = 0.7;
    }
    flow.wet[cells - 1] = 0;
    run.NCELL = sed.ncell = cells;
    sed.nlay_max = 2;
    sed.sed_nfract = classes;
    sed.SPEC_GRAV = 2.65;
    sed.Rp_Grain = 3.0;
    sed.sed_water_temp = 15.0;
    sed.cap_params = {0.03, 0.5, 1.0, 1.0};
    sed.DIAM_low = {0.25e-3, 0.5e-3};
    sed.DIAM_upp = {0.5e-3, 1e-3};
    sed.DIAM_medium = {std::sqrt(0.25e-3 * 0.5e-3), std::sqrt(0.5e-3 * 1e-3)};
    sed.P_bed.assign(cells * 2 * classes, 0.0);
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    for (int c = 1; c <= cells; ++c)
      for (int l = 1; l <= 2; ++l) {
        P(c, l, 1) = 0.4;
        P(c, l, 2) = 0.6;
      }
    sed.nlay.assign(cells, 2);
    sed.sed_capacity.assign(cells * classes, -7.0);
    open_summary();
  }
  void capacity(bool with_ratios) {
    sol::CapacityFields f = flow.fields();
    if (with_ratios) f.vel_ratio = sol::Table2<const double>(ratio.data(), cells, classes);
    sol::nsed_capacity(f);
  }
  double q(int c, int k) const { return sed.sed_capacity[static_cast<std::size_t>(c - 1 + cells * (k - 1))]; }
  // The cell form of cell c at its u* and limited speed after the call.
  std::array<double, classes> by_hand(Formula formula, int c, bool with_ratios) const {
    sol::CapacityParams params =
        sol::capacity_params(2.65, 3.0, sed.DIAM_low, sed.DIAM_upp, sed.DIAM_medium, sed.cap_params);
    params.nu = sol::water_viscosity(15.0);
    params.slope_factor = run.USER[3] == 1;
    const std::size_t i = static_cast<std::size_t>(c - 1);
    const std::array<double, classes> p{0.4, 0.6}, r{ratio[i], ratio[i + cells]};
    sol::CapacityCell cell;
    cell.ustar = flow.ustar[i];
    cell.speed = flow.speed[i];
    cell.h = flow.h[i];
    cell.S = flow.S[i];
    cell.n = 0.03;
    cell.nlay = 2;
    cell.factor = flow.with_factor ? flow.factor[i] : 1.0;
    cell.p = p;
    if (with_ratios) cell.vel_ratio = r;
    std::array<double, classes> out{};
    formula(params, cell, out);
    return out;
  }
};

TEST_F(FurtherCapacityTest, EveryWetCellHoldsItsFormulaAndRisesWithTheFlow) {
  run.MOD_EROSION = 2;
  const struct {
    int code;
    Formula formula;
    bool ratios;
  } codes[] = {
      {12, sol::cap_bagnold, false},    {13, sol::cap_kuo, false},      {14, sol::cap_ackers_white, false},
      {15, sol::cap_van_rijn, false},   {16, sol::cap_seminara, true},  {16, sol::cap_seminara, false},
      {20, sol::cap_user_power, false},
  };
  for (const auto& row : codes) {
    SCOPED_TRACE(testing::Message() << "code " << row.code << (row.ratios ? " with velocity ratios" : ""));
    sed.mod_sed_cap = {row.code};
    sed.sed_capacity.assign(cells * classes, -7.0);
    capacity(row.ratios);
    for (int i = 1; i < cells; ++i) {
      const std::array<double, classes> expected = by_hand(row.formula, i, row.ratios);
      for (int k = 1; k <= classes; ++k) {
        EXPECT_EQ(q(i, k), expected[static_cast<std::size_t>(k - 1)]) << "cell " << i << " class " << k;
        if (i > 1) {
          EXPECT_GE(q(i, k), q(i - 1, k)) << "cell " << i << " class " << k;
        }
      }
    }
    for (int k = 1; k <= classes; ++k) {
      EXPECT_EQ(q(cells, k), 0.0);                   // dry
      EXPECT_GT(q(cells - 1, k), q(cells - 5, k));   // the flow moves both classes, more at its height
      EXPECT_GT(q(cells - 5, k), 0.0);
    }
  }
  // the velocity ratios reach Seminara's capacity
  sed.mod_sed_cap = {16};
  capacity(false);
  const double plain = q(10, 2);
  capacity(true);
  EXPECT_NEAR(q(10, 2), 0.7 * plain, 1e-15);
}

// Kuo rises with the speed at a fixed slope and with the slope at a fixed speed.
TEST_F(FurtherCapacityTest, KuoRisesWithSpeedAndSlope) {
  sed.mod_sed_cap = {13};
  for (const bool by_speed : {true, false}) {
    SCOPED_TRACE(by_speed ? "speed" : "slope");
    for (int i = 1; i <= cells; ++i) {
      const std::size_t c = static_cast<std::size_t>(i - 1);
      flow.U[c] = by_speed ? 0.1 * i : 0.5;
      flow.V[c] = 0.0;
      flow.S[c] = by_speed ? 1e-3 : 1e-4 * i;
    }
    capacity(false);
    for (int i = 2; i < cells; ++i)
      for (int k = 1; k <= classes; ++k) EXPECT_GT(q(i, k), q(i - 1, k)) << "cell " << i << " class " << k;
  }
}

// Seminara's threshold factor under USER(3) = 1; Seminara in the morphological mode stops.
TEST_F(FurtherCapacityTest, SeminaraThresholdFactorAndTheMorphologicalMode) {
  run.MOD_EROSION = 2;
  sed.mod_sed_cap = {16};
  flow.with_factor = true;
  capacity(true);
  const double plain = q(3, 1);
  run.USER[3] = 1;
  capacity(true);
  EXPECT_EQ(q(3, 1), by_hand(sol::cap_seminara, 3, true)[0]);
  EXPECT_LT(q(3, 1), plain);
  EXPECT_GT(q(3, 1), 0.0);
  run.MOD_EROSION = 1;
  soltest::expect_stop([&] { capacity(true); }, "Stopped in nsed_capacity Seminara eq not ready", 16);
}

}  // namespace further_capacity_test
