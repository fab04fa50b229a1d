// The faces, neighbours and cells around each vertex, on two unit squares side by side:
//   4 - 5 - 6
//   | 1 | 2 |
//   1 - 2 - 3
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "solver/banks/bank_vertex_lists.hpp"

namespace {

// std::span has no operator==, so each view is copied into a vector that EXPECT_EQ can compare and
// print.
std::vector<int> list(std::span<const int> s) { return {s.begin(), s.end()}; }

TEST(BankVertexLists, FacesNeighboursAndCellsOfEveryVertex) {
  // Offsets count from 0, vertex numbers from 1: cell 2 takes entries 4 to 7, its corners 2, 3, 6,
  // 5.
  std::vector<int> LCLVT1{0, 4, 8}, LCLVT2{1, 2, 5, 4, 2, 3, 6, 5};
  // Two ends per face, in face order: the sixth pair, 2 and 5, is the side both cells share.
  std::vector<int> LFCVT2{1, 2, 2, 3, 4, 5, 5, 6, 1, 4, 2, 5, 3, 6};
  sol::MeshView m;
  m.NCELL = 2;
  m.NFACE = 7;
  m.NVERT = 6;
  m.LCLVT1 = std::span<int>(LCLVT1);
  m.LCLVT2 = std::span<int>(LCLVT2);
  m.LFCVT2 = std::span<int>(LFCVT2);
  sol::BankVertexLists v;
  sol::bank_vertex_lists(m, v);

  const struct {
    int vertex;
    // Order matters, and others runs in step with faces: from vertex 5, faces 3, 4, 6 lead to 4,
    // 6, 2.
    std::vector<int> faces, others, cells;
  } cases[] = {
      {1, {1, 5}, {2, 4}, {1}},          {2, {1, 2, 6}, {1, 3, 5}, {1, 2}}, {3, {2, 7}, {2, 6}, {2}},
      {4, {3, 5}, {5, 1}, {1}},          {5, {3, 4, 6}, {4, 6, 2}, {1, 2}}, {6, {4, 7}, {5, 3}, {2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list(v.faces(c.vertex)), c.faces) << c.vertex;
    EXPECT_EQ(list(v.neighbours(c.vertex)), c.others) << c.vertex;
    EXPECT_EQ(list(v.cells(c.vertex)), c.cells) << c.vertex;
  }
  EXPECT_EQ(v.LVTFC1.front(), 0);
  EXPECT_EQ(v.LVTFC1.back(), 14) << "every face listed at both ends";
  // Two cells with four corners each give 8 entries.
  EXPECT_EQ(v.LVTCL1.back(), 8);
}

}  // namespace
