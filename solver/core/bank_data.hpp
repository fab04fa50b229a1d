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
  double top_dist = 0.0;            // [m] along the top line from the segment's first node
  std::vector<double> failed_solid;  // (sed_nfract) mode 1: rate [m3/s per m of bank]; 3, 4: eroded area [m2]
  double toe_retreat = 0.0, top_retreat = 0.0;  // [m] of the last bank step, landwards
  // mode 4: the retreat not yet turned into a jump of the toe or top to the next vertex, and
  // the toe vertex before the last jump
  double toe_retreat_sum = 0.0, top_retreat_sum = 0.0;  // [m]
  int prev_toe_vertex = 0;
};

inline constexpr int max_strip_faces = 101;    // faces of a cell-based bank strip: at most 100 cells
inline constexpr int max_bank_classes = 30;    // size classes the bank models carry
inline constexpr double flat_bank_flag = -1000000.0;  // [m] a top retreat that stands for "no value of its own"
inline constexpr double flat_bank_below = -900000.0;  // [m] a top retreat below this is the flag

// A strip of modes 5 and 6: the row of cells between two neighbouring node pairs of a bank
// segment, from the beginning line to the ending line. Cell i lies between faces i and i+1
// (entries i-1 and i); each face is stored with its two vertices in the same order along the
// strip. The input fields come from the sediment block, the strip from the bank set-up, the
// rest from the bank steps.
struct Bank5Zone {
  int toe_position = 0, top_position = 0;    // mode 5: faces at the toe and the top, 1 on the beginning line
  double angle_wet = 0.0, angle_dry = 0.0;   // [rad] angles of repose; mode 5: angle_dry the bank angle, angle_wet
                                             // the angle below the toe (not above 0: none)
  double erodibility = 0.0;                  // [m/s] mode 5
  double tau_cri = 0.0;                      // [Pa] mode 5

  int zone_nface = 0;                                     // faces of the strip
  std::array<int, max_strip_faces> zone_face{};           // face ids from the beginning line
  std::array<std::array<int, 2>, max_strip_faces> face_vertex{};  // the two vertices of each, in strip order
  std::array<int, max_strip_faces - 1> zone_cell{};       // cell ids
  std::array<int, max_strip_faces - 1> zone_changed{};    // 1: the last bank step changed the cell

  std::array<double, max_bank_classes> eroded_volume{};   // [m3] solids of each class eroded in the last bank step
  std::array<double, max_bank_classes> release_volume{};  // [m3] what the current bank period hands back
  std::array<double, max_bank_classes> volume_left{};     // [m3] what it has not handed back yet

  double toe_retreat = 0.0, top_retreat = 0.0;          // [m] mode 5: of the last bank step
  double toe_retreat_sum = 0.0, top_retreat_sum = 0.0;  // [m] mode 5: not yet turned into a move
  double zone_wet_time = 0.0;    // [s] mode 5: time the toe was wet in the bank period
  double zone_wse_time = 0.0;    // [m s] toe water surface times time
  double zone_shear_time = 0.0;  // [Pa s] toe shear stress times time
  double zone_toe_dz = 0.0;      // [m] bed lowering of the toe cell
  double zone_below_dz = 0.0;    // [m] bed lowering of the cell below it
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
  // the bank material of a sub-step: the bank cells' exchange as the load took it before the
  // move and the load each cell receives (NCELL, sed_nfract) [m of solids], each cell's count
  // of moving records and the last record that counted it (NCELL)
  std::vector<double> exchange_held, delivery;
  std::vector<int> cell_records, cell_marker;
  int cell_stamp = 0;  // the marker of the last visit
  // (NCELL) [m3] the bed change of each bank cell that its line vertices' drops do not show,
  // work of the bed update
  std::vector<double> bank_cell_rest;

  // ---- bank segments of modes 1, 3-6, n_bank_segment ----
  std::vector<int> bank_seg_nodes;          // bank nodes of each segment; their sum is N
  std::vector<BankNode> bank_node;          // modes 1, 3, 4: N nodes, segment after segment
  std::vector<int> bank5_toe_id, bank5_top_id;  // modes 5, 6: N nodes, segment after segment
  std::vector<Bank5Zone> bank5_zone;        // modes 5, 6: one strip per pair of neighbouring nodes of a segment

  std::vector<int> Cell_Bank_Depositon;  // (NCELL) bank deposition zone of each cell, 0 none
  std::vector<double> deposition_supply;  // (n_bank_deposition, sed_nfract) [m3/s of solids], zone fastest
  std::vector<double> zone_area;          // (n_bank_deposition) [m2] wet area taking each zone's supply
  // (NVERT) 0 the vertex may move, -1 it may not; the moving-mesh set-up adds 1 on a bank
  // line, 2 on a wall or symmetry face, 3 on another boundary face (moved, never remapped)
  std::vector<int> VERT_BANK;
  std::vector<int> CELL_BANK;            // (NCELL) 1 a bank cell: all its vertices on bank paths
  std::vector<int> NODE_OF_BANK;         // bank node whose toe is each bank's toe (mode 1: matched to its toe point)
};

inline BankData bank;

}  // namespace sol
