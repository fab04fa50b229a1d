// gradt and gradient: Green-Gauss gradients of face values the caller formed (gradt), or of
// the bed surface plus an addend (gradient, MODE -1), with the friction factor of the
// overland solvers RINV = 1/(sqrt(max(S, 1e-8)) n), S the gradient magnitude.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

void gradt(const MeshView& m, OneBased<const double> PHIF, OneBased<double> DFDX, OneBased<double> DFDY) {
  green_gauss(m, DFDX, DFDY, [&](int, int f) { return PHIF(f); });
  if (run.IPRT > 8) {
    prt_array(DFDX.all(), " DFDX in GRADT");
    prt_array(DFDY.all(), " DFDY in GRADT");
  }
}

void gradient(int MODE, const MeshView& m, OneBased<const int> cell_type, OneBased<double> RINV,
              OneBased<double> DFDX, OneBased<double> DFDY, OneBased<const double> D,
              OneBased<const double> N_MANN, OneBased<double> PHIF) {
  if (run.IPRT > 2) zan::say("START of GRADIENT2", zan::To::summary);
  if (MODE == -1) {
    for (int f = 1; f <= m.NFACE; ++f) {
      const double bed = run.IGFORM != 0 ? 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)))
                                         : 0.5 * (m.CELL_ELEV(m.cell1(f)) + m.CELL_ELEV(m.cell2(f)));
      PHIF(f) = bed + D(f);
    }
  }
  green_gauss(m, DFDX, DFDY, [&](int, int f) { return PHIF(f); });
  for (int c = 1; c <= m.NCELL; ++c) {
    const double slope = std::sqrt(DFDX(c) * DFDX(c) + DFDY(c) * DFDY(c));
    RINV(c) = 1 / (std::sqrt(std::max(slope, 1e-8)) * N_MANN(c));
  }
  for (HydroGPoint& point : case_data.HydroG) {
    if (cell_type(point.ICELL) == 1) point.friction = 1 / RINV(point.ICELL);
  }
  if (run.IPRT > 2) {
    prt_array(DFDX.all(), "DfDx in gradient.f90");
    prt_array(DFDY.all(), "DfDy in gradient.f90");
    prt_array(RINV.all(), "1/(Manning*Sqrt(Sf)) in gradient.f90");
    zan::say("END of GRADIENT2", zan::To::summary);
  }
}

}  // namespace sol
