// patch2: one block interface, the boundary patches A and B (both BLOCK-FACE) of two blocks
// that lie on each other. B's grid line is searched for the points nearest A's first and
// second points: the first gives where A starts on B, the second the direction, and A's
// length the end. The pair record (numbering in structured_mesh.hpp) is stored only when
// the stretch lies on B's block.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/sec_fin.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

[[noreturn]] void error_lines(const std::string& lines) { throw zan::Stop(zan::Stop::plain, lines); }

const PatchRecord* block_face(int id) {
  if (id < 0 || id > MAXBOD) return nullptr;
  const PatchRecord& p = bnd.bnd_patch[static_cast<std::size_t>(id)];
  return p.ITYPE == face_type_block_face ? &p : nullptr;
}

// Point m of a patch's grid line, m from 0.
int line_point(const PatchRecord& p, int m) {
  return p.Ixyz == 1 ? block_point(p.IBLOCK, p.I1, p.J1 + m) : block_point(p.IBLOCK, p.I1 + m, p.J1);
}

// Every point of A lies on its partner of B (B's line from index `start` in steps of `d`),
// within a tenth of A's shortest face: patches that only come near each other would leave
// faces joined to no cell, which the solver cannot mesh.
void check_points_meet(const PatchRecord& A, const PatchRecord& B, int idA, int idB, int start, int d, int n) {
  const auto distance = [](int a, int b) { return std::hypot(msh.X[a] - msh.X[b], msh.Y[a] - msh.Y[b]); };
  double shortest = 1e300;
  for (int m = 0; m < n; ++m) shortest = std::min(shortest, distance(line_point(A, m), line_point(A, m + 1)));
  PatchRecord on_b = B;
  for (int m = 0; m <= n; ++m) {
    const int index = start + m * d;
    if (on_b.Ixyz == 1) {
      on_b.J1 = index;
    } else {
      on_b.I1 = index;
    }
    const int a = line_point(A, m), b = line_point(on_b, 0);
    const double gap = distance(a, b);
    if (gap <= 0.1 * shortest) continue;
    error_lines(" *** Error:\n     The BLOCK-FACE boundaries " + zan::fmt_I(idA, 0) + " and " + zan::fmt_I(idB, 0) +
                " do not meet: point " + zan::fmt_I(m + 1, 0) + " of boundary " + zan::fmt_I(idA, 0) + " (x, y) = (" +
                fmt::format("{:.6g}", msh.X[a]) + ", " + fmt::format("{:.6g}", msh.Y[a]) + ") lies " + fmt::format("{:.6g}", gap) +
                " from its partner on boundary " + zan::fmt_I(idB, 0) + ", farther than a tenth of its shortest face " +
                fmt::format("{:.6g}", shortest));
  }
}

}  // namespace

int patch2(int idA, int idB) {
  const PatchRecord* A = block_face(idA);
  const PatchRecord* B = block_face(idB);
  if (A == nullptr || B == nullptr)
    error_lines(" *** Error:\n     The two patched boundaries are not block_face or conjugate HT wall !\n     in patch2.f");
  if (bnd.n_patch_pairs + 1 > max_patch_pairs)
    error_lines(" *** Error:\n     The number of PATCH commands exceeds " + zan::fmt_I(max_patch_pairs, 0));
  PatchPair pair;
  pair.idA = idA;
  pair.idB = idB;
  if (pd.IGFORM == 3) {
    bnd.patch_pairs[static_cast<std::size_t>(++bnd.n_patch_pairs)] = pair;
    return 0;
  }
  if (!structured_mesh(pd.IGFORM)) not_ready("patch2 Igform");
  const int b1 = A->IBLOCK, b2 = B->IBLOCK;
  if (b1 < 1 || b1 > msh.NBLOCK || b2 < 1 || b2 > msh.NBLOCK)
    error_lines(" *** Error:\n     The block ID of 2 patching boundaries exceeds max Nblock=" + zan::fmt_I(msh.NBLOCK, 0));

  int n = 0, P = 0, Q = 0;  // A's faces, its first and second points
  switch (A->Ixyz) {
    case 1:
      n = A->JL - A->J1 + 1;
      P = block_point(b1, A->I1, A->J1);
      Q = block_point(b1, A->I1, A->J1 + 1);
      break;
    case 2:
      n = A->IL - A->I1 + 1;
      P = block_point(b1, A->I1, A->J1);
      Q = block_point(b1, A->I1 + 1, A->J1);
      break;
    default:
      fatal_stop("Wrong Ixyz1 in patch2", A->Ixyz);
  }
  int IL = B->IL, JL = B->JL;  // B's points
  switch (B->Ixyz) {
    case 1:
      ++JL;
      break;
    case 2:
      ++IL;
      break;
    default:
      fatal_stop("Wrong Ixyz2 in patch2", B->Ixyz);
  }
  double dp = 1.0e20, dq = 1.0e20;
  int ip = 0, jp = 0, iq = 0, jq = 0;
  for (int j = B->J1; j <= JL; ++j)
    for (int i = B->I1; i <= IL; ++i) {
      const int k = block_point(b2, i, j);
      const double to_p = std::pow(msh.X[k] - msh.X[P], 2) + std::pow(msh.Y[k] - msh.Y[P], 2);
      const double to_q = std::pow(msh.X[k] - msh.X[Q], 2) + std::pow(msh.Y[k] - msh.Y[Q], 2);
      if (to_p < dp) {
        dp = to_p;
        ip = i;
        jp = j;
      }
      if (to_q < dq) {
        dq = to_q;
        iq = i;
        jq = j;
      }
    }
  zan::say(" *** Matching Info:");
  zan::say("     Min-Distances for selcted 2 points between 2 patching boundaries are below:");
  zan::say("     (if one of them is larger than min-edge-distance of the mesh, something is wrong)");
  zan::say(zan::ffmt("(5X,1P,2E13.4)", std::sqrt(dp), std::sqrt(dq)));
  const bool along_j = B->Ixyz == 1;
  if (along_j ? (jp == jq || ip != iq) : (ip == iq || jp != jq))
    error_lines("*** Error:\n    Grids between the patching boundaries have mis-match. Check your mesh or command\n"
                "    OR: ID1 is larger than ID2 in size");
  const int start = along_j ? jp : ip, second = along_j ? jq : iq;
  const int d = second > start ? 1 : -1;
  const int end = start + n * d;
  const int top = along_j ? msh.MP1[b2] : msh.LP1[b2];
  if (start < 1 || start > top || end < 1 || end > top) return 1;
  check_points_meet(*A, *B, idA, idB, start, d, n);
  pair.blockA = b1;
  pair.blockB = b2;
  pair.first = start;
  pair.last = end;
  pair.stride = along_j ? msh.LP1[b2] : 1;
  bnd.patch_pairs[static_cast<std::size_t>(++bnd.n_patch_pairs)] = pair;
  return 0;
}

}  // namespace pre
