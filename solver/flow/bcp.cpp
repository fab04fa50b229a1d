// bcp: the boundary terms of the water-surface correction. The correction beyond a boundary
// face is 0: where the face level is given (EXIT-H, subcritical EXIT-AD) the link becomes a
// diagonal term and the face velocity keeps its response to eta'_P; at the other faces the
// face velocity is fixed by its type (COEFP = 0) and only an outflow, whose face depth
// follows eta'_P, keeps its link on the diagonal.
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

void bcp(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, OneBased<double> COEFP,
         const CorrectionRows& rows) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of BCP", zan::To::summary);
  }
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int P = row.cell(), f = row.IFACE, slot = row.ILINK;
    double& a = rows.ACOEF(slot);
    switch (row.type()) {
      case EXIT_H:
        rows.SP(P) -= a;
        break;
      case EXIT_AD:
        rows.SP(P) -= a;
        if (!exit_ad_subcritical(m, row, flow)) COEFP(f) = 0.0;
        break;
      case EXIT_EX:
      case SYMM:
      case INLET_SC:
      case INLET_V:
      case WALL:
        if (m.LOUT(slot) * flow.flux(f) > 0) rows.SP(P) -= a;
        COEFP(f) = 0.0;
        break;
      default:
        error_stop("Stopped in bcp.f90", row.type());
    }
    a = 0.0;
  }
  if (run.IPRT > 2) {
    prt_array(rows.ACOEF.all().first(static_cast<std::size_t>(m.LCLVT1(m.NCELL + 1))), " ACOEF in BCP");
    prt_array(COEFP.all().first(static_cast<std::size_t>(m.NFACE)), " COEFP in BCP");
    prt_array(rows.SP.all().first(static_cast<std::size_t>(m.NCELL)), " SP in BCP");
    zan::say("END of BCP", zan::To::summary);
  }
}

}  // namespace sol
