// bc_f: the boundary terms of the k and epsilon equations through the link a of each live
// boundary row. A zero gradient keeps a on the diagonal, a symmetry line drops it, an open
// face takes the given value where the flow comes in. Beside a wall the law of the wall
// holds in the cell itself: k = u*^2 / sqrt(CMU), epsilon = CMU^0.75 k^1.5 / (kappa d), with
// the friction velocity u*^2 = C_f |u_t|^2 of the wall function and the wall distance d; the
// cell is fixed at that value (SP = -1e20; beside several walls at the mean of theirs), and
// so is its old level in an unsteady run, so that the time term does not pull it back.
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/k_epsilon.hpp"

namespace sol {

namespace {

constexpr double fixed_sp = -1e20;  // SP of a cell held at its value

}  // namespace

void bc_f(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<double> ACOEF,
          OneBased<double> SU, OneBased<double> SP, OneBased<double> PHI, OneBased<double> PHI_old,
          OneBased<const double> FLUX, OneBased<const double> TK) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of BC_F", zan::To::summary);
  }
  const bool k = code == run.NVK;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int P = row.cell(), s = row.ILINK;
    const double a = ACOEF(s);
    ACOEF(s) = 0.0;
    switch (row.type()) {
      case EXIT_EX:
        SP(P) -= a;
        break;
      case SYMM:
        break;
      case INLET_SC:
      case INLET_V:
      case EXIT_H:
      case EXIT_AD:
        SP(P) -= a;
        if (m.LOUT(s) * FLUX(row.IFACE) <= 0) SU(P) += a * (bt.RBND(code, b) - PHI(P));
        break;
      case WALL:
        break;  // a wet cell is held at its walls' value below
      default:
        error_stop("Stopped in bc_uv.f90", 1);
    }
  }
  // A wet cell beside walls is held at the mean of the values its wall faces give, after
  // every row has added its terms: neither the order of its rows nor its other rows count.
  const auto wet_wall = [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.live() && row.type() == WALL && cell_type(row.cell()) == 1;
  };
  const auto wall_value = [&](int b, int P) {
    return k ? bt.GBND(2, b) * bt.GBND(2, b) * bt.GBND(3, b) / std::sqrt(run.CMU)
             : std::pow(run.CMU, 0.75) * std::pow(TK(P), 1.5) / (run.VKC * bt.GBND(1, b));
  };
  for (int b = 1; b <= bt.NBDF; ++b) {
    if (!wet_wall(b)) continue;
    const int P = bt.row(b).cell();
    bool first = true;
    double sum = 0.0;
    int walls = 0;
    bt.for_each_row_of_cell(b, [&](int r) {
      if (!wet_wall(r)) return;
      if (r < b) first = false;
      sum += wall_value(r, P);
      ++walls;
    });
    if (!first) continue;
    const double wall = sum / walls;
    PHI(P) = wall;
    if (run.ITRANS == 1) PHI_old(P) = wall;
    SP(P) = fixed_sp;
    SU(P) = 0.0;
  }
  if (run.IPRT > 8) {
    prt_array(SU.all().first(static_cast<std::size_t>(m.NCELL)), " SU in bc_f");
    prt_array(SP.all().first(static_cast<std::size_t>(m.NCELL)), " SP in bc_f");
  }
  if (run.IPRT > 2) zan::say("END of bc_f", zan::To::summary);
}

}  // namespace sol
