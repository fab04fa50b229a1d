// The angle-of-repose step: the sweep of a strip steeper than its angle, dry and under water,
// the mean drop of a vertex two strips share, the bed layers of a lowered cell, the eroded
// volume and its release over the bank period; and, as physics, a whole bank brought to its
// angle with its solids conserved.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "solver/banks/bank5_repose.hpp"
#include "solver/banks/bank5_retreat.hpp"
#include "tests/solver/banks/bank5_fixture.hpp"
#include "tests/solver/zeroed_compare.hpp"

namespace {

using banktest::degrees;
using sol::bank;
using sol::run;
using sol::sed;

const double rise40 = std::tan(degrees(40.0));  // 0.8391

struct BankReposeTest : banktest::Bank5Test {
  // Two cells: faces at 0, tan 40, tan 40.
  void step_bank(int nstrip = 1) {
    strips(6, 2, nstrip, [](double x) { return x < 0.5 ? 0.0 : rise40; });
    ASSERT_TRUE(init()) << stop_message;
  }
  bool sweep() {
    return runs([this] { sol::nsed_bank_type5(m, WD(), 10.0); });
  }
};

TEST_F(BankReposeTest, LowersTheSteepFaceToTheAngleOfItsCell) {
  struct Case {
    const char* what;
    double depth;  // of cell 1
    double drop;   // of face 2
  };
  const Case cases[] = {
      {"dry: 35 degrees", 0.0, rise40 - std::tan(degrees(35.0))},
      {"under water: 25 degrees", 0.5, rise40 - std::tan(degrees(25.0))},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    step_bank();
    WD()(cell(1, 1)) = c.depth;
    const double cell_z1 = m.CELL_ELEV(1), cell_z2 = m.CELL_ELEV(2);
    ASSERT_TRUE(sweep()) << stop_message;
    EXPECT_NEAR(face_z(1, 2), rise40 - c.drop, 1e-14) << c.what;
    EXPECT_EQ(face_z(1, 1), 0.0) << c.what;
    EXPECT_EQ(face_z(1, 3), rise40) << c.what;
    EXPECT_NEAR(m.CELL_ELEV(1), cell_z1 - c.drop / 2, 1e-14) << c.what;
    EXPECT_NEAR(m.CELL_ELEV(2), cell_z2 - c.drop / 2, 1e-14) << c.what;
    EXPECT_NEAR(sed.ero_dep[0], c.drop / 2, 1e-14) << c.what;
    EXPECT_NEAR(zone(1).eroded_volume[0], 1.0 * 0.6 * c.drop, 1e-14) << c.what;
  }
  EXPECT_NEAR(rise40 - std::tan(degrees(35.0)), 0.1389, 5e-5);
  EXPECT_NEAR(rise40 - std::tan(degrees(25.0)), 0.3728, 5e-5);
}

TEST_F(BankReposeTest, FlatStripChangesNothing) {
  strips(6, 4, 1, [](double) { return 0.25; });
  ASSERT_TRUE(init());
  const std::vector<double> elev(m.ELEV.all().begin(), m.ELEV.all().end());
  ASSERT_TRUE(sweep());
  EXPECT_EQ(std::vector<double>(m.ELEV.all().begin(), m.ELEV.all().end()), elev);
  EXPECT_EQ(zone(1).eroded_volume[0], 0.0);
  EXPECT_EQ(sed.ero_dep, std::vector<double>(4, 0.0));
}

// Strip 1 dry, strip 2 under water: the vertex between them drops by the mean of both.
TEST_F(BankReposeTest, SharedVertexTakesTheWeightedMeanOfBothStrips) {
  step_bank(2);
  WD()(cell(1, 2)) = 0.5;
  ASSERT_TRUE(sweep()) << stop_message;
  const double dry = rise40 - std::tan(degrees(35.0)), under = rise40 - std::tan(degrees(25.0));
  EXPECT_NEAR(m.ELEV(vertex(1, 0)), rise40 - dry, 1e-14);
  EXPECT_NEAR(m.ELEV(vertex(1, 2)), rise40 - under, 1e-14);
  EXPECT_NEAR(m.ELEV(vertex(1, 1)), rise40 - (dry + under) / 2, 1e-14);
}

// A face that stands below its upstream neighbour: the upstream face drops.
TEST_F(BankReposeTest, LowersTheHigherFaceOfAFallingCell) {
  strips(6, 2, 1, [](double x) { return x < 0.5 ? rise40 : 0.0; });
  ASSERT_TRUE(init());
  ASSERT_TRUE(sweep());
  EXPECT_NEAR(face_z(1, 1), std::tan(degrees(35.0)), 1e-14);
  EXPECT_EQ(face_z(1, 2), 0.0);
}

TEST_F(BankReposeTest, LoweredCellsLoseTheirLayers) {
  // cell 1: two classes, the active layer only; cell 2: layer 2 of 0.5 mm over a layer 3
  strips(6, 2, 1, [](double x) { return x < 0.5 ? 0.0 : rise40; }, 2);
  ASSERT_TRUE(init());
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), S = sol::cell_layer_class(sed.bed_solid_fraction);
  const sol::Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  P(1, 1, 1) = 0.3;
  P(1, 1, 2) = 0.7;
  sed.nlay[1] = 3;
  thick(2, 1) = 0.1;
  thick(2, 2) = 0.0005;
  thick(2, 3) = 0.4;
  for (int k = 1; k <= 2; ++k) {
    P(2, 2, k) = 0.5;
    S(2, 2, k) = 0.6;
    S(2, 3, k) = 0.55;
  }
  P(2, 3, 1) = 0.9;
  P(2, 3, 2) = 0.1;
  const double La = sed.thik_al[0];
  ASSERT_TRUE(sweep()) << stop_message;

  const double drop = (rise40 - std::tan(degrees(35.0))) / 2;
  EXPECT_NEAR(P(1, 1, 1) + P(1, 1, 2), 1.0, 1e-15) << "the store keeps whole fractions";
  EXPECT_NEAR(sed.thik_al[0], La - drop * 0.6, 1e-15) << "the store loses the solids";
  EXPECT_NEAR(P(1, 1, 1), (0.3 * La - 0.3 * drop * 0.6) / (La - drop * 0.6), 1e-15);
  EXPECT_EQ(sed.P_bed_old[0], P(1, 1, 1)) << "the active-layer update starts from the new mix";

  EXPECT_EQ(sed.nlay[1], 2) << "layer 2 of 0.5 mm goes";
  EXPECT_EQ(thick(2, 2), 0.4) << "layer 3 moves up";
  EXPECT_EQ(thick(2, 3), 0.0);
  EXPECT_EQ(P(2, 2, 1), 0.9);
  EXPECT_EQ(S(2, 2, 2), 0.55);
  EXPECT_NEAR(P(2, 1, 1) + P(2, 1, 2), 1.0, 1e-15);
}

TEST_F(BankReposeTest, RefusesWhatItCannotErode) {
  struct Case {
    const char* what;
    int nk, nlay1, bedrock, cohesive;
    const char* stop;
    long code;
  };
  const Case cases[] = {
      {"31 classes", 31, 1, 0, 0, "Stopped in nsed_bank_type5 NF>30", 31},
      {"a fixed-elevation cell", 1, -1, 0, 0, "Stopped in nsed_bank_type5 Fixed-Elevation cell is eroded as bank cell", 1},
      {"erodible rock", 1, 1, 1, 0, "Stopped in nsed_bank_type5 Fixed-Elevation cell is eroded as bank cell", 1},
      {"cohesive types", 1, 1, 0, 2, "Stopped in nsed_bank_type5 cohesive sediment is not ready", 2},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    step_bank();
    sed.sed_nfract = c.nk;
    sed.nlay[0] = c.nlay1;
    sed.mod_bedrock = c.bedrock;
    sed.mod_cohesive = c.cohesive;
    EXPECT_FALSE(sweep()) << c.what;
    EXPECT_EQ(stop_message, c.stop) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
}

// Over a bank period of ten sub-steps the wet cells take the eroded volume in shares of
// their depth; a dry strip keeps its share until it is wet.
TEST_F(BankReposeTest, ReleasesTheVolumeOverTheBankPeriod) {
  strips(6, 3, 1, [](double) { return 0.0; });
  ASSERT_TRUE(init());
  sed.bank_dt = 100.0;
  zone(1).eroded_volume[0] = 2.0;
  sol::bank5_start_release();
  WD()(1) = 1.0;
  WD()(2) = 3.0;
  wet()(1) = wet()(2) = 1;
  wet()(3) = 0;
  for (int n = 0; n < 10; ++n) sol::bank5_volume_release(m, wet(), WD(), 10.0);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange);
  EXPECT_NEAR(E(1, 1), -0.5, 1e-14);
  EXPECT_NEAR(E(2, 1), -1.5, 1e-14);
  EXPECT_EQ(E(3, 1), 0.0);
  EXPECT_NEAR(zone(1).volume_left[0], 0.0, 1e-14);

  sed.bed_exchange.assign(sed.bed_exchange.size(), 0.0);
  zone(1).eroded_volume[0] = 1.0;
  sol::bank5_start_release();
  wet()(1) = wet()(2) = 0;
  for (int n = 0; n < 5; ++n) sol::bank5_volume_release(m, wet(), WD(), 10.0);
  EXPECT_EQ(E(1, 1), 0.0) << "a dry strip releases nothing";
  EXPECT_NEAR(zone(1).volume_left[0], 1.0, 1e-14) << "and keeps its volume";
  wet()(1) = 1;
  for (int n = 0; n < 15; ++n) sol::bank5_volume_release(m, wet(), WD(), 10.0);
  EXPECT_NEAR(E(1, 1), -1.0, 1e-14) << "handed back once wet, no more than it holds";
}

// A bank of identical strips of 10 cells at 45 degrees, dry angle 30: one bank step leaves
// no cell steeper than 30 degrees, and the solids the bed lost are the eroded volume, which
// ten sub-steps hand back to the wet cells.
TEST_F(BankReposeTest, BankComesToItsAngleAndKeepsItsSolids) {
  strips(6, 10, 3, [](double x) { return x; });
  for (sol::Bank5Zone& z : bank.bank5_zone) {
    z.angle_dry = degrees(30.0);
    z.angle_wet = degrees(25.0);
  }
  ASSERT_TRUE(init());
  for (int s = 1; s <= 3; ++s) {
    WD()(cell(1, s)) = WD()(cell(2, s)) = 0.4;
    wet()(cell(1, s)) = wet()(cell(2, s)) = 1;
  }
  const std::vector<double> before(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end());
  sed.bank_dt = 100.0;
  ASSERT_TRUE(runs([this] { sol::cell_bank_step(m, WD(), 10.0); })) << stop_message;

  double lost = 0.0;
  for (int s = 1; s <= 3; ++s)
    for (int i = 1; i <= 10; ++i) {
      const sol::StripFace a = sol::strip_face(m, zone(s), i), b = sol::strip_face(m, zone(s), i + 1);
      EXPECT_LE(std::atan((b.z - a.z) / (b.x - a.x)), degrees(30.0) + 1e-9) << "cell " << i << " of strip " << s;
      const int c = cell(i, s);
      lost += m.VOL(c) * (before[sol::entry_of(c)] - m.CELL_ELEV(c)) * 0.6;
    }
  double eroded = 0.0;
  for (const sol::Bank5Zone& z : bank.bank5_zone) eroded += z.eroded_volume[0];
  ASSERT_GT(eroded, 1.0);
  EXPECT_NEAR(lost, eroded, 1e-9 * eroded);

  for (int n = 0; n < 10; ++n) sol::bank5_volume_release(m, wet(), WD(), 10.0);
  double deposited = 0.0;
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange);
  for (int c = 1; c <= m.NCELL; ++c) deposited -= m.VOL(c) * E(c, 1);
  EXPECT_NEAR(deposited, eroded, 1e-9 * eroded);
}

// Two strips of a segment that leaves the third row of cells out: the row shares the lowered
// vertices of strip 2 and falls with them. Its solids join the strips' eroded volume, so that
// the solids every cell lost are what the strips release, in option 6 and below the toe of
// option 5.
TEST_F(BankReposeTest, CellsBesideTheStripsCountInTheirVolume) {
  for (const int mode : {6, 5}) {
    SCOPED_TRACE(mode);
    TearDown();
    SetUp();
    strips(mode, 10, 3, [](double x) { return x; });
    bank.bank_seg_nodes = {3};
    bank.bank5_toe_id.resize(3);
    bank.bank5_top_id.resize(3);
    bank.bank5_zone.resize(2);
    for (sol::Bank5Zone& z : bank.bank5_zone) {
      z.angle_dry = degrees(30.0);
      z.angle_wet = degrees(25.0);
    }
    ASSERT_TRUE(init()) << stop_message;
    for (int c = 1; c <= m.NCELL; ++c) WD()(c) = 0.0;
    const std::vector<double> before(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end());
    sed.bank_dt = 100.0;
    ASSERT_TRUE(runs([this] { sol::cell_bank_step(m, WD(), 10.0); })) << stop_message;

    double lost = 0.0, lost_outside = 0.0;
    for (int c = 1; c <= m.NCELL; ++c) {
      const double solids = m.VOL(c) * (before[sol::entry_of(c)] - m.CELL_ELEV(c)) * 0.6;
      lost += solids;
      if (c > cell(10, 2)) lost_outside += solids;
    }
    EXPECT_GT(lost_outside, 0.1);
    double eroded = 0.0;
    for (const sol::Bank5Zone& z : bank.bank5_zone) eroded += z.eroded_volume[0];
    EXPECT_NEAR(lost, eroded, 1e-9 * eroded);
  }
}

}  // namespace
