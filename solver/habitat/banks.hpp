// The water's edge and the dry banks next to it. The edge is every face between a wet and a
// dry cell of the flow field (0 < dryf < 99000000); its length counts in a panel when both
// cells lie in that panel. A dry cell of a panel (not wet for the analysis) is a bank cell
// when the centre of the panel's nearest cross section lies within DIS of its centre; it
// lies on the left or the right bank looking along the centre line, and its height above
// the panel's mean water surface gives the panel's bank volume, mean and deviation per side.
#pragma once
#include <vector>

#include "solver/habitat/habitat_data.hpp"

namespace sol {

// Edge_Len of every panel and habitat_EdgeLength.dat, the midpoints of the edge faces.
void edge_points(const HabitatArrays& a);

// The bank code of every cell (entry c - 1): 0 none, p a dry bank cell of panel p on the left
// bank, p + n_panel one on the right bank (a cell on the line through the neighbouring
// cross-section centres included). A dry cell of a panel without cross sections stops the
// run ("Stopped in habitat_module Bank Dry Area", the cell as code).
std::vector<int> bank_cells(const HabitatArrays& a);

// Topo_dH of every cell (0 outside the banks) and the bank columns of every panel: the
// volume sum dH VOL, the area mean of dH and its area deviation on each side.
void bank_heights(const HabitatArrays& a, const HabitatResults& r, const std::vector<int>& bank_code);

}  // namespace sol
