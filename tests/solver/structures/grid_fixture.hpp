// The channel of 40 by 10 squares of 1 m that the structure tests lay their structures
// across: its vertices numbered row by row from 1, and the column of vertices at x = i from
// south to north, along which a structure's nodestrings run.
#pragma once
#include <vector>

namespace gridtest {

inline constexpr int nx = 40, ny = 10;

// Vertex (i, j) of the channel's grid of squares.
inline int vertex(int i, int j) { return j * (nx + 1) + i + 1; }

inline std::vector<int> column(int i) {
  std::vector<int> v;
  for (int j = 0; j <= ny; ++j) v.push_back(vertex(i, j));
  return v;
}

}  // namespace gridtest
