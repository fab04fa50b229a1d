// gen_resid and resid_overland: the normalised residual of an equation, the sum of |SU| over
// the diagonal-weighted solution (gen_resid) or over the summed depth of the wet cells
// (resid_overland), never above 1 and never divided by less than 1e-30.
#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

namespace {

constexpr double fixed_cell_diagonal = 1e18;  // the diagonal of a cell held at its value is above this

// ressum(code) = value for the codes of the table; the sediment concentration (-1) has no entry.
double store_residual(int code, double value) {
  if (code >= 1 && code <= n_var_slots) run.ressum[static_cast<std::size_t>(code)] = value;
  return value;
}

}  // namespace

double gen_resid(int code, OneBased<const double> SU, OneBased<const double> PHI, OneBased<const double> AP) {
  const bool turbulence = code == run.NVK || code == run.NVE;
  if (turbulence && run.MOD_EROSION == 20) error_stop("Stopped in gen_resid.f90 NV Error", code);
  double B = 0, D = 0;
  for (int P = 1; P <= run.NCELL; ++P) {
    B += std::abs(SU(P));
    const double d = turbulence && AP(P) > fixed_cell_diagonal ? 0.0 : AP(P);
    D += std::abs(PHI(P)) * d;
  }
  return store_residual(code, B / std::max(D, std::max(B, 1e-30)));
}

double resid_overland(int code, OneBased<const double> SU, OneBased<const double> H) {
  double B = 0, sum = 0;
  for (int P = 1; P <= run.NCELL; ++P) {
    if (H(P) <= 0) continue;
    B += std::abs(SU(P));
    sum += H(P);
  }
  return store_residual(code, B / std::max(sum, std::max(B, 1e-30)));
}

}  // namespace sol
