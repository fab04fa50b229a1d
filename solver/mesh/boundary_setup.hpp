// The two set-up steps of the boundary-face table, run once by the main program on the rows
// of the mesh boundary (1..NBDF_MESH); the internal-gate rows after them are written whole
// by the structure set-up.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Full 2-D solver: INLET-Q faces (|ITYPE| 4) become INLET-V (6). With the k-epsilon model
// (MOD_TURB >= 3) an INLET-Q or INLET-SC face also gets RBND(NVHB) = 1 when no k was given
// (RBND(NVK) < 1e-40), else 0.
void bc_type_adjust(const BoundaryTable& bt);

// ICELL of every row becomes LFCCL(1, IFACE), then ILINK the first slot of that cell whose
// face is IFACE; a face missing from its cell's list stops the run (code: the row). Then
// LBND_NEXT links the mesh rows of each cell in a ring, the internal-gate rows each alone.
void set_lbnd_ilink(const MeshView& m, const BoundaryTable& bt);

}  // namespace sol
