// bc_str_sms and fcell: the block interfaces of a 2DM mesh of quadrilaterals turned into
// blocks, which its file does not give. Every block side becomes a BLOCK-FACE patch (ids
// 500 downwards); a side is cut where a corner of a block lies on it between its ends; two
// pieces whose ends lie on each other are paired (the pair record holds their ids, and
// their faces leave the boundary-face table to be joined as interior faces); the pieces
// left over are the outer boundaries, listed in the run summary with their end points.
// Two points coincide when they lie closer than 1e-6 (mesh-file units).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr double coincide = 1e-6;
constexpr int max_split_points = 50;  // cuts of one side
constexpr int user_ids = 100;         // boundary lines of a converted mesh use ids 0 to 100

// The running index (J for Ixyz 1, I for Ixyz 2) of the first and the last point of patch p.
int first_index(const PatchRecord& p) { return p.Ixyz == 1 ? p.J1 : p.I1; }
int last_index(const PatchRecord& p) { return (p.Ixyz == 1 ? p.JL : p.IL) + 1; }
// The point of patch p at running index r.
int patch_point(const PatchRecord& p, int r) {
  return p.Ixyz == 1 ? block_point(p.IBLOCK, p.I1, r) : block_point(p.IBLOCK, r, p.J1);
}

bool same_point(int a, int b) {
  return std::hypot(msh.X[a] - msh.X[b], msh.Y[a] - msh.Y[b]) < coincide;
}

PatchRecord& patch(int id) { return bnd.bnd_patch[static_cast<std::size_t>(id)]; }
int lowest_id() { return MAXBOD + 1 - msh.Nbound; }

// The next id below those in use; ids of the user's boundary lines stop the run.
int next_free_id() {
  const int id = lowest_id() - 1;
  if (id <= user_ids)
    fatal_stop("Stopped in fcell: the block sides and their pieces need more than the ids 101 to 500 (ids 0 to "
               "100 are for boundary lines)",
               msh.Nbound + 1);
  ++msh.Nbound;
  return id;
}

}  // namespace

void bc_str_sms() {
  if (msh.NCUT > 0) fatal_stop("Stopped in bc_str-sms", msh.NCUT);
  if (4 * msh.NBLOCK > MAXBOD - user_ids)
    fatal_stop("Stopped in bc_str_sms: the sides of " + std::to_string(msh.NBLOCK) +
                   " blocks need more than the ids 101 to 500 (ids 0 to 100 are for boundary lines)",
               msh.NBLOCK);
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const int LP = msh.LP1[b], MP = msh.MP1[b];
    patch(504 - 4 * b) = PatchRecord{1, 1, 1, 1, MP - 1, face_type_block_face, b};
    patch(503 - 4 * b) = PatchRecord{1, LP, LP, 1, MP - 1, face_type_block_face, b};
    patch(502 - 4 * b) = PatchRecord{2, 1, LP - 1, 1, 1, face_type_block_face, b};
    patch(501 - 4 * b) = PatchRecord{2, 1, LP - 1, MP, MP, face_type_block_face, b};
  }
  msh.Nbound = 4 * msh.NBLOCK;
}

void fcell() {
  // 1. a corner of a block on the inside of a side cuts the side there
  std::vector<std::vector<int>> splits(MAXBOD + 1);
  const int sides = msh.Nbound;
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const int LP = msh.LP1[b], MP = msh.MP1[b];
    for (const int corner : {block_point(b, 1, 1), block_point(b, LP, 1), block_point(b, 1, MP), block_point(b, LP, MP)}) {
      int hits = 0;
      for (int id = MAXBOD; id > MAXBOD - sides; --id) {
        const PatchRecord& p = patch(id);
        for (int r = first_index(p); r <= last_index(p); ++r) {
          if (!same_point(patch_point(p, r), corner)) continue;
          ++hits;
          if (r == first_index(p) || r == last_index(p)) continue;
          std::vector<int>& cut = splits[static_cast<std::size_t>(id)];
          if (static_cast<int>(cut.size()) == max_split_points) fatal_stop("Stopped in fcell 50", 1);
          cut.push_back(r);
        }
      }
      // at least on the two sides of its own block
      if (hits < 2) fatal_stop("Stopped in fcell.,f90 MATCH1", 1);
    }
  }

  // 2. each side keeps its first piece; the others take the next free ids
  for (int id = MAXBOD; id > MAXBOD - sides; --id) {
    std::vector<int>& cut = splits[static_cast<std::size_t>(id)];
    if (cut.empty()) continue;
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    const int last_face = last_index(patch(id)) - 1;
    const auto set_range = [](PatchRecord& p, int from, int to) {
      (p.Ixyz == 1 ? p.J1 : p.I1) = from;
      (p.Ixyz == 1 ? p.JL : p.IL) = to;
    };
    const PatchRecord whole = patch(id);
    set_range(patch(id), first_index(whole), cut.front() - 1);
    for (std::size_t k = 0; k < cut.size(); ++k) {
      PatchRecord piece = whole;
      set_range(piece, cut[k], k + 1 < cut.size() ? cut[k + 1] - 1 : last_face);
      patch(next_free_id()) = piece;
    }
  }

  // 3. pairs: a piece and the first other piece (from the highest id down) on which both its
  // ends lie
  std::vector<int> matched(MAXBOD + 1, 0);
  for (int p = MAXBOD; p >= lowest_id(); --p) {
    const PatchRecord& P = patch(p);
    if (P.ITYPE != face_type_block_face || matched[static_cast<std::size_t>(p)] != 0) continue;
    const int P1 = patch_point(P, first_index(P)), P2 = patch_point(P, last_index(P));
    for (int q = MAXBOD; q >= lowest_id(); --q) {
      const PatchRecord& Q = patch(q);
      if (q == p || Q.ITYPE != face_type_block_face) continue;
      int n1 = 0, n2 = 0, a1 = 0, a2 = 0;
      for (int r = first_index(Q); r <= last_index(Q); ++r) {
        const int point = patch_point(Q, r);
        if (same_point(point, P1)) ++n1, a1 = r;
        if (same_point(point, P2)) ++n2, a2 = r;
      }
      if (n1 == 0 || n2 == 0) continue;
      if (n1 > 1 || n2 > 1) fatal_stop("Stooped in fcell match1", 1);
      ++matched[static_cast<std::size_t>(p)];
      ++matched[static_cast<std::size_t>(q)];
      if (bnd.n_patch_pairs + 1 > max_patch_pairs) fatal_stop("Stopped in fcell MAXPAT", bnd.n_patch_pairs + 1);
      PatchPair& pair = bnd.patch_pairs[static_cast<std::size_t>(++bnd.n_patch_pairs)];
      pair = PatchPair{};
      pair.idA = p;
      pair.idB = q;
      bc_delist(P.IBLOCK, P.I1, P.IL, P.J1, P.JL, P.Ixyz);
      const int from = std::min(a1, a2), to = std::max(a1, a2) - 1;
      if (Q.Ixyz == 1)
        bc_delist(Q.IBLOCK, Q.I1, Q.IL, from, to, 1);
      else
        bc_delist(Q.IBLOCK, from, to, Q.J1, Q.JL, 2);
      break;
    }
    if (matched[static_cast<std::size_t>(p)] == 0)
      zan::say(zan::ffmt("(A,I4)", " ***> A block_face boundary does not have patch. IDBD=", p), zan::To::summary);
  }

  // 4. the outer boundaries
  const std::string frame(70, '*');
  const auto summary = [](const std::string& line) { zan::say(line, zan::To::summary); };
  summary("");
  summary(frame);
  summary("* Below is the list of boundaries available for user SETUP");
  summary("* They should be outer boundaries of the solution domain and");
  summary("* have all been setup as SYMM conditions");
  summary("* Two end point coordinates are (Xstart Ystart) and (Xend Yebd)");
  summary(frame);
  summary("");
  summary("IBLOCK I1 IL J1 JL Xstart Ystart Xend Yend");
  for (int p = MAXBOD; p >= lowest_id(); --p) {
    if (matched[static_cast<std::size_t>(p)] != 0) continue;
    const PatchRecord& P = patch(p);
    const int a = patch_point(P, first_index(P)), e = patch_point(P, last_index(P));
    const int IL = P.Ixyz == 2 ? P.IL + 1 : P.IL, JL = P.Ixyz == 1 ? P.JL + 1 : P.JL;
    summary(zan::ffmt("(5I5,1P,4E12.3)", P.IBLOCK, P.I1, IL, P.J1, JL, msh.X[a], msh.Y[a], msh.X[e], msh.Y[e]));
  }
}

}  // namespace pre
