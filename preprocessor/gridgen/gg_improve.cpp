// Improvement of a triangulation: one sweep of diagonal swapping, which turns the shared
// face of two triangles into the other diagonal of their quadrilateral when that makes the
// worst angle better, spring smoothing of the interior vertices (a vertex moves only where
// the worst of its triangles gets better), and vertex elevations from the background
// points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }
double X(int v) { return msh.X[at(v)]; }
double Y(int v) { return msh.Y[at(v)]; }
int& corner(int c, int k) { return ugw.GEN_LCLVT2[at(3 * c - 2 + k)]; }  // k = 0, 1, 2
int& face_end(int f, int k) { return ugw.GEN_LFCVT2[at(2 * f - 1 + k)]; }  // k = 0, 1

// (q - p) x (w - p): above 0 when w lies on the left of p->q.
double left_of(int p, int q, int w) { return (X(q) - X(p)) * (Y(w) - Y(p)) - (X(w) - X(p)) * (Y(q) - Y(p)); }

// The largest absolute cosine of the angles of triangle (a, b, c).
double worst_cosine(int a, int b, int c) {
  const int v[3] = {a, b, c};
  double worst = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int o = v[k], p = v[(k + 1) % 3], q = v[(k + 2) % 3];
    const double ux = X(p) - X(o), uy = Y(p) - Y(o), wx = X(q) - X(o), wy = Y(q) - Y(o);
    worst = std::max(worst, std::abs(ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy)));
  }
  return worst;
}

// The shape of a triangle: the sine of its smallest angle and its radius ratio 2r/R (1 for
// an equilateral triangle); both -1 for a triangle turned over or flat. The start values,
// above any triangle's, make the worst of no triangles.
struct Shape {
  double sine = 2.0, ratio = 2.0;
};

Shape shape(int c) {
  const int a = corner(c, 0), b = corner(c, 1), d = corner(c, 2);
  const double area2 = left_of(a, b, d);
  if (!(area2 > 0.0)) return {-1.0, -1.0};
  const auto length = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
  const double l0 = length(X(b) - X(a), Y(b) - Y(a)), l1 = length(X(d) - X(b), Y(d) - Y(b)),
               l2 = length(X(a) - X(d), Y(a) - Y(d));
  // the smallest angle lies between the two longer sides
  const double shortest = std::min({l0, l1, l2});
  const double longer = l0 * l1 * l2 / shortest;  // the product of the two longer sides
  return {area2 / longer, 4.0 * area2 * area2 / ((l0 + l1 + l2) * l0 * l1 * l2)};
}

Shape worse(const Shape& p, const Shape& q) { return {std::min(p.sine, q.sine), std::min(p.ratio, q.ratio)}; }

// The worst triangles of a vertex are better in `now` than in `was`: neither measure is
// lower, and one is higher.
bool better(const Shape& now, const Shape& was) {
  return now.sine >= was.sine && now.ratio >= was.ratio && (now.sine > was.sine || now.ratio > was.ratio);
}

// The vertex of triangle c that is neither p nor q.
int third_vertex(int c, int p, int q) {
  for (int k = 0; k < 3; ++k)
    if (corner(c, k) != p && corner(c, k) != q) return corner(c, k);
  fatal_stop("Stopped in fd2d1", 9);
}

bool holds(int c, int v) { return corner(c, 0) == v || corner(c, 1) == v || corner(c, 2) == v; }

// The faces of every triangle (three each) and the triangles of every face (the two lowest
// numbered, 0 where there is none), kept as faces are swapped.
struct FaceTriangles {
  std::vector<int> tri_faces, face_tris;

  void make() {
    const int nv = msh.NVERTT, nf = msh.NFACET, nc = msh.NCELLT;
    std::vector<int> start(at(nv) + 2, 0), faces(at(2 * nf) + 1, 0);
    for (int f = 1; f <= nf; ++f)
      for (int k = 0; k < 2; ++k) ++start[at(face_end(f, k) + 1)];
    for (int v = 1; v <= nv; ++v) start[at(v + 1)] += start[at(v)];
    std::vector<int> fill(start);
    for (int f = 1; f <= nf; ++f)
      for (int k = 0; k < 2; ++k) faces[at(++fill[at(face_end(f, k))])] = f;
    tri_faces.assign(at(3 * nc) + 1, 0);
    face_tris.assign(at(2 * nf) + 1, 0);
    for (int c = 1; c <= nc; ++c)
      for (int k = 0; k < 3; ++k) {
        const int u = corner(c, k), w = corner(c, (k + 1) % 3);
        for (int e = start[at(u)] + 1; e <= start[at(u + 1)]; ++e) {
          const int f = faces[at(e)];
          if (face_end(f, 0) + face_end(f, 1) - u != w) continue;
          tri_faces[at(3 * c - 2 + k)] = f;
          if (face_tris[at(2 * f - 1)] == 0)
            face_tris[at(2 * f - 1)] = c;
          else if (face_tris[at(2 * f)] == 0)
            face_tris[at(2 * f)] = c;
          break;
        }
      }
  }
  // The face of triangle c between u and w.
  int face_of(int c, int u, int w) const {
    for (int k = 0; k < 3; ++k) {
      const int f = tri_faces[at(3 * c - 2 + k)];
      if (f != 0 && ((face_end(f, 0) == u && face_end(f, 1) == w) || (face_end(f, 0) == w && face_end(f, 1) == u)))
        return f;
    }
    return 0;
  }
  // Face f now belongs to triangle `to` where it belonged to `from`.
  void move_face(int f, int from, int to) {
    if (f == 0) return;
    int* pair = &face_tris[at(2 * f - 1)];
    if (pair[0] == from)
      pair[0] = to;
    else if (pair[1] == from)
      pair[1] = to;
    if (pair[1] != 0 && pair[0] > pair[1]) std::swap(pair[0], pair[1]);
  }
};

// The two lowest-numbered triangles holding both p and q, by a scan of all triangles.
void scan_triangles(int p, int q, int (&found)[2]) {
  found[0] = found[1] = 0;
  int n = 0;
  for (int c = 1; c <= msh.NCELLT && n < 2; ++c)
    if (holds(c, p) && holds(c, q)) found[n++] = c;
}

}  // namespace

void diag_swap(bool scan) {
  zan::say("");
  zan::say(" *** Doing Diagonal Swapping ");
  zan::say("");
  FaceTriangles ft;
  if (!scan) ft.make();
  for (int f = 1; f <= msh.NFACET; ++f) {
    const int p = face_end(f, 0), q = face_end(f, 1);
    if (gg.IUNIF != 1 && int2pt(X(p), Y(p), X(q), Y(q)).s > 2.0) continue;  // stretched faces stay
    int found[2] = {0, 0};
    if (scan) {
      scan_triangles(p, q, found);
    } else {
      found[0] = ft.face_tris[at(2 * f - 1)];
      found[1] = ft.face_tris[at(2 * f)];
    }
    int tl = 0, tr = 0, cl = 0, cr = 0;
    for (int c : found) {
      if (c == 0) continue;
      const int w = third_vertex(c, p, q);
      if (left_of(p, q, w) >= 0.0) {
        tl = c;
        cl = w;
      } else {
        tr = c;
        cr = w;
      }
    }
    if (tl == 0 || tr == 0) continue;
    // only a convex quadrilateral p, cR, q, cL can take the other diagonal
    if (!(left_of(cl, cr, q) >= 0.0 && left_of(cl, cr, p) <= 0.0)) continue;
    const double now = std::max(worst_cosine(p, q, cl), worst_cosine(q, p, cr));
    const double swapped = std::max(worst_cosine(cl, cr, q), worst_cosine(p, cr, cl));
    if (!(swapped < now)) continue;
    int faces_l[3] = {}, faces_r[3] = {};
    if (!scan) {
      faces_l[0] = f;
      faces_l[1] = ft.face_of(tr, cr, q);
      faces_l[2] = ft.face_of(tl, q, cl);
      faces_r[0] = f;
      faces_r[1] = ft.face_of(tr, p, cr);
      faces_r[2] = ft.face_of(tl, cl, p);
    }
    face_end(f, 0) = cl;
    face_end(f, 1) = cr;
    corner(tl, 0) = cl;
    corner(tl, 1) = cr;
    corner(tl, 2) = q;
    corner(tr, 0) = p;
    corner(tr, 1) = cr;
    corner(tr, 2) = cl;
    if (!scan) {
      ft.move_face(faces_l[1], tr, tl);
      ft.move_face(faces_r[2], tl, tr);
      for (int k = 0; k < 3; ++k) {
        ft.tri_faces[at(3 * tl - 2 + k)] = faces_l[k];
        ft.tri_faces[at(3 * tr - 2 + k)] = faces_r[k];
      }
    }
  }
}

// Gauss-Seidel sweeps over the interior vertices in number order. The spring's place of a
// vertex is the mean of its neighbours weighted by the stored lengths of the faces to them
// (a longer face pulls harder); the vertex goes there, or halfway there, only when its
// worst triangle gets better: neither the smallest angle nor the radius ratio of the
// triangles round it falls, and one of them rises. Near a curved boundary the spring's
// place can lie in worse triangles than the vertex has; it then stays. Since only the
// triangles round a vertex change when it moves, no sweep lowers the mesh's smallest angle
// or raises its largest aspect. A moved vertex gives its faces their new lengths at once.
void smooth_vertices() {
  const int nv = msh.NVERTT, nf = msh.NFACET, nc = msh.NCELLT;
  // the faces at every vertex, with the vertex at their other end, in face order
  std::vector<int> ptr(at(nv) + 1, 0), nbr(at(2 * nf) + 1, 0), nbr_face(at(2 * nf) + 1, 0);
  for (int f = 1; f <= nf; ++f)
    for (int k = 0; k < 2; ++k) ++ptr[at(face_end(f, k))];
  for (int v = 1; v <= nv; ++v) ptr[at(v)] += ptr[at(v - 1)];
  std::vector<int> fill(ptr.begin(), ptr.end() - 1);  // entry v: entries of v so far, from ptr(v-1)
  fill.insert(fill.begin(), 0);
  for (int f = 1; f <= nf; ++f)
    for (int k = 0; k < 2; ++k) {
      const int v = face_end(f, k);
      const int e = ++fill[at(v)];
      nbr[at(e)] = face_end(f, 1 - k);
      nbr_face[at(e)] = f;
    }
  // the triangles at every vertex
  std::vector<int> tptr(at(nv) + 1, 0), tri(at(3 * nc) + 1, 0);
  for (int c = 1; c <= nc; ++c)
    for (int k = 0; k < 3; ++k) ++tptr[at(corner(c, k))];
  for (int v = 1; v <= nv; ++v) tptr[at(v)] += tptr[at(v - 1)];
  std::vector<int> tfill(tptr.begin(), tptr.end() - 1);
  tfill.insert(tfill.begin(), 0);
  for (int c = 1; c <= nc; ++c)
    for (int k = 0; k < 3; ++k) tri[at(++tfill[at(corner(c, k))])] = c;
  const auto around = [&](int v) {
    Shape worst;
    for (int e = tptr[at(v - 1)] + 1; e <= tptr[at(v)]; ++e) worst = worse(worst, shape(tri[at(e)]));
    return worst;
  };
  // A vertex whose neighbours have not moved since it was last looked at, nor it, would be
  // refused again: `changed` holds the step of the last move at or next to each vertex,
  // `looked` the step each was last looked at.
  std::vector<long> changed(at(nv) + 1, 1), looked(at(nv) + 1, 0);
  long step_count = 1;
  const int iterations = gg.IUNIF == 1 ? 40 : 4;
  for (int it = 1; it <= iterations; ++it) {
    bool moved = false;
    for (int v = ugw.NBV + 1; v <= nv; ++v) {
      if (changed[at(v)] <= looked[at(v)]) continue;
      looked[at(v)] = ++step_count;
      double sw = 0.0, sx = 0.0, sy = 0.0;
      for (int e = ptr[at(v - 1)] + 1; e <= ptr[at(v)]; ++e) {
        const double w = ugw.FACE_LEN[at(nbr_face[at(e)])];
        sw += w;
        sx += w * X(nbr[at(e)]);
        sy += w * Y(nbr[at(e)]);
      }
      if (!(sw > 0.0)) continue;
      // the spring's place, or halfway to it, when the worst triangle at v gets better there
      const double x0 = X(v), y0 = Y(v);
      const Shape now = around(v);
      bool taken = false;
      for (const double step : {1.0, 0.5}) {
        msh.X[at(v)] = x0 + step * (sx / sw - x0);
        msh.Y[at(v)] = y0 + step * (sy / sw - y0);
        if ((taken = better(around(v), now))) break;
      }
      if (!taken) {
        msh.X[at(v)] = x0;
        msh.Y[at(v)] = y0;
        continue;
      }
      moved = true;
      changed[at(v)] = ++step_count;
      for (int e = ptr[at(v - 1)] + 1; e <= ptr[at(v)]; ++e) {
        const int n = nbr[at(e)], f = nbr_face[at(e)];
        changed[at(n)] = step_count;
        ugw.FACE_LEN[at(f)] = std::hypot(X(v) - X(n), Y(v) - Y(n));
      }
    }
    if (!moved) break;  // the next pass would find the same
  }
}

void vertex_elevations() {
  for (int v = 1; v <= msh.NVERTT; ++v) {
    std::array<double, 3> w{};
    const std::array<int, 3>& t = background_weights(X(v), Y(v), w);
    double z = 0.0;
    for (int k = 0; k < 3; ++k) z += w[at(k)] * gg.BKP[at(t[at(k)])][2];
    msh.ELEV[at(v)] = z;
  }
}

}  // namespace pre
