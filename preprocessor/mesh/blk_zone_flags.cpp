// blk_zone_flags: per-cell flags of a multi-block structured mesh from ranges of block
// cells (cut cells made inactive, initial-condition zones), and block_cell_points, the
// corners of the block cells as point numbers. Numbering in structured_mesh.hpp.
#include <string>

#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

// Calls `act` with the cell of every (i, j) of the range, i counted as the modeller counts it
// (given_cell_i); a range outside its block's cells stops the run naming `what`.
template <class F>
void for_cells(const IndexRange& r, const char* what, F act) {
  const int b = r.block;
  const bool inside = b >= 1 && b <= msh.NBLOCK && r.I1 >= 1 && r.J1 >= 1 && r.IL <= msh.LP1[b] - 1 &&
                      r.JL <= msh.MP1[b] - 1;
  if (!inside)
    fatal_stop("Stopped in blk_zone_flags: the cell range of " + std::string(what) + " (block " + zan::fmt_I(b, 0) +
                   ", I " + zan::fmt_I(r.I1, 0) + " to " + zan::fmt_I(r.IL, 0) + ", J " + zan::fmt_I(r.J1, 0) + " to " +
                   zan::fmt_I(r.JL, 0) + ") is not inside the block",
               b);
  for (int j = r.J1; j <= r.JL; ++j)
    for (int i = r.I1; i <= r.IL; ++i) act(msh.LCELLF[block_cell(b, given_cell_i(b, i), j)]);
}

}  // namespace

void blk_zone_flags(const std::vector<IndexRange>& cut_records, const std::vector<IndexRange>& zone_ranges) {
  for (const IndexRange& r : cut_records) for_cells(r, "a cut", [](int ic) { msh.CELL_TYPE[ic] = 0; });
  for (std::size_t z = 2; z < zone_ranges.size(); ++z)
    for_cells(zone_ranges[z], "an initial-condition zone", [z](int ic) { msh.cell_init[ic] = static_cast<int>(z); });
}

void block_cell_points(std::vector<int>& start, std::vector<int>& points) {
  const int ncell = msh.blk_cell_ofs[msh.NBLOCK + 1];
  start.assign(static_cast<std::size_t>(ncell) + 2, 0);
  points.assign(4 * static_cast<std::size_t>(ncell) + 1, 0);
  int ic = 0;
  for (int b = 1; b <= msh.NBLOCK; ++b)
    for (int j = 1; j < msh.MP1[b]; ++j)
      for (int i = 1; i < msh.LP1[b]; ++i) {
        const int at = start[static_cast<std::size_t>(++ic)];
        points[static_cast<std::size_t>(at) + 1] = block_point(b, i, j);
        points[static_cast<std::size_t>(at) + 2] = block_point(b, i + 1, j);
        points[static_cast<std::size_t>(at) + 3] = block_point(b, i + 1, j + 1);
        points[static_cast<std::size_t>(at) + 4] = block_point(b, i, j + 1);
        start[static_cast<std::size_t>(ic) + 1] = at + 4;
      }
}

}  // namespace pre
