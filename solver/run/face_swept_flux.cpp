// face_swept_flux: the rate [m2/s] at which a face of a moving mesh sweeps area in the step,
// the signed area of the quadrilateral new a, new b, old b, old a (shoelace formula about the
// mean of its corners, positive counter-clockwise) times RDT. Boundary faces sweep none.
#include "solver/core/run_data.hpp"
#include "solver/run/time_step_control.hpp"

namespace sol {

void face_swept_flux(const MeshView& m, const BoundaryTable& bt, OneBased<double> SWEPT_FLUX, OneBased<const double> XO,
                     OneBased<const double> YO) {
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    const int a = m.vertex1(jf), b = m.vertex2(jf);
    const double x[4] = {m.X(a), m.X(b), XO(b), XO(a)};
    const double y[4] = {m.Y(a), m.Y(b), YO(b), YO(a)};
    const double xm = 0.25 * (x[0] + x[1] + x[2] + x[3]), ym = 0.25 * (y[0] + y[1] + y[2] + y[3]);
    double twice_area = 0.0;
    for (int k = 0; k < 4; ++k) {
      const int n = (k + 1) % 4;
      twice_area += (x[k] - xm) * (y[n] - ym) - (x[n] - xm) * (y[k] - ym);
    }
    SWEPT_FLUX(jf) = 0.5 * twice_area * run.RDT;
  }
  for (int ib = 1; ib <= bt.NBDF; ++ib) {
    const BoundaryRow row = bt.row(ib);
    if (row.live()) SWEPT_FLUX(row.IFACE) = 0.0;
  }
}

}  // namespace sol
