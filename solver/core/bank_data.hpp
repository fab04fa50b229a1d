// The bank records of a mobile-bed run as the sediment block gives them, in one instance
// `sol::bank` that lives for the whole run: the banks of user-supplied sediment (bank mode
// 1), the toe nodes of the linear-retreat model on a moving mesh (mode 2), the bank segments
// of modes 1 and 3 to 6, the deposition zones and the vertex flags of the moving mesh.
// Records and entries are numbered from 1 and stored at entry_of(i); node, cell and vertex
// ids are those of the mesh. Angles are in radians once read, SI units otherwise.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace sol {

// A toe node of the linear-retreat model (mode 2).
struct BankSegment {
  int toe_node_IDs = 0, top_node_IDs = 0;
  int Toe_im1 = 0, Toe_ip1 = 0;  // entries of the neighbouring toe nodes along the bank
  int lateral_method = 0;
  double L_to_V_ratio = 0.0;
  double Erodibility = 0.0;  // [m/s]
  double Exponent = 0.0;
  double Tau_cri_L = 0.0, tau_cri_V = 0.0;  // [Pa] lateral and vertical critical shear
};

inline constexpr int max_lateral_nodes = 50;  // path vertices from toe to top of a bank node

// A bank node of modes 1, 3 and 4: its toe and (3, 4) top vertex, what the set-up of the
// failure-based model (3, 4) adds (the path across the bank and the vertices beyond it), and
// what the bank set-up and steps keep of it along its bank line.
struct BankNode {
  int toe_node = 0, top_node = 0;
  int beyond_toe = 0;  // the vertex next to the toe on the channel side
  int beyond_top = 0;  // the vertex next to the top on the floodplain side; the top on the mesh boundary
  int n_lateral = 0;   // path vertices, toe first, top last
  std::array<int, max_lateral_nodes> lateral_nodes{};
  int dep_zone = 0;                 // deposition zone of the toe-line piece to the next node; 0 for a segment's last
  int prof_low = 0, prof_high = 0;  // the nodes of the two banks (mode 1: that carry values) that enclose this one
  double toe_dist = 0.0;            // [m] along the toe line from the segment's first node
  std::vector<double> failed_solid;  // (sed_nfract) mode 1: rate [m3/s per m of bank]; 3, 4: eroded area [m2]
  double toe_retreat = 0.0, top_retreat = 0.0;  // [m] of the last bank step, landwards
};

// A pair of neighbouring bank nodes of modes 5 and 6.
struct Bank5Zone {
  int toe_position = 0, top_position = 0;    // lateral positions across the bank; 2: the neighbour of the first node
  double angle_wet = 0.0, angle_dry = 0.0;   // [rad] angles of repose
  double erodibility = 0.0;                  // [m/s] mode 5
  double tau_cri = 0.0;                      // [Pa] mode 5
};

struct BankData {
  // ---- banks of user-supplied sediment (mode 1), n_bank_type1 ----
  std::vector<std::string> rate_file;      // rate file of each bank as the counting record names it; "NO_DATA" none
  std::vector<double> bank_rate;           // (n_bank_type1, sed_nfract), bank fastest; 0 for a NO_DATA bank
  std::vector<double> bank1_toe_x, bank1_toe_y;  // [m] toe point of each bank

  // ---- linear retreat on a moving mesh (mode 2), n_toe_node ----
  std::vector<BankSegment> bank_segment;
  double remesh_interval = 0.0;  // [s]

  // ---- bank segments of modes 1, 3-6, n_bank_segment ----
  std::vector<int> bank_seg_nodes;          // bank nodes of each segment; their sum is N
  std::vector<BankNode> bank_node;          // modes 1, 3, 4: N nodes, segment after segment
  std::vector<int> bank5_toe_id, bank5_top_id;  // modes 5, 6: N nodes, segment after segment
  std::vector<Bank5Zone> bank5_zone;        // modes 5, 6: one per pair of neighbouring nodes of a segment

  std::vector<int> Cell_Bank_Depositon;  // (NCELL) bank deposition zone of each cell, 0 none
  std::vector<double> deposition_supply;  // (n_bank_deposition, sed_nfract) [m3/s of solids], zone fastest
  std::vector<double> zone_area;          // (n_bank_deposition) [m2] wet area taking each zone's supply
  std::vector<int> VERT_BANK;            // (NVERT) 0 the vertex may move, -1 it may not
  std::vector<int> CELL_BANK;            // (NCELL) 1 a bank cell: all its vertices on bank paths
  std::vector<int> NODE_OF_BANK;         // bank node whose toe is each bank's toe (mode 1: matched to its toe point)
};

inline BankData bank;

}  // namespace sol
