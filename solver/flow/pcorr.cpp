// pcorr: the solved water-surface correction applied. The level takes the relaxed correction;
// the face and cell velocities take the whole of it, as the predictor's coefficients say:
// dVELF = COEFP (eta'_1 - eta'_2), dU = -PCFU2 d eta'/dx. A boundary face whose level is given
// has no correction beyond it, so its difference is the inner cell's correction alone. The
// open interior faces whose velocity the correction turned are counted.
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

int pcorr(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const double> HC,
          OneBased<const double> GX, OneBased<const double> GY, OneBased<const double> COEFP,
          OneBased<const double> PCFU2, const FlowFields& flow, OneBased<double> D, OneBased<double> WSE,
          OneBased<double> U, OneBased<double> V, OneBased<double> VELF) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of PCORR", zan::To::summary);
  }
  const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVH)];
  for (int f = 1; f <= m.NFACE; ++f) D(f) = HC(m.cell1(f)) - HC(m.cell2(f));

  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int f = row.IFACE, c = row.cell();
    const double given_level = m.LOUT(row.ILINK) * HC(c);
    switch (row.type()) {
      case INLET_SC:
      case EXIT_H:
        D(f) = given_level;
        break;
      case EXIT_AD:
        D(f) = exit_ad_subcritical(m, row, flow) ? given_level : 0.0;
        break;
      case EXIT_EX:
        D(f) = 0.0;
        break;
      case SYMM:
      case INLET_V:
      case WALL:
        break;
      default:
        error_stop("Stopped in pcorr", row.type());
    }
  }

  int turned = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    const double before = VELF(f);
    VELF(f) += COEFP(f) * D(f);
    const bool open_inside = m.cell1(f) != m.cell2(f) && (flow.dryf.empty() || flow.dryf(f) == 0);
    if (open_inside && before != 0.0 && (before > 0) != (VELF(f) > 0)) ++turned;
  }
  for (int i = 1; i <= m.NCELL; ++i) {
    WSE(i) += r * HC(i);
    if (cell_type(i) <= 0) continue;
    U(i) -= PCFU2(i) * GX(i);
    V(i) -= PCFU2(i) * GY(i);
  }

  if (run.IPRT > 8) {
    prt_array(VELF.all().first(static_cast<std::size_t>(m.NFACE)), " VelF in PCORR");
    prt_array(WSE.all().first(static_cast<std::size_t>(m.NCELL)), "  WSE in PCORR");
    prt_array(U.all().first(static_cast<std::size_t>(m.NCELL)), "    U in PCORR");
    prt_array(V.all().first(static_cast<std::size_t>(m.NCELL)), "    V in PCORR");
  }
  if (run.IPRT > 2) zan::say("END of PCORR", zan::To::summary);
  return turned;
}

}  // namespace sol
