// indx_struc: after glvert, the multi-block structured mesh as the case file carries it.
// The counts of the joined mesh (distinct vertices and faces); boundary rows on a paired
// interface moved to the face that represents it, with a warning; every block side that is
// neither a boundary face nor joined to another block refused; then, in final numbers, the
// cell-vertex lists (corners (i, j), (i+1, j), (i+1, j+1), (i, j+1)), the face-vertex lists
// (a J-face from (i, j) to (i, j+1), an I-face from (i+1, j) to (i, j), so that the right of
// every face faces growing I or growing J) and the cell-face lists (west, east, south,
// north). Numbering in structured_mesh.hpp.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

std::string num(long long v) { return zan::fmt_I(v, 0); }

bool represents(const std::vector<int>& link, int k) { return link[static_cast<std::size_t>(k)] == k; }

// Boundary rows whose face lies on a paired interface go to the face that represents it.
void move_interface_rows(const std::vector<PatchRecord>& bnd_patch) {
  int warned = -1;  // boundary id of the last warning
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    BndRow& row = msh.LBND[ib];
    if (std::abs(row.Itype) == face_type_block_face) fatal_stop("Stopped in indx_struc.f BFACE1", 1);
    int f = row.Iface;
    if (represents(msh.face_link, f)) continue;
    for (int steps = 0; !represents(msh.face_link, f); ++steps) {
      if (steps >= 10) fatal_stop("Stopped in indx_struc IJKF", 1);
      f = msh.face_link[static_cast<std::size_t>(f)];
    }
    row.Iface = f;
    const int id = std::abs(row.BD_ID);
    // ids above 500 are the default patches, which have no patch record
    if (id > MAXBOD || id == warned) continue;
    warned = id;
    const PatchRecord& p = bnd_patch[static_cast<std::size_t>(id)];
    zan::say("");
    zan::say(" Warning: following boundary is defined on an existing block-interface.");
    zan::say("    Make sure it is what you wanted and not an error !");
    zan::say("");
    zan::say(zan::ffmt("(A,6I4)", " IDBD IBLOCK II JJ = ", id, p.IBLOCK, p.I1, p.IL, p.J1, p.JL));
  }
}

// Every side face of a block that no other face joins must be a boundary face: the faces of
// a BLOCK-FACE boundary left the boundary-face table, and only a pair gives them a cell
// on their other side.
void refuse_open_sides() {
  std::vector<char> joined(msh.face_link.size(), 0);
  for (std::size_t f = 1; f < msh.face_link.size(); ++f)
    if (msh.face_link[f] != static_cast<int>(f)) joined[f] = joined[static_cast<std::size_t>(msh.face_link[f])] = 1;
  const auto check = [&](int b, int f, int i, int j, int i2, int j2) {
    if (joined[static_cast<std::size_t>(f)] || msh.face_bdf[f] <= msh.NBDF) return;
    fatal_stop("Stopped in indx_struc: the face from point (" + num(i) + ", " + num(j) + ") to (" + num(i2) + ", " +
                   num(j2) + ") of block " + num(b) +
                   " is neither a boundary face nor joined to another block: its BLOCK-FACE boundary needs a "
                   "block-interface pair that covers it",
               b);
  };
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const int L = msh.LP1[b], M = msh.MP1[b];
    for (int j = 1; j < M; ++j)
      for (const int i : {1, L}) check(b, block_jface(b, i, j), i, j, i, j + 1);
    for (int i = 1; i < L; ++i)
      for (const int j : {1, M}) check(b, block_iface(b, i, j), i, j, i + 1, j);
  }
}

}  // namespace

void indx_struc(const std::vector<PatchRecord>& bnd_patch) {
  const int nb = std::max(msh.NBLOCK, 0);
  msh.NCELLT = nb > 0 ? msh.blk_cell_ofs[nb + 1] : 0;
  msh.NVPL3D = nb > 0 ? msh.blk_vert_ofs[nb + 1] : 0;
  msh.NFPL3D = nb > 0 ? msh.blk_face_ofs[nb + 1] : 0;
  msh.NVERTT = msh.NFACET = 0;
  for (int p = 1; p <= msh.NVPL3D; ++p) msh.NVERTT += represents(msh.vert_link, p);
  for (int f = 1; f <= msh.NFPL3D; ++f) msh.NFACET += represents(msh.face_link, f);

  move_interface_rows(bnd_patch);
  refuse_open_sides();

  const auto vertex = [](int b, int i, int j) { return msh.LVERTF[block_point(b, i, j)]; };
  int cells = 0;
  msh.LCLVT1[1] = 0;
  for (int b = 1; b <= nb; ++b)
    for (int j = 1; j < msh.MP1[b]; ++j)
      for (int i = 1; i < msh.LP1[b]; ++i) {
        const int at = msh.LCLVT1[++cells];
        msh.LCLVT2[at + 1] = vertex(b, i, j);
        msh.LCLVT2[at + 2] = vertex(b, i + 1, j);
        msh.LCLVT2[at + 3] = vertex(b, i + 1, j + 1);
        msh.LCLVT2[at + 4] = vertex(b, i, j + 1);
        msh.LCLVT1[cells + 1] = at + 4;
      }
  if (cells != msh.NCELLT) fatal_stop("Inconsistency in indx_struc.f Icell", 1);
  msh.NCLVT = msh.LCLVT1[msh.NCELLT + 1];

  // struc1: faces that represent their group, in block face order (the order of LFACEF)
  int faces = 0;
  msh.Lfcvt1[1] = 0;
  const auto add_face = [&](int f, int v1, int v2) {
    if (!represents(msh.face_link, f)) return;
    const int at = msh.Lfcvt1[++faces];
    msh.LFCVT2[at + 1] = v1;
    msh.LFCVT2[at + 2] = v2;
    msh.Lfcvt1[faces + 1] = at + 2;
  };
  for (int b = 1; b <= nb; ++b) {
    const int L = msh.LP1[b], M = msh.MP1[b];
    for (int j = 1; j < M; ++j)
      for (int i = 1; i <= L; ++i) add_face(block_jface(b, i, j), vertex(b, i, j), vertex(b, i, j + 1));
    for (int j = 1; j <= M; ++j)
      for (int i = 1; i < L; ++i) add_face(block_iface(b, i, j), vertex(b, i + 1, j), vertex(b, i, j));
  }
  if (faces != msh.NFACET) fatal_stop("Inconsistency in FACE struc1.f", 1);
  msh.NFCVT = msh.Lfcvt1[msh.NFACET + 1];

  for (int ib = 1; ib <= msh.NBDF; ++ib) msh.LBND[ib].Iface = msh.LFACEF[msh.LBND[ib].Iface];

  cells = 0;
  msh.LCLFC1[1] = 0;
  for (int b = 1; b <= nb; ++b)
    for (int j = 1; j < msh.MP1[b]; ++j)
      for (int i = 1; i < msh.LP1[b]; ++i) {
        const int at = msh.LCLFC1[++cells];
        msh.LCLFC2[at + 1] = msh.LFACEF[block_jface(b, i, j)];
        msh.LCLFC2[at + 2] = msh.LFACEF[block_jface(b, i + 1, j)];
        msh.LCLFC2[at + 3] = msh.LFACEF[block_iface(b, i, j)];
        msh.LCLFC2[at + 4] = msh.LFACEF[block_iface(b, i, j + 1)];
        msh.LCLFC1[cells + 1] = at + 4;
      }
  if (cells != msh.NCELLT) fatal_stop("Inconsistency in struc1.f Lelfc", 1);
  msh.NCLVT = msh.LCLFC1[msh.NCELLT + 1];
}

}  // namespace pre
