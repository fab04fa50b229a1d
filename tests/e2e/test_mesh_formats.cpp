// A case on a mesh of each format the preprocessor reads besides 2DM and ZANGEOM - ZANM,
// TABS, GENERIC and the wet cells of a watershed restart file - goes through both built
// programs as a modeller runs them: the preprocessor writes the case file, and the solver
// runs three steps of it to its end. The channel of the fixtures is 20 m long and 4 m wide,
// still water at 1.5 m over a bed near 1 m. On GENERIC and restart meshes the patches of
// the file are the boundaries: a flow through them closes its balance, patch by patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/preprocessor/mesh/restart_mesh_file.hpp"

namespace e2etest {
namespace {

// Up to the mesh file: one monitor point, three hours of 1 s steps, the parabolic model.
std::string general(const std::string& mesh_answer) {
  return "// Simulation Description (not used by ZAN):\n\"Mesh format\"\n"
         "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"
         "// Monitor-Point-Info: NPOINT\n1\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n5 2\n"
         "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 1 3\n"
         "// Turbulence-Model\nPARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n"
         "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
         "// Mesh FILE_NAME and FORMAT(SMS...)\n" +
         mesh_answer +
         "\n// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nZONAL\n"
         "// Constant Setup for Initial Condition: n_zone [2DM_filename]\n1\n"
         "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 0 1.5 SI\n"
         "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
         "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.03\n"
         "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n";
}

// No wall roughness, pressure zones or obstructions; cell maps every half hour.
const std::string closing =
    "\n\n\n// Results-Output-Format-and-Unit\nZANC SI\n// Output File _MAX.dat is requested?\n\n"
    "// Intermediate Result Output Control\n0.5\n";
// The boundaries a mesh file gives stand: no boundary lines, no uniform values.
const std::string file_boundaries = "\n\n";

// The channel as a watershed restart file: ten 2 m squares along it, two across, the cells
// of its first `wet_columns` columns wet; face(a, b, cell) adds a face of the boundary rows.
struct SiblingChannel {
  static constexpr int nx = 10, ny = 2;
  meshtest::SiblingRestart s;
  explicit SiblingChannel(int wet_columns) {
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s.vertices.push_back({2.0 * i, 2.0 * j, 1.0 - 0.002 * i});
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        s.cells.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
        s.depth.push_back(i < wet_columns ? 0.5 : 0.0);
        s.land.push_back(1);
      }
  }
  static int v(int i, int j) { return j * (nx + 1) + i + 1; }
  static int c(int i, int j) { return j * nx + i + 1; }
  int face(int a, int b, int cell) {
    s.face_vertices.push_back({a, b});
    s.face_cells.push_back({cell, 0});
    return static_cast<int>(s.face_vertices.size());
  }
};

// The last two columns dry. Open boundaries: EXIT-EX on the upstream edge (id 5) and under
// the first two columns (id 9); a wall and a dry cell's FIX-H are not taken.
meshtest::SiblingRestart channel_restart() {
  SiblingChannel k(SiblingChannel::nx - 2);
  using K = SiblingChannel;
  for (int j = 0; j < K::ny; ++j) k.s.rows.push_back({2, k.face(K::v(0, j + 1), K::v(0, j), K::c(0, j)), 0, 5});
  for (int i = 0; i < 2; ++i) k.s.rows.push_back({2, k.face(K::v(i, 0), K::v(i + 1, 0), K::c(i, 0)), 0, 9});
  k.s.rows.push_back({9, k.face(K::v(2, 0), K::v(3, 0), K::c(2, 0)), 0, 4});
  k.s.rows.push_back({1, k.face(K::v(K::nx, 0), K::v(K::nx, 1), K::c(K::nx - 1, 0)), 0, 6});
  return k.s;
}

// All of it wet: an INLET-Q along the upstream edge (sibling id 7) and an EXIT-EX along the
// downstream one (id 3), which become patches 1 and 2; the banks are walls.
meshtest::SiblingRestart through_flow_restart() {
  SiblingChannel k(SiblingChannel::nx);
  using K = SiblingChannel;
  for (int j = 0; j < K::ny; ++j) k.s.rows.push_back({4, k.face(K::v(0, j + 1), K::v(0, j), K::c(0, j)), 0, 7});
  for (int j = 0; j < K::ny; ++j)
    k.s.rows.push_back({2, k.face(K::v(K::nx, j), K::v(K::nx, j + 1), K::c(K::nx - 1, j)), 0, 3});
  return k.s;
}

struct MeshFormatsTest : ProgramFolderTest {
  void copy(const std::string& fixture) const {
    const fs::path from = fs::path(ZAN_TEST_DATA) / fixture;
    fs::copy_file(from, dir / from.filename());
  }
  // Both programs on case `name`: the preprocessor to its case file, the solver for three steps.
  void run_both(const std::string& name, const std::string& script) const {
    testsupport::write_file(dir / (name + "_SIF.dat"), script);
    ASSERT_EQ(run(ZAN2D_PRE, name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    ASSERT_TRUE(fs::exists(dir / (name + ".DAT")));
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC NTSTEP = 3 /\n");
    EXPECT_EQ(run(ZAN2D, name), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    EXPECT_NE(output(ZAN2D, ".out").find(" ==> ZAN is successfully executed"), std::string::npos)
        << output(ZAN2D, ".out");
    EXPECT_TRUE(fs::exists(dir / (name + "_RST1.dat")));
    expect_no_sanitizer_report(ZAN2D_PRE);
    expect_no_sanitizer_report(ZAN2D);
  }
  // The boundary-face rows of the case file, as their type codes.
  std::vector<int> row_types(const std::string& name) const {
    const std::string dat = testsupport::read_file(dir / (name + ".DAT"));
    const std::size_t at = dat.find("// LBND : Itype Iface Icell BD_ID\n");
    const std::size_t end = dat.find("// RBND", at);
    std::vector<int> types;
    std::istringstream rows(dat.substr(at + 34, end - at - 34));
    for (int t, f, c, b; rows >> t >> f >> c >> b;) types.push_back(t);
    return types;
  }
};

TEST_F(MeshFormatsTest, Zanm) {
  copy("mesh-fixtures/channel.zanm");
  run_both("zanm", general("channel.zanm ZANM") +
                       "// Boundary Type (INLET-Q EXIT-H etc)\nINLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n"
                       "0.5 SI\n// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n"
                       "// Boundary Values (Q W QS TEM H_rough etc)\n1.5 SI\n" +
                       closing);
  const std::vector<int> types = row_types("zanm");
  EXPECT_EQ(std::count(types.begin(), types.end(), 4), 2) << "the inlet's two faces";
  EXPECT_EQ(std::count(types.begin(), types.end(), 7), 2) << "the exit's two faces";
  EXPECT_EQ(std::count(types.begin(), types.end(), 9), 20) << "walls along both banks";
}

TEST_F(MeshFormatsTest, Tabs) {
  copy("mesh-fixtures/channel.GEO");
  copy("mesh-fixtures/channel.BC");
  run_both("tabs", general("channel SMS-TABS") + file_boundaries + closing);
  // the upstream line symmetry, the downstream line EXIT-EX, the banks walls
  EXPECT_EQ(row_types("tabs"), (std::vector<int>{3, 3, 2, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
}

// A TABS mesh whose BC file is missing stops naming the file looked for.
TEST_F(MeshFormatsTest, TabsWithoutItsBcFile) {
  copy("mesh-fixtures/channel.GEO");
  testsupport::write_file(dir / "tabs_SIF.dat", general("channel SMS-TABS") + file_boundaries + closing);
  EXPECT_EQ(run(ZAN2D_PRE, "tabs"), 1);
  const std::string shown = output(ZAN2D_PRE, ".out") + output(ZAN2D_PRE, ".err");
  EXPECT_NE(shown.find("BC file does not exist in rd_sms_tabs1: channel.BC"), std::string::npos) << shown;
  expect_no_sanitizer_report(ZAN2D_PRE);
}

TEST_F(MeshFormatsTest, Generic) {
  copy("mesh-fixtures/channel_GEN.dat");
  run_both("generic", general("channel_GEN.dat GENERIC") + file_boundaries + closing);
  EXPECT_EQ(row_types("generic"), std::vector<int>(24, 9));
}

// A through-flow of 0.5 m3/s on a restart mesh (inlet and exit patches of the file) and on
// a GENERIC one (patches 1 upstream, 2 downstream, 3 the banks, all walls as read), each
// made an inlet and an exit by boundary lines: every patch is listed in the final summary
// and the water balance closes. A restart mesh's INLET-Q patch left without a discharge is
// refused.
TEST_F(MeshFormatsTest, PatchesOfTheFileCarryAFlowThrough) {
  through_flow_restart().write(dir / "watershed_RST.dat");
  copy("mesh-fixtures/channel_GEN.dat");
  const struct {
    std::string name, mesh, lines, values;
    int patches;
  } cases[] = {
      {"wet", "watershed_RST.dat ZAN", "1 INLET-Q 0.5 CMS\n", "", 2},
      {"generic", "channel_GEN.dat GENERIC", "1 INLET-Q 0.5 CMS\n2 EXIT-H\n", "2\n1.5\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::write_file(dir / (c.name + "_SIF.dat"), general(c.mesh) + c.lines + "\n" + c.values + "\n" + closing);
    ASSERT_EQ(run(ZAN2D_PRE, c.name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    testsupport::write_file(dir / (c.name + "_DIP.dat"), "&DATAC NTSTEP = 300 /\n");
    ASSERT_EQ(run(ZAN2D, c.name), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    const std::string summary = testsupport::read_file(dir / (c.name + "_OUT.dat"));
    for (int id = 1; id <= c.patches; ++id)  // the id in three columns
      EXPECT_NE(summary.find(" Boundary patch =  " + std::to_string(id) + " Total Water Volume"), std::string::npos)
          << "patch " << id << "\n" << summary.substr(summary.rfind("SUMMARY OF FINAL"));
    const double in = exact::summary_value(summary, " Total Water Volume into   domain at boundaries (m3)");
    const double initial = exact::summary_value(summary, " Initial Water Volume (m3) in Domain");
    EXPECT_GT(in, 100.0);  // 300 s of 0.5 m3/s
    EXPECT_LT(std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")) / (in + initial), 1e-9);
  }
  testsupport::write_file(dir / "dry_SIF.dat", general("watershed_RST.dat ZAN") + file_boundaries + closing);
  EXPECT_NE(run(ZAN2D_PRE, "dry"), 0);
  EXPECT_NE(output(ZAN2D_PRE, ".err").find("Stopped in check_err: boundary id 1 is a discharge boundary (INLET-Q) "
                                           "without a discharge"),
            std::string::npos)
      << output(ZAN2D_PRE, ".err");
}

TEST_F(MeshFormatsTest, RestartMesh) {
  channel_restart().write(dir / "watershed_RST.dat");
  run_both("wet", general("watershed_RST.dat ZAN") + file_boundaries + closing);
  // the two open patches, then walls round the rest of the wet part
  const std::vector<int> types = row_types("wet");
  ASSERT_EQ(types.size(), 20u);
  EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 4), (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(std::vector<int>(types.begin() + 4, types.end()), std::vector<int>(16, 9));
}

}  // namespace
}  // namespace e2etest
