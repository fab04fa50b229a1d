// gradient_nv: the water-surface gradient of the full 2-D solver. Face values by boundary
// type for NVH and NVHH: EXIT-EX, INLET-V and WALL extrapolated from the cell (its plain value
// when USER(2) = 1), SYMM the cell value, INLET-SC and EXIT-H the given level (0 for the
// correction), EXIT-AD as EXIT-H with subcritical flow and as EXIT-EX otherwise. An acting
// internal gate adds to its cell w LOUT AREA n / VOL, w the given level (INLET-SC) or the
// cell value (INLET-V).
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

void refuse_code(int NV) {
  if (run.MOD_SOLVER != 3) error_stop("Stopped in gradient_nv.f90 MOD_SOL", run.MOD_SOLVER);
  if (NV == run.NVH || NV == run.NVHH) return;
  if (NV == run.NVWD) error_stop("Stopped in gradient_nv WD", 1);
  if (NV == run.NVVIS) error_stop("Stopped in gradient_nv VIS", 2);
  if (NV == -10) error_stop("Stopped in gradient_nv -10", 1);
  error_stop("Stopped in gradient_nv U V", 4);
}

}  // namespace

void gradient_nv(int NV, OneBased<const double> PHI, OneBased<double> PHIF, OneBased<double> DFDX,
                 OneBased<double> DFDY, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow) {
  if (run.IPRT > 2) zan::say("START of GRADIENT_WSE", zan::To::summary);
  const bool closed_faces = run.MOD_SOLVER == 3 && !flow.dryf.empty();
  const bool level = NV == run.NVH || NV == run.NVHH;
  interpolate_faces(PHI, PHIF, m, closed_faces && level ? flow.dryf : OneBased<const int>{});
  if (NV != -1) {
    refuse_code(NV);
    level_boundary_values(NV, PHI, PHIF, m, bt, flow, "Stopped in gradient_nv.f90 NVH NVHH");
  }
  if (closed_faces)
    green_gauss(m, DFDX, DFDY, [&](int c, int f) { return flow.dryf(f) == dryf_bed_above ? PHI(c) : PHIF(f); });
  else
    green_gauss(m, DFDX, DFDY, [&](int, int f) { return PHIF(f); });
  for_each_gate_side(NV, PHI, bt, "Stopped in gradient_nv.f90 NVH NVHH", [&](int e, int f, int slot, double level) {
    const double a = level * m.LOUT(slot) * m.AREA(f) / m.VOL(e);
    DFDX(e) += a * m.UNX(f);
    DFDY(e) += a * m.UNY(f);
  });
  if (run.IPRT > 8) prt_array(DFDX.all(), "DfDx in gradient_nv.f90");
  if (run.IPRT > 2) zan::say("END of GARDIENT_NV", zan::To::summary);
}

}  // namespace sol
