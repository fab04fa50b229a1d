// The face laws of the overland steps: interior faces, boundary faces by type, and the faces
// between land and channel cells.
#include "solver/watershed/overland_faces.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/channel_faces.hpp"

namespace sol {

namespace {

constexpr double two_thirds = 0.6666666666666667;  // the power of the face depth in Manning's law
constexpr double broad_crest = 1.7036844201551826;  // weir coefficient of USER(27) 2 [m^0.5/s]
constexpr double sharp_crest = static_cast<double>(1.47635f);  // of USER(27) 3 [m^0.5/s]
constexpr double least_depth_share = static_cast<double>(0.1f);  // of WD_MIN, the depth of a weir's P
constexpr int channel_cell = 2;

}  // namespace

bool overland_interior_face(const MeshView& m, OneBased<const int> cell_type, int f) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  if (c1 == c2) return false;
  const int t1 = cell_type(c1), t2 = cell_type(c2);
  return t1 != 0 && t2 != 0 && !(t1 == channel_cell && t2 == channel_cell);
}

double overland_cross_factor(const MeshView& m, int f, double K, OneBased<const double> ETAV) {
  if (run.IGFORM == 0) return 0.0;
  return m.DCRS(f) * K * (ETAV(m.vertex2(f)) - ETAV(m.vertex1(f)));
}

FaceFlow overland_interior_flow(const MeshView& m, int f, double K, double X, OneBased<const double> WD) {
  const double a = 0.5 * (1.0 + run.DAMP_OV), b = 0.5 * (1.0 - run.DAMP_OV);
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  const double P = K * m.AREA(f) * m.RDISP(f) * ((m.CELL_ELEV(c2) + WD(c2)) - (m.CELL_ELEV(c1) + WD(c1)));
  FaceFlow flow;
  flow.depth = -(P + X) >= 0.0 ? a * WD(c1) + b * WD(c2) : b * WD(c1) + a * WD(c2);
  flow.PC = (P + X) * std::pow(flow.depth, two_thirds);
  flow.Q = -flow.PC * flow.depth;
  return flow;
}

FaceFlow overland_boundary_face(const MeshView& m, const BoundaryTable& bt, int b, double K,
                                OneBased<const double> WD, std::string_view stop) {
  const BoundaryRow row = bt.row(b);
  const int c = row.cell(), f = row.IFACE;
  const double h = WD(c);
  const double D = m.LOUT(row.ILINK) * K * m.AREA(f) * m.RDISP(f);
  FaceFlow flow;
  switch (row.type()) {
    case FIX_H: {
      const double given = bt.RBND(run.NVH, b);
      const double dH = given - (m.CELL_ELEV(c) + h);
      const double hb = dH >= 0.0 || h > run.WD_MIN ? std::max(given - bt.RBND(run.NVZB, b), 0.0) : h;
      flow.PC = D * dH * std::pow(hb, two_thirds);
      flow.Q = -hb * flow.PC;
      flow.depth = hb;
      break;
    }
    case EXIT_EX: {
      // an exit lets water out only: a bed rising from the centre to the face passes none
      const double drop = std::min(bt.RBND(run.NVZB, b) - m.CELL_ELEV(c), 0.0);
      flow.PC = D * drop * std::pow(h, two_thirds);
      flow.Q = -flow.PC * h;
      flow.depth = h;
      break;
    }
    case SYMM:
      break;
    case INLET_Q: {
      const double R = bt.RBND(run.NVHB, b);
      flow.PC = -R * m.AREA(f);
      flow.Q = h * R * m.AREA(f);
      flow.depth = h;
      break;
    }
    default:
      error_stop(stop, row.type());
  }
  return flow;
}

FaceFlow channel_interface_face(const MeshView& m, const ChannelLandFace& face, double K, double X,
                                OneBased<const double> WD) {
  const int f = face.face, c = face.land_cell;
  const bool land_first = face.channel_cell > 0;
  const double h = WD(c), H = m.CELL_ELEV(c) + h, W = face.level, L = m.AREA(f);
  const double z_f = interface_face_bed(m, f);
  FaceFlow flow;
  switch (run.USER[27]) {
    case 0: {
      const double level = std::max(z_f, W);
      const double dH = land_first ? level - H : H - level;
      const double weight = std::pow(h, two_thirds);
      const double PC = 2.0 * m.RDISP(f) * L * K * dH * weight + X * weight;
      // a channel whose water stands at or below the face's bed gives the land none, however
      // low the land's water stands: the face's bed is not water
      const bool onto_land = land_first ? PC > 0.0 : PC < 0.0;
      if (onto_land && W <= z_f) break;
      flow.PC = PC;
      flow.Q = -h * flow.PC;
      flow.depth = h;
      break;
    }
    case 2:
    case 3: {
      const double lo = std::min(W, H), hi = std::max(W, H);
      const double E = face.crest > weir_not_given ? face.crest : std::max(m.CELL_ELEV(c), z_f);
      double q = 0.0;
      if (hi > E) {
        q = L * (run.USER[27] == 2 ? broad_crest : sharp_crest) * std::pow(hi - E, 1.5);
        if (lo > E) q *= std::sqrt((hi - lo) / (hi - E));
      }
      if (W > H) q = -q;  // from the channel onto the land
      flow.Q = land_first ? q : -q;
      flow.depth = std::max(h, least_depth_share * run.WD_MIN);
      flow.PC = -flow.Q / flow.depth;
      break;
    }
    default:
      error_stop("Stopped in overlnad_bc USER27", run.USER[27]);
  }
  return flow;
}

}  // namespace sol
