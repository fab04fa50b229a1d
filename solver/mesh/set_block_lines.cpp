// set_block_lines: per structured block the start of its cells in the work areas of the
// line solver (SCR2 .. SCR5, SCR7 in two parts NCELL apart, SP) and of its lines in the three
// line areas of SCR6, as real_work indices. The three line areas, each as long as the sum of
// max(ni, nj) over the blocks, must fit in SCR6.
#include <algorithm>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"

namespace sol {

void set_block_lines(OneBased<const int> LP1, OneBased<const int> MP1) {
  if (run.NBLOCK > max_blocks) error_stop("Nblock exceeds Nzal !", run.NBLOCK);
  const auto cells_i = [&](int b) { return LP1(b) - 1; };
  const auto cells_j = [&](int b) { return MP1(b) - 1; };
  long long lines = 0;
  for (int b = 1; b <= run.NBLOCK; ++b) lines += std::max(cells_i(b), cells_j(b));
  if (3 * lines > 2LL * run.NCELL) error_stop("Length exceeded", 1);

  const RealSlices& rs = pool.rs;
  BlockStarts& t = mesh_data.block_starts;
  int co = 0, lo = 0;  // cells and lines of the blocks before b
  for (int b = 1; b <= run.NBLOCK; ++b) {
    const std::size_t k = static_cast<std::size_t>(b - 1);
    t.cell[k] = co;
    const auto parts = [&](const Slice& s, BlockStarts::Table& part1, BlockStarts::Table& part2) {
      part1[k] = s.start + co;
      part2[k] = s.start + co + run.NCELL;
    };
    parts(rs.SCR2, t.scr2_1, t.scr2_2);
    parts(rs.SCR3, t.scr3_1, t.scr3_2);
    parts(rs.SCR4, t.scr4_1, t.scr4_2);
    parts(rs.SCR5, t.scr5_1, t.scr5_2);
    parts(rs.SCR7, t.scr7_1, t.scr7_2);
    t.sp[k] = rs.SP.start + co;
    t.line1[k] = rs.SCR6.start + lo;
    t.line2[k] = t.line1[k] + static_cast<int>(lines);
    t.line3[k] = t.line2[k] + static_cast<int>(lines);
    co += cells_i(b) * cells_j(b);
    lo += std::max(cells_i(b), cells_j(b));
  }
}

}  // namespace sol
