// The culvert-crossing block of the structures section: the crossing file and its mode (the
// extension rewritten to .table, DYN against DY), the program's location in live mode, the
// count, the parameter card (WSE_DOWN in feet, the direction, HEAD and the BCDATA words), the
// project-file reader's CROSSGUID lines, FULL mode, and the refusals.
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

using secstrtest::end_of_section;

struct SecStrHy8Test : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
    // 4 and 7 the crossing strings, 5 and 6 BCDATA UP and DOWN
    secstrtest::eight_nodestrings("UP", "DOWN");
    struc.N_HY8 = 2;
    file("culvert.table", "tables\n");
    file("a.b.table", "tables\n");
    file("x.table", "tables\n");
    file("road.hy8", "CROSSGUID {A1} road\ncrossguid {B2}\nCROSSGUIDS {C3}\nCROSS {D4}\nCROSSGUID {E5}\n");
    file("hy8.exe", "");
  }
  const pre::Hy8Record& crossing(int i) const { return struc.hy8_list.at(static_cast<std::size_t>(i)); }
};

TEST_F(SecStrHy8Test, FileNameAndMode) {
  struct Case {
    std::string answer;
    std::string file;  // as stored
    int table;
  };
  const Case cases[] = {
      {"culvert", "culvert.table", 1},       {"a.b.TABLE", "a.b.table", 1},
      {"x.hy8 DY", "x.table", 1},            {"road.hy8 DYN", "road.hy8", 0},
      {"road.hy8 dynamic", "road.hy8", 0},   {"\"sub.d/culvert\"", "sub.d/culvert.table", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    std::filesystem::create_directory(dir / "sub.d");
    file("sub.d/culvert.table", "tables\n");
    const std::string program = c.table == 0 ? ".\n" : "";
    answer(c.answer + "\n" + program + "\n" + end_of_section);
    EXPECT_EQ(struc.hy8_file, c.file) << c.answer;
    EXPECT_EQ(struc.N_HY8_TABLE, c.table) << c.answer;
    EXPECT_EQ(struc.hy8_folder, c.table == 0 ? "./hy8.exe" : "NO_USE") << c.answer;
    EXPECT_EQ(struc.N_HY8, 0);
  }
  SetUp();
  answer("culvert\n\n" + std::string(end_of_section));
  EXPECT_EQ(echo().rfind("// HY8: Crossing Flow Data File Name (Table) [DYNAMIC Mode is discouraged]\n\"culvert.table\"  \n"
                        "// Any InStream HY8 Culverts? (empty-line or 0 = NO)\n \n",
                        0),
            0u)
      << echo();
}

TEST_F(SecStrHy8Test, ParameterCards) {
  answer("x.table\n1\n4 7 \"Main St\" 100.0 3 4 ENGLISH HEAD\n" + std::string(end_of_section));
  ASSERT_EQ(struc.N_HY8, 1);
  const pre::Hy8Record& h = crossing(1);
  EXPECT_EQ(h.pair.nodes_up, (std::vector<int>{0, 41, 42, 43}));
  EXPECT_EQ(h.pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
  EXPECT_EQ(h.crossing_name, "Main St");
  EXPECT_NEAR(h.WSE_DN, 30.48006096, 1e-8);
  EXPECT_EQ(h.UNIT, "EN");
  EXPECT_NEAR(h.VX, 0.6, 1e-15);
  EXPECT_NEAR(h.VY, 0.8, 1e-15);
  EXPECT_EQ(h.HEAD, 1);
  EXPECT_EQ(h.bcdata.N_Up, 0);
  EXPECT_NE(echo().find("// HY8: Number of HY8 culvert crossings:\n   1\n"
                        "// Structure HY8: BD String IDs & BCDATA for each Culvert: UP_ID DN_ID [UP_WSE DN_WSE]\n"
                        "4 7 \"Main St\" 100.0 3 4 ENGLISH HEAD\n"),
            std::string::npos)
      << echo();

  struct Case {
    std::string optional;
    int HEAD, N_Up, N_Dn;
  };
  const Case cases[] = {{"", 0, 0, 0},           {"HEAD", 1, 0, 0},       {"NO HEAD", 1, 0, 0},
                        {"UP DOWN", 0, 3, 3},    {"UP DOWN HEAD", 1, 3, 3}, {"NO DOWN", 0, 0, 3},
                        {"HEAD UP NO", 1, 3, 0}};
  for (const Case& c : cases) {
    SetUp();
    answer("x.table\n1\n4 7 MAIN -999 DEF 0.5 XX " + c.optional + "\n" + end_of_section);
    const pre::Hy8Record& k = crossing(1);
    EXPECT_EQ(k.HEAD, c.HEAD) << c.optional;
    EXPECT_EQ(k.bcdata.N_Up, c.N_Up) << c.optional;
    EXPECT_EQ(k.bcdata.N_Dn, c.N_Dn) << c.optional;
    EXPECT_EQ(k.WSE_DN, -999.0);
    EXPECT_EQ(k.UNIT, "XX");  // not checked without a downstream level
    EXPECT_EQ(k.VX, 0.0);
    EXPECT_EQ(k.VY, 0.0);
  }
}

TEST_F(SecStrHy8Test, LiveModeNamesFromTheProjectFile) {
  // two CROSSGUID lines in any case are taken; CROSSGUIDS and CROSS are not such lines
  struc.N_HY8 = 4;
  answer("road.hy8 DYNAMIC\nhy8.exe\n2\n4 7 \"Main St\" -999 DEF DEF SI\n1 2 OTHER -999 DEF DEF SI\n" +
         std::string(end_of_section));
  EXPECT_EQ(struc.hy8_folder, "hy8.exe");
  EXPECT_EQ(crossing(1).crossing_name, "Main St");  // the card's name replaces the file's
  EXPECT_EQ(crossing(2).crossing_name, "OTHER");
  EXPECT_NE(echo().find("// HY8 Executable Location\n\"hy8.exe\"\n"), std::string::npos);

  struct Case {
    int crossings;
    const char* name1;
    const char* name2;
  };
  for (const Case& c : {Case{2, "{A1}", "{B2}"}, Case{4, "", ""}}) {
    SetUp();
    struc.hy8_file = "road.hy8";
    struc.hy8_list.assign(static_cast<std::size_t>(c.crossings) + 1, {});
    struc.N_HY8 = c.crossings;
    if (c.crossings == 4) {
      const zan::Stop stop = testsupport::stop_of([&] { pre::hy8_read(wb); });
      EXPECT_EQ(std::string(stop.what()), "Stopped in hy8_read N_HY8");
      EXPECT_EQ(stop.code, 3);  // {A1}, {B2} and {E5}
      continue;
    }
    pre::hy8_read(wb);
    EXPECT_EQ(crossing(1).crossing_name, c.name1);
    EXPECT_EQ(crossing(2).crossing_name, c.name2);
  }
  SetUp();
  struc.hy8_file = "none.hy8";
  struc.N_HY8 = 1;
  const zan::Stop stop = testsupport::stop_of([&] { pre::hy8_read(wb); });
  EXPECT_EQ(std::string(stop.what()), "Error in reading HY8 input file in hy8_read");
}

TEST_F(SecStrHy8Test, Refusals) {
  expect_refusals([] {},
                  {
                      {"\n", " Error in the entry of FILENAME [MODE]", zan::Stop::fatal, 0},
                      {"none\n", "HY8 Input File does not exist", zan::Stop::answer},
                      {"none.hy8 DYN\n", "HY8 Input File does not exist", zan::Stop::answer},
                      {"road.hy8 DYN\n\n", " Filename is needed", zan::Stop::fatal, 0},
                      {"road.hy8 DYN\nnowhere\n", "Specified HY8 exe does not exist", zan::Stop::answer},
                      {"x\n1 2\n", "one Integer N_HY8 is needed", zan::Stop::answer},
                      {"x\n0\n", "N_HY8<=0 occured in sec_str; try again!", zan::Stop::fatal, 0},
                      {"x\n2\n", "Not enough pairs of nodetrsings are specified as HY8 crossings! sec_str",
                       zan::Stop::fatal, 2},
                      {"x\n1\n4 7 A -999 DEF DEF\n", "Not enough values entered", zan::Stop::answer},
                      {"x\n1\n4 7 A 100 DEF DEF FT\n", "UNIT should be SI or EN for WSE_DOWN entry! Try Again",
                       zan::Stop::answer},
                      {"x\n1\n8 7 A -999 DEF DEF SI\n", "Number of nodes exceeded 500 in sec_str HY8_up",
                       zan::Stop::fatal, 501},
                      {"x\n1\n4 8 A -999 DEF DEF SI\n", "Number of nodes exceeded 500 in sec_str HY8_dn",
                       zan::Stop::fatal, 501},
                      {"x\n1\n4 7 A -999 0 0 SI\n", "Stopped in sec_str: Downstream HY8 velocity vector < 1.0e-10",
                       zan::Stop::fatal, 1},
                      {"x\n1\n4 7 A -999 DEF DEF SI NO\n",
                       "Stopped in sec_str HY8: 2 entries, UP_WSE DN_WSE, are needed for each HY8", zan::Stop::fatal, 8},
                      {"x\n1\n4 7 A -999 DEF DEF SI NO NO NO\n",
                       "Stopped in sec_str HY8: more than 2 entries [UP_WSE DN_WSE] are detected!", zan::Stop::fatal,
                       10},
                      {"x\n1\n4 7 A -999 DEF DEF SI IN NO\n",
                       "Stopped in sec_str: upstream BCDATA Label cannot be matched HY8", zan::Stop::fatal, 2},
                      {"x\n1\n4 7 A -999 DEF DEF SI NO IN\n",
                       "Stopped in sec_str: Downstream BCDATA Label cannot be matched HY8", zan::Stop::fatal, 2},
                  });
  // the pair tables hold 100 crossings
  SetUp();
  struc.N_HY8 = 202;
  const zan::Stop many = stop_answering("x\n101\n");
  EXPECT_EQ(std::string(many.what()), "Number of HY8 crossings exceeds 100 in sec_str");
  EXPECT_EQ(many.code, 101);
  TearDown();
  // on the keyboard a missing file shows the name it looked for
  SetUp();
  type_answers("nothere.hy8\nculvert\n\n" + std::string(end_of_section));
  EXPECT_TRUE(shown(" ==> The file name read-in is: nothere.table"));
  EXPECT_EQ(struc.hy8_file, "culvert.table");
}

// FULL mode: half the HY8 strings, the pair and parameter cards by crossing number, and the
// echo line built from the values.
TEST_F(SecStrHy8Test, FullModeCards) {
  pd.MODE_TYPE = 3;
  file("run.dododude", "HY8FILE culvert.table\nHY8PARAMS 1 100 EN \"Main St\" 0 DEF DEF HEAD\n"
                       "HY8NODESTRINGS 1 4 7\nNOBSTR 0\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  ASSERT_EQ(struc.N_HY8, 1);
  EXPECT_EQ(crossing(1).pair.nodes_dn, (std::vector<int>{0, 71, 72, 73}));
  EXPECT_NEAR(crossing(1).WSE_DN, 100.0 / 3.2808333333333333, 1e-12);
  EXPECT_EQ(crossing(1).HEAD, 1);
  EXPECT_NE(echo().find("   4    7  \"Main St\"      30. EN HEAD\n"), std::string::npos) << echo();
}

}  // namespace
