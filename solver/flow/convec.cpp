// convec: the face flux CONV = h_f VELF AREA [m3/s], positive from the face's first cell to
// its second. At IPRT >= 2 the mass imbalance of every cell, its net outflow plus the rate of
// its stored volume S = WD VOL ((S - S_old) / DT, or (tcoef1 S - tcoef2 S_old + tcoef3
// S_older) / DT at second order; pressurised cells add or leave out their slot volume), goes
// to the run summary as its largest magnitude and the sum of the magnitudes.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/face_fluxes.hpp"

namespace sol {

namespace {

void mass_imbalance(const MeshView& m, const WaterStorage& w, OneBased<const double> WSE, const PressureZones& zones,
                    OneBased<const double> CONV) {
  const bool unsteady = run.ITRANS == 1;
  const bool zoned = run.N_PRESS != 0;
  const bool slot = zoned && run.USER[21] != 0;
  const double RDT = 1.0 / run.DT;
  double largest = 0, sum = 0;
  for (int i = 1; i <= m.NCELL; ++i) {
    double imbalance = net_outflow(m, i, CONV);
    const bool pressurised = zoned && zones.cell_press(i) > 0;
    if (unsteady && (!pressurised || slot)) {
      double s_new = w.WD(i) * w.VOL(i), s_old = w.WDO(i) * w.VOLO(i), s_older = w.WDOO(i) * w.VOLOO(i);
      if (pressurised) {
        const double L = zones.cell_press_area(i) * run.RATIO_SLOT;
        s_new += L * (WSE(i) - zones.cell_ceiling(i));
        s_old += L * (zones.WSEO(i) - zones.cell_ceiling(i));
        s_older += L * (zones.WSEO(i) - zones.cell_ceiling(i));
      }
      imbalance += run.TIME_ORDER_NOW == 2 ? (run.tcoef1 * s_new - run.tcoef2 * s_old + run.tcoef3 * s_older) * RDT
                                           : (s_new - s_old) * RDT;
    }
    largest = std::max(largest, std::abs(imbalance));
    sum += std::abs(imbalance);
  }
  zan::say(zan::ffmt("(/,A,5X,1P,2E13.3)", " Mass Imbalance in CONVEC: ImbMax ImbSum =", largest, sum),
           zan::To::summary);
}

}  // namespace

void convec(const MeshView& m, OneBased<const double> HF, const WaterStorage& storage, OneBased<const double> WSE,
            const PressureZones& zones, OneBased<double> CONV) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of CONVEC", zan::To::summary);
  }
  for (int f = 1; f <= m.NFACE; ++f) CONV(f) = HF(f) * CONV(f);
  if (run.IPRT >= 2) mass_imbalance(m, storage, WSE, zones, CONV);
  if (run.IPRT >= 3) {
    prt_array(CONV.all().first(static_cast<std::size_t>(m.NFACE)), " CONV in CONVEC");
    zan::say("END of CONVEC", zan::To::summary);
  }
}

}  // namespace sol
