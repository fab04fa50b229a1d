// vertex_cells: the cells around every vertex of an unstructured mesh, each vertex's cells in
// increasing cell number, as one compressed list built in two counting passes over LCLVT2;
// and the test whether a cell has two given corners, with which the face builders find the
// cells of a side.
#include <vector>

#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

void vertex_cells(std::vector<int>& start, std::vector<int>& cells_of) {
  start.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  for (int k = 1; k <= msh.LCLVT1[msh.NCELLT + 1]; ++k) ++start[msh.LCLVT2[k]];
  for (int iv = 1; iv <= msh.NVERTT; ++iv) start[iv] += start[iv - 1];
  cells_of.assign(static_cast<std::size_t>(start[msh.NVERTT]), 0);
  std::vector<int> filled(start.begin(), start.end() - 1);  // next free entry of each vertex, shifted by one
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    for (int k = msh.LCLVT1[ic] + 1; k <= msh.LCLVT1[ic + 1]; ++k) cells_of[filled[msh.LCLVT2[k] - 1]++] = ic;
}

bool cell_has_vertices(int ic, int p, int q) {
  int hits = 0;
  for (int k = msh.LCLVT1[ic] + 1; k <= msh.LCLVT1[ic + 1]; ++k) hits += msh.LCLVT2[k] == p || msh.LCLVT2[k] == q;
  return hits == 2;
}

}  // namespace pre
