// The channel network on the mesh, once before the time loop (set_chann1, set_chann2 mode 1)
// and the channel level at its interface faces every overland step (set_chann2 mode 2).
// Every node of a link lies in one cell; a link is the chain of its nodes' cells from
// upstream down and drains into the higher-numbered link its last cell touches, the outlet
// link last. Distances in m.
#pragma once
#include "solver/core/channel_network.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the set-up reads and marks of the cells.
struct ChannelCellFields {
  OneBased<int> cell_type;                // 0 blocked, 1 land; channel cells become 2
  OneBased<const int> cell_link;          // link of each cell, 0 off the network
  OneBased<const int> cell_node;          // node of each cell in its link
  OneBased<const double> CELL_CHAN_DEPTH;  // channel depth above the channel bed [m] (mode 2)
};

// The fields of the pools.
ChannelCellFields channel_cell_fields();

// set_chann1: the cell of every node (a later cell naming the same node wins), the cell below
// every link's last node (the junction record): for the outlet link the cell of its
// second-to-last node, so that the outlet takes its distances from its upstream neighbour;
// for another link the cell of the highest-numbered link among the neighbours of its last
// cell (the first slot among equal links). Marks the channel cells 2 and recounts
// CHAN_NNODET, lists the channel cells link by link with their downstream cell and its
// position, fills down_dist (centre to centre), cell_len (twice the centre to the shared
// face's midpoint) and top_width of the node records, the outlet record with its land and
// channel bed slopes towards its upstream neighbour, and writes the outlet block to the run
// summary (the link table and the node cells with IPRT > 0, cell_type with IPRT > 1).
// Stops (code in brackets): the outlet cell off the network, or with the channel cells routed
// cell by cell (MOD_CHAN 1) an outlet with channel cells below it, later in its link or in a
// later link, named ("Stopped in set_chann1 EXIT_NODE" [exit_node]); a cell naming a link or node the network does not hold [the cell];
// a link whose last node has no cell or whose junction is already set ("Stopped in
// set_chann1 1" [1], the outlet link [2]); a link whose last cell touches no higher-numbered
// link [the link]; a node without a cell [the link]; a node in a blocked cell ("Stopped in
// set_chann1 CUT-AWAY" [the link]); a cross-section that holds no water or has no
// roughness [the link]; no face between a cell and its downstream cell ("stopped in
// set_chann1 match" [1]); an outlet node below 2 ("Stopped in set_chann1 exit%node" [1]).
void set_chann1(const MeshView& m, const ChannelCellFields& cells);
void set_chann1();

// set_chann2. Mode 1: with USER(27) 1 no interface faces; otherwise one record per face with
// a channel cell on exactly one side and a land cell on the other (a blocked cell keeps no
// water and takes none), in face order, with the face's slot in both cells' face lists; a
// face missing from a list stops ("Stopped in set_chann1 set_chann2()", 24 / 25 for the land
// / channel list when the channel cell is the face's first cell, 14 / 15 when second).
// Mode 2: every record's level CELL_CHAN_DEPTH + CELL_ELEV - DEPTH of its channel cell and
// its crest Z_weir of the cell's node. Other modes do nothing.
void set_chann2(int mode, const MeshView& m, const ChannelCellFields& cells);
void set_chann2(int mode);

}  // namespace sol
