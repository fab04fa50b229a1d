// The internal-link block of the structures section: the count, the pair card, the
// withdrawal card (constant, time series, rating curve, weir, crossing table) with its unit
// conversions, the release card with a given or computed lag, the FULL-mode cards, and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "preprocessor/core/time_series.hpp"
#include "preprocessor/structures/sec_str.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::struc;
using sectiontest::Refusal;

constexpr double cfs = 35.31445483391204;
constexpr const char* no_zone_file = "\n";  // the pressure-zone file is asked before the links
// The obstruction question comes last in the section, so this closes each full script. A blank
// answer means none and is echoed as a line holding one space.
constexpr const char* no_obstructions = "\n";

// Puts a small mesh and one labelled BCDATA string into the shared pre:: state before each test.
// Tests that loop over cards call SetUp again by hand, so that each card starts from this same
// state.
struct SecStrLinkTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
    // nodestrings 1..4 of three nodes each, 3 a BCDATA string
    msh.numNodesInString.assign(5, 0);
    // Strings and nodes are both counted from 1. Entry 0 of the outer vector and the leading 0 of
    // each node list are padding, which is why four strings need five entries.
    msh.nodesInString.assign(5, std::vector<int>(1, 0));
    for (int id = 1; id <= 4; ++id) {
      msh.numNodesInString[id] = 3;
      // A node number carries its string's ID, string 3 giving 31, 32 and 33, so an expected node
      // list shows at once which string was copied into a record.
      msh.nodesInString[id] = {0, 10 * id + 1, 10 * id + 2, 10 * id + 3};
    }
    // Differs from the 1 that the scripts answer, so finding N_LINKS equal to 1 afterwards proves
    // that the answer replaced it.
    struc.N_LINKS = 2;
    struc.n_bcdata = 1;
    struc.bcdata_label = {"", "GAUGE"};
    // Label 1, GAUGE, belongs to nodestring 3, so a card naming GAUGE must bring nodes 31, 32 and
    // 33.
    struc.bcdata_string = {0, 3};
  }
  // The list is counted from 1 like the strings. at() throws when the section made fewer links
  // than a test asks for.
  static const pre::LinkRecord& link(int i) { return struc.link_list.at(static_cast<std::size_t>(i)); }
  // One link of strings 1 and 2 with the two cards.
  void one_link(const std::string& flow, const std::string& lag) {
    // The order is that of the questions: zone file, number of links, string pair, withdrawal
    // card, release card, obstructions.
    answer(std::string(no_zone_file) + "1\n1 2\n" + flow + "\n" + lag + "\n" + no_obstructions);
  }
};

TEST_F(SecStrLinkTest, PairAndCardsEchoAsAScript) {
  one_link("DISCHARGE 2.5 SI", "DEF DEF 3600");
  ASSERT_EQ(struc.N_LINKS, 1);
  const pre::LinkRecord& l = link(1);
  EXPECT_EQ(l.pair.nodes_up, (std::vector<int>{0, 11, 12, 13}));
  EXPECT_EQ(l.pair.nodes_dn, (std::vector<int>{0, 21, 22, 23}));
  EXPECT_EQ(l.flow_kind, 1);
  EXPECT_EQ(l.Q, 2.5);
  // The lag is held in seconds, as typed.
  EXPECT_EQ(l.Time_lag, 3600.0);
  // The release card had no fourth entry, so the multiplier takes its default of 1.
  EXPECT_EQ(l.Multiplier, 1.0);
  // The whole echo is compared, so the wording, the order of the questions and the blank answers
  // are all fixed here. Typed cards come back unchanged, not converted.
  EXPECT_EQ(echo(), "// Pressurized Zone exists? (empty-line or 0 == NO)\n \n"
                    "// Number of Internal Links:\n1\n"
                    "// Structure LINK: BD String IDs & BCDATA for each Weir: UP_ID DN_ID [UP_WSE DN_WSE]\n1 2\n"
                    "// Upstream lINK Q Method: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...\n"
                    "DISCHARGE 2.5 SI\n"
                    "// Downstream Link Parameters: VX VY + Time Lag Info (Time or Computed)\nDEF DEF 3600\n"
                    "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
  SetUp();
  // The pair card may carry two labels after the string IDs, upstream then downstream. NO stands
  // for no label and leaves that side with a count of 0.
  answer(std::string(no_zone_file) + "1\n1 2 GAUGE NO\nDISCHARGE 1 SI\nDEF DEF 0\n" + no_obstructions);
  EXPECT_EQ(link(1).bcdata.N_Up, 3);
  EXPECT_EQ(link(1).bcdata.up, (std::vector<int>{0, 31, 32, 33}));
  EXPECT_EQ(link(1).bcdata.N_Dn, 0);
}

TEST_F(SecStrLinkTest, WithdrawalCards) {
  // Each row is a card and the link fields it must give, with 0 for fields the card does not
  // touch. Kind 1 is a constant and kind 3 a weir. BROAD brings its own CW, a and b (0.544, 7.25,
  // 0.5), WELL takes CW from the card and sets a to -1, and USER takes all three from the card.
  const struct {
    std::string card;
    int kind;
    double Q, ZC, LW, CW, a, b;
    int HEAD;
  } cases[] = {
      {"DISCHARGE 2.5 SI", 1, 2.5, 0, 0, 0, 0, 0, 0},
      {"DISCHARGE 100 EN", 1, 100 / cfs, 0, 0, 0, 0, 0, 0},
      {"RATING 7 SI", 1, 7, 0, 0, 0, 0, 0, 0},  // a number is a constant whatever word 1 says
      {"WEIR 101.2 15 SI BROAD HEAD", 3, 0, 101.2, 15, 0.544, 7.25, 0.5, 1},
      {"WEIR 101.2 15 SI WELL 0.6", 3, 0, 101.2, 15, 0.6, -1, 0, 0},
      {"WEIR 100 30 EN USER 0.5 2 3 HEAD", 3, 0, 100 * 0.3048006096012192, 30 * 0.3048006096012192, 0.5, 2, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    one_link(c.card, "DEF DEF 0");
    const pre::LinkRecord& l = link(1);
    EXPECT_EQ(l.flow_kind, c.kind);
    // Q, ZC and LW pass through a unit conversion, so they are allowed a few units in the last
    // place. The weir coefficients are not converted and must match exactly.
    EXPECT_DOUBLE_EQ(l.Q, c.Q);
    EXPECT_DOUBLE_EQ(l.ZC, c.ZC);
    EXPECT_DOUBLE_EQ(l.LW, c.LW);
    EXPECT_EQ(l.CW, c.CW);
    EXPECT_EQ(l.a, c.a);
    EXPECT_EQ(l.b, c.b);
    EXPECT_EQ(l.HEAD, c.HEAD);
    // gtest has already run SetUp once for the whole test, so each extra SetUp in the loop is
    // paired with a TearDown here.
    TearDown();
  }
}

TEST_F(SecStrLinkTest, SeriesAndRatingCurveUnits) {
  const struct {
    std::string card;
    // Expected factors on the times and on the discharges. The DAY units read the first column as
    // days, and the EN units turn cubic feet into cubic metres.
    double time_factor, value_factor;
  } series[] = {{"DISCHARGE ts.dat SI", 1, 1},
                {"DISCHARGE ts.dat EN", 1, 1 / cfs},
                {"DISCHARGE ts.dat SIDAY", 24, 1},
                {"DISCHARGE ts.dat ENDAY", 24, 1 / cfs}};
  for (const auto& c : series) {
    SCOPED_TRACE(c.card);
    SetUp();
    // The file must exist before the card is answered, because the section opens it while reading
    // the card.
    file("ts.dat", "// hours Q\n0 0\n2 100\n");
    one_link(c.card, "DEF DEF 0");
    EXPECT_EQ(link(1).flow_kind, 2);
    // The series was the last one stored, so the link must point to the current count of the
    // shared time-series table.
    EXPECT_EQ(link(1).flow_value, pre::tvf.NTVF);
    // Column 0 of LTVF gives the place of the series' first point in the shared arrays. The file
    // has two points, so the last is one further on.
    const int last = pre::tvf.LTVF[static_cast<std::size_t>(pre::tvf.NTVF)][0] + 1;
    // Times are stored in seconds: 2 hours become 7200, and 2 days become 172800.
    EXPECT_DOUBLE_EQ(pre::tvf.TVFT[static_cast<std::size_t>(last)], 2 * 3600.0 * c.time_factor);
    EXPECT_DOUBLE_EQ(pre::tvf.TVFY[static_cast<std::size_t>(last)], 100 * c.value_factor);
    TearDown();
  }
  SetUp();
  file("rc.dat", "// WSE Q\n10 0\n20 100\n");
  // The trailing 4 is stored as ID_monitor. The curve itself goes to the gfunc tables, not to the
  // time-series ones.
  one_link("RATING rc.dat EN 4", "DEF DEF 0");
  EXPECT_EQ(link(1).flow_kind, 4);
  EXPECT_EQ(link(1).ID_FUNC, pre::gfunc.N_FUNC);
  EXPECT_EQ(link(1).ID_monitor, 4);
  const int last = pre::gfunc.LFUNC[static_cast<std::size_t>(pre::gfunc.N_FUNC)][0] + 1;
  // Both columns of the curve are converted: a stage of 20 feet becomes about 6.096 m, and 100
  // cubic feet per second about 2.8317 cubic metres per second.
  EXPECT_DOUBLE_EQ(pre::gfunc.XFUNC[static_cast<std::size_t>(last)], 20 / 3.2808333333333333);
  EXPECT_DOUBLE_EQ(pre::gfunc.YFUNC[static_cast<std::size_t>(last)], 100 / cfs);
}

TEST_F(SecStrLinkTest, ReleaseCards) {
  // Three entries give the lag itself and seven have it computed; one more entry in either form is
  // the multiplier. DEF DEF leaves the velocity at zero, while a given vector is scaled to unit
  // length: 3 4 has length 5 and becomes 0.6 0.8.
  const struct {
    std::string card;
    double VX, VY, lag, multiplier;
  } cases[] = {
      {"DEF DEF 3600", 0, 0, 3600, 1},
      {"DEF DEF 3600 0.5", 0, 0, 3600, 0.5},
      {"3 4 60", 0.6, 0.8, 60, 1},
      {"DEF DEF 1000 2 0.001 0.013 SI", 0, 0, 1000 * 0.013 / std::sqrt(0.001), 1},
      {"DEF DEF 1000 2 0.001 0.013 SI 3", 0, 0, 1000 * 0.013 / std::sqrt(0.001), 3},
      {"DEF DEF 1000 2 0 0.013 SI", 0, 0, 1000 * 0.013 * 1e10, 1},  // a flat conduit: the floor of the denominator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    one_link("DISCHARGE 1 SI", c.card);
    EXPECT_DOUBLE_EQ(link(1).VX, c.VX);
    EXPECT_DOUBLE_EQ(link(1).VY, c.VY);
    // The expected lags run from 60 to 1.3e11 seconds, so the ratio is compared and the tolerance
    // is relative. None of the expected lags is 0, which keeps the division defined.
    EXPECT_NEAR(link(1).Time_lag / c.lag, 1.0, 1e-12);
    EXPECT_EQ(link(1).Multiplier, c.multiplier);
    TearDown();
  }
  SetUp();
  one_link("DISCHARGE 1 SI", "DEF DEF 1000 2 0.001 0.013 SI");
  // The length times the roughness over the root of the slope is 1000 * 0.013 / 0.0316228 =
  // 411.0961 seconds. The fourth entry, 2, contributes a factor of 1 here.
  EXPECT_NEAR(link(1).Time_lag, 411.0961, 1e-4);
  EXPECT_TRUE(shown("Computed Time Lag (hour) =")) << screen.str();
  // The screen shows the lag in hours: 411.0961 / 3600 = 0.114193.
  EXPECT_TRUE(shown("1.14193E-01")) << screen.str();
  SetUp();
  one_link("DISCHARGE 1 SI", "DEF DEF 1000 2 0.001 0.013 EN");
  const double ft = 0.3048006096012192;
  // In feet the length scales by ft, but the factor from the fourth entry scales by ft to the
  // power 2/3, so the lag does not simply scale with the length. It comes to about 276.7 seconds.
  EXPECT_NEAR(link(1).Time_lag, 1000 * ft * 0.013 / (std::sqrt(0.001) * std::pow(ft, 2.0 / 3.0)), 1e-9);
}

TEST_F(SecStrLinkTest, CrossingTables) {
  file("table.txt", "x\n");
  file("other.txt", "x\n");
  one_link("HY8 Bridge1 table.txt HEAD", "DEF DEF 0");
  EXPECT_EQ(link(1).flow_kind, 5);
  EXPECT_EQ(link(1).crossing_name, "Bridge1");
  EXPECT_EQ(link(1).HEAD, 1);
  EXPECT_EQ(struc.hy8_file, "table.txt");
  EXPECT_EQ(struc.N_HY8_TABLE, 1);
  // the table of the crossings, named in another case of letters: the same table
  SetUp();
  file("table.txt", "x\n");
  // Stands for a table already taken by an earlier card, so the next card must agree with it.
  struc.N_HY8_TABLE = 1;
  struc.hy8_file = "TABLE.TXT";
  one_link("HY8 Bridge1 table.txt", "DEF DEF 0");
  EXPECT_EQ(link(1).flow_kind, 5);
  // The name stored first is kept; the card's own spelling does not overwrite it.
  EXPECT_EQ(struc.hy8_file, "TABLE.TXT");
  TearDown();
  // A second table is refused even though its file exists, and a missing file has its own message.
  expect_refusals(
      [this] {
        file("table.txt", "x\n");
        file("other.txt", "x\n");
        struc.N_HY8_TABLE = 1;
        struc.hy8_file = "table.txt";
      },
      {{"\n1\n1 2\nHY8 B other.txt\n", "one crossing table file per case", zan::Stop::answer},
       {"\n1\n1 2\nHY8 B missing.txt\n", "HY8 TABLE File does not exist", zan::Stop::answer}});
}

TEST_F(SecStrLinkTest, Refusals) {
  // Each row holds a script, the message, the kind of stop and, where given, its code. The lines
  // before the last are good answers, so the last line is the one refused. The FLOW card names an
  // existing file because a number would be taken as a constant whatever the first word says, and
  // a missing file has a refusal of its own.
  expect_refusals(
      [this] { file("one_point.dat", "// d Zcrest\n0 100\n"); },
      {
          {"\n\n", "one Integer N_LINKS is needed", zan::Stop::answer},
          {"\n0\n", "N_LINK <= 0 occured in sec_str; try again!", zan::Stop::fatal, 0},
          {"\n2\n", "Not enough pairs of nodetrsings are specified for all internal links in sec_str", zan::Stop::fatal, 2},
          {"\n1\n1\n", "At least 2 entries are needed! Try Again", zan::Stop::answer},
          {"\n1\n1 2 NOPE\n", "Stopped in sec_str: upstream BCDATA Label cannot be matched LINK", zan::Stop::fatal},
          {"\n1\n1 2\nDISCHARGE 1\n", "Wrong number of entries N_VALUE! Try again.", zan::Stop::answer},
          {"\n1\n1 2\nWEIR 1 2 SI\n", "Wrong number of entries with WEIR option sec_str", zan::Stop::fatal, 4},
          {"\n1\n1 2\nWEIR 1 2 SI WELL\n", "6 input parameters are needed, Try again", zan::Stop::answer},
          {"\n1\n1 2\nWEIR 1 2 SI USER 1 2\n", "8 input parameters are needed, Try again", zan::Stop::answer},
          {"\n1\n1 2\nWEIR 1 2 SI FLAT\n", "Wrong weir TYPE is enetred. Try again", zan::Stop::answer},
          {"\n1\n1 2\nWEIR one_point.dat 2 SI BROAD\n", "Stopped in sec_str LINK: number of (D Zcrest) points are less than 2",
           zan::Stop::fatal, 1},
          {"\n1\n1 2\nWEIR nofile.dat 2 SI BROAD\n", "ZCrest file LINK does not exist!", zan::Stop::fatal, 6},
          {"\n1\n1 2\nDISCHARGE nofile.dat SI\n", "Time_Series Q file or Rating Curve file does not exist!",
           zan::Stop::fatal, 8},
          {"\n1\n1 2\nFLOW one_point.dat SI\n", "Stopped in sec_str DISCHARGE or RATING may be used", zan::Stop::fatal, 3},
          {"\n1\n1 2\nDISCHARGE 1 SI\nDEF DEF 1 2 3\n", "3 or 7 input parameters are needed, Try again", zan::Stop::answer},
          {"\n1\n1 2\nDISCHARGE 1 SI\n0 0 60\n", "Stopped in sec_str: Downstream LINK velocity vector < 1.0e-10",
           zan::Stop::fatal},
          {"\n1\n1 2\nDISCHARGE 1 SI\nDEF DEF 1000 2 -0.001 0.013 SI\n", "SLP must be 0 or above, Try again",
           zan::Stop::answer},
      });
  // on a mobile bed a link gives its water back within the step, with its sediment
  const char* lagged = "A LINK on a mobile bed gives its water back without a lag (TIME_Lag 0): its sediment cannot wait";
  // A given lag of 60 and a computed one of about 411 seconds are both refused, so the check
  // applies to the resulting lag, however it was obtained.
  expect_refusals([] { pd.MOD_EROSION = 2; },
                  {{"\n1\n1 2\nDISCHARGE 1 SI\nDEF DEF 60\n", lagged, zan::Stop::answer},
                   {"\n1\n1 2\nDISCHARGE 1 SI\nDEF DEF 1000 2 0.001 0.013 SI\n", lagged, zan::Stop::answer}});
  SetUp();
  pd.MOD_EROSION = 2;
  one_link("DISCHARGE 1 SI", "DEF DEF 0");
  EXPECT_EQ(link(1).Time_lag, 0.0);
}

TEST_F(SecStrLinkTest, FullModeCards) {
  // Neither link has this number; the count must come from the two LINKNODESTRINGS cards.
  struc.N_LINKS = 4;
  pd.MODE_TYPE = 3;
  // The first word of each card names it and the next number is its link. The velocity stands on
  // the LINKLAGTIMEMETHOD card, apart from the lag itself.
  file("run.dododude",
       "LINKNODESTRINGS 1 1 2\nLINKNODESTRINGS 2 3 4\n"
       "LINKFLOWTYPE 1 CONSTANT\nLINKCONSTANTFLOW 1 100 EN\nLINKLAGTIMEMETHOD 1 SPECIFIED DEF DEF\n"
       "LINKSPECIFIEDLAGTIME 1 600\n"
       "LINKFLOWTYPE 2 WEIR\nLINKWEIRFLOW 2 0.5 10 20 EN HEAD\nLINKLAGTIMEMETHOD 2 COMP 1 0\n"
       "LINKCOMPUTEDLAGTIME 2 1000 2 0.001 0.013 SI\nNOBSTR 0\n");
  // The script unit has to be open before the section runs, since unit_in sends its reading there
  // instead of to the answers.
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  ASSERT_EQ(struc.N_LINKS, 2);
  const double ft = 0.3048006096012192;
  EXPECT_EQ(link(1).flow_kind, 1);
  // 100 cubic feet per second, converted by the cube of the foot, about 2.8317.
  EXPECT_DOUBLE_EQ(link(1).Q, 100 * ft * ft * ft);
  EXPECT_EQ(link(1).Time_lag, 600.0);
  EXPECT_EQ(link(2).pair.nodes_up, (std::vector<int>{0, 31, 32, 33}));
  EXPECT_EQ(link(2).flow_kind, 3);
  // LINKWEIRFLOW gives the coefficient first, then crest and length, unlike the WEIR answer, which
  // starts with the crest.
  EXPECT_EQ(link(2).CW, 0.5);
  EXPECT_DOUBLE_EQ(link(2).ZC, 10 * ft);
  EXPECT_DOUBLE_EQ(link(2).LW, 20 * ft);
  EXPECT_EQ(link(2).HEAD, 1);
  EXPECT_EQ(link(2).a, 0.0);  // free flow
  EXPECT_EQ(link(2).VX, 1.0);
  EXPECT_NEAR(link(2).Time_lag, 411.0961, 1e-4);
  EXPECT_EQ(link(2).Multiplier, 1.0);
}

}  // namespace
