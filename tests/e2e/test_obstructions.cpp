// A channel of 40 m by 10 m with two piers and a deck through both programs: set up from an
// answer script and from a control file with deck and pier cards (whose echo replays to the
// same case file), and run; a porosity given as a percentage is refused by both programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

constexpr const char* no_obstructions = "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n\n";
constexpr const char* parameters_label =
    "// Obstruction Parameters: [CYL XC YC RADIUS] or [HEX X1 Y1 X2 Y2 X3 Y3 X4 Y4] + Z_BOT HEIGHT UNIT CD porosity\n";

struct ObstructionCaseTest : ProgramFolderTest {
  static Rectangle channel() {
    return exact::structure_channel({0, 40});
  }
  // The case with the obstruction answers `answers` (count and cards).
  static std::string script(const std::string& answers) {
    Case c;
    c.name = "piers";
    c.mesh = "piers.2dm";
    c.dt = 1.0;
    c.hours = 0.01;
    c.zone_levels = {1.0};
    c.manning = 0.02;
    c.boundaries = {{"INLET-Q", "5 SI"}, {"EXIT-H", "1.0 SI"}};
    std::string s = exact::script(c);
    const std::size_t at = s.find(no_obstructions);
    EXPECT_NE(at, std::string::npos);
    s.replace(at, std::string(no_obstructions).size(), answers);
    return s;
  }
  static std::string two_piers_and_a_deck(const std::string& porosity = "0") {
    return std::string("// Number of In-Stream Flow Obstructions:\n3\n") + parameters_label + "HEX 20 3 22 3 22 7 20 7 -1 2 SI 2 " +
           porosity + "\n" + parameters_label + "CYL 10 2.5 0.4 -1 5 SI 1.2 0\n" + parameters_label +
           "CYLINDER 10 7.5 0.4 -1 5 SI 1.2 0\n";
  }
};

TEST_F(ObstructionCaseTest, AScriptedCaseRunsAndAPercentageIsRefused) {
  exact::write_2dm(dir / "piers.2dm", channel());
  testsupport::write_file(dir / "piers_SIF.dat", script(two_piers_and_a_deck()));
  ASSERT_EQ(run(ZAN2D_PRE, "piers"), 0) << output(ZAN2D_PRE, ".out");
  const std::string dat = testsupport::read_file(dir / "piers.DAT");
  ASSERT_NE(dat.find("// Structure_Obstrution Parameters:"), std::string::npos);
  testsupport::write_file(dir / "piers_DIP.dat", "&DATAC NITER = 20 /\n");
  ASSERT_EQ(run(ZAN2D, "piers"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);

  // a porosity of 30 is refused by the preprocessor, and by the solver in a case file
  testsupport::write_file(dir / "piers_SIF.dat", script(two_piers_and_a_deck("30")));
  EXPECT_NE(run(ZAN2D_PRE, "piers"), 0);
  EXPECT_NE(output(ZAN2D_PRE, ".out").find("POROSITY must be a fraction from 0 to 1"), std::string::npos)
      << output(ZAN2D_PRE, ".out");
  std::string percent = dat;
  const std::string label = "// Structure_Obstrution Parameters:\n";
  const std::size_t at = percent.find(label) + label.size();
  const std::size_t end = percent.find('\n', at);
  std::istringstream first(percent.substr(at, end - at));
  int type = 0;
  first >> type;
  ASSERT_EQ(type, 2);
  percent.replace(at, end - at, "   2   3.0000000E+01");
  testsupport::write_file(dir / "piers.DAT", percent);
  EXPECT_NE(run(ZAN2D, "piers"), 0);
  EXPECT_NE(output(ZAN2D, ".out").find("POROSITY must be a fraction from 0 to 1"), std::string::npos)
      << output(ZAN2D, ".out");
}

// The same channel from a control file: a deck of two segments and two piers from their
// cards; the answer echo replays as a script to the same case file.
TEST_F(ObstructionCaseTest, ControlFileAndItsEchoGiveTheSameCase) {
  exact::write_zangeom(dir / "piers.zangeom", dir / "piers.zanmat", channel());
  testsupport::write_file(dir / "piers.dododude",
                          "CASE piers\nDESCRIPTION \"piers\"\nGRID piers.zangeom\nHYDROMAT piers.zanmat\nRUNTYPE FLOW\n"
                          "UNSTEADYOUTPUT UNSTEADY\nSIMTIME 0 1 0.01\nTURBULENCEMODEL PARA\nPARABOLICTURBULENCE 0.7\n"
                          "INITCONDOPTION ZONAL\nNUMINITZONES 1\nINITZONEPARAMS 1 0 0 1.0 SI\nMANNINGSN 1 0.02\n"
                          "BC 1 INLET-Q\nIQPARAMS 1 5 SI\nBC 2 EXIT-H\nEWSPARAMS 2 1.0 SI\n"
                          "NUMDECKOBSTRUCTION 1\nDECKPARAMS 1 2 2 2 0 SI 21 2 -1 21 5 -1 23 8 -1\n"
                          "NUMPIEROBSTRUCTION 2\nPIERPARAMS 1 0.8 5 1.2 0 SI 10 2.5 -1\n"
                          "PIERPARAMS 2 0.8 5 1.2 0 SI 10 7.5 -1\nNOBSTR 0\n"
                          "OUTPUTFORMAT ZANC SI\nOUTPUTOPTION 1\nOUTPUTINTERVAL 0.01\n");
  ASSERT_EQ(run_without_input(ZAN2D_PRE, "3 piers.dododude"), 0) << output(ZAN2D_PRE, ".out");
  const std::string from_cards = testsupport::read_file(dir / "piers.DAT");
  ASSERT_NE(from_cards.find("// Structure_Obstrution Parameters:"), std::string::npos);
  const std::string echo = testsupport::read_file(dir / "piers_SOF.dat");
  testsupport::write_file(dir / "piers_SIF.dat", echo);
  std::filesystem::remove(dir / "piers.DAT");
  ASSERT_EQ(run(ZAN2D_PRE, "piers"), 0) << output(ZAN2D_PRE, ".out");
  EXPECT_EQ(testsupport::read_file(dir / "piers.DAT"), from_cards);
  testsupport::write_file(dir / "piers_DIP.dat", "&DATAC NITER = 20 /\n");
  EXPECT_EQ(run(ZAN2D, "piers"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
}

}  // namespace
}  // namespace e2etest
