// The linear retreat of the cell-based banks: the toe's flow over a bank period, the retreat
// by excess shear, the flat bank, the moves of toe and top across whole cells and the
// regrading of the bank face.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/banks/bank5_repose.hpp"
#include "solver/banks/bank5_retreat.hpp"
#include "tests/solver/banks/bank5_fixture.hpp"

namespace {

using banktest::degrees;
using sol::bank;
using sol::run;
using sol::sed;

// Six cells: bed 0 up to face 3 (the toe), rising to `height` at face 5 (the top), flat beyond.
struct BankRetreatTest : banktest::Bank5Test {
  void bank_of(double height) {
    strips(5, 6, 1, [height](double x) { return x <= 2.0 ? 0.0 : std::min(x - 2.0, 2.0) * height / 2.0; });
    ASSERT_TRUE(init()) << stop_message;
  }
  sol::OneBased<double> WSE() const { return sol::real_view(sol::pool.rs.WSE); }
  sol::OneBased<double> ustar() const { return sol::real_view(sol::pool.rs.PCFU1); }
  sol::BankFlow flow() const { return {WSE(), WD(), wet(), ustar()}; }
  bool update() {
    return runs([this] { sol::bank_fixed_mesh_update(m); });
  }
};

// Half of the hour wet at twice the critical stress: R = erodibility x 1800 s.
TEST_F(BankRetreatTest, ToeErodesByItsExcessShear) {
  bank_of(1.0);
  const double u = std::sqrt(2.0 * zone(1).tau_cri / 1000.0);
  for (int c = 1; c <= 6; ++c) ustar()(c) = u;
  WSE()(1) = WSE()(2) = 0.5;
  sed.bank_dt = 3600.0;
  ASSERT_TRUE(runs([this] { sol::bank5_toe_erosion(flow(), m.CELL_ELEV, 1800.0); }));
  WSE()(1) = WSE()(2) = 0.0;  // the toe dry for the second half
  ASSERT_TRUE(runs([this] { sol::bank5_toe_erosion(flow(), m.CELL_ELEV, 1800.0); }));
  EXPECT_EQ(zone(1).zone_wet_time, 1800.0);
  EXPECT_NEAR(zone(1).zone_shear_time, 2.0 * zone(1).tau_cri * 1800.0, 1e-9);
  EXPECT_EQ(zone(1).zone_wse_time, 0.5 * 1800.0);

  ASSERT_TRUE(runs([this] { sol::bank5_linear_retreat(m); }));
  EXPECT_NEAR(zone(1).toe_retreat, 0.018, 1e-15);
  EXPECT_GT(zone(1).top_retreat, 0.0);
  EXPECT_EQ(zone(1).eroded_volume[0], 0.0) << "the sweep counts what the step takes";

  // a toe whose bed was lowered 1 cm drops its face; what that takes from the ground the
  // sweep that follows counts, once
  zone(1).zone_toe_dz = 0.01;
  ASSERT_TRUE(runs([this] { sol::bank5_linear_retreat(m); }));
  for (const int v : zone(1).face_vertex[2]) EXPECT_GT(sol::bank5_work.vertex_dz_sum[sol::entry_of(v)], 0.0);
  EXPECT_EQ(zone(1).eroded_volume[0], 0.0);
  const std::vector<double> before(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end());
  ASSERT_TRUE(runs([this] { sol::nsed_bank_type5(m, WD(), 1800.0); })) << stop_message;
  double lost = 0.0;
  for (int c = 1; c <= m.NCELL; ++c) lost += m.VOL(c) * (before[sol::entry_of(c)] - m.CELL_ELEV(c)) * 0.6;
  EXPECT_GT(lost, 1e-4);
  EXPECT_NEAR(zone(1).eroded_volume[0], lost, 1e-12);
}

// A toe that took deposits over the period (its bed raised 1 cm) under a stress below the
// critical one: the shape's formula gives a negative drop and area, yet the toe face does not
// rise and the bank hands back no solids it never lost.
TEST_F(BankRetreatTest, ToeOfDepositsNeitherRisesNorTakesSolids) {
  bank_of(1.0);
  zone(1).zone_wet_time = 1800.0;
  zone(1).zone_wse_time = 0.5 * 1800.0;
  zone(1).zone_shear_time = 0.5 * zone(1).tau_cri * 1800.0;
  zone(1).zone_toe_dz = -0.01;
  ASSERT_TRUE(runs([this] { sol::bank5_linear_retreat(m); }));
  EXPECT_EQ(zone(1).toe_retreat, 0.0);
  EXPECT_LT(zone(1).top_retreat, 0.0);
  for (const int v : zone(1).face_vertex[2]) {
    ASSERT_GT(sol::bank5_work.vertex_weight[sol::entry_of(v)], 0.0);
    EXPECT_EQ(sol::bank5_work.vertex_dz_sum[sol::entry_of(v)], 0.0) << "vertex " << v;
  }
  EXPECT_EQ(zone(1).eroded_volume[0], 0.0);
}

TEST_F(BankRetreatTest, LeavesADryOrFlatBankWithoutRetreat) {
  struct Case {
    const char* what;
    double height, wet_time;
    double top_retreat;
  };
  const Case cases[] = {
      {"never wet", 1.0, 0.0, 0.0},
      {"below FLAT_BANK_HEIGHT", 0.3, 1800.0, sol::flat_bank_flag},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    bank_of(c.height);
    run.FLAT_BANK_HEIGHT = 0.3048006096012192;
    zone(1).zone_wet_time = c.wet_time;
    zone(1).zone_wse_time = 0.5 * c.wet_time;
    zone(1).zone_shear_time = 4.0 * c.wet_time;
    ASSERT_TRUE(runs([this] { sol::bank5_linear_retreat(m); }));
    EXPECT_EQ(zone(1).top_retreat, c.top_retreat) << c.what;
    EXPECT_EQ(zone(1).toe_retreat, 0.0) << c.what;
    EXPECT_EQ(zone(1).eroded_volume[0], 0.0) << c.what;
  }
  // the flat bank's top follows its toe
  zone(1).toe_retreat = 0.25;
  ASSERT_TRUE(update());
  EXPECT_EQ(zone(1).top_retreat_sum, 0.25);
}

TEST_F(BankRetreatTest, ToeAndTopMoveByWholeCells) {
  struct Case {
    const char* what;
    int top;
    double toe_sum, top_sum;
    int toe_after, top_after;
    double toe_left;
  };
  const Case cases[] = {
      {"0.59 of the cell: nothing", 5, 0.59, 0.0, 3, 5, 0.59},
      {"0.6 of the cell: the toe moves", 5, 0.6, 0.0, 4, 5, 0.6 - 1.0},
      {"a bank of one cell moves its top too", 4, 0.6, 0.0, 4, 5, 0.6 - 1.0},
      {"the top alone", 5, 0.0, 0.7, 3, 6, 0.0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    bank_of(1.0);
    zone(1).top_position = c.top;
    bank.CELL_BANK.assign(6, 0);
    for (int i = 3; i < c.top; ++i) bank.CELL_BANK[sol::entry_of(i)] = 1;
    zone(1).toe_retreat_sum = c.toe_sum;
    zone(1).top_retreat_sum = c.top_sum;
    const double toe_z = face_z(1, 3);
    ASSERT_TRUE(update()) << c.what;
    EXPECT_EQ(zone(1).toe_position, c.toe_after) << c.what;
    EXPECT_EQ(zone(1).top_position, c.top_after) << c.what;
    EXPECT_NEAR(zone(1).toe_retreat_sum, c.toe_left, 1e-15) << c.what;
    std::vector<int> cells(6, 0);
    for (int i = c.toe_after; i < c.top_after; ++i) cells[sol::entry_of(i)] = 1;
    EXPECT_EQ(bank.CELL_BANK, cells) << c.what;
    if (c.toe_after == 4) {
      EXPECT_EQ(face_z(1, 4), toe_z) << c.what << ": the next face takes the toe's level";
      EXPECT_EQ(m.CELL_ELEV(3), toe_z) << c.what;
    }
  }
}

// A bank face that bulges above the straight line is cut to it; a face below it stays.
TEST_F(BankRetreatTest, RegradingNeverRaisesAFace) {
  strips(5, 6, 1, [](double x) { return x <= 2.0 ? 0.0 : x <= 3.0 ? 0.2 : x <= 4.0 ? 1.9 : 2.0; });
  zone(1).top_position = 6;
  ASSERT_TRUE(init());
  zone(1).top_retreat_sum = 0.7;  // the top moves to face 7
  const double low = face_z(1, 4), high = face_z(1, 5);
  ASSERT_TRUE(update());
  EXPECT_EQ(zone(1).top_position, 7);
  const double zt = face_z(1, 3), zp = face_z(1, 7);
  EXPECT_EQ(face_z(1, 4), low) << "below the line: kept";
  EXPECT_NEAR(face_z(1, 5), zt + 2 * (zp - zt) / 4, 1e-14) << "above it: cut";
  EXPECT_LT(face_z(1, 5), high);
}

}  // namespace
