// mesh_lfcvt: the face list of an unstructured mesh. Every cell edge becomes a face stored
// once; the faces that exist on entry (the boundary faces of LBND, made along nodestrings)
// keep their numbers 1..NFACET, and new faces follow in cell order, within a cell in the
// order of its vertices, each directed as its creating cell lists them (the cell on its
// left). An edge is looked up among the faces of its lower vertex, a table sized once from
// the number of cell sides, so the cost grows with the number of cell corners.
#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

// The faces made so far by their lower vertex: those of vertex v are the entries
// first[v] .. first[v] + used[v] - 1 of `face`; a face's own vertices are in LFCVT2.
struct FacesByVertex {
  std::vector<int> first, used, face;

  // Room for the faces of `sides`, where sides[v] counts the edges whose lower vertex is v.
  explicit FacesByVertex(const std::vector<int>& sides) : first(sides.size(), 0), used(sides.size(), 0) {
    for (std::size_t v = 1; v < sides.size(); ++v) first[v] = first[v - 1] + sides[v - 1];
    face.resize(static_cast<std::size_t>(first.back() + sides.back()));
  }
  // The face joining p and q, 0 when there is none yet.
  int find(int p, int q) const {
    const int lo = std::min(p, q), hi = std::max(p, q);
    for (int k = first[lo]; k < first[lo] + used[lo]; ++k) {
      const int jf = face[k];
      if (std::max(msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]) == hi) return jf;
    }
    return 0;
  }
  void add(int p, int q, int jf) { face[first[std::min(p, q)] + used[std::min(p, q)]++] = jf; }
};

std::string num(long v) { return zan::fmt_I(v, 0); }

// Vertex p of `what` (a cell or a boundary face) number `id` must be a vertex of the mesh,
// since it indexes the table.
void check_vertex(int p, const char* what, int id) {
  if (p < 1 || p > msh.NVERTT)
    fatal_stop("Stopped in mesh_lfcvt: " + std::string(what) + " " + num(id) + " names vertex " + num(p) +
                   ", which is not a vertex of the mesh",
               id);
}

// The edges of the boundary faces and of every cell side, counted by their lower vertex.
std::vector<int> sides_by_lower_vertex() {
  std::vector<int> sides(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const int jf = msh.LBND[ib].Iface;
    const int p = msh.LFCVT2[2 * jf - 1], q = msh.LFCVT2[2 * jf];
    check_vertex(p, "boundary face", jf);
    check_vertex(q, "boundary face", jf);
    ++sides[std::min(p, q)];
  }
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int first = msh.LCLVT1[ic], n = msh.LCLVT1[ic + 1] - first;
    for (int k = 1; k <= n; ++k) {
      const int p = msh.LCLVT2[first + k], q = msh.LCLVT2[first + (k == n ? 1 : k + 1)];
      check_vertex(p, "cell", ic);
      ++sides[std::min(p, q)];
    }
  }
  return sides;
}

}  // namespace

void mesh_lfcvt() {
  zan::say(" *** Start calculating Lfcvt1 Lfcvt2 ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  const int ncell = msh.NCELLT;
  // faces each cell holds in its own list: its boundary faces and the faces it created
  std::vector<int> cell_faces(static_cast<std::size_t>(ncell) + 1, 0);
  FacesByVertex faces(sides_by_lower_vertex());

  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const BndRow& row = msh.LBND[ib];
    if (row.Icell < 1 || row.Icell > ncell)
      fatal_stop("Stopped in mesh_lfcvt: boundary face " + num(row.Iface) + " has no inner cell", row.Iface);
    if (++cell_faces[row.Icell] > max_faces_per_cell) fatal_stop("Stopped in mesh_lfcvt 2", cell_faces[row.Icell]);
    const int jf = row.Iface;
    const int p = msh.LFCVT2[2 * jf - 1], q = msh.LFCVT2[2 * jf];
    const int known = faces.find(p, q);
    if (known == 0)
      faces.add(p, q, jf);
    else if (known != jf)
      fatal_stop("Stopped in mesh_lfcvt: boundary faces " + num(known) + " and " + num(jf) +
                     " join the same two vertices",
                 jf);
  }

  const int capacity = (static_cast<int>(msh.LFCVT2.size()) - 1) / 2;
  for (int ic = 1; ic <= ncell; ++ic) {
    const std::span<const int> corners = cell_vertices(ic);
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const int p = corners[k];
      const int q = corners[(k + 1) % corners.size()];
      if (p == q)
        fatal_stop("Stopped in mesh_lfcvt: cell " + num(ic) + " repeats vertex " + num(p) + " (a face of zero length)",
                   ic);
      if (faces.find(p, q) != 0) continue;
      if (msh.NFACET == capacity)
        fatal_stop("Stopped in mesh_lfcvt: more faces than the face list holds", msh.NFACET + 1);
      if (++cell_faces[ic] > max_faces_per_cell) fatal_stop("Stopped in Lfcvt 5", 5);
      const int jf = ++msh.NFACET;
      msh.LFCVT2[2 * jf - 1] = p;
      msh.LFCVT2[2 * jf] = q;
      faces.add(p, q, jf);
    }
  }
  for (int jf = 1; jf <= msh.NFACET + 1; ++jf) msh.Lfcvt1[jf] = 2 * (jf - 1);
  msh.NFCVT = 2 * msh.NFACET;
}

}  // namespace pre
