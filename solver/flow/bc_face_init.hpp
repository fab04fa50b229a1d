// bc_face_init: the boundary-face rows before the time loop and again after every bed
// update: the bed of each face, the saved level of EXIT-H faces, the fixed depths of the
// overland solvers turned into levels.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// For every row b: RBND(NVZB) = the mean ELEV of the face's two vertices (raster meshes,
// IGFORM 0: CELL_ELEV of the inner cell; below it by S d on a free exit (EXIT-EX) of the
// overland solvers, S the exit's slope in RBND(NVH), d the distance from the cell centre to
// the face's midpoint). Full 2-D solver: an EXIT-H row (|ITYPE| 7) saves
// RBND(NVH) in RBND(NVHB), and a dry start (init_method 1 with USER(7) = 1) unsets its level
// (-9999). Overland solvers: a FIX-H row given as a depth (ITYPE -1) becomes a level, type 1.
void bc_face_init(const MeshView& m, const BoundaryTable& bt);

}  // namespace sol
