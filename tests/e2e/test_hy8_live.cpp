// A culvert crossing computed live through both programs: the channel of 40 m by 10 m with
// two HY8 strings across it at x = 5 and 6, set up from an answer script in live mode with the stand-in's
// path and a project file whose CROSSGUID line names the crossing. zan2d starts the stand-in,
// asks it once per step, and at the end has stopped it and removed the shared block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shared_block.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

struct Hy8LiveTest : ProgramFolderTest {
  void TearDown() override {
    unsetenv("ZAN_STANDIN_LOG");
    unsetenv("ZAN_STANDIN_ARGS");
    ProgramFolderTest::TearDown();
  }
  static Rectangle channel() {
    return exact::structure_channel({0, 40, 5, 6});
  }
  static std::string script() {
    Case c;
    c.name = "road";
    c.mesh = "road.2dm";
    c.dt = 1.0;
    c.hours = 0.1;
    c.zone_levels = {1.2};
    c.manning = 0.02;
    c.boundaries = {{"INLET-Q", "2 SI"}, {"EXIT-H", "1.0 SI"}, {"HY8", ""}, {"HY8", ""}};
    return exact::with_structures(
        exact::script(c),
        "// HY8: Crossing Flow Data File Name (Table) [DYNAMIC Mode is discouraged]\n\"road culvert.hy8\"  DYNAMIC\n"
        "// HY8 Executable Location\n\"" ZAN_CULVERT_STANDIN "\"\n"
        "// HY8: Number of HY8 culvert crossings:\n   1\n"
        "// Structure HY8: BD String IDs & BCDATA for each Culvert: UP_ID DN_ID [UP_WSE DN_WSE]\n"
        "3 4 \"Road Culvert\" -999 DEF DEF SI\n");
  }
};

TEST_F(Hy8LiveTest, AScriptedLiveCaseRunsWithTheStandIn) {
  exact::write_2dm(dir / "road.2dm", channel());
  testsupport::write_file(dir / "road culvert.hy8", "CROSSGUID {0f1e} first crossing\n");
  testsupport::write_file(dir / "road_SIF.dat", script());
  ASSERT_EQ(run(ZAN2D_PRE, "road"), 0) << output(ZAN2D_PRE, ".out");
  const std::string dat = testsupport::read_file(dir / "road.DAT");
  EXPECT_NE(dat.find(std::string("  0  \"road culvert.hy8\"  \"") + ZAN_CULVERT_STANDIN + "\""), std::string::npos)
      << dat;
  testsupport::write_file(dir / "road_DIP.dat", "&DATAC ITIME_FREQ = 1 NITER = 20 /\n");
  setenv("ZAN_STANDIN_LOG", (dir / "requests.log").c_str(), 1);
  setenv("ZAN_STANDIN_ARGS", (dir / "arguments.log").c_str(), 1);
  ASSERT_EQ(run(ZAN2D, "road"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);

  // one request per step: the crossing's name as the case file upper-cases it
  std::istringstream requests(testsupport::read_file(dir / "requests.log"));
  std::string line;
  int count = 0;
  while (std::getline(requests, line)) {
    ++count;
    EXPECT_EQ(line.substr(0, 42), "HY8IN ROAD CULVERT                        ");
  }
  EXPECT_GE(count, 340);
  EXPECT_LE(count, 360);  // a step whose levels pass no water asks nothing
  // the stand-in read the stop message; its block is gone
  std::istringstream arguments(testsupport::read_file(dir / "arguments.log"));
  std::vector<std::string> args;
  while (std::getline(arguments, line)) args.push_back(line);
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[3], "road culvert.hy8");
  EXPECT_EQ(args[4], "stopped");
  EXPECT_FALSE(zan::platform::shared_block_exists(args[2]));

  // the log, a line every step: once settled, what the crossing passed is the stand-in's
  // 2 (HW - TW) at the levels the step left
  std::istringstream log(testsupport::read_file(dir / "Output_MISC" / "road_HY1.dat"));
  std::vector<std::vector<double>> rows;
  while (std::getline(log, line)) {
    std::istringstream values(line);
    std::vector<double> v;
    for (double x; values >> x;) v.push_back(x);
    if (v.size() == 4) rows.push_back(v);
  }
  ASSERT_EQ(rows.size(), 360u);
  EXPECT_NEAR(rows.back()[0], 0.1, 1e-6);
  double law = 0.0, Q = 0.0;
  for (std::size_t k = rows.size() - 20; k < rows.size(); ++k) {
    law += 2.0 * (rows[k][2] - rows[k][3]) / 20.0;
    Q += rows[k][1] / 20.0;
  }
  EXPECT_NEAR(Q / law, 1.0, 0.02);
  EXPECT_NEAR(Q / 2.0, 1.0, 0.03);  // the inflow
}

TEST_F(Hy8LiveTest, AProgramThatCannotBeFoundStopsTheSetUp) {
  exact::write_2dm(dir / "road.2dm", channel());
  testsupport::write_file(dir / "road culvert.hy8", "CROSSGUID {0f1e}\n");
  testsupport::write_file(dir / "road_SIF.dat", script());
  ASSERT_EQ(run(ZAN2D_PRE, "road"), 0) << output(ZAN2D_PRE, ".out");
  std::string dat = testsupport::read_file(dir / "road.DAT");
  const std::size_t at = dat.find(ZAN_CULVERT_STANDIN);
  ASSERT_NE(at, std::string::npos);
  dat.replace(at, std::string(ZAN_CULVERT_STANDIN).size(), (dir / "gone").string());
  testsupport::write_file(dir / "road.DAT", dat);
  EXPECT_NE(run(ZAN2D, "road"), 0);
  const std::string out = output(ZAN2D, ".out");
  EXPECT_NE(out.find("Could not find HY8 Culvert Calculation Engine"), std::string::npos) << out;
  EXPECT_NE(out.find("Error: failed to start HY8 for culvert modeling in structure_init"), std::string::npos) << out;
}

}  // namespace
}  // namespace e2etest
