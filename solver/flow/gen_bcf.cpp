// gen_bcf: boundary terms of a scalar equation of the overland solvers. A FIX-H, INLET-Q or
// INLET-SC face through which the flow enters (or does not move) moves its link to the
// diagonal and imposes RBND(code): SP -= a, SU += a (RBND - phi_P); a face with outflow, and
// EXIT-EX and SYMM faces, are zero-gradient. Every boundary link then becomes 0.
#include "solver/core/error_stop.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

void gen_bcf(int code, const MeshView& m, const BoundaryTable& bt, OneBased<double> ACOEF, OneBased<double> SU,
             OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> FLUX) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int P = row.cell(), s = row.ILINK;
    switch (row.type()) {
      case FIX_H:
      case INLET_Q:
      case INLET_SC:
        if (m.LOUT(s) * FLUX(row.IFACE) <= 0) {
          SP(P) -= ACOEF(s);
          SU(P) += ACOEF(s) * (bt.RBND(code, b) - PHI(P));
        }
        break;
      case EXIT_EX:
      case SYMM:
        break;
      default:
        error_stop("Stopped in gen_bcf.f90", row.type());
    }
    ACOEF(s) = 0.0;
  }
}

}  // namespace sol
