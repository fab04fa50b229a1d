// zero_dry_coef: the rows of dry and inactive cells (cell_type < 1) become identity rows with
// a zero right-hand side, so their correction is 0; the links of wet neighbours into them
// stay and multiply that zero. wet_rows lists the other rows, the only ones CGS need visit.
#include "solver/flow/equation_kit.hpp"

namespace sol {

void zero_dry_coef(const MeshView& m, OneBased<const int> cell_type, OneBased<double> ACOEF, OneBased<double> SU,
                   OneBased<double> AP) {
  for (int P = 1; P <= m.NCELL; ++P) {
    if (cell_type(P) >= 1) continue;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) ACOEF(s) = 0.0;
    SU(P) = 0.0;
    AP(P) = 1.0;
  }
}

std::span<const int> wet_rows(int NCELL, OneBased<const int> cell_type, OneBased<int> list) {
  int n = 0;
  for (int P = 1; P <= NCELL; ++P)
    if (cell_type(P) >= 1) list(++n) = P;
  if (n == NCELL) return {};
  return {list.first, static_cast<std::size_t>(n)};
}

}  // namespace sol
