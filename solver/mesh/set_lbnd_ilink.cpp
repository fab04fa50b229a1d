// set_lbnd_ilink: field 3 of every mesh-boundary row turns from the case file's cell into
// the face's slot in the list of its inner cell, after the inner cell is taken from the
// connectivity (a row that names another cell is corrected); two rows on one face get the
// same slot. Last the rows of each cell are linked in a ring (LBND_NEXT), so that a routine
// can treat the boundary faces of one cell together, whatever the order of the rows.
#include <vector>

#include "solver/core/error_stop.hpp"
#include "solver/mesh/boundary_setup.hpp"

namespace sol {

namespace {

void link_cell_rows(const MeshView& m, const BoundaryTable& bt) {
  if (bt.LBND_NEXT.size() < bt.NBDF) return;
  // per cell its first and its last row so far; the last is linked to the next, then round
  std::vector<int> first(static_cast<std::size_t>(m.NCELL) + 1, 0), last(first.size(), 0);
  for (int b = 1; b <= bt.NBDF; ++b) bt.LBND_NEXT(b) = b;
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const auto c = static_cast<std::size_t>(bt.row(b).cell());
    if (first[c] == 0)
      first[c] = b;
    else
      bt.LBND_NEXT(last[c]) = b;
    last[c] = b;
  }
  for (std::size_t c = 1; c < first.size(); ++c)
    if (first[c] != 0) bt.LBND_NEXT(last[c]) = first[c];
}

}  // namespace

void set_lbnd_ilink(const MeshView& m, const BoundaryTable& bt) {
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const BoundaryRow row = bt.row(b);
    row.ICELL = m.cell1(row.IFACE);
  }
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const BoundaryRow row = bt.row(b);
    const int c = row.cell();
    int s = m.first_slot(c);
    while (s <= m.last_slot(c) && m.LCLFC2(s) != row.IFACE) ++s;
    if (s > m.last_slot(c)) error_stop("Wrong ILINK match in set_lbnd_ilink", b);
    row.ILINK = s;
  }
  link_cell_rows(m, bt);
}

}  // namespace sol
