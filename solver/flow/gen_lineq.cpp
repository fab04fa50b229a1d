// gen_lineq: the linear solve of one correction system by the equation's solver choice:
// SOR; CGS, whose failure sends SOR back to the right-hand side saved before CGS overwrote
// it; or the strongly implicit solver of structured meshes. Watershed erosion runs solve
// every code from 4 upward with CGS.
#include <algorithm>
#include <cassert>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/mesh_data.hpp"

namespace sol {

BlockLayout block_layout() {
  const IntSlices& is = pool.is;
  return {run.NBLOCK, int_view(is.LP1), int_view(is.MP1), int_view(is.Lcell)};
}

// The work areas of the line solver in the windows that set_block_lines laid out over the
// scratch slices (where block 1 starts, each area runs on over the blocks after it; the
// solver needs none of the line areas in SCR6). The diagonal copy lies in SP, which the
// water-surface correction hands over as its diagonal, so that copying it is copying each
// entry onto itself.
LsipWork lsip_work() {
  const BlockStarts& t = mesh_data.block_starts;
  const int n = run.NCELL;
  const auto area = [n](int start) {
    assert(start >= 1 && static_cast<std::size_t>(start - 1 + n) <= pool.real_work.size());
    return OneBased<double>(std::span<double>(pool.real_work.data() + (start - 1), static_cast<std::size_t>(n)));
  };
  return {area(t.scr2_1[0]), area(t.scr2_2[0]), area(t.scr3_1[0]), area(t.scr3_2[0]),
          area(t.sp[0]),     area(t.scr4_1[0]), area(t.scr4_2[0]), area(t.scr5_1[0]),
          area(t.scr5_2[0]), area(t.scr7_1[0]), area(t.scr7_2[0])};
}

CgsVectors solver_work() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4),
          real_view(rs.SCR5), real_view(rs.SCR6), real_view(rs.SCR7)};
}

namespace {

// What the last solve left for a second right-hand side of its matrix: the scratch slice
// holding its DILU diagonal (null when none), and whether the line solver's work areas hold
// its factors.
const double* dilu_left_in = nullptr;
bool lsip_factors_left = false;

}  // namespace

int gen_lineq(int code, int iter, const LinkMatrix& A, const LineqSlices& s, const CgsVectors& work) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of LINEQ", zan::To::summary);
  }
  assert(code >= 1 && code <= n_var_slots);
  int solver = run.SOLVER_VAR[static_cast<std::size_t>(code)];
  if (run.MOD_EROSION == 20 && code >= 4) solver = 2;
  const auto sor = [&] { les_sor(code, iter, A, s.diagonal, s.rhs, work.r, s.solution); };
  const bool reuse_D = s.same_matrix && dilu_left_in == s.scratch.first;
  const bool reuse_factors = s.same_matrix && lsip_factors_left;
  dilu_left_in = nullptr;
  lsip_factors_left = false;
  int count = 1;
  switch (solver) {
    case 1:
      sor();
      break;
    case 2: {
      const int n = A.NCELL;
      const CgsReport rep =
          les_cgs(code, iter, A, s.diagonal, s.scratch, s.rhs, work, s.solution, reuse_D, s.backup.first);
      if (run.USER[29] != diagonal_preconditioner) dilu_left_in = s.scratch.first;
      if (rep.failed) {
        std::copy_n(s.backup.first, n, s.rhs.first);
        sor();
      } else {
        count = rep.count;
      }
      break;
    }
    case 4:
      les_lsip(code, iter, block_layout(), A, s.diagonal, s.rhs, s.solution, lsip_work(), reuse_factors);
      lsip_factors_left = true;
      break;
    default:
      error_stop("Stopped in gen_lineq.f", solver);
  }
  if (run.IPRT > 2) {
    prt_array(s.solution.all().first(static_cast<std::size_t>(A.NCELL)), "Fprime in gen_lineq.f90");
    zan::say("END of LINEQ", zan::To::summary);
  }
  return count;
}

}  // namespace sol
