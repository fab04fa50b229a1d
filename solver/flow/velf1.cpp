// velf1: the face normal velocity [m/s] along (UNX, UNY). Linear: n . (U, V)_f. Momentum
// interpolation: the same plus PDAMP (A nx + B ny), with A = (PCFU1 GX)_f - P_f K nx (B with GY,
// ny), K = (WSE2 - WSE1) RDISP the compact slope across the face: the interpolated pressure
// gradient replaced by the compact one, which couples velocity and water surface on the
// collocated mesh; mode 1 adds (VELF_old - L_old) URF/(1 + URF) so the result does not depend
// on the momentum relaxation. With the radiation force the wave level's jump joins the
// surface's in K (and its slope the gradient GX, GY), as the force joins the slope force.
// Boundary faces take the velocity their type gives.
#include <cassert>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/face_fluxes.hpp"

namespace sol {

namespace {

// A face closed by the wet/dry marks (full 2-D solver) carries nothing: 0, its interior value
// left uncomputed.
bool closed_face(const FlowFields& flow, const FaceComponents& fc, bool marks, OneBased<double> OUT, int f) {
  if (!marks || flow.dryf(f) <= 0) return false;
  OUT(f) = 0.0;
  if (!fc.FU.empty()) fc.FU(f) = fc.FV(f) = 0.0;
  return true;
}

void linear_interior(const MeshView& m, const FlowFields& flow, OneBased<double> OUT, const FaceComponents& fc) {
  const bool store = !fc.FU.empty();
  const bool marks = run.MOD_SOLVER == 3;
  for (int f = 1; f <= m.NFACE; ++f) {
    if (closed_face(flow, fc, marks, OUT, f) || m.cell1(f) == m.cell2(f)) continue;
    const double uf = interpolated(m, flow.U, f), vf = interpolated(m, flow.V, f);
    OUT(f) = m.UNX(f) * uf + m.UNY(f) * vf;
    if (store) {
      fc.FU(f) = uf;
      fc.FV(f) = vf;
    }
  }
}

void momentum_interior(int MODE, const MeshView& m, const FlowFields& flow, const SurfaceSlope& sl,
                       OneBased<const double> L_old, OneBased<double> OUT, const FaceComponents& fc) {
  const double urf = run.URF_VAR[static_cast<std::size_t>(run.NVU)];
  const double alpha = MODE == 1 ? urf / (1 + urf) : 0.0;
  const double memory = run.ITER == 1 ? 0.0 : alpha;  // of the face components
  const bool store = !fc.FU.empty();
  const bool marks = run.MOD_SOLVER == 3;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (closed_face(flow, fc, marks, OUT, f) || c1 == c2) continue;
    const double w = m.WTF(f), nx = m.UNX(f), ny = m.UNY(f);
    const double uf = interpolated(m, flow.U, f), vf = interpolated(m, flow.V, f);
    const double P1 = sl.PCFU1(c1), P2 = sl.PCFU1(c2);
    const double Pf = P1 + (P2 - P1) * w;
    // the product of the interpolated coefficient and the interpolated gradient
    double A =
        P1 * sl.GX(c1) + (P2 * sl.GX(c2) - P1 * sl.GX(c1)) * w - (sl.GX(c2) - sl.GX(c1)) * (P2 - P1) * w * (1 - w);
    double B =
        P1 * sl.GY(c1) + (P2 * sl.GY(c2) - P1 * sl.GY(c1)) * w - (sl.GY(c2) - sl.GY(c1)) * (P2 - P1) * w * (1 - w);
    double K = (sl.WSE(c2) - sl.WSE(c1)) * m.RDISP(f);
    if (!sl.Z.empty()) K += sl.Z(f) * m.RDISP(f);  // the waves' level jump, compact as the surface's
    A -= Pf * K * nx;
    B -= Pf * K * ny;
    OUT(f) = nx * uf + ny * vf + (OUT(f) - L_old(f)) * alpha + (A * nx + B * ny) * run.PDAMP;
    if (store) {
      fc.FU(f) = uf + run.PDAMP * A + (fc.FU(f) - fc.FU_lin(f)) * memory;
      fc.FV(f) = vf + run.PDAMP * B + (fc.FV(f) - fc.FV_lin(f)) * memory;
    }
  }
}

void boundary_faces(int MODE, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                    const SurfaceSlope& sl, OneBased<double> OUT, const FaceComponents& fc) {
  const bool store = !fc.FU.empty();
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int f = row.IFACE, P = row.cell();
    const double nx = m.UNX(f), ny = m.UNY(f);
    const auto set = [&](double u, double v) {
      OUT(f) = nx * u + ny * v;
      if (store) {
        fc.FU(f) = u;
        fc.FV(f) = v;
      }
    };
    switch (level_type(m, row, flow)) {  // an EXIT-AD face as EXIT-H when subcritical, else as EXIT-EX
      case EXIT_EX:
        set(flow.U(P), flow.V(P));
        break;
      case SYMM:
        set(0.0, 0.0);
        break;
      case INLET_SC:
      case INLET_V:
        if (MODE != 2) set(bt.RBND(run.NVU, b), bt.RBND(run.NVV, b));
        break;
      case EXIT_H:
        if (MODE == 1) {
          // the cell velocity with its own slope term, corrected towards the given level
          const double Pc = sl.PCFU1(P);
          const double F = flow.U(P) + run.PDAMP * Pc * sl.GX(P), G = flow.V(P) + run.PDAMP * Pc * sl.GY(P);
          const double L = m.LOUT(row.ILINK) * m.RDISP(f) * (bt.RBND(run.NVH, b) - sl.WSE(P)) * run.PDAMP;
          OUT(f) = nx * F + ny * G - Pc * (nx * nx + ny * ny) * L;
          if (store) {
            fc.FU(f) = F - Pc * nx * L;
            fc.FV(f) = G - Pc * ny * L;
          }
        } else {
          set(flow.U(P), flow.V(P));
        }
        break;
      case WALL:
        set(bt.RBND(run.NVU, b), bt.RBND(run.NVV, b));
        break;
      default:
        error_stop("Stopped in velf1.f90", row.type());
    }
  }
}

}  // namespace

void velf1(int MODE, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const SurfaceSlope& slope,
           OneBased<const double> L_old, OneBased<double> OUT, const FaceComponents& components) {
  assert(MODE == 1 || MODE == -99 || MODE > 1);
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of VELF1", zan::To::summary);
  }
  if (MODE > 1)
    linear_interior(m, flow, OUT, components);
  else
    momentum_interior(MODE, m, flow, slope, L_old, OUT, components);
  boundary_faces(MODE, m, bt, flow, slope, OUT, components);
  if (run.IPRT > 8) prt_array(OUT.all().first(static_cast<std::size_t>(m.NFACE)), " VelF in VELF1");
  if (run.IPRT > 2) zan::say("END of VELF1", zan::To::summary);
}

}  // namespace sol
