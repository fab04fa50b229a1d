// Spline grid lines of a structured block (ISPLINE, JSPLINE, KSPLINE) and the parametric
// cubic spline they follow.
//
// The spline: one cubic per pair of neighbouring data points P1..PN (4 <= N <= 500), its
// tangent at every point a local weighted mean of the two chords that meet there, each
// weighted by the bend beyond the other (so straight runs stay straight up to a corner).
// Beyond the ends the chords are extrapolated linearly, or come from two given points on a
// side, or wrap round a closed curve (whose list ends with P1 again). The cubics are then
// re-parameterised by their arc length normalised to 0..1.
//
// The commands, in the current block:
//   ISPLINE j k i1 iL r Npoint [CLOSE] [LEFT|RIGHT|BOTH]   (JSPLINE i k ..., KSPLINE i j ...)
//     followed by the data rows: "X:" and the x values, on as many rows as needed, then
//     "Y:" ..., then "Z:" ...; each list holds the two points before P1 first (LEFT, BOTH),
//     P1..PN, then the two after PN (RIGHT, BOTH)
//   ISPLINE j k i1 iL r ARC m    the points of map arc m (BD-PC); once a map file has
//                                given arcs, every spline line names one
// The points i1..iL (either way round; P1 lands on i1) are spread along the curve's
// length, each interval r times the one before.
#pragma once
#include <array>
#include <vector>

#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/gridgen/gg_structured.hpp"

namespace pre {

using Point3 = std::array<double, 3>;

inline constexpr int max_spline_points = 500;  // data points of a spline, and points of a spline line

// The ends of a spline: closed, or two given points before P1 (left: P-1, P0 in curve order)
// and after PN (right: PN+1, PN+2), each side 0 or 2 points; an open side without them is
// extrapolated.
struct SplineEnds {
  bool closed = false;
  int left_count = 0, right_count = 0;
  std::array<Point3, 2> left{}, right{};
};

// A fitted spline. Tables keep the numbering of the data points from 1 (entry 0 unused):
// point k, unit tangent k and knot k for k = 1..N; the cubic of segment k (Pk to Pk+1) per
// coordinate c is coef[k][c][0] + coef[k][c][1] u + coef[k][c][2] u^2 + coef[k][c][3] u^3.
struct Spline3d {
  int N = 0;
  std::vector<Point3> P, tan;
  std::vector<std::array<std::array<double, 4>, 3>> coef;
  std::vector<double> knot;  // normalised arc length: knot[1] = -1e-15, knot[N] = 1
};

// The unit tangents of points 1..N of `s.P` (s.N of them).
void spline3d_fit(Spline3d& s, const SplineEnds& ends);
// The cubics of the segments from the points and their tangents.
void spline_hermite(Spline3d& s);
// The knots: each segment's length from 99 chords, summed and normalised.
void spline_arclen(Spline3d& s);
// The points at the parameters `sigma` (nondecreasing, within the knots) into x, y, z; a
// parameter outside the range stops the run with the SPLFT2 line alone.
void splft2(const Spline3d& s, const std::vector<double>& sigma, std::vector<double>& x, std::vector<double>& y,
            std::vector<double>& z);

// Reads the spline of a command (words `wb`) with `Npoint` points: the end words and data
// rows that follow the command in the command file, or map arc `arc` when it is not 0; then
// fits it.
Spline3d rd_spline(const WordBuf& wb, int Npoint, int arc);

// Places the points first..last of the grid line along `dir` with fixed indices a, b of
// block `blk` on the spline, with the interval ratio `ratio`.
void gg_splfit(const Spline3d& s, GridDirection dir, const BlockShape& blk, int a, int b, int first, int last,
               double ratio, std::vector<double>& X, std::vector<double>& Y, std::vector<double>& ELEV);

}  // namespace pre
