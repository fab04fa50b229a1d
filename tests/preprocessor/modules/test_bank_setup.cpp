// The bank set-up of the preprocessor: the bank option question (when it is asked, the short
// list's option 6, the bank time step, user-supplied banks with their rate files), and the
// bank set-up of the boundary section on BANK nodestrings: the segments of option 1, the
// toe chains of linear retreat, the segments of options 3 to 6 with their interval values,
// the zone files, and every refused answer.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::nodestrings;
using pre::bank;
using pre::BankNodePre;
using pre::msh;
using pre::pd;
using sectiontest::Refusal;
using sectiontest::SectionTest;
using zan::Stop;

// The label that the echo writes above the bank answer. Several tests compare the whole echo, so a
// change of this text in the program has to be made here too.
constexpr std::string_view option_label =
    "// BANK Module: OPTION DT_Multiple; [0=NO; 1=User_Supplied; 2=Linear_Retreat; 3=Failure Moving Mesh; "
    "4=Failure Fixed Mesh; 5=Linear Fixed Mesh; 6=AoR]";

// Runs the bank option question alone, with the two switches set so that it is asked; the first
// test below shows which other settings leave it out.
struct BankOptionTest : SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_bank_option;
    pd.MOD_EROSION = 2;
    pd.hide_flag = 0;
  }
};

TEST_F(BankOptionTest, AskedOnlyInMobileBedRunsWithTheSwitchAt0Or3) {
  const struct {
    int erosion, hide_flag;
    bool asked;
  } cases[] = {{2, 0, true}, {2, 3, true}, {2, 2, false}, {1, 0, false}, {0, 3, false}, {4, 0, false}};
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_EROSION = c.erosion;
    pd.hide_flag = c.hide_flag;
    // Starts from an option other than 0, so the expected 0 has to come from the section: when the
    // question is not asked, an earlier option is cleared and nothing is echoed.
    pd.MOD_BANK_ERO = 4;
    answer("2 10\n");
    EXPECT_EQ(pd.MOD_BANK_ERO, c.asked ? 2 : 0) << c.erosion << ' ' << c.hide_flag;
    EXPECT_EQ(shown(" ==> BANK-EROSION-MODELING"), c.asked);
    EXPECT_EQ(echo().empty(), !c.asked);
    // Closes the SetUp at the top of the loop, so that each case begins with a fresh fixture.
    TearDown();
  }
}

TEST_F(BankOptionTest, OptionAndBankTimeStep) {
  // The same answer 1 5 means two things. In the short list (hide_flag 3) entry 1 is option 6; in
  // the full list it is option 1, which goes on to ask for the number of banks and a line for
  // each. Negative steps are taken, and a step of 0 passes with options 0 and 2.
  const struct {
    int hide_flag;
    std::string answers;
    int option;
    double dt_multiple;
  } cases[] = {
      {0, "\n", 0, 7.0},  // an empty answer keeps the step it had
      {3, "1 5\n", 6, 5.0},
      {0, "1 5\n2\n1 2 ZERO\n3 4 ZERO\n", 1, 5.0},
      {0, "2 -1500\n", 2, -1500.0},
      {3, "5 2.5\n", 5, 2.5},
      {0, "2 0\n", 2, 0.0},
      {3, "0 0\n", 0, 0.0},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.hide_flag = c.hide_flag;
    // A value that no answer below contains, so finding it afterwards shows that the empty answer
    // left the step alone.
    bank.bank_dt_multiple = 7.0;
    answer(c.answers);
    EXPECT_EQ(pd.MOD_BANK_ERO, c.option) << c.answers;
    EXPECT_EQ(bank.bank_dt_multiple, c.dt_multiple) << c.answers;
    // Only option 1 asks for user-supplied banks, so the count stays 0 for the other options,
    // including entry 1 of the short list.
    EXPECT_EQ(bank.n_bank_type1, c.option == 1 ? 2 : 0) << c.answers;
    // Compares the label and its line end only; the answers echoed after it differ from case to
    // case.
    EXPECT_EQ(echo().substr(0, option_label.size() + 1), std::string(option_label) + "\n");
    TearDown();
  }
  // the empty answer is echoed as an empty line; the lists differ in their entry 1
  SetUp();
  answer("\n");
  EXPECT_EQ(echo(), std::string(option_label) + "\n\n");
  EXPECT_TRUE(shown("           1 --> User-Supplied Bank Materials Added to Stream"));
  SetUp();
  // Set again after SetUp, which puts hide_flag back to 0 and with it the full list.
  pd.hide_flag = 3;
  answer("0 1\n");
  EXPECT_TRUE(shown("           1 --> Angle_of_Repose Module: Cell Based Fixed Mesh"));
  EXPECT_FALSE(shown("2 --> Linear Retreat"));
}

// Coordinates in mesh units (feet here) are kept in metres; ZERO in any letter case is no
// file; a rate file may begin with comment lines.
TEST_F(BankOptionTest, UserSuppliedBanks) {
  // The mesh unit is the foot, so the coordinates typed below have to be divided by this factor
  // before they are stored.
  pd.GSCALE = zan::feet_per_metre;
  // The blank in the name makes the quotes in the answer necessary. The file also has two comment
  // lines with different marks and an empty line between its rows.
  file("rates one.dat", "// t(hr) Qs1 Qs2\n! from the survey\n0 1.0 2.0\n\n1 3.0 4.0\n");
  answer("1 5\n3\n1000 2000 zero\n10 20 \"rates one.dat\"\n-5 0 ZERO\n");
  // Ends the test here if the count is wrong, because the checks below index the bank records up
  // to 3.
  ASSERT_EQ(bank.n_bank_type1, 3);
  const pre::BankType1Info& b1 = bank.bank_type1_info[1];
  EXPECT_DOUBLE_EQ(b1.toe_x, 1000.0 / zan::feet_per_metre);
  EXPECT_DOUBLE_EQ(b1.toe_y, 2000.0 / zan::feet_per_metre);
  // Compares with a written-out number as well: 1000 feet are 304.8 m, so a wrong conversion
  // constant cannot cancel out as it would in the two checks above.
  EXPECT_NEAR(b1.toe_x, 304.8, 1e-3);
  EXPECT_EQ(b1.file_name, "NO_DATA");
  EXPECT_EQ(bank.bank_type1_info[2].file_name, "rates one.dat");
  EXPECT_EQ(bank.bank_type1_info[3].file_name, "NO_DATA");
  // The echo keeps the answers as typed, with feet, the lower-case zero and the quotes. The stored
  // values are in metres, so writing them back instead would convert the coordinates twice on a
  // replay.
  EXPECT_EQ(echo(), std::string(option_label) +
                        "\n1 5\n// Total Number of Banks for User-Supplied Sediments (N_BANK_TYPE1) for "
                        "mod_bank_ero=3 Option\n3\n"
                        "// BANK TYPE 1 Parameters: X Y FileName_for_SedimentRate_TimeSeries(may be ZERO)\n"
                        "1000 2000 zero\n"
                        "// BANK TYPE 1 Parameters: X Y FileName_for_SedimentRate_TimeSeries(may be ZERO)\n"
                        "10 20 \"rates one.dat\"\n"
                        "// BANK TYPE 1 Parameters: X Y FileName_for_SedimentRate_TimeSeries(may be ZERO)\n"
                        "-5 0 ZERO\n");
}

TEST_F(BankOptionTest, RefusedAnswers) {
  // Gets past the option and the number of banks, so the text added in a case is the first bank
  // line.
  const std::string one = "1 5\n2\n";
  // A rate file with comments and an empty line but no row of data: it exists, so it is refused
  // only when its contents are read.
  const auto prepare = [this] { file("comments.dat", "// t(hr) Qs1\n// none yet\n\n"); };
  // Each entry gives the answers, the message, the kind of stop and, in some, its code. The
  // missing rate file has code 2 because it belongs to the second bank; the first one has ZERO and
  // needs no file.
  expect_refusals(
      prepare,
      {
          {"7 1\n", "0 to 6 should be the input for Bank_Option parameter", Stop::answer},
          {"-1 1\n", "0 to 6 should be the input for Bank_Option parameter", Stop::answer},
          {"two 1\n", "0 to 6 should be the input for Bank_Option parameter", Stop::answer},
          {"3\n", "TWO entries are needed for Bank_Option Bank_Time_Step! Try Again", Stop::answer},
          {"3 1 2\n", "TWO entries are needed for Bank_Option Bank_Time_Step! Try Again", Stop::answer},
          {"3 often\n", "A number is needed for Bank_Time_Step", Stop::answer},
          {"3 0\n", "Bank_Time_Step cannot be 0 with Bank_Option 3 to 6", Stop::answer},
          {"6 0\n", "Bank_Time_Step cannot be 0 with Bank_Option 3 to 6", Stop::answer},
          {"1 5\n0\n", "N_BANKS>0 should be the input! Try Again", Stop::answer},
          {"1 5\n1\n", "N_BANKS>1 is needed: sediment rates are interpolated between two banks", Stop::answer},
          {"1 5\n2 3\n", "ONE entry is needed for N_BANKS! Try Again", Stop::answer},
          {"1 5\nmany\n", "N_BANKS>0 should be the input! Try Again", Stop::answer},
          {one + "1000 2000\n", "3 enties are needed for X Y FileName! Try Again", Stop::answer},
          {one + "x 2000 ZERO\n", "Wrong entry for C1_Unit or C2_Unit!", Stop::fatal},
          {one + "1 2 ZERO\n3 4 none.dat\n", "Sediment Rate data file does not exist for Bank ID=", Stop::fatal, 2},
          {one + "1 2 comments.dat\n", "Stopped in intera SED READ II", Stop::fatal, 0},
      });
  // the short list's entry 1 is option 6, which needs its step too
  expect_refusals([] { pd.hide_flag = 3; },
                  {{"1 0\n", "Bank_Time_Step cannot be 0 with Bank_Option 3 to 6", Stop::answer}});
}

TEST_F(BankOptionTest, KeyboardAsksAgain) {
  // 7 is out of range and 4 does not take a step of 0, so each of these puts the question again;
  // only the third line is accepted.
  type_answers("7 1\n4 0\n4 -2\n");
  EXPECT_EQ(pd.MOD_BANK_ERO, 4);
  EXPECT_EQ(bank.bank_dt_multiple, -2.0);
  EXPECT_TRUE(shown(" *** 0 to 6 should be the input for Bank_Option parameter"));
  EXPECT_TRUE(shown(" *** Bank_Time_Step cannot be 0 with Bank_Option 3 to 6"));
  // Refused lines leave no trace in the echo, which therefore can serve as a script.
  EXPECT_EQ(echo(), std::string(option_label) + "\n4 -2\n");
}

// The range the full list's prompt names is the range the answer takes: its last option is
// accepted and listed, the next one refused.
TEST_F(BankOptionTest, PromptSaysWhatItAccepts) {
  // Any valid answer will do here; the run is needed for the prompt it leaves on the screen.
  answer("0 1\n");
  const std::string screen_text = screen.str();
  const std::string lead = "BANK_OPTION = an integer from 0 to ";
  const std::size_t at = screen_text.find(lead);
  ASSERT_NE(at, std::string::npos) << screen_text;
  // stoi reads the digits that follow the lead and stops at the first other character, so the rest
  // of the prompt does not matter.
  const int last = std::stoi(screen_text.substr(at + lead.size()));
  for (int option = 0; option <= last; ++option)
    EXPECT_TRUE(shown("           " + std::to_string(option) + " --> ")) << option;
  // The list must end where the prompt says it does: an entry after the last one would be offered
  // but not accepted.
  EXPECT_FALSE(shown("           " + std::to_string(last + 1) + " --> "));

  SetUp();
  // A step other than 0 is needed, since the last option refuses 0.
  answer(std::to_string(last) + " 2\n");
  EXPECT_EQ(pd.MOD_BANK_ERO, last);
  TearDown();
  SetUp();
  const zan::Stop stop = stop_answering(std::to_string(last + 1) + " 2\n");
  EXPECT_EQ(std::string(stop.what()), "0 to 6 should be the input for Bank_Option parameter");
}

// A control file has no card for the question: without a terminal its empty answer is taken.
TEST_F(BankOptionTest, ControlFileWithoutBankAnswers) {
  // Selects control-file input, in which answers come from cards rather than from lines in the
  // order of the questions.
  pd.MODE_TYPE = 3;
  // Starts from 3 so that the 0 below is seen to come from the empty answer.
  pd.MOD_BANK_ERO = 3;
  // This card belongs to another question, so the bank question finds no answer in the file.
  answer("GRID mesh.2dm\n");
  EXPECT_EQ(pd.MOD_BANK_ERO, 0);
  // The same echo as for an empty line typed by hand.
  EXPECT_EQ(echo(), std::string(option_label) + "\n\n");
  EXPECT_TRUE(shown(" *** No control-file card answers the question BANK-EROSION-MODELING: its empty answer is taken"));
}

// ---- bank set-up on BANK nodestrings ----

// A 4 x 2 grid (15 vertices, 8 cells) and the nodestrings of each test.
struct BankInitTest : SectionTest {
  // The numbers of the nodestrings that are BANK lines, counted from 1, as the boundary section
  // would pass them on.
  std::vector<int> bank_lines;
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_EROSION = 2;
    pd.case_name = "case";
    // Vertices are numbered along the rows: 1 to 5, 6 to 10 and 11 to 15. Cell 1 has the corners 1
    // 2 7 6 and cell 8 has 9 10 15 14.
    meshtest::make_grid(4, 2);
  }
  void run_with(void (*init)(pre::WordBuf&, std::span<const int>)) {
    // init is copied, but bank_lines is reached through this and read when the section runs. A
    // test may therefore change the lines after run_with and the change still counts.
    section = [this, init](pre::WordBuf& w) { init(w, bank_lines); };
  }
  // The zone 2DM file of the grid: cell k in zone zones[k-1].
  void zone_file(const std::string& name, const std::vector<int>& zones) const {
    std::string text = "MESH2D\n";
    // The corner numbers are the same on each card; the zone goes to the right cell because ids
    // and card order agree here.
    for (std::size_t k = 0; k < zones.size(); ++k)
      text += "E4Q " + std::to_string(k + 1) + " 1 2 3 4 " + std::to_string(zones[k]) + "\n";
    file(name, text);
  }
  // Records are numbered from 1, so entry 0 is dropped before a comparison with a plain list.
  static std::vector<BankNodePre> records() { return {bank.bank_node_pre.begin() + 1, bank.bank_node_pre.end()}; }
};

// The other fields keep their defaults, so comparing with such a record also checks that the
// set-up left them untouched.
BankNodePre toe_top(int toe, int top) { return {.toe_node = toe, .top_node = top}; }

TEST_F(BankInitTest, UserBanksAreSegmentsOfToeNodes) {
  pd.MOD_BANK_ERO = 1;
  // Nodestring 2 is not named in bank_lines, so its nodes 11 and 12 must not form a segment of
  // their own.
  nodestrings({{1, 2, 3, 4, 5}, {11, 12}, {6, 7, 8, 9}, {10, 11, 12, 13, 14, 15}});
  bank_lines = {1, 3, 4};
  run_with(pre::bank_init_user);
  answer("\n");
  EXPECT_EQ(bank.n_bank_segment, 3);
  // The entries start at 1: segments of 5, 4 and 6 nodes, 15 records in all, stored one after the
  // other in the order of bank_lines.
  EXPECT_EQ(bank.seg_node_count, (std::vector<int>{0, 5, 4, 6}));
  std::vector<BankNodePre> expected;
  // User-supplied banks have no top line, so only the toe node is set.
  for (const int iv : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) expected.push_back({.toe_node = iv});
  EXPECT_EQ(records(), expected);
  EXPECT_TRUE(bank.Cell_Bank_Depositon.empty());
  EXPECT_EQ(bank.n_bank_deposition, 0);
  EXPECT_TRUE(shown(" ==> 2DM-FILE-TO-DEFINE-MESH-ZONE-for-BANK-SEDIMENT-DEPOSITION"));
  // An empty answer is echoed as a line with one blank, under a label that says which answer was
  // taken.
  EXPECT_EQ(echo(), "// 2DM File to define MESH Zone for Bank Depositon? (empty-line=NO)\n \n");

  // with a deposition zone file
  SetUp();
  pd.MOD_BANK_ERO = 1;
  nodestrings({{1, 2, 3}});
  bank_lines = {1};
  // Eight zones for the eight cells. The blank in the file name requires quotes in the answer, and
  // the echo keeps them.
  zone_file("dep zones.2dm", {0, 1, 1, 0, 0, 2, 2, 0});
  answer("\"dep zones.2dm\"\n");
  EXPECT_EQ(bank.Cell_Bank_Depositon, (std::vector<int>{0, 0, 1, 1, 0, 0, 2, 2, 0}));
  // The highest zone number in the file, as cells 6 and 7 are in zone 2.
  EXPECT_EQ(bank.n_bank_deposition, 2);
  EXPECT_EQ(echo(), "// 2DM File to define MESH Zone for Bank Depositon? YES, below is the file name:\n"
                    "\"dep zones.2dm\"\n");

  // no BANK line
  SetUp();
  pd.MOD_BANK_ERO = 1;
  // Option 1 without a BANK line is a contradiction in the input, so the set-up has to stop rather
  // than go on with no segments.
  bank_lines.clear();
  const Stop stop = stop_answering("\n");
  EXPECT_STREQ(stop.what(), "Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK_ERO=1 is used");
  EXPECT_EQ(stop.code, 0);
}

// Segment 1 of 4 nodes (lines 1, 2), segment 2 of 3 nodes (lines 3, 4); line 5 is no bank.
struct SegmentTest : BankInitTest {
  // Sets up the lines for one of the options 3 to 6, which share bank_init_segments and differ in
  // the questions that follow the pairs. It has to come after SetUp, and a test that wants fewer
  // BANK lines changes bank_lines after it.
  void prepare(int option) {
    pd.MOD_BANK_ERO = option;
    nodestrings({{1, 2, 3, 4}, {6, 7, 8, 9}, {11, 12, 13}, {5, 10, 15}, {1, 6, 11}});
    bank_lines = {1, 2, 3, 4};
    run_with(pre::bank_init_segments);
  }
};

TEST_F(SegmentTest, LinearRetreatSegmentsCarryTheirValuesPerInterval) {
  prepare(5);
  // Two segments, their toe and top lines in pairs, then one line of values per segment:
  // erodibility, critical stress, toe position, top position and angle. The angle may be negative.
  answer("2\n1 2 3 4\n1e-5 2.0 2 4 30\n2e-5 4.0 3 3 -1\n");
  EXPECT_EQ(bank.n_bank_segment, 2);
  EXPECT_EQ(bank.seg_node_count, (std::vector<int>{0, 4, 3}));
  std::vector<BankNodePre> expected = {toe_top(1, 6),   toe_top(2, 7),  toe_top(3, 8), toe_top(4, 9),
                                       toe_top(11, 5), toe_top(12, 10), toe_top(13, 15)};
  // intervals 1-3 along segment 1, 4-5 along segment 2
  for (int k = 0; k < 5; ++k) {
    // Values belong to intervals between nodes, and are packed without a gap. Four and three nodes
    // fill seven records, but there are only 3 + 2 = 5 intervals. Record 4 thus holds the last toe
    // node of segment 1 together with the values of the first interval of segment 2, and records 6
    // and 7 have no values.
    BankNodePre& r = expected[static_cast<std::size_t>(k)];
    const bool first = k < 3;
    r.Erodibility = first ? 1e-5 : 2e-5;
    r.Tau_cri_L = first ? 2.0 : 4.0;
    r.toe_position = first ? 2 : 3;
    r.top_position = first ? 4 : 3;
    r.Angle_of_Repose_Wet = first ? 30.0 : -1.0;
  }
  EXPECT_EQ(records(), expected);
  // Option 5 works on a fixed mesh without bank deposition zones, so no zone file is asked for.
  EXPECT_FALSE(shown("MESH-ZONE"));
  EXPECT_EQ(echo(), "// Bank Erosion Module: n_bank_segment = number of bank segments\n2\n"
                    "// Bank Erosion Module: Pairing IDs of all Bank Zones (Toe_ID Top_ID ...)\n1 2 3 4\n"
                    "// Erodibility(m/s) Tau_cri(Pa) Toe_ID Top_ID AoR (degree)(canbe negative) for each bank "
                    "segment with Bank Type 5\n1e-5 2.0 2 4 30\n2e-5 4.0 3 3 -1\n");
}

TEST_F(SegmentTest, AngleOfReposeSegments) {
  prepare(6);
  // The segments follow the order of the answer, not that of the nodestrings: the pair 3 4 comes
  // first. The second line of angles uses 1.0 and 90, values near the limits that are still taken.
  answer("2\n3 4 1 2\n30 20\n1.0 90\n");
  std::vector<BankNodePre> expected = {toe_top(11, 5), toe_top(12, 10), toe_top(13, 15), toe_top(1, 6),
                                       toe_top(2, 7),  toe_top(3, 8),  toe_top(4, 9)};
  for (int k = 0; k < 5; ++k) {
    // The first segment now has three nodes and so two intervals, k = 0 and 1; the remaining three
    // belong to the segment of four nodes.
    expected[static_cast<std::size_t>(k)].Angle_of_Repose_Dry = k < 2 ? 30.0 : 1.0;
    expected[static_cast<std::size_t>(k)].Angle_of_Repose_Wet = k < 2 ? 20.0 : 90.0;
  }
  EXPECT_EQ(records(), expected);
  EXPECT_FALSE(shown("MESH-ZONE"));
}

// Option 4 asks for the deposition zone only, option 3 for the remesh zone as well.
TEST_F(SegmentTest, ZoneQuestionsOfTheFailureModels) {
  // An empty line says no to a zone question. Option 3 therefore needs two such lines after the
  // pair, and option 4 only one.
  const struct {
    int option;
    std::string answers;
    bool deposition, remesh;
  } cases[] = {{4, "1\n1 2\n\n", false, false},
               {4, "1\n1 2\ndep.2dm\n", true, false},
               {3, "1\n1 2\n\n\n", false, false},
               {3, "1\n1 2\ndep.2dm\nremesh.2dm\n", true, true}};
  for (const auto& c : cases) {
    SetUp();
    prepare(c.option);
    // Zone 2 is missing between 1 and 3; the count expected below is still 3, as it is the highest
    // number.
    zone_file("dep.2dm", {1, 1, 0, 0, 0, 0, 0, 3});
    zone_file("remesh.2dm", {0, 0, 0, 0, 0, 0, 0, 1});
    answer(c.answers);
    // One segment out of four BANK lines: the lines that no pair names give no records.
    EXPECT_EQ(records(), (std::vector<BankNodePre>{toe_top(1, 6), toe_top(2, 7), toe_top(3, 8), toe_top(4, 9)}));
    EXPECT_TRUE(shown(" ==> 2DM-FILE-TO-SPECIFY-MESH-ZONE-for-BANK-MATERIAL-DEPOSITION?"));
    EXPECT_EQ(shown(" ==> 2DM-FILE-TO-DEFINE-MESH-ZONE-which-will-be-ReMeshed?"), c.option == 3) << c.answers;
    EXPECT_EQ(bank.n_bank_deposition, c.deposition ? 3 : 0) << c.answers;
    // Eight cells and the unused entry 0 make nine; without a file the array stays empty instead
    // of being filled with zeros.
    EXPECT_EQ(bank.Cell_Bank_Depositon.size(), c.deposition ? 9u : 0u) << c.answers;
    EXPECT_EQ(bank.n_moving_mesh, c.remesh ? 1 : 0) << c.answers;
    if (c.remesh) {
      // cell 8 has the vertices 9 10 15 14
      std::vector<int> expected(16, -1);
      expected[0] = 0;
      for (const int iv : {9, 10, 14, 15}) expected[iv] = 0;
      EXPECT_EQ(bank.VERT_BANK, expected);
      EXPECT_NE(echo().find("// 2DM File to define MESH Zone for REMESH? YES, below is the file name:\nremesh.2dm\n"),
                std::string::npos);
    } else {
      // An empty array stands for no remesh zone given, which differs from an array with all
      // vertices at -1.
      EXPECT_TRUE(bank.VERT_BANK.empty());
    }
    TearDown();
  }
}

TEST_F(SegmentTest, RefusedAnswers) {
  const std::string one = "1\n1 2\n";
  expect_refusals([this] { prepare(5); },
                  {
                      {"0\n", "N_BANK>0 should be the input! Try Again", Stop::answer},
                      {"-1\n", "N_BANK>0 should be the input! Try Again", Stop::answer},
                      {"1 2\n", "One entry, N_BANK, is needed! Try Again", Stop::answer},
                      {"one\n", "N_BANK>0 should be the input! Try Again", Stop::answer},
                      {"4\n", "Stopped in bank_init: Not enough BANKs are specified in the nodestring", Stop::fatal, 4},
                      {"2\n1 2 3\n", "Wrong number of IDs are entered! Try Again", Stop::answer},
                      {"2\n1 2 3 5\n", "Nodestring 5 is not a BANK line", Stop::answer},
                      {"2\n1 2 3 9\n", "Nodestring 9 is not a BANK line", Stop::answer},
                      {"2\n1 1 3 4\n", "Toe_ID = Top_ID = 1 in pair 1; a pair needs two different BANK lines",
                       Stop::answer},
                      {"2\n1 2 3 x\n", "Wrong number of IDs are entered! Try Again", Stop::answer},
                      {"2\n1 3 2 4\n", "Number of nodes are not the same for the pair!", Stop::fatal, 4},
                      {one + "1e-5 2 1 3 30\n", "Toe or Top ID cannot be 1!", Stop::fatal},
                      {one + "1e-5 2 2 5 30\n", "TOE_ID and TOP_ID cannot be above the number of nodes of the segment",
                       Stop::answer},
                      {one + "1e-5 2 2 3 90.5\n", "Angle has to be < 90.0!", Stop::fatal},
                      {one + "1e-5 0 2 3 30\n", "TAU_C>0 is needed", Stop::answer},
                      {one + "1e-5 -2 2 3 30\n", "TAU_C>0 is needed", Stop::answer},
                      {one + "1e-5 high 2 3 30\n", "EROD TAU_C TOE_ID TOP_ID AOR have to be numbers", Stop::answer},
                      {one + "1e-5 2 2.5 3 30\n", "TOE_ID and TOP_ID have to be integers", Stop::answer},
                      {one + "1e-5 2 2 3\n", "FIVE entries are needed! Try Again", Stop::answer},
                  });
  // The limits are tested from outside here, with 0.5 and 90.5; the test of option 6 above takes
  // 1.0 and 90.
  expect_refusals([this] { prepare(6); },
                  {
                      {one + "0.5 30\n", "Angle has to be between 0.0 amd 90.0!", Stop::fatal},
                      {one + "30 90.5\n", "Angle has to be between 0.0 amd 90.0!", Stop::fatal},
                      {one + "30\n", "TWO entries are needed! Try Again", Stop::answer},
                  });
  // two BANK lines are one segment at most
  expect_refusals(
      [this] {
        prepare(4);
        // Has to follow prepare, which puts all four lines back.
        bank_lines = {1, 2};
      },
      {{"2\n", "Stopped in bank_init: Not enough BANKs are specified in the nodestring", Stop::fatal, 2}});
  // the deposition zone's file, named when it is missing
  expect_refusals([this] { prepare(4); },
                  {{"1\n1 2\nnone.2dm\n", "2DM file does not exist: none.2dm", Stop::answer}});
  // the largest positions and angle pass
  SetUp();
  // Back to option 5, since the cases before this used options 6 and 4.
  prepare(5);
  answer(one + "1e-5 2 4 4 90\n");
  // Record 3 is the last interval of the four-node segment. It has the answer's values too, so
  // they reach the end of the segment.
  EXPECT_EQ(bank.bank_node_pre[3].top_position, 4);
  EXPECT_EQ(bank.bank_node_pre[3].Angle_of_Repose_Wet, 90.0);
}

// Toe lines 1-2-3 (nodestring 1) and 3-4-5 (nodestring 3) with their top lines 2 and 4;
// nodestring 5 (11-12-13) with top line 6 starts a chain of its own.
struct RetreatTest : BankInitTest {
  // The toe lines of nodestrings 1 and 3 share vertex 3, where one ends and the other begins.
  // Nodestring 7 has only two nodes and is left out of bank_lines; tests that need an unequal pair
  // add it.
  void prepare() {
    pd.MOD_BANK_ERO = 2;
    nodestrings({{1, 2, 3}, {6, 7, 8}, {3, 4, 5}, {8, 9, 10}, {11, 12, 13}, {6, 7, 8}, {1, 2}});
    bank_lines = {1, 2, 3, 4, 5, 6};
    run_with(pre::bank_init_retreat);
  }
  // The field of records 1 .. n_toe_node.
  static std::vector<int> field(int BankNodePre::*member) {
    // Takes a pointer to a member, so one loop serves the different int fields. It reads
    // n_toe_node records and therefore depends on that count being right.
    std::vector<int> v;
    for (int k = 1; k <= bank.n_toe_node; ++k) v.push_back(bank.bank_node_pre[static_cast<std::size_t>(k)].*member);
    return v;
  }
};

TEST_F(RetreatTest, ToeLinesThatMeetMakeOneChain) {
  prepare();
  bank_lines = {1, 2, 3, 4};
  // The second pair line asks for lateral model 2, which takes three properties; the next asks for
  // model 1, which takes only the ratio. Then come the remesh interval in hours and an empty line
  // for no remesh zone.
  answer("1 2 3 4\n1 2\n1e-4 2.0 1.5\n1 1\n0.8\n0.5\n\n");
  // Two toe lines of three nodes give five records, because the shared vertex 3 is stored once.
  EXPECT_EQ(bank.n_toe_node, 5);
  EXPECT_EQ(field(&BankNodePre::toe_node), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(field(&BankNodePre::top_node), (std::vector<int>{6, 7, 8, 9, 10}));
  // Neighbours are given as record numbers. The ends of the chain point to themselves: record 1
  // has no predecessor and record 5 no successor.
  EXPECT_EQ(field(&BankNodePre::Toe_im1), (std::vector<int>{1, 1, 2, 3, 4}));
  EXPECT_EQ(field(&BankNodePre::Toe_ip1), (std::vector<int>{2, 3, 4, 5, 5}));
  // The shared record 3 keeps the model of the first pair; the second pair fills only records 4
  // and 5.
  EXPECT_EQ(field(&BankNodePre::lateral_method), (std::vector<int>{2, 2, 2, 1, 1}));
  for (int k = 1; k <= 5; ++k) {
    const BankNodePre& r = bank.bank_node_pre[static_cast<std::size_t>(k)];
    // The properties divide at the same place as the model: k up to 3 has those of model 2, and
    // the other two records have the ratio alone.
    EXPECT_EQ(r.Erodibility, k <= 3 ? 1e-4 : 0.0);
    EXPECT_EQ(r.Tau_cri_L, k <= 3 ? 2.0 : 0.0);
    EXPECT_EQ(r.Exponent, k <= 3 ? 1.5 : 0.0);
    EXPECT_EQ(r.L_to_V_ratio, k <= 3 ? 0.0 : 0.8);
    EXPECT_EQ(r.tau_cri_V, 0.0);
  }
  // The answer is in hours and the stored interval in seconds: 0.5 h is 1800 s.
  EXPECT_EQ(bank.remesh_time_interval, 1800.0);
  EXPECT_EQ(bank.n_moving_mesh, 0);
  EXPECT_TRUE(bank.VERT_BANK.empty());
  EXPECT_TRUE(shown("*  BANK has been used in nodestrings; number of bank zones =  2"));
  EXPECT_TRUE(shown(" ==> BANK-TYPE_and_LATERAL-EROSION-MODEL-for-BANK-SEGMENT-PAIR:   3   4"));
  EXPECT_EQ(echo(),
            "// Bank Erosion Module: Pairing IDs of all Bank Zones (Toe_ID Top_ID ...)\n1 2 3 4\n"
            "// Bank Erosion Property: Bank_Type(1=non_cohesive) lateral_model(1_to_3)\n1 2\n"
            "// Non-Cohesive Bank Property: Erodibility(m/s) Tau_cri_L(Pa) Exp\n1e-4 2.0 1.5\n"
            "// Bank Erosion Property: Bank_Type(1=non_cohesive) lateral_model(1_to_3)\n1 1\n"
            "// Non-Cohesive Bank Property: L_to_V Ratio\n0.8\n"
            "// Remesh Time Interval for Bank Reterat(in HOUR)\n0.5\n"
            "// 2DM File to define MESH Zone for Remesh? (empty-line=NO)\n \n");
}

// A pair whose toe line does not continue the previous pair's starts a new chain, even when
// it continues an earlier one; a bank type other than 1 keeps its law without properties.
TEST_F(RetreatTest, SeparateToeLinesMakeChainsOfTheirOwn) {
  prepare();
  // Model 3 takes two values, the lateral and the vertical critical stress. Bank type 2 is
  // followed by no property line, so the next line already belongs to the third pair.
  answer("1 2 5 6 3 4\n1 3\n2.0 1.0\n2 2\n1 1\n0.8\n0\n\n");
  // The pairs are taken in the order given. The pair 3 4 follows 5 6, so vertex 3 is stored a
  // second time and there are nine records.
  EXPECT_EQ(field(&BankNodePre::toe_node), (std::vector<int>{1, 2, 3, 11, 12, 13, 3, 4, 5}));
  // Each chain closes on itself: records 1, 4 and 7 are their own predecessors, and 3, 6 and 9
  // their own successors. The numbers are those of records, not of vertices.
  EXPECT_EQ(field(&BankNodePre::Toe_im1), (std::vector<int>{1, 1, 2, 4, 4, 5, 7, 7, 8}));
  EXPECT_EQ(field(&BankNodePre::Toe_ip1), (std::vector<int>{2, 3, 3, 5, 6, 6, 8, 9, 9}));
  EXPECT_EQ(field(&BankNodePre::lateral_method), (std::vector<int>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
  EXPECT_EQ(bank.bank_node_pre[1].Tau_cri_L, 2.0);
  EXPECT_EQ(bank.bank_node_pre[1].tau_cri_V, 1.0);
  // Compares the whole record, so it also shows that a bank of type 2 has all its properties at
  // their defaults.
  EXPECT_EQ(bank.bank_node_pre[4], (BankNodePre{.toe_node = 11, .top_node = 6, .lateral_method = 2, .Toe_im1 = 4,
                                                .Toe_ip1 = 5}));
  EXPECT_EQ(bank.remesh_time_interval, 0.0);  // never remeshed
}

TEST_F(RetreatTest, RemeshZoneAndOddLines) {
  // three BANK lines are one pair, and the answer names all three
  prepare();
  bank_lines = {1, 2, 7};
  zone_file("remesh.2dm", {1, 0, 0, 0, 0, 0, 0, 0});
  // After the lines come bank type 2 with model 1, which needs no properties, an interval of one
  // hour and the zone file.
  answer("1 2 7\n2 1\n1\nremesh.2dm\n");
  EXPECT_EQ(bank.n_toe_node, 3);
  EXPECT_EQ(bank.n_moving_mesh, 1);
  // cell 1 has the vertices 1 2 7 6
  std::vector<int> expected(16, -1);
  // Entry 0 belongs to no vertex and stays 0, so it must not be taken for a vertex that moves.
  expected[0] = 0;
  for (const int iv : {1, 2, 6, 7}) expected[iv] = 0;
  EXPECT_EQ(bank.VERT_BANK, expected);
  EXPECT_TRUE(shown("     Enter:  ENTER key   for NO. Entire mesh will ne remeshed."));
}

TEST_F(RetreatTest, RefusedAnswers) {
  const std::string pairs = "1 2 3 4 5 6\n";
  expect_refusals(
      [this] { prepare(); },
      {
          {"1 2 3 4\n", "Wrong number of IDs are entered! Try Again", Stop::answer},
          {"1 2 3 4 5 7\n", "Nodestring 7 is not a BANK line", Stop::answer},
          {"1 2 3 4 5 first\n", "Wrong number of IDs are entered! Try Again", Stop::answer},
          {pairs + "1\n", "2 Entries are needed! Try Again", Stop::answer},
          {pairs + "1 4\n", "Stopped in bank_init LATERAL", Stop::fatal, 4},
          {pairs + "1 0\n", "Stopped in bank_init LATERAL", Stop::fatal, 0},
          {pairs + "1 2\n1e-4 0 1.5\n", "TAU_CRI_L>0 is needed", Stop::answer},
          {pairs + "1 2\n1e-4 2 steep\n", "3 Entries are needed! Try Again", Stop::answer},
          {pairs + "1 3\n2\n", "2 Entries are needed! Try Again", Stop::answer},
          {pairs + "1 1\n0.8 1\n", "1 Entry is needed! Try Again", Stop::answer},
          {pairs + "2 1\n2 1\n2 1\n0.5 1\n", "One entry is needed! Try Again", Stop::answer},
          {pairs + "2 1\n2 1\n2 1\nsoon\n", "One entry is needed! Try Again", Stop::answer},
          {pairs + "2 1\n2 1\n2 1\n1\nnone.2dm\n", "2DM file does not exist: none.2dm", Stop::answer},
          // a toe line that is its own top line makes no bank
          {"1 2 3 3 5 6\n", "Toe_ID = Top_ID = 3 in pair 2; a pair needs two different BANK lines", Stop::answer},
          {pairs + "2 1\n2 1\n2 1\n1\na.2dm b.2dm\n", "One entry with FILE_NAME is needed. Try again!", Stop::answer},
      });
  expect_refusals(
      [this] {
        prepare();
        bank_lines = {1, 2, 3, 4, 5, 7};
      },
      {{"1 7 3 4 5 2\n", "Number of nodes are not the same for the pair!", Stop::fatal, 3}});
  expect_refusals(
      [this] {
        prepare();
        // A single BANK line makes no pair. The stop comes before any question, which is why the
        // case has no answers.
        bank_lines = {1};
      },
      {{"", "Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK=2 is used", Stop::fatal, 1}});
}

// The whole bank dialogue of each option, then its answer echo replayed as a script: the
// same bank records.
TEST_F(BankInitTest, AnswerEchoReplaysToTheSameRecords) {
  const struct {
    int option;
    std::vector<int> lines;
    std::string answers;
  } cases[] = {
      {1, {1, 2}, "1 5\n2\n1000 2000 ZERO\n10 20 \"my rates.dat\"\ndep.2dm\n"},
      {2, {1, 2, 3, 4}, "2 -1500\n1 2 3 4\n1 2\n1e-4 2.0 1.5\n1 3\n2 1\n0.5\nremesh.2dm\n"},
      {3, {1, 2}, "3 10\n1\n1 2\ndep.2dm\nremesh.2dm\n"},
      {5, {1, 2, 3, 4}, "5 2\n2\n1 2 3 4\n1e-5 2.0 2 3 30\n2e-5 4.0 2 2 -1\n"},
      {6, {1, 2, 3}, "6 1\n1\n3 1\n30 20\n"},
  };
  // Run before the first dialogue and again before the replay, so both start from the same lines,
  // switches and files.
  const auto prepare = [this](const std::vector<int>& lines) {
    pd.MOD_EROSION = 2;
    pd.hide_flag = 0;
    nodestrings({{1, 2, 3}, {6, 7, 8}, {3, 4, 5}, {8, 9, 10}});
    bank_lines = lines;
    zone_file("dep.2dm", {0, 1, 1, 0, 0, 2, 2, 0});
    zone_file("remesh.2dm", {1, 1, 0, 0, 0, 0, 0, 0});
    file("my rates.dat", "// t Qs1\n0 1.5\n");
    // The bank question runs first because it sets MOD_BANK_ERO, and that decides which set-up
    // takes the remaining answers. Options 3 to 6 share one function.
    section = [this](pre::WordBuf& w) {
      pre::sec_bank_option(w);
      if (pd.MOD_BANK_ERO == 1) pre::bank_init_user(w, bank_lines);
      if (pd.MOD_BANK_ERO == 2) pre::bank_init_retreat(w, bank_lines);
      if (pd.MOD_BANK_ERO >= 3) pre::bank_init_segments(w, bank_lines);
    };
  };
  const auto records = [] {
    // Starts from an empty text, so that the result holds the records of this call alone and two
    // results can be compared.
    pre::case_text = pre::CaseText{};
    pre::wrt_bank_records();
    pre::wrt_bank_type1_records();
    return pre::case_text.buf;
  };
  for (const auto& c : cases) {
    SetUp();
    prepare(c.lines);
    answer(c.answers);
    EXPECT_EQ(pd.MOD_BANK_ERO, c.option);
    // Both texts are saved before the fixture is torn down; the replay needs the echo as its
    // input.
    const std::string written = records(), sof = echo();
    // A copy, because the replay fills the same global bank again.
    const pre::BankData first = bank;
    // Without this check two empty texts would agree below and the comparison would show nothing.
    EXPECT_NE(written, "") << c.answers;
    TearDown();

    SetUp();
    prepare(c.lines);
    // The echo holds label lines as well as answers, so this also requires that the dialogue skips
    // them and takes the line with one blank as an empty answer.
    answer(sof);
    // Compares the data in memory, and the next check the text of the case file, so a difference
    // in a field that is not written out is found as well.
    EXPECT_EQ(bank, first) << sof;
    EXPECT_EQ(records(), written) << sof;
    TearDown();
  }
}

}  // namespace
