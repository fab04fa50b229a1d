// face_extrap_cell and face_extrap_face. With w_t = LOUT AREA(t) n(t).(m - c) over the faces
// t of cell P, S the sum of w_t phi_t over t != f and u = 1 - w_f / VOL(P): phi_f =
// (phi(P) + S / VOL(P)) / u when |u| > 0.1, else (2 - u) phi(P) + S / VOL(P), so a factor u
// near 0 never divides. As the w_t of a closed cell sum to 0, these are phi(P) + D / u and
// phi(P) + D with D the sum of w_t (phi_t - phi(P)) / VOL(P) over t != f, the form taken here:
// a field equal on the cell and its faces extrapolates to exactly that value, so a level
// surface keeps no slope at a wall from rounding.
// face_extrap_faces: taken one after another, the faces of a cell would depend on their
// order (each reads the others as they stand); in a triangle with two walls the first would
// take 2 phi(P) - phi_h and the second phi(P), phi_h the third face. The mean over the orders
// gives both (3 phi(P) - phi_h) / 2: the cell's gradient is then the exact one along the
// third face's normal, with nothing along that face, which the cell cannot know.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "solver/mesh/face_extrap.hpp"

namespace sol {

namespace {

template <class FaceValue>
double extrapolate(const MeshView& m, OneBased<const double> phi, int P, int f, FaceValue value_of) {
  double cx = 0, cy = 0;
  for (int iv : m.cell_vertices(P)) {
    cx += m.X(iv);
    cy += m.Y(iv);
  }
  cx /= m.vertex_count(P);
  cy /= m.vertex_count(P);
  const double mx = m.face_mid_x(f);
  const double my = m.face_mid_y(f);
  const double p = phi(P);
  double others = 0, own = 0;  // others: of the differences from the cell value
  for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
    const int t = m.LCLFC2(s);
    const double w = m.LOUT(s) * m.AREA(t) * (m.UNX(t) * (mx - cx) + m.UNY(t) * (my - cy));
    if (t == f)
      own = w;
    else
      others += w * (value_of(t) - p);
  }
  const double vol = m.VOL(P);
  const double u = 1 - own / vol;
  return std::abs(u) > 0.1 ? p + others / vol / u : p + others / vol;
}

}  // namespace

void face_extrap_cell(OneBased<double> face, OneBased<const double> phi, int P, int f, const MeshView& m) {
  face(f) = extrapolate(m, phi, P, f, [&](int t) { return face(t); });
}

double face_extrap_face(OneBased<const double> phi, int P, int f, const MeshView& m) {
  return extrapolate(m, phi, P, f, [&](int t) { return interpolated(m, phi, t); });
}

void face_extrap_faces(OneBased<double> face, OneBased<const double> phi, int P, std::span<const int> faces,
                       const MeshView& m) {
  const std::size_t k = faces.size();
  if (k == 1) {
    face_extrap_cell(face, phi, P, faces[0], m);
    return;
  }
  constexpr std::size_t most_ordered = 5;  // 120 orders
  std::array<double, 100> start{}, value{}, sum{};
  assert(k <= start.size());
  for (std::size_t i = 0; i < k; ++i) start[i] = face(faces[i]);
  const auto at = [&](int t) {
    const auto i = static_cast<std::size_t>(std::find(faces.begin(), faces.end(), t) - faces.begin());
    return i < k ? value[i] : face(t);
  };
  if (k > most_ordered) {
    value = start;
    for (std::size_t i = 0; i < k; ++i) sum[i] = extrapolate(m, phi, P, faces[i], at);
    for (std::size_t i = 0; i < k; ++i) face(faces[i]) = sum[i];
    return;
  }
  std::array<std::size_t, most_ordered> order{};
  for (std::size_t i = 0; i < k; ++i) order[i] = i;
  int orders = 0;
  do {
    value = start;
    for (std::size_t j = 0; j < k; ++j) value[order[j]] = extrapolate(m, phi, P, faces[order[j]], at);
    for (std::size_t i = 0; i < k; ++i) sum[i] += value[i];
    ++orders;
  } while (std::next_permutation(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k)));
  for (std::size_t i = 0; i < k; ++i) face(faces[i]) = sum[i] / orders;
}

void interpolate_faces(OneBased<const double> phi, OneBased<double> face, const MeshView& m, OneBased<const int> closed) {
  for (int f = 1; f <= m.NFACE; ++f) face(f) = interpolated(m, phi, f);
  if (closed.empty()) return;
  for (int f = 1; f <= m.NFACE; ++f)
    if (closed_wet_dry(closed(f))) face(f) = phi(closed(f));
}

bool level_extrapolated(const MeshView& m, const BoundaryRow& row, const FlowFields& flow) {
  if (run.USER[2] == 1) return false;
  const int type = level_type(m, row, flow);
  return type == EXIT_EX || type == INLET_V || type == WALL;
}

void level_face_value(int code, int b, int P, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                      const BoundaryTable& bt, const FlowFields& flow, const char* stop_message) {
  const BoundaryRow row = bt.row(b);
  const int f = row.IFACE;
  const int type = level_type(m, row, flow);
  switch (type) {
    case EXIT_EX:
    case INLET_V:
    case WALL:
      if (run.USER[2] == 1) face(f) = phi(P);
      return;
    case SYMM:
      face(f) = phi(P);
      return;
    case INLET_SC:
    case EXIT_H:
      face(f) = code == run.NVHH ? 0 : bt.RBND(run.NVH, b);
      return;
    default:
      error_stop(stop_message, type);
  }
}

void level_boundary_values(int code, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                           const BoundaryTable& bt, const FlowFields& flow, const char* stop_message) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL > 0) level_face_value(code, b, row.ICELL, phi, face, m, bt, flow, stop_message);
  }
  extrapolate_rows(face, phi, m, bt, [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.ICELL > 0 && level_extrapolated(m, row, flow);
  });
  // the sides of an acting gate last: an extrapolation reads their face as interpolated
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL <= 0 && row.BD_ID != 0) face(row.IFACE) = 0;
  }
}

}  // namespace sol
