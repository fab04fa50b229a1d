// The outline of an unstructured mesh checked before the front starts from it, so that an
// outline the front cannot fill stops at once naming what is wrong, instead of running the
// front to one of its limits.
//
// The outline is the chain of boundary faces the lines were divided into. In order:
// - every vertex starts as many faces as it ends (the lines close);
// - no face is without length (a straight line between two BD-POINTs at one place);
// - no two faces cross, touch or overlap, except at the vertex they share: two lines meet
//   only at the BD-POINTs that end them;
// - the region lies on the left of every face and nowhere on its right: the winding number
//   of the outline just right of every face is 0. Outer boundaries thus run
//   counter-clockwise, holes clockwise inside them, islands in holes counter-clockwise, and
//   no two of them overlap.
// A loop may pass a BD-POINT more than once (a hole touching the outer boundary at a
// corner): its faces are then tested in runs between such points, since each run has one
// side of its own.
//
// Lines closer to each other than the element size are meshed, but the front fills the gap
// with flat triangles (a hole 1 m from the outer boundary at a size of 5 m gives an aspect
// ratio of 12.5, at 0.01 m thousands): they are found here before the front starts, and
// named with the worst triangle's aspect ratio once the mesh is made.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }
double X(int v) { return msh.X[at(v)]; }
double Y(int v) { return msh.Y[at(v)]; }
int face_end(int f, int k) { return ugw.GEN_LFCVT2[at(2 * f - 1 + k)]; }  // k = 0, 1
std::string num(long long v) { return zan::fmt_I(v, 0); }
std::string point_text(double x, double y) { return fmt::format("({:.10g}, {:.10g})", x, y); }

// (b - a) x (c - a): twice the signed area of the triangle a, b, c.
double orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

// The distance from (px, py) to the segment a-b.
double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Where faces f and g meet away from a vertex they share, within `tol`: true with the point.
bool faces_meet(int f, int g, double tol, double& mx, double& my) {
  const int a1 = face_end(f, 0), a2 = face_end(f, 1), b1 = face_end(g, 0), b2 = face_end(g, 1);
  const int shared = (a1 == b1) + (a1 == b2) + (a2 == b1) + (a2 == b2);
  if (shared >= 2) {  // the same two vertices
    mx = 0.5 * (X(a1) + X(a2));
    my = 0.5 * (Y(a1) + Y(a2));
    return true;
  }
  if (shared == 1) {
    // they overlap only when they leave the shared vertex along one line, the same way
    const int s = a1 == b1 || a1 == b2 ? a1 : a2;
    const int p = a1 == s ? a2 : a1, q = b1 == s ? b2 : b1;
    const double ux = X(p) - X(s), uy = Y(p) - Y(s), wx = X(q) - X(s), wy = Y(q) - Y(s);
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    if (!(ux * wx + uy * wy > 0.0) || std::abs(ux * wy - uy * wx) > tol * std::max(lu, lw)) return false;
    const int nearer = lu <= lw ? p : q;
    mx = X(nearer);
    my = Y(nearer);
    return true;
  }
  const double d1 = orient(X(b1), Y(b1), X(b2), Y(b2), X(a1), Y(a1));
  const double d2 = orient(X(b1), Y(b1), X(b2), Y(b2), X(a2), Y(a2));
  const double d3 = orient(X(a1), Y(a1), X(a2), Y(a2), X(b1), Y(b1));
  const double d4 = orient(X(a1), Y(a1), X(a2), Y(a2), X(b2), Y(b2));
  if (((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0))) {
    const double t = d1 / (d1 - d2);
    mx = X(a1) + t * (X(a2) - X(a1));
    my = Y(a1) + t * (Y(a2) - Y(a1));
    return true;
  }
  // an end of one on the other (touching, or overlapping along one line)
  const int ends[4] = {a1, a2, b1, b2};
  for (int k = 0; k < 4; ++k) {
    const int e = ends[k];
    const int o1 = k < 2 ? b1 : a1, o2 = k < 2 ? b2 : a2;
    if (distance_to_segment(X(e), Y(e), X(o1), Y(o1), X(o2), Y(o2)) <= tol) {
      mx = X(e);
      my = Y(e);
      return true;
    }
  }
  return false;
}

struct Outline {
  int nf = 0;
  std::vector<int> line;  // the BD-LINE of each face
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  double tol = 0.0;  // lengths below this are none: a billionth of the outline's extent
};

// The boundary faces with their lines and their extent.
Outline make_outline() {
  Outline o;
  o.nf = msh.NFACET;
  o.line.assign(at(o.nf) + 1, 0);
  for (int i = 1; i <= gg.NBLSEG; ++i)
    for (int f = gg.BDLINE_PTR[at(i - 1)] + 1; f <= gg.BDLINE_PTR[at(i)]; ++f) o.line[at(f)] = i;
  o.x0 = o.x1 = X(1);
  o.y0 = o.y1 = Y(1);
  for (int v = 1; v <= msh.NVERTT; ++v) {
    o.x0 = std::min(o.x0, X(v));
    o.x1 = std::max(o.x1, X(v));
    o.y0 = std::min(o.y0, Y(v));
    o.y1 = std::max(o.y1, Y(v));
  }
  o.tol = 1e-9 * std::max(o.x1 - o.x0, o.y1 - o.y0);
  return o;
}

// A grid of square buckets, about as many as the faces, each face listed in the buckets its
// box reaches once widened by its own margin (widen(f)).
struct FaceGrid {
  int nx = 1, ny = 1;
  double x0 = 0.0, y0 = 0.0, side = 1.0;
  std::vector<double> margin;     // per face
  std::vector<int> start, listed;  // the faces of bucket b: listed[start[b] .. start[b + 1] - 1]
  struct Box {
    int i0, i1, j0, j1;
  };
  int column(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / side)), 0, nx - 1); }
  int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / side)), 0, ny - 1); }
  Box box(int f) const {
    const int p = face_end(f, 0), q = face_end(f, 1);
    const double m = margin[at(f)];
    return Box{column(std::min(X(p), X(q)) - m), column(std::max(X(p), X(q)) + m), row(std::min(Y(p), Y(q)) - m),
               row(std::max(Y(p), Y(q)) + m)};
  }
  // Calls take(g) once for every face g listed in a bucket that face f's box reaches.
  template <class Take>
  void for_each_near(int f, std::vector<int>& seen, Take take) const {
    const Box b = box(f);
    for (int j = b.j0; j <= b.j1; ++j)
      for (int i = b.i0; i <= b.i1; ++i)
        for (int e = start[at(i + nx * j)]; e < start[at(i + nx * j) + 1]; ++e) {
          const int g = listed[at(e)];
          if (seen[at(g)] == f) continue;
          seen[at(g)] = f;
          take(g);
        }
  }
};

template <class Widen>
FaceGrid face_grid(const Outline& o, Widen widen) {
  const int nf = o.nf;
  FaceGrid grid;
  grid.margin.assign(at(nf) + 1, 0.0);
  double mean = 0.0, widest = 0.0;
  for (int f = 1; f <= nf; ++f) {
    mean += ugw.FACE_LEN[at(f)];
    grid.margin[at(f)] = widen(f);
    widest = std::max(widest, grid.margin[at(f)]);
  }
  mean /= nf;
  const double w = std::max(o.x1 - o.x0, 0.0), h = std::max(o.y1 - o.y0, 0.0);
  double side = std::max({mean, widest, 1e-300});
  const double most = 4.0 * nf + 64.0;
  const auto buckets = [&](double s) { return (std::floor(w / s) + 1.0) * (std::floor(h / s) + 1.0); };
  if (buckets(side) > most) side *= std::sqrt(buckets(side) / most);
  while (buckets(side) > most) side *= 1.5;
  grid.x0 = o.x0;
  grid.y0 = o.y0;
  grid.side = side;
  grid.nx = static_cast<int>(std::floor(w / side)) + 1;
  grid.ny = static_cast<int>(std::floor(h / side)) + 1;
  const int nx = grid.nx;
  grid.start.assign(at(grid.nx) * at(grid.ny) + 1, 0);
  for (int f = 1; f <= nf; ++f) {
    const FaceGrid::Box b = grid.box(f);
    for (int j = b.j0; j <= b.j1; ++j)
      for (int i = b.i0; i <= b.i1; ++i) ++grid.start[at(i + nx * j) + 1];
  }
  for (std::size_t k = 1; k < grid.start.size(); ++k) grid.start[k] += grid.start[k - 1];
  grid.listed.assign(at(grid.start.back()), 0);
  std::vector<int> next(grid.start.begin(), grid.start.end() - 1);
  for (int f = 1; f <= nf; ++f) {
    const FaceGrid::Box b = grid.box(f);
    for (int j = b.j0; j <= b.j1; ++j)
      for (int i = b.i0; i <= b.i1; ++i) grid.listed[at(next[at(i + nx * j)]++)] = f;
  }
  return grid;
}

// Faces that cross, touch or overlap: the lowest face that meets a later one is reported,
// with the lowest such later face.
void check_crossings(const Outline& o, double tol) {
  const int nf = o.nf;
  const FaceGrid grid = face_grid(o, [&](int) { return tol; });
  std::vector<int> seen(at(nf) + 1, 0);
  for (int f = 1; f <= nf; ++f) {
    int first = 0;
    double fx = 0.0, fy = 0.0;
    grid.for_each_near(f, seen, [&](int g) {
      if (g <= f || (first != 0 && g >= first)) return;
      double mx = 0.0, my = 0.0;
      if (faces_meet(f, g, tol, mx, my)) {
        first = g;
        fx = mx;
        fy = my;
      }
    });
    if (first == 0) continue;
    const int lf = o.line[at(f)], lg = o.line[at(first)];
    if (lf == lg)
      fatal_stop("BD-LINE " + num(lf) + " crosses or touches itself at " + point_text(fx, fy) +
                     ": boundary lines may meet only at the BD-POINTs they share",
                 lf);
    fatal_stop("BD-LINEs " + num(std::min(lf, lg)) + " and " + num(std::max(lf, lg)) + " cross or touch at " +
                   point_text(fx, fy) + ": boundary lines may meet only at the BD-POINTs they share",
               std::min(lf, lg));
  }
}

// "BD-LINEs 1-4, 9" for the lines of a loop.
std::string lines_text(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::string text = ids.size() == 1 ? "BD-LINE " : "BD-LINEs ";
  for (std::size_t k = 0; k < ids.size();) {
    std::size_t e = k;
    while (e + 1 < ids.size() && ids[e + 1] == ids[e] + 1) ++e;
    if (k > 0) text += ", ";
    text += num(ids[k]);
    if (e > k) {
      text += '-';
      text += num(ids[e]);
    }
    k = e + 1;
  }
  return text;
}

}  // namespace

void check_outline() {
  const int nf = msh.NFACET, nv = msh.NVERTT;
  // the lines close: every vertex starts as many faces as it ends
  std::vector<int> balance(at(nv) + 1, 0), leaving(at(nv) + 1, 0);
  for (int f = 1; f <= nf; ++f) {
    ++balance[at(face_end(f, 0))];
    --balance[at(face_end(f, 1))];
    ++leaving[at(face_end(f, 0))];
  }
  for (int v = 1; v <= nv; ++v)
    if (balance[at(v)] != 0)
      fatal_stop("The BD-LINEs do not close: BD-POINT " + num(ugw.vertex_bdp[at(v)]) + " starts " +
                     (balance[at(v)] > 0 ? "more" : "fewer") + " lines than it ends",
                 ugw.vertex_bdp[at(v)]);

  const Outline o = make_outline();
  const double tol = o.tol;
  // a straight line between two BD-POINTs at one place
  for (int f = 1; f <= nf; ++f) {
    const int p = face_end(f, 0), q = face_end(f, 1);
    if (std::hypot(X(q) - X(p), Y(q) - Y(p)) > tol) continue;
    const int i = o.line[at(f)];
    fatal_stop("BD-LINE " + num(i) + " has no length: BD-POINTs " + num(gg.BDLINE[at(i)][0]) + " and " +
                   num(gg.BDLINE[at(i)][1]) + " lie at one place, " + point_text(X(p), Y(p)),
               i);
  }
  check_crossings(o, tol);

  // The loops: from each face on to the face that leaves its end; where several leave (a
  // BD-POINT the outline passes more than once), the one nearest clockwise from the way back.
  std::vector<int> out_start(at(nv) + 2, 0), out_faces(at(nf), 0);
  for (int v = 1; v <= nv; ++v) out_start[at(v) + 1] = out_start[at(v)] + leaving[at(v)];
  {
    std::vector<int> fill(out_start.begin(), out_start.end() - 1);
    for (int f = 1; f <= nf; ++f) out_faces[at(fill[at(face_end(f, 0))]++)] = f;
  }
  std::vector<int> loop_of(at(nf) + 1, 0), used(at(nf) + 1, 0);
  struct Loop {
    std::vector<int> faces;
    double area2 = 0.0;
  };
  std::vector<Loop> loops;
  const double two_pi = 2.0 * 3.14159265358979323846;
  for (int f0 = 1; f0 <= nf; ++f0) {
    if (used[at(f0)] != 0) continue;
    Loop l;
    for (int f = f0; used[at(f)] == 0;) {
      used[at(f)] = 1;
      loop_of[at(f)] = static_cast<int>(loops.size());
      l.faces.push_back(f);
      const int p = face_end(f, 0), q = face_end(f, 1);
      l.area2 += X(p) * Y(q) - X(q) * Y(p);
      const double back = std::atan2(Y(p) - Y(q), X(p) - X(q));
      int next = 0;
      double best = 0.0;
      for (int e = out_start[at(q)]; e < out_start[at(q) + 1]; ++e) {
        const int g = out_faces[at(e)];
        if (used[at(g)] != 0 && g != f0) continue;
        const int r = face_end(g, 1);
        double turn = back - std::atan2(Y(r) - Y(q), X(r) - X(q));  // clockwise from the way back
        while (turn <= 0.0) turn += two_pi;
        while (turn > two_pi) turn -= two_pi;
        if (next == 0 || turn < best) {
          next = g;
          best = turn;
        }
      }
      if (next == 0 || next == f0) break;
      f = next;
    }
    loops.push_back(std::move(l));
  }
  const int nloops = static_cast<int>(loops.size());
  const auto loop_lines = [&](int k) {
    std::vector<int> ids;
    for (int f : loops[at(k)].faces) ids.push_back(o.line[at(f)]);
    return lines_text(ids);
  };

  // Just right of face f, from its midpoint along its right normal, what every loop adds to
  // the winding number (its crossings of that ray, upwards +1, downwards -1).
  std::vector<int> winding(at(nloops), 0);
  const auto wind_right_of = [&](int f) {
    std::fill(winding.begin(), winding.end(), 0);
    const int p = face_end(f, 0), q = face_end(f, 1);
    const double mx = 0.5 * (X(p) + X(q)), my = 0.5 * (Y(p) + Y(q));
    const double len = std::hypot(X(q) - X(p), Y(q) - Y(p));
    const double tx = (X(q) - X(p)) / len, ty = (Y(q) - Y(p)) / len;  // along the face: "up" across the ray
    const double dx = ty, dy = -tx;                                    // the ray, to the right
    int total = 0;
    for (int g = 1; g <= nf; ++g) {
      if (g == f) continue;
      const int a = face_end(g, 0), b = face_end(g, 1);
      const double ua = (X(a) - mx) * dx + (Y(a) - my) * dy, va = (X(a) - mx) * tx + (Y(a) - my) * ty;
      const double ub = (X(b) - mx) * dx + (Y(b) - my) * dy, vb = (X(b) - mx) * tx + (Y(b) - my) * ty;
      const bool up = va <= 0.0 && vb > 0.0, down = vb <= 0.0 && va > 0.0;
      if (!up && !down) continue;
      if (!(ua + (ub - ua) * (0.0 - va) / (vb - va) > 0.0)) continue;
      winding[at(loop_of[at(g)])] += up ? 1 : -1;
      total += up ? 1 : -1;
    }
    return total;
  };

  // the loops from the largest to the smallest, so that a loop is judged after those round it
  std::vector<int> order(at(nloops));
  for (int k = 0; k < nloops; ++k) order[at(k)] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return std::abs(loops[at(a)].area2) > std::abs(loops[at(b)].area2); });
  // The innermost loop round the test point that runs the way `ccw` asks, -1 none.
  const auto innermost = [&](int self, bool ccw) {
    int found = -1;
    for (int k = 0; k < nloops; ++k) {
      if (k == self || winding[at(k)] == 0 || (loops[at(k)].area2 > 0.0) != ccw) continue;
      if (found < 0 || std::abs(loops[at(k)].area2) < std::abs(loops[at(found)].area2)) found = k;
    }
    return found;
  };
  for (const int k : order) {
    const Loop& l = loops[at(k)];
    const bool ccw = l.area2 > 0.0;
    for (std::size_t i = 0; i < l.faces.size(); ++i) {
      const int f = l.faces[i];
      // a run of the loop begins at its first face and after every BD-POINT it passes twice
      if (i > 0 && leaving[at(face_end(f, 0))] == 1) continue;
      const int w = wind_right_of(f);
      if (w == 0) continue;
      int code = o.line[at(f)];
      for (int g : l.faces) code = std::min(code, o.line[at(g)]);
      const std::string self = "The loop of " + loop_lines(k);
      if (w < 0 && !ccw) {
        const int hole = innermost(k, false);
        if (hole >= 0)
          fatal_stop("The hole of " + loop_lines(k) + " lies inside the hole of " + loop_lines(hole) +
                         ": holes may not overlap",
                     code);
        fatal_stop(self +
                       " runs clockwise, as a hole does, but lies inside no outer boundary: outer boundaries run "
                       "counter-clockwise, holes clockwise inside them",
                   code);
      }
      if (w > 0 && ccw) {
        const int round = innermost(k, true);
        if (round >= 0)
          fatal_stop(self + " runs counter-clockwise inside the region of " + loop_lines(round) +
                         ": a hole runs clockwise, and regions may not overlap",
                     code);
      }
      fatal_stop(self + " has the region on its right side too, near " +
                     point_text(0.5 * (X(face_end(f, 0)) + X(face_end(f, 1))),
                                0.5 * (Y(face_end(f, 0)) + Y(face_end(f, 1)))) +
                     ": outer boundaries run counter-clockwise, holes clockwise inside them, and none overlap",
                 code);
    }
  }
}

namespace {

// The faces at every boundary vertex, for walks along the outline.
struct VertexFaces {
  std::vector<int> start, faces;  // the faces of vertex v: faces[start[v] .. start[v + 1] - 1]
  explicit VertexFaces(int nf) {
    start.assign(at(msh.NVERTT) + 2, 0);
    for (int f = 1; f <= nf; ++f)
      for (int k = 0; k < 2; ++k) ++start[at(face_end(f, k)) + 1];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    faces.assign(at(start.back()), 0);
    std::vector<int> next(start.begin(), start.end() - 1);
    for (int f = 1; f <= nf; ++f)
      for (int k = 0; k < 2; ++k) faces[at(next[at(face_end(f, k))]++)] = f;
  }
};

// True when the outline leads from the point c of face f to the point e of face g within
// `limit`: a bounded search for the shortest way along the boundary faces.
bool joined_near(const VertexFaces& vf, int f, double cx, double cy, int g, double ex, double ey, double limit,
                 std::vector<double>& dist, std::vector<int>& touched) {
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  const auto reach = [&](int v, double d) {
    if (!(d < dist[at(v)]) || d > limit) return;
    if (dist[at(v)] == std::numeric_limits<double>::infinity()) touched.push_back(v);
    dist[at(v)] = d;
    queue.emplace(d, v);
  };
  for (int k = 0; k < 2; ++k) reach(face_end(f, k), std::hypot(X(face_end(f, k)) - cx, Y(face_end(f, k)) - cy));
  bool joined = false;
  while (!queue.empty() && !joined) {
    const auto [d, v] = queue.top();
    queue.pop();
    if (d > dist[at(v)]) continue;
    for (int k = 0; k < 2; ++k)
      if (face_end(g, k) == v && d + std::hypot(X(v) - ex, Y(v) - ey) <= limit) joined = true;
    for (int i = vf.start[at(v)]; i < vf.start[at(v) + 1]; ++i) {
      const int h = vf.faces[at(i)];
      const int w = face_end(h, 0) == v ? face_end(h, 1) : face_end(h, 0);
      reach(w, d + std::hypot(X(w) - X(v), Y(w) - Y(v)));
    }
  }
  for (int v : touched) dist[at(v)] = std::numeric_limits<double>::infinity();
  touched.clear();
  return joined;
}

// The point of segment a-b nearest to p.
std::array<double, 2> nearest_on_segment(double px, double py, int a, int b) {
  const double dx = X(b) - X(a), dy = Y(b) - Y(a), l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((px - X(a)) * dx + (py - Y(a)) * dy) / l2, 0.0, 1.0) : 0.0;
  return {X(a) + t * dx, Y(a) + t * dy};
}

std::string short_number(double v) { return fmt::format("{:.4g}", v); }

}  // namespace

void find_close_lines() {
  ugw.close_lines.clear();
  const Outline o = make_outline();
  const int nf = o.nf;
  // the element size at a face: across the stretching, where the size field has one
  std::vector<double> size(at(nf) + 1, gg.HUNIF);
  if (gg.IUNIF != 1)
    for (int f = 1; f <= nf; ++f)
      size[at(f)] = int2pt(X(face_end(f, 0)), Y(face_end(f, 0)), X(face_end(f, 1)), Y(face_end(f, 1))).h;
  const FaceGrid grid = face_grid(o, [&](int f) { return size[at(f)]; });
  const VertexFaces vf(nf);
  std::vector<double> dist(at(msh.NVERTT) + 1, std::numeric_limits<double>::infinity());
  std::vector<int> touched, seen(at(nf) + 1, 0);
  struct Near {
    double d;
    int g;
    std::array<double, 2> cf, cg;  // the nearest points of f and of g
  };
  std::vector<Near> near;
  constexpr double corner_ratio = 4.0;  // a way along the outline this many distances long is a corner
  for (int f = 1; f <= nf; ++f) {
    const int p = face_end(f, 0), q = face_end(f, 1);
    const double lf = std::hypot(X(q) - X(p), Y(q) - Y(p));
    const double nfx = -(Y(q) - Y(p)) / lf, nfy = (X(q) - X(p)) / lf;  // left of f: the region
    near.clear();
    grid.for_each_near(f, seen, [&](int g) {
      const int r = face_end(g, 0), t = face_end(g, 1);
      if (g == f || r == p || r == q || t == p || t == q) return;
      // the nearest points: an end of one of the faces and its nearest point on the other
      Near n{std::numeric_limits<double>::infinity(), g, {}, {}};
      const int ends[4] = {p, q, r, t};
      for (int k = 0; k < 4; ++k) {
        const int e = ends[k];
        const std::array<double, 2> c = k < 2 ? nearest_on_segment(X(e), Y(e), r, t) : nearest_on_segment(X(e), Y(e), p, q);
        const double d = std::hypot(c[0] - X(e), c[1] - Y(e));
        if (d < n.d) {
          n.d = d;
          n.cf = k < 2 ? std::array<double, 2>{X(e), Y(e)} : c;
          n.cg = k < 2 ? c : std::array<double, 2>{X(e), Y(e)};
        }
      }
      if (!(n.d < std::min(size[at(f)], size[at(g)])) || !(n.d > 0.0)) return;
      // across the region: the gap lies on the left of both faces
      const double lg = std::hypot(X(t) - X(r), Y(t) - Y(r));
      const double ngx = -(Y(t) - Y(r)) / lg, ngy = (X(t) - X(r)) / lg;
      const double gx = n.cg[0] - n.cf[0], gy = n.cg[1] - n.cf[1];
      if (gx * nfx + gy * nfy < 0.5 * n.d || -(gx * ngx + gy * ngy) < 0.5 * n.d) return;
      near.push_back(n);
    });
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.d < b.d; });
    for (const Near& n : near) {
      if (joined_near(vf, f, n.cf[0], n.cf[1], n.g, n.cg[0], n.cg[1], corner_ratio * n.d, dist, touched)) continue;
      const int a = std::min(o.line[at(f)], o.line[at(n.g)]), b = std::max(o.line[at(f)], o.line[at(n.g)]);
      const double h = std::min(size[at(f)], size[at(n.g)]);
      auto pair = std::find_if(ugw.close_lines.begin(), ugw.close_lines.end(),
                               [&](const UgridWork::CloseLines& c) { return c.a == a && c.b == b; });
      if (pair == ugw.close_lines.end()) pair = ugw.close_lines.insert(ugw.close_lines.end(), {a, b, n.d, h, 0.0, 0.0});
      if (n.d / h <= pair->d / pair->h) *pair = {a, b, n.d, h, 0.5 * (n.cf[0] + n.cg[0]), 0.5 * (n.cf[1] + n.cg[1])};
      break;
    }
  }
  std::stable_sort(ugw.close_lines.begin(), ugw.close_lines.end(),
                   [](const UgridWork::CloseLines& a, const UgridWork::CloseLines& b) { return a.d / a.h < b.d / b.h; });
}

void report_close_lines() {
  if (ugw.close_lines.empty()) return;
  double worst = 0.0, wx = 0.0, wy = 0.0;
  for (int c = 1; c <= msh.NCELLT; ++c) {
    int v[3];
    for (int k = 0; k < 3; ++k) v[k] = ugw.GEN_LCLVT2[at(3 * c - 2 + k)];
    double len[3];
    for (int k = 0; k < 3; ++k) len[k] = std::hypot(X(v[(k + 1) % 3]) - X(v[k]), Y(v[(k + 1) % 3]) - Y(v[k]));
    const double area = 0.5 * orient(X(v[0]), Y(v[0]), X(v[1]), Y(v[1]), X(v[2]), Y(v[2]));
    // circumradius over twice the inradius: len0 len1 len2 / (4 area) over 4 area / perimeter
    const double aspect = len[0] * len[1] * len[2] * (len[0] + len[1] + len[2]) / (16.0 * area * area);
    if (!(aspect <= worst)) {
      worst = aspect;
      wx = (X(v[0]) + X(v[1]) + X(v[2])) / 3.0;
      wy = (Y(v[0]) + Y(v[1]) + Y(v[2])) / 3.0;
    }
  }
  zan::say("");
  zan::say(" *** WARNING: boundary lines come closer than the element size:");
  constexpr std::size_t listed = 10;
  for (std::size_t k = 0; k < std::min(listed, ugw.close_lines.size()); ++k) {
    const UgridWork::CloseLines& c = ugw.close_lines[k];
    const std::string where = " near " + point_text(c.x, c.y) + ", where the element size is " + short_number(c.h);
    zan::say(c.a == c.b ? "     BD-LINE " + num(c.a) + " comes " + short_number(c.d) + " from itself" + where
                        : "     BD-LINEs " + num(c.a) + " and " + num(c.b) + " are " + short_number(c.d) + " apart" + where);
  }
  if (ugw.close_lines.size() > listed)
    zan::say("     and " + num(static_cast<long long>(ugw.close_lines.size() - listed)) + " more pairs of lines");
  zan::say("     The worst triangle of the mesh has an aspect ratio of " + fmt::format("{:.1f}", worst) +
           " (1 for an equilateral");
  zan::say("     triangle), near " + point_text(wx, wy) + ". Where it is large, a smaller element size");
  zan::say("     there (a size field) or lines farther apart give better triangles.");
}

}  // namespace pre
