// The ZANM reader: ids from 0 stored from 1, cells of any vertex count with their materials,
// boundary lines as nodestrings over several lines, blank and comment lines, and the
// refusals that keep a bad file from being taken for another mesh.
#include <gtest/gtest.h>

#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using pre::msh;

struct ZanmTest : MeshTest {
  void read_zanm(const std::string& text) {
    pretest::write_file(dir / "mesh.zanm", text);
    read_mesh("METER\nmesh.zanm ZANM\n");
  }
};

// A unit square of two triangles and the triangle beyond it: vertices 0..4 in the file.
const std::string vertices = "VERTEX 5\n0 0 1.5\n1 0 2\n1 1 3\n0 1 4\n2 0 5\n";

TEST_F(ZanmTest, OneTriangleAsTheFormatDescribesIt) {
  read_zanm("ZAN-MESH\nVERTEX 3\n0 0 0\n1 0 0\n0 1 0\nCELL 1\n3 0 1 2 0\nLINE 1\nLN 0 3\n0 1 2\nEND\n");
  EXPECT_EQ(msh.NVERTT, 3);
  EXPECT_EQ(msh.NCELLT, 1);
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(msh.CELL_TYPE[1], 1);
  EXPECT_EQ(msh.max_mat_id, 1);
  EXPECT_EQ(msh.numNodesInString[1], 3);
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(msh.NBDF, 2);
  EXPECT_EQ(msh.Nbound, 1);
  EXPECT_EQ(msh.NFACET, 0);
  EXPECT_EQ(pre::pd.IGFORM, 4);
}

TEST_F(ZanmTest, CellsLinesAndTheLinesBetweenRecords) {
  // a quadrilateral of material 7 (stored 8), a triangle; node ids of a line over three
  // lines with commas; blank and comment lines and other records between the records and
  // within the blocks; keywords in any letter case
  read_zanm("ZAN-MESH\n// two cells\n\n" + vertices +
            "remark of another program\ncell 2\n4 0 1 2 3 7\n\n// the triangle\n3 1 4 2 0\n"
            "LINE 2\nLN a 3\n3,\n\n2 1\n\nln b 2 \n1 4\nEND\nVERTEX 9\n");
  EXPECT_EQ(msh.NCELLT, 2);
  EXPECT_EQ(msh.NCLVT, 7);
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 4, 7}));
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3, 4, 2, 5, 3}));
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 8, 1}));
  EXPECT_EQ(msh.max_mat_id, 8);
  EXPECT_DOUBLE_EQ(msh.X[5], 2.0);
  EXPECT_DOUBLE_EQ(msh.ELEV[1], 1.5);
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 4, 3, 2}));
  EXPECT_EQ(msh.nodesInString[2], (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(msh.Nbound, 2);
  EXPECT_EQ(msh.NBDF, 3);
  EXPECT_TRUE(shown(" *** Number of Boundary-Lines NcellT NvertT Nbdf:\n         2         2         5         3\n"));
}

// A cell given clockwise is turned round its first vertex, as the 2DM reader turns it.
TEST_F(ZanmTest, CellsGivenClockwiseAreTurned) {
  read_zanm("ZAN-MESH\n" + vertices + "CELL 2\n3 0 2 1 0\n3 0 2 3 0\nLINE 1\nLN 0 2\n0 1\nEND\n");
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3, 1, 3, 4}));
  EXPECT_TRUE(shown(" *** 1 of the 2 cells in the ZANM mesh file are given clockwise; they are turned "
                    "counter-clockwise\n"));
}

TEST_F(ZanmTest, Refusals) {
  const std::string cell = "CELL 1\n3 0 1 2 0\n";
  const std::string line = "LINE 1\nLN 0 2\n0 1\n";
  expect_stops(
      {
          {"ZANMESH\n" + vertices + cell + line, "The file may not be a ZANM mesh file!", 1},
          {"\n// header\nVERTEX 3\n", "The file may not be a ZANM mesh file!", 1},
          {"ZAN-MESH\n" + vertices + cell + "LINE 501\n", "NBOUND exceeds MAXBOD in rd_zanm", 501},
          {"ZAN-MESH\n" + vertices + cell + "LINE 2\nLN 0 2\n0 1\nNL 0 2\n1 2\n", "Error in read boundary condition lines!",
           2},
          {"ZAN-MESH\n" + vertices + cell + "LINE 1\nLN 0 6\n0 1 2 3 4 0\n", "Array exceeded in rd_zanm NBDP", 6},
          {"ZAN-MESH\n" + line + vertices + cell, "Array exceeded in rd_zanm NBDP", 2},
          {"ZAN-MESH\n" + vertices + cell + "LINE 0\n", "No Boundary Lines are defined in the ZANM mesh file!", 0},
          {"ZAN-MESH\n" + vertices + cell, "No Boundary Lines are defined in the ZANM mesh file!", 0},
          {"ZAN-MESH\n" + vertices + "CELL 0\n" + line, "Zero NcellT or NvertT or Nbdf is detected!", 0},
          {"ZAN-MESH\n" + vertices + cell + "LINE 1\nLN 0 1\n0\n", "Zero NcellT or NvertT or Nbdf is detected!", 0},
          // ids outside the mesh and words that are no numbers, named with the file and line
          {"ZAN-MESH\n" + vertices + "CELL 1\n3 0 1 5 0\n" + line,
           "Stopped in rd_zanm: vertex id 6 is not a vertex of the mesh (1 to 5) (line 9 of mesh.zanm)", 6},
          {"ZAN-MESH\n" + vertices + "CELL 1\n3 0 -1 2 0\n" + line,
           "Stopped in rd_zanm: vertex id 0 is not a vertex of the mesh (1 to 5) (line 9 of mesh.zanm)", 0},
          {"ZAN-MESH\n" + vertices + cell + "LINE 1\nLN 0 2\n0 5\n",
           "Stopped in rd_zanm: vertex id 6 is not a vertex of the mesh (1 to 5) (line 12 of mesh.zanm)", 6},
          {"ZAN-MESH\nVERTEX 2\n0 0 1\n1 x 2\n",
           "Stopped in rd_zanm: \"x\" is not a finite number (line 4 of mesh.zanm)", 1},
          {"ZAN-MESH\n" + vertices + cell + "LINE 1\nLN 0 2\n0 1.5\n",
           "Stopped in rd_zanm: \"1.5\" is not an integer (line 12 of mesh.zanm)", 1},
          {"ZAN-MESH\nVERTEX 2\n0 0 1\n// not a vertex\n",
           "Stopped in rd_zanm: a value is left out (line 4 of mesh.zanm)", 1},
          {"ZAN-MESH\nVERTEX 3\n0 0 1\n1 0 2\n",
           "Stopped in rd_zanm: the file ends before 3 values are read (line 4 of mesh.zanm)", 1},
          {"ZAN-MESH\n" + vertices + "CELL 2\n3 0 1 2 0\n",
           "Stopped in rd_zanm: the file ends inside the CELL block (line 9 of mesh.zanm)", 1},
          {"ZAN-MESH\n" + vertices + "CELL 1\n2 0 1 0\n",
           "Stopped in rd_zanm: a cell needs 3 vertices or more, this one has 2 (line 9 of mesh.zanm)", 2},
          {"ZAN-MESH\n" + vertices + "CELL 1\n4 0 1 2 3\n",
           "Stopped in rd_zanm: word 6 is missing (line 9 of mesh.zanm)", 1},
          {"ZAN-MESH\n" + vertices + cell + "LINE 1\nLN 0 0\n",
           "Stopped in rd_zanm: boundary line 1 has no node ids (line 11 of mesh.zanm)", 1},
          {"ZAN-MESH\n" + vertices + cell + cell + line, "Stopped in rd_zanm: a second CELL block (line 10 of mesh.zanm)",
           1},
          {"ZAN-MESH\nVERTEX -1\n", "Stopped in rd_zanm: the count of VERTEX is negative (line 2 of mesh.zanm)", -1},
      },
      [&](const std::string& input) { read_zanm(input); });
}

}  // namespace
