// bc_type_adjust: the full 2-D solver gives every discharge face a velocity (INLET-V) that
// the inlet spreading sets each iteration; the k-epsilon model marks the inlets without a
// given k, so that their k follows from the inlet velocity.
#include "solver/core/run_data.hpp"
#include "solver/mesh/boundary_setup.hpp"

namespace sol {

void bc_type_adjust(const BoundaryTable& bt) {
  const bool k_epsilon = run.MOD_TURB >= 3;
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const BoundaryRow row = bt.row(b);
    const int type = row.type();
    if (type == INLET_Q) row.ITYPE = INLET_V;
    if (k_epsilon && (type == INLET_Q || type == INLET_SC))
      bt.RBND(run.NVHB, b) = bt.RBND(run.NVK, b) < 1e-40 ? 1.0 : 0.0;
  }
}

}  // namespace sol
