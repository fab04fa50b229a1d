// Discharges the exit boundaries take from the flow state.
#include "solver/boundaries/exit_flow.hpp"

#include <cstdlib>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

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
    const int face = std::abs(id);
    if (f.WD(m.cell1(face)) <= run.WD_MIN || f.WD(m.cell2(face)) <= run.WD_MIN) continue;
    // CONV runs from the left of a face to its right at a face on the mesh edge too (there
    // LOUT CONV is the outflow), so every face counts the flow across the line alike
    q += id < 0 ? -f.CONV(face) : f.CONV(face);
  }
  return q;
}

}  // namespace sol
