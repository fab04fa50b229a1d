// class_summary_due and write_class_summary: when and how the transport routines of the
// sediment step report their per-class shares and ratios.
#include "solver/sediment/class_summary.hpp"

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

bool class_summary_due(int NTSTEP) {
  const int count = run.sed_step_count;
  return run.IPRT >= 1 || count <= 1 || (NTSTEP >= 1 && count >= NTSTEP);
}

void write_class_summary(std::string_view heading, std::string_view label, const ClassSummary& s, int classes) {
  if (!zan::unit_is_open(sed.sed_log_unit)) return;
  zan::unit_write(sed.sed_log_unit, "");
  zan::unit_write(sed.sed_log_unit, heading);
  for (int k = 1; k <= classes; ++k) {
    const std::size_t i = entry_of(k);
    const double mean = s.wet_cells > 0 ? s.sum[i] / s.wet_cells : 0.0;
    zan::unit_write(sed.sed_log_unit, zan::ffmt("(A,I3,3F7.4)", label, k, mean, s.low[i], s.high[i]));
  }
}

}  // namespace sol
