// One bank step of the failure-based banks on a line of five bank nodes with profiles on
// nodes 1, 3 and 5: profiles without flow time or with a dry toe left alone, a flat profile
// skipped and given its neighbours' retreat, the profile files of a cold and a hot start with
// the first step's information lines, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/input/read_input2.hpp"
#include "tests/solver/banks/bstem_step_fixture.hpp"

namespace {

using bstem_step_test::BstemLineTest;
using Vx = bstem_step_test::Vertex;
namespace fs = std::filesystem;

struct BstemStepTest : BstemLineTest {
  void SetUp() override {
    BstemLineTest::SetUp();
    line(5, {1, 3, 5});
    sol::run.TIME = 10000.0;
  }
  void step(int nk = 2) { sol::bstem_step(x(), y(), elev(), nk); }
  static std::string file(int p) { return testsupport::read_file("bank_BANK" + std::to_string(p) + ".dat"); }
};

const std::string header = "Dis(meter) Z_elev(meter) Time(day)\n";
// The profile of the fixture at 10000 s, as the profile files hold it.
const std::string initial_block =
    "    0.000000E+00    5.000000E+00    1.157407E-01\n"
    "    1.000000E+01    5.000000E+00    1.157407E-01\n"
    "    1.100000E+01    3.000000E+00    1.157407E-01\n"
    "    1.200000E+01    1.000000E+00    1.157407E-01\n"
    "    1.250000E+01    0.000000E+00    1.157407E-01\n"
    "    2.000000E+01    0.000000E+00    1.157407E-01\n";

// Without flow time a profile keeps its sums; with its toe dry on average the sums become
// averages but the bank is neither scoured nor failed. Either way no node retreats.
TEST_F(BstemStepTest, NoFlowTimeOrDryToeLeavesTheBank) {
  struct Case {
    const char* what;
    double time, wse_sum, wse_after;
  };
  const std::vector<Case> cases{
      {"no flow time", 0.0, 700.0, 700.0},
      {"toe dry on average", 100.0, 0.0, 0.0},
      {"water below the toe", 100.0, -50.0, -0.5},
  };
  for (const Case& c : cases) {
    SetUp();
    node(2).toe_retreat = 9.0;  // what the last step left
    node(1).toe_retreat = 9.0;
    for (int p = 1; p <= 3; ++p) {
      profile(p).TIME_BANK = c.time;
      profile(p).WSE_BANK = c.wse_sum;
      profile(p).TAU_BANK = 200.0;
    }
    step();
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(profile(p).TIME_BANK, c.time) << c.what;
      EXPECT_EQ(profile(p).WSE_BANK, c.wse_after) << c.what;
      EXPECT_EQ(profile(p).TAU_BANK, c.time > 0.0 ? 2.0 : 200.0) << c.what;
      EXPECT_EQ(d_of(p), bstem_step_test::shape_d) << c.what;
    }
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(node(i).toe_retreat, 0.0) << c.what << " node " << i;
      EXPECT_EQ(node(i).top_retreat, 0.0) << c.what << " node " << i;
    }
  }
}

// Profile 2 (node 3) is flat on the mesh and skipped although its toe is under water; the
// raised toes of profiles 1 and 3 retreat them by 0.25 m and 0.5 m up their faces, and the
// flat profile takes the larger. The nodes between are interpolated, the flat profile
// lending its toe retreat as its top retreat.
TEST_F(BstemStepTest, FlatProfileSkippedThenGivenItsNeighboursRetreat) {
  elev(3, Vx::top) = 0.2;
  elev(1, Vx::toe) = 0.5;
  elev(5, Vx::toe) = 1.0;
  profile(2).TIME_BANK = 100.0;
  profile(2).WSE_BANK = 300.0;
  step();
  EXPECT_DOUBLE_EQ(node(1).toe_retreat, 0.25);
  EXPECT_DOUBLE_EQ(node(5).toe_retreat, 0.5);
  EXPECT_DOUBLE_EQ(node(3).toe_retreat, 0.5);
  EXPECT_EQ(node(3).top_retreat, sol::flat_bank_flag);
  EXPECT_DOUBLE_EQ(node(2).toe_retreat, 0.375);
  EXPECT_DOUBLE_EQ(node(2).top_retreat, 0.25);
  EXPECT_DOUBLE_EQ(node(4).toe_retreat, 0.5);
  EXPECT_DOUBLE_EQ(node(4).top_retreat, 0.25);
  EXPECT_EQ(profile(2).WSE_BANK, 300.0);  // skipped before its sums were averaged
}

// A cold start begins every profile file, an earlier run's too, with its header and the initial profile; with a
// cohesive first profile the information lines go to the screen and the run log, and the
// profiles are printed again after the step. A later step prints only when an output time
// has raised the print flag.
TEST_F(BstemStepTest, ProfileFilesOfAColdStart) {
  struct Case {
    const char* what;
    double gw;
    bool informs;
  };
  for (const Case& c : {Case{"cohesive", 3.0, true}, Case{"non-cohesive", -999.0, false}}) {
    SetUp();
    for (int p = 1; p <= 3; ++p) profile(p).GW_ELEV = c.gw;
    testsupport::write_file("bank_BANK1.dat", "an earlier run\n");  // rewritten
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, "bank_INF.dat", zan::FileStatus::unknown));
    step();
    zan::unit_close(sol::unit_inf);
    const std::string blocks = header + initial_block + (c.informs ? initial_block : "");
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(file(p), blocks) << c.what << " profile " << p;
    const std::string info =
        "\n*** Information with regard to bank mass failure at first bank time step:\n"
        "          If there are banks subject to mass failure at the first time step, it is problematic.\n"
        "    Check _BANKi.dat file for the bank profile change; This info is also in _DIA.dat file.\n";
    EXPECT_EQ(shown(info), c.informs) << c.what;
    EXPECT_EQ(testsupport::read_file("bank_INF.dat"), c.informs ? info : "") << c.what;
    EXPECT_EQ(sol::run.bank_print_flag, 0) << c.what;
    EXPECT_EQ(sol::bstem_work.first_step_done, 1) << c.what;

    screen.str("");
    sol::run.TIME = 20000.0;
    step();
    EXPECT_EQ(file(1), blocks) << c.what;
    sol::run.bank_print_flag = 1;
    step();
    EXPECT_EQ(sol::run.bank_print_flag, 0) << c.what;
    // one more block, of the profile as it stands at 20000 s
    const std::string printed = file(2);
    ASSERT_EQ(printed.substr(0, blocks.size()), blocks) << c.what;
    const std::string later = printed.substr(blocks.size());
    EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 6) << c.what;
    std::size_t stamps = 0;
    for (std::size_t at = later.find("    2.314815E-01\n"); at != std::string::npos; at = later.find("    2.314815E-01\n", at + 1))
      ++stamps;
    EXPECT_EQ(stamps, 6u) << c.what;
    EXPECT_FALSE(shown("Information")) << c.what;
  }
}

// A hot start keeps the files it finds and writes nothing to them at its first step; a
// missing file is begun with its header alone, with a warning.
TEST_F(BstemStepTest, ProfileFilesOfAHotStart) {
  sol::run.IREST = 3;
  for (int p = 1; p <= 3; ++p) profile(p).GW_ELEV = -999.0;
  testsupport::write_file("bank_BANK1.dat", header + "the run so far\n");
  step();
  EXPECT_EQ(file(1), header + "the run so far\n");
  EXPECT_EQ(file(2), header);
  EXPECT_EQ(file(3), header);
  EXPECT_TRUE(shown("\n*** Warning: _BANK_i.dat files do not exist; New files are created!\n"));
}

TEST_F(BstemStepTest, Stops) {
  const zan::Stop classes = testsupport::stop_of([&] { step(31); });
  EXPECT_NE(std::string(classes.what()).find("Stopped in nsed_bstem NF>30"), std::string::npos) << classes.what();
  EXPECT_EQ(classes.code, 31);

  // a profile file that cannot be written in full
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  SetUp();
  fs::create_symlink("/dev/full", "bank_BANK2.dat");
  const zan::Stop full = testsupport::stop_of([&] { step(); });
  EXPECT_NE(std::string(full.what()).find("unable to write file! name: bank_BANK2.dat"), std::string::npos)
      << full.what();
}

}  // namespace
