// set_lbnd_ilink: field 3 of every mesh-boundary row turns from the case file's cell into
// the face's slot in the list of its inner cell, after the inner cell is taken from the
// connectivity (a row that names another cell is corrected); two rows on one face get the
// same slot.
#include "solver/core/error_stop.hpp"
#include "solver/mesh/boundary_setup.hpp"

namespace sol {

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
}

}  // namespace sol
