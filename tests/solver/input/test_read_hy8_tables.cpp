// The HY-8 table file: tables in SI and English units, crossing names (quoted, or the
// second word) tied to crossings and HY-8 links by their whole name, and the messages.
#include <gtest/gtest.h>

#include "solver/input/read_hy8_tables.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::structures;
using soltest::SolverTest;
using soltest::write_file;

const std::string one_crossing =
    "HY-8 tables\n"
    "UNITS SI\n"
    "HY8-N_Crossings 1\n"
    "// the only crossing\n"
    "CROSSING 1\n"
    "  \"Main\"\n"
    "FORWARD_TABLE 2 3\n"
    "0 10 20\n"
    "100 101 102\n"
    "REVERSE_TABLE 2 2\n"
    "0 5\n"
    "100 100.5\n";

struct Hy8TableTest : SolverTest {
  // Crossings are appended, so repeated calls build up the list in the order of the calls.
  void crossings(std::initializer_list<const char*> names) {
    for (const char* n : names) structures.hy8_data.emplace_back().CROSSING_ID = n;
  }
  // a weir link (no table) and an HY-8 link
  void hy8_link(const char* name) {
    // The weir link comes first to show that it gets no table, and it puts the HY-8 link in second
    // place, which is the 2 in the stop code for an unmatched link.
    structures.link_data.emplace_back().ITVF = -10;
    sol::LinkData& l = structures.link_data.emplace_back();
    // The value -30 is what makes this an HY-8 link whose name is looked up.
    l.ITVF = -30;
    l.CROSSING_NAME = name;
  }
  void read(const std::string& text) {
    write_file(dir / "t.table", text);
    // The name is passed with quotes and outer blanks, and the reader has to remove both to find
    // t.table.
    sol::read_hy8_tables("  \"t.table\"  ");
  }
};

using soltest::edited;

TEST_F(Hy8TableTest, EnglishTablesAreStoredInSiUnits) {
  // The name in the file is unquoted and in mixed case, the unit is in small letters and the
  // forward keyword is cut to FOR; all of them must be accepted.
  crossings({"MAIN"});
  read(
      "HY-8 tables\nUNITS en\nHY8-N_Crossings 1\nCROSSING 1\nCrossing Main\n"
      "FOR 2 2\n0 35.31445483391204\n3.2808333333333333 6.5616666666666666\n"
      "REVERSE_TABLE 2 2\n0 70.62890966782408\n32.808333333333333 0\n");
  // An assertion that ends the test, because the lines below index into the vector.
  ASSERT_EQ(structures.hy8_tables.size(), 1u);
  sol::Hy8Table& f = structures.hy8_tables[0].forward;
  // at() counts rows and columns from 1. About 35.31 cubic feet per second are 1 cubic metre per
  // second, and 3.28 feet in the row below are 1 metre.
  EXPECT_NEAR(f.at(1, 2), 1.0, 1e-12);  // cubic feet per second
  EXPECT_NEAR(f.at(2, 1), 1.0, 1e-15);  // feet
  EXPECT_NEAR(f.at(2, 2), 2.0, 1e-15);
  EXPECT_NEAR(structures.hy8_tables[0].reverse.at(1, 2), 2.0, 1e-12);
  EXPECT_NEAR(structures.hy8_tables[0].reverse.at(2, 1), 10.0, 1e-14);
  // Table indices count from 1, and 0 stands for no table.
  EXPECT_EQ(structures.hy8_data[0].table_index, 1);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_aux));
}

TEST_F(Hy8TableTest, SiTablesAsReadWithRowsOverSeveralLines) {
  crossings({"MAIN"});
  // The first row is split over two lines. Values are taken until the row has its three columns,
  // whatever the line ends.
  read(edited(one_crossing, "0 10 20\n", "0 10\n20\n"));
  const sol::Hy8Table& f = structures.hy8_tables[0].forward;
  EXPECT_EQ(f.rows, 2);
  EXPECT_EQ(f.cols, 3);
  // Values are stored row by row: the three of row 1, then the three of row 2.
  EXPECT_EQ(f.value, (std::vector<double>{0, 10, 20, 100, 101, 102}));
  EXPECT_EQ(structures.hy8_tables[0].reverse.value, (std::vector<double>{0, 5, 100, 100.5}));
}

// Names tie a table to crossings and HY-8 links when they are equal, case and outer blanks
// aside; one table may serve several of them.
TEST_F(Hy8TableTest, CrossingNamesMatchWhole) {
  crossings({"MAIN STREET", "MAIN STREET"});
  hy8_link("MAIN STREET");
  // Blanks inside the quotes are trimmed and the text after the closing quote is ignored, but the
  // blank between the two words is part of the name.
  read(edited(one_crossing, "  \"Main\"\n", "\"  main street \" and more\n"));
  EXPECT_EQ(structures.hy8_data[0].table_index, 1);
  EXPECT_EQ(structures.hy8_data[1].table_index, 1);
  EXPECT_EQ(structures.link_data[1].table_index, 1);
  EXPECT_EQ(structures.link_data[0].table_index, 0);  // not an HY-8 link

  // Near misses: a name that is the beginning of another, in both directions, or differs only by
  // an inner blank must not match. The last row has an opening quote without its partner.
  const struct {
    std::vector<const char*> crossings;
    const char* link;  // HY-8 link name, or none
    std::string name_line;
    std::string message;
    long code;
  } rows[] = {
      {{"BRIDGE1"}, nullptr, "\"BRIDGE\"", "Stopped in read_input2.f90: HY8 ID in input is not in the TABLE", 1},
      {{"MAIN", "BRIDGE"},
       nullptr,
       "\"BRIDGE12\"",
       "Stopped in read_input2.f90: HY8 ID in input is not in the TABLE",
       1},
      {{"MAIN"},
       "MAINSTREET",
       "Crossing Main",
       "Stopped in read_input2.f90: HY8 ID in input is not in the TABLE #2",
       2},
      {{}, "MAIN", "\"Main", "Stopped in read_input2.f90: HY8 crossing name without its closing quote", 1},
  };
  for (const auto& r : rows) {
    // The crossings and links of the row before must be gone, otherwise their unmatched names
    // could cause the stop instead.
    SetUp();
    for (const char* c : r.crossings) crossings({c});
    if (r.link) hy8_link(r.link);
    soltest::expect_stop([&] { read(edited(one_crossing, "  \"Main\"", r.name_line)); }, r.message, r.code);
    TearDown();
  }
}

TEST_F(Hy8TableTest, ACrossingOrLinkMatchedTwiceStops) {
  // The count is raised to 2 as well, or the second crossing would not be read. Its name differs
  // from the first only in case, so both tables fit MAIN.
  const std::string two = edited(edited(one_crossing, "HY8-N_Crossings 1", "HY8-N_Crossings 2"), "100 100.5\n",
                                 "100 100.5\nCROSSING 2\n\"MAIN\"\nFORWARD_TABLE 1 1\n0\nREVERSE_TABLE 1 1\n0\n");
  // OTHER has no table at all, yet the double match is what gets reported: it is found before the
  // check for names without a table.
  crossings({"OTHER", "MAIN"});
  soltest::expect_stop([&] { read(two); }, "Stopped in read_input2: Mismatch in HY8 ID", 2);
  // Without a new SetUp the crossing MAIN would still be there and stop first, with the message
  // that lacks #2.
  SetUp();
  hy8_link("MAIN");
  soltest::expect_stop([&] { read(two); }, "Stopped in read_input2: Mismatch in HY8 ID #2", 2);
}

TEST_F(Hy8TableTest, HeaderAndTableMessagesTable) {
  // Each row replaces one piece of the valid file. For a malformed header line the code is the
  // number of words found on it, so a lone HY8-N_Crossings gives 1; for a table row that does not
  // read it is the row's number.
  const struct {
    std::string from, to, message;
    long code;
  } rows[] = {
      {"UNITS SI", "UNITS SI x", "Stopped in read_input2.f90 UNITS", 3},
      {"HY8-N_Crossings 1", "HY8-N_Crossings", "Stopped in read_input2.f90 HY8-N_Crossings", 1},
      {"HY8-N_Crossings 1", "HY8-N_Crossings one", "Stopped in read_input2.f90 HY8-N_Crossings", 2},
      {"FORWARD_TABLE 2 3", "FORWARD_TABLE 2", "Stopped in read_input2.f90 HY8 Forward_TABLE Line error", 2},
      {"FORWARD_TABLE 2 3", "BACKWARD_TABLE 2 3", "Stopped in read_input2.f90 HY8 Forward_TABLE Line error", 3},
      {"FORWARD_TABLE 2 3", "FO 2 3", "Stopped in read_input2.f90 HY8 Forward_TABLE Line error", 3},
      {"FORWARD_TABLE 2 3", "FORWARD 0 3", "Stopped in read_input2.f90: Number of Row or Col < 1 in Forward Table", 1},
      {"REVERSE_TABLE 2 2", "FORWARD_TABLE 2 2", "Stopped in read_input2.f90 HY8 Reverse_TABLE Line error", 3},
      {"REVERSE_TABLE 2 2", "REV 2 -1", "Stopped in read_input2.f90: Number of Row or Col < 1 in Reverse Table", 1},
      {"100 101 102", "100 101 x",
       "Stopped in read_input2.f90: row 2 of the forward table of crossing 1 does not read in t.table (line 9 of "
       "t.table): \"x\" is not a finite number",
       2},
      {"100 101 102", "100 1e999 102",
       "Stopped in read_input2.f90: row 2 of the forward table of crossing 1 does not read in t.table (line 9 of "
       "t.table): \"1e999\" is not a finite number",
       2},
      {"100 100.5\n", "100\n",
       "Stopped in read_input2.f90: row 2 of the reverse table of crossing 1 does not read in t.table: the file ends",
       2},
      {"FORWARD_TABLE 2 3", "FORWARD_TABLE two 3",
       "\n *** Error in reading input data\n     when WORD_TO_INT tries to read WORD=two\n     at line 7 of t.table", 1},
      {"HY8-N_Crossings 1", "HY8-N_Crossings 2", "Stopped in read_input2.f90: the HY8 Table File ends too early", 2},
      // counts no table file can hold stop before anything is allocated for them
      {"HY8-N_Crossings 1", "HY8-N_Crossings 2000000000",
       "Stopped in read_input2.f90: HY8-N_Crossings = 2000000000 is more than the HY8 Table File can hold", 0},
      {"FORWARD_TABLE 2 3", "FORWARD_TABLE 2000000000 2000000000",
       "Stopped in read_input2.f90: Rows x Columns = 4000000000000000000 is more than the HY8 Table File can hold", 1},
  };
  for (const auto& r : rows) {
    SetUp();
    // The crossing matches the name in the file, so a stop can come only from the edited piece.
    crossings({"MAIN"});
    soltest::expect_stop([&] { read(edited(one_crossing, r.from, r.to)); }, r.message, r.code);
    TearDown();
  }
}

TEST_F(Hy8TableTest, AMissingFileIsAPlainStop) {
  // The message shows the name as it was passed, quotes included, although they are removed to
  // open the file.
  soltest::expect_stop([] { sol::read_hy8_tables("\"none.table\""); },
                       "\n *** ERROR: unable to open HY8 Table File in read_input2.f90! name: \"none.table\"");
  EXPECT_EQ(screen.str(), "\n *** ERROR: unable to open HY8 Table File in read_input2.f90! name: \"none.table\"\n");
}

}  // namespace
