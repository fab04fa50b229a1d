// mesh_connectivity: the face-based topology every finite-volume routine walks, derived from
// the cell-vertex lists, the face-vertex pairs and the boundary-face table of the case file.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Fills LFCCL, LCLFC2 and LOUT (unless IOUTP = 1, when the case file gave them), LCLFC3 and
// LACAC; the slots of a cell in ascending face number, those of a structured cell (IGFORM 1)
// in the order west, east, south, north of its corner list, also where the case file gave
// them. Faces between an active and an
// inactive cell that the boundary table lists become boundary faces of the active cell.
// Reads IOUTP, IGFORM and IPRT; LP1 and MP1 (points of each structured block) only to name a
// bad cell of a structured mesh. Returns only for a consistent mesh; otherwise the run ends
// through error_stop.
void mesh_connectivity(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type,
                       OneBased<const int> LP1, OneBased<const int> MP1);

}  // namespace sol
