// The strips of the cell-based banks: the walk from the beginning to the ending line, the
// bank cells and angle of the linear retreat, the refusals of a strip that cannot be walked
// or positioned, and the angle report.
#include <gtest/gtest.h>

#include <string>

#include "common/fortran_format.hpp"
#include "tests/solver/banks/bank5_fixture.hpp"

namespace {

using banktest::degrees;
using sol::bank;
using sol::run;

struct Bank5ZonesTest : banktest::Bank5Test {};

TEST_F(Bank5ZonesTest, WalksEveryStripAcrossTheBank) {
  strips(6, 5, 2, [](double) { return 0.0; });
  ASSERT_TRUE(init()) << stop_message;
  for (int s = 1; s <= 2; ++s) {
    const sol::Bank5Zone& z = zone(s);
    ASSERT_EQ(z.zone_nface, 6) << s;
    for (int j = 1; j <= 6; ++j) {
      const sol::StripFace f = sol::strip_face(m, z, j);
      EXPECT_EQ(f.x, j - 1.0) << "face " << j << " of strip " << s;
      EXPECT_EQ(f.y, s - 0.5) << "face " << j << " of strip " << s;
      // every face keeps its vertices in the order of the beginning line's nodes
      EXPECT_EQ(z.face_vertex[sol::entry_of(j)][0], vertex(j - 1, s - 1));
      EXPECT_EQ(z.face_vertex[sol::entry_of(j)][1], vertex(j - 1, s));
    }
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(z.zone_cell[sol::entry_of(i)], cell(i, s));
  }
  EXPECT_TRUE(bank.CELL_BANK.empty()) << "no bank cells in the angle-of-repose model";
}

TEST_F(Bank5ZonesTest, LinearRetreatMarksItsBankCellsAndAngle) {
  strips(5, 6, 1, [](double x) { return x <= 2.0 ? 0.0 : std::min(x, 4.0) - 2.0; });
  ASSERT_TRUE(init()) << stop_message;
  std::vector<int> expected(6, 0);
  expected[2] = expected[3] = 1;  // cells 3 and 4: toe face 3, top face 5
  EXPECT_EQ(bank.CELL_BANK, expected);
  EXPECT_NEAR(zone(1).angle_dry, degrees(45.0), 1e-15) << "2 m up over 2 m";
}

TEST_F(Bank5ZonesTest, RefusesWhatCannotBeWalkedOrPlaced) {
  struct Case {
    const char* what;
    int mode, toe, top;
    double tau_cri;
    bool triangles, short_end;
    const char* stop;
    long code;
    bool back_end = false;
  };
  const Case cases[] = {
      {"top on the last face", 5, 3, 6, 2.0, false, false,
       "ID of Bank TOP is >= the edge of the defined bank zone in nsed_bank_type5 NFACE", 6},
      {"top at the toe", 5, 3, 3, 2.0, false, false, "ID of bank TOP is <= ID of bank toe in nsed_bank_type5 INIT", 1},
      {"toe on the beginning line", 5, 1, 3, 2.0, false, false, "Stopped in nsed_bank_type5 linear_retreat#1", 1},
      {"no critical stress", 5, 3, 5, 0.0, false, false, "Stopped in nsed_bank_type5 Tau_cri <= 0 INIT", 1},
      {"triangles have no opposite face", 6, 3, 5, 2.0, true, false, "Stopped in nsed_bank_type5 I_FOUND IFACE#2", 1},
      {"the walk reaches the mesh edge", 6, 3, 5, 2.0, false, true, "Stopped in nsed_bank_type5 I_FOUND ICELL#3", 1},
      {"the ending line behind the beginning line", 6, 3, 5, 2.0, false, false, "Stopped in nsed_bank_type5 I_FOUND CELL#2",
       1, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    strips(c.mode, 5, 1, [](double) { return 0.0; }, 1, c.triangles);
    zone(1).toe_position = c.toe;
    zone(1).top_position = c.top;
    zone(1).tau_cri = c.tau_cri;
    if (c.short_end) {  // ending nodes that no face joins: the walk runs out of mesh
      bank.bank5_top_id = {vertex(5, 0), vertex(4, 1)};
    }
    if (c.back_end) bank.bank5_top_id = {vertex(0, 0), vertex(0, 1)};  // no cell lies towards it
    EXPECT_FALSE(init()) << c.what;
    EXPECT_EQ(stop_message.rfind(c.stop, 0), 0u) << c.what << ": " << stop_message;
    EXPECT_EQ(stop_code, c.code) << c.what;
    // the walk's stops name the strip, its segment and its four vertices, and what the lines must be
    if (std::string(c.stop).find("I_FOUND") != std::string::npos) {
      const std::string strip = "strip 1 (node pair 1 of bank segment 1, from beginning-line vertices " +
                                std::to_string(bank.bank5_toe_id[0]) + " and " + std::to_string(bank.bank5_toe_id[1]) +
                                " to ending-line vertices " + std::to_string(bank.bank5_top_id[0]) + " and " +
                                std::to_string(bank.bank5_top_id[1]) + ")";
      EXPECT_NE(stop_message.find(strip), std::string::npos) << stop_message;
      EXPECT_NE(stop_message.find("must have the same number of vertices"), std::string::npos) << stop_message;
    }
  }
}

TEST_F(Bank5ZonesTest, RefusesAStripLongerThanItsRecord) {
  strips(6, 101, 1, [](double) { return 0.0; });
  EXPECT_FALSE(init());
  EXPECT_EQ(stop_message, "Stopped in nsed_bank_type5 no. of cells along a bank exceeds 100");
  EXPECT_EQ(stop_code, 1) << "the strip";
}

// Dry 30 and wet 20 degrees: a cell of 25 degrees counts as steeper than the wet angle only.
TEST_F(Bank5ZonesTest, ReportsTheAnglesAndWarnsOfSteepCells) {
  const double rise = std::tan(degrees(25.0));
  strips(6, 3, 1, [rise](double x) { return x <= 1.0 ? 0.0 : (x - 1.0) * rise; });
  zone(1).angle_dry = degrees(30.0);
  zone(1).angle_wet = degrees(20.0);
  ASSERT_TRUE(init()) << stop_message;
  const std::string out = summary();
  const double f = 57.29577866666166;
  EXPECT_NE(out.find("\n ==> Information of Bed&Bank Angles of cells laterally & Angle of Repose; Total number of banks =    1\n\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(zan::ffmt("(A,I4,1P,4E12.4)", "    BankID  Ang_Max_Total  Ang_Max_Wet   AoR_dry AoR_wet   in degree: ", 1,
                               degrees(25.0) * f, 1e20 * f, degrees(30.0) * f, degrees(20.0) * f)),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n *** Warning: Initial Bed Angle is larger than Angle of Repose for some cells! Below is the Info:\n"
                     "     Total number of mesh cells exceeding AoR_Dry & AoR_Wet =     0     2 out of total cells =     3"),
            std::string::npos)
      << out;
}

TEST_F(Bank5ZonesTest, FlatStripReportsNoWarning) {
  strips(6, 3, 1, [](double) { return 0.0; });
  ASSERT_TRUE(init());
  EXPECT_EQ(summary().find("Warning"), std::string::npos);
}

}  // namespace
