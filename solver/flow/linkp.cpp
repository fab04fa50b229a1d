// linkp: the links of the water-surface correction. A correction difference across a face
// moves the flux h_f COEFP AREA (eta'_P - eta'_nb), the conductance link; a correction of the
// upwind cell changes the face depth, and with it the flux F (CONV, or the velocity times the
// face length with USER(5)): an inflowing face links the cell to its upwind neighbour, and
// the outflow ends on the diagonal through SP += net inflow (AP = sum ACOEF - SP).
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

void linkp(const MeshView& m, const BoundaryTable& bt, OneBased<const double> COEFP, OneBased<const double> HF,
           OneBased<const double> CONV, OneBased<double> F, const CorrectionRows& rows,
           OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of LINKP", zan::To::summary);
  }
  const bool per_length = run.USER[5] != 0;
  for (int f = 1; f <= m.NFACE; ++f) F(f) = per_length ? CONV(f) / std::max(HF(f), 1e-10) : CONV(f);
  // Water entering through a boundary face brings no depth change of a neighbour: only the
  // outflow stays, with its sign kept for the side the inner cell is on.
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int sigma = m.LOUT(row.ILINK);
    F(row.IFACE) = sigma * std::max(0.0, sigma * F(row.IFACE));
  }

  // one pass over the slots: the conductance link of each face and the upwind link, and the
  // cell's diagonal source, on a right-hand side and SP that start from 0 (SP as 0 plus its
  // source, so that an inflow of -0 leaves +0 as a sum onto a cleared SP did)
  const bool unsteady = run.ITRANS == 1;
  const bool all_rows = wet_only.empty();
  for (int i = 1; i <= m.NCELL; ++i) {
    if (!all_rows && wet_only(i) < 1) continue;
    double inflow = 0, largest = 0;
    for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
      const int f = m.LCLFC2(s);
      const double q = m.LOUT(s) * F(f);  // outflow positive
      rows.ACOEF(s) = HF(f) * COEFP(f) * m.AREA(f) + std::max(0.0, -q);
      inflow -= q;
      largest = std::max(largest, std::abs(per_length ? F(f) : CONV(f)));
    }
    rows.SU(i) = 0.0;
    if (unsteady) {
      rows.SP(i) = 0.0 + inflow;
    } else {
      rows.SP(i) = 0.0 + (std::min(0.0, inflow) - largest);
    }
  }

  if (run.IPRT > 8) {
    prt_array(rows.ACOEF.all().first(static_cast<std::size_t>(m.LCLVT1(m.NCELL + 1))), " ACOEF in LINKP");
    prt_array(rows.SP.all().first(static_cast<std::size_t>(m.NCELL)), "    SP in LINKP");
    prt_array(F.all().first(static_cast<std::size_t>(m.NFACE)), "  COEF in LINKP");
  }
  if (run.IPRT > 2) zan::say("END of LINKP", zan::To::summary);
}

}  // namespace sol
