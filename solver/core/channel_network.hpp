// The channel network of a watershed run carried cell by cell on the mesh (channel models 1
// and 2): the links and node records of the case file with the fields the set-up and the
// channel solver add, the channel cells in network order, the watershed outlet and the
// channel-land interface faces. The case-file reader fills the links and the node records
// (case_data), set_chann1 and set_chann2 the rest once before the time loop; the channel
// solvers, the volumes of the mass balance, the final summary and the restart files read it.
// A node record holds a trapezoid of bottom width WIDTH and side slope SLOPE up to the
// bank-full depth DEPTH, continued above it by vertical walls top_width apart.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "solver/core/channel_interface.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

inline constexpr int channel_zones = 3;  // MOD_CHAN of 2-D channel zones, which have no network

inline constexpr int node_classes = 20;  // size classes a node record keeps

// Channel link: its node count and the number of node records before its first node (each
// link takes n + 1 records, the last its junction record).
struct ChanLink {
  int n = 0;
  int offset = 0;
};

// One node record: the cross-section the case file gives, then what the set-up and the
// channel solver add.
struct ChanNodeProp {
  int cell = 0;           // cell that carries the node (0 none); the junction record: the cell below the link
  int TYPE = 0;           // shape id, carried
  double WIDTH = 0.0;     // bottom width [m]
  double DEPTH = 0.0;     // bank-full depth [m]; the channel bed lies DEPTH below CELL_ELEV
  double SLOPE = 0.0;     // side slope, horizontal to vertical
  double MANNING = 0.0;   // Manning n
  double SINUO = 0.0;     // sinuosity in the cell
  double Z_weir = 0.0;    // crest of the bank seen by the overland flow [m]; -9999 none
  std::array<double, node_classes> bed_frac{};  // bed-material fraction of each class
  double down_dist = 0.0;  // centre to the downstream cell's centre [m]
  double top_width = 0.0;  // WIDTH + 2 DEPTH SLOPE [m]
  double cell_len = 0.0;   // channel length in the cell: twice the centre-to-face distance [m]
  double q_down = 0.0;     // discharge to the downstream cell in the last sub-step [m3/s]
  double v_down = 0.0;     // its velocity [m/s]
  double s_down = 0.0;     // its friction slope
  double r_down = 0.0;     // its hydraulic radius [m]
  double a_down = 0.0;     // its flow area [m2]
  double vol_old = 0.0;    // channel water of the cell before the last depth update [m3]
  double vol_new = 0.0;    // and after it [m3]
};

// One channel cell of the network: entries link by link, node by node.
struct ChannelCell {
  int cell = 0;       // the node's cell
  int down_cell = 0;  // the cell of the next node (last node: of the junction record)
  int down_pos = 0;   // list position of down_cell, 0 when down_cell < 1
  int node = 0;       // the node's record in CHAN_NODE_PROP, numbered from 1
};

// The outlet of the watershed.
struct WatershedExit {
  int exit_cell = 0, exit_link = 0, exit_node = 0;
  double WIDTH = 0.0, DEPTH = 0.0, SLOPE = 0.0, MANNING = 0.0, SINUO = 0.0;  // of the outlet node
  double slope_land = 0.0;  // bed slope of the land from the upstream neighbour to the outlet
  double slope_chan = 0.0;  // bed slope of the channel there, the friction slope of the outflow
  double q_out = 0.0;       // outflow of the last sub-step [m3/s]
  double vol_out = 0.0;     // water that has left since the start of the run [m3]
  double step_out = 0.0;    // water that left in the last flow step [m3]
  double step_in = 0.0;     // water the network's outer river ends brought in in the last flow step [m3]
  double q_peak = 0.0;      // largest outflow [m3/s]
  double t_peak = 0.0;      // its time [min]
  std::array<double, node_classes> qs_out{}, vs_out{};  // sediment outflow [m3/s], volume [m3] by class
};

// The sections of the one-dimensional network of channel model 2 as the restart files carry
// them, section k at entry_of(k): its total area [m2] and its discharge [m3/s], from which
// the rest of its state follows. The network copies them after every flow step; a hot start
// fills them from its file, and the network's first step then goes on from them. Empty until
// either.
struct NetworkSections {
  std::vector<double> at, q;
};

struct ChannelNetwork {
  std::vector<ChannelCell> channel_cell_list;   // CHAN_NNODET entries
  WatershedExit watershed_exit;
  // the water the channel step of the last flow step made (above 0) or lost by its own
  // balance [m3]: the channel cells' depths clipped at 0, the network's storage against
  // what entered and left it
  double step_error = 0.0;
  std::vector<ChannelLandFace> chan_land_face;  // the interface faces in face order
  NetworkSections network_sections;
  // the highest Froude number of the one-dimensional network's sections (of those at least
  // 1 cm deep) at the end of any of its steps since the run began, where and when: a river end
  // held a few centimetres deep by a junction's level runs fast
  double froude_max = 0.0;
  int froude_river = 0, froude_section = 0;
  std::string froude_name;  // the section's XID name, blank without one
  double froude_time = 0.0;  // [s]
};

inline ChannelNetwork channel_network;

// A run whose channel network is routed cell by cell (channel models 1 and 2).
inline bool has_channel_network() { return run.MOD_CHAN == 1 || run.MOD_CHAN == 2; }

// The record of node `node` of link `link` (both from 1) in CHAN_NODE_PROP, numbered from 1.
inline int node_record(std::span<const ChanLink> links, int link, int node) {
  return links[static_cast<std::size_t>(link - 1)].offset + node;
}

// Water in the channel of a cell at depth h above the channel bed, Lc the channel length in
// the cell [m3]: the trapezoid up to DEPTH, the rectangle top_width wide above it.
inline double channel_volume(const ChanNodeProp& p, double h, double Lc) {
  const double B = p.WIDTH, D = p.DEPTH, m = p.SLOPE;
  if (h <= D) return h * (m * h + B) * Lc;
  return (h - D) * Lc * (B + 2.0 * D * m) + (D * m + B) * D * Lc;
}

}  // namespace sol
