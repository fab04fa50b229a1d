// face_extrap_cell and face_extrap_face. With w_t = LOUT AREA(t) n(t).(m - c) over the faces
// t of cell P, S the sum of w_t phi_t over t != f and u = 1 - w_f / VOL(P): phi_f =
// (phi(P) + S / VOL(P)) / u when |u| > 0.1, else (2 - u) phi(P) + S / VOL(P), so a factor u
// near 0 never divides.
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
  const double mx = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
  const double my = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f)));
  double others = 0, own = 0;
  for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
    const int t = m.LCLFC2(s);
    const double w = m.LOUT(s) * m.AREA(t) * (m.UNX(t) * (mx - cx) + m.UNY(t) * (my - cy));
    if (t == f)
      own = w;
    else
      others += w * value_of(t);
  }
  const double vol = m.VOL(P);
  const double u = 1 - own / vol;
  return std::abs(u) > 0.1 ? (phi(P) + others / vol) / u : (2 - u) * phi(P) + others / vol;
}

}  // namespace

void face_extrap_cell(OneBased<double> face, OneBased<const double> phi, int P, int f, const MeshView& m) {
  face(f) = extrapolate(m, phi, P, f, [&](int t) { return face(t); });
}

double face_extrap_face(OneBased<const double> phi, int P, int f, const MeshView& m) {
  return extrapolate(m, phi, P, f, [&](int t) { return interpolated(m, phi, t); });
}

void interpolate_faces(OneBased<const double> phi, OneBased<double> face, const MeshView& m, OneBased<const int> closed) {
  for (int f = 1; f <= m.NFACE; ++f) face(f) = interpolated(m, phi, f);
  if (closed.empty()) return;
  for (int f = 1; f <= m.NFACE; ++f)
    if (closed_wet_dry(closed(f))) face(f) = phi(closed(f));
}

void extrapolated_or_cell_value(OneBased<double> face, OneBased<const double> phi, int P, int f, const MeshView& m) {
  if (run.USER[2] == 1)
    face(f) = phi(P);
  else
    face_extrap_cell(face, phi, P, f, m);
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
      extrapolated_or_cell_value(face, phi, P, f, m);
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
    if (row.ICELL > 0)
      level_face_value(code, b, row.ICELL, phi, face, m, bt, flow, stop_message);
    else if (row.BD_ID != 0)
      face(row.IFACE) = 0;
  }
}

}  // namespace sol
