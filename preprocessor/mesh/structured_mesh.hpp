// Multi-block structured meshes (IGFORM 1, and -1 for a quadrilateral 2DM mesh turned into
// blocks): the numbering of the points, faces and cells of a block, the boundary patches and
// block-interface pairs that tie blocks together, and the indexing that turns the blocks
// into one mesh the solver reads like an unstructured one.
//
// Block b has LP = LP1[b] points along I and MP = MP1[b] along J (blk_*_ofs[b]: points,
// faces, cells of the blocks before b):
//   point (i, j)   i = 1..LP,   j = 1..MP     blk_vert_ofs[b] + (j-1) LP + i
//   J-face (i, j)  i = 1..LP,   j = 1..MP-1   blk_face_ofs[b] + (j-1) LP + i
//                  the edge from point (i, j) to (i, j+1), on the grid line of constant I
//   I-face (i, j)  i = 1..LP-1, j = 1..MP     blk_face_ofs[b] + LP (MP-1) + (j-1)(LP-1) + i
//                  the edge from point (i, j) to (i+1, j), on the grid line of constant J
//   cell (i, j)    i = 1..LP-1, j = 1..MP-1   blk_cell_ofs[b] + (j-1)(LP-1) + i
//                  corners (i, j), (i+1, j), (i+1, j+1), (i, j+1), counter-clockwise
// X, Y and ELEV stay in point order; the case file takes vertex k's coordinates from point
// vertex_order[k].
#pragma once
#include <vector>

#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

// Boundary record of a nodestring or boundary line (bnd_patch, by boundary id 0..500).
// On a structured mesh the patch lies on one grid line of block IBLOCK: with Ixyz 1 on the
// line I = I1 running along J from J1, with Ixyz 2 on the line J = J1 running along I from
// I1; the running end (JL, or IL) is the last face, the fixed index a point index. The
// boundary values raise Ixyz by 10, so that a patch takes values once.
struct PatchRecord {
  int Ixyz = 0;                        // structured meshes: 1 constant I, 2 constant J (+10 once valued)
  int I1 = 0, IL = 0, J1 = 0, JL = 0;  // structured meshes: index range
  int ITYPE = 0;                       // face-type code; -1 for nodestrings that make no boundary faces
  int IBLOCK = 0;                      // structured meshes: block
};

inline constexpr int face_type_block_face = 10;  // BLOCK-FACE: a side that meets another block
inline constexpr int max_patch_pairs = 500;     // block-interface pairs

// A block interface: patch A of block A lies point by point on the stretch first..last of
// patch B's grid line (a J index when B has Ixyz 1, an I index with Ixyz 2), B's point
// number growing by `stride` from one of its points to the next (LP1 of block B along J,
// 1 along I). Interfaces the boundary section finds on a converted mesh hold only idA and
// idB until the output section rebuilds them.
struct PatchPair {
  int blockA = 0, idA = 0, blockB = 0, idB = 0;
  int first = 0, last = 0, stride = 0;
};

// Numbers of the point, J-face, I-face and cell (i, j) of block b (see the file comment).
inline int block_point(int b, int i, int j) { return msh.blk_vert_ofs[b] + (j - 1) * msh.LP1[b] + i; }
inline int block_jface(int b, int i, int j) { return msh.blk_face_ofs[b] + (j - 1) * msh.LP1[b] + i; }
inline int block_iface(int b, int i, int j) {
  return msh.blk_face_ofs[b] + msh.LP1[b] * (msh.MP1[b] - 1) + (j - 1) * (msh.LP1[b] - 1) + i;
}
inline int block_cell(int b, int i, int j) { return msh.blk_cell_ofs[b] + (j - 1) * (msh.LP1[b] - 1) + i; }
// Point index i of block b as the modeller counts it, in the mesh's own count: the I lines
// reversed when the reader turned the block (block_turned). Cell index i lies between points
// i and i + 1.
inline bool block_is_turned(int b) {
  return b >= 0 && static_cast<std::size_t>(b) < msh.block_turned.size() && msh.block_turned[b] != 0;
}
inline int given_point_i(int b, int i) { return block_is_turned(b) ? msh.LP1[b] + 1 - i : i; }
inline int given_cell_i(int b, int i) { return block_is_turned(b) ? msh.LP1[b] - i : i; }

// True for a multi-block structured mesh.
inline bool structured_mesh(int igform) { return igform == 1 || igform == -1; }

// The offsets of the blocks of LP1 and MP1 (entries 1..NBLOCK), the counts NVERTT (all
// points), NCELLT, NFACET and NCLVT, and the arrays of a structured mesh allocated from
// them: points, faces, cells (CELL_TYPE 1), the lists that the indexing fills.
void allocate_block_mesh();

// glvert: every point and face on a paired interface linked to its partner (bnd_patch gives
// the patches of the pairs), then one vertex number per distinct point (LVERTF,
// vertex_order), one face number per distinct face (LFACEF) and the cell numbers (LCELLF).
void glvert(const std::vector<PatchRecord>& bnd_patch, const std::vector<PatchPair>& patch_pairs, int n_patch_pairs);

// indx_struc: the counts of the joined mesh, the boundary rows moved off paired interfaces
// (with a warning naming the patch of bnd_patch), and the cell-vertex, face-vertex and
// cell-face lists in final numbers. A block side left without a boundary row and without a
// partner stops the run.
void indx_struc(const std::vector<PatchRecord>& bnd_patch);

// blk_zone_flags: cells in a cut range become inactive (CELL_TYPE 0); cells in the range of
// initial-condition zone z (zone_ranges[z], z >= 2; entries 0 and 1 unused) get cell_init z,
// later zones over earlier ones.
void blk_zone_flags(const std::vector<IndexRange>& cut_records, const std::vector<IndexRange>& zone_ranges);

// The corners of every cell of the blocks as point numbers (offsets and lists in the
// layout of LCLVT1 and LCLVT2), in cell order: the cells as X and Y see them, before and
// after the indexing.
void block_cell_points(std::vector<int>& start, std::vector<int>& points);

}  // namespace pre
