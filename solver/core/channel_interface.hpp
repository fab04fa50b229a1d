// A channel-land interface face of a watershed run whose channel network is coupled cell by
// cell: a face between a channel cell (cell_type 2) and a land cell, with the water level
// the channel holds at that face and the crest of its bank, refreshed every step. The
// overland face conveyance takes the list as it stands.
#pragma once

namespace sol {

inline constexpr double weir_not_given = -9998.9;  // a crest at or below it is none given (-9999)

struct ChannelLandFace {
  int face = 0;
  int land_cell = 0;
  int channel_cell = 0;  // negated when the channel cell is the face's first cell
  double level = 0.0;    // channel water surface at the face [m]
  double crest = 0.0;    // crest of the bank at the face (the node's Z_weir) [m]; -9999 none
  int land_slot = 0;     // the face's slot in the land cell's face list (index into LCLFC2)
  int channel_slot = 0;  // and in the channel cell's
};

}  // namespace sol
