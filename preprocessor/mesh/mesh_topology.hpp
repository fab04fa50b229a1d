// Faces and cell-face connectivity of the unstructured meshes. For nodestring meshes the
// boundary section runs them once the nodestring boundary faces exist as faces 1..NBDF with
// their LBND rows: first the face list, then the connectivity, which also closes the
// boundary. Meshes whose readers make the boundary rows (TABS, GENERIC, restart meshes) get
// theirs in the mesh section (connect_read_mesh).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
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

// The two cells of every face, each on its side by its area centroid: fills LFCCL (both
// entries of a one-cell face are not yet completed) and, in the slots of LCLVT1, LCLFC2 with
// the side signs LOUT. Returns the faces each cell got. Stops on faces of zero length, cells
// of zero area and overlapping cells.
std::vector<int> face_cells_by_centroid();
// Puts cell ic on the left (LFCCL first entry, LOUT +1) or the right (second entry, LOUT -1)
// of face jf and counts the face in cell_nface; a second cell on one side, or a cell with
// more faces than vertices, stops the run.
void add_face_cell(int jf, int ic, bool left, std::vector<int>& cell_nface);
[[noreturn]] void stop_zero_length(int jf, int a, int b);
// Stops when a cell did not get as many faces as it has vertices.
void check_cell_faces(const std::vector<int>& cell_nface);

// The cells of face jf, whose vertices a and b are LFCVT2[p+1] and LFCVT2[p+2], among cells
// 1..ncell in increasing number (the cells around a, from vc), at most two: a cell holding
// both lies on the left of a->b (LFCCL first entry, LOUT +1) when its first other vertex does
// (cross product >= 0), else on the right. Counts the cells found in face_hits[jf] and the
// faces in cell_nface, the slots of LCLFC2 and LOUT following LCLFC1. A face may get fewer
// than two cells.
void ind2d1(int jf, int p, int ncell, const VertexCells& vc, std::vector<int>& face_hits,
            std::vector<int>& cell_nface);

// The connectivity of a mesh whose reader made its boundary rows, faces 1..NFACET being
// complete: the cells of every face (by centroid, or by ind2d1 for restart meshes), the
// inner cell of every row checked (a row on a face between two cells stops the run naming
// `routine`), every outer face without a row made a default row (WALL with the dynamic-wave
// solver, FIX-H of zero depth otherwise; boundary id 0; its values come with the table),
// both entries of LFCCL of a one-cell face its cell, LCLFC1 = LCLVT1 and the vertex order
// the identity. A boundary of the file other than SYMM and WALL whose faces all lie on
// inactive cells stops the run.
enum class FaceCellSearch { centroid, third_vertex };
void connect_read_mesh(FaceCellSearch search, std::string_view routine);

}  // namespace pre
