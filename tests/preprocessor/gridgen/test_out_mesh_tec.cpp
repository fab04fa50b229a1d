// The files of a generated structured grid against their texts: the PLOT3D grid and the 2DM
// mesh of one block and of several, the scale, the Tecplot view; the runs that make no mesh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::GridGenTest;
using ggtest::read_file;

// Block 1 of 3 x 2 points at x = i - 1, y = j - 1, its bed rising from 0.5 to 1.5 along x.
const std::string block_3x2 =
    "SIZE 1 3 2 1\n";
const std::string points_3x2 =
    "BD-POINT 1 0 0 0.5\nBD-POINT 2 2 0 1.5\nBD-POINT 3 2 1 1.5\nBD-POINT 4 0 1 0.5\n"
    "BLOCK 1\nILINE 1 1 1 3 1 2 1\nILINE 2 1 1 3 4 3 1\n";

TEST_F(GridGenTest, OneBlockFiles) {
  run_commands("MESH-TYPE STR\n" + block_3x2 + points_3x2 + "END\n", true);
  EXPECT_EQ(read_file(dir / "grid_PFG.dat"),
            "    1\n"
            "    3    2    1\n"
            "  0.00000000E+00  1.00000000E+00  2.00000000E+00  0.00000000E+00  1.00000000E+00\n"
            "  2.00000000E+00\n"
            "  0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00  1.00000000E+00\n"
            "  1.00000000E+00\n"
            "  5.00000000E-01  1.00000000E+00  1.50000000E+00  5.00000000E-01  1.00000000E+00\n"
            "  1.50000000E+00\n");
  EXPECT_EQ(read_file(dir / "mesh_sms.2DM"),
            " MESH2D\n"
            "E4Q     1     1     2     5     4  1\n"
            "E4Q     2     2     3     6     5  1\n"
            "ND     1  0.00000000000E+00  0.00000000000E+00  5.00000000000E-01\n"
            "ND     2  1.00000000000E+00  0.00000000000E+00  1.00000000000E+00\n"
            "ND     3  2.00000000000E+00  0.00000000000E+00  1.50000000000E+00\n"
            "ND     4  0.00000000000E+00  1.00000000000E+00  5.00000000000E-01\n"
            "ND     5  1.00000000000E+00  1.00000000000E+00  1.00000000000E+00\n"
            "ND     6  2.00000000000E+00  1.00000000000E+00  1.50000000000E+00\n");
  const std::string view = read_file(dir / "gridMESH_TEC.dat");
  EXPECT_EQ(view.substr(0, view.find("DT=")),
            " TITLE = \"PKOPre Mesh Output: Structured\"\n"
            " VARIABLES = \"X\" \"Y\" \"ELEV\"\n"
            " ZONE T=\"Zone-1\",I=           3 ,J=           2 ,K=           1 ,F=BLOCK\n ");
}

// The second block's cells follow the first's in number and use its points after the
// first's; with SCALE 2 the grid files hold half the coordinates and the view the stored.
TEST_F(GridGenTest, TwoBlocksAndTheScale) {
  run_commands("MESH-TYPE STR\nSCALE 2\n" + block_3x2 + "SIZE 2 2 2 1\n" + points_3x2 +
                   "BLOCK 2\nILINE 1 1 1 2 2 1 1\nILINE 2 1 1 2 3 4 1\nEND\n",
               true);
  const std::string grid = read_file(dir / "grid_PFG.dat");
  EXPECT_EQ(grid.substr(0, grid.find("\n  0.")),
            "    2\n"
            "    3    2    1    2    2    1");
  EXPECT_NE(grid.find("\n  0.00000000E+00  5.00000000E-01  1.00000000E+00  0.00000000E+00  5.00000000E-01\n"
                      "  1.00000000E+00\n"),
            std::string::npos)
      << grid;
  const std::string mesh = read_file(dir / "mesh_sms.2DM");
  EXPECT_NE(mesh.find("E4Q     2     2     3     6     5  1\n"
                      "E4Q     3     7     8    10     9  1\n"
                      "ND     1"),
            std::string::npos)
      << mesh;
  EXPECT_NE(mesh.find("ND     7  1.00000000000E+00  0.00000000000E+00  7.50000000000E-01\n"), std::string::npos)
      << mesh;
  EXPECT_NE(mesh.find("ND    10  0.00000000000E+00  5.00000000000E-01  2.50000000000E-01\n"), std::string::npos)
      << mesh;
  EXPECT_EQ(mesh.find("ND    11"), std::string::npos);
  const std::string view = read_file(dir / "gridMESH_TEC.dat");
  EXPECT_NE(view.find("ZONE T=\"Zone-2\",I=           2 ,J=           2"), std::string::npos);
  EXPECT_NE(view.find("\n  0.00000000E+00  1.00000000E+00  2.00000000E+00  0.00000000E+00  1.00000000E+00\n"),
            std::string::npos)
      << view;
}

// Sixteen block sizes to a line.
TEST_F(GridGenTest, SixBlocksPutTheirSizesOnTwoLines) {
  std::string text = "MESH-TYPE STR\n";
  for (int b = 1; b <= 6; ++b) text += "SIZE " + std::to_string(b) + " 2 " + std::to_string(b + 1) + " 1\n";
  text += "BD-POINT 1 0 0 0\n";
  for (int b = 1; b <= 6; ++b) text += "BLOCK " + std::to_string(b) + "\n";
  run_commands(text + "END\n", true);
  const std::string grid = read_file(dir / "grid_PFG.dat");
  EXPECT_EQ(grid.substr(0, grid.find("\n  0.")),
            "    6\n"
            "    2    2    1    2    3    1    2    4    1    2    5    1    2    6    1    2\n"
            "    7    1");
}

// Runs that make no structured grid write none of the files: an unstructured mesh is written
// by its generator; a file without MESH-TYPE, without a block, or with a block that no BLOCK
// command placed stops.
TEST_F(GridGenTest, NoGridNoFiles) {
  run_commands("mesh-type unstr\nBD-POINT 1 0 0 0\nEND\n", true);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);

  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {"END\n", "Stopped in out_mesh_tec: the command file has no MESH-TYPE, so no mesh is made", 1},
      {"MESH-TYPE STR\nEND\n", "Stopped in out_mesh_tec: the command file defines no block (SIZE), so no mesh is made",
       1},
      {"MESH-TYPE STR\nSIZE 1 2 2 1\nSIZE 2 2 2 1\nBD-POINT 1 0 0 0\nBLOCK 1\nEND\n",
       "Stopped in out_mesh_tec: block 2 has no BLOCK command, so its points are not placed", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    const zan::Stop stop = ggtest::stop_of([&] { run_commands(c.text, true); });
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
  }
}

// A grid file that cannot be written stops the run naming it.
TEST_F(GridGenTest, AGridFileThatCannotBeWritten) {
  std::filesystem::create_directories(dir / "mesh_sms.2DM");
  const zan::Stop stop =
      ggtest::stop_of([&] { run_commands("MESH-TYPE STR\n" + block_3x2 + points_3x2 + "END\n", true); });
  EXPECT_EQ(std::string(stop.what()).rfind("unable to write file! name: mesh_sms.2DM", 0), 0u) << stop.what();
}

}  // namespace
