// habitat_input.dat: keywords in any case and cut to their minimum, lines ignored, values and
// their units, the refusals (too few words, bad words, values out of range, missing files,
// keywords every run needs); and the habitat mode the first pass enters from the input name,
// with the case named by the first restart file.
#include <gtest/gtest.h>

#include <functional>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input1.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::habitat_input;
using soltest::SolverTest;
using soltest::write_file;

// A whole file: every keyword a run needs, then `more` (later lines take the place of earlier
// ones), then END.
std::string habitat_input_text(const std::string& more = {}) {
  return "// habitat run\n"
         "RST_FILE case_RST1.dat\n"
         "PANEL_FILE NO_PANEL\n"
         "XS_INFO SAME 10\n"
         "2D_FORMAT ZANC SI\n"
         "DIS_TO_COVER NO_COVER\n" +
         more + "END\n";
}

struct HabitatInputTest : SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    for (const char* file : {"case_RST1.dat", "a.dat", "b.dat", "p.2dm", "g.2dm", "cover.shp", "veg.2dm"})
      write_file(dir / file, "");
    write_file(dir / "l.dat", "0 0\n// a comment\n\n10 0\n");
    write_file(dir / "r.dat", "0 30\n");
    write_file(dir / "c.dat", "0 15\n5 15\n10 15\n");
  }
  bool read(const std::string& text) {
    write_file(dir / "habitat_input.dat", text);
    return runs([] { sol::read_habitat_input(); });
  }
};

TEST_F(HabitatInputTest, KeywordsValuesAndUnits) {
  const double ft = zan::feet_per_metre;
  const struct {
    std::string lines;
    std::function<void()> check;
  } cases[] = {
      {"", [] {
         EXPECT_EQ(habitat_input.RST_FILES[0], "case_RST1.dat");
         EXPECT_EQ(habitat_input.RST_FILES[1], "");
         EXPECT_EQ(habitat_input.panel_file, "NO_PANEL");
         EXPECT_EQ(habitat_input.geo_panel_file, "NO_PANEL");
         EXPECT_EQ(habitat_input.panel_flag, 1);
         EXPECT_EQ(habitat_input.xs_mode, sol::xs_mode_same);
         EXPECT_EQ(habitat_input.D_interval, 10.0);
         EXPECT_EQ(habitat_input.map_form, sol::habitat_map_zanc);
         EXPECT_EQ(habitat_input.unit_system, sol::habitat_unit_si);
         EXPECT_EQ(habitat_input.cover_shapefile, "NO_COVER");
         EXPECT_EQ(habitat_input.cover_2dm, "NO_USE");
       }},
      // shortened to the minimum, any case; a later line replaces the first names
      {"rst a.dat b.dat\n", [] {
         EXPECT_EQ(habitat_input.RST_FILES[0], "a.dat");
         EXPECT_EQ(habitat_input.RST_FILES[1], "b.dat");
       }},
      {"panel_f p.2dm g.2dm 0\n", [] {
         EXPECT_EQ(habitat_input.panel_file, "p.2dm");
         EXPECT_EQ(habitat_input.geo_panel_file, "g.2dm");
         EXPECT_EQ(habitat_input.panel_flag, 0);
         EXPECT_EQ(sol::case_data.panel_zero_shift, 0);
       }},
      {"PANEL_FILE p.2dm\n", [] {
         EXPECT_EQ(habitat_input.geo_panel_file, "");
         EXPECT_EQ(sol::case_data.panel_zero_shift, 1);
       }},
      {"rip 1.5 3 ft\n", [ft] {
         EXPECT_DOUBLE_EQ(habitat_input.riparian_H1, 1.5 / ft);
         EXPECT_DOUBLE_EQ(habitat_input.riparian_H2, 3 / ft);
       }},
      // limits of 0, a band of no height, and below the water surface: all taken
      {"HAB_FRY 0 0 0\nRIPARIAN -1 -1 m\nHAB_ADULT 0 m\n", [] {
         EXPECT_EQ(habitat_input.fry.H_max, 0.0);
         EXPECT_EQ(habitat_input.riparian_H1, -1.0);
         EXPECT_EQ(habitat_input.riparian_H2, -1.0);
       }},
      {"dis_to_cov cover.shp veg.2dm\n", [] {
         EXPECT_EQ(habitat_input.cover_shapefile, "cover.shp");
         EXPECT_EQ(habitat_input.cover_2dm, "veg.2dm");
       }},
      {"DIS_TO_COVER cover.shp\n", [] { EXPECT_EQ(habitat_input.cover_2dm, "NO_USE"); }},
      // too short, or longer than the keyword: not read (their files do not exist)
      {"rs gone.dat\npanel gone.2dm\nhab_f 1 2 3\nrst_files gone.dat\n", [] {
         EXPECT_EQ(habitat_input.RST_FILES[0], "case_RST1.dat");
         EXPECT_EQ(habitat_input.panel_file, "NO_PANEL");
         EXPECT_EQ(habitat_input.fry.V_max, 0.0);
       }},
      {"2D_FORMAT tec en\n", [] {
         EXPECT_EQ(habitat_input.map_form, sol::habitat_map_tec);
         EXPECT_EQ(habitat_input.unit_system, sol::habitat_unit_english);
       }},
      {"HAB_ADULT 2.0 ft\n", [ft] { EXPECT_DOUBLE_EQ(habitat_input.adult_H, 2.0 / ft); }},
      {"HAB_ADULT 2.0 feet2\n", [] { EXPECT_EQ(habitat_input.adult_H, 2.0); }},
      {"TOPO_FEATURES 3.0 FEET\n", [ft] { EXPECT_DOUBLE_EQ(habitat_input.topo_DIS, 3.0 / ft); }},
      // commas and tabs between words, comment lines of every kind
      {"  ! fry\n*** pre-smolt\nHAB_FRY 0.5, 1.2,\t30\nhab_pst 0.8 2.5 50\n", [] {
         EXPECT_EQ(habitat_input.fry.V_max, 0.5);
         EXPECT_EQ(habitat_input.fry.H_max, 1.2);
         EXPECT_EQ(habitat_input.fry.D_Cover_Max, 30.0);
         EXPECT_EQ(habitat_input.pst.D_Cover_Max, 50.0);
       }},
      {"XS_INFO l.dat r.dat c.dat 25\n", [] {
         EXPECT_EQ(habitat_input.xs_mode, sol::xs_mode_files);
         EXPECT_EQ(habitat_input.Center_filename, "c.dat");
         EXPECT_EQ(habitat_input.np_left, 2);
         EXPECT_EQ(habitat_input.np_right, 1);
         EXPECT_EQ(habitat_input.np_center, 3);
         EXPECT_EQ(habitat_input.D_interval, 25.0);
       }},
      // the lines after END are never read
      {"END\nHAB_FRY x y z\nRST_FILE gone.dat\n", [] { EXPECT_EQ(habitat_input.fry.V_max, 0.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_TRUE(read(habitat_input_text(c.lines))) << stop_message;
    c.check();
  }
  // a file without END is read to its end
  std::string no_end = habitat_input_text("HAB_PST 1 2 3\n");
  no_end.resize(no_end.size() - 4);
  EXPECT_TRUE(read(no_end)) << stop_message;
  EXPECT_EQ(habitat_input.pst.H_max, 2.0);
}

// A line whose first word is no keyword is ignored, as before, but named on the screen and
// kept for the progress file, with the keywords the word resembles; comment and blank lines,
// and lines after END, are passed over without a word. The lines spelt right are read.
TEST_F(HabitatInputTest, LinesWithoutAKeywordAreNamed) {
  const auto warning = [](int line, const std::string& text, const std::string& resembles) {
    const std::string first = text.substr(0, text.find(' '));
    return "\n *** WARNING: line " + std::to_string(line) + " of habitat_input.dat is ignored: its first word, " +
           first + ", is no keyword\n     " + text + "\n" + (resembles.empty() ? "" : "     " + first + resembles + "\n");
  };
  const struct {
    std::string lines, shown;
  } cases[] = {
      {"HAB_FYR 0.4 0.5 5\nHAB_PST 0.6 1.0 10\n",
       warning(7, "HAB_FYR 0.4 0.5 5", " resembles the keyword HAB_FRY, which may be shortened to no fewer than 7 letters")},
      // shortened below the minimum, longer than the keyword, two letters swapped, one left out
      {"hab_f 1 2 3\n", warning(7, "hab_f 1 2 3", " resembles the keyword HAB_FRY, which may be shortened to no fewer than 7 letters")},
      {"rst_files a.dat\n",
       warning(7, "rst_files a.dat", " resembles the keyword RST_FILE, which may be shortened to no fewer than 3 letters")},
      {"RTS_F a.dat\n",
       warning(7, "RTS_F a.dat", " resembles the keyword RST_FILE, which may be shortened to no fewer than 3 letters")},
      {"RIPARIN 1 2 M\n",
       warning(7, "RIPARIN 1 2 M", " resembles the keyword RIPARIAN, which may be shortened to no fewer than 3 letters")},
      {"HAB 1 2 3\n", warning(7, "HAB 1 2 3",
                               " resembles the keywords HAB_FRY, HAB_PST and HAB_ADULT, which may be shortened to no "
                               "fewer than 7, 7 and 6 letters")},
      // nothing near
      {"VELOCITY 1 2\n\t# note\n", warning(7, "VELOCITY 1 2", "") + warning(8, "# note", "")},
      // comments of every kind and blank lines, and what follows END, say nothing
      {"// c\n  ! c\n*** c\n\n   \nEND\nHAB_FYR 1 2 3\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    screen.str("");
    ASSERT_TRUE(read(habitat_input_text(c.lines))) << stop_message;
    EXPECT_EQ(screen.str(), "\n ==> Start Reading habitat_input.dat file\n" + c.shown);
    std::string kept;
    for (const std::string& line : habitat_input.warnings) kept += line + "\n";
    EXPECT_EQ(kept, c.shown);
  }
  // the lines spelt right are read as they would be without the misspelt one
  ASSERT_TRUE(read(habitat_input_text("HAB_FYR 0.4 0.5 5\nHAB_PST 0.6 1.0 10\n")));
  EXPECT_EQ(habitat_input.fry.V_max, 0.0);
  EXPECT_EQ(habitat_input.pst.V_max, 0.6);
  EXPECT_EQ(habitat_input.pst.D_Cover_Max, 10.0);
}

TEST_F(HabitatInputTest, Refusals) {
  const auto without = [](const std::string& line) {
    std::string text = habitat_input_text();
    return text.erase(text.find(line), line.size());
  };
  const struct {
    std::string text, message;
    long code;  // of a framed stop; -1 a plain one
  } cases[] = {
      {habitat_input_text("2D_FORMAT zan si\n"), "TEC or ZANC is needed for the 2D FORMAT", 3},
      {habitat_input_text("2D_FORMAT ZANC S\n"), "SI or EN is needed for the UNIT #3", 3},
      {habitat_input_text("2D_FORMAT ZANC\n"), "2D_FORMAT FORM UNIT are needed", 2},
      {habitat_input_text("PANEL_FILE a.dat b.dat 2\n"), "0 or 1 should be appended to the panel file name", 2},
      {habitat_input_text("PANEL_FILE\n"), "One or two entries are needed after PANEL_FILE", 1},
      {habitat_input_text("RST_FILE\n"), "RST_FILES: at least 1 RST file is needed", 1},
      {habitat_input_text("XS_INFO SAME\n"), "XS_INFO  FILE_NAME  INTERVAL are needed", 2},
      {habitat_input_text("XS_INFO l.dat r.dat 10\n"), "XS_INFO Left_filename Right_filename Center_filename D_interval are needed",
       4},
      {habitat_input_text("XS_INFO SAME 0\n"), "XS_INFO: the interval D_interval must be above 0", 3},
      {habitat_input_text("XS_INFO l.dat r.dat c.dat -5\n"), "XS_INFO: the interval D_interval must be above 0", 5},
      {habitat_input_text("HAB_FRY 1 2\n"), "HAB_FRY V_max H_max D_Cover_Max are needed", 3},
      {habitat_input_text("HAB_PST 1\n"), "HAB_PST V_max H_max D_Cover_max are needed", 2},
      {habitat_input_text("HAB_ADULT 1\n"), "HAB_ADULT H UNIT are needed", 2},
      {habitat_input_text("RIPARIAN 1 2\n"), "RIPARIAN H1 H2 UNIT are needed", 3},
      {habitat_input_text("TOPO_FEATURES 1\n"), "TOPO_FEATURE DIS UNIT are needed", 2},
      {habitat_input_text("DIS_TO_COVER\n"), "NO_COVER or one to two additional entries are needed", 1},
      // limits below 0, and a riparian band upside down, named with their line
      {habitat_input_text("HAB_FRY -0.5 1 30\n"),
       "HAB_FRY V_max -0.5 is below 0 at line 7 of habitat_input.dat: the speed, depth and cover distance limits of a "
       "life stage are 0 or above",
       4},
      {habitat_input_text("// pre-smolt\nhab_pst 0.8 -2.5 50\n"),
       "hab_pst H_max -2.5 is below 0 at line 8 of habitat_input.dat: the speed, depth and cover distance limits of a "
       "life stage are 0 or above",
       4},
      {habitat_input_text("HAB_PST 0.8 2.5 -1e-3\n"),
       "HAB_PST D_Cover_max -1e-3 is below 0 at line 7 of habitat_input.dat: the speed, depth and cover distance "
       "limits of a life stage are 0 or above",
       4},
      {habitat_input_text("HAB_ADULT -1 ft\n"),
       "HAB_ADULT H -1 is below 0 at line 7 of habitat_input.dat: the depth of adult habitat is 0 or above", 3},
      {habitat_input_text("TOPO_FEATURES -3 m\n"),
       "TOPO_FEATURES DIS -3 is below 0 at line 7 of habitat_input.dat: the distance of a dry bank cell to a cross "
       "section is 0 or above",
       3},
      {habitat_input_text("RIPARIAN 2 1 ft\n"),
       "RIPARIAN H1 2 lies above H2 1 at line 7 of habitat_input.dat: the riparian band runs from H1 up to H2 above "
       "the water surface",
       4},
      // keywords every run needs
      {without("XS_INFO SAME 10\n"), "XS_INFO  FILE_NAME  INTERVAL are needed", 0},
      {without("2D_FORMAT ZANC SI\n"), "2D_FORMAT FORM UNIT are needed", 0},
      {without("PANEL_FILE NO_PANEL\n"), "One or two entries are needed after PANEL_FILE", 0},
      {without("DIS_TO_COVER NO_COVER\n"), "NO_COVER or one to two additional entries are needed", 0},
      // files that do not exist, and a word that is no number
      {habitat_input_text("RST_FILE case_RST1.dat gone_RST2.dat\n"), "\n *** ERROR: RST file does not exist! name: gone_RST2.dat",
       -1},
      {habitat_input_text("PANEL_FILE gone.2dm\n"), " *** ERROR: Habitat Panel file does not exist! name: gone.2dm", -1},
      {habitat_input_text("PANEL_FILE p.2dm gone.2dm\n"), " *** ERROR: Geomorphic Panel File does not exist! name: gone.2dm", -1},
      {habitat_input_text("XS_INFO gone.dat r.dat c.dat 10\n"),
       "\n *** ERROR: The LEFT_filename for channel left edge data does not exist! name: gone.dat", -1},
      {habitat_input_text("XS_INFO l.dat r.dat gone.dat 10\n"),
       "\n *** ERROR: The CENTER_filename for channel center line data does not exist! name: gone.dat", -1},
      {habitat_input_text("DIS_TO_COVER gone.shp\n"),
       "\n *** ERROR: The SHAPEfile for Distance_to_Cover computation does not exist! name: gone.shp", -1},
      {habitat_input_text("DIS_TO_COVER cover.shp gone.2dm\n"),
       " *** ERROR: The 2DM file for Vegetation Cover does not exist! name: gone.2dm", -1},
      {habitat_input_text("HAB_ADULT two m\n"),
       "\n *** Error in reading input data\n     when RREAD tries to read WORD=two\n     at line 7 of habitat_input.dat", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(read(c.text));
    EXPECT_EQ(stop_message, c.message);
    if (c.code >= 0) {
      EXPECT_EQ(stop_code, c.code);
    }
  }
  std::filesystem::remove(dir / "habitat_input.dat");
  EXPECT_FALSE(runs([] { sol::read_habitat_input(); }));
  EXPECT_EQ(stop_message, "\n *** ERROR: unable to open habitat_input.dat file");
}

// The input name starts habitat mode by its first eleven letters, any case; the case is the
// first restart file's name cut before its last "_", and the run log is habitat_DIA.dat.
TEST_F(HabitatInputTest, HabitatModeAndTheCaseName) {
  const struct {
    std::string name, restart_file, case_file;
    int habitat_mode;
    std::string casename, run_log;
  } cases[] = {
      {"habitat_use", "a_b_RST3.dat", "a_b.dat", 1, "a_b", "habitat_DIA.dat"},
      {"Habitat_Use.dat", "case.b2_RST1.dat", "case.b2", 1, "case", "habitat_DIA.dat"},
      {"HABITAT", "x_RST1.dat", "HABITAT.dat", 0, "HABITAT", "HABITAT_OUT.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    write_file(dir / c.restart_file, "");
    write_file(dir / "habitat_input.dat", soltest::edited(habitat_input_text(), "case_RST1.dat", c.restart_file));
    write_file(dir / c.case_file, soltest::read_file(soltest::fixture("basic.DAT")));
    EXPECT_TRUE(runs([&] { sol::read_input1(std::vector<std::string>{c.name}); })) << stop_message;
    EXPECT_EQ(sol::run.habitat_mode, c.habitat_mode);
    EXPECT_EQ(sol::case_data.casename, c.casename);
    EXPECT_EQ(sol::case_data.file_name, c.case_file);
    EXPECT_TRUE(std::filesystem::exists(dir / c.run_log));
    EXPECT_EQ(screen.str().find(" ==> Start Reading habitat_input.dat file") != std::string::npos, c.habitat_mode == 1);
  }
  SetUp();
  write_file(dir / "noscore.dat", "");
  write_file(dir / "habitat_input.dat", soltest::edited(habitat_input_text(), "case_RST1.dat", "noscore.dat"));
  soltest::expect_stop([] { sol::read_input1(std::vector<std::string>{"HABITAT_USE"}); },
                       "casename_RSTi.dat file name is needed; read_input1 Habitat", 11);
}

}  // namespace
