// face_vis2: the face diffusivity of a transport equation [m2/s]. Inside, f (h1 nu1 + (h2 nu2
// - h1 nu1) WTF) with h = WD, nu = VIS and f the inverse Prandtl number of the code; code -1
// (a sediment concentration) leaves out the depth. Boundary faces take the cell's value, a
// wall the wall viscosity h GBND(1) GBND(2) GBND(3) whose diffusive flux is the wall shear.
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

double inverse_prandtl(int code) {
  if (code == run.NVK) return 1.0 / run.SIGMA_K;
  if (code == run.NVE) return 1.0 / run.SIGMA_E;
  if (code == run.NVT) return 1.0 / run.SIGT;
  if (code == -1) return 1.0 / std::abs(run.SIGS);
  if (code > 0) return 1.0;
  error_stop("Stopped in face_vis2.f90 SED", code);
}

void face_vis2(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf,
               OneBased<const double> VIS, OneBased<const double> WD, OneBased<double> DIFF) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of FACE_VIS2", zan::To::summary);
  }
  const double f = inverse_prandtl(code);
  const bool depth = code >= 1;
  const auto cell_value = [&](int c) { return depth ? WD(c) * VIS(c) : VIS(c); };
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    const double v1 = cell_value(m.cell1(jf));
    DIFF(jf) = f * (v1 + (cell_value(m.cell2(jf)) - v1) * m.WTF(jf));
  }
  if (run.MOD_SOLVER == 3)
    for (int jf = 1; jf <= m.NFACE; ++jf)
      if (closed_to_diffusion(code, dryf(jf))) DIFF(jf) = 0.0;

  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int P = row.ICELL, jf = row.IFACE;
    if (P <= 0) {
      if (row.BD_ID != 0) DIFF(jf) = 0.0;
      continue;
    }
    switch (row.type()) {
      case EXIT_EX:
      case SYMM:
      case INLET_SC:
      case INLET_V:
      case EXIT_H:
      case EXIT_AD:
        DIFF(jf) = f * cell_value(P);
        break;
      case WALL:
        DIFF(jf) = depth ? f * WD(P) * bt.GBND(1, b) * bt.GBND(2, b) * bt.GBND(3, b) : f * VIS(P);
        break;
      default:
        error_stop("Stopped in face_vis2.f90 NAVIS", row.type());
    }
  }
  if (run.IPRT > 8) prt_array(DIFF.all().first(static_cast<std::size_t>(m.NFACE)), " VisFace in FACE_VIS2");
  if (run.IPRT > 2) zan::say("END of FACE_VIS2", zan::To::summary);
}

}  // namespace sol
