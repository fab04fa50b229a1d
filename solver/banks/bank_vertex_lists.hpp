// The vertex lists that every bank model walks: the faces and the cells around each vertex,
// built once from the mesh by counting and running sums. Offsets are zero-based, list
// entries one-based mesh ids: the faces of vertex v are LVTFC2(LVTFC1(v) + 1 .. LVTFC1(v + 1)),
// LVTVT2 at the same entries the vertex at the other end of each, and likewise the cells
// of v in LVTCL2 after LVTCL1(v).
#pragma once
#include <vector>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

struct BankVertexLists {
  std::vector<int> LVTFC1, LVTFC2, LVTVT2;  // faces of each vertex, the other end of each
  std::vector<int> LVTCL1, LVTCL2;          // cells of each vertex
  // The faces (and, at the same positions, the other ends) of vertex v.
  std::span<const int> faces(int v) const { return slice(LVTFC2, LVTFC1, v); }
  std::span<const int> neighbours(int v) const { return slice(LVTVT2, LVTFC1, v); }
  std::span<const int> cells(int v) const { return slice(LVTCL2, LVTCL1, v); }

 private:
  static std::span<const int> slice(const std::vector<int>& list, const std::vector<int>& start, int v) {
    const int from = start[static_cast<std::size_t>(v - 1)], to = start[static_cast<std::size_t>(v)];
    return {list.data() + from, static_cast<std::size_t>(to - from)};
  }
};

// The lists of every vertex of the mesh, in increasing face and cell number.
void bank_vertex_lists(const MeshView& m, BankVertexLists& out);

// The lists of the run, built by the set-up of its bank model.
inline BankVertexLists bank_lists;

}  // namespace sol
