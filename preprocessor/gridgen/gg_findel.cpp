// gg_findel: the cell of a two-dimensional mesh that holds a point (coordinates in the
// mesh's units), searched cell by cell in number order; the corners of a cell may run either
// way round.
#include "preprocessor/gridgen/gg_findel.hpp"

#include <array>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include <fmt/format.h>

#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr double triangle_tolerance = -1.0e-10;  // least barycentric coordinate inside a triangle
constexpr double edge_tolerance = -1.0e-6;       // least scaled edge test inside a quadrilateral

struct Pt {
  double x, y;
};

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool in_triangle(Pt p, Pt a, Pt b, Pt c) {
  std::array<double, 3> weight{};
  return triangle_holds(p.x, p.y, {a.x, a.y}, {b.x, b.y}, {c.x, c.y}, weight);
}

// Twice the area of the triangle of p and each side over the quadrilateral's own signed
// area: the four add up to 2 for a point inside, whichever way the corners run, and the
// tolerance is a share of the cell's size.
bool in_quadrilateral(Pt p, const Pt (&v)[4]) {
  double area2 = 0.0;
  for (int k = 0; k < 4; ++k) area2 += v[k].x * v[(k + 1) % 4].y - v[(k + 1) % 4].x * v[k].y;
  if (area2 == 0.0) return false;
  const double s = 2.0 / area2;  // 1 / A
  for (int k = 0; k < 4; ++k)
    if (cross(p, v[k], v[(k + 1) % 4]) * s < edge_tolerance) return false;
  return true;
}

}  // namespace

bool triangle_holds(double x, double y, const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                    const std::array<double, 2>& p3, std::array<double, 3>& weight) {
  const auto [x1, y1] = p1;
  const auto [x2, y2] = p2;
  const auto [x3, y3] = p3;
  const double area2 = (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
  if (area2 == 0.0) return false;  // a zero-area triangle would take every point
  const double r = 1.0 / area2;
  // each weight from the coordinates, so that a point on an edge tests alike from both sides
  weight[0] = ((y2 - y3) * (x - x3) - (x2 - x3) * (y - y3)) * r;
  if (weight[0] < triangle_tolerance) return false;
  weight[1] = ((x1 - x3) * (y - y3) - (y1 - y3) * (x - x3)) * r;
  if (weight[1] < triangle_tolerance) return false;
  weight[2] = ((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)) * r;
  return !(weight[2] < triangle_tolerance);
}

int findel(double x, double y, int n, const std::vector<std::array<int, 3>>& triangles,
           const std::vector<std::array<double, 3>>& points) {
  std::array<double, 3> weight{};
  for (int j = 1; j <= n; ++j) {
    const auto& t = triangles[static_cast<std::size_t>(j)];
    const auto corner = [&](int k) {
      const auto& q = points[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
      return std::array<double, 2>{q[0], q[1]};
    };
    if (triangle_holds(x, y, corner(0), corner(1), corner(2), weight)) return j;
  }
  fatal_stop(fmt::format("No element found in findel: no background triangle holds the point ({:.10g}, {:.10g})", x, y),
             1);
}

bool gg_findel(int& cell, double x, double y, int ncell, const std::vector<double>& X, const std::vector<double>& Y,
               const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2) {
  const Pt p{x, y};
  for (int ic = 1; ic <= ncell; ++ic) {
    const std::span<const int> corners = cell_vertices(LCLVT1, LCLVT2, ic);
    const int n = static_cast<int>(corners.size());
    const auto vertex = [&](int k) {
      const int iv = corners[static_cast<std::size_t>(k % n)];
      return Pt{X[iv], Y[iv]};
    };
    bool inside = false;
    if (n == 3) {
      inside = in_triangle(p, vertex(0), vertex(1), vertex(2));
    } else if (n == 4) {
      const Pt v[4] = {vertex(0), vertex(1), vertex(2), vertex(3)};
      inside = in_quadrilateral(p, v);
    } else {
      Pt mean{0.0, 0.0};
      for (int k = 0; k < n; ++k) {
        mean.x += vertex(k).x / n;
        mean.y += vertex(k).y / n;
      }
      for (int k = 0; k < n && !inside; ++k) inside = in_triangle(p, vertex(k), vertex(k + 1), mean);
    }
    if (inside) {
      cell = ic;
      return true;
    }
  }
  return false;
}

int cell_of_point_or_stop(double x, double y, long code) {
  int cell = 0;
  if (structured_mesh(pd.IGFORM)) {
    // the block cells by their points, which X and Y number before and after the indexing
    std::vector<int> start, points;
    block_cell_points(start, points);
    if (gg_findel(cell, x, y, static_cast<int>(start.size()) - 2, msh.X, msh.Y, start, points)) return cell;
  } else if (gg_findel(cell, x, y, msh.NCELLT, msh.X, msh.Y, msh.LCLVT1, msh.LCLVT2)) {
    return cell;
  }
  zan::say("*** Error Message:");
  zan::say("Could not find a mesh cell which contains the monitoring point!");
  zan::say("Check if you have the right input of (X Y) coordinates for a monitoring points");
  zan::say(zan::ffmt("(A,I3,A,1P,2E12.3)", "     Point", code, ": X Y =", x, y));
  fatal_stop("Could not find a mesh cell which contains the monitoring point!", code);
}

}  // namespace pre
