// gen_links: the link of every cell-face slot, first-order upwind convection plus diffusion:
// a_s = max(0, -LOUT F) + DIFF AREA RDISP (mode 1 without the diffusion). Mode 3 adds, at each
// acting internal gate, the diffusion 2 g h nu AREA RDISP of the gate face to the link of its
// cell, the centre-to-gate distance taken as half the centre-to-centre one.
#include <algorithm>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/face_extrap.hpp"

namespace sol {

namespace {

void gate_links(int NV, const MeshView& m, const BoundaryTable& bt, OneBased<double> ACOEF, OneBased<const double> WD,
                OneBased<const double> VIS) {
  if (run.MOD_TURBIDITY > 0) error_stop("Stopped in gen_links TURBIDITY", 1);
  const double g = inverse_prandtl(NV);
  for_each_acting_gate(bt, "Stopped in gen_links ITYPE", [&](int b, int c) {
    const int jf = bt.row(b).IFACE;
    const double t = g * WD(c) * VIS(c);
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
      if (m.LCLFC2(s) == jf) ACOEF(s) += 2 * t * m.AREA(jf) * m.RDISP(jf);
  });
}

}  // namespace

void gen_links(int MODE, int NV, const MeshView& m, const BoundaryTable& bt, OneBased<double> NETOUT,
               OneBased<double> ACOEF, OneBased<const double> DIFF, OneBased<const double> FLUX,
               OneBased<const double> WD, OneBased<const double> VIS, OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of GEN_LINKS", zan::To::summary);
  }
  const auto diffusion = [&](int jf) { return DIFF(jf) * m.AREA(jf) * m.RDISP(jf); };
  switch (MODE) {
    case 1:
    case 2:
      for (int c = 1; c <= m.NCELL; ++c) {
        double out = 0;
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
          const int jf = m.LCLFC2(s);
          const double o = m.LOUT(s) * FLUX(jf);
          ACOEF(s) = MODE == 1 ? std::max(0.0, -o) : std::max(0.0, -o) + diffusion(jf);
          out += o;
        }
        NETOUT(c) = out;
      }
      break;
    case 3:
      for (int c = 1; c <= m.NCELL; ++c) {
        if (!wet_only.empty() && wet_only(c) < 1) continue;
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
          const int jf = m.LCLFC2(s);
          ACOEF(s) = diffusion(jf) + std::max(0.0, -m.LOUT(s) * FLUX(jf));
        }
      }
      if (bt.NBDF > bt.NBDF_MESH) gate_links(NV, m, bt, ACOEF, WD, VIS);
      break;
    default:
      error_stop("Stopped in gen_links", 1);
  }
  if (run.IPRT > 8) prt_array(ACOEF.all().first(static_cast<std::size_t>(m.last_slot(m.NCELL))), "Acoef in gen_links");
  if (run.IPRT > 2) zan::say("END of GEN_LINKS", zan::To::summary);
}

}  // namespace sol
