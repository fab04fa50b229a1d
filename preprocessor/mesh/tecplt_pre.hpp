// Tecplot view of the preprocessor's mesh, <case><suffix>_TEC.dat: the check files of the
// zone readers (a zone number per cell) and the view of a mesh.
#pragma once
#include <string_view>
#include <vector>

namespace pre {

inline constexpr int tecplot_mesh_only = 1;      // mark: the mesh alone
inline constexpr int tecplot_cell_variable = 2;  // mark: the mesh and one value per cell

// Writes the mesh (NVERTT vertices X, Y, ELEV in mesh-file units; NCELLT cells of
// LCLVT1/LCLVT2) and, with mark 2, var[1..NCELLT] as the cell-centred variable "VAR".
void tecplt_pre(int mark, const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2,
                const std::vector<double>& var, std::string_view suffix);

}  // namespace pre
