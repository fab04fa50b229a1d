// Point tests and interpolations inside cells. Triangle: the area coordinates of the point,
// inside when none is below -1e-10. Quadrilateral: for each edge k the doubled area of the
// triangle point - corner k - corner k+1 over the quadrilateral's signed area, inside when
// none is below -max(TOL, 1e-6).
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/mesh/mesh_operation.hpp"

namespace sol {

namespace {

constexpr double triangle_margin = 1e-10;
constexpr double quad_margin = 1e-6;

// Each area coordinate is a sub-triangle's signed area over the whole triangle's, so reversing the
// corner order flips both signs and gives the same answer.
bool in_triangle(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3) {
  const double det = (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
  const double l1 = ((y2 - y3) * (x - x3) - (x2 - x3) * (y - y3)) / det;
  const double l2 = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / det;
  const double l3 = (x1 * y2 - x2 * y1 + (x2 - x1) * y + (y1 - y2) * x) / det;
  return l1 >= -triangle_margin && l2 >= -triangle_margin && l3 >= -triangle_margin;
}

// Corner order cancels here too, because a clockwise quadrilateral makes both the edge terms and
// `area` negative. The four ratios sum to 2, so the margin is relative to cell size and not a
// length. In the unit square the centre gives 0.5 for each edge, while (0.5, -0.1) gives -0.1 for
// the bottom edge and is outside.
bool in_quad(double x, double y, const double (&xs)[4], const double (&ys)[4], double margin) {
  double area = 0;
  for (int k = 0; k < 4; ++k) area += 0.5 * (xs[k] * ys[(k + 1) % 4] - xs[(k + 1) % 4] * ys[k]);
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    const double c = ((xs[k] - x) * (ys[n] - y) - (xs[n] - x) * (ys[k] - y)) / area;
    if (c < -margin) return false;
  }
  return true;
}

// Whether cell c holds (x, y); cells of another vertex count return `nvtx` for the caller's stop.
bool in_cell(const MeshView& m, int c, double x, double y, double margin, int& nvtx) {
  const std::span<const int> v = m.cell_vertices(c);
  // Set before any return, since false alone cannot tell a point outside from an unsupported
  // vertex count.
  nvtx = static_cast<int>(v.size());
  if (nvtx == 3) return in_triangle(x, y, m.X(v[0]), m.Y(v[0]), m.X(v[1]), m.Y(v[1]), m.X(v[2]), m.Y(v[2]));
  if (nvtx != 4) return false;
  const double xs[4] = {m.X(v[0]), m.X(v[1]), m.X(v[2]), m.X(v[3])};
  const double ys[4] = {m.Y(v[0]), m.Y(v[1]), m.Y(v[2]), m.Y(v[3])};
  return in_quad(x, y, xs, ys, margin);
}

}  // namespace

int findel(int I, double x, double y, const MeshView& m, double TOL) {
  int nvtx = 0;
  // TOL can only widen the quadrilateral margin; a zero or negative value leaves 1e-6.
  const bool inside = in_cell(m, I, x, y, std::max(TOL, quad_margin), nvtx);
  if (nvtx != 3 && nvtx != 4) error_stop("Not ready in findel nsed_bank_erosion NVTX", nvtx);
  return inside ? 1 : 0;
}

int finel(double x, double y, int N, const MeshView& m) {
  for (int c = 1; c <= N; ++c) {
    int nvtx = 0;
    const bool inside = in_cell(m, c, x, y, quad_margin, nvtx);
    // The scan stops the run at the first unsupported cell it reaches, even if a later cell would
    // hold the point.
    if (nvtx != 3 && nvtx != 4) error_stop("Stopped in mesh_operation.f90 FINEL Nvtx", nvtx);
    if (inside) return c;
  }
  plain_stop("\n*** Error Message:\nFailed to find a mesh cell which contains the following (x y) point:\n" +
             zan::ffmt("(A,1P,2E15.6)", "(X,Y)= ", x, y));
}

int point_in_quad(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double TOL) {
  const double xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  return in_quad(x, y, xs, ys, std::max(TOL, quad_margin)) ? 1 : 0;
}

int point_in_tri(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3) {
  return in_triangle(x, y, x1, y1, x2, y2, x3, y3) ? 1 : 0;
}

// Takes all x before all y, unlike point_in_tri, which takes x, y pairs. With corners (0,0),
// (1,0), (0,1) and values 1, 3, 5, h is 1 and the point (0.5, 0.25) gives 1 + 1 + 1 = 3.
double int2d1(double x, double y, double x1, double x2, double x3, double y1, double y2, double y3, double f1,
              double f2, double f3) {
  const double h = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
  // The negated test also stops on NaN. Unlike the point tests, this formula refuses clockwise
  // corners.
  if (!(h > 1e-40)) error_stop("Negative area detected INT2D1 mesh_operation.f90", 1);
  return f1 + (((y3 - y1) * (f2 - f1) - (y2 - y1) * (f3 - f1)) * (x - x1) -
               ((x3 - x1) * (f2 - f1) - (x2 - x1) * (f3 - f1)) * (y - y1)) /
                  h;
}

double int2d_quad(double x, double y, double x1, double x2, double x3, double x4, double y1, double y2, double y3,
                  double y4, double f1, double f2, double f3, double f4) {
  const double xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4}, fs[4] = {f1, f2, f3, f4};
  double sum = 0, weights = 0;
  for (int k = 0; k < 4; ++k) {
    // The floor keeps the weight finite on a corner: 1e15 there against 1 for a corner one unit
    // away, so that corner's value dominates.
    const double w = 1 / std::max(std::sqrt((x - xs[k]) * (x - xs[k]) + (y - ys[k]) * (y - ys[k])), 1e-15);
    sum += w * fs[k];
    weights += w;
  }
  // Positive weights divided by their sum keep the result within the range of the corner values;
  // at a square's centre it is their plain mean.
  return sum / weights;
}

}  // namespace sol
