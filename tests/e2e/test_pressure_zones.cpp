// Pressure-zone cases through both programs on a channel of 40 m by 10 m with an inlet and an
// exit, set up from answer scripts and run: a deck between two PRESSURE strings, the same
// deck with an overflow weir, two zones of a 2DM ceiling file and a REZIDUZIVU cell list. The still
// water starts above the ceilings, so the cells under them start pressurised.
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

struct PressureCaseTest : ProgramFolderTest {
  static Rectangle channel(bool strings) {
    return exact::structure_channel(strings ? std::vector<int>{0, 40, 15, 25} : std::vector<int>{0, 40});
  }
  // The case's script with `structures` in place of the empty pressure-zone answer.
  std::string script(bool strings, const std::string& structures) const {
    exact::write_2dm(dir / "deck.2dm", channel(strings));
    Case c;
    c.name = "deck";
    c.mesh = "deck.2dm";
    c.dt = 1.0;
    c.hours = 0.01;
    c.zone_levels = {1.2};
    c.manning = 0.02;
    c.boundaries = {{"INLET-Q", "5 SI"}, {"EXIT-H", "1.2 SI"}};
    if (strings) c.boundaries.insert(c.boundaries.end(), {{"PRESSURE", ""}, {"PRESSURE", ""}});
    std::string s = exact::script(c);
    const std::string none = "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n";
    s.replace(s.find(none), none.size(), structures);
    return s;
  }
  // Runs both programs; the solver's exit status.
  int run_case(const std::string& sif) {
    testsupport::write_file(dir / "deck_SIF.dat", sif);
    EXPECT_EQ(run(ZAN2D_PRE, "deck"), 0) << output(ZAN2D_PRE, ".out");
    testsupport::write_file(dir / "deck_DIP.dat", "&DATAC ITIME_FREQ = 6 NITER = 20 /\n");
    return run(ZAN2D, "deck");
  }
  // The number of pressurised cells the run summary gives last.
  int pressurised() const {
    const std::string out = testsupport::read_file(dir / "deck_OUT.dat");
    const std::string key = " ==> Pressurized Zone Info: Number of Cells Pressurized = ";
    const std::size_t at = out.rfind(key);
    if (at == std::string::npos) return -1;
    return std::stoi(out.substr(at + key.size(), 6));
  }
};

constexpr const char* deck_answers =
    "// Number of In-Stream Pressure Zones:\n1\n"
    "// Pressure Flow ZONE: Nodestring ID Pairs of each zone (Toe_ID Top_ID ...)\n3 4\n"
    "// Structure: PRESSURE ZONE --> TYPE ZC_1 ZC_2 MANNING UNIT\nFLAT 1.0 1.0 0.02 SI\n";

TEST_F(PressureCaseTest, DeckBetweenTwoPressureStrings) {
  const std::string sif = script(true, std::string(deck_answers) +
                                           "// Structure Pressure Zone: No  Overtop is used\n\n");
  ASSERT_EQ(run_case(sif), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string dat = testsupport::read_file(dir / "deck.DAT");
  EXPECT_NE(dat.find("// Structure_PRESS Info:"), std::string::npos);
  EXPECT_GT(pressurised(), 0) << output(ZAN2D, ".out");
}

TEST_F(PressureCaseTest, DeckWithAnOverflowWeir) {
  const std::string sif =
      script(true, std::string(deck_answers) +
                       "// Structure 2D Pressure Zone: Overflow WEIR Parameters: ZTOP ZD LW VX VY UNIT TYPE [Cw a b] "
                       "[HEAD] [UP_WSE DN_WSE]\n1.1 10 DEF DEF SI BROAD\n");
  ASSERT_EQ(run_case(sif), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string dat = testsupport::read_file(dir / "deck.DAT");
  EXPECT_NE(dat.find("1.1000000E+00   1.0000000E+01   5.4400000E-01   7.2500000E+00   5.0000000E-01"),
            std::string::npos);
  // the overflow is the case's first internal link: its log in Output_MISC
  EXPECT_TRUE(std::filesystem::exists(dir / "Output_MISC" / "deck_INTERNAL1.dat"));
  EXPECT_GT(pressurised(), 0);
}

TEST_F(PressureCaseTest, TwoZonesOfA2dmCeilingFile) {
  Rectangle r = channel(false);
  r.material = [](double x, double) { return x > 10 && x < 15 ? 1 : x > 25 && x < 30 ? 2 : 0; };
  exact::write_2dm(dir / "ceiling.2dm", r, [](double x, double) { return 0.9 + 0.01 * x; });
  const std::string sif = script(false,
                                 "// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT\n"
                                 "ceiling.2dm 2 2DM\n"
                                 "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]\nFLAT 0.02 1.0 SI\n"
                                 "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]\n2DM 0.02\n");
  ASSERT_EQ(run_case(sif), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(output(ZAN2D, ".out").find(" ==> MAX_MAT_ID in Pressure Zone 2DM File (Number of Pressure Zones) =    2"),
            std::string::npos);
  EXPECT_GT(pressurised(), 0);
}

TEST_F(PressureCaseTest, CellsOfAReziduzivuFile) {
  const exact::Grid m = exact::grid(channel(false));
  std::ostringstream rez;
  rez << "ZOVAVOZEVIZ\nGRIDUNIT METER\n";
  for (std::size_t k = 0; k < m.cells.size(); ++k) {
    double cx = 0;
    for (int v : m.cells[k]) cx += m.x[static_cast<std::size_t>(v - 1)] / 3;
    if (cx > 18 && cx < 22) rez << k + 1 << ' ' << 1.0 << " 1\n";
  }
  testsupport::write_file(dir / "cells.rez", rez.str());
  const std::string sif = script(false,
                                 "// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT\n"
                                 "cells.rez 1 REZIDUZIVU\n");
  ASSERT_EQ(run_case(sif), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(output(ZAN2D, ".out").find(" ==> MAX Pressure-Zone ID in the REZIDUZIVU File =    1"), std::string::npos);
  EXPECT_GT(pressurised(), 0);
}

}  // namespace
}  // namespace e2etest
