// Multi-block structured meshes made in the tests: blocks of unit-spaced points placed in
// the plane, as the PLOT3D reader leaves them, with the default boundary patches of every
// block side when the test asks for them.
#pragma once
#include <vector>

#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace blocktest {

using pre::msh;
using pre::pd;

// Block of L x M points whose point (i, j) lies at (x0 + (i-1) dx, y0 + (j-1) dy).
struct BlockAt {
  int L, M;
  double x0 = 0.0, y0 = 0.0, dx = 1.0, dy = 1.0;
};

// The blocks as the mesh section leaves a PLOT3D mesh (IGFORM 1), bed 0.
inline void make_blocks(const std::vector<BlockAt>& blocks) {
  pd.IGFORM = 1;
  msh.NBLOCK = static_cast<int>(blocks.size());
  for (std::vector<int>* a : {&msh.LP1, &msh.MP1, &msh.blk_vert_ofs, &msh.blk_face_ofs, &msh.blk_cell_ofs})
    a->assign(blocks.size() + 2, 0);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    msh.LP1[b + 1] = blocks[b].L;
    msh.MP1[b + 1] = blocks[b].M;
  }
  pre::allocate_block_mesh();
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const BlockAt& k = blocks[static_cast<std::size_t>(b - 1)];
    for (int j = 1; j <= k.M; ++j)
      for (int i = 1; i <= k.L; ++i) {
        msh.X[pre::block_point(b, i, j)] = k.x0 + (i - 1) * k.dx;
        msh.Y[pre::block_point(b, i, j)] = k.y0 + (j - 1) * k.dy;
      }
  }
  pre::allocate_zone_and_face_marks();
}

// The default patches of every block side (the boundary section's first step).
inline void default_patches() { pre::bc_dflt(msh.face_bdf, msh.LP1, msh.MP1, msh.blk_face_ofs, msh.blk_cell_ofs); }

}  // namespace blocktest
