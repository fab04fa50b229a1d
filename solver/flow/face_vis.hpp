// face_vis: the face conveyance factor of the diffusive-wave (overland) solvers. A face passes
// the discharge per unit width h^(5/3) K S_n, S_n the water-surface slope across it, with
// K = 1/(n sqrt(|S|)), n Manning's n and |S| the magnitude of the water-surface slope
// (at least 1e-8, so a flat surface gives K = 1e4/n). USER(12) chooses how |S| is found:
//   1 at each face from the two cells across it and the two vertices along it, with the
//     cross term of a non-orthogonal face, so that a plane surface gives its exact slope;
//     boundary faces of a given level (FIX-H) and free exits (EXIT-EX) take the slope toward
//     the level or along the bed; channel-land interface faces toward the channel level;
//   0 the Green-Gauss gradient of each cell from the face water surface of its cells,
//     K interpolated to the faces from the cell factors;
//   2 as 0, with the face water surface the face bed plus the interpolated face depth;
//   3 as 0, with the face water surface the mean of its two vertex water surfaces.
// The vertex water surface (interpolated depth plus vertex bed) is the second result; with
// options 0 and 2 only on meshes that are not rasters. Options 0, 2, 3 leave the cell slope
// in SFX, SFY. Every hydrograph point on a land cell keeps its friction term n sqrt(Sf):
// with option 1 the mean of 1/K over its cell's faces, otherwise the cell's own.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/channel_interface.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What face_vis reads of the cells and the work arrays it overwrites.
struct ConveyanceFields {
  OneBased<const double> WD;      // cell depth [m]
  OneBased<const double> N_MANN;  // Manning's n of each cell
  OneBased<const int> cell_type;  // 1 land, 2 channel, below 1 inactive
  OneBased<const int> dryf;       // face marks, read by the vertex interpolation
  OneBased<double> SFX, SFY;      // cell water-surface slope (options 0, 2, 3)
  OneBased<double> SCR2;          // work: cell or face water surface, vertex weight sums
  OneBased<double> SCR4;          // work: cell factor 1/(n sqrt(|grad eta|))
  OneBased<double> SCR7;          // work: face water surface
};

// The fields of the run's pools.
ConveyanceFields conveyance_fields();

// K per face into K (NFACE) and the vertex water surface into ETAV (NVERT). A boundary row
// of another type than 1 to 5 under option 1 stops the run ("Stopped in face_vis", the type),
// and so does a USER(12) outside 0 to 3.
void face_vis(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
              std::span<const ChannelLandFace> channel_faces, OneBased<double> K, OneBased<double> ETAV);

// K per face by the face-based slope of option 1 from a vertex water surface ETAV the caller
// already holds (face_vis interpolates its own), with its boundary rows, channel-land faces
// and hydrograph points; the same stop for a boundary row of another type. No step calls it.
void face_vis_vtx(const MeshView& m, const BoundaryTable& bt, const ConveyanceFields& in,
                  std::span<const ChannelLandFace> channel_faces, OneBased<const double> ETAV, OneBased<double> K);

}  // namespace sol
