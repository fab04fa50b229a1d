// FILLGRID: the transfinite fill of a rectangle from its edges. Bilinear blocks come back
// as they are; the parameter across a column is the arc length of the longer of the bottom
// and top edges (of the left and right for rows), the top (right) one of two equal edges;
// and the commands it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "preprocessor/gridgen/gg_structured.hpp"
#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::GridGenTest;
using ggtest::msh;
using Point = std::array<double, 3>;

// A block of I x J points whose edges are given as functions of the index (the corners by
// the bottom and top edges); the interior starts as NaN, so that a point the fill leaves
// shows.
struct Patch {
  int I, J;
  std::vector<double> X, Y, Z;
  pre::BlockShape shape() const { return {0, I, J, 1}; }
  std::size_t at(int i, int j) const { return shape().point(i, j, 1); }
  Point p(int i, int j) const { return {X[at(i, j)], Y[at(i, j)], Z[at(i, j)]}; }
  void set(int i, int j, const Point& v) {
    X[at(i, j)] = v[0];
    Y[at(i, j)] = v[1];
    Z[at(i, j)] = v[2];
  }
  Patch(int I_, int J_) : I(I_), J(J_) { X = Y = Z = std::vector<double>(static_cast<std::size_t>(I * J) + 1, std::nan("")); }
  Patch(int I_, int J_, const std::function<Point(int)>& bottom, const std::function<Point(int)>& top,
        const std::function<Point(int)>& left, const std::function<Point(int)>& right)
      : Patch(I_, J_) {
    for (int j = 1; j <= J; ++j) set(1, j, left(j)), set(I, j, right(j));
    for (int i = 1; i <= I; ++i) set(i, 1, bottom(i)), set(i, J, top(i));  // the corners theirs
  }
  void fill(int km = 1) { pre::gg_fill_patch(shape(), km, 1, I, 1, J, 1, X, Y, Z); }
};

Point lerp(const Point& a, const Point& b, double t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

// The bilinear map of the four corners at (s, t).
Point bilinear(const Point& c00, const Point& c10, const Point& c11, const Point& c01, double s, double t) {
  return lerp(lerp(c00, c10, s), lerp(c01, c11, s), t);
}

// Straight edges evenly spaced between the corners of a bilinear block: the fill is the
// bilinear map itself (to 1e-10 of the 1e-10 that the edge lengths are divided by with).
TEST_F(GridGenTest, BilinearBlocksComeBackExactly) {
  const struct {
    const char* name;
    Point c00, c10, c11, c01;
  } cases[] = {
      {"trapezoid", {0, 0, 0}, {10, 0, 1}, {7.5, 5, 2}, {2.5, 5, 0.5}},
      {"parallelogram", {0, 0, 0}, {10, 0, 0}, {13, 5, 1}, {3, 5, 1}},
      {"skew quadrilateral", {1, -2, 0}, {11, 1, 3}, {9, 8, -1}, {-1, 6, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int I = 9, J = 7;
    const auto s = [I](int i) { return (i - 1.0) / (I - 1); };
    const auto t = [J](int j) { return (j - 1.0) / (J - 1); };
    Patch patch(
        I, J, [&](int i) { return lerp(c.c00, c.c10, s(i)); }, [&](int i) { return lerp(c.c01, c.c11, s(i)); },
        [&](int j) { return lerp(c.c00, c.c01, t(j)); }, [&](int j) { return lerp(c.c10, c.c11, t(j)); });
    patch.fill();
    for (int j = 1; j <= J; ++j)
      for (int i = 1; i <= I; ++i) {
        const Point expected = bilinear(c.c00, c.c10, c.c11, c.c01, s(i), t(j));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(patch.p(i, j)[k], expected[k], 1e-9) << i << " " << j << " " << k;
      }
  }
}

// The parameter of column i in row j, measured where it shows alone: the left edge is
// straight and evenly spaced, so a point's offset from the blend of its bottom and top edge
// points is the parameter times the right edge's offset from its chord (row `j`).
double measured_xi(const Patch& p, int i, int j) {
  const double eta = (j - 1.0) / (p.J - 1);
  const Point blend = lerp(p.p(i, 1), p.p(i, p.J), eta);
  const Point chord = lerp(p.p(p.I, 1), p.p(p.I, p.J), eta);
  const Point bulge = {p.p(p.I, j)[0] - chord[0], p.p(p.I, j)[1] - chord[1], 0.0};
  const Point offset = {p.p(i, j)[0] - blend[0], p.p(i, j)[1] - blend[1], 0.0};
  return (offset[0] * bulge[0] + offset[1] * bulge[1]) / (bulge[0] * bulge[0] + bulge[1] * bulge[1]);
}

// Five points along I: the graded edge's steps 1, 2, 3 and 4 of 10, the even edge's 2.5, so
// that two edges of 10 are equal to the last bit.
constexpr int patch_I = 5, patch_J = 6;
double graded(int i) { return std::array<double, 5>{0.0, 1.0, 3.0, 6.0, 10.0}[static_cast<std::size_t>(i - 1)] / 10.0; }
double even(int i) { return (i - 1.0) / (patch_I - 1); }

// A bottom edge of 10 graded toward i = 1 under a top edge at y = 5 from x = top_from to
// top_to evenly spaced; the left edge straight and even, the right edge a circular arc
// bulging outwards in equal chords (so the row parameters are even too).
Patch graded_bottom_patch(double top_from, double top_to) {
  const Point b0{0, 0, 0}, b1{10, 0, 0}, t0{top_from, 5, 0}, t1{top_to, 5, 0};
  const auto right = [=](int j) {
    const Point m = lerp(b1, t1, 0.5);
    const double dx = t1[0] - b1[0], dy = t1[1] - b1[1], half = std::hypot(dx, dy) / 2;
    const double R = 1.5 * half, sag = std::sqrt(R * R - half * half);
    const Point centre = {m[0] - sag * dy / (2 * half), m[1] + sag * dx / (2 * half), 0.0};
    const double a0 = std::atan2(b1[1] - centre[1], b1[0] - centre[0]);
    double a1 = std::atan2(t1[1] - centre[1], t1[0] - centre[0]);
    if (a1 > a0) a1 -= 2 * std::acos(-1.0);
    const double a = a0 + (a1 - a0) * (j - 1.0) / (patch_J - 1);
    return Point{centre[0] + R * std::cos(a), centre[1] + R * std::sin(a), 0.0};
  };
  return Patch(
      patch_I, patch_J, [&](int i) { return Point{10.0 * graded(i), 0, 0}; },
      [&](int i) { return lerp(t0, t1, even(i)); },
      [&](int j) { return lerp(b0, t0, (j - 1.0) / (patch_J - 1)); }, right);
}

// The longer of the bottom and top edges gives the parameter in every row, and of two equal
// ones the top.
TEST_F(GridGenTest, ColumnParameterFollowsTheLongerEdge) {
  const struct {
    const char* name;
    double top_from, top_to;
    bool from_bottom;
  } cases[] = {
      {"bottom 10 under top 5: the bottom", 2.5, 7.5, true},
      {"bottom 10 under top 10: the top", 0.0, 10.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Patch patch = graded_bottom_patch(c.top_from, c.top_to);
    patch.fill();
    for (int j = 2; j < patch_J; ++j)
      for (int i = 2; i < patch_I; ++i)
        EXPECT_NEAR(measured_xi(patch, i, j), c.from_bottom ? graded(i) : even(i), 1e-9) << i << " " << j;
  }
}

// The patch turned over its diagonal: point (i, j) becomes (j, i), x and y swap.
Patch transposed(const Patch& p) {
  Patch t(p.J, p.I);
  for (int j = 1; j <= p.J; ++j)
    for (int i = 1; i <= p.I; ++i) t.set(j, i, {p.p(i, j)[1], p.p(i, j)[0], p.p(i, j)[2]});
  return t;
}

// Equal left and right edges, the left graded, the right even: the rows take the right one.
// The patch of equal bottom and top edges above turned over its diagonal is such a patch;
// filled and turned back, its columns show the row parameter it took.
TEST_F(GridGenTest, RowParameterOfEqualEdgesIsTheRight) {
  Patch turned = transposed(graded_bottom_patch(0.0, 10.0));
  turned.fill();
  const Patch back = transposed(turned);
  for (int j = 2; j < patch_J; ++j)
    for (int i = 2; i < patch_I; ++i) EXPECT_NEAR(measured_xi(back, i, j), even(i), 1e-9) << i << " " << j;
}

// The step lengths along an edge are measured in x and y in a block of one layer of cells
// along K, with z as well in a thicker block.
TEST_F(GridGenTest, EdgeLengthsTakeZOnlyInThickBlocks) {
  const int I = 5, J = 3;
  // bottom even in x but its z rising at the second point only: longer than the top in
  // three dimensions, equal to it in two
  const auto bottom = [](int i) { return Point{2.5 * (i - 1), 0, i == 2 ? 20.0 : 0.0}; };
  const auto top = [](int i) { return Point{2.5 * (i - 1), 5, 0}; };
  const auto left = [](int j) { return Point{0, 2.5 * (j - 1), 0}; };
  const auto right = [](int j) { return Point{10 + (j == 2 ? 1.0 : 0.0), 2.5 * (j - 1), 0}; };
  Patch flat(I, J, bottom, top, left, right), thick(I, J, bottom, top, left, right);
  flat.fill(1);
  thick.fill(2);
  EXPECT_NEAR(measured_xi(flat, 3, 2), 0.5, 1e-9);
  const double d2 = std::hypot(2.5, 20.0), total = 2 * d2 + 5.0;  // the bottom's steps in three dimensions
  EXPECT_NEAR(measured_xi(thick, 3, 2), 2 * d2 / total, 1e-9);
}

const std::string fill_block =
    "MESH-TYPE STRUCTURED\nSIZE 1 11 6 1\n"
    "BD-POINT 1 0 0 0\nBD-POINT 2 10 0 0\nBD-POINT 3 12 5 0\nBD-POINT 4 -1 5 0\nBLOCK 1\n"
    "ILINE 1 1 1 11 1 2 1.0\nILINE 6 1 1 11 4 3 1.5\nJLINE 1 1 1 6 1 4 1.0\nJLINE 11 1 1 6 2 3 0.7\n";

// sij and SJI fill alike; a rectangle of two points across fills nothing.
TEST_F(GridGenTest, FillgridCommands) {
  run_commands(fill_block + "FILLGRID sij 1 11 1 6 1 1\nEND\n");
  const std::vector<double> X = msh.X, Y = msh.Y;
  EXPECT_GT(X[static_cast<std::size_t>(3 * 11 + 5)], 0.0);
  fresh();
  run_commands(fill_block + "FILLGRID SJI 1 11 1 6 1 1\nEND\n");
  EXPECT_EQ(msh.X, X);
  EXPECT_EQ(msh.Y, Y);

  fresh();
  run_commands(fill_block + "FILLGRID SIJ 1 2 1 6 1 1\nFILLGRID SIJ 3 11 5 6 1 1\nEND\n");
  for (int j = 2; j <= 5; ++j)
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(point(1, i, j), (std::array<double, 3>{0, 0, 0})) << i << " " << j;
}

TEST_F(GridGenTest, FillgridRefused) {
  const std::string big = "MESH-TYPE STRUCTURED\nSIZE 1 2001 2 1\nBD-POINT 1 0 0 0\nBLOCK 1\n";
  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {fill_block + "FILLGRID SIJ 1 11 1 6 1", "Wrong FILLGRID command", 7},
      {fill_block + "FILLGRID SIJ 1 11 1 six 1 1", "Wrong FILLGRID command format", 8},
      {fill_block + "FILLGRID XYZ 1 11 1 6 1 1", "Wrong FILLGRID command: the mode XYZ is neither SIJ nor SJI", 1},
      {fill_block + "FILLGRID SIJ 1 11 1 11 1 2", "K1/=KL detected for FILLGRID command", 2},
      {big + "FILLGRID SIJ 1 2 1 2 1 1", "Stopped in gg_fill!", 2001},
      {fill_block + "FILLGRID SIJ 1 12 1 6 1 1",
       "Wrong FILLGRID command: the rectangle I 1 to 12, J 1 to 6, K 1 lies outside block 1 of 11 x 6 x 1 points", 1},
      {fill_block + "FILLGRID SIJ 0 11 1 6 1 1",
       "Wrong FILLGRID command: the rectangle I 0 to 11, J 1 to 6, K 1 lies outside block 1 of 11 x 6 x 1 points", 1},
      {fill_block + "FILLGRID SIJ 1 11 1 7 1 1",
       "Wrong FILLGRID command: the rectangle I 1 to 11, J 1 to 7, K 1 lies outside block 1 of 11 x 6 x 1 points", 1},
      {fill_block + "FILLGRID SIJ 1 11 1 6 2 2",
       "Wrong FILLGRID command: the rectangle I 1 to 11, J 1 to 6, K 2 lies outside block 1 of 11 x 6 x 1 points", 1},
      {"MESH-TYPE STRUCTURED\nSIZE 1 3 3 1\nBD-POINT 1 0 0 0\nFILLGRID SIJ 1 3 1 3 1 1",
       "Wrong FILLGRID command: no current block; a BLOCK command comes first", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(c.text.rfind("FILL")));
    fresh();
    const zan::Stop stop = stop_running(c.text + "\nEND\n");
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
  }
}

}  // namespace
