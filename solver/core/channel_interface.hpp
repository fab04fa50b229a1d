// A channel-land interface face of a watershed run whose channel network is coupled cell by
// cell: a face between a channel cell (cell_type 2) and another cell, with the water level
// the channel holds at that face, refreshed every step. The overland face conveyance takes
// the list as it stands.
#pragma once

namespace sol {

struct ChannelLandFace {
  int face = 0;
  int land_cell = 0;
  int channel_cell = 0;  // negated when the channel cell is the face's first cell
  double level = 0.0;    // channel water surface at the face [m]
};

}  // namespace sol
