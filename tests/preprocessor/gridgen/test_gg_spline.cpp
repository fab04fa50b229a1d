// Spline grid lines: the data rows and their end words, where the points of a line land,
// the spacing ratio, the refusals, and a block whose edge follows an arc of a map file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "preprocessor/gridgen/gg_spline.hpp"
#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::gg;
using ggtest::GridGenTest;
using ggtest::msh;
using ggtest::pd;

// Block 1 of 11 x 3 x 1 points.
const std::string block = "MESH-TYPE STRUCTURED\nSIZE 1 11 3 1\nBLOCK 1\n";
// Four points 10 apart on the x axis. The spline through them is the axis itself, so arc length
// equals x and expected positions can be worked out by hand.
const std::string straight_rows = "X: 0 10 20 30\nY: 0 0 0 0\nZ: 0 0 0 0\n";

// Spline lines that run, and the points they leave on the block.
TEST_F(GridGenTest, SplineLinesThatRun) {
  // Row j = 2 must run linearly in i between the two ends, and from may exceed to: evenly(30, 0)
  // expects 30 - 30 * 2 / 10 = 24 at i = 3.
  const auto evenly = [](double from, double to) {
    for (int i = 1; i <= 11; ++i) {
      EXPECT_NEAR(point(1, i, 2)[0], from + (to - from) * (i - 1) / 10.0, 1e-12) << i;
      EXPECT_NEAR(point(1, i, 2)[1], 0.0, 1e-12) << i;
      // No case using this check writes row 1, so a nonzero x here means the line landed in the
      // wrong row.
      EXPECT_EQ(point(1, i, 1)[0], 0.0) << "line j = 1 untouched";
    }
  };
  const struct {
    const char* name;
    // Holds the command with its data rows; the loop puts the block in front and END behind.
    std::string text;
    std::function<void()> check;
  } cases[] = {
      {"a straight line of 4 points, evenly", "ISPLINE 2 1 1 11 1.0 4\n" + straight_rows, [&] { evenly(0, 30); }},
      {"a list over two rows, words after the last value passed over",
       "ispline 2 1 1 11 1.0 4 extra words\nX: 0 10\n20 30 40 50\nY: 0 0 0 0 9\nZ: 0 0 0 0\n",
       [&] { evenly(0, 30); }},
      {"reversed indices put P1 on the first", "ISPLINE 2 1 11 1 1.0 4\n" + straight_rows, [&] { evenly(30, 0); }},
      {"LEFT: two more values before P1",
       "ISPLINE 2 1 1 11 1.0 4 LEFT\nX: -20 -10 0 10 20 30\nY: 10 5 0 0 0 0\nZ: 0 0 0 0 0 0\n",
       [] {
         // The two left values only shape the tangent and get no grid points: the first grid point
         // lies on the third x value, 0, not on -20.
         EXPECT_NEAR(point(1, 1, 2)[0], 0.0, 1e-12);
         EXPECT_NEAR(point(1, 11, 2)[0], 30.0, 1e-12);
         // The left points (-20, 10) and (-10, 5) fall towards P1 with slope -0.5. The curve
         // leaves P1 in that downward sense and dips below y = 0, although P1 to P4 all have y =
         // 0.
         EXPECT_LT(point(1, 2, 2)[1], -1e-3);  // the tangent at P1 leans on the left points' line
       }},
      {"RIGHT: two more values after PN",
       "ISPLINE 2 1 1 11 1.0 4 RIGHT\nX: 0 10 20 30 40 50\nY: 0 0 0 0 5 10\nZ: 0 0 0 0 0 0\n",
       [] {
         EXPECT_NEAR(point(1, 11, 2)[0], 30.0, 1e-12);
         // Mirror image of LEFT: the right points rise from (30, 0) to (50, 10), so the curve must
         // come up to PN from below.
         EXPECT_LT(point(1, 10, 2)[1], -1e-3);
         // The right points may bend only the far end; near P1 the line has to stay straight to
         // rounding.
         EXPECT_NEAR(point(1, 2, 2)[1], 0.0, 1e-12);
       }},
      {"BOTH: four more",
       "ISPLINE 2 1 1 11 1.0 4 BOTH\nX: -20 -10 0 10 20 30 40 50\nY: 0 0 0 0 0 0 0 0\nZ: 1 1 1 1 1 1 1 1\n",
       [] {
         // Of the eight x values the first two and last two are tangent points, so the line still
         // covers 0 to 30 in steps of 3.
         for (int i = 1; i <= 11; ++i) EXPECT_NEAR(point(1, i, 2)[0], 3.0 * (i - 1), 1e-12) << i;
         EXPECT_NEAR(point(1, 5, 2)[2], 1.0, 1e-12);
       }},
      {"CLOSE: the line starts and ends at P1",
       "ISPLINE 3 1 1 11 1.0 5 CLOSE\nX: 0 10 10 0 0\nY: 0 0 10 10 0\nZ: 0 0 0 0 0\n",
       [] {
         // The fifth data point repeats the first, so both ends of the index range land on the
         // same place.
         for (int i : {1, 11}) {
           EXPECT_NEAR(point(1, i, 3)[0], 0.0, 1e-12) << i;
           EXPECT_NEAR(point(1, i, 3)[1], 0.0, 1e-12) << i;
         }
         // By the symmetry of the square, half the length is reached at the corner opposite P1,
         // (10, 10); the tolerance is deliberately wide compared with the other checks.
         EXPECT_NEAR(point(1, 6, 3)[0], 10.0, 0.5);  // half way round
         EXPECT_NEAR(point(1, 6, 3)[1], 10.0, 0.5);
       }},
      {"ratio 2 over 3 intervals: 0, 1/7, 3/7, 1", "ISPLINE 2 1 1 4 2.0 4\n" + straight_rows,
       [] {
         // Each interval is twice the one before: d + 2d + 4d = 1 gives d = 1/7, and the running
         // sums 1/7 and 3/7 are scaled by the length 30.
         const double want[4] = {0.0, 30.0 / 7, 90.0 / 7, 30.0};
         for (int i = 1; i <= 4; ++i) EXPECT_NEAR(point(1, i, 2)[0], want[i - 1], 1e-12) << i;
       }},
      {"equal first and last index: the first data point", "ISPLINE 2 1 5 5 1.0 4\nX: 7 10 20 30\nY: 1 2 3 4\nZ: 0 0 0 0\n",
       [] {
         // With a single index there is no interval to divide, so the point takes P1 and the other
         // three data points leave no trace on the grid.
         EXPECT_NEAR(point(1, 5, 2)[0], 7.0, 1e-12);
         EXPECT_NEAR(point(1, 5, 2)[1], 1.0, 1e-12);
         EXPECT_EQ(point(1, 4, 2)[0], 0.0);
       }},
      {"JSPLINE along J", "JSPLINE 4 1 1 3 1.0 4\nX: 5 5 5 5\nY: 0 1 2 3\nZ: 0 0 0 0\n",
       [] {
         // Three grid points over a length of 3 give y = 0, 1.5, 3; the middle one falls between
         // two data points, so it is interpolated and not copied.
         for (int j = 1; j <= 3; ++j) EXPECT_NEAR(point(1, 4, j)[1], 1.5 * (j - 1), 1e-12) << j;
       }},
      {"KSPLINE along K: the one layer", "KSPLINE 2 3 1 1 1.0 4\nX: 4 5 6 7\nY: 0 1 2 3\nZ: 9 9 9 9\n",
       [] { EXPECT_EQ(point(1, 2, 3)[2], 9.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks such as x = 0 in row 1 rely on points that an earlier case has not written, so each
    // case starts anew.
    fresh();
    run_commands(block + c.text + "END\n");
    c.check();
  }
}

// The data rows count as lines of the command file: a wrong command after them names its row.
TEST_F(GridGenTest, SplineRowsCountAsLines) {
  const zan::Stop stop = stop_running(block + "ISPLINE 2 1 1 11 1.0 4\n" + straight_rows + "NOCOMMAND\n");
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_NE(std::string(stop.what()).find("Wrong Command at row number=     8"), std::string::npos) << stop.what();
}

// Nodes 1 and 2 are the ends and the vertices lie evenly between them at y = 1, so the arc has
// vertices + 2 points: 2 gives 4, 0 gives 2 and 499 gives 501.
std::string arc_map(int vertices) {
  std::string text = "MAP\nNODE\nXY 0 0 0\nID 1\nEND\nNODE\nXY 100 0 0\nID 2\nEND\nARC\nID 5\nNODES 1 2\n";
  // The map reader refuses a count of 0, so an arc without vertices has to leave the card out.
  if (vertices > 0) {
    text += "ARCVERTICES " + std::to_string(vertices) + "\n";
    // std::to_string writes six decimals: two vertices become 33.333333 and 66.666667, which still
    // add up to 100 and keep the arc symmetric.
    for (int v = 1; v <= vertices; ++v) text += std::to_string(v * 100.0 / (vertices + 1)) + " 1 0\n";
  }
  return text + "END\n";
}

// Every refusal of a spline command, with its message and code.
TEST_F(GridGenTest, SplineCommandsRefused) {
  const std::string big_block = "MESH-TYPE STRUCTURED\nSIZE 1 502 2 1\nBLOCK 1\n";
  // The label and 40 values make 41 words. The row is refused for its length even though its first
  // four values would complete the list.
  std::string row_of_41 = "X:";
  for (int k = 0; k < 40; ++k) row_of_41 += " 1";
  const struct {
    std::string text, message;
    // The meaning changes with the message: a word count for NWDS, the number of points for
    // Npoint, the arc id for an unknown arc, and 3, 4 or 5 for bad indices of ISPLINE, JSPLINE or
    // KSPLINE.
    long code;
  } cases[] = {
      {block + "ISPLINE 2 1 1 11 1.0\n", "Wrong ISPLINE etc command NWDS", 6},
      {block + "ISPLINE 2 1 1 11 x 4\n", "Wrong ISPLINE etc Command", 1},
      {block + "ISPLINE 2 1 1 1.5 1 4\n", "Wrong ISPLINE etc Command", 1},
      {block + "ISPLINE 2 1 1 11 1.0 3\n", "Wrong ISPLINE command Npoint.ge.4 needed", 3},
      {block + "ISPLINE 2 1 1 11 1.0 501\n", "Wrong ISPLINE command Npoint.ge.4 needed", 501},
      {block + "ISPLINE 4 1 1 11 1.0 4\n", "Wrong ISPLINE Command", 3},
      {block + "ISPLINE 2 1 0 11 1.0 4\n", "Wrong ISPLINE Command", 3},
      {block + "ISPLINE 2 2 1 11 1.0 4\n", "Wrong ISPLINE Command", 3},
      {block + "JSPLINE 12 1 1 3 1.0 4\n", "Wrong JSPLINE Command", 4},
      {block + "JSPLINE 1 1 1 4 1.0 4\n", "Wrong JSPLINE Command", 4},
      {block + "KSPLINE 1 1 1 2 1.0 4\n", "Wrong KSPLINE Command", 5},
      {"MESH-TYPE STRUCTURED\nSIZE 1 11 3 1\nISPLINE 2 1 1 11 1.0 4\n",
       "Wrong ISPLINE Command: no current block; a BLOCK command comes first", 3},
      {block + "ISPLINE 2 1 1 11 0 4\n",
       "Wrong ISPLINE etc Command: the ratio 0 must be above 0 and its growth over the line a number", 1},
      {block + "ISPLINE 2 1 1 11 -1 4\n",
       "Wrong ISPLINE etc Command: the ratio -1 must be above 0 and its growth over the line a number", 1},
      {big_block + "ISPLINE 1 1 1 502 1e200 4\n",
       "Wrong ISPLINE etc Command: the ratio 1e200 must be above 0 and its growth over the line a number", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nQ: 0 10 20 30\n", "X: Y: or Z: missing in rd_spline", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 10 20 30\nZ: 0 0 0 0\n", "X: Y: or Z: missing in rd_spline", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 10\n\n20 30\n", "No empty row is allowed between spline dataset", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\n" + row_of_41 + "\n", "Command has wrong number of words rd_spline", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 1O 20 30\n",
       "Stopped in rd_spline: value 2 of the X: list, \"1O\" is not a finite number, line     5", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 10 20 30\nY: 0 0\n",
       "Stopped in rd_spline: spline data incomplete, the command file ends in its data rows", 2},
      {block + "ISPLINE 2 1 1 11 1.0 4 LEFT\n" + straight_rows,  // LEFT takes 6 x values
       "Stopped in rd_spline: value 5 of the X: list, \"Y:\" is not a finite number, line     6", 1},
      {block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 10 10 30\nY: 0 0 0 0\nZ: 0 0 0 0\n",
       "Stopped in rd_spline: ISPLINE data points 2 and 3 are equal; neighbouring points of a spline must differ", 2},
      {big_block + "ISPLINE 1 1 1 502 1.0 4\n" + straight_rows, "Size of Xnd too small in gg_splfit", 502},
      {block + "ISPLINE 2 1 1 11 1.0 ARC 5\n", "Stopped in gg_spline NARC==0", 0},
      {block + "BD-PC FROM map.map\nISPLINE 2 1 1 11 1.0 4\n", "Stopped in gg_spline NARC/=0", 1},
      {block + "BD-PC FROM map.map\nISPLINE 2 1 1 11 1.0 ARC 6\n",
       "Stopped in gg_spline ARC: map arc 6 is not defined by the map files read", 6},
      {block + "BD-PC FROM map.map\nISPLINE 2 1 1 11 1.0 ARC\n", "Wrong ISPLINE etc Command", 1},
      {block + "BD-PC FROM none.map\nISPLINE 2 1 1 11 1.0 ARC 5\n", "Wrong ISPLINE command Npoint.ge.4 needed", 2},
      {block + "BD-PC FROM many.map\nISPLINE 2 1 1 11 1.0 ARC 5\n", "Wrong ISPLINE command Npoint.ge.4 needed", 501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 300));
    fresh();
    // The three arcs have 4, 2 and 501 points: one that can be used, one below the least number
    // and one above the greatest.
    ggtest::write_file(dir / "map.map", arc_map(2));
    ggtest::write_file(dir / "none.map", arc_map(0));
    ggtest::write_file(dir / "many.map", arc_map(499));
    // The texts carry no END line, so the case with a short Y list really meets the end of the
    // file inside its data rows.
    const zan::Stop stop = stop_running(c.text);
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
  }
  // the missing label's line names the list and the word found
  fresh();
  // The Y list is the second one expected, hence the 2 printed in front of the word found.
  stop_running(block + "ISPLINE 2 1 1 11 1.0 4\nX: 0 10 20 30\nW: 0 0 0 0\n");
  EXPECT_NE(screen.str().find("    2W:\n"), std::string::npos) << screen.str();
}

// A map arc of 2 vertices (4 points) is a spline line: its points, in their order, from the
// arc store.
TEST_F(GridGenTest, ASplineAlongAMapArc) {
  ggtest::write_file(dir / "map.map", arc_map(2));
  // With ARC the points come from the store, so no X:, Y: and Z: rows follow and the next line is
  // already a command. The map has to be read before the spline names its arc.
  run_commands(block + "BD-PC FROM map.map\nISPLINE 1 1 1 11 1.0 ARC 5\nEND\n");
  // (0,0), (33.3,1), (66.7,1), (100,0): symmetric about x = 50
  EXPECT_NEAR(point(1, 1, 1)[0], 0.0, 1e-12);
  EXPECT_NEAR(point(1, 11, 1)[0], 100.0, 1e-12);
  EXPECT_NEAR(point(1, 6, 1)[0], 50.0, 1e-6);
  // Points i and 12 - i are mirror images, for example 5 and 7, so their x values add up to 100
  // and their y values agree.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(point(1, i, 1)[0] + point(1, 12 - i, 1)[0], 100.0, 1e-6) << i;
    EXPECT_NEAR(point(1, i, 1)[1], point(1, 12 - i, 1)[1], 1e-6) << i;
  }
  // Both vertices have y = 1, so a straight chord would give exactly 1 in the middle; a smooth
  // curve rising from and returning to y = 0 bulges above it.
  EXPECT_GT(point(1, 6, 1)[1], 1.0);
}

// A block of 26 x 6 whose bottom edge follows a map arc and whose other edges are straight
// lines, filled: every cell turns counter-clockwise with a positive area, the cells cover
// the polygon of the boundary points, the edge points lie on the evaluated spline, and the
// PLOT3D file reads back.
TEST_F(GridGenTest, ABlockAlongAMapArcFills) {
  std::string map = "MAP\nBEGCOV\n";
  const double xs[4] = {0.0, 30.0, 70.0, 100.0};
  // The index 3 * (n - 1) picks the first and last x, giving node 11 at x = 0 and node 12 at x =
  // 100.
  for (int n = 1; n <= 2; ++n)
    map += "NODE\nXY " + std::to_string(xs[3 * (n - 1)]) + " 0 0\nID " + std::to_string(10 + n) + "\nEND\n";
  map += "ARC\nID 3\nARCELEVATION 0\nNODES 11 12\nARCVERTICES 2\n30 -3 0\n70 -2 0\nEND\nPOLYGON\nENDCOV\n";
  ggtest::write_file(dir / "bank.map", map);
  // The four edges come before FILLGRID, which fills the interior from them. Neighbouring edges
  // share their end points, so the corners agree whichever command writes them last.
  run_commands(
      "MESH-TYPE STRUCTURED\nSIZE 1 26 6 1\nBD-PC FROM bank.map\n"
      "BD-POINT 3 100 20 0\nBD-POINT 4 0 20 0\nBLOCK 1\n"
      "ISPLINE 1 1 1 26 1.0 ARC 3\nILINE 6 1 1 26 4 3 1.0\nJLINE 1 1 1 6 11 4 1.0\nJLINE 26 1 1 6 12 3 1.0\n"
      "FILLGRID SIJ 1 26 1 6 1 1\nEND\n",
      true);
  // Two nodes from the map and two BD-POINT commands; the map ids 11 and 12 are names and do not
  // raise the count.
  EXPECT_EQ(gg.NBDP, 4);

  // the bottom edge on the spline through the arc, at its arc-length parameters
  pre::Spline3d s;
  s.N = 4;
  // Points count from 1, so the first entry is only a filler and N = 4 leaves it out.
  s.P = {{0, 0, 0}, {0, 0, 0}, {30, -3, 0}, {70, -2, 0}, {100, 0, 0}};
  // The steps build on one another: the fit, the Hermite form and the arc lengths must be ready,
  // in this order, before splft2 evaluates the curve.
  pre::spline3d_fit(s, {});
  pre::spline_hermite(s);
  pre::spline_arclen(s);
  std::vector<double> sig, x, y, z;
  // Ratio 1.0 means equal steps of 1/25 in the arc-length fraction from 0 to 1. The results count
  // from 0, so grid point i is compared with entry i - 1.
  for (int i = 0; i <= 25; ++i) sig.push_back(i / 25.0);
  pre::splft2(s, sig, x, y, z);
  for (int i = 1; i <= 26; ++i) {
    EXPECT_NEAR(point(1, i, 1)[0], x[i - 1], 1e-12) << i;
    EXPECT_NEAR(point(1, i, 1)[1], y[i - 1], 1e-12) << i;
  }

  // cells counter-clockwise, their areas summing to the polygon of the boundary points
  const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c) {
    // Twice the signed area of the triangle in the x-y plane, positive when a, b, c turn
    // counter-clockwise: (0,0), (1,0), (1,1) gives 1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  double cells = 0.0;
  for (int j = 1; j < 6; ++j)
    for (int i = 1; i < 26; ++i) {
      const auto a = point(1, i, j), b = point(1, i + 1, j), c = point(1, i + 1, j + 1), d = point(1, i, j + 1);
      // The diagonal a-c splits the cell, and both halves must be positive; a folded cell could
      // still have a positive total.
      EXPECT_GT(cross(a, b, c), 0.0) << i << " " << j;
      EXPECT_GT(cross(a, c, d), 0.0) << i << " " << j;
      cells += 0.5 * (cross(a, b, c) + cross(a, c, d));
    }
  // The boundary is walked counter-clockwise with each corner taken once: 26 + 5 + 25 + 4 = 60
  // points.
  std::vector<std::array<double, 3>> ring;
  for (int i = 1; i <= 26; ++i) ring.push_back(point(1, i, 1));
  for (int j = 2; j <= 6; ++j) ring.push_back(point(1, 26, j));
  for (int i = 25; i >= 1; --i) ring.push_back(point(1, i, 6));
  for (int j = 5; j >= 2; --j) ring.push_back(point(1, 1, j));
  double polygon = 0.0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const auto& p = ring[k];
    // The modulo joins the last point to the first, closing the polygon for the shoelace sum.
    const auto& q = ring[(k + 1) % ring.size()];
    polygon += 0.5 * (p[0] * q[1] - q[0] * p[1]);
  }
  // Interior edges cancel in a sum of signed areas, so this equality holds wherever the interior
  // points lie; it shows proper covering only together with the positive triangles checked above.
  EXPECT_NEAR(cells, polygon, 1e-9 * polygon);

  // the PLOT3D grid read back as a case reads it
  const std::vector<double> X = msh.X, Y = msh.Y;
  // Emptied after X and Y were copied, so the comparison below sees values from the file and not
  // those left by the run.
  msh = pre::MeshData{};
  pd.hydro_file = "grid_PFG.dat";
  pre::WordBuf wb;
  pre::split_words("grid_PFG.dat PLOT3D", wb);
  pre::rd_plot3d1(wb);
  // The allocation and the reading of coordinates depend on these sizes, so a wrong size ends the
  // test here.
  ASSERT_EQ(msh.LP1[1], 26);
  ASSERT_EQ(msh.MP1[1], 6);
  pre::allocate_block_mesh();
  pre::rd_plot3d_grid(wb, 0, msh.X, msh.Y, msh.ELEV, msh.LP1, msh.MP1, msh.blk_vert_ofs);
  // 26 x 6 = 156 vertices, counted from 1.
  for (std::size_t e = 1; e <= 156; ++e) {
    EXPECT_NEAR(msh.X[e], X[e], 1e-6) << e;
    EXPECT_NEAR(msh.Y[e], Y[e], 1e-6) << e;
  }
}

}  // namespace
