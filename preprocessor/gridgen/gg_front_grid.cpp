// The bucket grid of the advancing front: square buckets over the region, each listing the
// front vertices that lie in it and the front faces whose midpoint does. A step of the front
// looks for candidates and crossings in the buckets round the face instead of along the whole
// front; the look-up returns list positions in ascending order, so that the step tests them
// in the order a scan of the whole front takes and makes every choice the same. The faces
// whose last try failed are listed too, each with the box round that try's look-ups, until a
// front face enters or leaves across it: until then the try would fail again.
#include <algorithm>
#include <cmath>
#include <limits>

#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The column (row) of x (y); points outside the grid count in its edge buckets. The map only
// grows with x, so a point inside a box always falls in the buckets of the box's corners.
int column(double x, double x0, int n) {
  const double s = std::floor((x - x0) / ugw.grid_w);
  if (!(s > 0.0)) return 0;
  return s >= n - 1 ? n - 1 : static_cast<int>(s);
}
int bucket_of(double x, double y) {
  return column(y, ugw.grid_y0, ugw.grid_ny) * ugw.grid_nx + column(x, ugw.grid_x0, ugw.grid_nx);
}

int face_end(int f, int k) { return ugw.GEN_LFCVT2[at(2 * f - 2 + k)]; }
int face_bucket(int f) {
  const int p = face_end(f, 1), q = face_end(f, 2);
  return bucket_of(0.5 * (msh.X[at(p)] + msh.X[at(q)]), 0.5 * (msh.Y[at(p)] + msh.Y[at(q)]));
}

void link(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int b, int e) {
  const int first = head[at(b)];
  next[at(e)] = first;
  prev[at(e)] = 0;
  if (first != 0) prev[at(first)] = e;
  head[at(b)] = e;
}

void unlink(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int b, int e) {
  const int n = next[at(e)], p = prev[at(e)];
  if (p != 0)
    next[at(p)] = n;
  else
    head[at(b)] = n;
  if (n != 0) prev[at(n)] = p;
  next[at(e)] = prev[at(e)] = 0;
}

// Far more than the rounding of the coordinates of a box.
double slack_of(double x0, double x1, double y0, double y1) {
  return 1.0e-9 * (std::abs(x0) + std::abs(x1) + std::abs(y0) + std::abs(y1) + ugw.grid_w);
}

// The positions of the entries of the buckets that cover the box, sorted. The box is widened
// by far more than the rounding of the coordinates, so that a point the caller's exact test
// finds inside cannot be missed.
template <class Position>
int gather(const std::vector<int>& head, const std::vector<int>& next, double x0, double x1, double y0, double y1,
           Position position) {
  const double slack = slack_of(x0, x1, y0, y1);
  x0 -= slack;
  x1 += slack;
  y0 -= slack;
  y1 += slack;
  const int i0 = column(x0, ugw.grid_x0, ugw.grid_nx), i1 = column(x1, ugw.grid_x0, ugw.grid_nx);
  const int j0 = column(y0, ugw.grid_y0, ugw.grid_ny), j1 = column(y1, ugw.grid_y0, ugw.grid_ny);
  int n = 0;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i)
      for (int e = head[at(j * ugw.grid_nx + i)]; e != 0; e = next[at(e)]) ugw.near[at(++n)] = position(e);
  std::sort(ugw.near.begin() + 1, ugw.near.begin() + 1 + n);
  return n;
}

double* fail_box(int f) { return &ugw.grid_fail_box[4 * at(f)]; }
int fail_bucket(int f) {
  const double* b = fail_box(f);
  return bucket_of(0.5 * (b[0] + b[1]), 0.5 * (b[2] + b[3]));
}
void unlist_failure(int f) {
  unlink(ugw.grid_fail_head, ugw.grid_fail_next, ugw.grid_fail_prev, fail_bucket(f), f);
  ugw.grid_fail_prev[at(f)] = -1;
}

// The front has changed in the box: a failed face whose box meets it is tried again.
void front_changed(double x0, double x1, double y0, double y1) {
  // a failure box meets the box only when its centre lies within half its sides of it
  const double r = ugw.grid_fail_reach * (1.0 + 1.0e-9) + slack_of(x0, x1, y0, y1);
  const int i0 = column(x0 - r, ugw.grid_x0, ugw.grid_nx), i1 = column(x1 + r, ugw.grid_x0, ugw.grid_nx);
  const int j0 = column(y0 - r, ugw.grid_y0, ugw.grid_ny), j1 = column(y1 + r, ugw.grid_y0, ugw.grid_ny);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i)
      for (int f = ugw.grid_fail_head[at(j * ugw.grid_nx + i)]; f != 0;) {
        const int next = ugw.grid_fail_next[at(f)];
        const double* b = fail_box(f);
        if (x0 <= b[1] && x1 >= b[0] && y0 <= b[3] && y1 >= b[2]) unlist_failure(f);
        f = next;
      }
}

// The look-up of a try covers the box: so does the try's failure box.
void looked_at(double x0, double x1, double y0, double y1) {
  std::array<double, 4>& b = ugw.grid_looked;
  b[0] = std::min(b[0], x0);
  b[1] = std::max(b[1], x1);
  b[2] = std::min(b[2], y0);
  b[3] = std::max(b[3], y1);
}

int every_position(int count) {
  for (int i = 1; i <= count; ++i) ugw.near[at(i)] = i;
  return count;
}

}  // namespace

void front_grid_on() {
  // the grid covers the vertices made so far (the boundary), in buckets of grid_side mean
  // lengths of the front's faces, as many as the grid may hold
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0, length = 0.0;
  if (msh.NVERTT > 0) {
    xmin = xmax = msh.X[1];
    ymin = ymax = msh.Y[1];
  }
  for (int v = 2; v <= msh.NVERTT; ++v) {
    xmin = std::min(xmin, msh.X[at(v)]);
    xmax = std::max(xmax, msh.X[at(v)]);
    ymin = std::min(ymin, msh.Y[at(v)]);
    ymax = std::max(ymax, msh.Y[at(v)]);
  }
  for (int i = 1; i <= ugw.Nfrfc; ++i) length += ugw.FACE_LEN[at(ugw.FRHEAP[at(i)])];
  double w = ugw.Nfrfc > 0 ? ugw.grid_side * length / ugw.Nfrfc : 0.0;
  const double wx = xmax - xmin, wy = ymax - ymin;
  if (!(w > 0.0) || !std::isfinite(w)) w = std::max(wx, wy);
  if (!(w > 0.0)) w = 1.0;
  if (wx / w * (wy / w) > 0.9 * max_grid_buckets) w = std::sqrt(wx * wy / (0.9 * max_grid_buckets));
  ugw.grid_w = w;
  ugw.grid_x0 = xmin;
  ugw.grid_y0 = ymin;
  ugw.grid_nx = std::max(1, std::min(max_grid_buckets, static_cast<int>(wx / w) + 1));
  ugw.grid_ny = std::max(1, std::min(max_grid_buckets / ugw.grid_nx, static_cast<int>(wy / w) + 1));
  // the lists at their capacities, before the first step
  const std::size_t buckets = at(ugw.grid_nx) * at(ugw.grid_ny);
  ugw.grid_vhead.assign(buckets, 0);
  ugw.grid_fhead.assign(buckets, 0);
  ugw.grid_fail_head.assign(buckets, 0);
  ugw.grid_vnext.assign(at(max_gen_vertices) + 1, 0);
  ugw.grid_vprev.assign(at(max_gen_vertices) + 1, 0);
  ugw.grid_fnext.assign(at(max_gen_faces) + 1, 0);
  ugw.grid_fprev.assign(at(max_gen_faces) + 1, 0);
  ugw.grid_fail_next.assign(at(max_gen_faces) + 1, 0);
  ugw.grid_fail_prev.assign(at(max_gen_faces) + 1, -1);
  ugw.grid_fail_box.assign(4 * at(max_gen_faces) + 4, 0.0);
  ugw.grid_reach = 0.0;
  ugw.grid_fail_reach = 0.0;
  ugw.grid_on = true;
  for (int i = 1; i <= ugw.Nfrvt; ++i) front_grid_vertex(ugw.FRVT[at(i)], true);
  for (int i = 1; i <= ugw.Nfrfc; ++i) front_grid_face(ugw.FRHEAP[at(i)], true);
}

void front_grid_off() { ugw.grid_on = false; }

void front_grid_vertex(int v, bool enter) {
  if (!ugw.grid_on) return;
  const int b = bucket_of(msh.X[at(v)], msh.Y[at(v)]);
  if (enter)
    link(ugw.grid_vhead, ugw.grid_vnext, ugw.grid_vprev, b, v);
  else
    unlink(ugw.grid_vhead, ugw.grid_vnext, ugw.grid_vprev, b, v);
  // a vertex enters or leaves the front only with a face that ends at it, which tells the
  // failed faces round it
}

void front_grid_face(int f, bool enter) {
  if (!ugw.grid_on) return;
  const int b = face_bucket(f);
  const int p = face_end(f, 1), q = face_end(f, 2);
  const double xp = msh.X[at(p)], yp = msh.Y[at(p)], xq = msh.X[at(q)], yq = msh.Y[at(q)];
  if (enter) {
    link(ugw.grid_fhead, ugw.grid_fnext, ugw.grid_fprev, b, f);
    ugw.grid_reach = std::max(ugw.grid_reach, 0.5 * std::max(std::abs(xq - xp), std::abs(yq - yp)));
  } else {
    unlink(ugw.grid_fhead, ugw.grid_fnext, ugw.grid_fprev, b, f);
    if (ugw.grid_fail_prev[at(f)] != -1) unlist_failure(f);
  }
  front_changed(std::min(xp, xq), std::max(xp, xq), std::min(yp, yq), std::max(yp, yq));
}

void front_grid_try() {
  constexpr double huge = std::numeric_limits<double>::max();
  ugw.grid_looked = {huge, -huge, huge, -huge};
}

void front_grid_failed(int f) {
  if (!ugw.grid_on) return;
  const std::array<double, 4>& looked = ugw.grid_looked;
  const double slack = slack_of(looked[0], looked[1], looked[2], looked[3]);
  double* b = fail_box(f);
  b[0] = looked[0] - slack;
  b[1] = looked[1] + slack;
  b[2] = looked[2] - slack;
  b[3] = looked[3] + slack;
  ugw.grid_fail_reach = std::max(ugw.grid_fail_reach, 0.5 * std::max(b[1] - b[0], b[3] - b[2]));
  link(ugw.grid_fail_head, ugw.grid_fail_next, ugw.grid_fail_prev, fail_bucket(f), f);
}

bool front_grid_known_to_fail(int f) { return ugw.grid_on && ugw.grid_fail_prev[at(f)] != -1; }

void front_grid_forget_failures() {
  if (!ugw.grid_on) return;
  for (int i = 1; i <= ugw.Nfrfc; ++i)
    if (ugw.grid_fail_prev[at(ugw.FRHEAP[at(i)])] != -1) unlist_failure(ugw.FRHEAP[at(i)]);
  ugw.grid_fail_reach = 0.0;
}

int front_vertices_near(double x0, double x1, double y0, double y1) {
  if (!ugw.grid_on) return every_position(ugw.Nfrvt);
  looked_at(x0, x1, y0, y1);
  return gather(ugw.grid_vhead, ugw.grid_vnext, x0, x1, y0, y1, [](int v) { return ugw.FRVT_POS[at(v)]; });
}

int front_faces_near(double x0, double x1, double y0, double y1) {
  if (!ugw.grid_on) return every_position(ugw.Nfrfc);
  looked_at(x0, x1, y0, y1);
  // a face meets the box only when its midpoint lies within half its extent of it
  const double r = ugw.grid_reach * (1.0 + 1.0e-9);
  return gather(ugw.grid_fhead, ugw.grid_fnext, x0 - r, x1 + r, y0 - r, y1 + r,
                [](int f) { return ugw.FRHEAP_POS[at(f)]; });
}

}  // namespace pre
