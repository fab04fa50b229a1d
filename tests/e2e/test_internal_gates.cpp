// Internal gates through both programs: a channel of 40 m by 10 m on a generated 2DM mesh with
// an inlet, an exit and a GATE-ZERO string across its middle. A radial gate set up from an
// answer script runs and logs in the run folder; the same case file with the gate made a
// discharge-limiting one with a Qmax table runs too.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

struct GateZeroCaseTest : ProgramFolderTest {
  void write_mesh() const {
    exact::write_2dm(dir / "gate.2dm", exact::structure_channel({0, 40, 20}));
  }
  static std::string gate_script() {
    Case c;
    c.name = "gate";
    c.mesh = "gate.2dm";
    c.dt = 1.0;
    c.hours = 0.05;
    c.zone_levels = {1.2};
    c.manning = 0.02;
    c.boundaries = {{"INLET-Q", "5 SI"}, {"EXIT-H", "0.5 SI"}, {"GATE-ZERO", "5 0.7 10 1 0.72 8 0.16 0.62"}};
    return exact::script(c);
  }
  // The lines of the gate's log.
  std::vector<std::string> log_lines() const {
    std::istringstream in(testsupport::read_file(dir / "gate_ZTB1.dat"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void set_up_case() {
    write_mesh();
    testsupport::write_file(dir / "gate_SIF.dat", gate_script());
    ASSERT_EQ(run(ZAN2D_PRE, "gate"), 0) << output(ZAN2D_PRE, ".out");
    testsupport::write_file(dir / "gate_DIP.dat", "&DATAC ITIME_FREQ = 10 NITER = 20 /\n");
  }
};

TEST_F(GateZeroCaseTest, ARadialGateFromAScriptRuns) {
  set_up_case();
  const std::string dat = testsupport::read_file(dir / "gate.DAT");
  EXPECT_NE(dat.find("// ZTB INFO FOR each ZTB: TYPE first then"), std::string::npos);
  ASSERT_EQ(run(ZAN2D, "gate"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u + 18u);  // the header and a line every 10 of the 180 steps
  EXPECT_EQ(lines[3], "Time(hr) Q_gate(cms) WSE_up(m) WSE_down(m) Zb_Crest(m) Pressurized?");
  std::istringstream last(lines.back());
  double hours = 0, Q = 0, up = 0, down = 0, sill = 0;
  int acting = 0;
  last >> hours >> Q >> up >> down >> sill >> acting;
  EXPECT_DOUBLE_EQ(hours, 0.05);
  EXPECT_EQ(acting, 1);  // 1.2 m of water stands above the lower edge 0.305 m
  EXPECT_GT(Q, 1.0);
  EXPECT_GT(up, down);
  EXPECT_EQ(sill, 0.0);
}

// The case file's gate made a type-1 gate of Qmax from a table (3 m3/s, then 2 m3/s from
// 0.02 h on): it runs, and logs the table's Qmax and the inflow.
TEST_F(GateZeroCaseTest, ADischargeLimitingGateFromACaseFileRuns) {
  set_up_case();
  std::string dat = testsupport::read_file(dir / "gate.DAT");
  const std::string label = "// ZTB INFO FOR each ZTB: TYPE first then\n";
  std::size_t at = dat.find(label);
  ASSERT_NE(at, std::string::npos);
  for (int k = 0; k < 3; ++k) at = dat.find('\n', at) + 1;  // the three label lines
  std::size_t end = at;
  for (int k = 0; k < 2; ++k) end = dat.find('\n', end) + 1;  // TYPE, then NP and the coefficients
  dat.replace(at, end - at, " 1\n" + zan::ffmt("(I8,1P,2E16.7)", 11, -999.0, -100000.0) + "\nqmax.dat\n");
  testsupport::write_file(dir / "gate.DAT", dat);
  testsupport::write_file(dir / "qmax.dat", "// Qmax table\n// hours cms\n//\n0 3\n0.02 2\n");
  ASSERT_EQ(run(ZAN2D, "gate"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u + 18u);
  EXPECT_EQ(lines[3], "Time(hr) Q_gate(cms) Q_max(cms) Q_inlet(cms) WSE_gate(m) WSE_open(m)");
  std::istringstream last(lines.back());
  double hours = 0, Q = 0, Qmax = 0, inlet = 0;
  last >> hours >> Q >> Qmax >> inlet;
  EXPECT_DOUBLE_EQ(hours, 0.05);
  EXPECT_EQ(Qmax, 2.0);
  EXPECT_EQ(inlet, 5.0);
  EXPECT_LT(Q, 2.0 * 1.01 + 0.05);  // the gate holds the line near its Qmax

  // without its table the case stops at set-up
  std::filesystem::remove(dir / "qmax.dat");
  EXPECT_NE(run(ZAN2D, "gate"), 0);
  EXPECT_NE(output(ZAN2D, ".out").find(" *** ERROR: unable to open ZTB Qmax file in bc_ztb1! name: qmax.dat"),
            std::string::npos)
      << output(ZAN2D, ".out");
}

}  // namespace
}  // namespace e2etest
