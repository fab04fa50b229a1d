// The obstruction step of the structures section: cylinder and four-corner cards with their
// units and refusals, and in FULL mode the decks cut into one four-corner body per segment
// with mitred corners, the piers after them, and an echo that replays as the same list.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"
#include "tests/preprocessor/structures/sec_str_fixture.hpp"

namespace {

using pre::pd;
using pre::struc;

using secstrtest::ft;

// A record's shape and numbers: type, then Xc Yc Radius or the eight corners, Z_bot, Height,
// CD, POROSITY.
std::vector<double> numbers(const pre::ObstructionRecord& o) {
  // The type leads the vector, so two bodies of different shape can never compare as equal.
  std::vector<double> v{static_cast<double>(o.type)};
  // A cylinder gives 8 numbers in all and a four-corner body 13, so a wrong type already fails on
  // the length.
  if (o.type == 1)
    v.insert(v.end(), {o.Xc, o.Yc, o.Radius});
  else
    v.insert(v.end(), {o.X1, o.Y1, o.X2, o.Y2, o.X3, o.Y3, o.X4, o.Y4});
  v.insert(v.end(), {o.Z_bot, o.Height, o.CD, o.POROSITY});
  return v;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  // The loop below indexes both vectors by the length of the first, so unequal lengths must end
  // the helper here. The assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << "number " << k;
}

// Offers two ways into the section: answer() with a typed script, or control_file() with FULL-mode
// cards. Both end in the same struc.obstr_list, which record() reads.
struct ObstructionSetUpTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
  }
  // The section in FULL mode on a control file of `cards`.
  void control_file(const std::string& cards) {
    // Mode 3 makes the section take its input from control cards instead of from questions.
    pd.MODE_TYPE = 3;
    file("run.dododude", cards);
    // The file is written and opened before unit_in is pointed at it, and the section runs last
    // because it reads from that unit.
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
    pd.unit_in = pre::unit_script;
    section(wb);
  }
  zan::Stop control_file_stop(const std::string& cards) {
    // Runs the same path for cards that must be refused and hands back the stop, so that a test
    // can check its message and code.
    return testsupport::stop_of([&] { control_file(cards); });
  }
  // Returns a copy of the numbers, which stays valid after another SetUp. Records count from 1.
  static std::vector<double> record(int i) { return numbers(struc.obstr_list.at(static_cast<std::size_t>(i))); }
};

TEST_F(ObstructionSetUpTest, Cards) {
  // Case of letters does not matter and extra entries after the porosity are ignored. EN scales
  // coordinates, radius, bottom and height by the foot, so a radius of 1.5 becomes about 0.4572,
  // but leaves CD and porosity alone. ENGLISH and FT leave the numbers as typed. A porosity of
  // exactly 1 is accepted.
  const struct {
    std::string card;
    std::vector<double> record;
  } cases[] = {
      {"CYL 100 200 1.5 95 10 SI 1.2 0", {1, 100, 200, 1.5, 95, 10, 1.2, 0}},
      {"cylinder 100 200 1.5 95 10 en 1.2 0.25", {1, 100 * ft, 200 * ft, 1.5 * ft, 95 * ft, 10 * ft, 1.2, 0.25}},
      {"CYLI 100 200 1.5 95 10 ENGLISH 1.2 0", {1, 100, 200, 1.5, 95, 10, 1.2, 0}},
      {"CYL 100 200 1.5 95 10 FT 1.2 1", {1, 100, 200, 1.5, 95, 10, 1.2, 1}},
      {"CYLINDER 1 2 3 4 5 SI 0.9 0.5 6 7 8", {1, 1, 2, 3, 4, 5, 0.9, 0.5}},
      {"HEX 0 0 10 0 10 2 0 2 -1 4 EN 2 0", {2, 0, 0, 10 * ft, 0, 10 * ft, 2 * ft, 0, 2 * ft, -ft, 4 * ft, 2, 0}},
      {"hexagon 0 0 10 0 10 2 0 2 -1 4 SI 2 0 extra", {2, 0, 0, 10, 0, 10, 2, 0, 2, -1, 4, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    // The blank line answers the pressure-zone question, 1 is the number of obstructions, and the
    // card follows. The script holds no link answers, as no links are set up here.
    answer("\n1\n" + c.card + "\n");
    // Must hold before record(1) is read.
    ASSERT_EQ(struc.N_OBSTR, 1);
    expect_near(record(1), c.record, 1e-12);
    // The echo repeats the card as typed, with its own letters and units, although the record
    // holds converted values.
    EXPECT_NE(echo().find("// Obstruction Parameters: [CYL XC YC RADIUS] or [HEX X1 Y1 X2 Y2 X3 Y3 X4 Y4] + "
                          "Z_BOT HEIGHT UNIT CD porosity\n" +
                          c.card + "\n"),
              std::string::npos);
    TearDown();
  }
}

TEST_F(ObstructionSetUpTest, RefusedCards) {
  const std::string first = "CYLINDER or HEXAGON";
  // The shape word must be one of the accepted spellings: CY is too short and CYLINDERS too long.
  // The porosity is checked on both sides of its range, with 30 and -0.1, and a count of 1000 is
  // just over the limit of 999.
  expect_refusals([] {}, {
                             {"\n1\nCY 1 2 3 4 5 SI 1 0\n", "First entry should be either " + first, zan::Stop::answer},
                             {"\n1\nCYLINDERS 1 2 3 4 5 SI 1 0\n", "First entry should be either " + first,
                              zan::Stop::answer},
                             {"\n1\nCYL 1 2 3 4 5 SI 1\n", "9 input parameters are needed for CYLINDER",
                              zan::Stop::answer},
                             {"\n1\nHEX 0 0 1 0 1 1 0 1 0 1 SI 1\n", "14 input parameters are needed for HEXAGON",
                              zan::Stop::answer},
                             {"\n1\nCYL 100 200 1.5 95 10 SI 1.2 30\n", "POROSITY must be a fraction from 0 to 1",
                              zan::Stop::answer},
                             {"\n1\nCYL 100 200 1.5 95 10 SI 1.2 -0.1\n", "POROSITY must be a fraction from 0 to 1",
                              zan::Stop::answer},
                             {"\n1\nCYL 100 200 r 95 10 SI 1.2 0\n", "Obstruction dimensions must be numbers",
                              zan::Stop::answer},
                             {"\n1000\n", "More than 999 Flow Obstructions: a cell code holds obstruction numbers to 999",
                              zan::Stop::answer},
                         });
  // on the keyboard a refused card is asked again
  SetUp();
  // Five lines are typed for two obstructions. CY is refused for its first word and the next card
  // for a porosity of 40, so the third card becomes record 1 and the HEX card record 2.
  type_answers("\n2\nCY 1 2 3 4 5 SI 1 0\nCYL 1 2 3 4 5 SI 1 40\nCYL 1 2 3 4 5 SI 1 0.4\nHEX 0 0 1 0 1 1 0 1 0 1 SI 1 0\n");
  ASSERT_EQ(struc.N_OBSTR, 2);
  EXPECT_EQ(struc.obstr_list[1].POROSITY, 0.4);
  EXPECT_EQ(struc.obstr_list[2].type, 2);
}

// The decks of a control file: one four-corner body per segment, corners offset by half the
// width to the right (1, 2) and the left (3, 4) of the deck line, mitred where segments meet
// and square at the ends; Z_bot the mean of the segment's two points.
TEST_F(ObstructionSetUpTest, DeckSegments) {
  // A deck card gives number, width, height, CD, porosity and unit, then x y z for each point;
  // leftover numbers that do not make a full point are dropped. In the mitred case the deck turns
  // by 45 degrees at x = 100. The right edges y = -5 and y = x - 100 - 7.0711 meet at x =
  // 102.0711, and the left edges at x = 97.9289. Z_bot of the two segments is (1 + 2) / 2 = 1.5
  // and (2 + 3) / 2 = 2.5.
  const struct {
    const char* name;
    std::string cards;
    std::vector<std::vector<double>> records;
    // The mitred corners are written here to four decimals and so need 1e-4; the other cases have
    // exact expected values.
    double tol;
  } cases[] = {
      {"one segment",
       "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 100 0 2\n",
       {{2, 0, -5, 100, -5, 100, 5, 0, 5, 1.5, 3, 2, 0}},
       1e-12},
      {"two segments share the mitred corners",
       "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 100 0 2 200 100 3\n",
       {{2, 0, -5, 102.0711, -5, 97.9289, 5, 0, 5, 1.5, 3, 2, 0},
        {2, 102.0711, -5, 203.5355, 96.4645, 196.4645, 103.5355, 97.9289, 5, 2.5, 3, 2, 0}},
       1e-4},
      {"drawn from right to left",
       "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 100 0 1 0 0 1\n",
       {{2, 100, 5, 0, 5, 0, -5, 100, -5, 1, 3, 2, 0}},
       1e-12},
      {"a vertical deck", "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 0 100 1 7 8\n",
       {{2, 5, 0, 5, 100, -5, 100, -5, 0, 1, 3, 2, 0}},
       1e-12},
      {"a vertical segment meeting a diagonal one",
       "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 0 100 1 100 200 1\n",
       {{2, 5, 0, 5, 97.9289, -5, 102.0711, -5, 0, 1, 3, 2, 0},
        {2, 5, 97.9289, 103.5355, 196.4645, 96.4645, 203.5355, -5, 102.0711, 1, 3, 2, 0}},
       1e-4},
      {"feet", "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0.5 EN 0 0 1 100 0 2\n",
       {{2, 0, -5 * ft, 100 * ft, -5 * ft, 100 * ft, 5 * ft, 0, 5 * ft, 1.5 * ft, 3 * ft, 2, 0.5}},
       1e-12},
      {"a deck of one point gives none, the next deck its own",
       "NUMDECKOBSTRUCTION 2\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 5\nDECKPARAMS 2 2 1 1 0 SI 0 0 0 10 0 0\n",
       {{2, 0, -1, 10, -1, 10, 1, 0, 1, 0, 1, 1, 0}},
       1e-12},
      {"the first missing card ends the list",
       "NUMDECKOBSTRUCTION 3\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 100 0 2\nDECKPARAMS 3 2 1 1 0 SI 0 0 0 10 0 0\n",
       {{2, 0, -5, 100, -5, 100, 5, 0, 5, 1.5, 3, 2, 0}},
       1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    control_file(c.cards);
    ASSERT_EQ(struc.N_OBSTR, static_cast<int>(c.records.size()));
    // Entry 0 of the list is unused, so it is one longer than the number of bodies. That also
    // makes the shifted index below valid.
    ASSERT_EQ(struc.obstr_list.size(), c.records.size() + 1);
    for (std::size_t k = 0; k < c.records.size(); ++k) expect_near(record(static_cast<int>(k + 1)), c.records[k], c.tol);
    TearDown();
  }
}

// Two decks of 2 and 3 segments and a pier: the segments in deck order, the cylinder last;
// the echo, run as a script, gives the same list.
TEST_F(ObstructionSetUpTest, DecksThenPiersAndTheEchoReplays) {
  // The pier card stands first in the file, yet its cylinder must come last in the list. Its width
  // of 3 becomes a radius of 1.5, and its three final numbers are x, y and the bottom.
  control_file(
      "NUMPIEROBSTRUCTION 1\nPIERPARAMS 1 3 10 1.2 0 SI 50 5 -1\n"
      "NUMDECKOBSTRUCTION 2\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 100 0 2 200 100 3\n"
      "DECKPARAMS 2 4 2 1.5 0.2 SI 0 50 0 30 50 0 60 40 0 90 40 0\nNOBSTR 0\n");
  // Three points make 2 segments, four points make 3, and the pier adds 1.
  ASSERT_EQ(struc.N_OBSTR, 6);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(struc.obstr_list[static_cast<std::size_t>(i)].type, 2) << i;
  expect_near(record(6), {1, 50, 5, 1.5, -1, 10, 1.2, 0}, 1e-12);
  // Record 3 is the first segment of the second deck, so it must carry that deck's porosity and
  // not the first deck's 0.
  EXPECT_EQ(struc.obstr_list[3].POROSITY, 0.2);
  const std::string sof = echo();
  EXPECT_NE(sof.find("// Number of In-Stream Flow Obstructions:\n 6\n"), std::string::npos) << sof;
  // In FULL mode there is no typed card to repeat, so each body is written out as a HEX or CYL
  // card in SI, in the form that the question mode reads.
  EXPECT_NE(sof.find("\nHEX    0.0000000E+00  -5.0000000E+00   1.0207107E+02  -5.0000000E+00   9.7928932E+01"
                     "   5.0000000E+00   0.0000000E+00   5.0000000E+00   1.5000000E+00   3.0000000E+00 SI "
                     "   2.0000000E+00   0.0000000E+00\n"),
            std::string::npos)
      << sof;
  EXPECT_NE(sof.find("\nCYL    5.0000000E+01   5.0000000E+00   1.5000000E+00  -1.0000000E+00   1.0000000E+01 SI "
                     "   1.2000000E+00   0.0000000E+00\n"),
            std::string::npos)
      << sof;
  std::vector<std::vector<double>> full;
  // The numbers are copied before SetUp clears the state for the replay.
  for (int i = 1; i <= 6; ++i) full.push_back(record(i));

  SetUp();
  answer(sof);
  ASSERT_EQ(struc.N_OBSTR, 6);
  // The echo keeps eight significant digits. For values from 100 to 999 that rounds by at most
  // 5e-6, as when 102.0710678 is written 1.0207107E+02, so 1e-5 is just wide enough.
  for (int i = 1; i <= 6; ++i) expect_near(record(i), full[static_cast<std::size_t>(i - 1)], 1e-5);
}

TEST_F(ObstructionSetUpTest, ControlFileStops) {
  const struct {
    std::string cards, message;
    // For a faulty deck or pier card the code is the number of that deck or pier: the bad porosity
    // on pier 2 gives 2, while the equal points of deck 1 give 1. For NOBSTR the code is the
    // refused value itself.
    long code;
  } cases[] = {
      {"NUMPIEROBSTRUCTION 1\nPIERPARAMS 1 3 10 1.2 0 SI 50 5 -1\nNOBSTR 2\n",
       "NOBSTR is not taken from a control file: obstructions come from deck and pier cards", 2},
      {"NOBSTR -1\n", "NOBSTR is not taken from a control file: obstructions come from deck and pier cards", -1},
      {"NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 0 SI 0 0 1 100 0 2 100 0 3\n",
       "Two consecutive deck points are equal in DECKPARAMS", 1},
      {"NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 10 3 2 30 SI 0 0 1 100 0 2\n", "POROSITY must be a fraction from 0 to 1", 1},
      {"NUMPIEROBSTRUCTION 2\nPIERPARAMS 1 3 10 1.2 0 SI 50 5 -1\nPIERPARAMS 2 3 10 1.2 30 SI 50 5 -1\n",
       "POROSITY must be a fraction from 0 to 1", 2},
      {"NUMPIEROBSTRUCTION 1\nPIERPARAMS 1 3 10 1.2 0 SI 50 5\n", "8 parameters are needed in PIERPARAMS", 1},
      {"NUMDECKOBSTRUCTION two\n", "Wrong entry for NUMDECKOBSTRUCTION!", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    SetUp();
    // The first card that cannot be used ends the run, so each case checks one stop.
    const zan::Stop stop = control_file_stop(c.cards);
    EXPECT_EQ(std::string(stop.what()), c.message);
    EXPECT_EQ(stop.code, c.code);
    TearDown();
  }
  // no card at all: none, and the count echoed
  SetUp();
  // Zero is the one NOBSTR value used here that passes, as it adds no bodies beyond the deck and
  // pier cards.
  control_file("NOBSTR 0\n");
  EXPECT_EQ(struc.N_OBSTR, 0);
  EXPECT_NE(echo().find("// Number of In-Stream Flow Obstructions:\n 0\n"), std::string::npos);
}

}  // namespace
