// bc_uv: the boundary conditions of the momentum equations through the link a of each live
// boundary row. A given velocity u_b enters as a (u_b - u_P) on the right-hand side with a on
// the diagonal; a zero gradient keeps a on the diagonal alone; a symmetry line drops it. The
// wall shear needs nothing here: the wall's face diffusivity carries it in the link itself.
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/flow/momentum.hpp"

namespace sol {

void bc_uv(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const MomentumRows& rows) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of BC_UV", zan::To::summary);
  }
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int c = row.cell(), f = row.IFACE;
    const double a = rows.ACOEF(row.ILINK);
    rows.ACOEF(row.ILINK) = 0.0;
    const bool inflow = m.LOUT(row.ILINK) * flow.flux(f) < 0;
    bool given = false;
    switch (row.type()) {
      case EXIT_EX:
        break;
      case SYMM:
        continue;
      case INLET_SC:
      case INLET_V:
      case WALL:
        given = true;
        break;
      case EXIT_H:
        given = inflow;
        break;
      case EXIT_AD:
        given = inflow && exit_ad_subcritical(m, row, flow);
        break;
      default:
        error_stop("Stopped in bc_uv.f90", 1);
    }
    rows.SP(c) -= a;
    if (given) {
      rows.SUX(c) += a * (bt.RBND(run.NVU, b) - flow.U(c));
      rows.SUY(c) += a * (bt.RBND(run.NVV, b) - flow.V(c));
    }
  }
  if (run.IPRT > 2) zan::say("END of BC_UV", zan::To::summary);
}

}  // namespace sol
