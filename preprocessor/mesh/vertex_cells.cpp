// vertex_cells: the cells around every vertex of an unstructured mesh, each vertex's cells in
// increasing cell number, as one compressed list built in two counting passes over LCLVT2;
// and the test whether a cell has two given corners, with which the face builders find the
// cells of a side.
#include <vector>

#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

void vertex_cells(VertexCells& vc) {
  std::vector<int>& start = vc.start;
  start.assign(static_cast<std::size_t>(msh.NVERTT) + 2, 0);
  for (int k = 1; k <= msh.LCLVT1[msh.NCELLT + 1]; ++k) ++start[msh.LCLVT2[k] + 1];  // cells of each vertex
  for (int iv = 1; iv <= msh.NVERTT; ++iv) start[iv + 1] += start[iv];
  vc.cells_of.assign(static_cast<std::size_t>(start[msh.NVERTT + 1]) + 1, 0);
  std::vector<int> filled(start);  // last entry filled of each vertex
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    for (const int iv : cell_vertices(ic)) vc.cells_of[++filled[iv]] = ic;
}

bool cell_has_vertices(int ic, int p, int q) {
  int hits = 0;
  for (const int iv : cell_vertices(ic)) hits += iv == p || iv == q;
  return hits == 2;
}

}  // namespace pre
