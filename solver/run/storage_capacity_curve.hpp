// The storage-capacity-curve mode (USER(16) > 0, full 2-D solver): instead of a simulation,
// the volume of water the mesh holds below each of a series of water-surface levels.
#pragma once
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Asks for WSE_min WSE_max UNIT N_POINT on the keyboard and writes storage_capacity_curve.dat:
// for z = WSE_min, WSE_min + dz, ... up to WSE_max the sum of (z - CELL_ELEV) VOL over the
// cells with z > CELL_ELEV + WD_MIN, in m3 and m (UNIT 1) or ft3 and ft (UNIT 2).
void storage_capacity_curve(const MeshView& m);

}  // namespace sol
