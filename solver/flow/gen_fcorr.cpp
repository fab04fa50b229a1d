// gen_fcorr: the solved correction, relaxed by RLX_VAR of the code, added to the variable.
// k and epsilon stay positive (a correction that would make them 0 or negative is not
// applied, and they stay at least 1e-20); the depth of the overland solvers stays >= 0.
#include <algorithm>
#include <cassert>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

void gen_fcorr(int NV, OneBased<double> VAL, OneBased<const double> COR) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of GEN_FCORR", zan::To::summary);
  }
  assert(NV >= 1 && NV <= n_var_slots);
  const double r = run.RLX_VAR[static_cast<std::size_t>(NV)];
  const int n = run.NCELL;
  if (NV == run.NVK || NV == run.NVE) {
    for (int i = 1; i <= n; ++i) {
      const double x = VAL(i) + r * COR(i);
      VAL(i) = std::max(x > 0 ? x : VAL(i), 1.0e-20);
    }
  } else if (NV == run.NVH && run.MOD_SOLVER != 3) {
    for (int i = 1; i <= n; ++i) VAL(i) = std::max(0.0, VAL(i) + r * COR(i));
  } else {
    for (int i = 1; i <= n; ++i) VAL(i) = VAL(i) + r * COR(i);
  }
  if (run.IPRT >= 9) prt_array(VAL.all().first(static_cast<std::size_t>(n)), "VAL in gen_fcorr");
  if (run.IPRT > 2) zan::say("END of GEN_FCORR", zan::To::summary);
}

}  // namespace sol
