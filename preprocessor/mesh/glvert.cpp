// glvert: the numbering of the joined mesh of a multi-block structured mesh. Each point and
// face of a paired block interface is linked to its partner (a link chain ends at the
// point or face that represents the group), then the points and faces that represent their
// groups are numbered in block order: vertex numbers LVERTF (with vertex_order, the point of
// each vertex), face numbers LFACEF; the cells keep their block order (LCELLF). Numbering in
// structured_mesh.hpp.
#include <cstdlib>
#include <string>

#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

// The end of the link chain from `p`; more than `limit` steps stop the run with `message`
// (code: `code`, or the index reached when `code` is 0).
int representative(const std::vector<int>& link, int p, int limit, const char* message, long code) {
  for (int steps = 0; link[static_cast<std::size_t>(p)] != p; ++steps) {
    if (steps >= limit) fatal_stop(message, code != 0 ? code : p);
    p = link[static_cast<std::size_t>(p)];
  }
  return p;
}

const PatchRecord& patch_of(const std::vector<PatchRecord>& bnd_patch, int id) {
  if (id < 0 || id >= static_cast<int>(bnd_patch.size()))
    fatal_stop("Stopped in glvert: a block-interface pair names boundary " + std::to_string(id) + ", which is no patch", id);
  return bnd_patch[static_cast<std::size_t>(id)];
}

}  // namespace

void glvert(const std::vector<PatchRecord>& bnd_patch, const std::vector<PatchPair>& patch_pairs, int n_patch_pairs) {
  const int nb = msh.NBLOCK;
  const int npoints = msh.blk_vert_ofs[nb + 1], nfaces = msh.blk_face_ofs[nb + 1];
  std::vector<int>& vert_link = msh.vert_link;
  std::vector<int>& face_link = msh.face_link;
  vert_link.assign(static_cast<std::size_t>(npoints) + 1, 0);
  for (int p = 1; p <= npoints; ++p) vert_link[static_cast<std::size_t>(p)] = msh.LVERTF[p] = p;

  for (int r = 1; r <= n_patch_pairs; ++r) {
    const PatchPair& pair = patch_pairs[static_cast<std::size_t>(r)];
    const PatchRecord& A = patch_of(bnd_patch, pair.idA);
    const PatchRecord& B = patch_of(bnd_patch, pair.idB);
    const int dir = pair.first <= pair.last ? 1 : -1;
    const int n = std::abs(pair.last - pair.first) + 1;
    for (int c = 0; c < n; ++c) {
      const int pa = A.Ixyz == 1 ? block_point(pair.blockA, A.I1, A.J1 + c) : block_point(pair.blockA, A.I1 + c, A.J1);
      const int rb = pair.first + c * dir;
      const int pb = B.Ixyz == 1 ? msh.blk_vert_ofs[pair.blockB] + B.I1 + (rb - 1) * pair.stride
                                 : block_point(pair.blockB, rb, B.J1);
      const int a = representative(vert_link, pa, 99, "Inconsistency in glvert Lvert", 1);
      const int q = representative(vert_link, pb, 99, "Inconsistency in glvert Lvert", 2);
      vert_link[static_cast<std::size_t>(q)] = a;
    }
  }
  int vertex = 0;
  for (int p = 1; p <= npoints; ++p)
    if (vert_link[static_cast<std::size_t>(p)] == p) {
      msh.LVERTF[p] = ++vertex;
      msh.vertex_order[vertex] = p;
    }
  for (int p = 1; p <= npoints; ++p)
    if (vert_link[static_cast<std::size_t>(p)] != p)
      msh.LVERTF[p] = msh.LVERTF[representative(vert_link, p, 100, "Stopped in Glvert.f", 0)];

  face_link.assign(static_cast<std::size_t>(nfaces) + 1, 0);
  for (int f = 1; f <= nfaces; ++f) face_link[static_cast<std::size_t>(f)] = f;
  for (int r = 1; r <= n_patch_pairs; ++r) {
    const PatchPair& pair = patch_pairs[static_cast<std::size_t>(r)];
    const PatchRecord& A = patch_of(bnd_patch, pair.idA);
    const PatchRecord& B = patch_of(bnd_patch, pair.idB);
    const int dir = pair.first <= pair.last ? 1 : -1;
    const int n = std::abs(pair.last - pair.first);
    const int t0 = dir > 0 ? pair.first : pair.first - 1;
    for (int c = 0; c < n; ++c) {
      const int fa = A.Ixyz == 1 ? block_jface(pair.blockA, A.I1, A.J1 + c) : block_iface(pair.blockA, A.I1 + c, A.J1);
      const int t = t0 + c * dir;
      const int fb = B.Ixyz == 1 ? block_jface(pair.blockB, B.I1, t) : block_iface(pair.blockB, t, B.J1);
      // joined by their representatives, as the points are: a face named by two pairs
      // stays one face and no chain closes on itself
      const int a = representative(face_link, fa, 100, "Stopped in Glvert.f", 0);
      const int q = representative(face_link, fb, 100, "Stopped in Glvert.f", 0);
      face_link[static_cast<std::size_t>(q)] = a;
    }
  }
  int face = 0;
  for (int f = 1; f <= nfaces; ++f)
    if (face_link[static_cast<std::size_t>(f)] == f) msh.LFACEF[f] = ++face;
  for (int f = 1; f <= nfaces; ++f)
    if (face_link[static_cast<std::size_t>(f)] != f)
      msh.LFACEF[f] = msh.LFACEF[representative(face_link, f, 100, "Stopped in Glvert.f", 0)];

  for (int ic = 1; ic <= msh.blk_cell_ofs[nb + 1]; ++ic) msh.LCELLF[ic] = ic;
}

}  // namespace pre
