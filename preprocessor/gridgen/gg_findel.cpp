// gg_findel: the cell of a two-dimensional mesh that holds a point (coordinates in the
// mesh's units), searched cell by cell in number order; the corners of a cell may run either
// way round.
#include "preprocessor/gridgen/gg_findel.hpp"

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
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
  const double area2 = cross(a, b, c);
  if (area2 == 0.0) return false;
  const double la = cross(p, b, c) / area2, lb = cross(p, c, a) / area2;
  return la >= triangle_tolerance && lb >= triangle_tolerance && 1.0 - la - lb >= triangle_tolerance;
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
      for (int k = 0; k < n && !inside; ++k) inside = in_triangle(p, mean, vertex(k), vertex(k + 1));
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
