// The boundary of an unstructured mesh: the BD-LINE command, the size field, the division
// of straight and circular lines into boundary faces and the initial front.
//
// With a uniform size h a straight line takes steps of h while at least 2.5 h is left, then
// ends in one face (below 1.25 h) or two equal ones; a circular line does the same along its
// arc, its faces carrying arc lengths. With a background field the step is h at its start
// point, scaled until its length in the local metric (spacing h, stretching s along (c, sn))
// lies within 0.8 and 1.2.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr int max_line_passes = 500;  // steps along one line
constexpr double pi = 3.14159265358979323846;

const CapacityMessages lsegm_limits{"Nface in Lsegm exceeds limit", "Nvert in Lsegm exceeds limit",
                                    "NFRFC in Lsegm exceeds limit", "NFRVT in Lsegm exceeds limit"};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Word k as an integer; a word that is not one stops the run naming it.
int bdline_int(const WordBuf& wb, int k) {
  int err = 0;
  const int v = word_to_int(word(wb, k), err);
  if (err != 0)
    fatal_stop("BD-LINE command wrong: word " + zan::fmt_I(k, 0) + ", " +
                   zan::not_a_number(word(wb, k), zan::NumberKind::integer),
               wb.nwords);
  return v;
}

// A face from vertex p to q, put at the end of the front (sorted once the boundary is whole).
void boundary_face(int p, int q, double length) {
  const int f = append_face(p, q, length, lsegm_limits);
  if (ugw.Nfrfc + 1 > max_front) fatal_stop(lsegm_limits.nfrfc, ugw.Nfrfc + 1);
  ++ugw.Nfrfc;
  ugw.FRHEAP[at(ugw.Nfrfc)] = f;
  ugw.FRHEAP_POS[at(f)] = ugw.Nfrfc;
}

// " BD-LINE n" of the line being divided, for the messages of its division.
std::string of_line() {
  return ugw.line_dividing > 0 ? " BD-LINE " + zan::fmt_I(ugw.line_dividing, 0) : std::string(" a BD-LINE");
}

void count_pass(int& passes) {
  if (++passes > max_line_passes)
    fatal_stop("Icount in Lsegm exceeds " + zan::fmt_I(max_line_passes, 0) + " steps along" + of_line() +
                   ": a line is divided into 500 faces at most",
               max_line_passes);
}

[[noreturn]] void unsettled_step(long code) {
  fatal_stop("Stopped in getdst Ict9: the steps along" + of_line() +
                 " do not settle to the size field's spacing and stretching",
             code);
}

double X(int v) { return msh.X[at(v)]; }
double Y(int v) { return msh.Y[at(v)]; }

// Length of the step (dx, dy) in the metric of the field f: 1 is the wanted size.
double metric_length(double dx, double dy, const SizeField& f) {
  const double along = (dx * f.c + dy * f.sn) / f.s, across = dy * f.c - dx * f.sn;
  return std::sqrt(along * along + across * across) / f.h;
}

bool settled(double l) { return l >= 0.8 && l <= 1.2; }

void uniform_straight(int P, int E) {
  const double h = gg.HUNIF;
  int passes = 0;
  for (;;) {
    count_pass(passes);
    const double dx = X(E) - X(P), dy = Y(E) - Y(P), D = std::hypot(dx, dy);
    if (D < 1.25 * h) {
      boundary_face(P, E, D);
      return;
    }
    if (D < 2.5 * h) {
      const int M = append_vertex(X(P) + 0.5 * dx, Y(P) + 0.5 * dy, lsegm_limits);
      boundary_face(P, M, 0.5 * D);
      boundary_face(M, E, 0.5 * D);
      return;
    }
    const int Q = append_vertex(X(P) + dx * h / D, Y(P) + dy * h / D, lsegm_limits);
    boundary_face(P, Q, h);
    P = Q;
  }
}

void field_straight(int P, int E) {
  int passes = 0;
  for (;;) {
    count_pass(passes);
    const double ex = X(E) - X(P), ey = Y(E) - Y(P), D = std::hypot(ex, ey);
    const SizeField f = int2pt(X(P), Y(P), X(P), Y(P));
    double r = f.h / D, dx = ex * r, dy = ey * r;
    for (int test = 1;; ++test) {
      if (test > 2) unsettled_step(3);
      const double l = metric_length(dx, dy, f);
      if (settled(l)) break;
      dx /= l;
      dy /= l;
      r /= l;
    }
    if (r > 0.8) {
      boundary_face(P, E, D);
      return;
    }
    if (r > 0.4) {
      const int M = append_vertex(X(P) + 0.5 * ex, Y(P) + 0.5 * ey, lsegm_limits);
      boundary_face(P, M, 0.5 * D);
      boundary_face(M, E, 0.5 * D);
      return;
    }
    const int Q = append_vertex(X(P) + dx, Y(P) + dy, lsegm_limits);
    boundary_face(P, Q, r * D);
    P = Q;
  }
}

int arc_vertex(const Circle& c, double phi) {
  const auto q = c.at(phi);
  return append_vertex(q[0], q[1], lsegm_limits);
}

void uniform_circular(int P, int E, const Circle& c) {
  const double h = gg.HUNIF;
  double phi = 0.0;
  int passes = 0;
  for (;;) {
    count_pass(passes);
    const double rest = (c.theta - phi) * c.sigma * c.R;
    if (rest < 1.25 * h) {
      boundary_face(P, E, rest);
      return;
    }
    if (rest < 2.5 * h) {
      const int M = arc_vertex(c, 0.5 * (phi + c.theta));
      boundary_face(P, M, 0.5 * rest);
      boundary_face(M, E, 0.5 * rest);
      return;
    }
    phi += c.sigma * h / c.R;
    const int Q = arc_vertex(c, phi);
    boundary_face(P, Q, h);
    P = Q;
  }
}

void field_circular(int P, int E, const Circle& c) {
  double phi = 0.0;
  int passes = 0;
  for (;;) {
    count_pass(passes);
    const SizeField f = int2pt(X(P), Y(P), X(P), Y(P));
    double dphi = c.sigma * f.h / c.R;
    for (int test = 1;; ++test) {
      if (test > 9) unsettled_step(10);
      const auto q = c.at(phi + dphi);
      const double l = metric_length(q[0] - X(P), q[1] - Y(P), f);
      if (settled(l)) break;
      dphi *= (1.0 + l) / (2.0 * l);
    }
    const double ratio = dphi / (c.theta - phi), rest = c.sigma * c.R * (c.theta - phi);
    if (ratio > 0.8) {
      boundary_face(P, E, rest);
      return;
    }
    if (ratio > 0.4) {
      const int M = arc_vertex(c, 0.5 * (phi + c.theta));
      boundary_face(P, M, 0.5 * rest);
      boundary_face(M, E, 0.5 * rest);
      return;
    }
    const int Q = arc_vertex(c, phi + dphi);
    boundary_face(P, Q, c.sigma * c.R * dphi);
    phi += dphi;
    P = Q;
  }
}

// The vertex of BD-POINT `id`, made at the next number when the point has none.
int boundary_vertex(int id) {
  const int row = gg.ID_NODE[at(id)];
  int& v = ugw.bdp_vertex[at(row)];
  if (v == 0) {
    const auto& p = gg.BDP[at(row)];
    v = append_vertex(p[0], p[1], lsegm_limits);
    ugw.vertex_bdp[at(v)] = id;
  }
  return v;
}

int end_point(const std::array<int, 3>& line) { return line[2] == -10 ? line[1] : line[2]; }

}  // namespace

std::array<double, 2> Circle::at(double phi) const {
  const double cs = std::cos(phi), sn = std::sin(phi);
  return {xc + R * (ux * cs - uy * sn), yc + R * (ux * sn + uy * cs)};
}

void bdline(const WordBuf& wb) {
  const std::string& type = word(wb, 2);
  if (key_match(type, "STRAIGHT", 8)) {
    if (wb.nwords != 5) fatal_stop("BD-LINE STRAIGHT needs 5 words", wb.nwords);
  } else if (key_match(type, "CIRCULAR", 5)) {
    if (wb.nwords != 6) fatal_stop("BD-LINE CIRCULAR needs 6 words", wb.nwords);
  } else {
    fatal_stop("Wrong Line-Type in BD-LINE command", 1);
  }
  if (gg.NBLSEG + 1 > MXLSEG) fatal_stop("NBLSEG exceeds MXLSEG in bdline", 1);
  if (bdline_int(wb, 3) != gg.NBLSEG + 1) fatal_stop("ID of BD-LINE command nonconsective", 1);
  // the points by id, as every command names them; each must be defined
  std::array<int, 3> points{0, 0, -10};
  for (int k = 4; k <= wb.nwords; ++k) {
    const int id = bdline_int(wb, k);
    bd_point(id, "BD-LINE command wrong");
    points[at(k - 4)] = id;
  }
  ++gg.NBLSEG;
  gg.BDLINE[at(gg.NBLSEG)] = points;
}

const std::array<int, 3>& background_weights(double x, double y, std::array<double, 3>& w) {
  const int e = findel(x, y, gg.NBKEL, gg.BKEL, gg.BKP);
  const std::array<int, 3>& t = gg.BKEL[at(e)];
  const auto& p1 = gg.BKP[at(t[0])];
  const auto& p2 = gg.BKP[at(t[1])];
  const auto& p3 = gg.BKP[at(t[2])];
  if (!((p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1]) > 0.0))
    fatal_stop("Negtive area detected INT2PT: BKG-ELEMENT " + zan::fmt_I(e, 0) +
                   " runs clockwise or has no area; its background points run counter-clockwise",
               1);
  w = {};
  triangle_holds(x, y, {p1[0], p1[1]}, {p2[0], p2[1]}, {p3[0], p3[1]}, w);
  return t;
}

SizeField int2pt(double x1, double y1, double x2, double y2) {
  std::array<double, 3> w{};
  const std::array<int, 3>& t = background_weights(0.5 * (x1 + x2), 0.5 * (y1 + y2), w);
  SizeField f;
  double c = 0.0, sn = 0.0;
  f.h = f.s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const auto& e = gg.element_feature[at(t[at(k)])];
    f.h += w[at(k)] * e[0];
    f.s += w[at(k)] * e[1];
    c += w[at(k)] * e[2];
    sn += w[at(k)] * e[3];
  }
  const double len = std::hypot(c, sn);
  f.c = c / len;
  f.sn = sn / len;
  return f;
}

Circle bdcirc(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double det = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
  if (std::abs(det) < 1.0e-10)
    fatal_stop("Stopped in bdcirc: the three points of" + of_line() +
                   " lie on one straight line, which no circle runs through",
               1);
  const double g = ((x1 + x2) * (x2 - x1) + (y1 + y2) * (y2 - y1)) / 2.0;
  const double k = ((x1 + x3) * (x3 - x1) + (y1 + y3) * (y3 - y1)) / 2.0;
  Circle c;
  c.xc = ((y3 - y1) * g - (y2 - y1) * k) / det;
  c.yc = ((x2 - x1) * k - (x3 - x1) * g) / det;
  c.R = std::hypot(x1 - c.xc, y1 - c.yc);
  c.ux = (x1 - c.xc) / c.R;
  c.uy = (y1 - c.yc) / c.R;
  // counter-clockwise angle from the ray to the first point, in [0, 2 pi)
  const auto angle = [&](double x, double y) {
    const double vx = (x - c.xc) / c.R, vy = (y - c.yc) / c.R;
    double phi = std::asin(std::clamp(c.ux * vy - c.uy * vx, -1.0, 1.0));
    if (c.ux * vx + c.uy * vy < 0.0) phi = pi - phi;
    if (phi < 0.0) phi += 2.0 * pi;
    return phi;
  };
  const double phi2 = angle(x2, y2), phi3 = angle(x3, y3);
  c.theta = phi2 <= phi3 ? phi3 : phi3 - 2.0 * pi;
  c.sigma = c.theta >= 0.0 ? 1.0 : -1.0;
  return c;
}

void lsegm(int type, int first, int middle, int last) {
  if (type == 1) {
    if (gg.IUNIF == 1)
      uniform_straight(first, last);
    else
      field_straight(first, last);
    return;
  }
  const auto& m = gg.BDP[at(middle)];
  const Circle c = bdcirc(X(first), Y(first), m[0], m[1], X(last), Y(last));
  if (gg.IUNIF == 1)
    uniform_circular(first, last, c);
  else
    field_circular(first, last, c);
}

void ifront() {
  for (int i = 1; i <= gg.NBLSEG; ++i) {
    const auto& line = gg.BDLINE[at(i)];
    boundary_vertex(line[0]);
    boundary_vertex(end_point(line));
  }
  for (int i = 1; i <= gg.NBLSEG; ++i) {
    const auto& line = gg.BDLINE[at(i)];
    const int first = ugw.bdp_vertex[at(gg.ID_NODE[at(line[0])])];
    const int last = ugw.bdp_vertex[at(gg.ID_NODE[at(end_point(line))])];
    if (first == last)
      fatal_stop("BD-LINE " + zan::fmt_I(i, 0) + " ends where it starts, at BD-POINT " + zan::fmt_I(line[0], 0), i);
    ugw.line_dividing = i;
    lsegm(line[2] == -10 ? 1 : 2, first, line[2] == -10 ? 0 : gg.ID_NODE[at(line[1])], last);
    gg.BDLINE_PTR[at(i)] = msh.NFACET;
  }
  ugw.line_dividing = 0;
  // shortest face first: an ascending list is a heap
  for (int k = 1; k <= ugw.Nfrfc; ++k) {
    ugw.key[at(k)] = ugw.FACE_LEN[at(ugw.FRHEAP[at(k)])];
    ugw.perm[at(k)] = ugw.FRHEAP[at(k)];
  }
  sort(ugw.Nfrfc, ugw.key, ugw.perm);
  for (int k = 1; k <= ugw.Nfrfc; ++k) {
    ugw.FRHEAP[at(k)] = ugw.perm[at(k)];
    ugw.FRHEAP_POS[at(ugw.perm[at(k)])] = k;
  }
}

// Quicksort on the median of three with insertion sort for short runs, the larger part of
// a partition kept on a stack of 50 and the smaller sorted first.
void sort(int n, std::vector<double>& a, std::vector<int>& b) {
  constexpr int M = 7, NSTACK = 50;
  std::array<int, NSTACK + 1> stack{};
  int jstack = 0, l = 1, ir = n;
  const auto swap = [&](int i, int j) {
    std::swap(a[at(i)], a[at(j)]);
    std::swap(b[at(i)], b[at(j)]);
  };
  for (;;) {
    if (ir - l < M) {
      for (int j = l + 1; j <= ir; ++j) {
        const double ka = a[at(j)];
        const int kb = b[at(j)];
        int i = j - 1;
        for (; i >= l && a[at(i)] > ka; --i) {
          a[at(i + 1)] = a[at(i)];
          b[at(i + 1)] = b[at(i)];
        }
        a[at(i + 1)] = ka;
        b[at(i + 1)] = kb;
      }
      if (jstack == 0) return;
      ir = stack[at(jstack--)];
      l = stack[at(jstack--)];
    } else {
      const int k = (l + ir) / 2;
      swap(k, l + 1);
      if (a[at(l)] > a[at(ir)]) swap(l, ir);
      if (a[at(l + 1)] > a[at(ir)]) swap(l + 1, ir);
      if (a[at(l)] > a[at(l + 1)]) swap(l, l + 1);
      int i = l + 1, j = ir;
      const double ka = a[at(l + 1)];
      const int kb = b[at(l + 1)];
      for (;;) {
        do ++i;
        while (a[at(i)] < ka);
        do --j;
        while (a[at(j)] > ka);
        if (j < i) break;
        swap(i, j);
      }
      a[at(l + 1)] = a[at(j)];
      b[at(l + 1)] = b[at(j)];
      a[at(j)] = ka;
      b[at(j)] = kb;
      jstack += 2;
      if (jstack > NSTACK) throw zan::Stop(zan::Stop::plain, "\n Stoped in sort: Nstack too small");
      if (ir - i + 1 >= j - l) {
        stack[at(jstack)] = ir;
        stack[at(jstack - 1)] = i;
        ir = j - 1;
      } else {
        stack[at(jstack)] = j - 1;
        stack[at(jstack - 1)] = l;
        l = i;
      }
    }
  }
}

}  // namespace pre
