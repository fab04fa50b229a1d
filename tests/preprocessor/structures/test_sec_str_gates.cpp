// The gate and the bridge/culvert blocks of the structures section: the counts, pairs and
// parameter cards of both gate forms (geometry or a rating-curve file), the barrel and
// overtopping cards of culverts, the unit conversions, FULL-mode cards and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/core/time_series.hpp"
#include "preprocessor/structures/sec_str.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"
#include "tests/preprocessor/structures/sec_str_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::struc;

using secstrtest::ft;
using secstrtest::end_of_section;

struct SecStrGateTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
    // 4 and 7 the structure strings, 5 and 6 BCDATA OUT and OUTLET
    secstrtest::eight_nodestrings("OUT", "OUTLET");
  }
  static const pre::GateRecord& gate(int i) { return struc.gate_list.at(static_cast<std::size_t>(i)); }
  static const pre::CulvertRecord& culvert(int i) { return struc.culvert_list.at(static_cast<std::size_t>(i)); }
};

// ---- gates ----

TEST_F(SecStrGateTest, FormulaGateCards) {
  const struct {
    std::string card;
    double ZC, ZD, ZH, LW, VX, VY, Cgc, CW, a, b;
    int HEAD;
  } cases[] = {
      {"100 -999 2 10 DEF DEF SI 0.6 BROAD", 100, -999, 2, 10, 0, 0, 0.6, 0.544, 7.25, 0.5, 0},
      {"100 -999 2 10 DEF DEF SI 1 BROAD", 100, -999, 2, 10, 0, 0, 1.0, 0.544, 7.25, 0.5, 0},  // no contraction
      {"100 90 2 10 3 4 EN 0.7 SHARP HEAD", 100 * ft, 90 * ft, 2 * ft, 10 * ft, 0.6, 0.8, 0.7, 0.544, 1.5, 0.385, 1},
      {"100 -999 2 10 DEF DEF EN 0.6 USER 0.5 2 0.3 HEAD", 100 * ft, -999, 2 * ft, 10 * ft, 0, 0, 0.6, 0.5, 2, 0.3, 1},
      {"100 -999 2 10 DEF DEF SI 0.6 USER 0.5 2 0.3", 100, -999, 2, 10, 0, 0, 0.6, 0.5, 2, 0.3, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    struc.N_GATE = 2;
    answer("1\n4 7 OUT\n" + c.card + "\n" + end_of_section);
    ASSERT_EQ(struc.N_GATE, 1) << c.card;
    const pre::GateRecord& g = gate(1);
    EXPECT_EQ(g.ID_FUNC, -10) << c.card;
    EXPECT_DOUBLE_EQ(g.ZC, c.ZC) << c.card;
    EXPECT_DOUBLE_EQ(g.ZD, c.ZD) << c.card;
    EXPECT_DOUBLE_EQ(g.ZH, c.ZH) << c.card;
    EXPECT_DOUBLE_EQ(g.LW, c.LW) << c.card;
    EXPECT_DOUBLE_EQ(g.VX, c.VX) << c.card;
    EXPECT_DOUBLE_EQ(g.VY, c.VY) << c.card;
    EXPECT_EQ(g.Cgc, c.Cgc) << c.card;
    EXPECT_EQ(g.CW, c.CW) << c.card;
    EXPECT_EQ(g.a, c.a) << c.card;
    EXPECT_EQ(g.b, c.b) << c.card;
    EXPECT_EQ(g.HEAD, c.HEAD) << c.card;
    EXPECT_EQ(g.pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
    EXPECT_EQ(g.bcdata.N_Up, 3);
    TearDown();
  }
}

TEST_F(SecStrGateTest, RatingGatesReadGeneralFunctions) {
  file("rating.dat", "// stage Q\n3.2808333333333333 35.31445483391204\n6.5616666666666666 70.62890966782408\n");
  file("100", "RATING\n1 5\n2 9\n");
  struc.N_GATE = 4;
  // exactly 4 words are the rating form, whatever the first word
  answer("2\n4 7\n3 2\nrating.dat 1 0 EN\n100 DEF DEF SI\n" + std::string(end_of_section));
  ASSERT_EQ(struc.N_GATE, 2);
  EXPECT_EQ(gate(1).ID_FUNC, 1);
  EXPECT_EQ(gate(2).ID_FUNC, 2);
  EXPECT_EQ(pre::gfunc.N_FUNC, 2);
  EXPECT_DOUBLE_EQ(pre::gfunc.XFUNC[1], 1.0);
  EXPECT_DOUBLE_EQ(pre::gfunc.YFUNC[1], 1.0);
  EXPECT_DOUBLE_EQ(pre::gfunc.XFUNC[2], 2.0);
  EXPECT_EQ(pre::gfunc.XFUNC[3], 1.0);  // SI: as in the file
  EXPECT_EQ(pre::gfunc.YFUNC[4], 9.0);
  EXPECT_EQ(gate(1).VX, 1.0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(gate(i).ZC + gate(i).ZD + gate(i).ZH + gate(i).Cgc + gate(i).a + gate(i).b + gate(i).CW + gate(i).LW, 0.0);
    EXPECT_EQ(gate(i).HEAD, 0);
  }
  EXPECT_NE(echo().find("// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]\n"
                        "rating.dat 1 0 EN\n"),
            std::string::npos);
}

TEST_F(SecStrGateTest, GateRefusals) {
  expect_refusals([] { struc.N_GATE = 2; },
                  {
                      {"1 2\n", "one Integer N_GATE is needed", zan::Stop::answer},
                      {"0\n", "N_GATE <= 0 coccured in sec_str; try again!", zan::Stop::fatal, 0},
                      {"2\n", "Not enough pairs of nodetrsings are specified as GATEs in sec_str", zan::Stop::fatal, 2},
                      {"1\n4\n", "At least 2 entries are needed! Try Again", zan::Stop::answer},
                      {"1\n8 7\n", "Number of nodes exceeded 500 in sec_str GATE_up", zan::Stop::fatal, 501},
                      {"1\n4 8\n", "Number of nodes exceeded 500 in sec_str GATE_dn", zan::Stop::fatal, 501},
                      {"1\n4 7 IN\n", "Stopped in sec_str: upstream BCDATA Label cannot be matched GATE", zan::Stop::fatal, 2},
                      {"1\n4 7 NO IN\n", "Stopped in sec_str: Downstream BCDATA Label cannot be matched Gate",
                       zan::Stop::fatal, 2},
                      {"1\n4 7\n100 DEF DEF\n", "A minimum of 4 input parameters are needed", zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF\n", "A minimum of 9 input parameters are needed", zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI 0.6\n", "A minimum of 9 input parameters are needed",
                       zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI 0.6 ROUND\n", "Wrong gate TYPE is enetred. Try again",
                       zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI 0.6 USER 0.5 1\n",
                       "At least 12 input parameters are needed, Try again", zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI 0.6 USER 0.5 0 1\n", "USER a and b must be above 0, Try again",
                       zan::Stop::answer},
                      // a lip at or below the sill, no width, no contraction
                      {"1\n4 7\n100 -999 -0.5 10 DEF DEF SI 0.6 BROAD\n",
                       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again", zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 0 DEF DEF SI 0.6 BROAD\n",
                       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again", zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI -0.6 BROAD\n",
                       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again", zan::Stop::answer},
                      // a jet under the gate deeper than the opening
                      {"1\n4 7\n100 -999 2 10 DEF DEF SI 1.5 BROAD\n",
                       "Cgc = 1.5 is above 1; the contraction coefficient lies above 0 and at most 1, Try again",
                       zan::Stop::answer},
                      {"1\n4 7\n100 -999 2 10 0 0 SI 0.6 BROAD\n",
                       "Stopped in sec_str: Downstream gate velocity vector < 1.0e-10", zan::Stop::fatal, 1},
                      {"1\n4 7\nnone.dat DEF DEF SI\n", "Data file does not exist!", zan::Stop::fatal, 1},
                  });
}

// ---- bridges and culverts ----

constexpr const char* barrel = "10 -999 1.5 20 2 0.4 0.01 DEF DEF SI 2 -0.5 0.5 0.667 1.2 0.7 0.5 0.013";

TEST_F(SecStrGateTest, BarrelAndOvertoppingCards) {
  struc.N_CULV = 2;
  answer("1\n4 7 NO OUT\n" + std::string(barrel) + " HEAD\n14 30 USER 0.5 2 0.3\n" + end_of_section);
  ASSERT_EQ(struc.N_CULV, 1);
  const pre::CulvertRecord& c = culvert(1);
  EXPECT_EQ(c.bcdata.N_Dn, 3);
  EXPECT_EQ(c.ZI, 10.0);
  EXPECT_EQ(c.ZD, -999.0);
  EXPECT_EQ(c.Dc, 1.5);
  EXPECT_EQ(c.Lc, 20.0);
  EXPECT_EQ(c.Ac, 2.0);
  EXPECT_EQ(c.Rc, 0.4);
  EXPECT_EQ(c.Slp, 0.01);
  EXPECT_EQ(c.Nc, 2.0);
  EXPECT_EQ(c.m_in, -0.5);
  EXPECT_EQ(c.K_p, 0.5);
  EXPECT_EQ(c.M, 0.667);
  EXPECT_EQ(c.C_p, 1.2);
  EXPECT_EQ(c.Y, 0.7);
  EXPECT_EQ(c.Ke, 0.5);
  EXPECT_EQ(c.nc, 0.013);
  EXPECT_EQ(c.HEAD, 1);
  EXPECT_EQ(c.Ztop, 14.0);
  EXPECT_EQ(c.LW, 30.0);
  EXPECT_EQ(c.CW, 0.5);
  EXPECT_EQ(c.a, 2.0);
  EXPECT_EQ(c.b, 0.3);
  EXPECT_EQ(c.crest.n, 1);
  EXPECT_EQ(echo(), "// Number of InStream CULVERTs/Bridges:\n1\n"
                    "// Structure BRIDGE/CULVERT: BD String IDs and Optional BCDATA: UP_ID DN_ID [UP_WSE DN_WSE]\n"
                    "4 7 NO OUT\n"
                    "// Structure CULVERT Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]\n" +
                        std::string(barrel) +
                        " HEAD\n"
                        "// Structure Bridge/Culvert: Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw a "
                        "b] (empty=NO_OverTop)\n14 30 USER 0.5 2 0.3\n"
                        "// Pressurized Zone exists? (empty-line or 0 == NO)\n \n"
                        "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
}

TEST_F(SecStrGateTest, EnglishUnitsEmptyOvertopAndCrestFile) {
  // EN: lengths in feet, the area in square feet; an empty overtopping answer
  struc.N_CULV = 2;
  answer("1\n4 7\n10 100 1 20 10 0.4 0.01 DEF DEF EN 1 -0.5 0.5 0.667 1.2 0.7 0.5 0.013\n\n" +
         std::string(end_of_section));
  const pre::CulvertRecord& c = culvert(1);
  EXPECT_DOUBLE_EQ(c.ZI, 10 * ft);
  EXPECT_DOUBLE_EQ(c.ZD, 100 * ft);
  EXPECT_EQ(c.Ac, 10 * ft * ft);
  EXPECT_EQ(c.HEAD, 0);  // 18 words
  EXPECT_EQ(c.Ztop, -999.0);
  EXPECT_EQ(c.LW + c.CW + c.a + c.b, 0.0);
  EXPECT_EQ(c.crest.n, 0);
  EXPECT_NE(echo().find("// Structure: Culvert - Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw] [a] "
                        "[b] (empty=NO_OverTop)\n \n"),
            std::string::npos);

  // a constant crest in feet takes the barrel card's unit; a table word ignores what follows
  SetUp();
  struc.N_CULV = 2;
  answer("1\n4 7\n10 -999 1 20 10 0.4 0.01 DEF DEF EN 1 -0.5 0.5 0.667 1.2 0.7 0.5 0.013\n100 30 BROAD HEAD\n" +
         std::string(end_of_section));
  EXPECT_DOUBLE_EQ(culvert(1).Ztop, 100 * ft);
  EXPECT_DOUBLE_EQ(culvert(1).LW, 30 * ft);
  EXPECT_EQ(culvert(1).CW, 0.544);
  EXPECT_EQ(culvert(1).a, 7.25);
  EXPECT_EQ(culvert(1).b, 0.5);
  EXPECT_EQ(culvert(1).crest.n, 1);
  EXPECT_EQ(culvert(1).HEAD, 0);
  TearDown();

  // a deck at the barrels' top, ZI + Dc, is taken
  SetUp();
  struc.N_CULV = 2;
  answer("1\n4 7\n" + std::string(barrel) + "\n11.5 30 BROAD\n" + end_of_section);
  EXPECT_EQ(culvert(1).Ztop, 11.5);

  // a crest profile of two pairs is taken
  SetUp();
  struc.N_CULV = 2;
  file("deck.dat", "// d Zcrest\n0 14\n10 15\n");
  answer("1\n4 7\n" + std::string(barrel) + "\ndeck.dat 30 PAVED\n" + end_of_section);
  EXPECT_EQ(culvert(1).Ztop, 0.0);
  EXPECT_EQ(culvert(1).crest.n, 2);
  EXPECT_EQ(culvert(1).crest.Zcrest, (std::vector<double>{0, 14, 15}));
}

TEST_F(SecStrGateTest, CulvertRefusals) {
  const std::string head = "1\n4 7\n" + std::string(barrel) + "\n";
  std::string seventeen(barrel);
  seventeen.resize(seventeen.rfind(' '));
  expect_refusals(
      [this] {
        struc.N_CULV = 2;
        file("one_point.dat", "// d Zcrest\n0 100\n");
        file("low.dat", "// d Zcrest\n0 12\n5 11\n10 12\n");
      },
      {
          {"1 2\n", "one Integer N_CULVERT is needed", zan::Stop::answer},
          {"0\n", "Error: N_CULVERT<=0 occured in sec_str; try again!", zan::Stop::fatal, 0},
          {"2\n", "Not enough pairs of nodetrsings are specified as CULVERTs in sec_str", zan::Stop::fatal, 2},
          {"1\n8 7\n", "Number of nodes exceeded 500 in sec_str BRIDGE_up", zan::Stop::fatal, 501},
          {"1\n4 7 IN\n", "Stopped in sec_str: upstream BCDATA Label cannot be matched BRIDGE", zan::Stop::fatal, 2},
          {"1\n4 7\n" + seventeen + "\n", "A minimum of 18 input parameters are needed", zan::Stop::answer},
          {"1\n4 7\n10 -999 0 20 2 0.4 0.01 DEF DEF SI 2 -0.5 0.5 0.667 1.2 0.7 0.5 0.013\n",
           "Nc Ac Dc Lc Rc K_p M and C_p must be above 0, Try again", zan::Stop::answer},
          {"1\n4 7\n10 -999 1 20 2 0.4 0.01 DEF DEF SI 2 -0.5 0.5 0 1.2 0.7 0.5 0.013\n",
           "Nc Ac Dc Lc Rc K_p M and C_p must be above 0, Try again", zan::Stop::answer},
          {"1\n4 7\n10 -999 1 20 2 0.4 0.01 0 0 SI 2 -0.5 0.5 0.667 1.2 0.7 0.5 0.013\n",
           "Stopped in sec_str: Downstream Bridge velocity vector < 1.0e-10", zan::Stop::fatal, 1},
          {head + "14 30\n", "A minimum of 3 input parameters are needed", zan::Stop::answer},
          {head + "14 30 USER 0.5 2 0.3 1\n", "6 entries, Ztop LW TYPE CW a b, are needed, Try again", zan::Stop::answer},
          {head + "14 30 USER 0.5 2\n", "6 entries, Ztop LW TYPE CW a b, are needed, Try again", zan::Stop::answer},
          {head + "14 30 USER 0.5 0 1\n", "USER a and b must be above 0, Try again", zan::Stop::answer},
          {head + "14 30 ROUND\n", "Wrong weir TYPE is enetred. Try again", zan::Stop::answer},
          // a deck below the barrels' top, ZI + Dc = 11.5 m
          {head + "11.2 30 BROAD\n",
           "The deck crest ZC 11.2 m lies below the barrel top ZI + Dc = 11.5 m; it must be at or above it, Try again",
           zan::Stop::answer},
          {head + "low.dat 30 BROAD\n",
           "The deck crest ZC 11 m lies below the barrel top ZI + Dc = 11.5 m; it must be at or above it, Try again",
           zan::Stop::answer},
          {head + "none.dat 30 BROAD\n", "ZCrest file does not exist!", zan::Stop::fatal, 6},
          {head + "one_point.dat 30 BROAD\n", "Stopped in sec_str BRIDGE: number of (D Zcrest) points are less than 2",
           zan::Stop::fatal, 1},
      });
}

// FULL mode: both kinds from their cards; the echo replays as a script to the same records.
TEST_F(SecStrGateTest, FullModeCardsAndTheirEchoReplays) {
  struc.N_GATE = 2;
  struc.N_CULV = 2;
  pd.MODE_TYPE = 3;
  file("run.dododude", "GATENODESTRINGS 1 4 7\nGATEPARAMS 1 100 -999 2 10 DEF DEF SI 0.6 BROAD\n"
                       "CULVERTNODESTRINGS 1 3 2\nCULVERTPARAMS 1 " + std::string(barrel) +
                           "\nCULVERTWEIRPARAMS 1 14 30 GRAVEL\nNOBSTR 0\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  ASSERT_EQ(struc.N_GATE, 1);
  ASSERT_EQ(struc.N_CULV, 1);
  EXPECT_EQ(gate(1).ZH, 2.0);
  EXPECT_EQ(culvert(1).pair.nodes_up, (std::vector<int>{0, 31, 32, 33}));
  EXPECT_EQ(culvert(1).a, 15.4);
  const std::string sof = echo();
  const pre::GateRecord g = gate(1);
  const pre::CulvertRecord c = culvert(1);

  SetUp();
  struc.N_GATE = 2;
  struc.N_CULV = 2;
  answer(sof);
  EXPECT_EQ(gate(1).pair.nodes_dn, g.pair.nodes_dn);
  EXPECT_EQ(gate(1).Cgc, g.Cgc);
  EXPECT_EQ(culvert(1).pair.nodes_up, c.pair.nodes_up);
  EXPECT_EQ(culvert(1).Ztop, c.Ztop);
  EXPECT_EQ(culvert(1).nc, c.nc);
}

}  // namespace
