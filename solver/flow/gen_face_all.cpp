// gen_face_all. Full 2-D solver, boundary faces by code and face type (P the inner cell):
// NVH/NVHH as the water-surface gradient takes them; NVWD the cell depth at EXIT-EX and SYMM,
// the given depth max(level - face bed, 0) at INLET-SC and EXIT-H, extrapolated at INLET-V and
// WALL; NVVIS WD GBND(1) GBND(2) GBND(3) at a WALL, else the cell value; the transported
// quantities the given value where the flow enters, the cell value where it leaves (INLET-SC
// and INLET-V keep their given velocity), the wall velocity at a WALL of a viscous run.
// Overland solvers: NVH the given level at FIX-H (0 below 1e-40), the cell value at SYMM,
// extrapolated elsewhere; NVWD interpolated only; the faces between land and channel cells
// the mean of the channel's and the land cell's depth or level.
#include <algorithm>

#include "common/console.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/mesh/channel_faces.hpp"

namespace sol {

namespace {

// Depth faces: a face between two dry cells carries no depth, a face with one wet cell
// that cell's depth.
void wet_dry_depths(OneBased<const double> depth, OneBased<double> out, const MeshView& m) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const bool wet1 = depth(c1) > run.WD_MIN, wet2 = depth(c2) > run.WD_MIN;
    if (wet1 && wet2) continue;
    out(f) = wet1 ? depth(c1) : wet2 ? depth(c2) : 0.0;
  }
}

void depth_face_value(int b, int P, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                      const BoundaryTable& bt, const FlowFields& flow) {
  const BoundaryRow row = bt.row(b);
  const int f = row.IFACE;
  const int type = level_type(m, row, flow);
  switch (type) {
    case EXIT_EX:
    case SYMM:
      out(f) = phi(P);
      return;
    case INLET_SC:
    case EXIT_H:
      out(f) = std::max(bt.RBND(run.NVH, b) - bt.RBND(run.NVZB, b), 0.0);
      return;
    case INLET_V:
    case WALL:
      if (run.USER[2] == 1) out(f) = phi(P);  // else extrapolated with the cell's other faces
      return;
    default:
      error_stop("Stopped in gen_face_all.f90 NVWD", type);
  }
}

void viscosity_face_value(int b, int P, OneBased<const double> phi, OneBased<double> out, const BoundaryTable& bt,
                          const FlowFields& flow) {
  const BoundaryRow row = bt.row(b);
  switch (row.type()) {
    case WALL:
      out(row.IFACE) = flow.WD(P) * bt.GBND(1, b) * bt.GBND(2, b) * bt.GBND(3, b);
      return;
    case EXIT_EX:
    case SYMM:
    case INLET_SC:
    case INLET_V:
    case EXIT_H:
    case EXIT_AD:
      out(row.IFACE) = phi(P);
      return;
    default:
      error_stop("Stopped in gen_face_all.f90 NAVIS", row.type());
  }
}

// Transported quantities: s = LOUT flux, positive when the flow leaves P; without a flux
// array nothing flows.
void transported_face_value(int code, int b, int P, OneBased<const double> phi, OneBased<double> out,
                            const MeshView& m, const BoundaryTable& bt, const FlowFields& flow) {
  const BoundaryRow row = bt.row(b);
  const int f = row.IFACE;
  const bool velocity = code == run.NVU || code == run.NVV;
  const double s = flow.flux.empty() ? 0.0 : m.LOUT(row.ILINK) * flow.flux(f);
  switch (row.type()) {
    case SYMM:
      out(f) = phi(P);
      return;
    case INLET_SC:
    case INLET_V:
      out(f) = s > 0 && !velocity ? phi(P) : bt.RBND(code, b);
      return;
    case WALL:
      out(f) = run.ANU > 0 && velocity ? bt.RBND(code, b) : phi(P);
      return;
    case EXIT_EX:
    case EXIT_H:
    case EXIT_AD:
      out(f) = s >= 0 ? phi(P) : bt.RBND(code, b);
      return;
    default:
      error_stop("Stopped in gen_face_all.f90 U V K E", row.type());
  }
}

// Faces that take a value of their own first, then the extrapolated ones, those of a cell
// together: they read the others' final values whatever the order of the rows.
void dynamic_boundary(int code, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                      const BoundaryTable& bt, const FlowFields& flow) {
  const bool level = code == run.NVH || code == run.NVHH;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live() || code == -10) continue;
    const int P = row.cell();
    if (level)
      level_face_value(code, b, P, phi, out, m, bt, flow, "Stopped in gen_face_all.f90 NVH NVHH");
    else if (code == run.NVWD)
      depth_face_value(b, P, phi, out, m, bt, flow);
    else if (code == run.NVVIS)
      viscosity_face_value(b, P, phi, out, bt, flow);
    else
      transported_face_value(code, b, P, phi, out, m, bt, flow);
  }
  if (code != -10 && !level && code != run.NVWD) return;
  extrapolate_rows(out, phi, m, bt, [&](int b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) return false;
    if (code == -10) return true;
    return level ? level_extrapolated(m, row, flow) : depth_extrapolated(m, row, flow);
  });
}

// The overland solvers test the signed code: a FIX-H given as a depth (-1) is extrapolated.
void overland_boundary(int code, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                       const BoundaryTable& bt) {
  if (code == run.NVWD) return;
  if (code != run.NVH) error_stop("Stopped in gen_fac_all.f90 DIFF", code);
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int P = row.cell(), f = row.IFACE;
    if (row.ITYPE == FIX_H) {
      const double level = bt.RBND(run.NVH, b);
      out(f) = level < 1e-40 ? 0.0 : level;
    } else if (row.ITYPE == SYMM) {
      out(f) = phi(P);
    }
  }
  extrapolate_rows(out, phi, m, bt, [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.live() && row.ITYPE != FIX_H && row.ITYPE != SYMM;
  });
}

// The faces between land and channel cells in the overland solvers: the depth the mean of
// the channel's depth above the face bed and the land cell's, the level the mean of the
// channel level (at least the face bed) and the land cell's, another field the land cell's.
void interface_faces(int code, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                     const FlowFields& flow) {
  for (const ChannelLandFace& face : channel_network.chan_land_face) {
    const int f = face.face, P = face.land_cell;
    const double bed = interface_face_bed(m, f);
    const double h = !flow.WD.empty() ? flow.WD(P) : code == run.NVWD ? phi(P) : phi(P) - m.CELL_ELEV(P);
    if (code == run.NVWD)
      out(f) = 0.5 * (std::max(face.level - bed, 0.0) + h);
    else if (code == run.NVH)
      out(f) = 0.5 * (h + m.CELL_ELEV(P) + std::max(face.level, bed));
    else
      out(f) = phi(P);
  }
}

}  // namespace

bool depth_extrapolated(const MeshView& m, const BoundaryRow& row, const FlowFields& flow) {
  const int type = level_type(m, row, flow);
  return run.USER[2] != 1 && (type == INLET_V || type == WALL);
}

void gen_face_all(int code, OneBased<const double> phi, OneBased<double> out, const MeshView& m,
                  const BoundaryTable& bt, const FlowFields& flow) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of GEN_FAC_ALL", zan::To::summary);
  }
  const bool dynamic = run.MOD_SOLVER == 3;
  const bool level = code == run.NVH || code == run.NVHH;
  interpolate_faces(phi, out, m, dynamic && level ? flow.dryf : OneBased<const int>{});
  if (code == -run.NVWD) {
    wet_dry_depths(phi, out, m);
    code = run.NVWD;
  }
  if (code != -1) {
    if (dynamic)
      dynamic_boundary(code, phi, out, m, bt, flow);
    else
      overland_boundary(code, phi, out, m, bt);
  }
  if (!dynamic) interface_faces(code, phi, out, m, flow);
  if (run.IPRT > 8) prt_array(out.all(), "Face_Value in gen_face_all.f90");
  if (run.IPRT > 2) zan::say("END of GEN_FAC_ALL", zan::To::summary);
}

}  // namespace sol
