// Generated grids as meshes: every cell counter-clockwise with its area, the areas adding up
// to the domain, the angles and aspect ratios of the cells; and the grid files read back
// through the PLOT3D and 2DM readers of a case run to the points and cells generated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::GridGenTest;
using ggtest::msh;
using ggtest::pd;
using Point = std::array<double, 3>;

using ggtest::pi;

// What the cells of block 1 measure: the signed areas summed, the smallest area, the
// smallest interior angle [degrees] and the largest ratio of a cell's longest side to its
// shortest.
struct CellMeasures {
  double area = 0.0, min_area = 1e300, min_angle = 180.0, max_aspect = 0.0;
};

CellMeasures measure_block() {
  CellMeasures m;
  const int I = msh.LP1[1], J = msh.MP1[1];
  for (int j = 1; j < J; ++j)
    for (int i = 1; i < I; ++i) {
      // the corners in the order the 2DM file gives them
      const Point c[4] = {GridGenTest::point(1, i, j), GridGenTest::point(1, i + 1, j),
                          GridGenTest::point(1, i + 1, j + 1), GridGenTest::point(1, i, j + 1)};
      double a2 = 0.0, shortest = 1e300, longest = 0.0;
      for (int k = 0; k < 4; ++k) {
        const Point &p = c[k], &q = c[(k + 1) % 4], &o = c[(k + 3) % 4];
        a2 += p[0] * q[1] - q[0] * p[1];
        const double side = std::hypot(q[0] - p[0], q[1] - p[1]);
        shortest = std::min(shortest, side);
        longest = std::max(longest, side);
        const double ux = q[0] - p[0], uy = q[1] - p[1], vx = o[0] - p[0], vy = o[1] - p[1];
        m.min_angle = std::min(m.min_angle, std::atan2(ux * vy - uy * vx, ux * vx + uy * vy) * 180.0 / pi);
      }
      m.area += a2 / 2;
      m.min_area = std::min(m.min_area, a2 / 2);
      m.max_aspect = std::max(m.max_aspect, longest / shortest);
    }
  return m;
}

// The rectangle 10 by 5 in 10 x 5 unit squares: its area to round-off, right angles and
// square cells to the single precision of the line fractions.
TEST_F(GridGenTest, TheRectangleIsItsSquares) {
  run_commands(ggtest::rectangle_commands);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 11; ++i) {
      EXPECT_NEAR(point(1, i, j)[0], i - 1.0, 1e-6);
      EXPECT_NEAR(point(1, i, j)[1], j - 1.0, 1e-6);
    }
  const CellMeasures m = measure_block();
  EXPECT_NEAR(m.area, 50.0, 1e-12);
  EXPECT_NEAR(m.min_area, 1.0, 1e-6);
  EXPECT_NEAR(m.min_angle, 90.0, 1e-5);
  EXPECT_NEAR(m.max_aspect, 1.0, 1e-6);
}

// The quarter annulus between radii 5 and 10 about the origin: I along the radius from the
// x axis by two lines, J round by two arcs of 9 degrees a step, the interior filled. Its
// area is that of the polygon of its edge points; its cells' angles and aspect ratios are
// reported, and are those of the polar cells: 90 - 4.5 degrees at the least, and chord over
// radial side, 2 r sin 4.5, at the outer arc.
TEST_F(GridGenTest, TheAnnularSector) {
  run_commands(
      "MESH-TYPE STRUCTURED\nSIZE 1 6 11 1\n"
      "BD-POINT 1 0 0 0\nBD-POINT 2 5 0 0\nBD-POINT 3 10 0 0\nBD-POINT 4 0 5 0\nBD-POINT 5 0 10 0\n"
      "BLOCK 1\n"
      "ILINE 1 1 1 6 2 3 1.0\nILINE 11 1 1 6 4 5 1.0\n"
      "JIARC 1 1 1 11 1 5 0 90 1\nJIARC 6 1 1 11 1 10 0 90 1\n"
      "FILLGRID SJI 1 6 1 11 1 1\nEND\n");
  std::vector<Point> boundary;  // counter-clockwise from the inner end of the x axis
  for (int i = 1; i < 6; ++i) boundary.push_back(point(1, i, 1));
  for (int j = 1; j < 11; ++j) boundary.push_back(point(1, 6, j));
  for (int i = 6; i > 1; --i) boundary.push_back(point(1, i, 11));
  for (int j = 11; j > 1; --j) boundary.push_back(point(1, 1, j));
  double polygon = 0.0;
  for (std::size_t k = 0; k < boundary.size(); ++k) {
    const Point &p = boundary[k], &q = boundary[(k + 1) % boundary.size()];
    polygon += (p[0] * q[1] - q[0] * p[1]) / 2;
  }
  const CellMeasures m = measure_block();
  EXPECT_NEAR(m.area, polygon, 1e-12);
  EXPECT_NEAR(polygon, 10 * (100.0 - 25.0) / 2 * std::sin(9 * pi / 180), 1e-9);  // ten 9-degree sectors of chords
  EXPECT_GT(m.min_area, 0.0);
  RecordProperty("sector_min_angle_degrees", std::to_string(m.min_angle));
  RecordProperty("sector_max_aspect_ratio", std::to_string(m.max_aspect));
  EXPECT_NEAR(m.min_angle, 90.0 - 4.5, 1e-6);
  EXPECT_NEAR(m.max_aspect, 2 * 10 * std::sin(4.5 * pi / 180), 1e-6);  // the outer cells: chord over radial side
}

// The channel 100 m by 20 m in 2 m cells, its bed falling 0.1 m along it.
const std::string channel_commands =
    "MESH-TYPE STRUCTURED\nSIZE 1 51 11 1\n"
    "BD-POINT 1 0 0 0.1\nBD-POINT 2 100 0 0\nBD-POINT 3 100 20 0\nBD-POINT 4 0 20 0.1\n"
    "BLOCK 1\nILINE 1 1 1 51 1 2 1\nILINE 11 1 1 51 4 3 1\nJLINE 1 1 1 11 1 4 1\nJLINE 51 1 1 11 2 3 1\n"
    "FILLGRID SIJ 1 51 1 11 1 1\nEND\n";

struct Generated {
  std::vector<double> X, Y, ELEV;
  int I = 0, J = 0;
};

Generated generate(GridGenTest& t, const std::string& commands) {
  t.run_commands(commands, true);
  return {msh.X, msh.Y, msh.ELEV, msh.LP1[1], msh.MP1[1]};
}

// The generated points against what a reader stored, to the digits of the file.
void expect_points(const Generated& g, double tolerance) {
  ASSERT_EQ(msh.NVERTT, g.I * g.J);
  for (int v = 1; v <= msh.NVERTT; ++v) {
    ASSERT_NEAR(msh.X[v], g.X[v], tolerance * std::max(1.0, std::abs(g.X[v]))) << v;
    ASSERT_NEAR(msh.Y[v], g.Y[v], tolerance * std::max(1.0, std::abs(g.Y[v]))) << v;
    ASSERT_NEAR(msh.ELEV[v], g.ELEV[v], tolerance * std::max(1.0, std::abs(g.ELEV[v]))) << v;
  }
}

// The cells of the 2DM file as read: cell (i, j) in row order, its corners counter-clockwise.
void expect_cells(const Generated& g) {
  ASSERT_EQ(msh.NCELLT, (g.I - 1) * (g.J - 1));
  int ic = 0;
  for (int j = 1; j < g.J; ++j)
    for (int i = 1; i < g.I; ++i) {
      const int n = (j - 1) * g.I + i;
      const std::span<const int> corners = pre::cell_vertices(++ic);
      ASSERT_EQ(std::vector<int>(corners.begin(), corners.end()), (std::vector<int>{n, n + 1, n + g.I + 1, n + g.I}))
          << "cell " << ic;
      ASSERT_EQ(msh.CELL_TYPE[ic], 1);
    }
}

void read_2dm() {
  msh = pre::MeshData{};
  pd.hydro_file = "mesh_sms.2DM";
  pre::rd_sms_version();
  pre::rd_sms_v10p1_1(false);
  pre::allocate_nodestring_mesh();
  pre::rd_sms_2dm2(pre::sms_store_no_nodestrings);
}

// The channel read back as a case run reads it: the PLOT3D grid to its 9 digits, the 2DM
// mesh to its 12, every cell as generated and none turned.
TEST_F(GridGenTest, TheChannelReadsBack) {
  const Generated g = generate(*this, channel_commands);
  msh = pre::MeshData{};
  pd.hydro_file = "grid_PFG.dat";
  pre::WordBuf wb;
  pre::split_words("grid_PFG.dat PLOT3D", wb);
  pre::rd_plot3d1(wb);
  ASSERT_EQ(msh.NBLOCK, 1);
  EXPECT_EQ(msh.LP1[1], 51);
  EXPECT_EQ(msh.MP1[1], 11);
  pre::allocate_block_mesh();
  pre::rd_plot3d_grid(wb, 0, msh.X, msh.Y, msh.ELEV, msh.LP1, msh.MP1, msh.blk_vert_ofs);
  pre::turn_left_handed_blocks();
  EXPECT_FALSE(pre::block_is_turned(1));
  expect_points(g, 1e-8);

  read_2dm();
  expect_points(g, 1e-11);
  expect_cells(g);
  EXPECT_FALSE(shown("clockwise"));
}

// A grid of 120,000 points: the 2DM cards of numbers from 100,000 on keep a blank before
// every field, and the reader takes every cell and node.
TEST_F(GridGenTest, ALargeGridReadsBackFrom2dm) {
  run_commands("MESH-TYPE STRUCTURED\nSIZE 1 400 300 1\n"
               "BD-POINT 1 0 0 0\nBD-POINT 2 399 0 0\nBD-POINT 3 399 299 1\nBD-POINT 4 0 299 1\n"
               "BLOCK 1\nILINE 1 1 1 400 1 2 1\nILINE 300 1 1 400 4 3 1\n"
               "JLINE 1 1 1 300 1 4 1\nJLINE 400 1 1 300 2 3 1\nFILLGRID SIJ 1 400 1 300 1 1\nEND\n");
  pre::out_mesh_sms_2dm();  // the file under test alone
  const Generated g{msh.X, msh.Y, msh.ELEV, 400, 300};
  const std::string mesh = ggtest::read_file(dir / "mesh_sms.2DM");
  EXPECT_NE(mesh.find("\nE4Q 99999 100249 100250 100650 100649  1\nE4Q 100000 100250 100251 100651 100650  1\n"),
            std::string::npos);
  EXPECT_NE(mesh.find("\nND 99999 "), std::string::npos);
  EXPECT_NE(mesh.find("\nND 100000  "), std::string::npos);
  read_2dm();
  expect_points(g, 1e-11);
  expect_cells(g);
}

}  // namespace
