// The block commands of a structured grid: grid lines of the current block along straight
// lines (ILINE, JLINE, KLINE) and circular arcs (IJARC, IKARC, JIARC, JKARC, KIARC,
// KJARC) between BD-POINTs, and the transfinite fill of an index rectangle (FILLGRID).
//
// Line: ILINE j k i1 iL p1 p2 r (JLINE i k j1 jL ..., KLINE i j k1 kL ...): the points from
// index i1 to iL (either way round) on the segment from BD-POINT p1 to p2, the point at
// index p at t = s^r of the way, s = (p - i1) / (iL - i1) in single precision; r > 0 (r > 1
// packs the points towards p1). Equal first and last index put p1 there.
// Arc: IJARC j k i1 iL c R a1 a2 r (JIARC/JKARC i k j1 jL ..., KIARC/KJARC i j k1 kL ...),
// iL >= i1: the points on the circle of radius R about BD-POINT c from angle a1 to a2
// [degrees], the angle steps growing by the ratio r > 0 from one point to the next; the
// plane by the two letters: IJ, JI x-y; JK, KJ y-z (y = yc + R cos, z = zc + R sin); IK, KI
// x-z (x = xc + R sin, z = zc + R cos).
// Fill: FILLGRID SIJ|SJI i1 iL j1 jL k1 kL, k1 = kL: the interior of the rectangle by a
// Coons patch of its four edges, its parameters the arc length along the longer of the two
// opposite edges (the top, or the right, of two equal ones); blocks of at most 2000 points
// along I and J.
// Every index must lie in the current block, every BD-POINT must be defined; a point written
// by several commands keeps the last.
#pragma once
#include <array>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

void gg_line(const WordBuf& wb);
void gg_arc(const WordBuf& wb);
void gg_fill(const WordBuf& wb);

// A block's place in the coordinate arrays: points before it and its point counts.
struct BlockShape {
  int offset = 0, I = 0, J = 0, K = 0;
  // entry of point (i, j, k) in X, Y and ELEV
  std::size_t point(int i, int j, int k) const {
    return static_cast<std::size_t>(offset + i + (j - 1) * I) + static_cast<std::size_t>(k - 1) * I * J;
  }
};

// The current block of the generator.
BlockShape current_block();

// The direction a grid line runs along, and the plane of an arc.
enum class GridDirection { I = 1, J = 2, K = 3 };
enum class ArcPlane { xy, yz, xz };

// The points first..last (either way round) of the grid line along `dir` whose other two
// indices are a and b (j, k for I; i, k for J; i, j for K), on the segment P1 -> P2 with
// the exponent r.
void gg_line_points(GridDirection dir, int a, int b, int first, int last, const std::array<double, 3>& P1,
                    const std::array<double, 3>& P2, double r, const BlockShape& blk, std::vector<double>& X,
                    std::vector<double>& Y, std::vector<double>& ELEV);

// The points first..last (last >= first) of the grid line along `dir` on the arc about C of
// radius R from angle a1 to a2 [degrees] with the ratio r, in `plane`.
void gg_arc_points(GridDirection dir, ArcPlane plane, int a, int b, int first, int last, const std::array<double, 3>& C,
                   double R, double a1, double a2, double r, const BlockShape& blk, std::vector<double>& X,
                   std::vector<double>& Y, std::vector<double>& ELEV);

// The interior points of the rectangle i1..iL, j1..jL in layer k1 from its edge points; the
// lengths are measured in x and y when km (the block's cells along K) is below 2, with z
// as well otherwise. Uses the generator's fill tables: i and j up to 2000.
void gg_fill_patch(const BlockShape& blk, int km, int i1, int iL, int j1, int jL, int k1, std::vector<double>& X,
                   std::vector<double>& Y, std::vector<double>& ELEV);

}  // namespace pre
