// The per-class capacity driver on three cells (wet, dry, wet) of a gravel bed of 1-2, 2-4
// and 4-8 mm whose active layers differ from cell to cell, two bed layers and the d90 branch
// of the grain shear (Rp_Grain 3): the formula of each class by its code, the same values as
// the one-formula driver where the two forms agree and the pinned differences where they do
// not, the refused codes with the classes before them computed, the turbidity-current exit,
// the median diameter of code 4, and what this driver leaves alone (u* from k, the threshold
// factor of any formula but the gravel mixtures).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "solver/capacity/cap_eh_mpm.hpp"
#include "solver/capacity/cap_gravel.hpp"
#include "solver/capacity/cap_wu.hpp"
#include "solver/capacity/cap_yang.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/capacity/nsed_capacity_mixed.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/capacity/capacity_flow.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace capacity_mixed_test {

using sol::run;
using sol::sed;

constexpr double unset = -7.0;  // what the arrays hold before a call
constexpr int cells = 3, classes = 3;

struct MixedCapacityTest : soltest::SolverTest {
  captest::CapacityFlow flow{cells, classes};

  void SetUp() override {
    SolverTest::SetUp();
    flow.h = {1.0, 1.0, 0.8};
    flow.U = {1.2, 0.0, 1.5};
    flow.V = {0.0, 0.0, 0.3};
    flow.TK = {0.02, 0.02, 0.02};
    flow.wet = {1, 0, 1};
    flow.ustar = {0.12, 0.1, 0.15};
    flow.S.assign(cells, 0.002);
    flow.speed.assign(cells, unset);
    flow.d50.assign(cells, unset);
    flow.n.assign(cells, 0.03);
    flow.factor.assign(cells, 2.0);
    for (int c = 1; c <= cells; ++c)
      for (int k = 1; k <= classes; ++k) fall(c, k) = 0.1 + 0.05 * k + 0.01 * c;  // each its own
    run.NCELL = sed.ncell = cells;
    sed.nlay_max = 2;
    sed.sed_nfract = classes;
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    sed.Rp_Grain = 3.0;
    sed.cap_params = {0.021, 0.036, 0.002, 0.0};
    sed.DIAM_low = {1e-3, 2e-3, 4e-3};
    sed.DIAM_upp = {2e-3, 4e-3, 8e-3};
    sed.DIAM_medium.clear();
    for (int k = 0; k < classes; ++k) sed.DIAM_medium.push_back(std::sqrt(sed.DIAM_low[k] * sed.DIAM_upp[k]));
    sed.P_bed.assign(cells * 2 * classes, 0.0);
    const std::array<std::array<double, classes>, cells> active{{{0.2, 0.5, 0.3}, {1.0, 0.0, 0.0}, {0.3, 0.3, 0.4}}};
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    for (int c = 1; c <= cells; ++c)
      for (int k = 1; k <= classes; ++k) P(c, 1, k) = P(c, 2, k) = active[c - 1][k - 1];
    sed.nlay.assign(cells, 2);
    sed.thik_al.assign(cells, 0.0);
    sed.sed_capacity.assign(cells * classes, unset);
    open_summary();
  }
  double& fall(int c, int k) { return flow.fall[static_cast<std::size_t>(c - 1 + cells * (k - 1))]; }
  double q(int c, int k) const { return sed.sed_capacity[static_cast<std::size_t>(c - 1 + cells * (k - 1))]; }
  std::vector<double> column(int k) const {
    return {sed.sed_capacity.begin() + cells * (k - 1), sed.sed_capacity.begin() + cells * k};
  }
  void mixed(std::vector<int> codes) {
    sed.mod_sed_cap = std::move(codes);
    sol::nsed_capacity_mixed(flow.fields());
  }
  // sed_capacity of the one-formula driver under `code`.
  std::vector<double> one_formula(int code) {
    sed.mod_sed_cap = {code};
    sol::nsed_capacity(flow.fields());
    return {sed.sed_capacity.begin(), sed.sed_capacity.end()};
  }
  // Class k by its class form as the test hands it the cells.
  std::vector<double> class_form(int code, int k) {
    const sol::CapacityParams c = sol::capacity_module_params(classes);
    sol::CapacityCells view;
    view.wet = std::span<const int>(flow.wet);
    view.ustar = std::span<const double>(flow.ustar);
    view.speed = std::span<const double>(flow.speed);
    view.n = std::span<const double>(flow.n);
    view.nlay = std::span<const int>(sed.nlay);
    view.P_bed = sol::cell_layer_class(std::as_const(sed.P_bed));
    view.h = std::span<const double>(flow.h);
    view.S = std::span<const double>(flow.S);
    view.fall_vel = sol::Table2<const double>(flow.fall.data(), cells, classes);
    std::vector<double> out(cells, unset);
    const sol::OneBased<double> q = std::span<double>(out);
    const double nu = sol::water_viscosity(20.0);
    if (code == 1) sol::cap_eh_class(c, k, view, q);
    if (code == 2 || code == 3 || code == 11) sol::cap_gravel_frac(code == 2 ? 1 : code == 3 ? 2 : 3, c, k, view, q);
    if (code == 4) sol::cap_mpm_class(c, k, view, q);
    if (code == 5 || code == 6) sol::cap_yang_class(c, code, nu, k, view, q);
    if (code == 7) sol::cap_wu_class(c, sol::wu_class_constants(c, nu, run.USER[19] != 0), k, view, q);
    return out;
  }
};

// Codes 1, 2, 3 and 11 have one arithmetic in both forms: the drivers agree to the last bit.
TEST_F(MixedCapacityTest, SameAsTheOneFormulaDriverWhereTheFormsAgree) {
  for (const int code : {1, 2, 3, 11}) {
    SCOPED_TRACE(code);
    const std::vector<double> single = one_formula(code);
    const std::vector<double> speed = flow.speed;
    sed.sed_capacity.assign(cells * classes, unset);
    flow.speed.assign(cells, unset);
    mixed({-code, code, code});
    EXPECT_EQ(sed.sed_capacity, single);
    EXPECT_EQ(flow.speed, speed);
    EXPECT_EQ(flow.speed[1], 0.0);
    EXPECT_NEAR(flow.speed[2], std::hypot(1.5, 0.3), 1e-15);
    for (const int c : {1, 3})
      for (int k = 1; k <= classes; ++k) EXPECT_GT(q(c, k), 0.0) << "cell " << c << " class " << k;
  }
}

// Each class takes the class form of its own code, the sign of every entry dropped; a code
// that several classes share runs once per class with the whole bed of the cell.
TEST_F(MixedCapacityTest, EachClassTakesItsOwnFormula) {
  const std::vector<std::vector<int>> lists = {{-2, 3, 11}, {-7, 7, 7}, {-4, 5, 6}, {-6, -1, 7}, {-11, 2, 4}};
  for (const std::vector<int>& codes : lists) {
    SCOPED_TRACE(testing::Message() << codes[0] << ", " << codes[1] << ", " << codes[2]);
    sed.sed_capacity.assign(cells * classes, unset);
    mixed(codes);
    for (int k = 1; k <= classes; ++k) {
      const std::vector<double> expected = class_form(std::abs(codes[static_cast<std::size_t>(k - 1)]), k);
      EXPECT_EQ(column(k), expected) << "class " << k;
      EXPECT_EQ(q(2, k), 0.0) << "dry, class " << k;
    }
  }
  // (-2, 3, 11): Parker, Wilcock-Crowe and Trinity, each as the one-formula driver gives it
  mixed({-2, 3, 11});
  const auto by_class = sed.sed_capacity;
  const std::vector<double> parker = one_formula(2), wilcock = one_formula(3), trinity = one_formula(11);
  for (int c = 1; c <= cells; ++c) {
    const std::size_t at = static_cast<std::size_t>(c - 1);
    EXPECT_EQ(by_class[at], parker[at]) << "cell " << c;
    EXPECT_EQ(by_class[at + cells], wilcock[at + cells]) << "cell " << c;
    EXPECT_EQ(by_class[at + 2 * cells], trinity[at + 2 * cells]) << "cell " << c;
  }
  EXPECT_NE(wilcock[2 * cells], trinity[2 * cells]);
}

// One class of 1 mm in every cell, u* 0.05 m/s, the whole bed shear: Meyer-Peter-Muller gives
// 1.7685e-5 m2/s in the one-formula driver and 1.7681e-5 here; Wu-Wang-Jia differs by the
// precision of its constants; a 2 mm class under Yang is sand in the one-formula driver and
// gravel here; Engelund-Hansen and the gravel mixtures agree.
TEST_F(MixedCapacityTest, DriversDifferWhereTheFormsDo) {
  sed.sed_nfract = 1;
  sed.Rp_Grain = -1.0;
  sed.cap_params = {0.03, 0.0, 0.0, 0.0};
  flow = captest::CapacityFlow(cells, 1);
  flow.h.assign(cells, 1.0);
  flow.U.assign(cells, 1.0);
  flow.ustar.assign(cells, 0.05);
  flow.S.assign(cells, 0.001);
  flow.n.assign(cells, 0.03);
  flow.fall.assign(cells, 0.2);
  flow.wet = {1, 0, 1};
  sed.nlay.assign(cells, 1);
  sed.P_bed.assign(cells * 2, 1.0);
  const struct {
    int code;
    double diameter;
    double one_formula, per_class, tolerance;  // tolerance 0: the forms agree
  } cases[] = {
      {4, 1e-3, 1.7685e-5, 1.7681e-5, 3e-5},
      // w 0.2, Re* 98.3 at 20 C: sand 1979 against gravel 1984; 1973 sand against gravel
      {6, 2e-3, 8.1700112e-5, 1.10576466e-4, 1e-8},
      {5, 2e-3, 1.58467436e-4, 1.10576466e-4, 1e-8},
      {7, 1e-3, 0.0, 0.0, 1e-7},  // single against double precision alone
      {1, 1e-3, 0.0, 0.0, 0.0},
      {2, 1e-3, 0.0, 0.0, 0.0},
      {3, 1e-3, 0.0, 0.0, 0.0},
      {11, 1e-3, 0.0, 0.0, 0.0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.code);
    sed.DIAM_low = {row.diameter / 2.0};
    sed.DIAM_upp = {row.diameter * 2.0};
    sed.DIAM_medium = {row.diameter};
    sed.mod_sed_cap = {row.code};
    sed.sed_capacity.assign(cells, unset);
    sol::nsed_capacity(flow.fields());
    const double single = sed.sed_capacity[0];
    mixed({-row.code});
    const double by_class = sed.sed_capacity[0];
    EXPECT_GT(single, 0.0);
    EXPECT_EQ(sed.sed_capacity[1], 0.0);
    if (row.one_formula > 0.0) {
      EXPECT_NEAR(single / row.one_formula, 1.0, row.tolerance);
      EXPECT_NEAR(by_class / row.per_class, 1.0, row.tolerance);
    } else if (row.tolerance > 0.0) {
      EXPECT_NE(single, by_class);
      EXPECT_NEAR(single / by_class, 1.0, row.tolerance);
    } else {
      EXPECT_EQ(single, by_class);
    }
  }
}

// A refused code stops the run when the loop reaches its class: the classes before it keep
// their capacities, the later ones what they held.
TEST_F(MixedCapacityTest, RefusedCodesStopAtTheirClass) {
  const struct {
    std::vector<int> codes;
    const char* message;
    long error;
    int computed;  // classes computed before the stop
  } stops[] = {
      {{1, 9, 1}, "Wrong Sediment Capacity Selection ISED2", 9, 1},
      {{-9, 1, 1}, "Wrong Sediment Capacity Selection ISED2", 9, 0},
      {{-21, 1, 1}, "Wrong Sediment Capacity Selection ISED2", 21, 0},
      {{-1, 2, -10}, "Wrong Sediment Capacity Selection ISED2", 10, 2},
      {{-1, 17, 1}, "Wrong Sediment Capacity Selection ISED2", 17, 1},
      {{-1, 18, 1}, "Wrong Sediment Capacity Selection ISED2", 18, 1},
      {{-1, 19, 1}, "Wrong Sediment Capacity Selection ISED2", 19, 1},
      {{-1, 0, 1}, "Wrong Sediment Capacity Selection ISED2", 0, 1},
      {{-1, 1, 25}, "Wrong Sediment Capacity Selection ISED2", 25, 2},
      {{-1, 1}, "Wrong Sediment Capacity Selection ISED2", 0, 2},  // no code for class 3
      {{-1, 8, 1}, "Stopped in nsed_capacity MIXED cannot be used for different size calsses", 8, 1},
      {{-12, 1, 1}, "Stopped in nsed_capacity BAGNOLD cannot be used for different size calsses", 12, 0},
      {{-1, 13, 1}, "Stopped in nsed_capacity KUO cannot be used for different size calsses", 13, 1},
      {{-1, 1, 14}, "Stopped in nsed_capacity AW cannot be used for different size calsses", 14, 2},
      {{-1, -15, 1}, "Stopped in nsed_capacity RIJN cannot be used for different size calsses", 15, 1},
      {{-1, 16, 1}, "Stopped in nsed_capacity Seminara cannot be used for different size calsses", 16, 1},
      {{-1, 20, 1}, "Stopped in nsed_capacity USER cannot be used for different size calsses", 20, 1},
  };
  for (const auto& row : stops) {
    SCOPED_TRACE(row.message + std::string(" ") + std::to_string(row.error));
    sed.sed_capacity.assign(cells * classes, unset);
    sed.mod_sed_cap = row.codes;
    soltest::expect_stop([&] { sol::nsed_capacity_mixed(flow.fields()); }, row.message, row.error);
    for (int k = 1; k <= classes; ++k) {
      if (k <= row.computed) {
        EXPECT_EQ(column(k), class_form(std::abs(row.codes[static_cast<std::size_t>(k - 1)]), k)) << "class " << k;
      } else {
        EXPECT_EQ(column(k), std::vector<double>(cells, unset)) << "class " << k;
      }
    }
  }
}

// Under a turbidity current a first code of -21 belongs to the erosion rates: nothing at all
// changes. Otherwise the speed stays the caller's in wet cells.
TEST_F(MixedCapacityTest, TurbidityCurrent) {
  run.MOD_TURBIDITY = 1;
  run.RUSER[1] = 2.0;
  mixed({-21, 1, 1});
  EXPECT_EQ(flow.speed, std::vector<double>(cells, unset));
  EXPECT_EQ(sed.sed_capacity, std::vector<double>(cells * classes, unset));
  flow.speed = {0.5, 0.5, 0.5};
  mixed({-1, 1, 1});
  EXPECT_EQ(flow.speed, (std::vector<double>{0.5, 0.0, 0.5}));
  EXPECT_GT(q(3, 1), 0.0);
}

// Code 4 writes the median diameter of every cell's active layer, dry cells too, before its
// capacities; no other code writes it.
TEST_F(MixedCapacityTest, MedianDiameterOfCodeFour) {
  mixed({-1, 2, 7});
  EXPECT_EQ(flow.d50, std::vector<double>(cells, unset));
  mixed({-1, 4, 1});
  std::array<double, sol::max_sed_classes> p;
  for (int c = 1; c <= cells; ++c)
    EXPECT_EQ(flow.d50[static_cast<std::size_t>(c - 1)],
              sol::sed_size_percentile(sol::layer_fractions(c, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp))
        << "cell " << c;
  EXPECT_NEAR(flow.d50[1] / std::sqrt(1e-3 * 2e-3), 1.0, 1e-11);  // the dry cell, all of the fine class
  EXPECT_EQ(column(2), class_form(4, 2));
}

// The multiplier scales every capacity; u* is never taken from k here, even where the
// one-formula driver would stop for want of a k-epsilon model; the threshold factor reaches
// the gravel mixtures alone.
TEST_F(MixedCapacityTest, MultiplierShearVelocityAndThresholdFactor) {
  run.IPRT = 9;
  const std::vector<int> codes = {-2, 4, 1};
  mixed(codes);
  const auto once = sed.sed_capacity;
  run.RUSER[1] = 2.0;
  mixed(codes);
  for (std::size_t j = 0; j < once.size(); ++j) EXPECT_EQ(sed.sed_capacity[j], 2.0 * once[j]) << j;
  run.RUSER[1] = 0.0;

  run.RUSER[2] = 0.19;
  run.RUSER[3] = 1.0;
  run.MOD_TURB = 0;
  const std::vector<double> ustar = flow.ustar;
  EXPECT_TRUE(runs([&] { mixed(codes); })) << stop_message;
  EXPECT_EQ(flow.ustar, ustar);
  EXPECT_EQ(sed.sed_capacity, once);
  run.RUSER = {};

  flow.with_factor = true;
  run.USER[3] = 1;
  mixed(codes);
  EXPECT_LT(q(1, 1), once[0]);  // Parker's theta_r doubled
  EXPECT_EQ(column(2), std::vector<double>(once.begin() + cells, once.begin() + 2 * cells));
  EXPECT_EQ(column(3), std::vector<double>(once.begin() + 2 * cells, once.end()));
  sed.cap_params[0] *= 2.0;
  run.USER[3] = 0;
  mixed(codes);
  const double doubled = q(1, 1);
  run.USER[3] = 1;
  sed.cap_params[0] /= 2.0;
  mixed(codes);
  EXPECT_NEAR(q(1, 1), doubled, 1e-15 * doubled);
  EXPECT_EQ(summary().find("Capacity m2/s"), std::string::npos);  // no dump here
}

// The one-formula driver hands each cell its own fall velocities, the kinematic viscosity of
// sed_water_temp and the switch USER(19), and the code to Yang's cell form.
TEST_F(MixedCapacityTest, OneFormulaDriverRunsTheCellForms) {
  for (const int user19 : {0, 1})
    for (const int code : {2, 3, 11, 5, 6, 7}) {
      SCOPED_TRACE(testing::Message() << "code " << code << " USER(19) " << user19);
      run.USER[19] = user19;
      const std::vector<double> q_all = one_formula(code);
      const sol::CapacityParams c = sol::capacity_module_params(classes);
      const double nu = sol::water_viscosity(20.0);
      std::array<double, sol::max_sed_classes> p;
      for (const int i : {1, 3}) {
        sol::CapacityCell cell;
        cell.index = i;
        cell.ustar = flow.ustar[static_cast<std::size_t>(i - 1)];
        cell.speed = flow.speed[static_cast<std::size_t>(i - 1)];
        cell.h = flow.h[static_cast<std::size_t>(i - 1)];
        cell.S = 0.002;
        cell.n = 0.03;
        cell.nlay = 2;
        cell.p = sol::layer_fractions(i, 1, p);
        const std::array<double, classes> w{fall(i, 1), fall(i, 2), fall(i, 3)};
        std::array<double, classes> out{};
        if (code == 2 || code == 3 || code == 11) sol::cap_gravel_mixture(code == 2 ? 1 : code == 3 ? 2 : 3, c, cell, out);
        if (code == 5 || code == 6) sol::cap_yang_cell(c, code, nu, cell, w, out);
        if (code == 7) sol::cap_wu_cell(c, sol::wu_cell_constants(c, nu, user19 != 0), cell, out);
        for (int k = 1; k <= classes; ++k) {
          EXPECT_GT(out[static_cast<std::size_t>(k - 1)], 0.0) << "cell " << i << " class " << k;
          EXPECT_EQ(q_all[static_cast<std::size_t>(i - 1 + cells * (k - 1))], out[static_cast<std::size_t>(k - 1)])
              << "cell " << i << " class " << k;
        }
      }
      EXPECT_EQ(q_all[1], 0.0);
    }
}

}  // namespace capacity_mixed_test
