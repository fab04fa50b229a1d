// A 2DM mesh of quadrilaterals turned into structured blocks: where each block's numbering
// starts and runs (corner order), blocks of rows, single rows and single cells, two blocks
// in block order, the PLOT3D file written and read back by the mesh section, zone files on
// the converted mesh, and the blocks that cannot be numbered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// Cells of an n x m grid of unit squares, counter-clockwise; vertex (i, j), counted from 0,
// is j (n+1) + i + 1. block(i, j) gives each cell's block, 0 where the grid has no cell.
struct Quads {
  int n = 0, m = 0;
  std::vector<double> X = {0.0}, Y = {0.0};
  std::vector<int> corners = {0}, block = {0};
  int ncell = 0;
  int vertex(int i, int j) const { return j * (n + 1) + i + 1; }
  void add_cell(std::vector<int> c, int b) {
    corners.insert(corners.end(), c.begin(), c.end());
    block.push_back(b);
    ++ncell;
  }
};

Quads grid_of(int n, int m, const std::function<int(int, int)>& block, double turn_degrees = 0.0) {
  Quads q;
  q.n = n;
  q.m = m;
  const double a = turn_degrees * std::numbers::pi / 180.0;
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i) {
      q.X.push_back(i * std::cos(a) - j * std::sin(a));
      q.Y.push_back(i * std::sin(a) + j * std::cos(a));
    }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i)
      if (const int b = block(i, j); b > 0)
        q.add_cell({q.vertex(i, j), q.vertex(i + 1, j), q.vertex(i + 1, j + 1), q.vertex(i, j + 1)}, b);
  return q;
}

pre::QuadBlocks blocks_of(const Quads& q, int nblock) { return pre::grid(q.ncell, q.corners, q.X, q.Y, q.block, nblock); }

// The points of block b, (i, j) at entry (j-1)(ni) + i-1, as grid vertices.
std::vector<int> expected_points(int ni, int nj, const std::function<int(int, int)>& vertex) {
  std::vector<int> v;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) v.push_back(vertex(i, j));
  return v;
}

const auto one_block = [](int, int) { return 1; };

TEST(GridTest, AxisAlignedBlockRunsFromTheLowerLeftCorner) {
  const Quads q = grid_of(3, 2, one_block);
  const pre::QuadBlocks k = blocks_of(q, 1);
  EXPECT_EQ(k.imax[1], 3);
  EXPECT_EQ(k.jmax[1], 2);
  // I along the lower edge from the lower-left corner, J up the left edge
  EXPECT_EQ(k.points[1], expected_points(4, 3, [&](int i, int j) { return q.vertex(i - 1, j - 1); }));
  EXPECT_EQ(k.cells[1], (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GridTest, TurnedBlockStartsAtTheCornerOfLargestAngle) {
  // turned by 60 degrees: the former upper-left corner starts, I runs down the former left edge
  const Quads q = grid_of(3, 3, one_block, 60.0);
  const pre::QuadBlocks k = blocks_of(q, 1);
  EXPECT_EQ(k.points[1], expected_points(4, 4, [&](int i, int j) { return q.vertex(j - 1, 4 - i); }));
}

TEST(GridTest, RowsSingleCellsAndTheStartCellsVertexOrder) {
  // a single row of five cells: two corner cells, 6 x 2 points
  const Quads row = grid_of(5, 1, one_block);
  pre::QuadBlocks k = blocks_of(row, 1);
  EXPECT_EQ(k.imax[1], 5);
  EXPECT_EQ(k.jmax[1], 1);
  EXPECT_EQ(k.points[1], expected_points(6, 2, [&](int i, int j) { return row.vertex(i - 1, j - 1); }));
  // a single cell is a block of 2 x 2 points in its own corner order
  Quads cell;
  cell.n = 1;
  cell.X = {0, 0, 1, 1, 0};
  cell.Y = {0, 0, 0, 1, 1};
  cell.add_cell({3, 4, 1, 2}, 1);
  k = blocks_of(cell, 1);
  EXPECT_EQ(k.imax[1], 1);
  EXPECT_EQ(k.points[1], (std::vector<int>{3, 4, 2, 1}));
  // a 2 x 2 block gives the same points whichever corner the start cell lists first
  Quads square = grid_of(2, 2, one_block);
  const std::vector<int> points = blocks_of(square, 1).points[1];
  std::rotate(square.corners.begin() + 1, square.corners.begin() + 3, square.corners.begin() + 5);
  EXPECT_EQ(blocks_of(square, 1).points[1], points);
  EXPECT_EQ(points, expected_points(3, 3, [&](int i, int j) { return square.vertex(i - 1, j - 1); }));
}

// A ring of 8 wedges by 2 cells round a square hole, cut open along the positive x axis
// (the vertices on the cut doubled), each wedge's outer cell listed before its inner one.
// The centre is the hole's, and the outer and the inner cell at each end of the cut lie on
// one ray from it: the two corner cells of largest angle tie, and so do the two of smallest.
// The earlier cells win: I runs from the outer cell above the cut round the outer side to
// the outer cell below it, J inwards. (The later cells would start I inwards, a numbering
// against the cells' own turn, which the conversion refuses.)
TEST(GridTest, TheEarlierCornerCellWinsATie) {
  Quads q;
  const double ring[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  const auto vertex = [](int s, int k) { return 9 * (s - 1) + k + 1; };  // point k of the square of half-size s
  for (int s = 1; s <= 3; ++s)
    for (const auto& p : ring) {
      q.X.push_back(s * p[0]);
      q.Y.push_back(s * p[1]);
    }
  for (int k = 0; k < 8; ++k)
    for (const int a : {2, 1})  // the cell from square a to square a + 1
      q.add_cell({vertex(a, k), vertex(a + 1, k), vertex(a + 1, k + 1), vertex(a, k + 1)}, 1);
  const pre::QuadBlocks k = blocks_of(q, 1);
  EXPECT_EQ(k.imax[1], 8);
  EXPECT_EQ(k.jmax[1], 2);
  EXPECT_EQ(k.cells[1][0], 1);
  EXPECT_EQ(k.cells[1][7], 15);  // the outer cell below the cut ends the first row
  EXPECT_EQ(k.points[1][0], vertex(3, 0));
}

TEST(GridTest, TwoBlocksInBlockOrderShareTheirEdgePoints) {
  // block 2 on the left, block 1 on the right of a 4 x 2 grid
  const Quads q = grid_of(4, 2, [](int i, int) { return i < 2 ? 2 : 1; });
  const pre::QuadBlocks k = blocks_of(q, 2);
  EXPECT_EQ(k.points[1], expected_points(3, 3, [&](int i, int j) { return q.vertex(i + 1, j - 1); }));
  EXPECT_EQ(k.points[2], expected_points(3, 3, [&](int i, int j) { return q.vertex(i - 1, j - 1); }));
}

TEST(GridTest, BlocksThatCannotBeNumbered) {
  const auto stop_converting = [](const Quads& q, int nblock) { return stop_of([&] { blocks_of(q, nblock); }); };
  const struct {
    Quads mesh;
    int nblock;
    std::string message;
    long code;
  } cases[] = {
      {grid_of(2, 1, one_block), 2, "Error in grid: too few conners in block 2", 0},
      // an L: a 4 x 4 block without its upper-right 2 x 2 has five corner cells
      {grid_of(4, 4, [](int i, int j) { return i >= 2 && j >= 2 ? 0 : 1; }), 1,
       "Error in grid: too many conners in block 1", 5},
      // three cells round a corner have three corner cells
      {grid_of(2, 2, [](int i, int j) { return i == 1 && j == 1 ? 0 : 1; }), 1,
       "Error in grid: too few conners in block 1", 3},
      {grid_of(400, 1, one_block), 1, "ERROR 3 in gridStructure: please increase the size of ln to 401", 401},
      {grid_of(400, 2, one_block), 1, "ERROR 3 in gridStructure: please increase the size of ln to 401", 401},
      {grid_of(2, 400, one_block), 1, "ERROR 3 in gridStructure: please increase the size of ln to 401", 401},
      // a 2 x 2 block with a cell beside its lower row: five cells do not fill rows of three
      {grid_of(3, 2, [](int i, int j) { return i == 2 && j == 1 ? 0 : 1; }), 1,
       "error1 in grid: calculating structure block in block   1\nnoCell=  5   iblock=    1\njj=  3", 1},
  };
  for (const auto& c : cases) {
    const zan::Stop stop = stop_converting(c.mesh, c.nblock);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code) << c.message;
  }
  // a block round a hole passes the corner and row counts, but its cells fit no grid
  const zan::Stop hole = stop_converting(grid_of(3, 3, [](int i, int j) { return i == 1 && j == 1 ? 0 : 1; }), 1);
  EXPECT_EQ(std::string(hole.what()).rfind("Stopped in grid: the cells of block 1 do not form one structured patch", 0),
            0u)
      << hole.what();
  // a clockwise cell among counter-clockwise ones
  Quads q = grid_of(2, 1, one_block);
  std::reverse(q.corners.begin() + 5, q.corners.end());
  const zan::Stop stop = stop_converting(q, 1);
  EXPECT_STREQ(stop.what(), "ERROR: vertices are not input in countclockwise direction in cells 1 2");
  // the longest rows fit
  EXPECT_EQ(blocks_of(grid_of(399, 2, one_block), 1).imax[1], 399);
}

// The 2DM file of two blocks (material 1 on the right, 2 on the left of a 4 x 2 grid of
// 2 m squares), its elements not in block order.
struct StrSmsTest : MeshTest {
  void write_mesh(const std::string& extra = "") {
    std::string text = "MESH2D\n";
    const int order[] = {8, 1, 6, 3, 4, 5, 2, 7};  // element k is cell order[k-1] of the grid
    for (int k = 1; k <= 8; ++k) {
      const int c = order[k - 1] - 1, i = c % 4, j = c / 4;
      const auto v = [](int a, int b) { return std::to_string(b * 5 + a + 1); };
      text += "E4Q " + std::to_string(k) + " " + v(i, j) + " " + v(i + 1, j) + " " + v(i + 1, j + 1) + " " +
              v(i, j + 1) + " " + (i < 2 ? "2" : "1") + "\n";
    }
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 4; ++i)
        text += "ND " + std::to_string(j * 5 + i + 1) + " " + std::to_string(2 * i) + " " + std::to_string(2 * j) +
                " " + std::to_string(1.0 + 0.1 * i) + "\n";
    pretest::write_file(dir / "quads.2dm", text + extra);
  }
};

TEST_F(StrSmsTest, ConvertedMeshIsReadBackAsBlocks) {
  write_mesh();
  read_mesh("METER\nquads.2dm STR-SMS\n");
  EXPECT_EQ(pd.IGFORM, -1);
  EXPECT_EQ(msh.NBLOCK, 2);
  EXPECT_EQ(msh.LP1, (std::vector<int>{0, 3, 3, 0}));
  EXPECT_EQ(msh.MP1, (std::vector<int>{0, 3, 3, 0}));
  EXPECT_EQ(msh.NVERTT, 18);
  EXPECT_EQ(msh.NCELLT, 8);
  // block 1 is the right half: its first point (x 4, y 0), its bed from the 2DM file
  EXPECT_DOUBLE_EQ(msh.X[1], 4.0);
  EXPECT_DOUBLE_EQ(msh.ELEV[1], 1.2);
  EXPECT_DOUBLE_EQ(msh.X[10], 0.0);
  EXPECT_DOUBLE_EQ(msh.Y[18], 4.0);
  const std::string file = pretest::read_file(dir / "tempmesh_PFG.dat");
  EXPECT_EQ(file.substr(0, 37), "    2\n    3    3    1    3    3    1\n");
  EXPECT_NE(file.find("  4.0000000000000000E+00  6.0000000000000000E+00  8.0000000000000000E+00"), std::string::npos);
  // the echo names the 2DM file, which a replay converts again
  EXPECT_NE(echo().find("// Mesh FILE-NAME and FORMAT\nquads.2dm" + std::string(36, ' ') + " STR-SMS   \n"),
            std::string::npos);
  // element k of the file is the block cell it became: cell order 8 1 6 3 4 5 2 7 of the grid
  EXPECT_EQ(msh.cell_of_element, (std::vector<int>{0, 4, 5, 8, 1, 2, 7, 6, 3}));
}

// A zone file of the 2DM mesh gives each block cell the zone of the element it was.
TEST_F(StrSmsTest, ZoneFilesNameTheElementsOfThe2dmFile) {
  write_mesh();
  read_mesh("METER\nquads.2dm STR-SMS\n");
  std::string zones = "MESH2D\n";
  for (int k = 1; k <= 8; ++k) zones += "E4Q " + std::to_string(k) + " 1 2 3 4 " + std::to_string(k == 2 ? 2 : 1) + "\n";
  pretest::write_file(dir / "zones.2dm", zones);
  pre::rd_zone_ic((dir / "zones.2dm").string(), 2);
  // element 2 became cell 5, the first cell of block 2
  for (int ic = 1; ic <= 8; ++ic) EXPECT_EQ(msh.cell_init[ic], ic == 5 ? 2 : 1) << ic;
}

TEST_F(StrSmsTest, RefusedMeshes) {
  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {"MESH2D\nE4Q 1 1 2 3 4 0\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n",
       "Stopped in sec_mesh STR-SMS: the material id of a cell, its block number, is below 1; cell", 1},
      {"MESH2D\nE4Q 1 1 2 3 4 1\nE3T 2 2 5 3 1\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nND 5 2 0 0\n",
       "Stopped in sec_mesh STR-SMS: a cell is not a quadrilateral; cell", 2},
      {"MESH2D\nE4Q 1 1 2 3 4 2\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n",
       "Error in grid: too few conners in block 1", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    pretest::write_file(dir / "quads.2dm", c.text);
    const zan::Stop stop = stop_of([&] { read_mesh("METER\nquads.2dm STR-SMS\n"); });
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code) << c.message;
    TearDown();
  }
}

}  // namespace
