// Faces and cell-face connectivity of the unstructured (nodestring) meshes. The boundary
// section runs them once the nodestring boundary faces exist as faces 1..NBDF with their
// LBND rows: first the face list, then the connectivity, which also closes the boundary.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pre {

// One key per vertex pair, whatever the order of the two vertices.
inline std::uint64_t edge_key(int p, int q) {
  const auto lo = static_cast<std::uint64_t>(p < q ? p : q);
  const auto hi = static_cast<std::uint64_t>(p < q ? q : p);
  return lo << 32 | hi;
}

// Cells of every vertex in increasing cell number, a compressed list in the mesh's
// convention (mesh_data.hpp): the cells of vertex iv are cells_of[start[iv]+1 .. start[iv+1]],
// entry 0 of both lists unused. cells_around gives them.
struct VertexCells {
  std::vector<int> start;     // NVERTT + 2 offsets
  std::vector<int> cells_of;  // the cells of vertex 1, then of vertex 2, ...
};
void vertex_cells(VertexCells& vc);
// The cells of vertex iv, in increasing cell number.
inline std::span<const int> cells_around(const VertexCells& vc, int iv) {
  const int first = vc.start[static_cast<std::size_t>(iv)];
  return {vc.cells_of.data() + first + 1, static_cast<std::size_t>(vc.start[static_cast<std::size_t>(iv) + 1] - first)};
}

// True when vertices p and q (p != q) are both corners of cell ic, so that p-q can be one of
// its sides.
bool cell_has_vertices(int ic, int p, int q);

// Adds every cell edge that has no face (see mesh_lfcvt.cpp); sets NFACET, NFCVT,
// LFCVT2 and the offsets Lfcvt1.
void mesh_lfcvt();

// Fills LFCCL (cells left and right of every face), LCLFC2 with its side signs LOUT, and
// appends a default boundary row (WALL with the dynamic-wave solver, SYMM otherwise,
// boundary id 0) for every outer edge that no boundary nodestring covers. Stops when a
// boundary nodestring runs inside the mesh, and on faces of zero length, cells of zero
// area, overlapping cells and a boundary-face table that would overflow.
void mesh_connectivity_pre();

}  // namespace pre
