// The preprocessor's command line, mode and input-method questions, FULL-mode control-file
// checks, and the start of the question driver (case name, run files, first section).
#include <gtest/gtest.h>

#include "preprocessor/driver/pkopre.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using pre::pd;
using pretest::PreTest;
using pretest::read_file;
using pretest::write_file;

// Runs pre_main inside the test process and keeps its return value. Keyboard answers have to be
// typed before run(), since pre_main reads them as it goes and the checks then look at the
// captured text. The starting status of -1 equals neither 0 nor 1, the values the tests expect, so
// a forgotten run() cannot pass.
struct MainTest : PreTest {
  int status = -1;
  void run(std::vector<std::string> args) { status = pre::pre_main(args); }
  bool stopped_with(const std::string& text) const { return error.str().find(text) != std::string::npos; }
  // The driver got past the run files to its first question.
  bool reached_general_questions() const { return shown(" ==> SIMULATION DESCRIPTION:"); }
};

// Each row pairs a command line with the answers it still leaves to the keyboard. With "2" "1"
// only the case name is asked; with "2" "mycase" the second argument is the name, so the method is
// still asked. A lone "22" is no mode digit and becomes a case name run from its script. In the
// last row the empty name line yields the name "case".
TEST_F(MainTest, CommandLineTable) {
  const struct {
    std::vector<std::string> args;
    std::string keyboard;
    int mode;
    bool mode_question, method_question;
    std::string case_name;
  } cases[] = {
      {{}, "part\n1\nrun1\n", 2, true, true, "run1"},
      {{"2", "1"}, "run2\n", 2, false, false, "run2"},
      {{"2", "mycase"}, "1\n", 2, false, true, "mycase"},
      {{"22"}, "", 2, false, false, "22"},
      {{"1"}, "Partial\n1\n\n", 2, true, true, "case"},
  };
  for (const auto& c : cases) {
    // gtest calls SetUp and TearDown once around the whole test body, so they are called by hand
    // here to give each row a fresh start.
    SetUp();
    // This row asks nothing and reads its script at once; an empty script is enough to reach the
    // first general question, while a missing one would stop the run earlier.
    if (c.case_name == "22") write_file(dir / "22_SIF.dat", "");
    type(c.keyboard);
    run(c.args);
    // Status 1 is the expected end: the input runs out at the general questions, after everything
    // this table checks has happened.
    EXPECT_EQ(status, 1) << c.case_name;
    EXPECT_EQ(pd.MODE_TYPE, c.mode) << c.case_name;
    EXPECT_EQ(shown(" ==> SELECT PREPROCESSING MODE"), c.mode_question) << c.case_name;
    EXPECT_EQ(shown(" ==> SELECT INPUT METHOD"), c.method_question) << c.case_name;
    EXPECT_EQ(pd.case_name, c.case_name);
    EXPECT_TRUE(reached_general_questions()) << c.case_name;
    EXPECT_TRUE(fs::exists(dir / (c.case_name + "_OUT.dat"))) << c.case_name;
    EXPECT_TRUE(fs::exists(dir / (c.case_name + "_SOF.dat"))) << c.case_name;
    TearDown();
  }
}

// --all-options stands anywhere on the command line and the other arguments keep their
// places; it shows the hidden questions and lines for the whole run, and the answer file
// records it in its first line. An unknown option stops with the usage text; --help writes
// the usage text and ends the run.
TEST_F(MainTest, CommandLineOptions) {
  const struct {
    std::vector<std::string> args;
    std::string keyboard;
    bool all_options;
    std::string case_name;
  } cases[] = {
      {{"--all-options"}, "part\n1\nrun1\nabout\n", true, "run1"},
      {{"2", "--all-options", "1"}, "run2\nabout\n", true, "run2"},
      {{"2", "1", "--all-options"}, "run3\nabout\n", true, "run3"},
      {{"part"}, "", false, "part"},
      {{}, "part\n1\nrun4\nabout\n", false, "run4"},
  };
  for (const auto& c : cases) {
    SetUp();
    // On the command line "part" is a case name, although the same word typed at the mode question
    // selects a mode.
    if (c.case_name == "part") write_file(dir / "part_SIF.dat", "// Simulation Description\nabout\n");
    type(c.keyboard);
    run(c.args);
    EXPECT_EQ(status, 1) << c.case_name;  // the keyboard or the script ends
    EXPECT_EQ(pd.case_name, c.case_name);
    // A hide_flag of 0 shows the hidden questions and 2 keeps them hidden.
    EXPECT_EQ(pd.hide_flag, c.all_options ? 0 : 2) << c.case_name;
    // This line belongs to the input-method question, which is asked only if no method was given.
    // Among the rows with the option, that is the one whose single argument is the option itself;
    // the other two have three arguments.
    EXPECT_EQ(shown("     3 --> Mesh Generation Only"), c.all_options && c.args.size() == 1) << c.case_name;
    EXPECT_EQ(shown(" ==> ZAN-MODULE-SELECTION"), c.all_options) << c.case_name;
    const std::string sof = read_file(dir / (c.case_name + "_SOF.dat"));
    EXPECT_EQ(sof.starts_with("// Answers of zan2d_pre --all-options"), c.all_options) << sof;
    EXPECT_NE(sof.find("// Simulation Description (not used by ZAN):\nabout\n"), std::string::npos) << sof;
    TearDown();
  }

  SetUp();
  // The option has to be spelled out in full: "--all" is refused as unknown. The arguments "2" and
  // "1" would otherwise lead straight to the case name question, so its absence shows that the
  // refusal comes first.
  run({"2", "--all", "1"});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Unknown option --all\nUsage: zan2d_pre [--all-options]"));
  EXPECT_FALSE(shown(" ==> CASE NAME"));

  SetUp();
  run({"--help"});
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(shown("  --all-options      also asks the questions and offers the options that are hidden\n"));
  EXPECT_FALSE(shown(" ==> SELECT PREPROCESSING MODE"));
}

TEST_F(MainTest, ModeDigitOneIsRefusedOnceThenAsked) {
  type("full\n");
  run({"1"});
  const std::string s = screen.str();
  const auto first = s.find("Wrong selection, 2 or 3 only for entry! Try again:");
  // This must be an ASSERT: if nothing were found, first + 1 would wrap around to 0 and the next
  // search would scan the whole screen again.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(s.find("Wrong selection", first + 1), std::string::npos);
  EXPECT_EQ(pd.MODE_TYPE, 3);
  EXPECT_TRUE(shown(" ==> DODODUDE NAME"));
}

TEST_F(MainTest, WrongModeAndMethodAnswersAreAskedAgain) {
  // "pa" and "xyz" are refused at the mode question, then "7", "0" and "abc" at the method
  // question, which has its own message. Hence the count of 3 below; if "pa" passed as PART, "xyz"
  // and "part" would reach the method question as well and raise it.
  type("pa\nxyz\npart\n7\n0\nabc\n1\nrun\n");
  run({});
  EXPECT_NE(screen.str().find("     Wrong entry: PART or FULL should be the ebtry! Try again:"), std::string::npos);
  std::size_t wrong = 0;
  for (std::size_t p = screen.str().find("Wrong mode entered ! Try again:"); p != std::string::npos;
       p = screen.str().find("Wrong mode entered ! Try again:", p + 1))
    ++wrong;
  EXPECT_EQ(wrong, 3u);
  EXPECT_TRUE(reached_general_questions());
}

TEST_F(MainTest, EndOfKeyboardInputEndsTheRun) {
  type("part\n");
  run({});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(stopped_with("end of keyboard input"));
}

TEST_F(MainTest, ScriptRunNeedsTheScript) {
  run({"nocase"});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown(" casenmae_SIF.dat file does not exist. Program Stopped"));
}

TEST_F(MainTest, CaseNameOverFortyCharactersIsRefused) {
  // A name from the command line stops the run, whereas a typed one, below, is asked for again.
  // The lengths 41 and 40 sit on either side of the limit.
  run({std::string(41, 'a')});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(stopped_with("Case name longer than 40 characters"));

  SetUp();
  type(std::string(41, 'b') + "\n" + std::string(40, 'c') + "\n");
  run({"2", "1"});
  EXPECT_TRUE(shown(" *** Case name longer than 40 characters    Try Again!"));
  EXPECT_EQ(pd.case_name, std::string(40, 'c'));
  EXPECT_TRUE(fs::exists(dir / (std::string(40, 'c') + "_OUT.dat")));
}

TEST_F(MainTest, OldCaseFileIsDeletedAndRunFilesStart) {
  write_file(dir / "river.DAT", "old");
  type("river\n");
  run({"2", "1"});
  // The keyboard ends right after the case name, so the old case file is gone even though this run
  // never writes a new one.
  EXPECT_FALSE(fs::exists(dir / "river.DAT"));
  const std::string out = read_file(dir / "river_OUT.dat");
  EXPECT_EQ(out.rfind("\n *******************************************************************\n", 0), 0u);
  EXPECT_NE(out.find(" *                 ZAN-2D Preprocessor: Version 3.3.1              *\n"), std::string::npos);
  // Only the first two digits of the year are compared, which keeps the check independent of the
  // day it runs.
  EXPECT_NE(out.find(" ==> Code Execution Year-Month-Date:  20"), std::string::npos);
  EXPECT_TRUE(shown("ZAN-Pre Version: 3.3.0"));
  EXPECT_TRUE(shown("Command line argument number:  1 = \n2\n"));
  EXPECT_TRUE(shown("*  NOTE: If a input command line has multiple entries     *"));
}

TEST_F(MainTest, FullModeChecksTheControlFileAndItsFiles) {
  const struct {
    std::string control;
    // These flags create the two named files, so a row can tell a missing card from a card whose
    // file is missing.
    bool make_mesh, make_mat;
    std::string message;
  } cases[] = {
      {"GRID a b\nHYDROMAT m.mat\n", true, true, "no specified zangeom file!"},
      {"HYDROMAT m.mat\n", true, true, "no specified zangeom file!"},
      {"GRID \"mesh file.geo\"\nHYDROMAT m.mat\n", false, true, "specified zangeom file does not exist"},
      {"GRIDUNIT FEET\nGRID \"mesh file.geo\"\n", true, true, "specified zangeom file does not exist"},
      {"GRID \"mesh file.geo\"\n", true, true, "no specified material file!"},
      {"GRID \"mesh file.geo\"\nHYDROMAT m.mat\n", true, false, "specified zanmat file does not exist"},
      // a RASTER mesh has no material file
      {"GRID \"mesh file.geo\" RAST\nCASE full1\n", true, false, "Card RUNTYPE is missing in the control file"},
      {"GRID \"mesh file.geo\" RAS\nCASE full1\n", true, false, "no specified zangeom file!"},
      {"GRID \"mesh file.geo\"\nHYDROMAT m.mat\nCASE full1\n", true, true, "Card RUNTYPE is missing in the control file"},
  };
  for (const auto& c : cases) {
    SetUp();
    write_file(dir / "run.dododude", c.control);
    if (c.make_mesh) write_file(dir / "mesh file.geo", "");
    if (c.make_mat) write_file(dir / "m.mat", "");
    run({"3", "run.dododude"});
    EXPECT_EQ(status, 1);
    // Even the most complete control file stops, at the RUNTYPE card; reaching that message is the
    // proof that the mesh and material checks passed.
    EXPECT_TRUE(stopped_with(c.message)) << c.control << error.str();
    TearDown();
  }
  // the last case went through: the names came from the cards
  EXPECT_EQ(pd.hydro_file, "mesh file.geo");
  // pd is global and still holds the last row's values after TearDown, so a row appended to the
  // table would change what is expected here.
  EXPECT_EQ(pd.zanmat_file, "m.mat");
  EXPECT_EQ(pd.case_name, "full1");
}

TEST_F(MainTest, MissingControlFileStops) {
  run({"3", "none.dododude"});
  EXPECT_TRUE(stopped_with("unable to open dododude file!"));
}

// Input method 3: the case is named after the command file up to the last "." of its own
// name (a folder's "." does not count); a name without one stops. A missing file stops
// with its plain message. A run that stops writes no grid file; a finished one writes the
// three files of the case.
TEST_F(MainTest, GridGenerationNamesTheCaseAfterTheFile) {
  // The commands are valid, so in the first loop only the file's name can cause the stop.
  const std::string commands =
      "MESH-TYPE STR\nSIZE 1 2 2 1\nBD-POINT 1 0 0 0\nBD-POINT 2 1 0 0\nBLOCK 1\n"
      "ILINE 1 1 1 2 1 2 1\nILINE 2 1 1 2 1 2 1\nEND\n";
  // Cutting "v1.2/meshcmd" at the last "." of the whole path would give the case name "v1" and let
  // the run go on.
  for (const char* name : {"meshcmd", "v1.2/meshcmd"}) {
    SCOPED_TRACE(name);
    SetUp();
    fs::create_directories(dir / "v1.2");
    write_file(dir / name, commands);
    // Method 3 is accepted here without --all-options, although its line in the method question is
    // then not shown.
    type(std::string("part\n3\n") + name + "\n");
    run({});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(stopped_with("*    Stopped in pkopre\n*      Error Code is:        1"));
  }

  for (const char* name : {"a.b.txt", "v1.2/grid.txt"}) {
    SCOPED_TRACE(name);
    SetUp();
    fs::create_directories(dir / "v1.2");
    write_file(dir / name, commands);
    type(std::string("part\n3\n") + name + "\n");
    run({});
    EXPECT_EQ(status, 0);
    // "a.b.txt" gives "a.b", and "v1.2/grid.txt" gives "v1.2/grid", which puts the two files named
    // after the case into that folder. The third file has a fixed name and lands in the working
    // folder whatever the case is called.
    const std::string case_name = fs::path(name).replace_extension().string();
    EXPECT_EQ(pd.case_name, case_name);
    for (const std::string& file : {case_name + "MESH_TEC.dat", case_name + "_PFG.dat", std::string("mesh_sms.2DM")})
      EXPECT_TRUE(fs::exists(dir / file)) << file;
    EXPECT_TRUE(shown("\n ==> ZAN Preprocessor is successfully executed\n"));
  }

  SetUp();
  write_file(dir / "bad.txt", "MESH-TYPE STR\nSIZE 1 2 2 1\nBD-POINT 1 0 0 0\nBLOCK 1\nILINE 1 1 1 3 1 1 1\nEND\n");
  type("part\n3\nbad.txt\n");
  run({});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(stopped_with("*    Wrong ILINE command\n"));
  // The count covers every entry in the folder, so it also rules out leftover run files, not just
  // grid files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // bad.txt alone

  SetUp();
  type("part\n3\nmissing.txt\n");
  run({});
  EXPECT_TRUE(shown("\n *** ERROR: input file does not exist! name: missing.txt\n"));
  EXPECT_EQ(status, 1);
}

}  // namespace
