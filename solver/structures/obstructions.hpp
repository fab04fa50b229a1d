// The cells the flow obstructions cover, marked once before the time loop; the drag they
// exert in every outer iteration is structure_obstruction_source's (flow/).
#pragma once
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// cell_obstr of every cell: 0, the obstruction i that covers it, or j 1000 + i when a later
// obstruction j covers it too. A cylinder covers the cells whose vertex mean lies within its
// radius of its centre, a four-corner body those whose vertex mean lies inside it; each
// covers at least the cell that holds its centre. A third obstruction on a cell, more than
// 999 obstructions, or a centre in no cell stops the run.
void structure_obstruction_init(const MeshView& m, OneBased<int> cell_obstr);
void structure_obstruction_init();  // on the pools and the records of the case

}  // namespace sol
