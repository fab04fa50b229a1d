// bc_exit_switch: an EXIT-H face of a run started on a dry bed stays closed (type -3, level
// -9999 m, treated as SYMM) until the water of its cell reaches the prescribed level saved in
// RBND(NVHB), then opens (type 7) with that level. It never closes an open exit; only the
// boundary-face set-up after a bed update unsets the level again.
#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"

namespace sol {

namespace {
constexpr double unset_below = -9998.0;  // a level below this is unset [m]
}  // namespace

void bc_exit_switch(const BoundaryTable& bt, OneBased<const double> WSE) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if ((row.ITYPE != EXIT_H && row.ITYPE != closed_exit) || row.ICELL <= 0) continue;
    double& level = bt.RBND(run.NVH, b);
    const double saved = bt.RBND(run.NVHB, b);
    if (saved > WSE(row.ICELL) && level < unset_below) {
      row.ITYPE = closed_exit;
      level = free_exit_level;
    } else {
      row.ITYPE = EXIT_H;
      level = saved;
    }
  }
}

}  // namespace sol
