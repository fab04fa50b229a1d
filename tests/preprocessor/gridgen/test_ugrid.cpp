// The unstructured generator: point location, the division of boundary lines, the meshes
// the front makes and their improvement (checked by properties every valid mesh has, since
// equal keys leave the order free), and the runs it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "preprocessor/gridgen/gg_findel.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::gg;
using ggtest::GridGenTest;
using ggtest::msh;
using ggtest::pd;
using pre::ugw;

std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// The four sides of the polygon of `points` (x y pairs) as BD-POINTs and straight BD-LINEs.
std::string ug_polygon(const std::vector<std::array<double, 2>>& points, int first_id = 1, int first_line = 1) {
  std::string text;
  const int n = static_cast<int>(points.size());
  for (int k = 0; k < n; ++k)
    text += "BD-POINT " + std::to_string(first_id + k) + " " + std::to_string(points[ix(k)][0]) + " " +
            std::to_string(points[ix(k)][1]) + " 0\n";
  for (int k = 0; k < n; ++k)
    text += "BD-LINE STRAIGHT " + std::to_string(first_line + k) + " " + std::to_string(first_id + k) + " " +
            std::to_string(first_id + (k + 1) % n) + "\n";
  return text;
}

const std::string ug_unit_square =
    "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}) + "UNIFORM-ELEMENT 0.1\n";
const std::string ug_l_shape =
    "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}) + "UNIFORM-ELEMENT 0.1\n";
// outer circle of radius 2 counter-clockwise, hole of radius 1 clockwise, two arcs each
const std::string ug_annulus =
    "MESH-TYPE UNSTRUCTURED\n"
    "BD-POINT 1 2 0 0; BD-POINT 2 0 2 0; BD-POINT 3 -2 0 0; BD-POINT 4 0 -2 0\n"
    "BD-POINT 5 1 0 0; BD-POINT 6 0 -1 0; BD-POINT 7 -1 0 0; BD-POINT 8 0 1 0\n"
    "BD-LINE CIRCULAR 1 1 2 3; BD-LINE CIRCULAR 2 3 4 1\n"
    "BD-LINE CIRCULAR 3 5 6 7; BD-LINE CIRCULAR 4 7 8 5\n"
    "UNIFORM-ELEMENT 0.25\n";
// a 4 x 1 strip whose spacing grows from 0.1 at x = 0 to 0.3 at x = 4
const std::string ug_graded =
    "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}}) +
    "BKG-POINT SAME-AS\n"
    "ELEMENT-FEATURE 1 0.1 1 1 0 0; ELEMENT-FEATURE 2 0.3 1 1 0 0\n"
    "ELEMENT-FEATURE 3 0.3 1 1 0 0; ELEMENT-FEATURE 4 0.1 1 1 0 0\n"
    "BKG-ELEMENT 1 1 2 3; BKG-ELEMENT 2 1 3 4\n";
double graded_h(double x) { return 0.1 + 0.05 * x; }
// the same strip stretched ten times along the diagonal at (0, 0) and along y at (4, 1): the
// regular pass leaves 22 faces that only the closing pass can join
const std::string ug_stretched =
    "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}}) +
    "BKG-POINT SAME-AS\n"
    "ELEMENT-FEATURE 1 0.2 10 1 1 0; ELEMENT-FEATURE 2 0.2 1 1 0 0\n"
    "ELEMENT-FEATURE 3 0.3 10 0 1 0; ELEMENT-FEATURE 4 0.2 1 1 0 0\n"
    "BKG-ELEMENT 1 1 2 3; BKG-ELEMENT 2 1 3 4\n";

double ug_area2(int a, int b, int c) {
  return (msh.X[ix(b)] - msh.X[ix(a)]) * (msh.Y[ix(c)] - msh.Y[ix(a)]) -
         (msh.X[ix(c)] - msh.X[ix(a)]) * (msh.Y[ix(b)] - msh.Y[ix(a)]);
}
int ug_corner(int c, int k) { return ugw.GEN_LCLVT2[ix(3 * c - 2 + k)]; }
int ug_face_end(int f, int k) { return ugw.GEN_LFCVT2[ix(2 * f - 1 + k)]; }

struct MeshFigures {
  double min_angle = 180.0;  // degrees
  double max_aspect = 0.0;   // circumradius over twice the inradius
};

MeshFigures ug_figures() {
  MeshFigures m;
  for (int c = 1; c <= msh.NCELLT; ++c) {
    double len[3];
    for (int k = 0; k < 3; ++k) {
      const int p = ug_corner(c, k), q = ug_corner(c, (k + 1) % 3);
      len[k] = std::hypot(msh.X[ix(q)] - msh.X[ix(p)], msh.Y[ix(q)] - msh.Y[ix(p)]);
    }
    const double area = 0.5 * ug_area2(ug_corner(c, 0), ug_corner(c, 1), ug_corner(c, 2));
    for (int k = 0; k < 3; ++k) {
      const double a = len[k], b = len[(k + 1) % 3], o = len[(k + 2) % 3];
      m.min_angle = std::min(m.min_angle, std::acos(std::clamp((a * a + b * b - o * o) / (2 * a * b), -1.0, 1.0)) * 180 / ggtest::pi);
    }
    const double R = len[0] * len[1] * len[2] / (4 * area), r = 2 * area / (len[0] + len[1] + len[2]);
    m.max_aspect = std::max(m.max_aspect, R / (2 * r));
  }
  return m;
}

// What every valid mesh of the boundary has: counter-clockwise triangles of positive area
// that fill the boundary polygon, every face in two triangles but the boundary faces (the
// first NBDF, region on their left) in one, and Euler's count.
void ug_expect_valid_mesh(int holes, const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_GT(msh.NCELLT, 0);
  double area = 0.0;
  std::map<std::pair<int, int>, std::vector<int>> edges;  // by (low, high) vertex: the triangles
  for (int c = 1; c <= msh.NCELLT; ++c) {
    const double a2 = ug_area2(ug_corner(c, 0), ug_corner(c, 1), ug_corner(c, 2));
    EXPECT_GT(a2, 0.0) << "triangle " << c;
    area += 0.5 * a2;
    for (int k = 0; k < 3; ++k) {
      const int p = ug_corner(c, k), q = ug_corner(c, (k + 1) % 3);
      edges[{std::min(p, q), std::max(p, q)}].push_back(c);
    }
  }
  double polygon = 0.0;
  for (int f = 1; f <= msh.NBDF; ++f) {
    const int p = ug_face_end(f, 0), q = ug_face_end(f, 1);
    polygon += 0.5 * (msh.X[ix(p)] * msh.Y[ix(q)] - msh.X[ix(q)] * msh.Y[ix(p)]);
  }
  EXPECT_NEAR(area, polygon, 1e-12 * polygon);
  EXPECT_EQ(static_cast<int>(edges.size()), msh.NFACET);
  for (int f = 1; f <= msh.NFACET; ++f) {
    const int p = ug_face_end(f, 0), q = ug_face_end(f, 1);
    const auto e = edges.find({std::min(p, q), std::max(p, q)});
    ASSERT_NE(e, edges.end()) << "face " << f << " is in no triangle";
    if (f <= msh.NBDF) {
      ASSERT_EQ(e->second.size(), 1u) << "boundary face " << f;
      // the triangle runs p -> q as the face does: the region on its left
      const int c = e->second[0];
      bool along = false;
      for (int k = 0; k < 3; ++k) along |= ug_corner(c, k) == p && ug_corner(c, (k + 1) % 3) == q;
      EXPECT_TRUE(along) << "boundary face " << f;
    } else {
      EXPECT_EQ(e->second.size(), 2u) << "face " << f;
    }
  }
  EXPECT_EQ(msh.NVERTT - msh.NFACET + msh.NCELLT, 1 - holes);
}

// The generation of `commands` (without UGRID-GENERATION) step by step, as the driver runs
// it, with the figures after the front, after swapping and after smoothing.
struct Staged {
  MeshFigures front, swapped, smoothed;
  std::vector<double> boundary_x, boundary_y;  // the boundary vertices as divided
};

struct UgridTest : GridGenTest {
  void generate(const std::string& commands) { run_commands(commands + "UGRID-GENERATION\nEND\n"); }

  Staged staged(const std::string& commands) {
    Staged s;
    run_commands(commands + "END\n");
    pre::ugrid_work_made();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    pre::ifront();
    ugw.NBV = ugw.Nfrvt;
    msh.NBDF = msh.NFACET;
    s.boundary_x.assign(msh.X.begin() + 1, msh.X.begin() + 1 + ugw.NBV);
    s.boundary_y.assign(msh.Y.begin() + 1, msh.Y.begin() + 1 + ugw.NBV);
    pre::triang();
    // every vertex has left the front as often as it came onto it
    EXPECT_EQ(ugw.Nfrvt, 0);
    for (int v = 1; v <= msh.NVERTT; ++v) {
      EXPECT_EQ(ugw.FRVT_POS[ix(v)], 0) << "vertex " << v;
      EXPECT_EQ(ugw.FRVT_EXTRA[ix(v)], 0) << "vertex " << v;
    }
    s.front = ug_figures();
    pre::diag_swap();
    s.swapped = ug_figures();
    pre::smooth_vertices();
    s.smoothed = ug_figures();
    return s;
  }
};

// ---------------------------------------------------------------- point location

// A small mesh: cells 1-4 a fan of triangles round (1, 1) in the square [0, 2]^2, cell 5 the
// quadrilateral [2, 3] x [0, 2] (counter-clockwise), cell 6 the same stored clockwise, cell 7
// a pentagon, cell 8 a zero-area triangle, cell 9 a triangle sharing the side x = 3 of cell 5.
struct LocateMesh {
  std::vector<double> X{0, 0, 2, 2, 0, 1, 3, 3, 4, 5, 6, 6.5, 6, 5, 7, 8, 9};
  std::vector<double> Y{0, 0, 0, 2, 2, 1, 0, 2, 1, 0, 0, 1, 2, 2, 5, 5, 5};
  std::vector<int> start{0, 0}, corners{0};
  LocateMesh() {
    const std::vector<std::vector<int>> cells = {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}, {2, 6, 7, 3},
                                                 {2, 3, 7, 6}, {9, 10, 11, 12, 13}, {14, 15, 16}, {6, 8, 7}};
    for (const auto& c : cells) {
      for (int v : c) corners.push_back(v);
      start.push_back(start.back() + static_cast<int>(c.size()));
    }
  }
};

TEST_F(UgridTest, PointLocation) {
  const LocateMesh m;
  const struct {
    const char* name;
    double x, y;
    int first, ncell, cell;  // cells first..ncell searched (by a list from cell `first`); 0: none holds it
  } cases[] = {
      {"the side of cells 5 and 9 goes to 5", 3.0, 1.0, 1, 9, 5},
      {"an edge shared by cells 1 and 2", 1.5, 0.5, 1, 9, 1},
      {"the vertex of cells 1 to 4", 1.0, 1.0, 1, 9, 1},
      {"inside cell 3", 1.0, 1.8, 1, 9, 3},
      {"triangle, least weight -1e-11 is in", 1.0, -1e-11, 1, 1, 1},  // the weight of (1, 1) is y
      {"triangle, least weight -1e-9 is out", 1.0, -1e-9, 1, 1, 0},
      {"quadrilateral, side value -5e-7 is in", 2.5, -1e-6, 5, 5, 5},  // the side value is y / 2
      {"quadrilateral, side value -2e-6 is out", 2.5, -4e-6, 5, 5, 0},
      {"clockwise quadrilateral, -5e-7 is in", 2.5, -1e-6, 6, 6, 6},
      {"clockwise quadrilateral, -2e-6 is out", 2.5, -4e-6, 6, 6, 0},
      {"clockwise quadrilateral, inside", 2.2, 1.9, 6, 6, 6},
      {"a pentagon by its fan", 5.5, 1.0, 7, 7, 7},
      {"a pentagon near its third corner", 6.4, 1.0, 7, 7, 7},
      {"outside the pentagon", 6.5, 2.0, 7, 7, 0},
      {"the zero-area triangle holds nothing", 8.0, 5.0, 8, 8, 0},
      {"a point beyond every cell", 20.0, 20.0, 1, 9, 0},
  };
  for (const auto& c : cases) {
    // cells first..ncell as a mesh of their own
    std::vector<int> start{0, 0}, corners{0};
    for (int ic = c.first; ic <= c.ncell; ++ic) {
      for (int e = m.start[ix(ic)] + 1; e <= m.start[ix(ic + 1)]; ++e) corners.push_back(m.corners[ix(e)]);
      start.push_back(static_cast<int>(corners.size()) - 1);
    }
    int cell = 0;
    const bool found = pre::gg_findel(cell, c.x, c.y, c.ncell - c.first + 1, m.X, m.Y, start, corners);
    EXPECT_EQ(found ? cell + c.first - 1 : 0, c.cell) << c.name;
  }
}

TEST_F(UgridTest, BackgroundTriangleSearch) {
  // two background triangles sharing the diagonal of the unit square, a degenerate third first
  std::vector<std::array<double, 3>> points{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {3, 3, 0}};
  // triangle 1 is the segment from (0, 0) to (3, 3): a zero-area triangle holds no point
  std::vector<std::array<int, 3>> tri{{0, 0, 0}, {1, 5, 6}, {1, 2, 3}, {1, 3, 4}};
  EXPECT_EQ(pre::findel(0.5, 0.5, 3, tri, points), 2);  // the diagonal: the first of the two
  EXPECT_EQ(pre::findel(0.2, 0.7, 3, tri, points), 3);
  // beyond the square; on the zero-area triangle's line
  for (const auto& [x, point] : {std::pair{5.0, "(5, 5)"}, std::pair{2.5, "(2.5, 2.5)"}}) {
    const zan::Stop stop = testsupport::stop_of([&] { pre::findel(x, x, 3, tri, points); });
    EXPECT_EQ(std::string(stop.what()),
              std::string("No element found in findel: no background triangle holds the point ") + point);
    EXPECT_EQ(stop.code, 1);
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- generated meshes

TEST_F(UgridTest, GeneratedMeshesAreValidAndShapely) {
  const struct {
    const char* name;
    std::string commands;
    int holes;
  } cases[] = {
      {"unit square, h = 0.1", ug_unit_square, 0},
      {"L-shape of area 3", ug_l_shape, 0},
      {"annulus with a clockwise hole", ug_annulus, 1},
      {"graded background field", ug_graded, 0},
  };
  for (const auto& c : cases) {
    fresh();
    const Staged s = staged(c.commands);
    ug_expect_valid_mesh(c.holes, c.name);
    EXPECT_GE(s.smoothed.min_angle, 25.0) << c.name;
    EXPECT_LE(s.smoothed.max_aspect, 2.5) << c.name;
    // smoothing makes no triangle worse than the worst of the swapped front
    EXPECT_GE(s.smoothed.min_angle, s.swapped.min_angle) << c.name;
    EXPECT_LE(s.smoothed.max_aspect, s.swapped.max_aspect) << c.name;
    std::printf("%-32s %6d triangles, least angle %5.1f deg (front %5.1f, swapped %5.1f), largest aspect %5.2f "
                "(front %5.2f, swapped %5.2f)\n",
                c.name, msh.NCELLT, s.smoothed.min_angle, s.front.min_angle, s.swapped.min_angle, s.smoothed.max_aspect,
                s.front.max_aspect, s.swapped.max_aspect);
    // boundary vertices stay where the division put them
    for (int v = 1; v <= ugw.NBV; ++v) {
      EXPECT_EQ(msh.X[ix(v)], s.boundary_x[ix(v - 1)]) << c.name << " vertex " << v;
      EXPECT_EQ(msh.Y[ix(v)], s.boundary_y[ix(v - 1)]) << c.name << " vertex " << v;
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- boundary division

// A background field of spacing h, no stretching, over a triangle that covers the tests' lines.
std::string ug_constant_field(double h) {
  const std::string f = std::to_string(h) + " 1 1 0 0\n";
  return "BKG-POINT 1 -100 -100 0\nBKG-POINT 2 100 -100 0\nBKG-POINT 3 0 100 0\n"
         "ELEMENT-FEATURE 1 " + f + "ELEMENT-FEATURE 2 " + f + "ELEMENT-FEATURE 3 " + f + "BKG-ELEMENT 1 1 2 3\n";
}

struct BoundaryTest : UgridTest {
  // The boundary faces of `commands` (without UGRID-GENERATION): lengths stored, and ends.
  void divide(const std::string& commands) {
    run_commands(commands + "END\n");
    pre::ugrid_work_made();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    pre::ifront();
  }
  static std::vector<double> stored_lengths() {
    std::vector<double> v;
    for (int f = 1; f <= msh.NFACET; ++f) v.push_back(ugw.FACE_LEN[ix(f)]);
    return v;
  }
  static std::array<double, 2> end_of(int f, int k) {
    const int v = ug_face_end(f, k);
    return {msh.X[ix(v)], msh.Y[ix(v)]};
  }
};

// A straight line from (0, 0) to (L, 0) with h = 1, uniform or from a background field of
// the same size, closed by two lines back round (2, 50) so that the division of line 1 can
// be read off faces 1, 2, ...
TEST_F(BoundaryTest, StraightLines) {
  const struct {
    double length;
    std::vector<double> faces;
  } cases[] = {
      {1.2, {1.2}},
      {1.25, {0.625, 0.625}},
      {2.0, {1.0, 1.0}},
      {2.49, {1.245, 1.245}},
      {3.2, {1.0, 1.1, 1.1}},
      {4.5, {1.0, 1.0, 1.0, 0.75, 0.75}},
  };
  for (const std::string& size : {std::string("UNIFORM-ELEMENT 1\n"), ug_constant_field(1.0)})
  for (const auto& c : cases) {
    fresh();
    divide("MESH-TYPE UNSTR\nBD-POINT 1 0 0 0\nBD-POINT 2 " + std::to_string(c.length) +
           " 0 0\nBD-POINT 3 2 50 0\nBD-LINE STRAIGHT 1 1 2\nBD-LINE STRAIGHT 2 2 3\nBD-LINE STRAIGHT 3 3 1\n" + size);
    SCOPED_TRACE(size);
    ASSERT_EQ(gg.BDLINE_PTR[1], static_cast<int>(c.faces.size())) << c.length;
    double x = 0.0;
    for (int f = 1; f <= gg.BDLINE_PTR[1]; ++f) {
      EXPECT_NEAR(ugw.FACE_LEN[ix(f)], c.faces[ix(f - 1)], 1e-12) << c.length << " face " << f;
      EXPECT_NEAR(end_of(f, 0)[0], x, 1e-12) << c.length << " face " << f;
      x += c.faces[ix(f - 1)];
      EXPECT_NEAR(end_of(f, 1)[0], x, 1e-12) << c.length << " face " << f;
    }
  }
}

// Half circles of radius 1 from (1, 0) to (-1, 0) through (0, 1) or (0, -1), h = 0.5 uniform
// or from a background field: the faces run along the arc in its direction and carry arc
// lengths (pi in all).
TEST_F(BoundaryTest, CircularLines) {
  for (const std::string& size : {std::string("UNIFORM-ELEMENT 0.5\n"), ug_constant_field(0.5)})
  for (const double side : {1.0, -1.0}) {
    fresh();
    // the return line runs the other way round, so the second arc uses the other middle point
    divide("MESH-TYPE UNSTR\nBD-POINT 1 1 0 0\nBD-POINT 2 0 " + std::to_string(side) +
           " 0\nBD-POINT 3 -1 0 0\nBD-POINT 4 0 " + std::to_string(-side) +
           " 0\nBD-LINE CIRCU 1 1 2 3\nBD-LINE CIRCULAR 2 3 4 1\n" + size);
    SCOPED_TRACE(size);
    const int n = gg.BDLINE_PTR[1];
    ASSERT_EQ(n, 6) << side;  // 0.5 four times, then pi - 2 = 1.14 halved
    double total = 0.0, angle = 0.0;
    for (int f = 1; f <= n; ++f) {
      total += ugw.FACE_LEN[ix(f)];
      const auto p = end_of(f, 0), q = end_of(f, 1);
      EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0, 1e-12);
      const double next = std::atan2(side * q[1], q[0]);  // angle swept so far, in the arc's direction
      EXPECT_NEAR(ugw.FACE_LEN[ix(f)], (f == n ? ggtest::pi : next) - angle, 1e-12) << side << " face " << f;
      EXPECT_NEAR(std::atan2(side * p[1], p[0]), angle, 1e-12);
      angle = f == n ? ggtest::pi : next;
    }
    EXPECT_NEAR(total, ggtest::pi, 1e-12);
    EXPECT_NEAR(ugw.FACE_LEN[1], 0.5, 1e-12);
    EXPECT_NEAR(ugw.FACE_LEN[ix(n)], 0.5 * (ggtest::pi - 2.0), 1e-12);
  }
}

// Along a stretching of 2 the step of h = 1 measures 0.5 in the local metric and is doubled:
// a line of 10 along it takes steps of 2 (the rest of 4 halved), one across it steps of 1.
TEST_F(BoundaryTest, StretchedField) {
  divide("MESH-TYPE UNSTR\nBD-POINT 1 0 0 0\nBD-POINT 2 10 0 0\nBD-POINT 3 10 4.5 0\n"
         "BD-LINE STRAIGHT 1 1 2\nBD-LINE STRAIGHT 2 2 3\nBD-LINE STRAIGHT 3 3 1\n"
         "BKG-POINT 1 -100 -100 0\nBKG-POINT 2 100 -100 0\nBKG-POINT 3 0 100 0\n"
         "ELEMENT-FEATURE 1 1 2 1 0 0\nELEMENT-FEATURE 2 1 2 1 0 0\nELEMENT-FEATURE 3 1 2 1 0 0\n"
         "BKG-ELEMENT 1 1 2 3\n");
  ASSERT_EQ(gg.BDLINE_PTR[2], 10);
  const std::vector<double> lengths = stored_lengths();
  for (int f = 1; f <= 5; ++f) EXPECT_NEAR(lengths[ix(f - 1)], 2.0, 1e-12) << "face " << f;
  for (int f = 6; f <= 10; ++f) EXPECT_NEAR(lengths[ix(f - 1)], f < 9 ? 1.0 : 0.75, 1e-12) << "face " << f;
}

// The initial front holds every boundary face once, shortest first, its positions the
// inverse of the list.
TEST_F(BoundaryTest, InitialFrontSortedByLength) {
  divide("MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {3.2, 0}, {3.2, 1.3}, {1.7, 2.0}, {0, 0.9}}) + "UNIFORM-ELEMENT 0.45\n");
  ASSERT_EQ(ugw.Nfrfc, msh.NFACET);
  std::vector<int> seen(ix(msh.NFACET) + 1, 0);
  for (int k = 1; k <= ugw.Nfrfc; ++k) {
    const int f = ugw.FRHEAP[ix(k)];
    EXPECT_EQ(ugw.FRHEAP_POS[ix(f)], k);
    ++seen[ix(f)];
    if (k > 1) {
      EXPECT_LE(ugw.FACE_LEN[ix(ugw.FRHEAP[ix(k - 1)])], ugw.FACE_LEN[ix(f)]) << "position " << k;
    }
  }
  for (int f = 1; f <= msh.NFACET; ++f) EXPECT_EQ(seen[ix(f)], 1) << "face " << f;
  EXPECT_EQ(ugw.Nfrvt, msh.NVERTT);
}

// The size field at a point of one background triangle, interpolated by hand: at (1, 1) in
// the triangle (0, 0), (4, 0), (0, 4) the weights are 1/2, 1/4, 1/4.
TEST_F(BoundaryTest, SizeFieldInterpolation) {
  run_commands(
      "MESH-TYPE UNSTR\nBKG-POINT 1 0 0 0\nBKG-POINT 2 4 0 0\nBKG-POINT 3 0 4 0\nBKG-POINT 4 4 4 0\n"
      "ELEMENT-FEATURE 1 0.2 1 1 0 0\nELEMENT-FEATURE 2 0.6 3 0 2 0\nELEMENT-FEATURE 3 1.0 2 1 1 0\n"
      "ELEMENT-FEATURE 4 9 9 1 0 0\n"
      "BKG-ELEMENT 1 1 2 3\nBKG-ELEMENT 2 2 4 3\nEND\n");
  const pre::SizeField f = pre::int2pt(0.5, 1.5, 1.5, 0.5);  // midpoint (1, 1)
  EXPECT_NEAR(f.h, 0.5 * 0.2 + 0.25 * 0.6 + 0.25 * 1.0, 1e-14);
  EXPECT_NEAR(f.s, 0.5 * 1 + 0.25 * 3 + 0.25 * 2, 1e-14);
  const double c = 0.5 * 1 + 0.25 * 0 + 0.25 * 1, sn = 0.25 * 2 + 0.25 * 1;  // (0.75, 0.75) made a unit vector
  EXPECT_NEAR(f.c, c / std::hypot(c, sn), 1e-14);
  EXPECT_NEAR(f.sn, sn / std::hypot(c, sn), 1e-14);
  const pre::SizeField g = pre::int2pt(4, 4, 4, 4);  // a corner of the second triangle only
  EXPECT_NEAR(g.h, 9.0, 1e-14);
  const zan::Stop stop = testsupport::stop_of([] { pre::int2pt(5, 5, 5, 5); });
  EXPECT_EQ(std::string(stop.what()), "No element found in findel: no background triangle holds the point (5, 5)");
}

// Runs that stop, each with its message and code.
TEST_F(UgridTest, RefusedInput) {
  const std::string square = "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::string three = "MESH-TYPE UNSTR\nBD-POINT 1 0 0 0; BD-POINT 2 1 0 0; BD-POINT 3 2 0 0\n";
  const struct {
    std::string text;
    std::string message;
    long code;
  } cases[] = {
      {three + "BD-LINE STRAIGHT 1 1 2 3\n", "BD-LINE STRAIGHT needs 5 words", 6},
      {three + "BD-LINE CIRCULAR 1 1 2\n", "BD-LINE CIRCULAR needs 6 words", 5},
      {three + "BD-LINE STRAIG 1 1 2\n", "Wrong Line-Type in BD-LINE command", 1},
      {three + "BD-LINE CIRC 1 1 2 3\n", "Wrong Line-Type in BD-LINE command", 1},
      {three + "BD-LINE STRAIGHT 2 1 2\n", "ID of BD-LINE command nonconsective", 1},
      {three + "BD-LINE STRAIGHT 1 1 2\nBD-LINE STRAIGHT 3 2 3\n", "ID of BD-LINE command nonconsective", 1},
      {three + "BD-LINE STRAIGHT 1 1 4\n", "BD-LINE command wrong: BD-POINT 4 is not defined", 4},
      {three + "BD-LINE STRAIGHT 1 0 2\n", "BD-LINE command wrong: BD-POINT 0 is not defined", 0},
      {three + "BD-LINE STRAIGHT 1 1 -2\n", "BD-LINE command wrong: BD-POINT -2 is not defined", -2},
      {three + "BD-LINE STRAIGHT 1 1 two\n", "BD-LINE command wrong: word 5, \"two\" is not an integer", 5},
      {"MESH-TYPE UNSTR\nUNIFORM-ELEMENT 0\n", "UNIFORM-ELEMENT command wrong: the element size must be above 0", 1},
      {"MESH-TYPE UNSTR\nUNIFORM-ELEMENT -0.5\n", "UNIFORM-ELEMENT command wrong: the element size must be above 0", 1},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 2 0 1 1 0 0\n",
       "ELEMENT-FEATURE command wrong: background point 2 needs a spacing and a stretching above 0 and a direction "
       "that is not zero",
       2},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 2 1 -1 1 0 0\n",
       "ELEMENT-FEATURE command wrong: background point 2 needs a spacing and a stretching above 0 and a direction "
       "that is not zero",
       2},
      {"MESH-TYPE UNSTR\nELEMENT-FEATURE 2 1 1 0 0 0\n",
       "ELEMENT-FEATURE command wrong: background point 2 needs a spacing and a stretching above 0 and a direction "
       "that is not zero",
       2},
      {three + "BD-LINE CIRCULAR 1 1 2 3\nBD-LINE STRAIGHT 2 3 1\nUNIFORM-ELEMENT 0.5\nUGRID-GENERATION\n",
       "Stopped in bdcirc: the three points of BD-LINE 1 lie on one straight line, which no circle runs through", 1},
      {three + "BD-POINT 4 1000 0 0\nBD-LINE STRAIGHT 1 1 4\nBD-LINE STRAIGHT 2 4 1\nUNIFORM-ELEMENT 1\nUGRID-GENERATION\n",
       "Icount in Lsegm exceeds 500 steps along BD-LINE 1: a line is divided into 500 faces at most", 500},
      // an open chain: line 2 ends at BD-POINT 3, which starts nothing
      {three + "BD-POINT 4 0 1 0\nBD-LINE STRAIGHT 1 1 2\nBD-LINE STRAIGHT 2 2 3\nBD-LINE STRAIGHT 3 4 1\n"
               "UNIFORM-ELEMENT 0.5\nUGRID-GENERATION\n",
       "The BD-LINEs do not close: BD-POINT 3 starts fewer lines than it ends", 3},
      {three + "BD-LINE STRAIGHT 1 1 1\nUNIFORM-ELEMENT 0.5\nUGRID-GENERATION\n",
       "BD-LINE 1 ends where it starts, at BD-POINT 1", 1},
      {square + "UGRID-GENERATION\n",
       "UGRID-GENERATION needs a size: UNIFORM-ELEMENT, or background points and BKG-ELEMENTs", 1},
      {square + "UNIFORM-ELEMENT 0.5\nUGRID-GENERATION\nUGRID-GENERATION\n",
       "UGRID-GENERATION given twice: a command file makes one unstructured mesh", 2},
      {"MESH-TYPE STR\nSIZE 1 2 2 1\nUGRID-GENERATION\n", "UGRID-GENERATION needs MESH-TYPE UNSTRUCTURED", 1},
      // a boundary point outside the background triangles
      {square + "BKG-POINT 1 0 0 0\nBKG-POINT 2 0.5 0 0\nBKG-POINT 3 0 0.5 0\nELEMENT-FEATURE 1 1 1 1 0 0\n"
                "ELEMENT-FEATURE 2 1 1 1 0 0\nELEMENT-FEATURE 3 1 1 1 0 0\nBKG-ELEMENT 1 1 2 3\nUGRID-GENERATION\n",
       "No element found in findel: no background triangle holds the point (1, 0)", 1},
      // a background triangle stored clockwise
      {square + "BKG-POINT SAME-AS\nELEMENT-FEATURE 1 1 1 1 0 0\nELEMENT-FEATURE 2 1 1 1 0 0\n"
                "ELEMENT-FEATURE 3 1 1 1 0 0\nELEMENT-FEATURE 4 1 1 1 0 0\nBKG-ELEMENT 1 1 3 2\nBKG-ELEMENT 2 1 4 3\n"
                "UGRID-GENERATION\n",
       "Negtive area detected INT2PT: BKG-ELEMENT 1 runs clockwise or has no area; its background points run "
       "counter-clockwise",
       1},
      // a circular line whose step, ten times too long in the stretched metric, never settles
      {"MESH-TYPE UNSTR\nBD-POINT 1 1 0 0; BD-POINT 2 0 1 0; BD-POINT 3 -1 0 0; BD-POINT 4 0 -1 0\n"
       "BD-LINE CIRCULAR 1 1 2 3\nBD-LINE CIRCULAR 2 3 4 1\nBKG-POINT 1 -2 -2 0\nBKG-POINT 2 2 -2 0\n"
       "BKG-POINT 3 0 3 0\nELEMENT-FEATURE 1 0.1 0.001 0 1 0\nELEMENT-FEATURE 2 0.1 0.001 0 1 0\n"
       "ELEMENT-FEATURE 3 0.1 0.001 0 1 0\nBKG-ELEMENT 1 1 2 3\nUGRID-GENERATION\n",
       "Stopped in getdst Ict9: the steps along BD-LINE 1 do not settle to the size field's spacing and stretching",
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fresh();
    std::filesystem::remove(dir / "grid_GEN.dat");
    const zan::Stop stop = stop_running(c.text + "END\n");
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
    // nothing written by a generation that stops (the second of two keeps the first's mesh)
    if (c.message.find("twice") == std::string::npos) {
      EXPECT_FALSE(std::filesystem::exists(dir / "grid_GEN.dat"));
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the outline

// Outlines the front cannot fill stop before it starts, naming the lines and the rule (the
// square of side 10 is lines 1-4, counter-clockwise, the holes and loops after it).
TEST_F(UgridTest, OutlinesThatCannotBeMeshed) {
  const std::string square = "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto hole = [](double x0, double y0, double x1, double y1, int first_id, int first_line) {
    return ug_polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, first_id, first_line);  // clockwise
  };
  const std::string outside = "clockwise, as a hole does, but lies inside no outer boundary: outer boundaries run "
                              "counter-clockwise, holes clockwise inside them";
  const struct {
    const char* name;
    std::string text;
    std::string message;
    long code;
  } cases[] = {
      {"lines that cross", "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {10, 0}, {0, 10}, {10, 10}}),
       "BD-LINEs 2 and 4 cross or touch at (5, 5): boundary lines may meet only at the BD-POINTs they share", 2},
      {"a hole outside the domain", square + hole(12, 2, 16, 6, 5, 5), "The loop of BD-LINEs 5-8 runs " + outside, 5},
      {"the outline drawn clockwise", "MESH-TYPE UNSTR\n" + hole(0, 0, 10, 10, 1, 1),
       "The loop of BD-LINEs 1-4 runs " + outside, 1},
      // the smallest case of a front that ran to its limit: a round hole drawn counter-clockwise
      {"a hole drawn counter-clockwise",
       square + "BD-POINT 5 6 5 0; BD-POINT 6 5 6 0; BD-POINT 7 4 5 0; BD-POINT 8 5 4 0\n"
                "BD-LINE CIRCULAR 5 5 6 7; BD-LINE CIRCULAR 6 7 8 5\n",
       "The loop of BD-LINEs 5-6 runs counter-clockwise inside the region of BD-LINEs 1-4: a hole runs clockwise, and "
       "regions may not overlap",
       5},
      {"holes that overlap", square + hole(2, 2, 6, 6, 5, 5) + hole(4, 4, 8, 8, 9, 9),
       "BD-LINEs 6 and 9 cross or touch at (4, 6): boundary lines may meet only at the BD-POINTs they share", 6},
      {"a hole inside a hole", square + hole(2, 2, 8, 8, 5, 5) + hole(4, 4, 6, 6, 9, 9),
       "The hole of BD-LINEs 9-12 lies inside the hole of BD-LINEs 5-8: holes may not overlap", 9},
      {"an outer boundary inside another", square + ug_polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 5, 5),
       "The loop of BD-LINEs 5-8 runs counter-clockwise inside the region of BD-LINEs 1-4: a hole runs clockwise, and "
       "regions may not overlap",
       5},
      // a corner of the hole on the middle of a face of the outer boundary
      {"a hole touching the boundary",
       square + "BD-POINT 5 5 0 0; BD-POINT 6 4 3 0; BD-POINT 7 6 3 0\n"
                "BD-LINE STRAIGHT 5 5 6; BD-LINE STRAIGHT 6 6 7; BD-LINE STRAIGHT 7 7 5\n",
       "BD-LINEs 1 and 5 cross or touch at (5, 0): boundary lines may meet only at the BD-POINTs they share", 1},
      // a slit: line 5 runs back up line 4
      {"a line back over another",
       "MESH-TYPE UNSTR\nBD-POINT 1 0 0 0; BD-POINT 2 10 0 0; BD-POINT 3 10 10 0; BD-POINT 4 5 10 0; "
       "BD-POINT 5 5 5 0; BD-POINT 6 0 10 0\nBD-LINE STRAIGHT 1 1 2; BD-LINE STRAIGHT 2 2 3; BD-LINE STRAIGHT 3 3 4\n"
       "BD-LINE STRAIGHT 4 4 5; BD-LINE STRAIGHT 5 5 4; BD-LINE STRAIGHT 6 4 6; BD-LINE STRAIGHT 7 6 1\n",
       "BD-LINEs 4 and 5 cross or touch at (5, 8): boundary lines may meet only at the BD-POINTs they share", 4},
      // line 5 turns back from the end of line 4 along it
      {"a line turning back along the one before",
       "MESH-TYPE UNSTR\nBD-POINT 1 0 0 0; BD-POINT 2 10 0 0; BD-POINT 3 10 10 0; BD-POINT 4 5 10 0; "
       "BD-POINT 5 5 8 0; BD-POINT 6 5 9 0; BD-POINT 7 0 10 0\nBD-LINE STRAIGHT 1 1 2; BD-LINE STRAIGHT 2 2 3\n"
       "BD-LINE STRAIGHT 3 3 4; BD-LINE STRAIGHT 4 4 5; BD-LINE STRAIGHT 5 5 6; BD-LINE STRAIGHT 6 6 7\n"
       "BD-LINE STRAIGHT 7 7 1\n",
       "BD-LINEs 4 and 5 cross or touch at (5, 9): boundary lines may meet only at the BD-POINTs they share", 4},
      {"a line without length",
       "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}),
       "BD-LINE 3 has no length: BD-POINTs 3 and 4 lie at one place, (10, 10)", 3},
      // shorter than a billionth of the outline's extent is no length either
      {"a line shorter than the outline's tolerance",
       "MESH-TYPE UNSTR\nBD-POINT 1 0 0 0; BD-POINT 2 10 0 0; BD-POINT 3 10 10 0; BD-POINT 4 10 10.000000005 0\n"
       "BD-POINT 5 0 10 0\nBD-LINE STRAIGHT 1 1 2; BD-LINE STRAIGHT 2 2 3; BD-LINE STRAIGHT 3 3 4\n"
       "BD-LINE STRAIGHT 4 4 5; BD-LINE STRAIGHT 5 5 1\n",
       "BD-LINE 3 has no length: BD-POINTs 3 and 4 lie at one place, (10, 10)", 3},
      // the outer boundary turned round as well as the hole: the outer boundary is named
      {"an outline drawn clockwise round a hole", "MESH-TYPE UNSTR\n" + hole(0, 0, 10, 10, 1, 1) + hole(4, 4, 6, 6, 5, 5),
       "The loop of BD-LINEs 1-4 runs " + outside, 1},
      // a triangle from the corner (0, 0), counter-clockwise: one loop with the boundary
      {"a hole drawn counter-clockwise from a corner",
       square + "BD-POINT 5 5 3 0; BD-POINT 6 3 5 0\n"
                "BD-LINE STRAIGHT 5 1 5; BD-LINE STRAIGHT 6 5 6; BD-LINE STRAIGHT 7 6 1\n",
       "The loop of BD-LINEs 1-7 has the region on its right side too, near (0.8574929257, 0.5144957554): outer boundaries run "
       "counter-clockwise, holes clockwise inside them, and none overlap",
       1},
      // two corners touching, the second square clockwise
      {"a clockwise loop at a shared corner",
       square + "BD-POINT 5 20 10 0; BD-POINT 6 20 20 0; BD-POINT 7 10 20 0\n"
                "BD-LINE STRAIGHT 5 3 7; BD-LINE STRAIGHT 6 7 6; BD-LINE STRAIGHT 7 6 5; BD-LINE STRAIGHT 8 5 3\n",
       "The loop of BD-LINEs 5-8 runs " + outside, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::filesystem::remove(dir / "grid_GEN.dat");
    const zan::Stop stop = stop_running(c.text + "UNIFORM-ELEMENT 2\nUGRID-GENERATION\nEND\n");
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
    EXPECT_EQ(msh.NCELLT, 0);  // the front never started
    EXPECT_FALSE(std::filesystem::exists(dir / "grid_GEN.dat"));
  }
}

// Outlines that meet themselves only at BD-POINTs, or hold islands, are meshed.
TEST_F(UgridTest, OutlinesThatTouchAtPointsOrHoldIslands) {
  const std::string square = "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const struct {
    const char* name;
    std::string text;
    int holes;  // for Euler's count V - E + F = 1 - holes: of p separate parts with h holes, 1 - holes = p - h
  } cases[] = {
      {"two squares sharing a corner",
       square + "BD-POINT 5 20 10 0; BD-POINT 6 20 20 0; BD-POINT 7 10 20 0\n"
                "BD-LINE STRAIGHT 5 3 5; BD-LINE STRAIGHT 6 5 6; BD-LINE STRAIGHT 7 6 7; BD-LINE STRAIGHT 8 7 3\n",
       0},
      {"a hole at a corner of the boundary",
       square + "BD-POINT 5 5 3 0; BD-POINT 6 3 5 0\n"
                "BD-LINE STRAIGHT 5 1 6; BD-LINE STRAIGHT 6 6 5; BD-LINE STRAIGHT 7 5 1\n",
       1},
      {"an island in a hole",
       square + ug_polygon({{1, 1}, {1, 9}, {9, 9}, {9, 1}}, 5, 5) + ug_polygon({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, 9, 9),
       0},
      {"two regions apart", square + ug_polygon({{12, 0}, {16, 0}, {16, 4}, {12, 4}}, 5, 5), -1},
  };
  for (const auto& c : cases) {
    fresh();
    generate(c.text + "UNIFORM-ELEMENT 1\n");
    ug_expect_valid_mesh(c.holes, c.name);
  }
}

// Lines closer to each other than the element size across the region are meshed with a
// warning that names them, their distance and the worst triangle's aspect ratio; a gap as
// wide as the size, a gap inside a hole, and corners (where two lines meet at a BD-POINT, or
// a hole touches the boundary) say nothing. The square of side 20 is lines 1-4, its holes
// and other loops follow; triangles of 2.
TEST_F(UgridTest, LinesCloserThanTheElementSize) {
  const std::string square = "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  const auto hole = [](double x0, double y0, double x1, double y1) {
    return ug_polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, 5, 5);  // clockwise, lines 5-8
  };
  const std::string uniform = "UNIFORM-ELEMENT 2\n";
  // the spacing 0.4 along y = 0, 2 along y = 20
  const std::string graded = "BKG-POINT SAME-AS\nELEMENT-FEATURE 1 0.4 1 1 0 0; ELEMENT-FEATURE 2 0.4 1 1 0 0\n"
                             "ELEMENT-FEATURE 3 2 1 1 0 0; ELEMENT-FEATURE 4 2 1 1 0 0\n"
                             "BKG-ELEMENT 1 1 2 3; BKG-ELEMENT 2 1 3 4\n";
  const struct {
    const char* name;
    std::string text;
    int holes;
    std::string named;  // the line of the warning that names the lines, "" none
  } cases[] = {
      {"a hole a quarter of the size from the boundary", square + hole(6, 0.5, 14, 6) + uniform, 1,
       "     BD-LINEs 1 and 8 are 0.5 apart near ("},
      {"a hole as far from the boundary as the size", square + hole(6, 2, 14, 6) + uniform, 1, ""},
      {"the same hole where the spacing is below the gap", square + hole(6, 0.5, 14, 6) + graded, 1, ""},
      // the region runs round a pier 0.5 wide: its sides face each other across the hole
      {"a hole narrower than the size", square + hole(6, 8, 14, 8.5) + uniform, 1, ""},
      // its sides leave the corner 34 degrees from the boundary's
      {"a hole at a corner of the boundary",
       square + "BD-POINT 5 6 4 0; BD-POINT 6 4 6 0\n"
                "BD-LINE STRAIGHT 5 1 6; BD-LINE STRAIGHT 6 6 5; BD-LINE STRAIGHT 7 5 1\n" + uniform,
       1, ""},
      // two squares joined by a channel 1 wide: its banks are lines 3 and 7
      {"a channel narrower than the size",
       "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {8, 0}, {8, 3.5}, {14, 3.5}, {14, 0}, {22, 0}, {22, 8}, {14, 8},
                                         {14, 4.5}, {8, 4.5}, {8, 8}, {0, 8}}) + uniform,
       0, "     BD-LINEs 3 and 9 are 1 apart near ("},
      // corners of 45 degrees, and a wedge of about 11 degrees, whose sides run closer than
      // the size for five of their faces from its tip
      {"a corner of 45 degrees", "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {20, 0}, {20, 20}}) + uniform, 0, ""},
      {"a wedge", "MESH-TYPE UNSTR\n" + ug_polygon({{0, 0}, {20, 0}, {20, 4}}) + uniform, 0,
       "     BD-LINEs 1 and 3 are "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    generate(c.text);
    ug_expect_valid_mesh(c.holes, c.name);
    const std::string shown = screen.str();
    const std::size_t warning = shown.find("\n *** WARNING: boundary lines come closer than the element size:\n");
    if (c.named.empty()) {
      EXPECT_EQ(warning, std::string::npos) << shown;
      continue;
    }
    ASSERT_NE(warning, std::string::npos) << shown;
    EXPECT_NE(shown.find(c.named, warning), std::string::npos) << shown;
    // the aspect ratio named is the mesh's worst
    const std::string aspect = "     The worst triangle of the mesh has an aspect ratio of " +
                               fmt::format("{:.1f}", ug_figures().max_aspect) + " (1 for an equilateral\n";
    EXPECT_NE(shown.find(aspect, warning), std::string::npos) << aspect << shown;
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- front, swapping, smoothing

// Triangle counts and edge lengths against the wanted size.
TEST_F(UgridTest, MeshSizeFollowsTheSpacing) {
  generate(ug_unit_square);
  EXPECT_EQ(msh.NBDF, 40);
  const double estimate = 4.0 / (std::sqrt(3.0) * 0.01);  // 231 equilateral triangles of side h
  EXPECT_NEAR(msh.NCELLT / estimate, 1.0, 0.2) << msh.NCELLT << " triangles";

  fresh();
  generate(ug_graded);
  // the mean length of the interior faces in bands of x, over the spacing at their midpoints
  double ratio_sum[4] = {}, count[4] = {};
  for (int f = msh.NBDF + 1; f <= msh.NFACET; ++f) {
    const int p = ug_face_end(f, 0), q = ug_face_end(f, 1);
    const double x = 0.5 * (msh.X[ix(p)] + msh.X[ix(q)]);
    const int band = std::min(3, static_cast<int>(x));
    ratio_sum[band] += std::hypot(msh.X[ix(q)] - msh.X[ix(p)], msh.Y[ix(q)] - msh.Y[ix(p)]) / graded_h(x);
    ++count[band];
  }
  for (int band = 0; band < 4; ++band) {
    ASSERT_GT(count[band], 0) << band;
    EXPECT_NEAR(ratio_sum[band] / count[band], 1.0, 0.25) << "x from " << band;
    std::printf("graded field, x from %d: mean edge / h = %.3f\n", band, ratio_sum[band] / count[band]);
  }
}

// Four boundary faces of length h close with two triangles and no new vertex; nothing moves.
TEST_F(UgridTest, SquareOfFourFacesIsTwoTriangles) {
  generate("MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}) + "UNIFORM-ELEMENT 1\n");
  EXPECT_EQ(msh.NVERTT, 4);
  EXPECT_EQ(msh.NCELLT, 2);
  EXPECT_EQ(msh.NFACET, 5);
  ug_expect_valid_mesh(0, "four faces");
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int v = 1; v <= 4; ++v) {
    EXPECT_EQ(msh.X[ix(v)], corners[v - 1][0]);
    EXPECT_EQ(msh.Y[ix(v)], corners[v - 1][1]);
  }
}

// A front that cannot close (a sliver whose every triangle is too flat for the closing pass)
// lists its vertices and stops without a mesh.
TEST_F(UgridTest, FrontThatCannotClose) {
  std::filesystem::remove(dir / "grid_GEN.dat");
  const zan::Stop stop = stop_running(
      "MESH-TYPE UNSTR\nBD-POINT 1 0 0 0; BD-POINT 2 1 0 0; BD-POINT 3 0.5 1e-8 0\n"
      "BD-LINE STRAIGHT 1 1 2; BD-LINE STRAIGHT 2 2 3; BD-LINE STRAIGHT 3 3 1\nUNIFORM-ELEMENT 10\n"
      "UGRID-GENERATION\nEND\n");
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_NE(screen.str().find("      Finally,new element failed to be produced\n"
                              "Icout Nfrvt Nfrfc =      1     3     3\n"
                              " All x y coordinates of Nfrvt: \n"
                              "  0.0000E+00  0.0000E+00  1.0000E+00  0.0000E+00  5.0000E-01  1.0000E-08\n"),
            std::string::npos)
      << screen.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "grid_GEN.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "gridMESH_TEC.dat"));
}

// Two triangles p q cL and q p cR on the face p -> q (face 1), then one sweep of swapping,
// by the face lists and by the scan of all triangles.
struct SwapCase {
  const char* name;
  std::array<double, 2> p, q, cl, cr;
  bool swapped;
};

void ug_two_triangles(const SwapCase& c) {
  pre::ugrid_work_made();
  const std::array<double, 2> v[5] = {{0, 0}, c.p, c.q, c.cl, c.cr};
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(5, 0.0);
  msh.NVERTT = 4;
  for (int k = 1; k <= 4; ++k) {
    msh.X[ix(k)] = v[k][0];
    msh.Y[ix(k)] = v[k][1];
  }
  const int faces[5][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 2}};
  msh.NFACET = 5;
  for (int f = 1; f <= 5; ++f) {
    ugw.GEN_LFCVT2[ix(2 * f - 1)] = faces[f - 1][0];
    ugw.GEN_LFCVT2[ix(2 * f)] = faces[f - 1][1];
  }
  msh.NCELLT = 2;
  const int cells[6] = {1, 2, 3, 2, 1, 4};
  for (int k = 0; k < 6; ++k) ugw.GEN_LCLVT2[ix(k + 1)] = cells[k];
}

TEST_F(UgridTest, DiagonalSwapping) {
  const SwapCase cases[] = {
      // worst |cos| 0.83 before, 0.55 after
      {"a flat rhombus takes its short diagonal", {0, 0}, {3, 0}, {1.5, 1}, {1.5, -1}, true},
      {"the short diagonal stays", {1.5, 1}, {1.5, -1}, {0, 0}, {3, 0}, false},
      {"a square: the worst angle would not change", {0, 0}, {1, 1}, {0, 1}, {1, 0}, false},
      // the other diagonal would make the worst |cos| 0.86 from 0.99, but lies outside
      {"a quadrilateral that is not convex", {0, 0}, {2, 0}, {-0.9, 0.5}, {-0.3, -0.9}, false},
      {"a convex kite whose worst angle would grow", {0, 0}, {2, 0}, {1, 1}, {1, -3}, false},  // 0.8, 0.95
  };
  for (const bool scan : {false, true})
    for (const auto& c : cases) {
      fresh();
      gg.IUNIF = 1;
      ug_two_triangles(c);
      pre::diag_swap(scan);
      const std::string name = std::string(c.name) + (scan ? " (scan)" : "");
      // vertices 1 p, 2 q, 3 cL, 4 cR
      const std::vector<int> face1{ug_face_end(1, 0), ug_face_end(1, 1)};
      const std::vector<int> tris{ug_corner(1, 0), ug_corner(1, 1), ug_corner(1, 2),
                                  ug_corner(2, 0), ug_corner(2, 1), ug_corner(2, 2)};
      if (c.swapped) {
        EXPECT_EQ(face1, (std::vector<int>{3, 4})) << name;
        EXPECT_EQ(tris, (std::vector<int>{3, 4, 2, 1, 4, 3})) << name;
      } else {
        EXPECT_EQ(face1, (std::vector<int>{1, 2})) << name;
        EXPECT_EQ(tris, (std::vector<int>{1, 2, 3, 2, 1, 4})) << name;
      }
      // the sides of the quadrilateral stay as they were
      EXPECT_EQ(std::vector<int>(ugw.GEN_LFCVT2.begin() + 3, ugw.GEN_LFCVT2.begin() + 11),
                (std::vector<int>{2, 3, 3, 1, 1, 4, 4, 2}))
          << name;
    }
}

// With a size field, a face stretched beyond 2 is never swapped.
TEST_F(UgridTest, StretchedFacesAreNotSwapped) {
  for (const double s : {2.5, 2.0}) {
    fresh();
    run_commands("MESH-TYPE UNSTR\nBKG-POINT 1 -10 -10 0\nBKG-POINT 2 10 -10 0\nBKG-POINT 3 0 10 0\n"
                 "ELEMENT-FEATURE 1 1 " + std::to_string(s) + " 1 0 0\nELEMENT-FEATURE 2 1 " + std::to_string(s) +
                 " 1 0 0\nELEMENT-FEATURE 3 1 " + std::to_string(s) + " 1 0 0\nBKG-ELEMENT 1 1 2 3\nEND\n");
    ug_two_triangles({"rhombus", {0, 0}, {3, 0}, {1.5, 1}, {1.5, -1}, true});
    pre::diag_swap();
    EXPECT_EQ(ug_face_end(1, 0), s > 2.0 ? 1 : 3) << "stretching " << s;
  }
}

// The face lists give the sweep of the scan over all triangles, face for face, on a mesh
// the front made.
TEST_F(UgridTest, SwapByFaceListsEqualsTheScan) {
  for (const std::string* commands : {&ug_unit_square, &ug_l_shape, &ug_annulus, &ug_graded}) {
    fresh();
    run_commands(*commands + "END\n");
    pre::ugrid_work_made();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    pre::ifront();
    pre::triang();
    const pre::UgridWork front = ugw;
    pre::diag_swap(true);
    const std::vector<int> faces = ugw.GEN_LFCVT2, cells = ugw.GEN_LCLVT2;
    int changed = 0;
    for (int f = 1; f <= msh.NFACET; ++f)
      changed += faces[ix(2 * f - 1)] != front.GEN_LFCVT2[ix(2 * f - 1)] || faces[ix(2 * f)] != front.GEN_LFCVT2[ix(2 * f)];
    EXPECT_GT(changed, msh.NFACET / 20);  // the sweep does swap
    ugw = front;
    pre::diag_swap(false);
    EXPECT_TRUE(ugw.GEN_LFCVT2 == faces);
    EXPECT_TRUE(ugw.GEN_LCLVT2 == cells);
  }
}

// The front searched through its bucket grid, passing by the faces whose last try cannot
// succeed yet, makes the mesh of the scan of the whole front: the same vertices, faces and
// triangles in the same order, in both passes, with buckets of any size. The finer stretched
// strip and the finer L-shape (2312 triangles) give the search many faces that wait to be
// tried again; buckets of a fifth of a face bring many faces and vertices near the edges of
// the buckets a search looks at.
TEST_F(UgridTest, TheFrontsBucketGridMakesTheMeshOfTheScan) {
  const std::string fine_l_shape = std::string(ug_l_shape).replace(ug_l_shape.find("ELEMENT 0.1"), 11, "ELEMENT 0.05");
  const std::string fine_stretched = "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}}) +
                                     "BKG-POINT SAME-AS\n"
                                     "ELEMENT-FEATURE 1 0.02 10 1 1 0; ELEMENT-FEATURE 2 0.02 1 1 0 0\n"
                                     "ELEMENT-FEATURE 3 0.3 10 0 1 0; ELEMENT-FEATURE 4 0.02 1 1 0 0\n"
                                     "BKG-ELEMENT 1 1 2 3; BKG-ELEMENT 2 1 3 4\n";
  // two candidates of equal keys: the order of the front vertices decides
  const std::string four_faces =
      "MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}) + "UNIFORM-ELEMENT 1\n";
  struct Front {
    int closing_step = 0;
    std::vector<double> x, y, lengths;
    std::vector<int> faces, cells;
  };
  // the commands run once; each front starts from the boundary lines
  const auto front = [&](bool scan, double side) {
    pre::ugrid_work_made();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    pre::ifront();
    msh.NBDF = msh.NFACET;
    ugw.grid_side = side;
    pre::triang(scan);
    Front m;
    m.closing_step = ugw.closing_step;
    m.x.assign(msh.X.begin() + 1, msh.X.begin() + 1 + msh.NVERTT);
    m.y.assign(msh.Y.begin() + 1, msh.Y.begin() + 1 + msh.NVERTT);
    m.lengths.assign(ugw.FACE_LEN.begin() + 1, ugw.FACE_LEN.begin() + 1 + msh.NFACET);
    m.faces.assign(ugw.GEN_LFCVT2.begin() + 1, ugw.GEN_LFCVT2.begin() + 1 + 2 * msh.NFACET);
    m.cells.assign(ugw.GEN_LCLVT2.begin() + 1, ugw.GEN_LCLVT2.begin() + 1 + 3 * msh.NCELLT);
    return m;
  };
  const struct {
    const char* name;
    const std::string* commands;
    int holes;
    bool closing;       // the closing pass is entered
    bool fine_buckets;  // searched in buckets of a fifth of a face too
  } cases[] = {
      {"unit square", &ug_unit_square, 0, false, true},
      {"L-shape", &ug_l_shape, 0, false, true},
      {"annulus", &ug_annulus, 1, false, true},
      {"graded strip", &ug_graded, 0, false, true},
      {"stretched strip", &ug_stretched, 0, true, true},
      {"square of four faces", &four_faces, 0, false, true},
      {"finer stretched strip", &fine_stretched, 0, true, false},
      {"L-shape, h = 0.05", &fine_l_shape, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    run_commands(*c.commands + "END\n");
    const Front scanned = front(true, 2.0);
    ug_expect_valid_mesh(c.holes, c.name);
    EXPECT_EQ(scanned.closing_step > 0, c.closing) << "closing pass from step " << scanned.closing_step;
    for (const double side : {2.0, 0.2}) {
      if (side < 1.0 && !c.fine_buckets) continue;
      SCOPED_TRACE("buckets of " + std::to_string(side) + " faces");
      const Front searched = front(false, side);
      EXPECT_EQ(searched.closing_step, scanned.closing_step);
      EXPECT_TRUE(searched.x == scanned.x && searched.y == scanned.y)
          << searched.x.size() << " vertices, scan " << scanned.x.size();
      EXPECT_TRUE(searched.faces == scanned.faces)
          << searched.faces.size() / 2 << " faces, scan " << scanned.faces.size() / 2;
      EXPECT_TRUE(searched.cells == scanned.cells)
          << searched.cells.size() / 3 << " triangles, scan " << scanned.cells.size() / 3;
      EXPECT_TRUE(searched.lengths == scanned.lengths);
    }
  }
}

// The crossing check finds, through the bucket grid, a front face that does not reach into
// the box of the new edges but comes within the tenth of a face that the check keeps clear:
// the face g (0.5, 0.82)-(0.5, 1.82) just above the new point q = (0.5, 0.75) of the face
// (0, 0)-(1, 0), in buckets of a tenth of a face, its midpoint three buckets above q.
TEST_F(UgridTest, SearchFindsAFaceJustBeyondTheNewEdges) {
  pre::ugrid_work_made();
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(5, 0.0);
  msh.NVERTT = msh.NFACET = 0;
  const pre::CapacityMessages full{"faces", "vertices", "front faces", "front vertices"};
  for (const auto& p : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {0.5, 0.82}, {0.5, 1.82}})
    pre::append_vertex(p[0], p[1], full);
  pre::append_face(1, 2, 1.0, full);
  pre::append_face(3, 4, 1.0, full);
  pre::heap_insert(1);
  pre::heap_insert(2);
  ugw.grid_side = 0.1;
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "bucket grid" : "scan");
    if (grid) pre::front_grid_on();
    EXPECT_EQ(pre::check_front_cross(1, 1, 2, 0, 0.5, 0.75, 1), 1);
    EXPECT_EQ(pre::check_front_cross(1, 1, 2, 0, 0.5, 0.6, 1), 0);  // a gap of 0.22: clear
  }
  pre::front_grid_off();
}

// A front without faces (and without vertices) is done at once, by either search.
TEST_F(UgridTest, AnEmptyFrontIsDone) {
  for (const bool scan : {true, false}) {
    pre::ugrid_work_made();
    msh.X.clear();
    msh.Y.clear();
    msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
    pre::triang(scan);
    EXPECT_EQ(msh.NVERTT + msh.NFACET + msh.NCELLT, 0);
    EXPECT_EQ(ugw.Icout, 1);
    EXPECT_FALSE(ugw.grid_on);
  }
}

// ---------------------------------------------------------------- smoothing

// A hand-made mesh for smoothing: the vertices (the first `fixed` on the boundary), the
// triangles (counter-clockwise) and every edge of them as a face, stored with its length.
void ug_hand_mesh(const std::vector<std::array<double, 2>>& points, int fixed,
                  const std::vector<std::array<int, 3>>& triangles) {
  pre::ugrid_work_made();
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(points.size() + 1, 0.0);
  msh.NVERTT = static_cast<int>(points.size());
  for (int v = 1; v <= msh.NVERTT; ++v) {
    msh.X[ix(v)] = points[ix(v - 1)][0];
    msh.Y[ix(v)] = points[ix(v - 1)][1];
  }
  ugw.NBV = fixed;
  msh.NCELLT = msh.NFACET = 0;
  std::map<std::pair<int, int>, int> faces;
  for (const auto& t : triangles) {
    ++msh.NCELLT;
    for (int k = 0; k < 3; ++k) {
      ugw.GEN_LCLVT2[ix(3 * msh.NCELLT - 2 + k)] = t[ix(k)];
      const int p = t[ix(k)], q = t[ix((k + 1) % 3)];
      if (faces.count({std::min(p, q), std::max(p, q)}) != 0) continue;
      faces[{std::min(p, q), std::max(p, q)}] = ++msh.NFACET;
      ugw.GEN_LFCVT2[ix(2 * msh.NFACET - 1)] = p;
      ugw.GEN_LFCVT2[ix(2 * msh.NFACET)] = q;
      ugw.FACE_LEN[ix(msh.NFACET)] = std::hypot(msh.X[ix(q)] - msh.X[ix(p)], msh.Y[ix(q)] - msh.Y[ix(p)]);
    }
  }
}

// A vertex inside a regular hexagon, put off its centre, is drawn back to the centre: 40
// sweeps with a uniform size bring it there, the 4 sweeps of a size field only part of the
// way. The ring does not move. Pushed out, a corner of the ring pulls the vertex harder.
TEST_F(UgridTest, SmoothingCentresAVertexInARegularRing) {
  std::vector<std::array<double, 2>> points;
  for (int k = 0; k < 6; ++k) points.push_back({std::cos(k * ggtest::pi / 3), std::sin(k * ggtest::pi / 3)});
  points.push_back({0.3, 0.1});
  std::vector<std::array<int, 3>> triangles;
  for (int k = 1; k <= 6; ++k) triangles.push_back({k, k % 6 + 1, 7});
  for (const int uniform : {1, 0}) {
    SCOPED_TRACE(uniform == 1 ? "uniform size" : "size field");
    ug_hand_mesh(points, 6, triangles);
    gg.IUNIF = uniform;
    pre::smooth_vertices();
    const double off = std::hypot(msh.X[7], msh.Y[7]);
    if (uniform == 1) {
      EXPECT_LT(off, 1e-6);
    } else {
      EXPECT_GT(off, 1e-4);
      EXPECT_LT(off, 0.05);
    }
    std::printf("%s: the vertex 0.316 off the centre ends %.3g off it\n", uniform == 1 ? "40 sweeps" : "4 sweeps", off);
    for (int v = 1; v <= 6; ++v) {
      EXPECT_EQ(msh.X[ix(v)], points[ix(v - 1)][0]) << "vertex " << v;
      EXPECT_EQ(msh.Y[ix(v)], points[ix(v - 1)][1]) << "vertex " << v;
    }
  }
  // A longer face pulls harder: with the corner at (-1, 0) pushed out to (-1.6, 0), the
  // vertex at the centre goes towards it, beyond the mean of the ring (-0.1, 0).
  points[3] = {-1.6, 0.0};
  points[6] = {0.0, 0.0};
  ug_hand_mesh(points, 6, triangles);
  gg.IUNIF = 1;
  pre::smooth_vertices();
  std::printf("a corner pushed out: the vertex goes to (%.3f, %.3g)\n", msh.X[7], msh.Y[7]);
  EXPECT_LT(msh.X[7], -0.12);
  EXPECT_NEAR(msh.Y[7], 0.0, 1e-12);
}

// A patch of 5 x 5 squares, each cut into two triangles along the same diagonal, its
// interior vertices pushed off the grid: smoothing raises its smallest angle towards the
// 45 degrees of the regular patch, turns no triangle over and leaves the boundary alone.
TEST_F(UgridTest, SmoothingRaisesTheSmallestAngleOfADistortedPatch) {
  std::vector<std::array<double, 2>> points;
  std::map<std::pair<int, int>, int> id;
  const auto edge = [](int i) { return i == 0 || i == 5; };
  for (const bool boundary : {true, false})
    for (int j = 0; j <= 5; ++j)
      for (int i = 0; i <= 5; ++i) {
        if ((edge(i) || edge(j)) != boundary) continue;
        // a fixed push of up to 0.35 on every interior vertex
        const double dx = boundary ? 0.0 : 0.35 * std::sin(1.7 * i + 2.3 * j);
        const double dy = boundary ? 0.0 : 0.35 * std::cos(2.9 * i - 1.1 * j);
        points.push_back({i + dx, j + dy});
        id[{i, j}] = static_cast<int>(points.size());
      }
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) {
      triangles.push_back({id[{i, j}], id[{i + 1, j}], id[{i + 1, j + 1}]});
      triangles.push_back({id[{i, j}], id[{i + 1, j + 1}], id[{i, j + 1}]});
    }
  ug_hand_mesh(points, 20, triangles);
  gg.IUNIF = 1;
  const MeshFigures before = ug_figures();
  pre::smooth_vertices();
  const MeshFigures after = ug_figures();
  std::printf("distorted patch: least angle %.1f deg before, %.1f after; largest aspect %.2f before, %.2f after\n",
              before.min_angle, after.min_angle, before.max_aspect, after.max_aspect);
  EXPECT_LT(before.min_angle, 20.0);
  EXPECT_GT(after.min_angle, 40.0);
  EXPECT_LT(after.max_aspect, 1.5);
  for (int c = 1; c <= msh.NCELLT; ++c) EXPECT_GT(ug_area2(ug_corner(c, 0), ug_corner(c, 1), ug_corner(c, 2)), 0.0);
  for (int v = 1; v <= 20; ++v) {
    EXPECT_EQ(msh.X[ix(v)], points[ix(v - 1)][0]) << "vertex " << v;
    EXPECT_EQ(msh.Y[ix(v)], points[ix(v - 1)][1]) << "vertex " << v;
  }
}

// A bend of 180 degrees between radii 40 and 80 m in triangles of 2.5 m: springs that pull
// its vertices towards the curved banks would leave triangles of 24 degrees; smoothing keeps
// the least angle and the largest aspect the swapped front had, and the bend stays within
// 25 degrees and an aspect of 2.5.
TEST_F(UgridTest, SmoothingNeverWorsensABend) {
  const Staged s = staged(
      "MESH-TYPE UNSTRUCTURED\n"
      "BD-POINT 1 40 0 0; BD-POINT 2 80 0 0; BD-POINT 3 0 80 0; BD-POINT 4 -80 0 0; BD-POINT 5 -40 0 0\n"
      "BD-POINT 6 0 40 0\nBD-LINE STRAIGHT 1 1 2; BD-LINE CIRCULAR 2 2 3 4\n"
      "BD-LINE STRAIGHT 3 4 5; BD-LINE CIRCULAR 4 5 6 1\nUNIFORM-ELEMENT 2.5\n");
  ug_expect_valid_mesh(0, "bend");
  std::printf("bend: %d triangles, least angle %.1f deg (swapped %.1f), largest aspect %.2f (swapped %.2f)\n",
              msh.NCELLT, s.smoothed.min_angle, s.swapped.min_angle, s.smoothed.max_aspect, s.swapped.max_aspect);
  EXPECT_GE(s.smoothed.min_angle, s.swapped.min_angle);
  EXPECT_LE(s.smoothed.max_aspect, s.swapped.max_aspect);
  EXPECT_GE(s.smoothed.min_angle, 25.0);
  EXPECT_LE(s.smoothed.max_aspect, 2.5);
  for (int v = 1; v <= ugw.NBV; ++v) {
    EXPECT_EQ(msh.X[ix(v)], s.boundary_x[ix(v - 1)]) << "vertex " << v;
    EXPECT_EQ(msh.Y[ix(v)], s.boundary_y[ix(v - 1)]) << "vertex " << v;
  }
}

}  // namespace

namespace {

// The front heap: a removal moves the last entry into the hole and only sifts it down; an
// insertion rises while its parent is strictly longer. Faces 1..7 at positions 1..7.
TEST_F(UgridTest, FrontHeap) {
  const struct {
    const char* name;
    int remove;                  // position removed (0: insert face 8 instead)
    int follow, followed;        // a position followed through the removal, and where it ends;
                                 // for an insertion, the length of face 8 (0: 1.5)
    std::vector<double> after;   // the lengths by position afterwards
  } cases[] = {
      // the last entry (4) lands below a longer parent (5) and stays there
      {"a hole in the middle", 4, 7, 4, {1, 5, 2, 4, 7, 3}},
      {"the root: down the shorter side", 1, 6, 3, {2, 5, 3, 6, 7, 4}},
      {"the last position", 7, 2, 2, {1, 5, 2, 6, 7, 3}},
      {"an insertion rises past longer parents", 0, 0, 0, {1, 1.5, 2, 5, 7, 3, 4, 6}},
      {"an insertion stays below a parent as long", 0, 6, 0, {1, 5, 2, 6, 7, 3, 4, 6}},
  };
  for (const auto& c : cases) {
    pre::ugrid_work_made();
    const double lengths[] = {1, 5, 2, 6, 7, 3, 4, 1.5};
    for (int f = 1; f <= 8; ++f) ugw.FACE_LEN[ix(f)] = lengths[f - 1];
    ugw.Nfrfc = 7;
    for (int p = 1; p <= 7; ++p) {
      ugw.FRHEAP[ix(p)] = p;
      ugw.FRHEAP_POS[ix(p)] = p;
    }
    if (c.remove > 0) {
      EXPECT_EQ(pre::heap_down(c.remove, c.follow), c.followed) << c.name;
      EXPECT_EQ(ugw.FRHEAP_POS[ix(c.remove)], 0) << c.name;  // face p stood at position p
    } else {
      if (c.follow > 0) ugw.FACE_LEN[8] = c.follow;  // the length of face 8
      pre::heap_insert(8);
      EXPECT_EQ(ugw.FRHEAP_POS[8], c.follow > 0 ? 8 : 2) << c.name;
    }
    ASSERT_EQ(ugw.Nfrfc, static_cast<int>(c.after.size())) << c.name;
    for (int p = 1; p <= ugw.Nfrfc; ++p) {
      EXPECT_EQ(ugw.FACE_LEN[ix(ugw.FRHEAP[ix(p)])], c.after[ix(p - 1)]) << c.name << " position " << p;
      EXPECT_EQ(ugw.FRHEAP_POS[ix(ugw.FRHEAP[ix(p)])], p) << c.name << " position " << p;
    }
  }
}

// Of two corners the first face of a quadrilateral could take, the one whose triangle has its
// circumcentre farther from the ideal point is tried first, and taken (the front alone: a
// swap would turn the diagonal).
TEST_F(UgridTest, CandidateFarthestFromTheIdealPointFirst) {
  // face (0, 0)-(0.8, 0) is the shortest; the ideal point is (0.4, 0.906); the circumcentres
  // of the two triangles lie at y = 0.509 (with (0.95, 0.85)) and y = 0.456 (with (-0.1, 0.8))
  run_commands("MESH-TYPE UNSTRUCTURED\n" + ug_polygon({{0, 0}, {0.8, 0}, {0.95, 0.85}, {-0.1, 0.8}}) +
               "UNIFORM-ELEMENT 1\nEND\n");
  pre::ugrid_work_made();
  msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
  pre::ifront();
  pre::triang();
  ASSERT_EQ(msh.NCELLT, 2);
  EXPECT_EQ((std::vector<int>{ug_corner(1, 0), ug_corner(1, 1), ug_corner(1, 2)}), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(msh.NVERTT, 4);
}

}  // namespace

namespace {

// One segment against another: crossing (1), apart (0), the same edge (2), or meeting at a
// shared vertex at an open angle (3); the regular pass (1) keeps a gap of 0.1 L and turns
// away angles below 10 degrees, the closing pass (2) neither. L = 1.
TEST_F(UgridTest, SegmentTest) {
  const struct {
    const char* name;
    std::array<double, 2> p1, p2, p3, p4;
    int i1, i2, i3, i4;
    int pass1, pass2;
  } cases[] = {
      {"crossing in their middles", {0, 0}, {1, 1}, {0, 1}, {1, 0}, 1, 2, 3, 4, 1, 1},
      {"far apart", {0, 0}, {1, 0}, {0, 2}, {1, 3}, 1, 2, 3, 4, 0, 0},
      {"the same edge, either way round", {0, 0}, {1, 0}, {1, 0}, {0, 0}, 1, 2, 2, 1, 2, 2},
      {"parallel 0.05 apart", {0, 0}, {1, 0}, {0, 0.05}, {1, 0.05}, 1, 2, 3, 4, 1, 0},
      {"parallel 0.5 apart", {0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, 1, 2, 3, 4, 0, 0},
      {"an end 0.05 short of the other segment", {0, 0}, {1, 0}, {0.5, 0.05}, {0.5, 1}, 1, 2, 3, 4, 1, 0},
      {"a shared vertex at 8 degrees", {0, 0}, {1, 0}, {0, 0}, {1, 0.14}, 1, 2, 1, 4, 1, 3},
      {"a shared vertex at 12 degrees", {0, 0}, {1, 0}, {0, 0}, {1, 0.21}, 1, 2, 1, 4, 3, 3},
      {"a shared far vertex at 8 degrees", {0, 0}, {1, 0}, {0, 0.14}, {1, 0}, 1, 2, 3, 2, 1, 3},
      {"a new point (id 0) at another's vertex", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 1, 0, 2, 3, 1, 1},
  };
  for (const auto& c : cases)
    for (int pass = 1; pass <= 2; ++pass)
      EXPECT_EQ(pre::cross2(c.p1, c.p2, c.p3, c.p4, c.i1, c.i2, c.i3, c.i4, 1.0, pass), pass == 1 ? c.pass1 : c.pass2)
          << c.name << ", pass " << pass;
}

}  // namespace

namespace {

// A full list stops before it is written past, naming the count that would pass its limit.
TEST_F(UgridTest, FullListsStop) {
  const pre::CapacityMessages m{"faces full", "vertices full", "front faces full", "front vertices full"};
  const struct {
    const char* name;
    std::function<void()> fill, append;
    std::string message;
    long code;
  } cases[] = {
      {"vertices", [] { msh.NVERTT = 125000; }, [&] { pre::append_vertex(0, 0, m); }, "vertices full", 125001},
      {"front vertices", [] { ugw.Nfrvt = 50000; }, [&] { pre::append_vertex(0, 0, m); }, "front vertices full", 50001},
      {"faces", [] { msh.NFACET = 125000; }, [&] { pre::append_face(1, 2, 1.0, m); }, "faces full", 125001},
      {"the front heap", [] { ugw.Nfrfc = 50000; }, [] { pre::heap_insert(1); }, "Nfrfc exceeds mxfrpt in TRIANG", 50001},
      {"triangles", [] { msh.NCELLT = 125000; }, [] { pre::add_element(1, 0, 1, 2, 0.5, 0.5); },
       "Ncell exceeds mxvert in TRIANG", 125001},
  };
  for (const auto& c : cases) {
    fresh();
    for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(125001, 0.0);
    pre::ugrid_work_made();
    c.fill();
    const zan::Stop stop = testsupport::stop_of(c.append, c.name);
    EXPECT_EQ(stop.what(), c.message) << c.name;
    EXPECT_EQ(stop.code, c.code) << c.name;
  }
}

}  // namespace
