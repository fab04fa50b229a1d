// Inlet discharge spread over the inlet faces: the four V-Dis options (the face fluxes add up
// to the discharge, in the option's proportions), the profile weights kept from the case file,
// the rescue of a dry inflow and the stop of one that stays dry, outflows left dry, slot depths
// under a pressure ceiling, k and epsilon of the inlet faces; the same spreading as CONV inside
// the water-surface correction; the run's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "solver/flow/bc_mdot.hpp"
#include "solver/input/read_input2_lists.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

// Two columns of three unit squares; cells 1, 3 and 5 form the west column. One discharge
// record on the west faces of cells 1, 3, 5 (pairs 1, 2, 3), water surface 3 everywhere, the
// face beds set so that the faces are 1, 2 and 0.5 deep.
struct InletTest : meshtest::MeshTest {
  std::vector<int> lmdot;
  std::vector<double> profile{1.0, 2.0, 3.0};
  std::vector<sol::InletQ> inlet_q{1};
  std::vector<int> rows;  // boundary rows of the west faces of cells 1, 3, 5
  const std::vector<int> cells{1, 3, 5};
  const std::vector<double> depths{1.0, 2.0, 0.5};

  void SetUp() override {
    MeshTest::SetUp();
    run.N_Qbdf = 3;
    load(meshtest::grid(2, 3, false));
    prepare();
    for (int c : cells) {
      const int b = west_row(c);
      rows.push_back(b);
      bt.row(b).ITYPE = sol::INLET_V;
      bt.row(b).BD_ID = 1;
      lmdot.insert(lmdot.end(), {b, 1});
    }
    std::copy(lmdot.begin(), lmdot.end(), sol::islice(sol::pool.is.LMDOT).begin());
    for (int c = 1; c <= m.NCELL; ++c) {
      WSE()(c) = 3.0;
      WD()(c) = 3.0 - m.CELL_ELEV(c);
      N_MANN()(c) = 0.03;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) bt.RBND(run.NVZB, rows[i]) = 3.0 - depths[i];
    inlet_q[0].Q_NOW = 6.0;
  }
  int west_row(int c) const {
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      if (bt.row(b).cell() == c && m.X(m.vertex1(f)) == 0.0 && m.X(m.vertex2(f)) == 0.0) return b;
    }
    return 0;
  }
  static sol::OneBased<double> WSE() { return sol::real_view(sol::pool.rs.WSE); }
  static sol::OneBased<double> WD() { return sol::real_view(sol::pool.rs.WD); }
  static sol::OneBased<double> N_MANN() { return sol::real_view(sol::pool.rs.N_MANN); }
  sol::InletTable inlets() { return {inlet_q, std::span<const int>(lmdot), std::span<const double>(profile)}; }
  sol::InletCells inlet_cells(sol::OneBased<const int> cell_press = {}, sol::OneBased<const double> ceiling = {}) {
    return {cell_type(), WSE(), WD(), N_MANN(), cell_press, ceiling};
  }
  void spread() { sol::bc_mdot2(m, bt, inlets(), inlet_cells()); }
  // Discharge into the domain through pair i (west faces: the inflow runs along +x).
  double inflow(std::size_t i, double h) const {
    EXPECT_EQ(bt.RBND(run.NVV, rows[i]), 0.0);
    return bt.RBND(run.NVU, rows[i]) * h * m.AREA(bt.row(rows[i]).IFACE);
  }
};

// Shares of the discharge by option: h L; L; h^1.66667 L / n (equal n); w h L.
TEST_F(InletTest, EachOptionSpreadsTheWholeDischargeInItsProportions) {
  const double c2 = std::pow(2.0, 1.66667), c05 = std::pow(0.5, 1.66667);
  const struct {
    int v_dist;
    std::vector<double> weights;
  } rows_[] = {{1, {1.0, 2.0, 0.5}}, {2, {1.0, 1.0, 1.0}}, {3, {1.0, c2, c05}}, {4, {1.0, 4.0, 1.5}}};
  for (const auto& r : rows_) {
    inlet_q[0].v_dist = r.v_dist;
    const double total = std::accumulate(r.weights.begin(), r.weights.end(), 0.0);
    for (int pass = 1; pass <= 2; ++pass) {  // the second spreads with the same profile weights
      spread();
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(inflow(i, depths[i]), 6.0 * r.weights[i] / total, 1e-12)
            << "V-Dis " << r.v_dist << " pair " << i + 1 << " pass " << pass;
    }
  }
}

// Depths 1 and 2 under conveyance: unit discharges in the ratio 2^1.66667, speeds 2^0.66667.
// Only V-Dis 4 reads profile weights.
TEST_F(InletTest, ConveyanceRatios) {
  inlet_q[0].v_dist = sol::vdis_conveyance;
  profile.clear();
  spread();
  EXPECT_NEAR(inflow(1, 2.0) / inflow(0, 1.0), std::pow(2.0, 1.66667), 1e-12);
  EXPECT_NEAR(bt.RBND(run.NVU, rows[1]) / bt.RBND(run.NVU, rows[0]), std::pow(2.0, 0.66667), 1e-12);
}

// Every west cell dry on its bed; face beds 0, 0.005 and 1 with WD_MIN 0.001: the two lowest
// faces lie within 10 WD_MIN of each other and are rescued at depth 0.002, the third stays dry.
// The whole discharge enters through the rescued faces whatever the option.
TEST_F(InletTest, DryInflowIsRescuedThroughItsLowestFacesWithTheWholeDischarge) {
  ASSERT_EQ(run.WD_MIN, 0.001);
  const double beds[] = {0.0, 0.005, 1.0};
  for (int v_dist = 1; v_dist <= 4; ++v_dist) {
    for (std::size_t i = 0; i < 3; ++i) {
      const int c = cells[i];
      bt.RBND(run.NVZB, rows[i]) = beds[i];
      WSE()(c) = beds[i] - 0.5;
      WD()(c) = 0.0;
      cell_type()(c) = -2;
    }
    inlet_q[0].v_dist = v_dist;
    spread();
    const double h = 2.0 * run.WD_MIN;
    EXPECT_NEAR(inflow(0, h) + inflow(1, h), 6.0, 1e-9) << "V-Dis " << v_dist;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(cell_type()(cells[i]), 1);
      EXPECT_DOUBLE_EQ(WSE()(cells[i]), beds[i] + h);
      EXPECT_EQ(WD()(cells[i]), h);
    }
    EXPECT_EQ(bt.RBND(run.NVU, rows[2]), 0.0);
    EXPECT_EQ(cell_type()(cells[2]), -2);
    EXPECT_EQ(WSE()(cells[2]), 0.5);
  }
}

// No face within the band has a cell that takes part in the flow: an inflow above 1e-6 stops
// (the record's number as code), one at or below it spreads nothing. An outflow is never
// rescued: a withdrawal of a given discharge stops, naming the boundary and the time, and
// the outflow of an exit that follows its level (here a rating curve) spreads nothing.
TEST_F(InletTest, DryInletStopsOrSpreadsNothing) {
  inlet_q.insert(inlet_q.begin(), sol::InletQ{});  // the inlet is record 2
  for (std::size_t i = 1; i < lmdot.size(); i += 2) lmdot[i] = 2;
  inlet_q[1].v_dist = sol::vdis_velocity;
  run.TIME = 1800.0;
  const std::string dry_withdrawal =
      "Stopped in bc_mdot2.f90: discharge boundary 2 (boundary id 1) cannot withdraw 5 m3/s at TIME = 0.5 h: none of "
      "its faces is wet";
  const struct {
    int cell_type;
    double Q;
    int ID_FUNC;
    std::string stop;  // empty: it spreads nothing
  } rows_[] = {{0, 2e-6, 0, "An Inlet is dry but Q is specified! Code may have blown up. Check dt or your input"},
               {0, 1e-6, 0, ""},
               {-2, -5.0, 0, dry_withdrawal},
               {-2, -5.0, 1, ""}};
  for (const auto& r : rows_) {
    for (int c : cells) {
      cell_type()(c) = r.cell_type;
      WD()(c) = 0.0;
    }
    inlet_q[1].Q_NOW = r.Q;
    inlet_q[1].ID_FUNC = r.ID_FUNC;
    if (!r.stop.empty()) {
      soltest::expect_stop([&] { spread(); }, r.stop, 2);
      continue;
    }
    spread();
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bt.RBND(run.NVU, rows[i]), 0.0) << r.Q;
      EXPECT_EQ(bt.RBND(run.NVV, rows[i]), 0.0) << r.Q;
      EXPECT_EQ(cell_type()(cells[i]), r.cell_type) << r.Q;
      EXPECT_EQ(WD()(cells[i]), 0.0) << r.Q;
    }
  }
}

// A pressurised inlet cell under slot pressure (USER(21) > 0) has the slot depth
// (WSE - ceiling) RATIO_SLOT + WD at its face.
TEST_F(InletTest, PressurisedCellTakesTheSlotDepth) {
  run.N_PRESS = 1;
  run.USER[21] = 1;
  std::vector<int> press(static_cast<std::size_t>(m.NCELL), 0);
  std::vector<double> ceiling(static_cast<std::size_t>(m.NCELL), 10.0);
  press[0] = 1;      // cell 1 pressurised
  ceiling[0] = 2.0;  // WSE 3: slot depth 1 * RATIO_SLOT + WD
  inlet_q[0].v_dist = sol::vdis_velocity;
  sol::bc_mdot2(m, bt, inlets(), inlet_cells(std::span<const int>(press), std::span<const double>(ceiling)));
  const double slot = 1.0 * run.RATIO_SLOT + WD()(1);
  const double speed = 6.0 / (slot + 2.0 + 0.5);
  EXPECT_NEAR(bt.RBND(run.NVU, rows[0]), speed, 1e-12);
  EXPECT_NEAR(bt.RBND(run.NVU, rows[1]), speed, 1e-12);
}

// k-epsilon: a flagged face (no k given) takes k = 0.922 u*^2 and epsilon = u*^3 / h with
// u*^2 = 9.808 (u n)^2 / h^0.33333; a dry flagged face 1e-60; an unflagged face keeps its k.
TEST_F(InletTest, InletTurbulenceFromTheFrictionVelocity) {
  run.MOD_TURB = 3;
  inlet_q[0].v_dist = sol::vdis_velocity;
  cell_type()(5) = -2;  // pair 3 dry
  bt.RBND(run.NVHB, rows[0]) = bt.RBND(run.NVHB, rows[2]) = 1.0;
  bt.RBND(run.NVK, rows[1]) = 0.5;
  spread();
  const double u = 6.0 / 3.0, ustar2 = 9.808 * (u * 0.03) * (u * 0.03) / std::pow(1.0, 0.33333);
  EXPECT_NEAR(bt.RBND(run.NVK, rows[0]), 0.922 * ustar2, 1e-15);
  EXPECT_NEAR(bt.RBND(run.NVE, rows[0]), std::pow(ustar2, 1.5) / 1.0, 1e-15);
  EXPECT_EQ(bt.RBND(run.NVK, rows[1]), 0.5);
  EXPECT_EQ(bt.RBND(run.NVK, rows[2]), 1e-60);
  EXPECT_EQ(bt.RBND(run.NVE, rows[2]), 1e-60);
}

TEST_F(InletTest, FacesAndOptionsItCannotSpread) {
  const struct {
    int type, v_dist;
    const char* message;
    long code;
  } rows_[] = {{sol::INLET_V, 5, "Stopped in bc_mdot2.f90 V-Dis", 1},
               {sol::INLET_Q, 1, "Stopped in bc_mdot2.f90", 3},
               {sol::WALL, 1, "To be done in bc_mdot2", 1}};
  for (const auto& r : rows_) {
    bt.row(rows[0]).ITYPE = r.type;
    inlet_q[0].v_dist = r.v_dist;
    soltest::expect_stop([&] { spread(); }, r.message, r.code);
  }
  run.MOD_SOLVER = 2;  // an overland solver takes discharge faces only
  bt.row(rows[0]).ITYPE = sol::INLET_V;
  soltest::expect_stop([&] { spread(); }, "Stopped in bc_mdot2.f90", 2);
}

// Inside the water-surface correction: the face depths of the inlet faces (0 where the cell
// is dry or the depth below WD_MIN) and CONV = speed times face length, which the face depth
// then turns into the share of the discharge.
TEST_F(InletTest, CorrectionSpreadsTheDischargeIntoTheFaceFluxes) {
  std::vector<double> HF(static_cast<std::size_t>(m.NFACE), 7.0), CONV(static_cast<std::size_t>(m.NFACE), 9.0);
  const sol::OneBased<double> hf{std::span<double>(HF)}, conv{std::span<double>(CONV)};
  const int f1 = bt.row(rows[0]).IFACE, f2 = bt.row(rows[1]).IFACE, f3 = bt.row(rows[2]).IFACE;
  hf(f1) = 1.0;
  hf(f2) = 2.0;
  hf(f3) = 0.5 * run.WD_MIN;
  cell_type()(3) = -2;  // pair 2 dry
  inlet_q[0].v_dist = sol::vdis_velocity;
  sol::bc_mdot3(m, bt, inlets(), cell_type(), N_MANN(), hf, conv);
  EXPECT_EQ(hf(f2), 0.0);
  EXPECT_EQ(hf(f3), 0.0);
  EXPECT_EQ(conv(f2), 0.0);
  EXPECT_EQ(conv(f3), 0.0);
  // CONV out of the face's first cell; the whole discharge enters through face 1
  const double sigma = m.LOUT(bt.row(rows[0]).ILINK);
  EXPECT_NEAR(-sigma * conv(f1) * hf(f1), 6.0, 1e-12);
  int untouched = 0;
  for (int f = 1; f <= m.NFACE; ++f)
    if (f != f1 && f != f2 && f != f3) untouched += hf(f) == 7.0 && conv(f) == 9.0;
  EXPECT_EQ(untouched, m.NFACE - 3);

  run.MOD_SOLVER = 2;
  soltest::expect_stop([&] { sol::bc_mdot3(m, bt, inlets(), cell_type(), N_MANN(), hf, conv); },
                       "Stopped in bc_mdot2.f90 mdot3", 2);
}

// The run's tables: the profile weights kept from RBND(NVU) as the case file gives them, the
// pairs of LMDOT and the records of the case data; the second spreading keeps the profile.
TEST_F(InletTest, SpreadsTheRunsRecordsWithTheProfileOfTheCaseFile) {
  for (std::size_t i = 0; i < 3; ++i) bt.RBND(run.NVU, rows[i]) = profile[i];
  inlet_q[0].v_dist = sol::vdis_profile;
  sol::case_data.inlet_q = inlet_q;
  sol::keep_inlet_profiles();
  EXPECT_EQ(sol::case_data.inlet_profile, profile);
  for (int pass = 1; pass <= 2; ++pass) {
    sol::bc_mdot2();
    EXPECT_NEAR(inflow(0, 1.0), 6.0 * 1.0 / 6.5, 1e-12) << pass;
    EXPECT_NEAR(inflow(1, 2.0), 6.0 * 4.0 / 6.5, 1e-12) << pass;
    EXPECT_NEAR(inflow(2, 0.5), 6.0 * 1.5 / 6.5, 1e-12) << pass;
  }
}

}  // namespace
