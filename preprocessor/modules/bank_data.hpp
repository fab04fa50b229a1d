// Bank data of a mobile-bed run as the bank option section and the bank set-up leave it: the
// bank time step, the banks with user-supplied sediment (option 1), the bank segments and
// bank node records of options 1 and 3 to 6, the toe/top pairs of linear retreat (option 2),
// the deposition and remesh zones. The bank option itself is pd.MOD_BANK_ERO. Tables keep
// item i at entry i (entry 0 unused).
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_bank_pairs = 99;  // toe/top pairs of linear retreat

// One bank node. For options 3 to 6 record k carries node k of the node list (toe_node,
// top_node) and, for options 5 and 6, interval k of the interval list (the other fields).
struct BankNodePre {
  int toe_node = 0;        // vertex on the toe (beginning) line
  int top_node = 0;        // vertex at the same position on the top (ending) line
  int lateral_method = 0;  // option 2: lateral erosion law 1 L_to_V, 2 erodibility, 3 critical stresses
  int Toe_im1 = 0;         // option 2: previous record of the bank chain (itself at a chain's start)
  int Toe_ip1 = 0;         // option 2: next record of the bank chain (itself at a chain's end)
  int toe_position = 0;    // option 5: toe position across the bank, node index from the beginning node
  int top_position = 0;    // option 5: top position across the bank
  double Erodibility = 0.0;          // lateral erodibility [m/s]
  double Tau_cri_L = 0.0;            // critical shear stress of lateral erosion [Pa]
  double tau_cri_V = 0.0;            // critical shear stress of vertical erosion [Pa]
  double Exponent = 0.0;             // exponent of the erodibility law
  double L_to_V_ratio = 0.0;         // lateral to vertical erosion rate ratio
  double Angle_of_Repose_Dry = 0.0;  // option 6 [degrees]
  double Angle_of_Repose_Wet = 0.0;  // options 5 and 6 [degrees]; negative: no angle of repose (5)
  bool operator==(const BankNodePre&) const = default;
};

// A bank whose eroded sediment is read from a rate file (option 1).
struct BankType1Info {
  double toe_x = 0.0, toe_y = 0.0;  // the mesh node that represents the bank [m]
  std::string file_name;            // sediment-rate time series, or "NO_DATA"
  bool operator==(const BankType1Info&) const = default;
};

// A toe/top pair of linear retreat and its lateral erosion law.
struct BankPair {
  int Toe_ID = 0, Top_ID = 0;  // nodestrings of the toe and top line
  int BANK_TYPE = 0;           // 1 non-cohesive (angle of repose); others take no properties
  int MOD_LATERAL = 0;         // lateral erosion law 1 to 3
  double prop[3] = {};         // law 1: L_to_V; 2: ERODB TAU_CRI_L EXP; 3: TAU_CRI_L TAU_CRI_V
  bool operator==(const BankPair&) const = default;
};

struct BankData {
  // bank time step as a multiple of the flow step; -V: a variable step lasting while V m3
  // of water flow through the main channel
  double bank_dt_multiple = 0.0;
  int n_bank_type1 = 0;                                   // banks with user-supplied sediment
  std::vector<BankType1Info> bank_type1_info = std::vector<BankType1Info>(1);

  int n_bank_segment = 0;                               // bank segments (options 1, 3 to 6)
  std::vector<int> seg_node_count = std::vector<int>(1);  // nodes of each segment's line(s)
  std::vector<BankNodePre> bank_node_pre = std::vector<BankNodePre>(1);
  int n_toe_node = 0;                                   // records of option 2
  std::vector<BankPair> pairs = std::vector<BankPair>(1);  // option 2: pair i at entry i
  double remesh_time_interval = 0.0;                    // option 2 [s]; 0: never remeshed

  int n_bank_deposition = 0;             // deposition zones (the largest zone id)
  std::vector<int> Cell_Bank_Depositon;  // deposition zone of every cell 1..NCELLT (0 none), when given
  int n_moving_mesh = 0;                 // 1 when a remesh zone is given
  std::vector<int> VERT_BANK;            // every vertex 1..NVERTT: 0 may move, -1 fixed, when given
  bool operator==(const BankData&) const = default;
};

inline BankData bank;

}  // namespace pre
