// The per-class summary that the sediment step's transport routines write to the sediment
// log: a blank line, a heading, then one record per size class with the mean, least and
// largest value of the class over the wet cells, "(A,I3,3F7.4)". The least value starts at
// 1 and the largest at 0; a step without wet cells shows a mean of 0.
#pragma once
#include <array>
#include <string_view>

#include "solver/core/sediment_data.hpp"

namespace sol {

// The sum (for the mean), least and largest value of every class over the wet cells of one pass.
struct ClassSummary {
  int wet_cells = 0;
  std::array<double, max_sed_classes> sum{}, low{}, high{};

  void reset(int classes) {
    wet_cells = 0;
    for (int k = 0; k < classes; ++k) {
      sum[static_cast<std::size_t>(k)] = 0.0;
      low[static_cast<std::size_t>(k)] = 1.0;
      high[static_cast<std::size_t>(k)] = 0.0;
    }
  }
  // Value v of class k (from 1) in a wet cell.
  void add(int k, double v) {
    const std::size_t i = entry_of(k);
    sum[i] += v;
    if (v < low[i]) low[i] = v;
    if (v > high[i]) high[i] = v;
  }
};

// Whether a per-class summary goes to the sediment log in this sediment step: with IPRT >= 1,
// at the first sediment step (a count of 1 or less) and, when the run is NTSTEP >= 1 steps
// long, from its last step on.
bool class_summary_due(int NTSTEP);

// The blank line, `heading` and one record per class, `label` then k and the mean, least and
// largest value, to the sediment log when it is open.
void write_class_summary(std::string_view heading, std::string_view label, const ClassSummary& s, int classes);

}  // namespace sol
