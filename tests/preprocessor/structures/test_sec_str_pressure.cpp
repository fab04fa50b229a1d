// The pressure-zone block of the structures section: zones from a ceiling file (REZIDUZIVU
// or 2DM), zones between PRESSURE nodestring pairs with their ceiling card and overflow weir,
// in PARTIAL and FULL mode, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"
#include "tests/preprocessor/structures/sec_str_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::struc;

using secstrtest::ft;  // overflow lengths in feet times this
// Dividing by this and multiplying by ft can differ in the last bit. The ceilings are compared
// exactly, so the expected values must be divided as well.
constexpr double fpm = 3.2808333333333333;  // ceilings in feet divided by this

// Starts each test in question mode on the shared eight nodestrings. Tests of zones between
// nodestrings then set struc.N_PRESS themselves, while the file tests leave it alone.
struct SecStrPressureTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
    // 4 and 7 a zone's strings, 5 and 6 BCDATA OUT and OUTLET
    secstrtest::eight_nodestrings("OUT", "OUTLET");
  }
  // Zones count from 1; at() throws if the section stored fewer than the test expects.
  const pre::PressRecord& zone(int i) const { return struc.press_list.at(static_cast<std::size_t>(i)); }
};

TEST_F(SecStrPressureTest, ReziduzivuFileZones) {
  file("cells.rez", "ZOVA\n5 101.0\n");
  // One line gives file, number of zones and format; the second is the blank obstruction answer.
  // This format asks for no card per zone.
  answer("cells.rez 3 REZI\n\n");
  // A negative count marks zones that come from a file; its size is still the number of zones.
  EXPECT_EQ(struc.N_PRESS, -3);
  EXPECT_EQ(struc.ceiling_file, "cells.rez");
  // Three zones and the unused entry 0.
  ASSERT_EQ(struc.press_list.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(zone(i).TYPE, 4);
    // This is 0.02 rounded to single precision and widened again, so comparing with a plain double
    // 0.02 would fail.
    EXPECT_EQ(zone(i).Manning, 0.019999999552965164);
    EXPECT_EQ(zone(i).ZC1, 0.0);
    // The value -999 means that the zone has no overflow weir.
    EXPECT_EQ(zone(i).Ztop, -999.0);
    EXPECT_EQ(zone(i).pair.Number_of_Nodes_Upstream, 0);
  }
  EXPECT_EQ(echo(), "// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT\ncells.rez 3 REZI\n"
                    "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
  // Neither the ceiling card nor the overflow card may be asked for zones of this kind.
  EXPECT_FALSE(shown("PRESSURE-ZONE-PARAMETERS"));
  EXPECT_FALSE(shown("OVERFLOW"));
}

TEST_F(SecStrPressureTest, TwoDmFileZones) {
  file("zones.2dm", "MESH2D\n");
  // Unlike the other format, 2DM asks for one card per zone, and the zones of one file may differ
  // in type.
  answer("zones.2dm 2 2DM\nFLAT 0.03 12.5 FEET\n2DM 0.03\n\n");
  EXPECT_EQ(struc.N_PRESS, -2);
  // Across these tests the types are FLAT 1, PARA 2, 2DM 3 and REZIDUZIVU 4.
  EXPECT_EQ(zone(1).TYPE, 1);
  // A typed Manning value keeps double precision, in contrast to the default above.
  EXPECT_EQ(zone(1).Manning, 0.03);
  // 12.5 feet become about 3.81 m.
  EXPECT_EQ(zone(1).ZC1, 12.5 / 3.2808333333333333);
  EXPECT_EQ(zone(1).Ztop, -999.0);
  EXPECT_EQ(zone(2).TYPE, 3);
  EXPECT_EQ(zone(2).Manning, 0.03);
  // A 2DM card has no ceiling entry, so the level stays 0.
  EXPECT_EQ(zone(2).ZC1, 0.0);
  EXPECT_EQ(echo(), "// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT\nzones.2dm 2 2DM\n"
                    "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]\nFLAT 0.03 12.5 FEET\n"
                    "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]\n2DM 0.03\n"
                    "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
  // METERS is a unit of file zones
  SetUp();
  file("zones.2dm", "MESH2D\n");
  answer("zones.2dm 1 2dm\nflat 0.03 4 METERS\n\n");
  EXPECT_EQ(zone(1).ZC1, 4.0);
}

TEST_F(SecStrPressureTest, FileApproachRefusals) {
  // The file exists in all but the none.2dm row, so each other row reaches the check it names. The
  // format word must be long enough: REZ is refused although REZI is accepted above. The unit stop
  // carries code 2 here and code 1 for zones between nodestrings, which tells the two apart under
  // one message.
  expect_refusals([this] { file("zones.2dm", "MESH2D\n"); },
                  {
                      {"zones.2dm 2\n", "3 entries are needed: FNAME N_ZONE FORMAT", zan::Stop::answer},
                      {"zones.2dm 0 2DM\n", "N_ZONE must be 1 or more", zan::Stop::answer},
                      {"zones.2dm -2 2DM\n", "N_ZONE must be 1 or more", zan::Stop::answer},
                      {"zones.2dm two 2DM\n", "N_ZONE must be an integer", zan::Stop::answer},
                      {"none.2dm 2 2DM\n", "The REZIduzivu or 2DM file does not exist! sec_str", zan::Stop::answer},
                      {"zones.2dm 2 REZ\n", "FORMAT should be REZIDUZIVU or 2DM", zan::Stop::answer},
                      {"zones.2dm 2 ZANC\n", "FORMAT should be REZIDUZIVU or 2DM", zan::Stop::answer},
                      {"zones.2dm 1 2DM\nFLAT\n", "Wrong number of input parameters; Try again", zan::Stop::answer},
                      {"zones.2dm 1 2DM\nARCH 0.03\n", "FLAT, PARA or 2DM should be the 1st entry", zan::Stop::answer},
                      {"zones.2dm 1 2DM\nFLAT 0.03 4 YARD\n", "UNIT should be FOOT or METER", zan::Stop::fatal, 2},
                  });
}

TEST_F(SecStrPressureTest, NodestringZonesInPartialMode) {
  // Each row pairs a ceiling card with an overflow card and the fields they must give. The last
  // row leaves the overflow blank, so Ztop is -999 and the weir fields stay 0. HEAD comes before
  // the labels, and NO skips the upstream one.
  const struct {
    std::string ceiling, overflow;
    int TYPE;
    double ZC1, ZC2, Ztop, LW, CW, a, b;
    int HEAD, N_Up, N_Dn;
  } cases[] = {
      {"PARA 10 12 0.02 FOOT", "101.5 20 DEF DEF SI BROAD", 2, 3.048006096012192, 3.6576073152146304, 101.5, 20, 0.544,
       7.25, 0.5, 0, 0, 0},
      {"FLAT 10 9 0.02 FEET", "101.5 20 DEF DEF SI BROAD HEAD NO OUT", 1, 10 / fpm, 9 / fpm, 101.5, 20, 0.544, 7.25, 0.5, 1,
       0, 3},
      {"flat 10 9 0.02 EN", "100 10 DEF DEF EN USER 0.6 1.5 0.4 OUT OUTLET", 1, 10 / fpm, 9 / fpm, 100 * ft, 10 * ft, 0.6,
       1.5, 0.4, 0, 3, 3},
      {"FLAT 10 9 0.02 SI", "", 1, 10, 9, -999, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    // With this count set beforehand, the first question is the number of zones and not a zone
    // file. The answer 1 then replaces the 2.
    struc.N_PRESS = 2;
    // The final blank line answers the obstruction question; a blank overflow card adds another
    // one before it.
    answer("1\n4 7\n" + c.ceiling + "\n" + c.overflow + "\n\n");
    ASSERT_EQ(struc.N_PRESS, 1) << c.ceiling;
    const pre::PressRecord& z = zone(1);
    // String 4 is the upstream side and string 7 the downstream side, in the order typed.
    EXPECT_EQ(z.pair.nodes_up, (std::vector<int>{0, 41, 42, 43}));
    EXPECT_EQ(z.pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
    EXPECT_EQ(z.TYPE, c.TYPE) << c.ceiling;
    // Ceilings must match to the last bit: 10 feet give 3.048006096012192.
    EXPECT_EQ(z.ZC1, c.ZC1) << c.ceiling;
    EXPECT_EQ(z.ZC2, c.ZC2) << c.ceiling;
    EXPECT_EQ(z.Manning, 0.02);
    // Overflow lengths are allowed a few units in the last place, unlike the ceilings.
    EXPECT_DOUBLE_EQ(z.Ztop, c.Ztop) << c.overflow;
    EXPECT_DOUBLE_EQ(z.LW, c.LW) << c.overflow;
    EXPECT_EQ(z.CW, c.CW) << c.overflow;
    EXPECT_EQ(z.a, c.a) << c.overflow;
    EXPECT_EQ(z.b, c.b) << c.overflow;
    // DEF DEF leaves both velocity components at zero, as on the release card of a link.
    EXPECT_EQ(z.VX, 0.0);
    EXPECT_EQ(z.VY, 0.0);
    EXPECT_EQ(z.HEAD, c.HEAD) << c.overflow;
    EXPECT_EQ(z.bcdata.N_Up, c.N_Up) << c.overflow;
    EXPECT_EQ(z.bcdata.N_Dn, c.N_Dn) << c.overflow;
    // OUTLET begins with OUT, the first label
    if (c.N_Dn > 0) {
      // Node 51 belongs to string 5, the OUT string. The row that names OUTLET must land there too
      // and not on string 6.
      EXPECT_EQ(z.bcdata.dn[1], 51) << c.overflow;
    }
    // The overflow question is worded differently in the echo when it is left blank, so the
    // expected text depends on the row.
    const std::string overflow_echo =
        c.overflow.empty() ? "// Structure Pressure Zone: No  Overtop is used\n \n"
                           : "// Structure 2D Pressure Zone: Overflow WEIR Parameters: ZTOP ZD LW VX VY UNIT TYPE [Cw a b] "
                             "[HEAD] [UP_WSE DN_WSE]\n" + c.overflow + "\n";
    EXPECT_EQ(echo(), "// Number of In-Stream Pressure Zones:\n1\n"
                      "// Pressure Flow ZONE: Nodestring ID Pairs of each zone (Toe_ID Top_ID ...)\n4 7\n"
                      "// Structure: PRESSURE ZONE --> TYPE ZC_1 ZC_2 MANNING UNIT\n" + c.ceiling + "\n" +
                          overflow_echo + "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
    EXPECT_FALSE(shown("PRESSURE-ZONE-SETUP_BY-FILE"));
    TearDown();
  }
}

TEST_F(SecStrPressureTest, NodestringZoneRefusals) {
  expect_refusals(
      [this] {
        struc.N_PRESS = 2;
        // A crest profile needs at least two points, so this file with a single one reaches that
        // refusal and not the one for a missing file.
        file("one_point.dat", "// d Zcrest\n0 100\n");
      },
      {
          {"1 2\n", "one Integer N_PRESS is needed", zan::Stop::answer},
          {"0\n", "N_PRESS <= 0 coccured in sec_str; try again!", zan::Stop::fatal, 0},
          {"\n", "Not enough pairs of nodetrsings are specified for all Pressure Flow Zones in sec_str", zan::Stop::fatal, 2},
          {"2\n", "Not enough pairs of nodetrsings are specified for all Pressure Flow Zones in sec_str", zan::Stop::fatal, 2},
          {"1\n4\n", "Wrong number of IDs are entered! Try Again", zan::Stop::answer},
          {"1\n8 7\n", "Number of nodes exceeded 500 in sec_str PRESS_up", zan::Stop::fatal, 501},
          {"1\n4 8\n", "Number of nodes exceeded 500 in sec_str PRESS_dn", zan::Stop::fatal, 501},
          {"1\n4 7\nFLAT 10 9 0.02\n", "Wrong number of input parameters; Try again", zan::Stop::answer},
          {"1\n4 7\nFLAT 10 9 0.02 METERS\n", "UNIT should be FOOT or METER", zan::Stop::fatal, 1},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI\n",
           "Number of entries is incorrect; try again: ZCREST LW UNIT TYPE ...", zan::Stop::answer},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF ENGLISH BROAD\n", "UNIT should be EN or SI", zan::Stop::fatal, 1},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI USER 0.6 1\n",
           "Wrong number of entries: Ztop LW UNIT TYPE CW a b, Try again", zan::Stop::answer},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI USER 0.6 0 1\n", "USER a and b must be above 0, Try again",
           zan::Stop::answer},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI WIDE\n", "Wrong weir TYPE is enetred. Try again",
           zan::Stop::answer},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 0 0 SI BROAD\n",
           "Stopped in sec_str: Downstream 2DPressureZone velocity vector < 1.0e-10", zan::Stop::fatal, 1},
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI BROAD IN\n",
           "Stopped in sec_str: upstream BCDATA Label cannot be matched PRESS", zan::Stop::fatal, 2},
          // HEAD after the TYPE moves the labels on: lab2 is UP_WSE and HEAD itself DN_WSE
          {"1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI BROAD OUT OUTLET HEAD\n",
           "Stopped in sec_str: Downstream BCDATA Label cannot be matched PRESS", zan::Stop::fatal, 2},
          {"1\n4 7\nFLAT 10 9 0.02 SI\nnone.dat 20 DEF DEF SI BROAD\n", "ZCrest file for Pressure Zone does not exist!",
           zan::Stop::fatal, 6},
          {"1\n4 7\nFLAT 10 9 0.02 SI\none_point.dat 20 DEF DEF SI BROAD\n",
           "Stopped in sec_str PRESS: number of (D Zcrest) points are less than 2", zan::Stop::fatal, 1},
      });
  // a steady run cannot carry the overflow; a zone without one runs steady
  SetUp();
  struc.N_PRESS = 2;
  // ITRANS 0 makes the run steady. The same answers with ITRANS left at the fixture's value are
  // accepted in the cases above.
  pd.ITRANS = 0;
  EXPECT_EQ(std::string(stop_answering("1\n4 7\nFLAT 10 9 0.02 SI\n101.5 20 DEF DEF SI BROAD\n").what()),
            "Stopped in structure_pressure_flow: an overflow weir needs an unsteady run");
  TearDown();
  SetUp();
  struc.N_PRESS = 2;
  pd.ITRANS = 0;
  // The blank line after the ceiling card declines the overflow, so the steady run goes through.
  answer("1\n4 7\nFLAT 10 9 0.02 SI\n\n\n");
  EXPECT_EQ(zone(1).Ztop, -999.0);
}

TEST_F(SecStrPressureTest, FullModeOvertopCards) {
  // The weir card is present in both runs, so PRESSOVERTOP alone decides whether it is used.
  for (const char* overtop : {"0", "1"}) {
    SCOPED_TRACE(overtop);
    SetUp();
    struc.N_PRESS = 2;
    pd.MODE_TYPE = 3;
    // The ceiling card stands before the nodestring card, although the questions come the other
    // way round, so the cards are found by name and not by position.
    file("run.dododude", std::string("PRESSUREPARAMS 1 FLAT 10 9 0.02 SI\nPRESSURENODESTRINGS 1 4 7\nPRESSOVERTOP 1 ") +
                             overtop + "\nPRESSWEIRPARAMS 1 101.5 20 DEF DEF SI BROAD\nNOBSTR 0\n");
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
    pd.unit_in = pre::unit_script;
    section(wb);
    // The 2 set before must give way to the single zone that the cards describe.
    ASSERT_EQ(struc.N_PRESS, 1);
    EXPECT_EQ(zone(1).pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
    EXPECT_EQ(zone(1).ZC2, 9.0);
    // With 0 the weir card is passed over and Ztop keeps the value that means no overflow; with 1
    // it takes the crest of 101.5.
    EXPECT_EQ(zone(1).Ztop, overtop[0] == '1' ? 101.5 : -999.0);
    const std::string sof = echo();
    // In FULL mode the count is written by the section with a leading space, while a typed count
    // is echoed as entered.
    EXPECT_NE(sof.find("// Number of In-Stream Pressure Zones:\n 1\n"), std::string::npos) << sof;
    EXPECT_NE(sof.find("// Pressure Flow ZONE: Nodestring ID Pairs of each zone (Toe_ID Top_ID ...)\n4 7\n"),
              std::string::npos)
        << sof;
    TearDown();
  }
}

}  // namespace
