// The face laws that the explicit and the implicit overland steps share: the discharge
// between two cells by Manning's law with the upwind face depth, through a boundary face by
// its type, and through a face where a land cell meets a channel cell by the interface law of
// USER(27). A face gives P_f + C_f, the discharge over the depth taken at the face [m2/s],
// and Q_f [m3/s], both positive from the face's first cell to its second, and that depth.
// K is the face's conveyance factor 1/(n sqrt(S)) (face_vis), L its length, h a depth [m],
// H = CELL_ELEV + h a water surface [m].
#pragma once
#include <string_view>

#include "solver/core/boundary_table.hpp"
#include "solver/core/channel_interface.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

struct FaceFlow {
  double PC = 0.0;     // P_f + C_f [m2/s]
  double Q = 0.0;      // Q_f [m3/s]
  double depth = 0.0;  // the depth taken at the face, Q_f = -(P_f + C_f) depth [m]
};

// Whether face f carries overland flow between its two cells: not a boundary face (whose row
// sets it), not next to a blocked cell (which keeps no water), not between two channel cells
// (which trade their water in the channel network).
bool overland_interior_face(const MeshView& m, OneBased<const int> cell_type, int f);

// The cross factor X = DCRS K (H_v2 - H_v1) of face f, H_v the vertex water surface ETAV;
// 0 on a raster mesh (IGFORM 0), whose faces are orthogonal.
double overland_cross_factor(const MeshView& m, int f, double K, OneBased<const double> ETAV);

// An interior face f with the conveyance factor K and the cross factor X:
// P = K L RDISP (H(c2) - H(c1)), the upwind face depth h_f = a h(c1) + b h(c2) when
// -(P + X) >= 0 (flow from c1 to c2, or none), else b h(c1) + a h(c2), with
// a = (1 + DAMP_OV)/2, b = (1 - DAMP_OV)/2; P + C = (P + X) h_f^(2/3), Q = -(P + C) h_f.
FaceFlow overland_interior_flow(const MeshView& m, int f, double K, double X, OneBased<const double> WD);

// Live boundary row b of a cell c that is not a channel cell, s = LOUT of its slot,
// D = s K L RDISP; the cross part of a boundary face is 0:
//   1 given level: P = D dH h_b^(2/3), dH = level - H(c), h_b the given depth (level - face
//     bed RBND(NVZB), at least 0) when dH >= 0 or the cell is wet (h > WD_MIN), else h;
//     Q = -P h_b;
//   2 free exit: P = D (z_b - z_c) h^(2/3), the bed drop from the centre to the face bed
//     z_b = RBND(NVZB) (a bed rising to the face lets nothing in), Q = -P h;
//   3 symmetry or wall: nothing;
//   4 inlet discharge: Q = h R L, P = -R L, R = RBND(NVHB) of bc_mdot2, the cell's own
//     depth even when it is dry (bc_mdot2 divided the face's share of the discharge by it,
//     so that the face carries that share whatever the cell holds);
//   any other type stops the run with `stop` (the calling step's message) and the type.
FaceFlow overland_boundary_face(const MeshView& m, const BoundaryTable& bt, int b, double K, OneBased<const double> WD,
                                std::string_view stop);

// Interface face `face` (land cell c with depth h and level H, channel level W, face bed z_f
// of interface_face_bed; k > 0 when the land cell is the face's first cell), X the cross
// factor DCRS K (H_v2 - H_v1) of the face (0 on a raster mesh). USER(27):
//   0 diffusive exchange: W' = max(z_f, W), dH = W' - H (k > 0) or H - W' (k < 0),
//     P = 2 RDISP L K dH h^(2/3) (the half distance from the centre to the face),
//     C = X h^(2/3), Q = -h (P + C); nothing (depth 0) from a channel whose water stands at
//     or below z_f onto the land, as the face's bed is no water it could give;
//   2, 3 weir: crest E = the face's crest, or max(CELL_ELEV(c), z_f) when none is given
//     (-9999); with lo, hi the lower and higher of W and H, q = L c_w (hi - E)^1.5, times
//     sqrt((hi - lo) / (hi - E)) when lo > E (submerged), 0 when hi <= E; c_w 1.7036844201551826
//     (2) or 1.47635 (3, single precision); q runs from the land to the channel when W <= H;
//     Q = q (k > 0) or -q, P = -Q / max(h, 0.1 WD_MIN), C = 0;
//   another value stops the run ("Stopped in overlnad_bc USER27", USER(27)).
FaceFlow channel_interface_face(const MeshView& m, const ChannelLandFace& face, double K, double X,
                                OneBased<const double> WD);

}  // namespace sol
