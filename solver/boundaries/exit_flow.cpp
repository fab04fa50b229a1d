// Discharges the exit boundaries take from the flow state.
#include "solver/boundaries/exit_flow.hpp"

#include <cstdlib>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

// The side sign of cell c at face f: +1 when the face's flux counts out of c.
int side_sign(const MeshView& m, int f, int c) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
    if (m.LCLFC2(s) == f) return m.LOUT(s);
  return 1;
}

}  // namespace

ExitFlow exit_flow() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_type), int_view(pool.is.cell_press), real_view(rs.WSE), real_view(rs.WD),
          real_view(rs.CONV),          real_view(rs.N_MANN)};
}

double row_outflow(const MeshView& m, const BoundaryTable& bt, const ExitFlow& f, int b) {
  const BoundaryRow row = bt.row(b);
  const int c = row.cell();
  if (f.cell_type(c) <= 0 || f.WD(c) < run.WD_MIN) return 0.0;
  return m.LOUT(row.ILINK) * f.CONV(row.IFACE);
}

double line_discharge(const MeshView& m, const MonitorLine& line, const ExitFlow& f) {
  double q = 0.0;
  for (int id : line.Face_ID) {
    if (id == no_line_face) continue;
    const int face = std::abs(id), c1 = m.cell1(face), c2 = m.cell2(face);
    if (f.WD(c1) <= run.WD_MIN || f.WD(c2) <= run.WD_MIN) continue;
    const double flux = c1 == c2 ? side_sign(m, face, c1) * f.CONV(face) : f.CONV(face);
    q += id < 0 ? -flux : flux;
  }
  return q;
}

}  // namespace sol
