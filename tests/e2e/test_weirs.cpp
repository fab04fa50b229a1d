// A weir case through both programs: a channel of 40 m by 10 m on a generated 2DM mesh with
// an inlet, an exit and two WEIR strings across it, set up from an answer script and from a
// control file (whose answer echo replays to the same case file), run to its end with the
// weir's log; a case file made steady is refused. The weir card the README shows is taken.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

struct WeirCaseTest : ProgramFolderTest {
  static Rectangle channel() {
    return exact::structure_channel({0, 40, 20, 21});
  }
  void write_mesh() const { exact::write_2dm(dir / "weir.2dm", channel()); }
  // The same mesh as ZANGEOM and ZANMAT files, as a control-file run reads it.
  void write_zangeom() const {
    exact::write_zangeom(dir / "weir.zangeom", dir / "weir.zanmat", channel());
  }
  static std::string weir_script() {
    Case c;
    c.name = "weir";
    c.mesh = "weir.2dm";
    c.dt = 1.0;
    c.hours = 0.05;
    c.zone_levels = {1.2};
    c.manning = 0.02;
    c.boundaries = {{"INLET-Q", "5 SI"}, {"EXIT-H", "0.5 SI"}, {"WEIR", ""}, {"WEIR", ""}};
    return exact::with_structures(
        exact::script(c),
        "// Number of In-Stream WEIRs:\n1\n"
        "// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID\n3 4\n"
        "// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]\n1.0 -999 10 DEF DEF SI BROAD\n");
  }
};

TEST_F(WeirCaseTest, AScriptedWeirCaseRunsToItsEnd) {
  write_mesh();
  testsupport::write_file(dir / "weir_SIF.dat", weir_script());
  ASSERT_EQ(run(ZAN2D_PRE, "weir"), 0) << output(ZAN2D_PRE, ".out");
  const std::string dat = testsupport::read_file(dir / "weir.DAT");
  EXPECT_NE(dat.find("// Structure_WEIR Info:"), std::string::npos);
  // the pond behind the crest drains onto small cells: more outer iterations than the script's
  testsupport::write_file(dir / "weir_DIP.dat", "&DATAC ITIME_FREQ = 10 NITER = 20 /\n");
  ASSERT_EQ(run(ZAN2D, "weir"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string log = testsupport::read_file(dir / "Output_MISC" / "weir_WEIR1.dat");
  std::istringstream lines(log);
  std::string line, last;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  EXPECT_EQ(log.substr(0, 33), "//\n// Information at the 1D Weir\n");
  EXPECT_EQ(count, 4 + 18);  // the header and a line every 10 of the 180 steps
  std::istringstream values(last);
  double hours = 0, Q = 0;
  values >> hours >> Q;
  EXPECT_DOUBLE_EQ(hours, 0.05);
  EXPECT_GT(Q, 0.5);  // the pond behind the crest spills

  // a case file made steady is refused before the first step
  std::string steady = dat;
  const std::string label = "// ITRANS NTSTEP NITER IREST IGRAPH UNIT\n";
  const std::size_t at = steady.find(label);
  ASSERT_NE(at, std::string::npos);
  steady.replace(at + label.size(), 3, "  0");
  testsupport::write_file(dir / "weir.DAT", steady);
  EXPECT_NE(run(ZAN2D, "weir"), 0);
  EXPECT_NE(output(ZAN2D, ".out").find("Stopped in structure_init: structures need an unsteady run"),
            std::string::npos)
      << output(ZAN2D, ".out");
}

// The same case from a control file: its answer echo replays as a script to the same case file.
TEST_F(WeirCaseTest, ControlFileAndItsEchoGiveTheSameCase) {
  write_zangeom();
  testsupport::write_file(dir / "weir.dododude",
                          "CASE weir\nDESCRIPTION \"weir\"\nGRID weir.zangeom\nHYDROMAT weir.zanmat\nRUNTYPE FLOW\n"
                          "UNSTEADYOUTPUT UNSTEADY\nSIMTIME 0 1 0.05\nTURBULENCEMODEL PARA\nPARABOLICTURBULENCE 0.7\n"
                          "INITCONDOPTION ZONAL\nNUMINITZONES 1\nINITZONEPARAMS 1 0 0 1.2 SI\nMANNINGSN 1 0.02\n"
                          "BC 1 INLET-Q\nIQPARAMS 1 5 SI\nBC 2 EXIT-H\nEWSPARAMS 2 0.5 SI\nBC 3 WEIR\nBC 4 WEIR\n"
                          "WEIRNODESTRINGS 1 3 4\nWEIRPARAMS 1 1.0 -999 10 DEF DEF SI BROAD\n"
                          "OUTPUTFORMAT ZANC SI\nOUTPUTOPTION 1\nOUTPUTINTERVAL 0.05\n");
  ASSERT_EQ(run_without_input(ZAN2D_PRE, "3 weir.dododude"), 0) << output(ZAN2D_PRE, ".out");
  const std::string from_cards = testsupport::read_file(dir / "weir.DAT");
  EXPECT_NE(from_cards.find("// Structure_WEIR Info:"), std::string::npos);
  const std::string echo = testsupport::read_file(dir / "weir_SOF.dat");
  testsupport::write_file(dir / "weir_SIF.dat", echo);
  std::filesystem::remove(dir / "weir.DAT");
  ASSERT_EQ(run(ZAN2D_PRE, "weir"), 0) << output(ZAN2D_PRE, ".out");
  EXPECT_EQ(testsupport::read_file(dir / "weir.DAT"), from_cards);
  testsupport::write_file(dir / "weir_DIP.dat", "&DATAC NTSTEP = 5 NITER = 20 /\n");
  EXPECT_EQ(run(ZAN2D, "weir"), 0) << output(ZAN2D, ".out");
}

// The weir card the README shows is one the preprocessor takes; the card with a single DEF
// for the direction is a word short.
TEST_F(WeirCaseTest, TheReadmesWeirCardIsTaken) {
  const std::string readme = testsupport::read_file(fs::path(ZAN_TEST_DATA) / "../../README.md");
  const std::size_t section = readme.find("\n## Weirs\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t from = readme.find("such as `", section);
  ASSERT_NE(from, std::string::npos);
  const std::size_t start = from + std::string("such as `").size();
  const std::string card = readme.substr(start, readme.find('`', start) - start);
  EXPECT_EQ(card, "1.0 -999 10 DEF DEF SI BROAD");
  write_mesh();
  std::string script = weir_script();
  const std::string ours = "1.0 -999 10 DEF DEF SI BROAD\n";
  ASSERT_NE(script.find(ours), std::string::npos);
  testsupport::write_file(dir / "weir_SIF.dat", script.replace(script.find(ours), ours.size(), card + "\n"));
  EXPECT_EQ(run(ZAN2D_PRE, "weir"), 0) << output(ZAN2D_PRE, ".out");

  script = weir_script();
  const std::string one_def = "1.0 -999 10 DEF SI BROAD\n";
  testsupport::write_file(dir / "weir_SIF.dat", script.replace(script.find(ours), ours.size(), one_def));
  EXPECT_NE(run(ZAN2D_PRE, "weir"), 0);
  const std::string said = output(ZAN2D_PRE, ".out") + output(ZAN2D_PRE, ".err");
  EXPECT_NE(said.find("A minimum of 7 input parameters are needed"), std::string::npos) << said;
}

}  // namespace
}  // namespace e2etest
