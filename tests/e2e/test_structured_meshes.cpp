// Cases on multi-block structured meshes go through both built programs: a PLOT3D grid of
// two blocks whose interface the modeller pairs (the other sides walls), and a 2DM mesh of
// quadrilaterals in two blocks (material ids 1 and 2) whose interface the preprocessor finds
// (the other sides symmetry). Both describe one
// straight channel 80 m long and 10 m wide, 10 m by 5 m cells, the bed falling 1 in 1000;
// the case files carry the joined mesh, and the solver runs them with its line solver to
// their maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

std::string script(const std::string& mesh_answer, const std::string& lines, const std::string& pairs) {
  return "// Simulation Description (not used by ZAN):\n\"Channel of two blocks\"\n"
         "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"
         "// Monitor-Point-Info: NPOINT\n0\n// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 1 3\n"
         "// Turbulence-Model\nKE\n// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
         "// Mesh FILE_NAME and FORMAT(SMS...)\n" +
         mesh_answer +
         "\n// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nDRY\n"
         "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
         "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.03\n"
         "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n" +
         lines +
         "\n// SPATIALLY-UNIFORM BC-Setup: Boundary-Patch-ID\n2\n// Steady-Uniform-Boundary-Condition-Value\n1.2\n"
         "\n\n\n\n// Results-Output-Format-and-Unit\nTEC SI STL\n// Output File _MAX.dat is requested?\n\n"
         "// Intermediate Result Output Control\n0.5\n" +
         pairs;
}

// The inlet on side I = 1 of block 1, the exit on side I = 5 of block 2; the other sides
// are the default walls.
const std::string open_ends = "1 INLET-Q 1 1 1 1 3 2 CMS\n2 EXIT-H 2 5 5 1 3\n";

struct StructuredMeshTest : ProgramFolderTest {
  // The preprocessor on the case, then the solver for three steps through its line solver.
  std::string run_both(const std::string& name, const std::string& text) const {
    testsupport::write_file(dir / (name + "_SIF.dat"), text);
    EXPECT_EQ(run(ZAN2D_PRE, name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    const std::string dat = testsupport::read_file(dir / (name + ".DAT"));
    EXPECT_TRUE(fs::exists(dir / (name + ".stl")));
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC NTSTEP = 3 /\n");
    EXPECT_EQ(run(ZAN2D, name), 0) << output(ZAN2D, ".out");
    EXPECT_NE(output(ZAN2D, ".out").find(" ==> ZAN is successfully executed"), std::string::npos)
        << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D_PRE);
    expect_no_sanitizer_report(ZAN2D);
    expect_map(name);
    return dat;
  }
  // The Tecplot map of the last step: one zone of 5 by 3 vertices per block, in block
  // order, with the 12 variables of the case; after three steps the inflow has wetted the
  // upstream end of block 1 and has not reached the exit end of block 2.
  void expect_map(const std::string& name) const {
    const std::string map = testsupport::read_file(dir / (name + "_TEC1.dat"));
    for (const char* block : {"Zone-1", "Zone-2"}) {
      const std::string head = std::string("ZONE T=\"") + block + "\",I=5,J=3,DATAPACKING=BLOCK\n";
      const std::size_t at = map.find(head);
      ASSERT_NE(at, std::string::npos) << map.substr(0, 600);
      std::istringstream numbers(map.substr(map.find('\n', at + head.size()) + 1));
      std::vector<double> v;
      for (double x; v.size() < 12 * 15 && numbers >> x;) v.push_back(x);
      ASSERT_EQ(v.size(), 180u) << block;
      const auto depth = [&v](int i, int j) { return v[4 * 15 + (j - 1) * 5 + (i - 1)]; };
      const auto bed = [&v](int i, int j) { return v[2 * 15 + (j - 1) * 5 + (i - 1)]; };
      for (int j = 1; j <= 3; ++j) {
        if (block == std::string("Zone-1")) {
          EXPECT_DOUBLE_EQ(bed(1, j), 1.0);
          EXPECT_GT(depth(1, j), 0.01) << "inlet end, row " << j;
        } else {
          EXPECT_NEAR(bed(5, j), 0.92, 1e-12);
          EXPECT_EQ(depth(5, j), 0.0) << "exit end, row " << j;
        }
      }
    }
  }
  // The line after `label` in the case file.
  static std::string record(const std::string& dat, const std::string& label) {
    const std::size_t at = dat.find(label + "\n");
    if (at == std::string::npos) return "(no " + label + ")";
    const std::size_t from = at + label.size() + 1;
    return dat.substr(from, dat.find('\n', from) - from);
  }
  // The two blocks as one mesh: 30 points of which 27 distinct vertices, 44 block faces;
  // 20 outer faces left as boundary rows: 2 inlet, 2 exit, 16 of the default `side` type.
  void expect_joined(const std::string& dat, int side) const {
    EXPECT_EQ(record(dat, "// NBLOCK NVPL3D NFPL3D"), "         2        30        44");
    std::istringstream mesh(record(dat, "// MESH: X Y Bed_Elev from non-raster mesh"));
    int first = 0;
    double x = 0, y = 0, z = 0;
    mesh >> first >> x >> y >> z;
    EXPECT_EQ(first, 1);
    EXPECT_DOUBLE_EQ(z, 1.0);
    std::size_t vertices = 0;  // lines up to the next label
    for (std::size_t at = dat.find('\n', dat.find("// MESH: X Y Bed_Elev"));
         at != std::string::npos && at + 1 < dat.size() && dat.compare(at + 1, 2, "//") != 0;
         at = dat.find('\n', at + 1))
      ++vertices;
    EXPECT_EQ(vertices, 27u);
    const std::size_t lbnd = dat.find("// LBND : Itype Iface Icell BD_ID\n");
    ASSERT_NE(lbnd, std::string::npos);
    std::istringstream rows(dat.substr(lbnd + 34, dat.find("// RBND", lbnd) - lbnd - 34));
    int inlet = 0, exit = 0, sides = 0, other = 0;
    for (int t, f, c, b; rows >> t >> f >> c >> b;) (t == 4 ? inlet : t == 7 ? exit : t == side ? sides : other)++;
    EXPECT_EQ(inlet, 2);
    EXPECT_EQ(exit, 2);
    EXPECT_EQ(sides, 16);
    EXPECT_EQ(other, 0);
  }
};

// The two blocks of the channel as a PLOT3D grid; `left_handed` numbers the points of each
// I line from the block's downstream end, so that I runs against x while J runs along y.
std::string channel_grid(bool left_handed) {
  std::ostringstream grid;
  grid << "2\n5 3 1 5 3 1\n";
  const auto x = [left_handed](double x0, int i) { return x0 + 10 * (left_handed ? 4 - i : i); };
  for (const double x0 : {0.0, 40.0}) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) grid << x(x0, i) << ' ';
    grid << '\n';
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) grid << 5 * j << ' ';
    grid << '\n';
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) grid << 1.0 - 0.001 * x(x0, i) << ' ';
    grid << '\n';
  }
  return grid.str();
}

TEST_F(StructuredMeshTest, Plot3dGridOfTwoBlocks) {
  testsupport::write_file(dir / "channel.p3d", channel_grid(false));
  const std::string dat =
      run_both("plot3d", script("channel.p3d PLOT3D", open_ends + "3 BLOCK-FACE 1 5 5 1 3\n4 BLOCK-FACE 2 1 1 1 3\n",
                                "// Block-Interface-Patching\n3 4\n\n"));
  expect_joined(dat, 9);
}

// The same grid given left-handed, its boundary lines in its own numbering (the inlet on I = 5
// of block 1, the exit on I = 1 of block 2): the preprocessor turns both blocks and says so,
// and the case runs to the same results as the right-handed grid.
TEST_F(StructuredMeshTest, ALeftHandedPlot3dGridIsTurned) {
  testsupport::write_file(dir / "channel.p3d", channel_grid(false));
  run_both("right", script("channel.p3d PLOT3D", open_ends + "3 BLOCK-FACE 1 5 5 1 3\n4 BLOCK-FACE 2 1 1 1 3\n",
                           "// Block-Interface-Patching\n3 4\n\n"));
  testsupport::write_file(dir / "left.p3d", channel_grid(true));
  const std::string dat =
      run_both("left", script("left.p3d PLOT3D",
                              "1 INLET-Q 1 5 5 1 3 2 CMS\n2 EXIT-H 2 1 1 1 3\n3 BLOCK-FACE 1 1 1 1 3\n"
                              "4 BLOCK-FACE 2 5 5 1 3\n",
                              "// Block-Interface-Patching\n3 4\n\n"));
  expect_joined(dat, 9);
  const std::string shown = output(ZAN2D_PRE, ".out");
  for (const char* block : {" *** Block 1 of the PLOT3D mesh file is given left-handed",
                            " *** Block 2 of the PLOT3D mesh file is given left-handed"})
    EXPECT_NE(shown.find(block), std::string::npos) << shown;
  const auto zones = [this](const std::string& name) {
    const std::string map = testsupport::read_file(dir / (name + "_TEC1.dat"));
    return map.substr(std::min(map.find("ZONE"), map.size()));
  };
  EXPECT_EQ(zones("left"), zones("right"));
  EXPECT_GT(zones("right").size(), 1000u);
}

// A boundary line that runs outside its block stops the preprocessor naming the line and
// the block's points.
TEST_F(StructuredMeshTest, ABoundaryLineOutsideItsBlockIsNamed) {
  testsupport::write_file(dir / "channel.p3d", channel_grid(false));
  testsupport::write_file(dir / "outside_SIF.dat",
                          script("channel.p3d PLOT3D", "1 INLET-Q 1 1 1 1 9 2 CMS\n",
                                 "// Block-Interface-Patching\n\n"));
  EXPECT_EQ(run(ZAN2D_PRE, "outside"), 1);
  const std::string shown = output(ZAN2D_PRE, ".out") + output(ZAN2D_PRE, ".err");
  EXPECT_NE(shown.find("Wrong I1 IL J1 JL in BOUNDARY command \"1 INLET-Q 1 1 1 1 9 2 CMS\": the line must run along "
                       "one grid line of block 1, whose points are I 1 to 5 and J 1 to 3"),
            std::string::npos)
      << shown;
  expect_no_sanitizer_report(ZAN2D_PRE);
}

TEST_F(StructuredMeshTest, QuadrilateralMeshOfTwoBlocks) {
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  const auto v = [](int i, int j) { return j * 9 + i + 1; };
  int k = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 8; ++i)
      mesh << "E4Q " << ++k << ' ' << v(i, j) << ' ' << v(i + 1, j) << ' ' << v(i + 1, j + 1) << ' ' << v(i, j + 1)
           << ' ' << (i < 4 ? 1 : 2) << '\n';
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 8; ++i) mesh << "ND " << v(i, j) << ' ' << 10 * i << ' ' << 5 * j << ' ' << 1.0 - 0.01 * i << '\n';
  testsupport::write_file(dir / "quads.2dm", mesh.str());
  const std::string dat = run_both("quads", script("quads.2dm STR-SMS", open_ends, ""));
  expect_joined(dat, 3);
  EXPECT_TRUE(fs::exists(dir / "tempmesh_PFG.dat"));
}

}  // namespace
}  // namespace e2etest
