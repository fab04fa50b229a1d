// coast_source_terms: the bin's source terms; with every term off the equation has none.
#include "solver/waves/coast_source_terms.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

bool any_source_term(const WaveParams& w) {
  return w.src_wind > 0 || w.src_whitecap > 0 || w.src_quad > 0 || w.src_triad > 0 || w.src_break > 0 ||
         w.src_friction > 0;
}

void coast_source_terms_check(const WaveParams& w) {
  if (any_source_term(w)) not_ready("coast_source_terms");
}

void coast_source_terms(std::span<double>, std::span<double>, std::span<const double>, std::span<const double>,
                        std::span<const double>, std::span<const int>, int, int) {
  coast_source_terms_check(case_data.wave);
}

}  // namespace sol
