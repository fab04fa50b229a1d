// face_wse: face levels eta_f as the water-surface gradient takes them, then per cell
// S = sum over its faces of LOUT AREA n eta_f (the cell's own level at faces whose bed stands
// above both cells). Mode 1: SX -= g WD Sx, SY -= g WD Sy (the slope force [m4/s2], g the
// reduced gravity of a turbidity current);
// otherwise SX = Sx / VOL, SY = Sy / VOL. An acting internal gate adds the same term for the
// level it imposes on its cell: the given level (INLET-SC) or the cell's own (INLET-V).
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/flow/speed.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

void face_wse(int mode, int code, OneBased<const double> WSE, OneBased<double> out, OneBased<double> SX,
              OneBased<double> SY, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of FACE_WSE", zan::To::summary);
  }
  if (run.MOD_SOLVER != 3) error_stop("stopped in face_wse.f90", run.MOD_SOLVER);
  const TurbidityGravity tg = turbidity_gravity();
  interpolate_faces(WSE, out, m, flow.dryf);
  level_boundary_values(code, WSE, out, m, bt, flow, "Stopped in face_wse.f90 NVH NVHH");
  const auto eta = [&](int c, int f) { return flow.dryf(f) == dryf_bed_above ? WSE(c) : out(f); };
  if (mode == 1)
    green_gauss_sums(m, eta, [&](int c, double sx, double sy) {
      const double G = driving_gravity(tg, c) * flow.WD(c);
      SX(c) -= G * sx;
      SY(c) -= G * sy;
    });
  else
    green_gauss(m, SX, SY, eta);
  for_each_gate_side(code, WSE, bt, "Stopped in face_wse.f90 NVH NVHH", [&](int e, int f, int slot, double level) {
    const double o = m.LOUT(slot) * level * m.AREA(f);
    if (mode == 1) {
      SX(e) -= m.UNX(f) * run.GRAV * flow.WD(e) * o;
      SY(e) -= m.UNY(f) * run.GRAV * flow.WD(e) * o;
    } else {
      SX(e) += m.UNX(f) * o / m.VOL(e);
      SY(e) += m.UNY(f) * o / m.VOL(e);
    }
  });
  if (run.IPRT > 8) prt_array(SX.all(), "Sux in face_wse.f90");
  if (run.IPRT > 2) zan::say("END of FACE_WSE", zan::To::summary);
}

}  // namespace sol
