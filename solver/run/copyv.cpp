// copyv: before an unsteady step is solved, the solved fields become the previous time level
// (and the previous level the older one in second-order steps). The planner lays each level
// out as one block (U V TK ED TT WD, the fields the run holds), so a level moves as one copy.
#include <algorithm>
#include <cassert>
#include <span>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/run/time_step_control.hpp"

namespace sol {

namespace {

// The slices first .. last of one time level as one block of the real pool.
std::span<double> level_block(const Slice& first, const Slice& last) {
  return {pool.real_work.data() + (first.start - 1), static_cast<std::size_t>(last.start + last.len - first.start)};
}

}  // namespace

// Steady and first-order runs hold no earlier levels of their own: those alias the current one.
void copy_field(std::span<const double> from, std::span<double> to) {
  if (from.data() == to.data() || to.empty()) return;
  assert(from.size() == to.size());
  std::copy(from.begin(), from.end(), to.begin());
}

bool older_level_held() { return pool.rs.WDOO.start != pool.rs.WD.start; }

void copyv() {
  const RealSlices& rs = pool.rs;
  if (run.MOD_SOLVER != 3) {
    copy_field(rslice(rs.WD), rslice(rs.WDO));
    return;
  }
  if (run.TIME_ORDER_NOW == 2 && older_level_held())
    copy_field(level_block(rs.UO, rs.WDO), level_block(rs.UOO, rs.WDOO));
  copy_field(level_block(rs.U, rs.WD), level_block(rs.UO, rs.WDO));
  const bool moving_mesh = run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 2 || run.MOD_BANK_ERO == 3);
  if (moving_mesh) {
    copy_field(rslice(rs.VOL), rslice(rs.VOLO));
    if (run.TIME_ORDER_NOW == 2) error_stop("Not ready in copyv.f90", 1);
  }
  if (run.mesh_moved == 1 && (run.MOD_BANK_ERO == 0 || run.MOD_BANK_ERO == 1)) error_stop("Not ready in copyv.f90", 2);
  if (run.N_PRESS != 0 && run.USER[21] >= 1) copy_field(rslice(rs.WSE), rslice(rs.WSEO));
}

}  // namespace sol
