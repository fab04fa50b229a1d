// cell_to_vertex2: PHIV = sum of weight PHI / sum of weight over the cells of each vertex;
// a boundary face adds its value R with a weight K (1e20, 1e40 at viscous walls) at both of
// its vertices, so that a given level or velocity wins over the cells and two given values
// meet in their mean. Types: FIX-H, EXIT-H and subcritical EXIT-AD give the level (the depth
// max(level - face bed, 0) for NVWD, 0 for the correction NVHH); INLET-Q extrapolates, as
// EXIT-EX does for NVH under IGO 3; INLET-SC and INLET-V give their values except the level
// and, at outflow, the quantities past NVV; a WALL gives its velocity in viscous runs. In the
// overland solvers the vertices of a channel-land interface face take, for the depth and the
// level, the mean of the channel's and the land cell's value with the weight 1e20 too.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/channel_faces.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_data.hpp"

namespace sol {

namespace {

constexpr double no_value_mark = -998.9990234375;  // -998.999 in single precision: screens out -999
constexpr double given = 1e20;                      // weight of a boundary value
constexpr double given_wall = 1e40;                 // weight of a wall velocity

// Vertices without a wet cell take their other cells: each adds its weight negatively, so
// the vertex stays below the threshold and ends as the weighted mean of those cells.
void cell_part(int IGO, OneBased<const int> ICELL, OneBased<const double> PHI, OneBased<double> PHIV,
               OneBased<double> WSUM, const MeshView& m, const FlowFields& flow) {
  if (IGO == 1 || IGO == 4) {
    for (int c = 1; c <= m.NCELL; ++c) {
      if (IGO == 1 && ICELL(c) <= 0) continue;
      for (int iv : m.cell_vertices(c)) {
        PHIV(iv) += PHI(c);
        WSUM(iv) += 1;
      }
    }
    return;
  }
  const auto wet = [&](int c) { return flow.WD(c) > run.WD_MIN && ICELL(c) > 0; };
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!wet(c)) continue;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      PHIV(m.LCLVT2(s)) += m.WTFV(s) * PHI(c);
      WSUM(m.LCLVT2(s)) += m.WTFV(s);
    }
  }
  for (int c = 1; c <= m.NCELL; ++c) {
    if (wet(c)) continue;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int iv = m.LCLVT2(s);
      if (WSUM(iv) >= 1e-10) continue;
      PHIV(iv) += m.WTFV(s) * PHI(c);
      WSUM(iv) -= m.WTFV(s);
    }
  }
}

void boundary_vertices(int IGO, int NV, OneBased<const double> PHI, OneBased<double> PHIV, OneBased<double> WSUM,
                       const MeshView& m, const BoundaryTable& bt, const FlowFields& flow) {
  const bool level = NV == run.NVH || NV == run.NVHH || NV == run.NVWD;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int P = row.cell(), f = row.IFACE;
    const auto given_level = [&] {
      if (NV == run.NVHH) return 0.0;
      if (NV == run.NVWD) return std::max(bt.RBND(run.NVH, b) - bt.RBND(run.NVZB, b), 0.0);
      return bt.RBND(NV, b);
    };
    const auto outflow = [&] { return !flow.flux.empty() && m.LOUT(row.ILINK) * flow.flux(f) > 0; };
    double value = 0, w = given;
    switch (row.type()) {
      case FIX_H:
      case EXIT_H:
        if (!level) continue;
        value = given_level();
        break;
      case EXIT_AD:
        if (!level || !exit_ad_subcritical(m, row, flow)) continue;
        value = given_level();
        break;
      case EXIT_EX:
        if (IGO != 3 || NV != run.NVH) continue;
        value = face_extrap_face(PHI, P, f, m);
        break;
      case INLET_Q:
        value = face_extrap_face(PHI, P, f, m);
        break;
      case SYMM:
        continue;
      case INLET_SC:
      case INLET_V:
        if (level || (NV > run.NVV && outflow())) continue;
        value = bt.RBND(NV, b);
        break;
      case WALL:
        if (run.ANU < 1e-20 || NV == run.NVH || NV == run.NVHH || NV == run.NVT || NV >= run.NVK) continue;
        value = bt.RBND(NV, b);
        w = given_wall;
        break;
      default:
        error_stop("Stopped in cell_to_vertex2.f90", row.type());
    }
    for (int iv : {m.vertex1(f), m.vertex2(f)}) {
      PHIV(iv) += value * w;
      WSUM(iv) += w;
    }
  }
}

// The vertices of the channel-land interface faces take the mean of the channel's value at
// the face (the channel depth above the face bed, or the channel level, at least the face
// bed) and the land cell's.
void interface_vertices(bool depth, OneBased<const double> PHI, OneBased<double> PHIV, OneBased<double> WSUM,
                        const MeshView& m) {
  for (const ChannelLandFace& face : channel_network.chan_land_face) {
    const int f = face.face;
    const double bed = interface_face_bed(m, f);
    const double channel = depth ? std::max(face.level - bed, 0.0) : std::max(face.level, bed);
    const double value = 0.5 * (channel + PHI(face.land_cell));
    for (int iv : {m.vertex1(f), m.vertex2(f)}) {
      PHIV(iv) += value * given;
      WSUM(iv) += given;
    }
  }
}

// Faces whose bed stands above both water surfaces: a dry bed for the level, no velocity.
void dry_faces(int NV, OneBased<double> PHIV, const MeshView& m, const FlowFields& flow) {
  const bool velocity = NV == run.NVU || NV == run.NVV;
  if (NV != run.NVH && !velocity) return;
  const double value = velocity ? 0.0 : mesh_data.elev_min;
  for (int f = 1; f <= m.NFACE; ++f)
    if (flow.dryf(f) == dryf_bed_above) PHIV(m.vertex1(f)) = PHIV(m.vertex2(f)) = value;
}

}  // namespace

void cell_to_vertex2(int IGO, int NV, OneBased<const int> ICELL, OneBased<const double> PHI, OneBased<double> PHIV,
                     OneBased<double> WSUM, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow) {
  if (run.IPRT > 2) zan::say("START of CELL_TO_VERTEX2", zan::To::summary);
  if (IGO < 1 || IGO > 4) error_stop("Stopped in cell_to_vertex2 IGO", IGO);
  if ((IGO == 1 || IGO == 4) && NV == -1 && run.vertex_interp_mode != 3)
    error_stop("Stopped in cell_to_vertex2.f90 SED", 1);
  for (int iv = 1; iv <= m.NVERT; ++iv) PHIV(iv) = WSUM(iv) = 0;
  if (NV == -2) {
    for (int c = 1; c <= m.NCELL; ++c) {
      if (PHI(c) < no_value_mark) continue;
      for (int iv : m.cell_vertices(c)) {
        PHIV(iv) += PHI(c);
        WSUM(iv) += 1;
      }
    }
  } else {
    cell_part(IGO, ICELL, PHI, PHIV, WSUM, m, flow);
  }
  const bool boundary_rules = NV != -1 && NV != -2;
  if (boundary_rules && NV != run.NVVIS) boundary_vertices(IGO, NV, PHI, PHIV, WSUM, m, bt, flow);
  if (boundary_rules && run.MOD_SOLVER != 3 && (NV == run.NVWD || NV == run.NVH))
    interface_vertices(NV == run.NVWD, PHI, PHIV, WSUM, m);
  for (int iv = 1; iv <= m.NVERT; ++iv) PHIV(iv) /= std::abs(WSUM(iv)) + 1e-60;
  if (boundary_rules && run.MOD_EROSION != 20 && !flow.dryf.empty()) dry_faces(NV, PHIV, m, flow);
  if (run.IPRT >= 9) prt_array(PHIV.all(), " VertexValue in CELL_TO_VERTEX2");
  if (run.IPRT > 2) zan::say("END of CELL_TO_VERTEX2", zan::To::summary);
}

}  // namespace sol
