// Gates and a culvert through both programs: a channel of 40 m by 10 m on a generated 2DM mesh
// with an inlet, an exit, a formula gate, a rating gate and a culvert with an overtopping deck,
// set up from an answer script and run to its end; the logs fill with what each step passed,
// and the restart file of an output time holds the stored discharges of the culvert and of
// both gates, which those give. Gates and a culvert that cannot be built are refused by the
// program that reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/restart_record.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

struct GateCulvertCaseTest : ProgramFolderTest {
  static Rectangle channel() {
    return exact::structure_channel({0, 40, 8, 9, 18, 19, 28, 29});
  }
  static std::string script() {
    Case c;
    c.name = "gates";
    c.mesh = "gates.2dm";
    c.dt = 1.0;
    c.hours = 0.05;
    c.zone_levels = {1.2};
    c.manning = 0.02;
    c.interval = 0.025;
    c.boundaries = {{"INLET-Q", "5 SI"}, {"EXIT-H", "0.5 SI"}, {"GATE", ""}, {"GATE", ""},
                    {"GATE", ""},        {"GATE", ""},         {"CULVERT", ""}, {"CULVERT", ""}};
    return exact::with_structures(
        exact::script(c),
        "// Number of In-Stream GATEs:\n2\n"
        "// Structure GATE: BD String IDs & BCDATA for each Gate: UP_ID DN_ID [UP_WSE DN_WSE]\n3 4\n5 6\n"
        "// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]\n"
        "0 -999 0.5 10 DEF DEF SI 0.6 BROAD\n"
        "// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]\n"
        "rating.dat DEF DEF SI\n"
        "// Number of InStream CULVERTs/Bridges:\n1\n"
        "// Structure BRIDGE/CULVERT: BD String IDs and Optional BCDATA: UP_ID DN_ID [UP_WSE DN_WSE]\n7 8\n"
        "// Structure CULVERT Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]\n"
        "0 -999 0.6 20 1.2 0.25 0 DEF DEF SI 1 -0.5 0.5 0.667 1.0 0.7 0.5 0.013\n"
        "// Structure Bridge/Culvert: Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw a b] "
        "(empty=NO_OverTop)\n0.9 10 BROAD\n");
  }
  // The lines of a log of Output_MISC.
  std::vector<std::string> log_lines(const std::string& name) const {
    std::istringstream in(testsupport::read_file(dir / "Output_MISC" / name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(GateCulvertCaseTest, AScriptedCaseOfGatesAndACulvertRunsToItsEnd) {
  exact::write_2dm(dir / "gates.2dm", channel());
  testsupport::write_file(dir / "rating.dat", "// stage Q\n0 0\n1 2\n2 8\n3 20\n");
  testsupport::write_file(dir / "gates_SIF.dat", script());
  ASSERT_EQ(run(ZAN2D_PRE, "gates"), 0) << output(ZAN2D_PRE, ".out");
  const std::string dat = testsupport::read_file(dir / "gates.DAT");
  EXPECT_NE(dat.find("// Structure_GATE Info:"), std::string::npos);
  EXPECT_NE(dat.find("// Structure_CULVert Info:"), std::string::npos);
  testsupport::write_file(dir / "gates_DIP.dat", "&DATAC ITIME_FREQ = 1 NITER = 20 /\n");
  ASSERT_EQ(run(ZAN2D, "gates"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);

  // a line every one of the 180 steps
  const std::vector<std::string> gate = log_lines("gates_GATE1.dat"), rating = log_lines("gates_GATE2.dat"),
                                 culvert = log_lines("gates_CULV1.dat");
  ASSERT_EQ(gate.size(), 4u + 180u);
  ASSERT_EQ(rating.size(), 4u + 180u);
  ASSERT_EQ(culvert.size(), 4u + 180u);
  EXPECT_EQ(gate[1], "// Information at the 1D Gate");
  EXPECT_EQ(rating[3], "   Time(hr)        Discharge(cms)  WSE_up(m)    ");
  EXPECT_EQ(culvert[1], "// Information at 1D Culverts");
  std::istringstream g(gate.back()), k(rating.back()), c(culvert.back());
  std::vector<double> gv(5), kv(3), cv(5);
  for (double& v : gv) g >> v;
  for (double& v : kv) k >> v;
  for (double& v : cv) c >> v;
  std::string overtopped, inlet;
  c >> overtopped >> inlet;
  EXPECT_DOUBLE_EQ(gv[0], 0.05);
  EXPECT_DOUBLE_EQ(cv[0], 0.05);
  EXPECT_GT(gv[1], 0.5);  // the gates and the culvert pass water
  EXPECT_GT(kv[1], 0.5);
  EXPECT_GT(cv[1], 0.5);
  EXPECT_DOUBLE_EQ(gv[4], 0.0);  // the sill
  EXPECT_DOUBLE_EQ(cv[4], 0.0);  // the invert
  EXPECT_TRUE(overtopped == "T" || overtopped == "F") << culvert.back();
  EXPECT_TRUE(inlet == "T" || inlet == "F") << culvert.back();

  // the restart file of the last output time holds the stored discharges: the logs show what
  // each step passed, and the store is the first step's, then 0.9 of each step's and 0.1 of
  // the store before it
  const auto stored = [](const std::vector<std::string>& log) {
    double Q = 0.0;
    for (std::size_t n = 4; n < log.size(); ++n) {
      std::istringstream line(log[n]);
      double time = 0.0, passed = 0.0;
      line >> time >> passed;
      Q = n == 4 ? passed : 0.9 * passed + 0.1 * Q;
    }
    return Q;
  };
  const std::vector<double> q_culvert = restart_record(dir / "gates_RST2.dat", 57);
  const std::vector<double> q_gates = restart_record(dir / "gates_RST2.dat", 59);
  ASSERT_EQ(q_culvert.size(), 1u);
  ASSERT_EQ(q_gates.size(), 2u);
  EXPECT_NEAR(q_culvert[0], stored(culvert), 1e-6 * cv[1]);
  EXPECT_NEAR(q_gates[0], stored(gate), 1e-6 * gv[1]);
  EXPECT_NEAR(q_gates[1], stored(rating), 1e-6 * kv[1]);
}

// Gates and culverts that cannot be built: refused where their card is answered, and, in a
// case file written by hand, by the solver at set-up, each naming the rule it breaks.
TEST_F(GateCulvertCaseTest, StructuresThatCannotBeBuiltAreRefused) {
  const std::string gate_card = "0 -999 0.5 10 DEF DEF SI 0.6 BROAD";
  const std::string gate_values =
      "// ZC ZH Cgc CW a b LW ZD   in SI unit\n   0.0000000E+00   5.0000000E-01   6.0000000E-01";
  const std::string gate_rule = "; each must be above 0 (the lip above the sill)";
  const struct {
    const char* what;
    std::string file, from, to;  // the script, or the case file the preprocessor wrote
    std::string shown;
  } rows[] = {
      {"lip below the sill", "gates_SIF.dat", gate_card, "0 -999 -0.5 10 DEF DEF SI 0.6 BROAD",
       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again"},
      {"negative contraction", "gates_SIF.dat", gate_card, "0 -999 0.5 10 DEF DEF SI -0.6 BROAD",
       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again"},
      {"no width", "gates_SIF.dat", gate_card, "0 -999 0.5 0 DEF DEF SI 0.6 BROAD",
       "Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again"},
      {"deck below the barrel top", "gates_SIF.dat", "(empty=NO_OverTop)\n0.9 10 BROAD",
       "(empty=NO_OverTop)\n0.3 10 BROAD",
       "The deck crest ZC 0.3 m lies below the barrel top ZI + Dc = 0.6 m; it must be at or above it, Try again"},
      {"case file: lip below the sill", "gates.DAT", gate_values,
       "// ZC ZH Cgc CW a b LW ZD   in SI unit\n   0.0000000E+00  -5.0000000E-01   6.0000000E-01",
       "Stopped in structure_init: gate 1 has the lip height ZH -0.5 m, the width LW 10 m and the contraction "
       "coefficient Cgc 0.6" + gate_rule},
      {"case file: negative contraction", "gates.DAT", gate_values,
       "// ZC ZH Cgc CW a b LW ZD   in SI unit\n   0.0000000E+00   5.0000000E-01  -6.0000000E-01",
       "Stopped in structure_init: gate 1 has the lip height ZH 0.5 m, the width LW 10 m and the contraction "
       "coefficient Cgc -0.6" + gate_rule},
      {"case file: deck below the barrel top", "gates.DAT", "\n   9.0000000E-01   1.0000000E+01",
       "\n   3.0000000E-01   1.0000000E+01",
       "Stopped in structure_init: the deck crest 0.3 m of culvert 1 lies below its barrel top ZI + Dc = 0.6 m; it "
       "must be at or above it"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    exact::write_2dm(dir / "gates.2dm", channel());
    testsupport::write_file(dir / "rating.dat", "// stage Q\n0 0\n1 2\n2 8\n3 20\n");
    testsupport::write_file(dir / "gates_SIF.dat", script());
    const bool by_solver = r.file == "gates.DAT";
    if (by_solver) {
      ASSERT_EQ(run(ZAN2D_PRE, "gates"), 0) << output(ZAN2D_PRE, ".out");
    }
    edit_file(r.file, r.from, r.to);
    const std::string program = by_solver ? ZAN2D : ZAN2D_PRE;
    EXPECT_EQ(run(program, "gates"), 1);
    const std::string shown = output(program, ".out") + output(program, ".err");
    EXPECT_NE(shown.find(r.shown), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(44, '*')), std::string::npos) << shown;
    expect_no_sanitizer_report(program);
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
