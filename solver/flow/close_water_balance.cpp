// close_water_balance: the water of every cell at the end of an unsteady flow step, from the
// step's own continuity with its final face fluxes: W = W_o + dt (S VOL - sum LOUT CONV), or at
// second order W = (tcoef2 W_o - tcoef3 W_oo + dt (S VOL - sum LOUT CONV)) / tcoef1 [m3], with
// W = WD VOL. The outer iterations stop at NITER or EPS, the linear solves at a residual ratio
// and the level takes a relaxed correction, so the levels they leave do not hold exactly the
// water the fluxes brought; this closing puts it there. Interior fluxes cancel between their
// two cells, so the water in the domain changes by the boundary fluxes and the sources alone,
// the same fluxes the mass balance books, and by the shares of the internal records. A cell
// whose outflow took more than it held is left owing the difference below its bed (dry),
// which its next wetting repays.
#include <algorithm>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

void close_water_balance(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                         OneBased<const double> CONV, OneBased<double> WSE, OneBased<double> WD,
                         OneBased<const int> cell_type) {
  const bool sources =
      !S_MASS.empty() && (run.MOD_TURBIDITY > 0 || run.NMASS > 0 || run.MOD_RAIN > 0 || run.MOD_INFIL > 0);
  const bool second_order = run.TIME_ORDER_NOW == 2;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (cell_type(i) == 0) continue;
    const double gain = run.DT * ((sources ? S_MASS(i) * w.VOL(i) : 0.0) - net_outflow(m, i, CONV));
    const double old = w.WDO(i) * w.VOLO(i);
    const double water =
        second_order ? (run.tcoef2 * old - run.tcoef3 * w.WDOO(i) * w.VOLOO(i) + gain) / run.tcoef1 : old + gain;
    WD(i) = water / w.VOL(i);
    WSE(i) = m.CELL_ELEV(i) + WD(i);
  }
  // the internal records' water enters and leaves through no face
  if (run.N_INTERNAL > 0) internal_water(m, second_order ? run.DT / run.tcoef1 : run.DT, w.VOL, WD, WSE);
}

void close_water_balance() {
  if (run.ITRANS != 1 || run.MOD_SOLVER != 3 || run.N_PRESS != 0) return;
  const MeshView m = mesh_view();
  const RealSlices& rs = pool.rs;
  close_water_balance(m, water_storage(), real_view(rs.S_MASS), real_view(rs.CONV), real_view(rs.WSE),
                      real_view(rs.WD), int_view(pool.is.cell_type));
  prop_wse_wd(m, boundary_table(), wet_dry_fields());
}

}  // namespace sol
