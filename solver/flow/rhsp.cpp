// rhsp: the right-hand side and the diagonal of the water-surface correction. Mass balance of
// cell P over the step: (water now - water before) / dt + net outflow = sources; its
// residual is SU, and the storage of a correction, VOL eta' / dt, joins the diagonal. A
// pressurised cell (a slot under its ceiling, RATIO_SLOT of its pressure area) stores the
// water of the slot instead of its area.
// The diagonal is sum ACOEF - SP: the storage less what SP holds of the flux terms, chiefly
// the net inflow (linkp). A cell that takes in more in a step than its storage of a level
// change (its outflow closed, as beside a cell the wetting left dry, at a long step) would
// have a diagonal below the sum of its links, and the correction would grow without bound:
// in a time-accurate run without pressure zones SP comes off the diagonal only up to the
// storage. The right-hand side is untouched, so a converged correction is the same.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

namespace {

// The water of a cell at three time levels [m3] and the area its level change fills [m2].
struct CellWater {
  double now = 0, old = 0, older = 0;
  double area = 0;
};

// With `capped`, what SP holds of the flux terms (the net inflow that linkp put there, less
// the outflow of the faces whose flux no depth moves, and the diagonals of the given levels
// and the structures' slopes) is held to the storage before it is taken off: see rhsp.
template <class Water>
void storage_term(const MeshView& m, Water water, const CorrectionRows& rows, bool capped) {
  const double rdt = run.RDT;
  if (run.TIME_ORDER_NOW == 2) {
    for (int i = 1; i <= m.NCELL; ++i) {
      const CellWater w = water(i);
      const double storage = run.tcoef1 * w.area * rdt;
      rows.SU(i) -= (run.tcoef1 * w.now - run.tcoef2 * w.old + run.tcoef3 * w.older) * rdt;
      if (capped) rows.SP(i) = std::min(rows.SP(i), storage);
      rows.SP(i) -= storage;
    }
  } else {
    for (int i = 1; i <= m.NCELL; ++i) {
      const CellWater w = water(i);
      const double storage = w.area * rdt;
      rows.SU(i) -= (w.now - w.old) * rdt;
      if (capped) rows.SP(i) = std::min(rows.SP(i), storage);
      rows.SP(i) -= storage;
    }
  }
}

void unsteady_storage(const MeshView& m, const WaterStorage& s, OneBased<const double> WSE,
                      const PressureZones& zones, const CorrectionRows& rows) {
  if (run.TIME_ORDER_NOW == 2 && run.mesh_moved == 1) error_stop("stopped in rhsp.f90", 1);
  const auto water = [&](int i) {
    return CellWater{s.WD(i) * s.VOL(i), s.WDO(i) * s.VOLO(i), s.WDOO(i) * s.VOLOO(i), s.VOL(i)};
  };
  if (run.N_PRESS == 0) {
    storage_term(m, water, rows, true);
    return;
  }
  const auto pressurised = [&](int i) { return zones.cell_press(i) > 0; };
  if (run.USER[21] == 0) {
    // a pressurised cell without a slot stores nothing more: first order keeps only the
    // diagonal of its area, second order no storage at all
    if (run.TIME_ORDER_NOW == 2) {
      storage_term(m, [&](int i) { return pressurised(i) ? CellWater{} : water(i); }, rows, false);
    } else {
      storage_term(m, [&](int i) {
        CellWater w = water(i);
        if (pressurised(i)) w.now = w.old = w.older = 0;
        return w;
      }, rows, false);
    }
    return;
  }
  const double ratio = run.RATIO_SLOT;
  storage_term(m, [&](int i) {
    if (!pressurised(i)) return water(i);
    const double r = zones.cell_press_area(i) * ratio, ceiling = zones.cell_ceiling(i);
    const double slot_old = r * (zones.WSEO(i) - ceiling), slot_now = r * (WSE(i) - ceiling);
    if (run.TIME_ORDER_NOW == 2) {
      CellWater w = water(i);
      return CellWater{w.now + slot_now, w.old + slot_old, w.older + slot_old, r};
    }
    return CellWater{slot_now, slot_old, 0.0, s.VOL(i) + r};
  }, rows, false);
}

}  // namespace

void rhsp(const MeshView& m, const WaterStorage& storage, OneBased<const double> S_MASS, OneBased<const double> WSE,
          const PressureZones& zones, OneBased<const double> CONV, const CorrectionRows& rows,
          OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of RHSP", zan::To::summary);
  }
  if (run.ITRANS == 1) unsteady_storage(m, storage, WSE, zones, rows);
  const bool sources = run.MOD_TURBIDITY > 0 || run.NMASS > 0 || run.MOD_RAIN > 0 || run.MOD_INFIL > 0;
  if (sources && !S_MASS.empty())
    for (int i = 1; i <= m.NCELL; ++i) rows.SU(i) += S_MASS(i) * storage.VOL(i);

  const bool all_rows = wet_only.empty();
  for (int i = 1; i <= m.NCELL; ++i) {
    if (!all_rows && wet_only(i) < 1) continue;
    double links = 0;
    for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) links += rows.ACOEF(s);
    const double aP = links - rows.SP(i);
    if (std::abs(aP) < 1e-20) {
      for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) rows.ACOEF(s) = 0.0;
      rows.SU(i) = 0.0;
      rows.SP(i) = 1.0;
    } else {
      rows.SP(i) = aP;
      rows.SU(i) -= net_outflow(m, i, CONV);
    }
  }
  if (run.IPRT > 2) {
    if (run.IPRT > 8) {
      prt_array(rows.SU.all().first(static_cast<std::size_t>(m.NCELL)), " SU in RHSP");
      prt_array(rows.SP.all().first(static_cast<std::size_t>(m.NCELL)), " AP-SP in RHSP");
    }
    zan::say("END of RHSP", zan::To::summary);
  }
}

}  // namespace sol
