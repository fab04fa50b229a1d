// speed: celerity sqrt(g' h) + 1e-20 [m/s], g' = GRAV, or in a turbidity current the reduced
// gravity of the cell's suspended sediment, floored at 1e-10 m/s2. Boundary mode (1) serves
// the cells next to EXIT-AD faces only.
#include "solver/flow/speed.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

TurbidityGravity turbidity_gravity() {
  return {std::span<const double>(sed.conc_tot), sed.sed_reduced_gravity};
}

void speed(int mode, const BoundaryTable& bt, OneBased<const double> WD, OneBased<double> CEL,
           const TurbidityGravity& given) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of SPEED", zan::To::summary);
  }
  const bool reduced = run.MOD_TURBIDITY != 0;
  const TurbidityGravity turbidity = reduced && given.conc_tot.empty() ? turbidity_gravity() : given;
  const auto celerity = [&](int c) {
    const double g = reduced ? std::max(turbidity.RG_SED * turbidity.conc_tot(c), 1e-10) : run.GRAV;
    return std::sqrt(g * std::max(WD(c), 0.0)) + 1e-20;
  };
  if (mode == 1) {
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      if (row.ICELL > 0 && row.type() == EXIT_AD) CEL(row.ICELL) = celerity(row.ICELL);
    }
  } else {
    for (int c = 1; c <= WD.size(); ++c) CEL(c) = celerity(c);
  }
  if (run.IPRT > 8) prt_array(CEL.all().first(static_cast<std::size_t>(WD.size())), " Froude in SPEED");
  if (run.IPRT > 2) zan::say("END of SPEED", zan::To::summary);
}

}  // namespace sol
