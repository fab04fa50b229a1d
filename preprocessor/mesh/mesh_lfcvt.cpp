// mesh_lfcvt: the face list of an unstructured mesh. Every cell edge becomes a face stored
// once; the faces that exist on entry (the boundary faces of LBND, made along nodestrings)
// keep their numbers 1..NFACET, and new faces follow in cell order, within a cell in the
// order of its vertices, each directed as its creating cell lists them (the cell on its
// left). Edges are found through a hash of their vertex pairs, so the cost grows with the
// number of cell corners.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

void mesh_lfcvt() {
  zan::say(" *** Start calculating Lfcvt1 Lfcvt2 ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  const int ncell = msh.NCELLT;
  // faces each cell holds in its own list: its boundary faces and the faces it created
  std::vector<int> cell_faces(static_cast<std::size_t>(ncell) + 1, 0);
  std::unordered_map<std::uint64_t, int> face_of_edge;
  face_of_edge.reserve(static_cast<std::size_t>(msh.NCLVT) + static_cast<std::size_t>(msh.NFACET));

  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const BndRow& row = msh.LBND[ib];
    if (row.Icell < 1 || row.Icell > ncell)
      fatal_stop("Stopped in mesh_lfcvt: boundary face " + zan::fmt_I(row.Iface, 0) + " has no inner cell", row.Iface);
    if (++cell_faces[row.Icell] > max_faces_per_cell) fatal_stop("Stopped in mesh_lfcvt 2", cell_faces[row.Icell]);
    const int jf = row.Iface;
    const auto [it, added] = face_of_edge.emplace(edge_key(msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]), jf);
    if (!added && it->second != jf)
      fatal_stop("Stopped in mesh_lfcvt: boundary faces " + zan::fmt_I(it->second, 0) + " and " + zan::fmt_I(jf, 0) +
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
        fatal_stop("Stopped in mesh_lfcvt: cell " + zan::fmt_I(ic, 0) + " repeats vertex " + zan::fmt_I(p, 0) +
                       " (a face of zero length)",
                   ic);
      const auto [it, added] = face_of_edge.emplace(edge_key(p, q), msh.NFACET + 1);
      if (!added) continue;
      if (msh.NFACET == capacity)
        fatal_stop("Stopped in mesh_lfcvt: more faces than the face list holds", msh.NFACET + 1);
      if (++cell_faces[ic] > max_faces_per_cell) fatal_stop("Stopped in Lfcvt 5", 5);
      const int jf = ++msh.NFACET;
      msh.LFCVT2[2 * jf - 1] = p;
      msh.LFCVT2[2 * jf] = q;
    }
  }
  for (int jf = 1; jf <= msh.NFACET + 1; ++jf) msh.Lfcvt1[jf] = 2 * (jf - 1);
  msh.NFCVT = 2 * msh.NFACET;
}

}  // namespace pre
