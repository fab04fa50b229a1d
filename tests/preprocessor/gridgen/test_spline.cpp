// The parametric cubic spline alone: tangents of straight runs, corners, closed curves and
// given end points; cubics that join their points with their tangents; knots that measure
// arc length; the evaluation and its stop; and its accuracy on a circle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/gridgen/gg_spline.hpp"

namespace {

using pre::Point3;
using pre::Spline3d;
using pre::SplineEnds;


Spline3d fitted(const std::vector<Point3>& points, const SplineEnds& ends = {}) {
  Spline3d s;
  s.N = static_cast<int>(points.size());
  s.P.assign(1, {0.0, 0.0, 0.0});
  s.P.insert(s.P.end(), points.begin(), points.end());
  pre::spline3d_fit(s, ends);
  pre::spline_hermite(s);
  pre::spline_arclen(s);
  return s;
}

Point3 at(const Spline3d& s, double sigma) {
  std::vector<double> x, y, z;
  pre::splft2(s, {sigma}, x, y, z);
  return {x[0], y[0], z[0]};
}

void expect_point(const Point3& got, const Point3& want, double tol, const std::string& what) {
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << ", coordinate " << c;
}

// Collinear points, evenly spaced or not, in the plane and in space: every tangent is the
// unit chord, the cubics are straight, and the parameter is the arc length.
TEST(Spline, StraightRunsStayStraightWithArcLengthParameter) {
  const double a = 1.0 / 3.0;
  const struct {
    const char* name;
    Point3 dir;                    // unit direction of the line
    std::vector<double> stations;  // distances of the points along it
  } cases[] = {
      {"evenly along x", {1, 0, 0}, {0, 1, 2, 3, 4}},
      {"unevenly along x", {1, 0, 0}, {0, 1, 2, 5, 6, 10}},
      {"four points in space", {a, 2 * a, 2 * a}, {-3, 0, 0.5, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3> points;
    for (double t : c.stations) points.push_back({2.0 + t * c.dir[0], -1.0 + t * c.dir[1], 0.5 + t * c.dir[2]});
    const Spline3d s = fitted(points);
    const double L = c.stations.back() - c.stations.front();
    for (int k = 1; k <= s.N; ++k) expect_point(s.tan[k], c.dir, 1e-12, "tangent " + std::to_string(k));
    for (int k = 1; k < s.N; ++k)
      for (std::size_t d = 0; d < 3; ++d) {
        EXPECT_NEAR(s.coef[k][d][2], 0.0, 1e-12) << "a2 of segment " << k;
        EXPECT_NEAR(s.coef[k][d][3], 0.0, 1e-12) << "a3 of segment " << k;
      }
    for (int k = 1; k <= s.N; ++k)
      EXPECT_NEAR(s.knot[k], (c.stations[k - 1] - c.stations.front()) / L, 1e-14) << "knot " << k;
    for (double sigma : {0.0, 0.1, 0.37, 0.5, 0.93, 1.0}) {
      const double t = c.stations.front() + sigma * L;
      expect_point(at(s, sigma), {2.0 + t * c.dir[0], -1.0 + t * c.dir[1], 0.5 + t * c.dir[2]}, 1e-12,
                   "sigma " + std::to_string(sigma));
    }
  }
}

// The continued chords of a free end: on points 0, 1, 5, 6 of a line the first chord is
// under a third of the second, so the extrapolated point before P1 lies ahead of it and the
// tangent at P1 points back (3 d1 - d2). The docs tell modellers to give end points.
TEST(Spline, AFreeEndTurnsBackAfterAShortFirstChord) {
  const Spline3d s = fitted({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  expect_point(s.tan[1], {-1, 0, 0}, 1e-15, "first tangent");
  expect_point(s.tan[4], {-1, 0, 0}, 1e-15, "last tangent");
  EXPECT_LT(at(s, 0.01)[0], 0.0);
}

// A corner between two straight runs: the bisector at the corner, the runs' own directions
// from their neighbours on, and straight segments outside the two next to the corner.
TEST(Spline, ACornerTurnsOnlyBetweenItsNeighbours) {
  const Spline3d s = fitted({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}});
  const double h = std::sqrt(0.5);
  for (int k = 1; k <= 3; ++k) expect_point(s.tan[k], {1, 0, 0}, 1e-15, "tangent " + std::to_string(k));
  expect_point(s.tan[4], {h, h, 0}, 1e-15, "tangent at the corner");
  for (int k = 5; k <= 7; ++k) expect_point(s.tan[k], {0, 1, 0}, 1e-15, "tangent " + std::to_string(k));
  for (int k : {1, 2, 5, 6})
    for (std::size_t d = 0; d < 3; ++d) {
      EXPECT_EQ(s.coef[k][d][2], 0.0) << "segment " << k;
      EXPECT_EQ(s.coef[k][d][3], 0.0) << "segment " << k;
    }
  // a bend before a point turns its tangent onto the chord after it, so the straight run
  // that starts there is straight from its first point
  const Spline3d t = fitted({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}});
  expect_point(t.tan[3], {0, 1, 0}, 1e-15, "tangent after the bend");
  // between (2,0) and (3,1) the curve bends: off the chords there
  EXPECT_GT(std::abs(at(s, 0.5 * (s.knot[3] + s.knot[4]))[1]), 1e-3);
}

// Every cubic runs from its point to the next with the chord length times the tangents as
// its end derivatives, on a curve that turns both ways in space.
TEST(Spline, CubicsJoinThePointsWithTheirTangents) {
  const std::vector<Point3> points = {{0, 0, 0}, {1, 0.5, 0.1}, {2.5, 0.2, 0.4}, {3, 1.5, 0.2}, {2, 3, 0}, {4, 4, 1}};
  const Spline3d s = fitted(points);
  for (int k = 1; k < s.N; ++k) {
    double L = 0.0;
    for (std::size_t d = 0; d < 3; ++d) L += std::pow(points[k][d] - points[k - 1][d], 2);
    L = std::sqrt(L);
    for (std::size_t d = 0; d < 3; ++d) {
      const auto& a = s.coef[k][d];
      EXPECT_NEAR(a[0], points[k - 1][d], 1e-15) << "segment " << k;
      EXPECT_NEAR(a[0] + a[1] + a[2] + a[3], points[k][d], 1e-14) << "segment " << k;
      EXPECT_NEAR(a[1], L * s.tan[k][d], 1e-14) << "segment " << k;
      EXPECT_NEAR(a[1] + 2 * a[2] + 3 * a[3], L * s.tan[k + 1][d], 1e-14) << "segment " << k;
    }
  }
  EXPECT_EQ(s.knot[1], -1e-15);
  EXPECT_EQ(s.knot[s.N], 1.0);
  for (int k = 1; k < s.N; ++k) EXPECT_LT(s.knot[k], s.knot[k + 1]);
  expect_point(at(s, 0.0), points.front(), 1e-13, "sigma 0");
  expect_point(at(s, 1.0), points.back(), 1e-13, "sigma 1");
  // the knots are the lengths of the cubics: a fine sum of chords agrees to their accuracy
  double length = 0.0;
  Point3 before = at(s, 0.0);
  std::vector<double> sig, x, y, z;
  for (int j = 1; j <= 20000; ++j) sig.push_back(j / 20000.0);
  pre::splft2(s, sig, x, y, z);
  for (std::size_t j = 0; j < sig.size(); ++j) {
    length += std::sqrt(std::pow(x[j] - before[0], 2) + std::pow(y[j] - before[1], 2) + std::pow(z[j] - before[2], 2));
    before = {x[j], y[j], z[j]};
  }
  double knots_length = 0.0;  // the unnormalised length of segment 1 over its knot share
  for (int j = 1; j <= 99; ++j) {
    const auto& a = s.coef[1];
    const auto p = [&](double u) {
      Point3 q{};
      for (std::size_t d = 0; d < 3; ++d) q[d] = ((a[d][3] * u + a[d][2]) * u + a[d][1]) * u + a[d][0];
      return q;
    };
    const Point3 p0 = p((j - 1) / 99.0), p1 = p(j / 99.0);
    knots_length += std::sqrt(std::pow(p1[0] - p0[0], 2) + std::pow(p1[1] - p0[1], 2) + std::pow(p1[2] - p0[2], 2));
  }
  EXPECT_NEAR(knots_length / (s.knot[2] - s.knot[1]), length, 1e-4 * length);
}

// The ends: a closed curve has one tangent at P1 and PN; given points beyond an open end
// steer its tangent; a closed curve passes over given points.
TEST(Spline, EndsClosedExtrapolatedOrGiven) {
  std::vector<Point3> ring;
  for (int k = 0; k <= 8; ++k) ring.push_back({std::cos(k * std::numbers::pi / 4), std::sin(k * std::numbers::pi / 4) + 0.2 * (k % 2), 0.0});
  ring.back() = ring.front();
  SplineEnds closed;
  closed.closed = true;
  const Spline3d c = fitted(ring, closed);
  expect_point(c.tan[1], c.tan[c.N], 1e-15, "closed ends");
  const Spline3d open = fitted(ring);  // the extrapolation of an open curve differs
  EXPECT_GT(std::abs(open.tan[1][0] - c.tan[1][0]) + std::abs(open.tan[1][1] - c.tan[1][1]), 1e-3);
  SplineEnds closed_with_points = closed;
  closed_with_points.left_count = closed_with_points.right_count = 2;
  closed_with_points.left = {Point3{9, 9, 9}, Point3{8, 8, 8}};
  closed_with_points.right = closed_with_points.left;
  const Spline3d c2 = fitted(ring, closed_with_points);
  for (int k = 1; k <= c.N; ++k) expect_point(c2.tan[k], c.tan[k], 0.0, "given points of a closed curve");

  const std::vector<Point3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  SplineEnds left;
  left.left_count = 2;
  left.left = {Point3{-2, -2, 0}, Point3{-1, -1, 0}};
  const Spline3d l = fitted(line, left);
  expect_point(l.tan[1], {2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0}, 1e-15, "tangent after the left points");
  expect_point(l.tan[4], {1, 0, 0}, 1e-15, "extrapolated right end");
  SplineEnds right;
  right.right_count = 2;
  right.right = {Point3{4, 1, 0}, Point3{5, 2, 0}};
  const Spline3d r = fitted(line, right);
  expect_point(r.tan[4], {2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0}, 1e-15, "tangent before the right points");
  expect_point(r.tan[1], {1, 0, 0}, 1e-15, "extrapolated left end");
}

// A parameter beyond the knots, or one that goes back, ends the run with the SPLFT2 line alone.
TEST(Spline, EvaluationOutsideItsRangeStops) {
  const Spline3d s = fitted({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  for (const std::vector<double>& sigma : {std::vector<double>{1.0 + 1e-9}, std::vector<double>{-1e-9},
                                           std::vector<double>{0.0, 0.8, 0.2}}) {
    std::vector<double> x, y, z;
    try {
      pre::splft2(s, sigma, x, y, z);
      ADD_FAILURE() << "no stop for " << sigma.back();
    } catch (const zan::Stop& stop) {
      EXPECT_EQ(stop.kind, zan::Stop::plain);
      EXPECT_STREQ(stop.what(), " Error in SPLFT2: X-point value is outside spline set range ");
    }
  }
}

// N points on a circle of radius 10, closed: the largest radial distance of the curve from
// the circle and the error of its length against 2 pi R both fall about sixteen-fold as N
// doubles, as a cubic with fourth-order tangents does.
TEST(Spline, ACircleConverges) {
  const double R = 10.0;
  double radial[3] = {}, length[3] = {};
  const int counts[3] = {16, 32, 64};
  for (int m = 0; m < 3; ++m) {
    const int N = counts[m];
    std::vector<Point3> points;
    for (int k = 0; k <= N; ++k) points.push_back({R * std::cos(2 * std::numbers::pi * k / N), R * std::sin(2 * std::numbers::pi * k / N), 0.0});
    points.back() = points.front();
    SplineEnds closed;
    closed.closed = true;
    const Spline3d s = fitted(points, closed);
    std::vector<double> sig, x, y, z;
    for (int j = 0; j <= 100 * N; ++j) sig.push_back(static_cast<double>(j) / (100 * N));
    pre::splft2(s, sig, x, y, z);
    double total = 0.0;
    for (std::size_t j = 0; j < sig.size(); ++j) {
      radial[m] = std::max(radial[m], std::abs(std::hypot(x[j], y[j]) - R) / R);
      if (j > 0) total += std::hypot(x[j] - x[j - 1], y[j] - y[j - 1]);
    }
    length[m] = std::abs(total - 2 * std::numbers::pi * R) / (2 * std::numbers::pi * R);
    std::printf("circle N = %d: radial error / R %.3e, length error / 2 pi R %.3e\n", N, radial[m], length[m]);
  }
  for (int m = 1; m < 3; ++m) {
    EXPECT_GT(radial[m - 1] / radial[m], 10.0) << counts[m];
    EXPECT_GT(length[m - 1] / length[m], 10.0) << counts[m];
  }
  EXPECT_LT(radial[0], 1e-3);
}

}  // namespace
