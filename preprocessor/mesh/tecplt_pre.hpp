// Views of the preprocessor's mesh: the Tecplot file <case><suffix>_TEC.dat (the check files
// of the zone readers, a zone number per cell, and the view of a mesh) and the STL surface
// <case>.stl.
#pragma once
#include <string_view>
#include <vector>

namespace pre {

inline constexpr int tecplot_mesh_only = 1;      // mark: the mesh alone
inline constexpr int tecplot_cell_variable = 2;  // mark: the mesh and one value per cell

// Writes the mesh (NVERTT vertices X, Y, ELEV in mesh-file units; NCELLT cells of
// LCLVT1/LCLVT2) and, with mark 2, var[1..NCELLT] as the cell-centred variable "VAR"; a
// multi-block structured mesh as its blocks of points, mark 2 refused ("Stopped in tecplt").
void tecplt_pre(int mark, const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2,
                const std::vector<double>& var, std::string_view suffix);

// out_stl: the bed as the ASCII STL surface <case>.stl, the cells as triangles (a cell of n
// corners as the n-2 triangles from its first corner), coordinates in mesh-file units:
//   solid ascii
//    facet normal 0.0 0.0 0.0        (per triangle, the normal left to the viewer)
//     outer loop
//      vertex x y z                  (three lines, 3(1PE18.8))
//     endloop
//    endfacet
//   endsolid ascii
void out_stl();

}  // namespace pre
