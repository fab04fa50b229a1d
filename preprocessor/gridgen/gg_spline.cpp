// The parametric cubic spline (tangents, cubics, knots, evaluation) and the spline grid
// lines of a structured block: gg_spline checks the command, rd_spline reads its data
// points, gg_splfit places the points along the curve.
#include "preprocessor/gridgen/gg_spline.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr double eps = 1e-20;  // keeps the weights of zero-length chords finite

std::string num(long long v) { return zan::fmt_I(v, 0); }

Point3 operator-(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3 operator+(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point3 operator*(double s, const Point3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double norm(const Point3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
// Divided by the lengths of a and b, the result is the sine of the angle between them;
// spline3d_fit measures bends this way.
double cross_norm(const Point3& a, const Point3& b) {
  return norm({a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
}

// r to the integer power n, as a running product.
double int_power(double r, int n) {
  // n = 0 gives 1. A large ratio can run to infinity here, which gg_spline tests for before the
  // grid line is built.
  double p = 1.0;
  for (int q = 0; q < n; ++q) p *= r;
  return p;
}

}  // namespace

// Gives points 1..N a unit tangent, weighted from the two chords on either side. Points 1 and 2
// and their mirror images at the far end lack some of those neighbours, so two extra points are
// first added beyond each end. N must be at least 3, because the end formulas reach points 3 and
// N-2. P and tan are used from entry 1.
void spline3d_fit(Spline3d& s, const SplineEnds& ends) {
  const int N = s.N;
  const std::vector<Point3>& P = s.P;
  // points -1..N+2 at entries 0..N+3
  std::vector<Point3> e(static_cast<std::size_t>(N) + 4);
  const auto at = [&](int k) -> Point3& { return e[static_cast<std::size_t>(k + 1)]; };
  for (int k = 1; k <= N; ++k) at(k) = P[static_cast<std::size_t>(k)];
  // A closed curve is taken to list its first point again as point N, so the neighbour before
  // point 1 is N-1 and the one after N is 2.
  if (ends.closed) {
    at(0) = at(N - 1);
    at(-1) = at(N - 2);
    at(N + 1) = at(2);
    at(N + 2) = at(3);
  } else {
    // The given points are in order along the curve: left[0] is the farther one and left[1] the
    // one next to point 1.
    if (ends.left_count == 2) {
      at(-1) = ends.left[0];
      at(0) = ends.left[1];
    } else {  // the chords continued linearly
      // The change from chord to chord is kept constant. With coordinates 0, 1, 4 at points 1 to
      // 3, point 0 becomes 1 and point -1 becomes 4, so the chords run -3, -1, 1, 3. Point 0 must
      // be set first, since point -1 is built from it.
      at(0) = 3.0 * at(1) - 3.0 * at(2) + at(3);
      at(-1) = 2.0 * at(0) - 2.0 * at(2) + at(3);
    }
    if (ends.right_count == 2) {
      at(N + 1) = ends.right[0];
      at(N + 2) = ends.right[1];
    } else {
      // The mirror of the left end: coordinates 0, 1, 4 at points N-2 to N continue as 9 and 16.
      // Again the nearer point comes first because the farther one uses it.
      at(N + 1) = 3.0 * at(N) - 3.0 * at(N - 1) + at(N - 2);
      at(N + 2) = 2.0 * at(N + 1) - 2.0 * at(N - 1) + at(N - 2);
    }
  }
  // chords -1..N+1 at entries 0..N+2
  std::vector<Point3> d(static_cast<std::size_t>(N) + 3);
  const auto chord = [&](int k) -> Point3& { return d[static_cast<std::size_t>(k + 1)]; };
  for (int k = -1; k <= N + 1; ++k) chord(k) = at(k + 1) - at(k);

  s.tan.assign(static_cast<std::size_t>(N) + 1, {0.0, 0.0, 0.0});
  for (int k = 1; k <= N; ++k) {
    const Point3 &dm2 = chord(k - 2), &dm1 = chord(k - 1), &d0 = chord(k), &dp1 = chord(k + 1);
    // The weights are crossed: the bend after the point weighs the chord before it, and the
    // reverse. If the curve runs straight on after the point, wa is 0 and the tangent follows the
    // chord d0, so a straight stretch next to a corner stays straight.
    double wa = cross_norm(d0, dp1) / ((norm(d0) + eps) * (norm(dp1) + eps));    // bend after the point
    double wb = cross_norm(dm2, dm1) / ((norm(dm2) + eps) * (norm(dm1) + eps));  // bend before it
    // With no bend on either side both weights would vanish and leave no direction, so the two
    // adjoining chords count equally.
    if (wa < 1e-10 && wb < 1e-10) wa = wb = 0.5;
    const Point3 V = wa * dm1 + wb * d0;
    s.tan[static_cast<std::size_t>(k)] = (1.0 / (norm(V) + eps)) * V;
  }
}

// Makes one cubic per segment k, from point k at u = 0 to point k+1 at u = 1. It needs the
// tangents of spline3d_fit.
void spline_hermite(Spline3d& s) {
  const int N = s.N;
  s.coef.assign(static_cast<std::size_t>(N), {});
  for (int k = 1; k <= N - 1; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const Point3 d = s.P[i + 1] - s.P[i];
    const double L = norm(d);
    for (std::size_t c = 0; c < 3; ++c) {
      const double u0 = s.tan[i][c], u1 = s.tan[i + 1][c];
      // The end slopes are the unit tangents times the chord length L, since u covers the whole
      // segment. For a straight step d = L = 2 with both tangents 1, the terms are P, 2, 0, 0: a
      // plain line.
      s.coef[i][c] = {s.P[i][c], L * u0, 3.0 * d[c] - (2.0 * u0 + u1) * L, (u0 + u1) * L - 2.0 * d[c]};
    }
  }
}

// Turns the cubics into knots, the share of the curve's length reached at each data point. Lengths
// are sums of 99 short chords per segment, so coef must be filled first.
void spline_arclen(Spline3d& s) {
  const int N = s.N;
  s.knot.assign(static_cast<std::size_t>(N) + 1, 0.0);
  for (int k = 1; k <= N - 1; ++k) {
    const auto& a = s.coef[static_cast<std::size_t>(k)];
    const auto point = [&](double u) {
      Point3 p{};
      for (std::size_t c = 0; c < 3; ++c) p[c] = ((a[c][3] * u + a[c][2]) * u + a[c][1]) * u + a[c][0];
      return p;
    };
    double length = 0.0;
    Point3 before = point(0.0);
    // At j = 99 the fraction is exactly 1, so the last chord ends on the segment's end point.
    for (int j = 1; j <= 99; ++j) {
      // the fraction in single precision, as the knots have always been made
      const Point3 p = point(static_cast<double>(static_cast<float>(j) / 99.0f));
      length += norm(p - before);
      before = p;
    }
    s.knot[static_cast<std::size_t>(k) + 1] = s.knot[static_cast<std::size_t>(k)] + length;
  }
  // the margins keep 0 and 1 within the range despite rounding
  const double total = s.knot[static_cast<std::size_t>(N)] + 1e-15;
  for (int k = 2; k <= N; ++k) s.knot[static_cast<std::size_t>(k)] /= total;
  // The margin in total leaves this quotient just short of 1 at best, yet gg_splfit asks for
  // parameters up to 1.0, so the last knot is set outright.
  s.knot[static_cast<std::size_t>(N)] = 1.0;
  s.knot[1] = -1e-15;
}

// Evaluates the curve at each parameter in sigma, which must not decrease: the segment index k
// carries over from one value to the next and moves forward only. A smaller value that falls
// before the current segment would run k to the end and stop the run.
void splft2(const Spline3d& s, const std::vector<double>& sigma, std::vector<double>& x, std::vector<double>& y,
            std::vector<double>& z) {
  x.resize(sigma.size());
  y.resize(sigma.size());
  z.resize(sigma.size());
  int k = 1;
  for (std::size_t n = 0; n < sigma.size(); ++n) {
    const double t = sigma[n];
    // A value equal to an inner knot stays in the earlier segment, with u = 1. The negated test
    // also sends a NaN past the last segment, into the stop below.
    while (k <= s.N - 1 && !(s.knot[static_cast<std::size_t>(k)] <= t && t <= s.knot[static_cast<std::size_t>(k) + 1]))
      ++k;
    if (k > s.N - 1) throw zan::Stop(zan::Stop::plain, " Error in SPLFT2: X-point value is outside spline set range ");
    const double s0 = s.knot[static_cast<std::size_t>(k)], s1 = s.knot[static_cast<std::size_t>(k) + 1];
    // The share of arc length within the segment serves directly as the cubic's u. The knots must
    // differ here.
    const double u = (t - s0) / (s1 - s0);
    const auto& a = s.coef[static_cast<std::size_t>(k)];
    double v[3];
    for (std::size_t c = 0; c < 3; ++c) v[c] = ((a[c][3] * u + a[c][2]) * u + a[c][1]) * u + a[c][0];
    x[n] = v[0];
    y[n] = v[1];
    z[n] = v[2];
  }
}

namespace {

// Reads the next data row of a spline from the command file into `wb`; `rows` counts them.
void data_row(WordBuf& wb, int& rows) {
  std::string line;
  if (!zan::unit_read_line(unit_grid_cmd, line))
    fatal_stop("Stopped in rd_spline: spline data incomplete, the command file ends in its data rows", rows);
  ++rows;
  ++gg.line_count;
  // Cut before splitting, so text beyond the column limit is not read as values.
  if (line.size() > max_command_columns) line.resize(max_command_columns);
  if (split_words(line, wb)) fatal_stop("Command has wrong number of words rd_spline", 1);
  if (wb.nwords == 0) fatal_stop("No empty row is allowed between spline dataset", 1);
}

// The value lists x, y, z of the data rows: V values each, left points first.
void read_data_rows(Spline3d& s, SplineEnds& ends, int Npoint) {
  // With both ends given and Npoint = 5, V is 9: values 1-2 are the left points, 3-7 data points
  // 1-5, and 8-9 the right points.
  const int L = ends.left_count, R = ends.right_count, V = L + Npoint + R;
  const char* labels[3] = {"X:", "Y:", "Z:"};
  WordBuf wb;
  int rows = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    // Each list begins on a fresh row; words left over after the V-th value of the previous list
    // are dropped.
    data_row(wb, rows);
    if (!key_match(word(wb, 1), labels[c], 2)) {
      zan::say(zan::fmt_I(static_cast<long long>(c) + 1, 5) + word(wb, 1));
      fatal_stop("X: Y: or Z: missing in rd_spline", 1);
    }
    int k = 2;  // the values start after the label
    for (int l = 1; l <= V; ++l) {
      // A list may continue over several rows. Continuation rows carry no label, so their values
      // start at word 1.
      if (k > wb.nwords) {
        data_row(wb, rows);
        k = 1;
      }
      int err = 0;
      const double v = word_to_real(word(wb, k), err);
      if (err != 0)
        fatal_stop("Stopped in rd_spline: value " + num(l) + " of the " + labels[c] + " list, " +
                       zan::not_a_number(word(wb, k), zan::NumberKind::real) + ", line" + zan::fmt_I(gg.line_count, 6),
                   1);
      ++k;
      if (L == 2 && l <= 2)
        ends.left[static_cast<std::size_t>(l - 1)][c] = v;
      else if (R == 2 && l > L + Npoint)
        ends.right[static_cast<std::size_t>(l - L - Npoint - 1)][c] = v;
      else
        s.P[static_cast<std::size_t>(l - L)][c] = v;
    }
  }
}

}  // namespace

// Collects the data points and builds the finished spline. A nonzero arc takes them from the
// stored map arcs with open ends; arc 0 reads the rows that follow the command, with end options
// from word 8 on.
Spline3d rd_spline(const WordBuf& wb, int Npoint, int arc) {
  Spline3d s;
  s.N = Npoint;
  s.P.assign(static_cast<std::size_t>(Npoint) + 1, {0.0, 0.0, 0.0});
  SplineEnds ends;
  if (arc != 0) {
    // ARC_PTR holds running totals: if arc 1 has 4 points, arc 2 starts at entry 5.
    const int first = gg.ARC_PTR[static_cast<std::size_t>(arc - 1)];
    for (int k = 1; k <= Npoint; ++k)
      s.P[static_cast<std::size_t>(k)] = gg.ARC_XYZ[static_cast<std::size_t>(first + k)];
  } else {
    int end_word = 8;
    if (wb.nwords >= 8 && key_match(word(wb, 8), "CLOSE", 5)) {
      ends.closed = true;
      end_word = 9;
    }
    // After CLOSE the end option moves to word 9. Its extra points are still read from the rows,
    // but spline3d_fit ignores them for a closed curve.
    if (wb.nwords >= end_word) {
      const std::string& w = word(wb, end_word);
      if (key_match(w, "LEFT", 4) || key_match(w, "BOTH", 4)) ends.left_count = 2;
      if (key_match(w, "RIGHT", 5) || key_match(w, "BOTH", 4)) ends.right_count = 2;
    }
    read_data_rows(s, ends, Npoint);
  }
  // a segment of no length has no parameter along it
  for (int k = 1; k < Npoint; ++k)
    if (s.P[static_cast<std::size_t>(k)] == s.P[static_cast<std::size_t>(k) + 1])
      fatal_stop("Stopped in rd_spline: " + word(wb, 1) + " data points " + num(k) + " and " + num(k + 1) +
                     " are equal; neighbouring points of a spline must differ",
                 k);
  // The order is fixed: the cubics need the tangents, and the knots need the cubics.
  spline3d_fit(s, ends);
  spline_hermite(s);
  spline_arclen(s);
  return s;
}

// Places the nodes first to last of one grid line on the spline, with a and b as the fixed indices
// in the other two directions. The curve's start always lands on node first. When first equals
// last, that single node gets the start point.
void gg_splfit(const Spline3d& s, GridDirection dir, const BlockShape& blk, int a, int b, int first, int last,
               double ratio, std::vector<double>& X, std::vector<double>& Y, std::vector<double>& ELEV) {
  const int f = std::abs(last - first);
  if (f + 1 > max_spline_points) fatal_stop("Size of Xnd too small in gg_splfit", f + 1);
  std::vector<double> Xnd(static_cast<std::size_t>(f) + 1, 0.0);
  if (f > 0) {
    // The steps h, h*ratio, h*ratio^2 and so on must add up to 1. For ratio 2 and f = 3, h is 1/7
    // and the parameters are 0, 1/7, 3/7, 1. Near ratio 1 the formula tends to 0/0, so equal steps
    // are used.
    const double h = std::abs(ratio - 1.0) < 1e-5 ? 1.0 / f : (ratio - 1.0) / (int_power(ratio, f) - 1.0);
    double grow = 1.0;
    for (int n = 1; n <= f; ++n) {
      // Rounding could push the sum above 1, which splft2 would refuse.
      Xnd[static_cast<std::size_t>(n)] = std::min(Xnd[static_cast<std::size_t>(n) - 1] + h * grow, 1.0);
      grow *= ratio;
    }
  }
  std::vector<double> x, y, z;
  splft2(s, Xnd, x, y, z);
  // A line given backwards is filled downwards: first = 5, last = 2 visits nodes 5, 4, 3, 2.
  const int step = last >= first ? 1 : -1;
  for (int n = 0; n <= f; ++n) {
    const int p = first + n * step;
    const std::size_t e = dir == GridDirection::I   ? blk.point(p, a, b)
                          : dir == GridDirection::J ? blk.point(a, p, b)
                                                    : blk.point(a, b, p);
    X[e] = x[static_cast<std::size_t>(n)];
    Y[e] = y[static_cast<std::size_t>(n)];
    ELEV[e] = z[static_cast<std::size_t>(n)];
  }
}

// Words 2-3 are the fixed indices, 4-5 the first and last node, 6 the growth ratio, and 7 the
// point count or ARC with a map id in word 8. The command itself is checked in full before
// rd_spline reads data rows, and the coordinates are written last.
void gg_spline(const WordBuf& wb) {
  if (wb.nwords < 7) fatal_stop("Wrong ISPLINE etc command NWDS", wb.nwords);
  int v[4] = {};
  // Errors are gathered in any, so a later good conversion cannot hide an earlier bad one.
  int err = 0, any = 0;
  for (int k = 2; k <= 5; ++k) {
    v[k - 2] = word_to_int(word(wb, k), err);
    any |= err;
  }
  const double ratio = word_to_real(word(wb, 6), err);
  any |= err;
  int Npoint = 0, arc = 0, map_id = 0;
  const bool arc_form = key_match(word(wb, 7), "ARC", 3);
  if (arc_form) {
    if (gg.NARC == 0) fatal_stop("Stopped in gg_spline NARC==0", 0);
    map_id = word_to_int(word(wb, 8), err);
    any |= err | (wb.nwords < 8 ? 1 : 0);
  } else {
    // Once map arcs are stored, the form with data rows is refused.
    if (gg.NARC > 0) fatal_stop("Stopped in gg_spline NARC/=0", gg.NARC);
    Npoint = word_to_int(word(wb, 7), err);
    any |= err;
  }
  if (any != 0) fatal_stop("Wrong ISPLINE etc Command", 1);
  if (arc_form) {
    if (map_id < 1 || map_id > MAXARC || gg.ID_ARC[static_cast<std::size_t>(map_id)] == 0)
      fatal_stop("Stopped in gg_spline ARC: map arc " + num(map_id) + " is not defined by the map files read", map_id);
    arc = gg.ID_ARC[static_cast<std::size_t>(map_id)];
    // The count includes both end nodes: an arc with n vertices has n + 2 points, so it needs at
    // least 2 vertices to pass the limit of 4 below.
    Npoint = gg.ARC_PTR[static_cast<std::size_t>(arc)] - gg.ARC_PTR[static_cast<std::size_t>(arc - 1)];
  }
  if (Npoint < 4 || Npoint > max_spline_points) fatal_stop("Wrong ISPLINE command Npoint.ge.4 needed", Npoint);

  const char letter = word(wb, 1)[0];
  const GridDirection dir = letter == 'I' || letter == 'i'   ? GridDirection::I
                            : letter == 'J' || letter == 'j' ? GridDirection::J
                                                             : GridDirection::K;
  const char* message = dir == GridDirection::I   ? "Wrong ISPLINE Command"
                        : dir == GridDirection::J ? "Wrong JSPLINE Command"
                                                  : "Wrong KSPLINE Command";
  const int code = dir == GridDirection::I ? 3 : dir == GridDirection::J ? 4 : 5;
  if (pd.IGFORM != 1) fatal_stop(std::string(message) + ": block commands belong to MESH-TYPE STRUCTURED", code);
  if (gg.blk_cur == 0) fatal_stop(std::string(message) + ": no current block; a BLOCK command comes first", code);
  const BlockShape blk = current_block();
  const int along = dir == GridDirection::I ? blk.I : dir == GridDirection::J ? blk.J : blk.K;
  const int n2 = dir == GridDirection::I ? blk.J : blk.I;
  const int n3 = dir == GridDirection::K ? blk.J : blk.K;
  const auto in = [](int i, int n) { return i >= 1 && i <= n; };
  if (!in(v[2], along) || !in(v[3], along) || !in(v[0], n2) || !in(v[1], n3)) fatal_stop(message, code);
  // a ratio of 0 or below makes the parameters stand still or go back along the curve
  if (!(ratio > 0.0) || !std::isfinite(int_power(ratio, std::abs(v[3] - v[2]))))
    fatal_stop("Wrong ISPLINE etc Command: the ratio " + word(wb, 6) +
                   " must be above 0 and its growth over the line a number",
               1);

  const Spline3d s = rd_spline(wb, Npoint, arc);
  gg_splfit(s, dir, blk, v[0], v[1], v[2], v[3], ratio, msh.X, msh.Y, msh.ELEV);
}

}  // namespace pre
