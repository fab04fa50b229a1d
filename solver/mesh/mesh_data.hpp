// Module data of the mesh geometry: the bed-elevation range of the vertices and the
// per-block start tables of the structured-mesh line solver. One instance, `sol::mesh_data`,
// lives for the whole run; mesh_process and set_block_lines fill it.
#pragma once
#include <array>

namespace sol {

inline constexpr int max_blocks = 500;  // structured blocks the start tables hold (Nzal)

// Start indices per structured block b (entry b - 1). With ni, nj the cells of block b in
// its two directions, co(b) the cells and lo(b) the sum of max(ni, nj) of the blocks before
// it, and L that sum over all blocks: each block's cells occupy entries co(b) + 1 ..
// co(b) + ni nj of every work area, and three line areas of L entries follow one another
// in SCR6. Part 2 of a work area lies NCELL entries after part 1.
struct BlockStarts {
  using Table = std::array<int, max_blocks>;
  Table cell{};                    // co(b)
  Table scr2_1{}, scr2_2{};        // real_work index of block b in SCR2, part 1 and part 2
  Table scr3_1{}, scr3_2{};
  Table scr4_1{}, scr4_2{};
  Table scr5_1{}, scr5_2{};
  Table scr7_1{}, scr7_2{};
  Table sp{};                      // real_work index of block b in SP
  Table line1{}, line2{}, line3{};  // real_work index of block b in the three line areas of SCR6
};

struct MeshData {
  double elev_min = 1e20;   // lowest vertex bed elevation [m]
  double elev_max = -1e20;  // highest vertex bed elevation [m]
  BlockStarts block_starts;
};

inline MeshData mesh_data;

}  // namespace sol
