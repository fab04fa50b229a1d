// face_wd: the face flux starts as CONV = VELF AREA [m2/s]; the face depth [m] is the depth of
// the upwind cell plus b = 1 - DAMP_VAR(NVH) times the increment of the scheme of the water
// surface (with the pressure slot, USER(21), a pressurised cell's depth gains RATIO_SLOT
// (WSE - ceiling)). At the boundary the depth is the given or the cell's level over the face
// bed RBND(NVZB); an open exit (and a supercritical EXIT-AD) takes the level the momentum
// equations see there, extrapolated to the face (the cell's own with USER(2) = 1), so that on
// a sloping bed a flow leaves at its own depth; inlets and walls keep at least 1.16 WD_MIN,
// other faces below WD_MIN none.
#include <algorithm>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/convection_schemes.hpp"
#include "solver/flow/face_fluxes.hpp"

namespace sol {

namespace {

// The face flux CONV = VELF AREA (less the swept flux on a moving mesh) and the interior
// face depth in one sweep. A closed face gets no depth and a face just opened with no flux
// the depth of the cell that spills over it, so the scheme is taken only where it counts.
template <int Scheme, class Depth>
void face_depths(const MeshView& m, const FlowFields& flow, OneBased<const double> VELF,
                 OneBased<const double> SWEPT_FLUX, Depth depth, double b, OneBased<double> CONV,
                 OneBased<double> HF) {
  const bool moved = run.mesh_moved == 1;
  for (int f = 1; f <= m.NFACE; ++f) {
    double q = VELF(f) * m.AREA(f);
    if (moved) q -= SWEPT_FLUX(f);
    CONV(f) = q;
    const int mark = flow.dryf(f);
    if (mark > 0) {
      HF(f) = 0.0;
    } else if (mark < 0 && q == 0.0) {
      // a face just opened carries no flux yet: its upwind side is the cell that spills over
      // it, or the correction could never start the flow into the cell it wets
      HF(f) = flow.WD(-mark);
    } else {
      const bool forward = q >= 0;
      HF(f) = depth(forward ? m.cell1(f) : m.cell2(f)) + b * face_increment<Scheme>(m, f, forward, depth);
    }
  }
}

void interior_depths(const MeshView& m, const FlowFields& flow, OneBased<const double> WSE, const PressureZones& zones,
                     OneBased<const double> VELF, OneBased<const double> SWEPT_FLUX, OneBased<double> CONV,
                     OneBased<double> HF) {
  const int k = run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)];
  const double b = 1 - run.DAMP_VAR[static_cast<std::size_t>(run.NVH)];
  if (run.N_PRESS != 0 && run.USER[21] != 0) {
    const auto slot_depth = [&](int c) {
      return zones.cell_press(c) > 0 ? flow.WD(c) + run.RATIO_SLOT * (WSE(c) - zones.cell_ceiling(c)) : flow.WD(c);
    };
    if (k != 1 && k != 2) error_stop("Pressure Zone not ready in face_wd IORDER", k);
    with_scheme(k, 1, [&](auto scheme) {
      face_depths<decltype(scheme)::value>(m, flow, VELF, SWEPT_FLUX, slot_depth, b, CONV, HF);
    });
  } else {
    const auto depth = [&](int c) { return flow.WD(c); };
    if (!with_scheme(k, 1, [&](auto scheme) {
          face_depths<decltype(scheme)::value>(m, flow, VELF, SWEPT_FLUX, depth, b, CONV, HF);
        }))
      error_stop("Not ready in fac_den", 1);
  }
}

// Depth of the boundary face of row b with inner cell c.
double boundary_depth(const MeshView& m, const BoundaryTable& bt, int b, const FlowFields& flow,
                      OneBased<const double> WSE, OneBased<const double> CONV) {
  const BoundaryRow row = bt.row(b);
  const int c = row.ICELL, f = row.IFACE;
  const double zb = bt.RBND(run.NVZB, b);
  const bool outflow = m.LOUT(row.ILINK) * CONV(f) > 0;
  double h = 0;
  switch (level_type(m, row, flow)) {  // an EXIT-AD face as EXIT-H when subcritical, else as EXIT-EX
    case INLET_V:
    case WALL:
      return std::max(std::max(face_extrap_face(WSE, c, f, m), WSE(c)) - zb, 1.16 * run.WD_MIN);
    case EXIT_H:
      h = outflow ? bt.RBND(run.NVH, b) - zb : WSE(c) - zb;
      break;
    case EXIT_EX:
      h = (run.USER[2] == 1 ? WSE(c) : face_extrap_face(WSE, c, f, m)) - zb;
      break;
    case SYMM:
      h = WSE(c) - zb;
      break;
    case INLET_SC:
      h = bt.RBND(run.NVH, b) - zb;
      break;
    default:
      error_stop("Stopped in face_wd", 1);
  }
  return h < run.WD_MIN ? 0.0 : h;
}

}  // namespace

void face_wd(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, OneBased<const double> WSE,
             OneBased<const double> VELF, OneBased<const double> SWEPT_FLUX, const PressureZones& zones,
             OneBased<double> HF, OneBased<double> CONV) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of FACE_WD", zan::To::summary);
  }
  if (run.MOD_SOLVER != 3) error_stop("Stopped in face_wd", 1);
  interior_depths(m, flow, WSE, zones, VELF, SWEPT_FLUX, CONV, HF);

  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL <= 0) continue;  // internal-gate sides keep the interior depth
    const int c = row.ICELL;
    if (run.N_PRESS != 0 && zones.cell_press(c) > 0)
      HF(row.IFACE) = flow.WD(c) + (run.USER[21] != 0 ? run.RATIO_SLOT * (WSE(c) - zones.cell_ceiling(c)) : 0.0);
    else
      HF(row.IFACE) = boundary_depth(m, bt, b, flow, WSE, CONV);
  }
  if (run.IPRT > 8) prt_array(HF.all().first(static_cast<std::size_t>(m.NFACE)), " Water_Depth at Face in FACE_WD");
  if (run.IPRT > 2) zan::say("END of FACE_WD", zan::To::summary);
}

}  // namespace sol
