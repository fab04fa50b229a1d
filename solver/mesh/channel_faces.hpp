// The bed of a channel-land interface face, which the overland solvers, their face
// conveyance and the vertex and face values of the interface compare with the channel
// level: the mean bed of the face's two vertices, or on a raster mesh (IGFORM 0), whose
// vertices carry no bed, the mean bed of the face's two cells [m].
#pragma once
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline double interface_face_bed(const MeshView& m, int f) {
  if (run.IGFORM == 0) return 0.5 * (m.CELL_ELEV(m.cell1(f)) + m.CELL_ELEV(m.cell2(f)));
  return 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
}

}  // namespace sol
