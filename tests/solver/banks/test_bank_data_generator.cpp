// The generator of Bank_Data.in, answered on the keyboard: the profile positions along a
// segment, the banks and profiles it writes for two segments, a top on the mesh boundary, the
// refused answers, and the file read back into the same profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/solver/banks/bank_profile_fixture.hpp"

namespace {

using banktest::GridMesh;
using sol::bank;
using sol::bank_profiles;

TEST(BankGeneratorPositions, EveryIntervalAndTheLastVertex) {
  const struct {
    int m, I;
    std::vector<int> at;
  } cases[] = {{10, 3, {1, 4, 7, 10}}, {8, 3, {1, 4, 7, 8}}, {9, 3, {1, 4, 7, 9}}, {6, 2, {1, 3, 5, 6}},
               {5, 1, {1, 2, 3, 4, 5}}, {2, 3, {1, 2}},      {1, 3, {1}}};
  for (const auto& c : cases) EXPECT_EQ(sol::profile_positions(c.m, c.I), c.at) << c.m << " at " << c.I;
}

// Two segments of four nodes: toes on x = 2 with tops on the wall x = 0, and toes on x = 3
// with tops on x = 4; the bank rises from 0 at the toes to 3 m.
struct BankGeneratorTest : banktest::BankProfileTest {
  GridMesh g{5, 4};
  const std::string cohesive = "2 3.0 SI\n1.0 0.4 18000 5 1e-6 30 15 5000 SI\n-2 0.3 19000 6 2e-6 32 16 6000 SI\n30 70\n50 50\n";
  const std::string sandy = "1 -999 si\n-5 0.4 18000 5 1e-6 35 SI\n1 1\n";

  void SetUp() override {
    BankProfileTest::SetUp();
    sol::run.USER[11] = 1;
    sol::run.MOD_BANK_ERO = 3;
    for (std::size_t v = 0; v < g.X.size(); ++v) g.ELEV[v] = g.X[v] <= 1.0 || g.X[v] >= 4.0 ? 3.0 : 0.0;
    bank.bank_seg_nodes = {4, 4};
    for (const auto& [toe_x, top_x] : {std::pair{2, 0}, {3, 4}})
      for (int iy = 0; iy < 4; ++iy) {
        sol::BankNode& n = bank.bank_node.emplace_back();
        n.toe_node = g.vertex(toe_x, iy);
        n.top_node = g.vertex(top_x, iy);
      }
  }
  // Runs the set-up with `answers` on the keyboard; the stop it ends with.
  zan::Stop generate(const std::string& answers) {
    type(answers);
    return testsupport::stop_of([this] { sol::bstem_init(g.m, g.bt); });
  }
  std::string written() const { return testsupport::read_file(dir / "Bank_Data.in"); }
};

TEST_F(BankGeneratorTest, WritesEveryBankAndProfile) {
  const zan::Stop stop = generate("2\n1 1 NO_MOVE\n" + cohesive + sandy);
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_TRUE(shown("\n==> Bank_Data.in has been successfully created\n"));
  EXPECT_TRUE(shown("        Total Number of Bank Segments from _SIF file is:  2"));
  EXPECT_TRUE(shown("     Enter:  ELEV  PORO  WT  TAUC  EROD  ANG  UNIT\n")) << "the non-cohesive layer's question";
  const std::string f = written();
  EXPECT_NE(f.find("CHANNEL_METHOD   MOBILE-BED\n"), std::string::npos);
  EXPECT_NE(f.find("N_PROF      8     4\n"), std::string::npos);
  // bank 2: its top on the wall puts the first point 100 m behind it, at the top's elevation
  const std::string bank2 =
      "// ***********************************************************\n"
      "// * Bank_Profile ID (consecutive please): Segment_ID= 1\n"
      "// **********************************************************\n"
      "BANK_ID   2\n// Bank Type: NO_MOVE or RETREAT\nBANK_TYPE RETREAT\n"
      "// Top node (x y) coordinates in the 2D mesh (unit is the same as the input mesh)\n"
      "TOP_XY     0.000000000E+00    1.000000000E+00\n"
      "// Toe node (x y) coordinates in the 2D mesh (unit is the same as the input mesh)\n"
      "TOE_XY     2.000000000E+00    1.000000000E+00\n"
      "// Number of points on the bank profile (from Top to Toe)\nN_NODE    5\n"
      "// List of (d elevation) coordinates of each profile point (unit is the same as the input mesh)\n"
      "    0.000000000E+00    3.000000000E+00\n    1.000000000E+02    3.000000000E+00\n"
      "    1.010000000E+02    3.000000000E+00\n    1.020000000E+02    0.000000000E+00\n"
      "    1.030000000E+02    0.000000000E+00\n"
      "// Top and Toe point IDs in the profile list\nTOPTOE_ID    2   4\n"
      "// Ground water elevation (meter); use -999 for non-cohesive bank\nGW_ELEV     3.000000E+00\n"
      "// Number of bank Layers (order: from top to bottom)\nN_LAYER  2\n";
  EXPECT_NE(f.find(bank2), std::string::npos) << f;
  EXPECT_NE(f.find("    3.000000E-01    7.000000E-01\n"), std::string::npos) << "compositions normalised";
  EXPECT_NE(f.find("BANK_ID   8\n// Bank Type: NO_MOVE or RETREAT\nBANK_TYPE NO_MOVE\n"), std::string::npos);

  // all RETREAT: every profile; the file must not exist
  SetUp();
  EXPECT_EQ(generate("1\n1 1 RETREATING\n" + cohesive + sandy).kind, zan::Stop::plain);
  EXPECT_NE(written().find("CHANNEL_METHOD   FLOW-ONLY\n"), std::string::npos);
  EXPECT_NE(written().find("N_PROF      8     8\n"), std::string::npos);
  const zan::Stop again = generate("1\n");
  EXPECT_STREQ(again.what(), "Unable to open Bank_Data.in, due possibly to the existence of this file. Delete it & retry!");
  EXPECT_EQ(again.code, 1);
}

// The file written reads back into the same profiles, and the next run ties its banks to the nodes.
TEST_F(BankGeneratorTest, ReadsBackIntoTheSameProfiles) {
  generate("2\n1 3 NO_MOVE\n" + cohesive + sandy);  // segment 2 at interval 3: nodes 1 and 4
  sol::run.USER[11] = 0;
  sol::read_bank_data();
  EXPECT_EQ(bank_profiles.N_PROF, 6);
  EXPECT_EQ(bank_profiles.N_PROF_MOVE, 2);
  EXPECT_EQ(bank_profiles.PROF_OF_BANK, (std::vector<int>{0, 1, 2, 0, 0, 0}));
  const sol::BankProfile& p = profile(1);
  EXPECT_EQ(p.N_NODE, 5);
  EXPECT_EQ(std::vector<double>(p.PROF_D.begin(), p.PROF_D.begin() + 5), (std::vector<double>{0, 100, 101, 102, 103}));
  EXPECT_EQ(std::vector<double>(p.PROF_Z.begin(), p.PROF_Z.begin() + 5), (std::vector<double>{3, 3, 3, 0, 0}));
  EXPECT_EQ(p.Toe_Point, 4);
  EXPECT_EQ(p.GW_ELEV, 3.0);
  EXPECT_EQ(p.Bottom_Elev[1], 1.0);
  EXPECT_EQ(p.C_prim[1], 6000.0);
  EXPECT_DOUBLE_EQ(p.Composition[0], 0.3);
  sol::bank_lists = {};
  sol::bank.VERT_BANK.clear();
  sol::bstem_init(g.m, g.bt);
  EXPECT_EQ(bank.NODE_OF_BANK, (std::vector<int>{1, 2, 3, 4, 5, 8}));
  EXPECT_EQ(bank.bank_node[6].prof_low, 5);
  EXPECT_EQ(bank.bank_node[6].prof_high, 8);
  EXPECT_FALSE(shown("Warning")) << "every point on its vertex";
}

// On a reach whose bed falls along the banks, negative answers are levels relative to each
// profile, written as given: the groundwater a height above the profile's toe, the layer
// bottoms depths below its top (and below the layer above), so that one set of answers
// serves every bank of a segment.
TEST_F(BankGeneratorTest, NegativeLevelsFollowEachProfile) {
  for (std::size_t v = 0; v < g.X.size(); ++v) g.ELEV[v] -= 0.5 * g.Y[v];
  generate("2\n1 1 NO_MOVE\n3 -1.0 SI\n-1.0 0.4 18000 5 1e-6 30 15 5000 SI\n-1.0 0.3 19000 6 2e-6 32 16 6000 SI\n"
           "-9 0.3 19000 6 2e-6 32 16 6000 SI\n30 70\n50 50\n50 50\n" + sandy);
  EXPECT_NE(written().find("GW_ELEV    -1.000000E+00\n"), std::string::npos) << written();
  EXPECT_TRUE(shown("               a negative value other than -999 is the height above each profile's toe\n"));
  sol::run.USER[11] = 0;
  sol::read_bank_data();
  ASSERT_EQ(bank_profiles.N_PROF_MOVE, 4);
  for (int p = 1; p <= 2; ++p) {  // the RETREAT profiles of segment 1, on rows 1 and 2
    const sol::BankProfile& P = profile(p);
    const double toe = P.PROF_Z[static_cast<std::size_t>(P.Toe_Point - 1)];
    const double top = P.PROF_Z[static_cast<std::size_t>(P.Top_Point - 1)];
    EXPECT_DOUBLE_EQ(toe, -0.5 * p) << p;
    EXPECT_DOUBLE_EQ(P.GW_ELEV, toe + 1.0) << p;
    EXPECT_DOUBLE_EQ(P.Bottom_Elev[1], top - 1.0) << p;
    EXPECT_DOUBLE_EQ(P.Bottom_Elev[2], top - 2.0) << p;  // the lowest layer has no bottom
  }
}

TEST_F(BankGeneratorTest, RefusedAnswers) {
  const struct {
    std::string answers, message;
    long code;
  } cases[] = {
      {"1 2\n", "One entry, 1 or 2, is needed!", 2},
      {"3\n", "One entry, 1 or 2, is needed!", 3},
      {"one\n", "One entry, 1 or 2, is needed!", 3},
      {"1\n1 NO_MOVE\n", "N_bank_segment+1 entries, INTERVAL_i, are needed!", 1},
      {"1\n1 0 NO_MOVE\n", "INTERVAL_i must be 1 or more for every bank segment!", 2},
      {"1\n1 1 FIXED\n", "Only NO_MOVE or RETREAT can be specified for the last entry!", 4},
      {"1\n1 1 NO_MO\n2 3.0\n", "3 entries N_LAYER ELEV_GW UNIT are needed!", 1},
      {"1\n1 1 NO_MO\n2 3.0 FT\n", "UNIT can only be SI or EN as input!", 1},
      {"1\n1 1 NO_MO\n11 3.0 SI\n", "1 to 10 bank layers are needed for N_LAYER!", 11},
      {"1\n1 1 NO_MO\n1 -999 SI\n-5 0.4 18000 5 1e-6 35 0 0 SI\n", "Number of required entries are wrong!", 1},
      {"1\n1 1 NO_MO\n1 3 SI\n-5 0.4 18000 5 1e-6 35 0 0 EN\n", "Stopped in nsed_bstem UNIT_EN", 1},
      {"1\n1 1 NO_MO\n1 3 SI\n-5 0.4 18000 5 1e-6 35 0 0 XX\n", "UNIT can only be SI or EN as input! Try Again", 1},
      {"1\n1 1 NO_MO\n1 3 SI\n-5 0.4 18000 5 1e-6 35 0 0 SI\n100\n", "Number of required entries are wrong!", 1},
      {"1\n1 1 NO_MO\n1 3 SI\n-5 0.4 18000 5 1e-6 35 0 0 SI\n0 0\n", "The fractions of a bank layer must sum to more than 0!", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = generate(c.answers);
    EXPECT_EQ(stop.what(), c.message) << c.answers;
    EXPECT_EQ(stop.code, c.code) << c.answers;
  }
  // a groundwater level in feet is turned into metres
  SetUp();
  generate("1\n1 1 NO_MO\n1 32.808333333333333 EN\n-5 0.4 18000 5 1e-6 35 0 0 SI\n1 1\n1 -999 SI\n-5 0.4 18000 5 1e-6 35 SI\n1 1\n");
  EXPECT_NE(written().find("GW_ELEV     1.000000E+01\n"), std::string::npos) << written();
}

}  // namespace
