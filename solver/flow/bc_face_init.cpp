// bc_face_init: face bed RBND(NVZB) [m] of every boundary row, the EXIT-H level saved in
// RBND(NVHB) (unset for an exit that a dry start opens later), and FIX-H depths of the
// overland solvers made levels by adding the face bed, and the face bed of a raster's free
// exit set below its cell by the exit's slope (its RBND(NVH)) over the distance from the
// cell centre to the face. A depth is converted once: its code is positive afterwards, so a
// later call leaves it.
#include "solver/flow/bc_face_init.hpp"

#include <cmath>

#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"

namespace sol {

void bc_face_init(const MeshView& m, const BoundaryTable& bt) {
  const bool dynamic = run.MOD_SOLVER == 3;
  const bool dry_start = run.init_method == 1 && run.USER[7] == 1;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int f = row.IFACE;
    const int c = row.cell();
    const bool raster = run.IGFORM == 0;
    double bed = raster ? m.CELL_ELEV(c) : 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
    if (raster && !dynamic && row.type() == EXIT_EX) {
      // a raster has no vertex beds: its exit face lies down the exit's slope from the cell
      const double xm = m.face_mid_x(f);
      const double ym = m.face_mid_y(f);
      bed -= bt.RBND(run.NVH, b) * std::hypot(xm - m.CELL_X(c), ym - m.CELL_Y(c));
    }
    bt.RBND(run.NVZB, b) = bed;
    if (dynamic) {
      if (row.type() != EXIT_H) continue;
      bt.RBND(run.NVHB, b) = bt.RBND(run.NVH, b);
      if (dry_start) bt.RBND(run.NVH, b) = free_exit_level;
    } else if (row.ITYPE == -FIX_H) {
      row.ITYPE = FIX_H;
      bt.RBND(run.NVH, b) += bed;
    }
  }
}

}  // namespace sol
