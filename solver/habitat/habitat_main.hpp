// habitat_main: the habitat analysis of a restored flow field, run once by the run driver in
// place of the time loop. Its steps in order: the set-up (the speed of every cell, the wet
// depth, the bucket index of the cells), the lines, the cross sections laid along the CENTER
// line, their samples and channels, the thalweg file and the cross-section file, the panels
// with their runs of cross sections, the panel statistics and the holes, the wet/dry edges
// and the dry banks, the riparian band, the flow indicators, the rearing habitat, the
// habitat map and the panel table; then the working arrays are released.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The speed sqrt(U^2 + V^2) of every cell, the wet depth 5 WD_MIN and the cell index.
void habitat_setup(const HabitatArrays& a);

void habitat_main(const HabitatArrays& a);

// Releases the speeds, the distance to cover and the work arrays of the flow indicators.
void habitat_release();

}  // namespace sol
