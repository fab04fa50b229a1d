// The weir block of the structures section: the count, the nodestring pairs with their
// BCDATA strings, the parameter card (unit, direction, TYPE or USER, HEAD, crest-profile
// file) in PARTIAL and FULL mode, the echo that replays as a script, and the refusals.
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
using sectiontest::Refusal;

using secstrtest::ft;
using secstrtest::end_of_section;

// Each test feeds a script to pre::sec_str and then reads struc.weir_list and the echoed text.
// SetUp is also called by hand inside tests that need several independent runs, because a run
// overwrites struc.N_WEIR.
struct SecStrWeirTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
    // 4 and 7 the weir strings, 5 and 6 BCDATA OUT and OUTLET
    secstrtest::eight_nodestrings("OUT", "OUTLET");
    // On entry N_WEIR counts the WEIR strings, on return it counts the weirs: the 2 strings set
    // here allow one weir, and the tests see 1 afterwards.
    struc.N_WEIR = 2;
  }
  // The list is one-based, so weir 1 sits at index 1. at() throws when the section made fewer
  // weirs than a test expects, instead of reading past the end.
  const pre::WeirRecord& weir(int i) const { return struc.weir_list.at(static_cast<std::size_t>(i)); }
};

TEST_F(SecStrWeirTest, PairsAndParametersInPartialMode) {
  // The answers in order: the count, then upstream string, downstream string and the two BCDATA
  // labels, then the parameter card. NO stands in the upstream label's place so that OUTLET2 is
  // taken as the downstream one.
  const std::string script = "1\n4 7 NO OUTLET2\n100 -999 10 DEF 5 SI BROAD HEAD\n" + std::string(end_of_section);
  answer(script);
  ASSERT_EQ(struc.N_WEIR, 1);
  const pre::WeirRecord& w = weir(1);
  EXPECT_EQ(w.pair.Number_of_Nodes_Upstream, 3);
  // The node lists carry an unused 0 in front, so three nodes give a vector of four and node k is
  // at index k.
  EXPECT_EQ(w.pair.nodes_up, (std::vector<int>{0, 41, 42, 43}));
  EXPECT_EQ(w.pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
  EXPECT_EQ(w.bcdata.N_Up, 0);
  EXPECT_EQ(w.bcdata.N_Dn, 3);
  EXPECT_EQ(w.bcdata.dn, (std::vector<int>{0, 51, 52, 53}));  // OUT comes first and OUTLET2 begins with it
  EXPECT_EQ(w.Zc, 100.0);
  EXPECT_EQ(w.ZD, -999.0);
  EXPECT_EQ(w.Lw, 10.0);
  // One DEF is enough to zero both components: the 5 given for Vy is dropped.
  EXPECT_EQ(w.VX, 0.0);
  EXPECT_EQ(w.VY, 0.0);
  EXPECT_EQ(w.Cw, 0.544);
  EXPECT_EQ(w.a, 7.25);
  EXPECT_EQ(w.b, 0.5);
  EXPECT_EQ(w.HEAD, 1);
  // Prompts are echoed as comment lines and an empty answer as a single space, which is what lets
  // the text be read back as a script.
  EXPECT_EQ(echo(), "// Number of In-Stream WEIRs:\n1\n"
                    "// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID\n4 7 NO OUTLET2\n"
                    "// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]\n"
                    "100 -999 10 DEF 5 SI BROAD HEAD\n"
                    "// Pressurized Zone exists? (empty-line or 0 == NO)\n \n"
                    "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n");
}

// The direction is scaled to unit length, so 3 4 becomes 0.6 0.8. EN scales Zc, ZD and Lw by ft,
// but a ZD of -999 stays as it is. Only EN in either case converts: ENGLISH and XX leave the
// numbers alone. After a named TYPE the word HEAD must follow at once, so "broa 0.6 0.1 0.2 HEAD"
// keeps the table's coefficients and HEAD 0, while USER takes the three numbers and then HEAD.
TEST_F(SecStrWeirTest, ParameterCards) {
  const struct {
    std::string card;
    double Zc, ZD, Lw, VX, VY, Cw, a, b;
    int HEAD;
  } cases[] = {
      {"100 100 10 3 4 EN PAVE", 100 * ft, 100 * ft, 10 * ft, 0.6, 0.8, 0.544, 16.4, 0.432, 0},
      {"100 -999 10 5 DEF en gravel", 100 * ft, -999, 10 * ft, 0, 0, 0.544, 15.4, 0.608, 0},
      {"100 -999 10 1 0 ENGLISH SINGLE", 100, -999, 10, 1, 0, 0.577, 7.25, 0.5, 0},
      {"100 -999 10 1 0 XX DOUBLE head", 100, -999, 10, 1, 0, 0.52, 7.25, 0.5, 1},
      {"100 -999 10 0 -2 SI SHARP", 100, -999, 10, 0, -1, 0.544, 1.5, 0.385, 0},
      {"100 -999 10 DEF DEF SI broa 0.6 0.1 0.2 HEAD", 100, -999, 10, 0, 0, 0.544, 7.25, 0.5, 0},
      {"100 -999 10 DEF DEF SI USER 0.6 0.1 0.2 HEAD", 100, -999, 10, 0, 0, 0.6, 0.1, 0.2, 1},
  };
  for (const auto& c : cases) {
    // The card before left N_WEIR at 1, too few strings for a pair, so every card starts from a
    // fresh fixture.
    SetUp();
    answer("1\n4 7\n" + c.card + "\n" + end_of_section);
    const pre::WeirRecord& w = weir(1);
    // Converted and normalised values are compared with a few units of rounding allowed; the
    // coefficients below are not converted and must match exactly.
    EXPECT_DOUBLE_EQ(w.Zc, c.Zc) << c.card;
    EXPECT_DOUBLE_EQ(w.ZD, c.ZD) << c.card;
    EXPECT_DOUBLE_EQ(w.Lw, c.Lw) << c.card;
    EXPECT_DOUBLE_EQ(w.VX, c.VX) << c.card;
    EXPECT_DOUBLE_EQ(w.VY, c.VY) << c.card;
    EXPECT_EQ(w.Cw, c.Cw) << c.card;
    EXPECT_EQ(w.a, c.a) << c.card;
    EXPECT_EQ(w.b, c.b) << c.card;
    EXPECT_EQ(w.HEAD, c.HEAD) << c.card;
    EXPECT_EQ(w.bcdata.N_Up + w.bcdata.N_Dn, 0);
    TearDown();
  }
}

TEST_F(SecStrWeirTest, CrestProfileFile) {
  // The // and ! lines are skipped and a comma may separate the two numbers, which leaves three
  // points.
  file("crest.dat", "// d Zcrest\n! feet\n0 100\n5 101\n10, 102\n");
  answer("1\n4 7\ncrest.dat -999 10 DEF DEF EN BROAD\n" + std::string(end_of_section));
  const pre::WeirRecord& w = weir(1);
  // With a file name in the ZC place there is no single crest level, so Zc stays 0 and the levels
  // are in crest.
  EXPECT_EQ(w.Zc, 0.0);
  EXPECT_EQ(w.crest.n, 3);
  EXPECT_EQ(w.crest.d, (std::vector<double>{0, 0, 5, 10}));  // distances as given
  // EN applies to the elevations only: 102 becomes 102 * ft while the distance 10 stays 10.
  EXPECT_DOUBLE_EQ(w.crest.Zcrest[3], 102 * ft);
  EXPECT_NE(echo().find("crest.dat -999 10 DEF DEF EN BROAD\n"), std::string::npos);
}

// One string cannot form a pair, so an empty answer means no weirs. With two strings the same
// empty answer is a fatal stop, as the refusals show.
TEST_F(SecStrWeirTest, EmptyCountWithOneWeirString) {
  struc.N_WEIR = 1;
  answer(std::string("\n") + end_of_section);
  EXPECT_EQ(struc.N_WEIR, 0);
  // The expected text is exactly 50 characters long, hence the substr length.
  EXPECT_EQ(echo().substr(0, 50), "// Any In-Stream WEIRs? (empty-line or 0 == NO)\n \n");
}

TEST_F(SecStrWeirTest, Refusals) {
  std::string thousand_and_one;
  // The loop includes k = 1000, which makes 1001 points, one over the limit.
  for (int k = 0; k <= 1000; ++k) thousand_and_one += std::to_string(k) + " 100\n";
  // Each row holds a script, the message, the kind of stop and, for fatal ones, the code. The code
  // is the offending count where there is one, such as 501 nodes or 1 crest point. A direction of
  // 0 0 is refused although DEF DEF also yields a zero vector: the zero has to be asked for by
  // DEF.
  expect_refusals(
      [this] {
        file("one_point.dat", "// d Zcrest\n0 100\n");
        file("comments.dat", "// d Zcrest\n");
      },
      {
          {"1 2\n", "one Integer N_WEIR is needed", zan::Stop::answer},
          {"one\n", "one Integer N_WEIR is needed", zan::Stop::answer},
          {"0\n", "N_WEIR <= 0 coccured in sec_str; try again!", zan::Stop::fatal, 0},
          {"\n", "Not enough pairs of nodetrsings are specified as WEIRs sec_str", zan::Stop::fatal, 2},
          {"2\n", "Not enough pairs of nodetrsings are specified as WEIRs sec_str", zan::Stop::fatal, 2},
          {"1\n4\n", "At least 2 entries are needed! Try Again", zan::Stop::answer},
          {"1\n4 x\n", "Nodestring ID must be an integer", zan::Stop::answer},
          {"1\n4 9\n", "No nodestring of this ID in the mesh: ", zan::Stop::answer},
          {"1\n8 7\n", "Number of nodes exceeded 500 in sec_str WEIR_up", zan::Stop::fatal, 501},
          {"1\n4 8\n", "Number of nodes exceeded 500 in sec_str WEIR_dn", zan::Stop::fatal, 501},
          {"1\n4 7 IN\n", "Stopped in sec_str: upstream BCDATA Label cannot be matched", zan::Stop::fatal, 2},
          {"1\n4 7 NO IN\n", "Stopped in sec_str: Downstream BCDATA Label cannot be matched", zan::Stop::fatal, 2},
          {"1\n4 7\n100 -999 10 DEF DEF SI\n", "A minimum of 7 input parameters are needed", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 DEF DEF SI BROADCREST\n", "Wrong weir TYPE is enetred. Try again", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 DEF DEF SI BRO\n", "Wrong weir TYPE is enetred. Try again", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 DEF DEF SI USER 0.5 1\n", "10 input parameters are needed, Try again", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 DEF DEF SI USER 0.5 0 1\n", "USER a and b must be above 0, Try again", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 DEF DEF SI USER 0.5 1 -1\n", "USER a and b must be above 0, Try again", zan::Stop::answer},
          {"1\n4 7\n100 x 10 DEF DEF SI BROAD\n", "ZD and LW must be numbers", zan::Stop::answer},
          {"1\n4 7\n100 -999 10 0 0 SI BROAD\n", "Stopped in sec_str: Downstream weir velocity vector < 1.0e-10",
           zan::Stop::fatal, 1},
          {"1\n4 7\nnone.dat -999 10 DEF DEF SI BROAD\n", "ZCrest file does not exist!", zan::Stop::fatal, 6},
          {"1\n4 7\none_point.dat -999 10 DEF DEF SI BROAD\n",
           "Stopped in sec_str WEIR: number of (D Zcrest) points are less than 2", zan::Stop::fatal, 1},
          {"1\n4 7\ncomments.dat -999 10 DEF DEF SI BROAD\n",
           "Stopped in sec_str WEIR: number of (D Zcrest) points are less than 2", zan::Stop::fatal, 0},
      });
  // 1000 pairs are taken, 1001 stop
  SetUp();
  std::string thousand;
  // This loop stops before 1000, so it writes exactly the 1000 points still accepted.
  for (int k = 0; k < 1000; ++k) thousand += std::to_string(k) + " 100\n";
  file("crest.dat", thousand);
  answer("1\n4 7\ncrest.dat -999 10 DEF DEF SI BROAD\n" + std::string(end_of_section));
  EXPECT_EQ(weir(1).crest.n, 1000);
  TearDown();
  SetUp();
  file("crest.dat", thousand_and_one);
  // The script needs no closing answers because the stop comes while the crest file is read.
  const zan::Stop stop = stop_answering("1\n4 7\ncrest.dat -999 10 DEF DEF SI BROAD\n");
  EXPECT_EQ(std::string(stop.what()), "Stopped in sec_str: Number of (d Zcrest) data point exceeded 1000");
  TearDown();
  // a steady run has no structure steps
  SetUp();
  // The stop comes right after the count, before any pair is asked for, so "1" is the whole
  // script.
  pd.ITRANS = 0;
  EXPECT_EQ(std::string(stop_answering("1\n").what()), "Stopped in structure_init: structures need an unsteady run");
}

// FULL mode: half the WEIR strings, the cards by weir number in any order; the echo replays
// as a script to the same weirs.
TEST_F(SecStrWeirTest, FullModeCardsAndTheirEchoReplays) {
  // The weir cards carry no count; it is half the strings, so 4 strings give 2 weirs.
  struc.N_WEIR = 4;
  pd.MODE_TYPE = 3;
  // Weir 2 comes first and its parameters precede its strings, so a reader that relied on file
  // order would mix up the two weirs.
  file("run.dododude", "WEIRPARAMS 2 200 -999 20 1 0 SI SHARP\nWEIRNODESTRINGS 2 3 2\nWEIRNODESTRINGS 1 4 7\n"
                       "WEIRPARAMS 1 100 -999 10 DEF DEF SI BROAD HEAD\nNOBSTR 0\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  // FULL mode reads the unit set in pd.unit_in, so the section is called directly instead of
  // through answer().
  section(wb);
  ASSERT_EQ(struc.N_WEIR, 2);
  EXPECT_EQ(weir(1).pair.nodes_up, (std::vector<int>{0, 41, 42, 43}));
  // The first number on a card is the weir, the next two its strings: "2 3 2" puts the nodes of
  // string 3 upstream of weir 2.
  EXPECT_EQ(weir(2).pair.nodes_up, (std::vector<int>{0, 31, 32, 33}));
  EXPECT_EQ(weir(2).Zc, 200.0);
  EXPECT_EQ(weir(2).Cw, 0.544);
  EXPECT_EQ(weir(2).a, 1.5);
  EXPECT_EQ(weir(1).HEAD, 1);
  const std::string sof = echo();
  // The records are copied before the next SetUp and run replace them. The unused slot 0 is copied
  // too, so the same index i works for both lists.
  const std::vector<pre::WeirRecord> full(struc.weir_list.begin(), struc.weir_list.end());

  SetUp();
  // SetUp put the string count back to 2, which would be too few for the two weirs in the echo.
  struc.N_WEIR = 4;
  answer(sof);
  ASSERT_EQ(struc.N_WEIR, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(weir(i).pair.nodes_up, full[static_cast<std::size_t>(i)].pair.nodes_up);
    EXPECT_EQ(weir(i).pair.nodes_dn, full[static_cast<std::size_t>(i)].pair.nodes_dn);
    EXPECT_EQ(weir(i).Zc, full[static_cast<std::size_t>(i)].Zc);
    EXPECT_EQ(weir(i).Cw, full[static_cast<std::size_t>(i)].Cw);
    EXPECT_EQ(weir(i).HEAD, full[static_cast<std::size_t>(i)].HEAD);
  }
  // a single WEIR string gives no weir in FULL mode
  SetUp();
  // Half of one string rounds down to 0 weirs, and here that is a fatal stop, unlike the empty
  // answer in PARTIAL mode.
  struc.N_WEIR = 1;
  pd.MODE_TYPE = 3;
  file("run.dododude", "NOBSTR 0\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  const zan::Stop stop = testsupport::stop_of([&] { section(wb); });
  EXPECT_EQ(std::string(stop.what()), "N_WEIR <= 0 coccured in sec_str; try again!");
  // The stop's code carries the weir count that was refused.
  EXPECT_EQ(stop.code, 0);
}

}  // namespace
