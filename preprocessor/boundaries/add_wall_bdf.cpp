// add_wall_bdf: closes the active part of the mesh. Every face between an active cell
// (material 1 or more, outside every structure zone) and an inactive one becomes a boundary
// row on the active side: SYMM where the inactive cell lies in a structure zone, WALL
// otherwise, boundary id 0, still water and small turbulence as its values (no extra wall
// roughness: AROUGH of a new row stays 0).
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

bool in_structure_zone(int ic) {
  return static_cast<std::size_t>(ic) < bnd.structure_zone.size() &&
         bnd.structure_zone[static_cast<std::size_t>(ic)] > 0;
}

bool active(int ic) { return msh.CELL_TYPE[ic] >= 1 && !in_structure_zone(ic); }

}  // namespace

void add_wall_bdf() {
  for (int jf = 1; jf <= msh.NFACET; ++jf) {
    const int c1 = msh.LFCCL[2 * jf - 1], c2 = msh.LFCCL[2 * jf];
    if (c1 == c2 || active(c1) == active(c2)) continue;
    const int inner = active(c1) ? c1 : c2, outer = active(c1) ? c2 : c1;
    add_boundary_row(BndRow{in_structure_zone(outer) ? face_type_symm : face_type_wall, jf, inner, 0, 0},
                     {0.0, 0.0, 0.0, 1.0e-5, 1.0e-7}, "add_wall_bdf");
  }
}

}  // namespace pre
