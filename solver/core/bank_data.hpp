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

  // set-up: the bank line from toe to top, fixed for the run
  int toe_out = 0;  // neighbour of the toe on the channel side
  int top_out = 0;  // neighbour of the top on the floodplain side; the top itself on the mesh boundary
  int n_line = 0;   // vertices on the line, toe and top included, 2 to 50
  std::array<int, 50> line_nodes{};  // toe first, top last
  std::array<int, 49> line_faces{};  // face joining line vertex k and k + 1
  double bank_angle = 0.0;           // [rad] of the initial mesh

  // the sub-step's toe values
  double lateral_retreat = 0.0;   // [m]
  double toe_wse = 0.0;           // [m] averaged water surface; -1e10: the record takes no part
  double toe_shear_stress = 0.0;  // [Pa]
  double toe_bed_change = 0.0;    // [m] + erosion
  std::array<double, 50> toe_exchange{};      // averaged bed exchange of each class
  std::array<double, 50> bank_composition{};  // solid volume share of each class in the bank
};

// A bank node of modes 1, 3 and 4: its toe and (3, 4) top node.
struct BankNode {
  int toe = 0, top = 0;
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
  // the moving mesh: spring weight of every face, the positions at the start of the remesh
  // period (taken when remesh_ref_taken is 0), the time up to which whole remesh intervals
  // are counted (-1e10 until the first sub-step starts it) and the positions at the start of
  // the sub-step's moves
  std::vector<double> face_stiffness;  // (NFACE)
  std::vector<double> x_ref, y_ref;    // (NVERT) [m]
  int remesh_ref_taken = 0;
  double remesh_clock = -1e10;  // [s]
  std::vector<double> x_step, y_step;  // (NVERT) [m]
  int moved_in_call = 0;  // 1 once a sub-step of the sediment call moved the mesh

  // ---- bank segments of modes 1, 3-6, n_bank_segment ----
  std::vector<int> bank_seg_nodes;          // bank nodes of each segment; their sum is N
  std::vector<BankNode> bank_node;          // modes 1, 3, 4: N nodes, segment after segment
  std::vector<int> bank5_toe_id, bank5_top_id;  // modes 5, 6: N nodes, segment after segment
  std::vector<Bank5Zone> bank5_zone;        // modes 5, 6: one per pair of neighbouring nodes of a segment

  std::vector<int> Cell_Bank_Depositon;  // (NCELL) bank deposition zone of each cell, 0 none
  // (NVERT) 0 the vertex may move, -1 it may not; the moving-mesh set-up adds 1 on a bank
  // line, 2 on a wall or symmetry face, 3 on another boundary face (moved, never remapped)
  std::vector<int> VERT_BANK;
  std::vector<int> CELL_BANK;            // (NCELL) 1 for a bank cell
};

inline BankData bank;

}  // namespace sol
