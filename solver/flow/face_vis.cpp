// face_vis. Slope across face f from P = LFCCL(1, f) to N = LFCCL(2, f), vertices A to B:
// a normal derivative a along the centre line and a tangential derivative t along the face
// give |S| = sqrt(a^2 + 2 DCRS a t + (t/SALP)^2), the exact gradient magnitude of a plane
// through the two centres and the two vertices (a = g.n - DCRS t, 1/SALP^2 = 1 + DCRS^2).
#include "solver/flow/face_vis.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/mesh/channel_faces.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

constexpr double min_slope = 1e-8;

double slope(const MeshView& m, int f, double a, double t) {
  const double q = t / m.SALP(f);
  return std::max(std::sqrt(std::max(a * a + 2 * m.DCRS(f) * a * t + q * q, 0.0)), min_slope);
}

double water_surface(const MeshView& m, const ConveyanceFields& in, int c) { return in.WD(c) + m.CELL_ELEV(c); }

// Tangential derivative of the vertex water surface along face f, from its first vertex.
double along(const MeshView& m, OneBased<const double> ETAV, int f) {
  return (ETAV(m.vertex2(f)) - ETAV(m.vertex1(f))) / m.AREA(f);
}

// Depth interpolated to the vertices (wet cells weighted, boundary depths imposed) plus the
// vertex bed. SCR2 takes the weight sums.
void vertex_water_surface(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
                          OneBased<double> ETAV) {
  const FlowFields flow{{}, {}, in.WD, {}, {}, in.dryf};
  cell_to_vertex2(2, run.NVWD, in.cell_type, in.WD, ETAV, in.SCR2, m, bt, flow);
  for (int iv = 1; iv <= m.NVERT; ++iv) ETAV(iv) += m.ELEV(iv);
}

// The boundary types the face-based slope knows; checked before any work, since the vertex
// interpolation reads flow fields these solvers do not hold for other types.
void check_face_types(const BoundaryTable& bt) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.live() && (row.type() < FIX_H || row.type() > INLET_SC)) error_stop("Stopped in face_vis", row.type());
  }
}

// K of every face by the face-based slope from the vertex water surface ETAV, with the
// boundary rows, the channel-land interface faces and the hydrograph points.
void conveyance_from_vertices(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
                              std::span<const ChannelLandFace> channel_faces, OneBased<const double> ETAV,
                              OneBased<double> K) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const int P = m.cell1(f), N = m.cell2(f);
    const double a = (water_surface(m, in, N) - water_surface(m, in, P)) * m.RDISP(f);
    K(f) = 1 / (0.5 * (in.N_MANN(P) + in.N_MANN(N)) * std::sqrt(slope(m, f, a, along(m, ETAV, f))));
  }
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int f = row.IFACE, c = row.cell();
    const double to_face = m.LOUT(row.ILINK) * m.RDISP(f);
    double a = 0;
    if (row.type() == FIX_H) {
      a = to_face * (bt.RBND(run.NVH, b) - water_surface(m, in, c));
    } else if (row.type() == EXIT_EX) {
      a = to_face * (bt.RBND(run.NVZB, b) - m.CELL_ELEV(c));
    } else {
      continue;  // SYMM, INLET-Q, INLET-SC: the tangential slope of the cell loop
    }
    K(f) = 1 / (std::sqrt(slope(m, f, a, along(m, ETAV, f))) * in.N_MANN(c));
  }
  for (const ChannelLandFace& face : channel_faces) {
    const int f = face.face, L = face.land_cell;
    const double level = std::max(face.level, interface_face_bed(m, f));  // a channel below the bank sees the bank
    const double rise = level - water_surface(m, in, L);  // toward the channel
    const double a = 2 * m.RDISP(f) * (face.channel_cell > 0 ? rise : -rise);
    K(f) = 1 / (std::sqrt(slope(m, f, a, along(m, ETAV, f))) * in.N_MANN(L));
  }
  for (HydroGPoint& point : case_data.HydroG) {
    const int c = point.ICELL;
    if (in.cell_type(c) != 1) continue;
    double sum = 0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) sum += 1 / K(m.LCLFC2(s));
    point.friction = sum / m.vertex_count(c);
  }
  if (run.IPRT > 2) prt_array(K.all().first(static_cast<std::size_t>(m.NFACE)), "VisF in face_vis");
}

void face_based(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
                std::span<const ChannelLandFace> channel_faces, OneBased<double> K, OneBased<double> ETAV) {
  check_face_types(bt);
  vertex_water_surface(m, bt, in, ETAV);
  conveyance_from_vertices(m, bt, in, channel_faces, ETAV, K);
}

// Options 0, 2, 3 once the face water surface is in SCR7: the cell gradient with its factor,
// and K interpolated from the factors.
void cell_based(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in, OneBased<double> K,
                int gradient_mode, OneBased<const double> face_depth) {
  gradient(gradient_mode, m, in.cell_type, in.SCR4, in.SFX, in.SFY, face_depth, in.N_MANN, in.SCR7);
  gen_face_all(-1, in.SCR4, K, m, bt, FlowFields{});
}

}  // namespace

ConveyanceFields conveyance_fields() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.WD),  real_view(rs.N_MANN), int_view(pool.is.cell_type), int_view(pool.is.dryf),
          real_view(rs.SFX), real_view(rs.SFY),    real_view(rs.SCR2),          real_view(rs.SCR4),
          real_view(rs.SCR7)};
}

void face_vis_vtx(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
                  std::span<const ChannelLandFace> channel_faces, OneBased<const double> ETAV, OneBased<double> K) {
  check_face_types(bt);
  conveyance_from_vertices(m, bt, in, channel_faces, ETAV, K);
}

void face_vis(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
              std::span<const ChannelLandFace> channel_faces, OneBased<double> K, OneBased<double> ETAV) {
  const int option = run.USER[12];
  // The message names only 0 and 1, as modellers have always met it, though 0 to 3 are taken.
  if (option < 0 || option > 3) error_stop("user(12) should be 0 or 1 in casename_DIP.dat file", 1);
  if (run.IPRT > 2) zan::say("START of FACE_VIS", zan::To::summary);
  const FlowFields flow{{}, {}, in.WD, {}, {}, in.dryf};
  switch (option) {
    case 1:
      face_based(m, bt, in, channel_faces, K, ETAV);
      break;
    case 0:
      for (int c = 1; c <= m.NCELL; ++c) in.SCR2(c) = water_surface(m, in, c);
      gen_face_all(run.NVH, in.SCR2, in.SCR7, m, bt, flow);
      cell_based(m, bt, in, K, 1, {});
      break;
    case 2:
      gen_face_all(run.NVWD, in.WD, in.SCR2, m, bt, flow);  // the face depth
      cell_based(m, bt, in, K, -1, in.SCR2);
      break;
    case 3:
      vertex_water_surface(m, bt, in, ETAV);
      for (int f = 1; f <= m.NFACE; ++f) in.SCR7(f) = 0.5 * (ETAV(m.vertex1(f)) + ETAV(m.vertex2(f)));
      cell_based(m, bt, in, K, 1, {});
      break;
  }
  if ((option == 0 || option == 2) && run.IGFORM != 0) vertex_water_surface(m, bt, in, ETAV);
  if (run.IPRT > 2) zan::say("END of FACE_VIS", zan::To::summary);
}

}  // namespace sol
