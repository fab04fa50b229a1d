// The sediment budget of a watershed-erosion run (MOD_EROSION 20) per size class [m3]: the
// soil eroded from the land cells, the sediment suspended in and deposited on the land
// cells, suspended in and deposited in the channel cells, and what has left through the
// outlet. The sediment that entered the water is always in one of the last five:
// eroded = suspended on land + deposited on land + suspended in channels + deposited in
// channels + out.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

struct WatershedSedimentVolumes {
  int nk = 0;  // size classes
  std::array<double, max_sed_classes> eroded{}, land_suspended{}, land_deposited{}, channel_suspended{},
      channel_deposited{}, out{};
};

// The land sums run over the cells of cell_type 1 (depth times the area VOL); the channel
// cells' suspended sediment is their concentration times the channel water of the last
// sub-step, their deposit its depth over the channel's plan area at its top width.
WatershedSedimentVolumes watershed_sediment_volumes(OneBased<const int> cell_type, OneBased<const double> VOL);

// The summary's sediment block: its title, the six groups by class with their sums, and the
// balance error in percent of the eroded volume (at least 1e-10 m3).
std::vector<std::string> watershed_sediment_lines(const WatershedSedimentVolumes& v);

}  // namespace sol
