// Data of the water-quality module that the flow case file carries: how long the flow
// results are coupled to the outside water-quality program.
#pragma once

namespace pre {

struct WaterQualityData {
  double wq_time_duration = 0.0;  // duration of the coupled flow results [h]
};

inline WaterQualityData wq;

}  // namespace pre
