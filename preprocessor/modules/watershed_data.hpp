// Watershed data of the rain and channel sections: the rainfall period and intensity with
// the rain gauges, and the one-dimensional channel network (links, their cross-sections,
// and the link and node of every cell on a channel). Tables keep the system's 1-based
// numbering (entry 0 unused).
#pragma once
#include <string>
#include <vector>

namespace pre {

struct RainGage {
  std::string file;         // data file (at most 300 characters)
  double X = 0.0, Y = 0.0;  // position [m]
};

struct RainData {
  double RAIN_START = 0.0, RAIN_END = 0.0;                     // rainfall period [h]
  double CONST_INTENSITY = 0.0;                                // constant intensity [mm/h]
  int NGAUGE = 0;                                              // rain gauges
  int NFILE = 0;                                               // gauge data files: 1, or one per gauge
  std::vector<RainGage> rain_gage = std::vector<RainGage>(1);  // gauge k at entry k
};

inline RainData rain;

struct ChannelLink {
  int nnode = 0;  // cross-sections (nodes) of the link
  int first = 0;  // nodes of all earlier links: the link's nodes are first+1 .. first+nnode
};

// One cross-section of the channel network, on one mesh cell.
struct ChannelNode {
  int ICELL = 0;                      // mesh cell
  int TYPE = 0;                       // cross-section shape id (not used further)
  double WIDTH = 0.0, DEPTH = 0.0;    // bottom width and depth [m]
  double SLOPE = 0.0;                 // side slope, horizontal to vertical
  double MANNING = 0.0, SINUO = 0.0;  // Manning n and sinuosity
  double Z_weir = -9999.0;            // weir elevation [m]; -9999: the mesh elevation at the edge
};

struct ChannelData {
  int CHAN_NLINK = 0;
  std::vector<ChannelLink> chan_link = std::vector<ChannelLink>(1);       // link k at entry k
  std::vector<ChannelNode> CHAN_NODE_PROP = std::vector<ChannelNode>(1);  // node n at entry n
  std::vector<int> cell_chan_link, cell_chan_node;  // per cell: its link and node within the link, 0 none
};

inline ChannelData chan;

}  // namespace pre
