// triang: the advancing front. Each step takes a front face (in heap order, shortest near
// the root), picks a front vertex or a new point on its left, makes sure the two new edges
// cross no front face, adds the triangle and updates the front, until the front is empty.
// The regular pass may make vertices; once a whole sweep of the front fails, the closing
// pass joins existing front vertices only, for the rest of the run.
//
// Distances are measured in the local metric of the face, where the wanted edge is 1: along
// the stretching direction (c, sn) divided by s h, across it by h. Candidates and crossing
// faces are looked up in the front's bucket grid (gg_front_grid.cpp), in the order of the
// front's lists, and the sweep passes by the faces whose try cannot succeed yet. A mesh that
// outgrows the lists stops saying what the generator holds and what element size would fit.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

using P2 = std::array<double, 2>;

const CapacityMessages triang_limits{"Nface exceeds mxvert in TRIANG", "Nvert exceeds mxvert in TRIANG",
                                     "Nfrfc exceeds mxfrpt in TRIANG", "Nfrvt exceeds mxfrpt in TRIANG", true};

std::size_t at(int i) { return static_cast<std::size_t>(i); }
P2 xy(int v) { return {msh.X[at(v)], msh.Y[at(v)]}; }
int face_vertex(int f, int k) { return ugw.GEN_LFCVT2[at(2 * f - 2 + k)]; }
double key_of(int p) { return ugw.FACE_LEN[at(ugw.FRHEAP[at(p)])]; }

void heap_set(int p, int f) {
  ugw.FRHEAP[at(p)] = f;
  ugw.FRHEAP_POS[at(f)] = p;
}

// The local frame of a face: ideal point P at distance d from both ends, on the left.
struct Frame {
  SizeField f;
  double Ax = 0, Ay = 0, Bx = 0, By = 0, Dx = 0, Dy = 0, L = 0, Mx = 0, My = 0, d = 0, t = 0, Px = 0, Py = 0;
  void to_local(double x, double y, double& xi, double& eta) const {
    xi = (f.c * x + f.sn * y) / (f.s * f.h);
    eta = (f.c * y - f.sn * x) / f.h;
  }
  P2 to_physical(double xi, double eta) const {
    return {f.c * f.s * f.h * xi - f.sn * f.h * eta, f.sn * f.s * f.h * xi + f.c * f.h * eta};
  }
};

Frame frame_of(int a, int b) {
  Frame fr;
  const P2 pa = xy(a), pb = xy(b);
  if (gg.IUNIF == 1) {
    const double len = std::hypot(pb[0] - pa[0], pb[1] - pa[1]);
    fr.f = SizeField{gg.HUNIF, 1.0, (pb[0] - pa[0]) / len, (pb[1] - pa[1]) / len};
  } else {
    fr.f = int2pt(pa[0], pa[1], pb[0], pb[1]);
  }
  fr.to_local(pa[0], pa[1], fr.Ax, fr.Ay);
  fr.to_local(pb[0], pb[1], fr.Bx, fr.By);
  fr.Dx = fr.Bx - fr.Ax;
  fr.Dy = fr.By - fr.Ay;
  fr.L = std::hypot(fr.Dx, fr.Dy);
  fr.Mx = 0.5 * (fr.Ax + fr.Bx);
  fr.My = 0.5 * (fr.Ay + fr.By);
  fr.d = std::min(std::max(0.99, 0.55 * fr.L), 2.0 * fr.L);
  fr.t = std::sqrt(fr.d * fr.d - 0.25 * fr.L * fr.L);
  fr.Px = fr.Mx - fr.t * fr.Dy / fr.L;
  fr.Py = fr.My + fr.t * fr.Dx / fr.L;
  return fr;
}

void check_limits() {
  if (ugw.Icout > max_gen_vertices) mesh_too_large("Icout exceeds mxvert in TRIANG", ugw.Icout);
  if (msh.NVERTT > max_gen_vertices) mesh_too_large("Nvert exceeds mxvert in TRIANG", msh.NVERTT);
  if (msh.NFACET > max_gen_faces) mesh_too_large("Nface exceeds mxvert in TRIANG", msh.NFACET);
  if (msh.NCELLT > max_gen_faces) mesh_too_large("Ncell exceeds mxvert in TRIANG", msh.NCELLT);
  if (ugw.Nfrfc > max_front) fatal_stop("Nfrfc exceeds mxfrpt in TRIANG", ugw.Nfrfc);
  if (ugw.Nfrvt > max_front) fatal_stop("Nfrvt exceeds mxfrpt in TRIANG", ugw.Nfrvt);
}

// Regular pass: the front vertices near the face inside the circle of radius d about the
// ideal point, strictly on its left, tried from the farthest circumcentre to the nearest;
// then the ideal point itself.
bool advance_regular(int k, int f, int a, int b) {
  const Frame fr = frame_of(a, b);
  const P2 pa = xy(a), pb = xy(b);
  const double xm = 0.5 * (pa[0] + pb[0]), ym = 0.5 * (pa[1] + pb[1]);
  const double reach = 3.0 * ugw.FACE_LEN[at(f)];
  const double nx = -fr.Dy / fr.L, ny = fr.Dx / fr.L;  // unit normal to the left
  const int found = front_vertices_near(xm - reach, xm + reach, ym - reach, ym + reach);
  int n = 0;
  for (int i = 1; i <= found; ++i) {
    const int v = ugw.FRVT[at(ugw.near[at(i)])];
    if (v == a || v == b) continue;
    const P2 q = xy(v);
    if ((q[0] - xm) * (q[0] - xm) + (q[1] - ym) * (q[1] - ym) >= reach * reach) continue;
    double qx = 0, qy = 0;
    fr.to_local(q[0], q[1], qx, qy);
    if ((qx - fr.Px) * (qx - fr.Px) + (qy - fr.Py) * (qy - fr.Py) > fr.d * fr.d) continue;
    if (!((qy - fr.By) * fr.Dx - (qx - fr.Bx) * fr.Dy > 1.0e-8)) continue;
    // circumcentre C = M + u n of (A, B, Q): as far from A as from Q
    const double mqx = qx - fr.Mx, mqy = qy - fr.My;
    const double u = (mqx * mqx + mqy * mqy - 0.25 * fr.L * fr.L) / (2.0 * (nx * mqx + ny * mqy));
    ++n;
    ugw.perm[at(n)] = v;
    ugw.key[at(n)] = (u - fr.t) * (u - fr.t);
  }
  if (n > 1) sort(n, ugw.key, ugw.perm);
  for (int i = n; i >= 1; --i) {
    const int v = ugw.perm[at(i)];
    const P2 q = xy(v);
    if (check_front_cross(f, a, b, v, q[0], q[1], 1) == 0) {
      add_element(k, v, a, b, q[0], q[1]);
      return true;
    }
  }
  const P2 p = fr.to_physical(fr.Px, fr.Py);
  if (check_front_cross(f, a, b, 0, p[0], p[1], 1) == 0) {
    add_element(k, 0, a, b, p[0], p[1]);
    return true;
  }
  front_grid_failed(f);
  return false;
}

// Closing pass: front vertices within three spacings of the ideal point, nearest first, that
// make a triangle of some area on the face.
bool advance_closing(int k, int f, int a, int b) {
  const Frame fr = frame_of(a, b);
  const P2 p = fr.to_physical(fr.Px, fr.Py);
  const P2 pa = xy(a), pb = xy(b);
  const double reach = 3.0 * fr.f.s * fr.f.h;
  const int found = front_vertices_near(p[0] - reach, p[0] + reach, p[1] - reach, p[1] + reach);
  int n = 0;
  for (int i = 1; i <= found; ++i) {
    const int v = ugw.FRVT[at(ugw.near[at(i)])];
    if (v == a || v == b) continue;
    const P2 q = xy(v);
    const double d2 = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]);
    if (d2 >= reach * reach) continue;
    ++n;
    ugw.perm[at(n)] = v;
    ugw.key[at(n)] = d2;
  }
  if (n > 1) sort(n, ugw.key, ugw.perm);
  const double least = 0.001 * ugw.FACE_LEN[at(f)] * ugw.FACE_LEN[at(f)];
  for (int i = 1; i <= n; ++i) {
    const int v = ugw.perm[at(i)];
    const P2 q = xy(v);
    if (!((pa[0] - q[0]) * (pb[1] - q[1]) - (pb[0] - q[0]) * (pa[1] - q[1]) > least)) continue;
    if (check_front_cross(f, a, b, v, q[0], q[1], 2) == 0) {
      add_element(k, v, a, b, q[0], q[1]);
      return true;
    }
  }
  front_grid_failed(f);
  return false;
}

// A vertex whose last passage along the front has closed leaves it.
void leave_front(int x) {
  if (ugw.FRVT_EXTRA[at(x)] > 0) {
    --ugw.FRVT_EXTRA[at(x)];
    return;
  }
  const int p = ugw.FRVT_POS[at(x)];
  const int last = ugw.FRVT[at(ugw.Nfrvt)];
  ugw.FRVT[at(p)] = last;
  ugw.FRVT_POS[at(last)] = p;
  ugw.FRVT_POS[at(x)] = 0;
  --ugw.Nfrvt;
  front_grid_vertex(x, false);
}

[[noreturn]] void front_failed() {
  zan::say("      Finally,new element failed to be produced");
  zan::say(zan::ffmt("(A,3I6)", "Icout Nfrvt Nfrfc = ", ugw.Icout, ugw.Nfrvt, ugw.Nfrfc));
  zan::say(" All x y coordinates of Nfrvt: ");
  std::string line;
  int on_line = 0;
  for (int i = 1; i <= ugw.Nfrvt; ++i) {
    const P2 q = xy(ugw.FRVT[at(i)]);
    for (double v : q) {
      zan::put_E(line, v, 12, 4, 0, 1);
      if (++on_line == 6) {
        zan::say(line);
        line.clear();
        on_line = 0;
      }
    }
  }
  if (on_line > 0) zan::say(line);
  throw zan::Stop(zan::Stop::plain, "");
}

// v rounded to `digits` significant digits; upwards with `up`.
double significant(double v, int digits, bool up) {
  const double scale = std::pow(10.0, std::floor(std::log10(v)) - (digits - 1));
  return (up ? std::ceil(v / scale) : std::round(v / scale)) * scale;
}

// v with as many decimals as two significant digits need.
std::string two_digits(double v) {
  return fmt::format("{:.{}f}", v, std::max(0, 1 - static_cast<int>(std::floor(std::log10(v)))));
}

}  // namespace

void mesh_too_large(std::string_view message, long code) {
  // a closed mesh of T triangles within NBDF boundary faces has (3 T + NBDF) / 2 faces
  const double holds = (2.0 * max_gen_faces - msh.NBDF) / 3.0;
  double region = 0.0, covered = 0.0;
  for (int f = 1; f <= msh.NBDF; ++f) {  // holes run clockwise and take their area off
    const P2 p = xy(face_vertex(f, 1)), q = xy(face_vertex(f, 2));
    region += 0.5 * (p[0] * q[1] - q[0] * p[1]);
  }
  for (int c = 1; c <= msh.NCELLT; ++c) {
    const P2 a = xy(ugw.GEN_LCLVT2[at(3 * c - 2)]), b = xy(ugw.GEN_LCLVT2[at(3 * c - 1)]),
             d = xy(ugw.GEN_LCLVT2[at(3 * c)]);
    covered += 0.5 * ((b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]));
  }
  zan::say("");
  std::string line = fmt::format(" *** The mesh is too large for the generator: it holds {} faces, about {:.0f} triangles",
                                 max_gen_faces, significant(holds, 2, false));
  if (region > 0.0 && covered > 0.0) {
    const double asks = msh.NCELLT * region / covered;
    // the size that fits: the triangles' count goes with the inverse square of their size,
    // and a tenth more covers how the count of a region varies with its shape
    const double factor = 1.1 * std::sqrt(asks / holds);
    zan::say(line + ",");
    if (gg.IUNIF == 1) {
      zan::say(fmt::format("     and this outline asks for about {:.0f} triangles of UNIFORM-ELEMENT {:.6g}.",
                           significant(asks, 3, false), gg.HUNIF));
      zan::say("     Give a UNIFORM-ELEMENT of " + two_digits(significant(gg.HUNIF * factor, 2, true)) +
               " or more, or a size field (BKG-POINT, ELEMENT-FEATURE,");
      zan::say("     BKG-ELEMENT) that makes small triangles only where they are needed.");
    } else {
      zan::say(fmt::format("     and this outline asks for about {:.0f} triangles of its size field.",
                           significant(asks, 3, false)));
      zan::say("     Make the field's spacings about " + two_digits(significant(factor, 2, true)) +
               " times as large, or larger where less detail will do.");
    }
  } else {
    zan::say(line + ".");
    zan::say("     Give a larger UNIFORM-ELEMENT, or a size field with larger spacings.");
  }
  fatal_stop(message, code);
}

int append_vertex(double x, double y, const CapacityMessages& m) {
  if (msh.NVERTT + 1 > max_gen_vertices) {
    if (m.mesh_size) mesh_too_large(m.nvert, msh.NVERTT + 1);
    fatal_stop(m.nvert, msh.NVERTT + 1);
  }
  if (ugw.Nfrvt + 1 > max_front) fatal_stop(m.nfrvt, ugw.Nfrvt + 1);
  const int v = ++msh.NVERTT;
  msh.X[at(v)] = x;
  msh.Y[at(v)] = y;
  msh.ELEV[at(v)] = 0.0;
  ++ugw.Nfrvt;
  ugw.FRVT[at(ugw.Nfrvt)] = v;
  ugw.FRVT_POS[at(v)] = ugw.Nfrvt;
  ugw.FRVT_EXTRA[at(v)] = 0;
  front_grid_vertex(v, true);
  return v;
}

int append_face(int p, int q, double length, const CapacityMessages& m) {
  if (msh.NFACET + 1 > max_gen_faces) {
    if (m.mesh_size) mesh_too_large(m.nface, msh.NFACET + 1);
    fatal_stop(m.nface, msh.NFACET + 1);
  }
  const int f = ++msh.NFACET;
  ugw.GEN_LFCVT2[at(2 * f - 1)] = p;
  ugw.GEN_LFCVT2[at(2 * f)] = q;
  ugw.GEN_LFCVT1[at(f + 1)] = 2 * f;
  ugw.FACE_LEN[at(f)] = length;
  return f;
}

void heap_insert(int f) {
  if (ugw.Nfrfc + 1 > max_front) fatal_stop(triang_limits.nfrfc, ugw.Nfrfc + 1);
  int p = ++ugw.Nfrfc;
  heap_set(p, f);
  front_grid_face(f, true);
  while (p > 1 && key_of(p / 2) > key_of(p)) {
    const int parent = ugw.FRHEAP[at(p / 2)];
    heap_set(p / 2, f);
    heap_set(p, parent);
    p /= 2;
  }
}

int heap_down(int p, int t) {
  constexpr double beyond = 1.0e20;  // key of a child outside the heap
  front_grid_face(ugw.FRHEAP[at(p)], false);
  ugw.FRHEAP_POS[at(ugw.FRHEAP[at(p)])] = 0;
  const int last = ugw.Nfrfc;
  --ugw.Nfrfc;
  if (p == last) return t;
  heap_set(p, ugw.FRHEAP[at(last)]);
  if (t == last) t = p;
  // only down: an entry moved in from the end may stay below a longer parent
  for (;;) {
    const int l = 2 * p, r = l + 1;
    const double kl = l <= ugw.Nfrfc ? key_of(l) : beyond, kr = r <= ugw.Nfrfc ? key_of(r) : beyond;
    if (!(key_of(p) > std::min(kl, kr))) break;
    const int child = kl <= kr ? l : r;
    const int moved = ugw.FRHEAP[at(p)];
    heap_set(p, ugw.FRHEAP[at(child)]);
    heap_set(child, moved);
    if (t == p)
      t = child;
    else if (t == child)
      t = p;
    p = child;
  }
  return t;
}

int cross2(const P2& p1, const P2& p2, const P2& p3, const P2& p4, int i1, int i2, int i3, int i4, double L, int pass) {
  const auto same = [](int i, int j) { return i != 0 && i == j; };
  const int shared = same(i1, i3) + same(i1, i4) + same(i2, i3) + same(i2, i4);
  const double gap = pass == 1 ? 0.1 * L : 1.0e-5 * L;
  const double depth = pass == 1 ? 0.001 * L : 1.0e-6 * L;
  const double cos_limit = pass == 1 ? 0.9848 : 1.0;
  // two segments leaving their shared vertex cross when they run too close together
  const auto angle_test = [&] {
    P2 s{}, u{}, w{};
    if (same(i1, i3) || same(i1, i4)) {
      s = p1;
      u = p2;
      w = same(i1, i3) ? p4 : p3;
    } else {
      s = p2;
      u = p1;
      w = same(i2, i3) ? p4 : p3;
    }
    const double ux = u[0] - s[0], uy = u[1] - s[1], wx = w[0] - s[0], wy = w[1] - s[1];
    const double cosine = (ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy) + 1.0e-30);
    return cosine > cos_limit ? 1 : 3;
  };
  const double ax = p2[0] - p1[0], ay = p2[1] - p1[1], bx = p4[0] - p3[0], by = p4[1] - p3[1];
  const double w = ax * by - ay * bx;
  if (std::abs(w) < 1.0e-6 * L * L) {
    if (shared >= 2) return 2;
    if (shared == 1) return angle_test();
    const double dist = std::abs(ax * (p3[1] - p1[1]) - ay * (p3[0] - p1[0])) / std::hypot(ax, ay);
    return dist < gap ? 1 : 0;
  }
  const double cx = p3[0] - p1[0], cy = p3[1] - p1[1];
  const double t1 = (cx * by - cy * bx) / w, t2 = (cx * ay - cy * ax) / w;
  const double e1 = std::max(-t1, t1 - 1.0) * std::abs(w) / std::hypot(bx, by);
  const double e2 = std::max(-t2, t2 - 1.0) * std::abs(w) / std::hypot(ax, ay);
  if (e1 < -depth && e2 < -depth) return 1;
  if (e1 > gap || e2 > gap) return 0;
  if (shared == 0) return 1;
  if (shared == 1) return angle_test();
  fatal_stop("Stopped in cross2", 1);
}

int check_front_cross(int f, int a, int b, int v, double xq, double yq, int pass) {
  const P2 pa = xy(a), pb = xy(b), q{xq, yq};
  const double L = std::hypot(pb[0] - pa[0], pb[1] - pa[1]), m = 0.1 * L;
  ugw.ISAME_A = ugw.ISAME_B = 0;
  // every face whose box widened by m may meet the widened box of a new edge comes within 2m
  // of the three points (a little more covers the rounding)
  const double reach = 2.5 * m;
  const int found = front_faces_near(std::min({pa[0], pb[0], q[0]}) - reach, std::max({pa[0], pb[0], q[0]}) + reach,
                                     std::min({pa[1], pb[1], q[1]}) - reach, std::max({pa[1], pb[1], q[1]}) + reach);
  for (int n = 1; n <= found; ++n) {
    const int i = ugw.near[at(n)];
    const int g = ugw.FRHEAP[at(i)];
    if (g == f) continue;
    const int g1 = face_vertex(g, 1), g2 = face_vertex(g, 2);
    const P2 p1 = xy(g1), p2 = xy(g2);
    for (int end = 0; end < 2; ++end) {
      const int e = end == 0 ? a : b;
      const P2 pe = end == 0 ? pa : pb;
      if (!(std::max(pe[0], q[0]) + m > std::min(p1[0], p2[0]) - m &&
            std::max(p1[0], p2[0]) + m > std::min(pe[0], q[0]) - m &&
            std::max(pe[1], q[1]) + m > std::min(p1[1], p2[1]) - m &&
            std::max(p1[1], p2[1]) + m > std::min(pe[1], q[1]) - m))
        continue;
      const int r = cross2(pe, q, p1, p2, e, v, g1, g2, L, pass);
      if (r == 2) (end == 0 ? ugw.ISAME_A : ugw.ISAME_B) = i;
      if (r == 1) return 1;
      if (r == 3 && (g1 == e || g2 == e)) {
        // g leaves the end vertex: its other end must not lie in the new triangle
        const P2 other = g1 == e ? p2 : p1;
        std::array<double, 3> weight{};
        if (triangle_holds(other[0], other[1], pa, pb, q, weight)) return 1;
      }
    }
  }
  return 0;
}

void add_element(int k, int v, int a, int b, double xq, double yq) {
  if (msh.NCELLT + 1 > max_gen_faces) mesh_too_large("Ncell exceeds mxvert in TRIANG", msh.NCELLT + 1);
  const bool fresh = v == 0;
  if (fresh) v = append_vertex(xq, yq, triang_limits);
  const int c = ++msh.NCELLT;
  ugw.GEN_LCLVT2[at(3 * c - 2)] = a;
  ugw.GEN_LCLVT2[at(3 * c - 1)] = b;
  ugw.GEN_LCLVT2[at(3 * c)] = v;
  ugw.GEN_LCLVT1[at(c + 1)] = 3 * c;
  const auto length = [&](int p, int q) {
    const P2 u = xy(p), w = xy(q);
    return std::hypot(w[0] - u[0], w[1] - u[1]);
  };
  const int same_a = fresh ? 0 : ugw.ISAME_A, same_b = fresh ? 0 : ugw.ISAME_B;
  if (same_a == 0 && same_b == 0) {
    if (!fresh) ++ugw.FRVT_EXTRA[at(v)];
    const int fa = append_face(a, v, length(a, v), triang_limits);
    const int fb = append_face(v, b, length(v, b), triang_limits);
    heap_down(k, 0);
    heap_insert(fa);
    heap_insert(fb);
  } else if (same_a == 0) {  // (v, b) is on the front already
    const int fa = append_face(a, v, length(a, v), triang_limits);
    k = heap_down(same_b, k);
    heap_down(k, 0);
    heap_insert(fa);
    leave_front(b);
  } else if (same_b == 0) {  // (a, v) is on the front already
    const int fb = append_face(v, b, length(v, b), triang_limits);
    k = heap_down(same_a, k);
    heap_down(k, 0);
    heap_insert(fb);
    leave_front(a);
  } else {  // the triangle closes a hole of three faces
    int p[3] = {k, same_a, same_b};
    std::sort(p, p + 3);
    heap_down(p[2], 0);
    heap_down(p[1], 0);
    heap_down(p[0], 0);
    leave_front(a);
    leave_front(b);
    leave_front(v);
  }
}

void triang(bool scan) {
  ugw.Icout = 1;
  ugw.closing_step = 0;
  int pass = 1;
  if (scan)
    front_grid_off();
  else
    front_grid_on();
  for (;;) {
    if (ugw.Icout % 1000 == 0) zan::say(zan::ffmt("(A,I8)", " *** Number of cells created presently:", ugw.Icout));
    check_limits();
    if (ugw.Nfrfc < 1) {
      front_grid_off();
      return;
    }
    bool advanced = false;
    for (;;) {
      for (int k = 1; k <= ugw.Nfrfc && !advanced; ++k) {
        const int f = ugw.FRHEAP[at(k)];
        if (front_grid_known_to_fail(f)) continue;  // nothing it looked at has changed
        const int a = face_vertex(f, 1), b = face_vertex(f, 2);
        front_grid_try();
        advanced = pass == 1 ? advance_regular(k, f, a, b) : advance_closing(k, f, a, b);
      }
      if (advanced || pass == 2) break;
      pass = 2;
      ugw.closing_step = ugw.Icout;
      front_grid_forget_failures();
    }
    if (!advanced) front_failed();
    ++ugw.Icout;
  }
}

}  // namespace pre
