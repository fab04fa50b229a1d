// Module data of the failure-based bank model (bank modes 3 and 4), in one instance
// `sol::bank_profiles` that lives for the whole run: the banks of Bank_Data.in with their top
// and toe points, the cross-section profile of every RETREAT bank with its soil layers, and
// the flow seen at each profile's toe summed over the bank step. Banks are numbered b = 1 ..
// N_PROF and stored at entry_of(b); RETREAT profiles p = 1 .. N_PROF_MOVE in the order of their
// BANK_TYPE lines, at entry_of(p). Metres, radians, Pa and N/m3; point and layer lists are
// one-based in their arrays' first entries (entry 0 is point or layer 1).
#pragma once
#include <array>
#include <vector>

#include "solver/core/sediment_data.hpp"

namespace sol {

inline constexpr int MAX_NumberofPointsXsec = 300;  // points of one bank profile
inline constexpr int max_bank_layers = 10;          // soil layers of one bank profile

// A groundwater elevation within 0.01 of this marks a non-cohesive bank.
inline constexpr double non_cohesive_gw = -999.0;
inline constexpr double non_cohesive_below = -998.0;  // the test the failure rules make

// A RETREAT bank's profile: points from the floodplain side (top) to the channel side (toe).
struct BankProfile {
  int N_NODE = 0;
  std::array<double, MAX_NumberofPointsXsec> PROF_D{}, PROF_Z{};  // lateral distance, elevation
  int Top_Point = 0, Toe_Point = 0;  // positions in the point list (from 1)
  double GW_ELEV = 0.0;              // groundwater elevation; non_cohesive_gw: a non-cohesive bank
  int N_LAYER = 0;                   // soil layers, from the top down
  // layer boundaries: entry k+1 the bottom of layer k, entry N_LAYER+1 -1.0e6; entry 1 the
  // top of layer 1, set by the toe scour
  std::array<double, max_bank_layers + 1> Bottom_Elev{};
  std::array<double, max_bank_layers> Porosity{}, Saturated_Weight{}, Tau_cri{}, Erodibility{};
  std::array<double, max_bank_layers> Fric_ang{}, Phib{}, C_prim{};  // [rad], [rad], [Pa]
  // volume fraction of each size class in each layer, summing to 1 per layer: layer k, class
  // j at (k - 1) + max_bank_layers (j - 1), as the failure computation reads it
  std::array<double, max_bank_layers * max_sed_classes> Composition{};
  std::array<double, max_bank_layers + 1> Layer_D{};   // where each layer boundary meets the profile
  std::array<double, max_bank_layers> Layer_Weight{};  // unit weight for the groundwater level
  std::array<double, max_sed_classes> Toe_Deposit{};   // failed material lying at the toe, per class

  // the flow at the toe summed over the bank step: time [s], and the time integrals of the
  // water-surface elevation, bed shear stress, speed, Manning's n and SUY; the bed change
  double TIME_BANK = 0.0, WSE_BANK = 0.0, TAU_BANK = 0.0, VEL_BANK = 0.0, MANN_BANK = 0.0, AUX_BANK = 0.0;
  double DZ_BANK = 0.0;
};

struct BankProfileData {
  // [m] above 0.001: the tension-crack depth used instead of the one derived from the layers
  double tension_crack_depth = 0.0;
  // [m] above 0.001: the smallest crack depth accepted; below -0.001: 1 % of the crack depth;
  // otherwise 10 % of it
  double tension_crack_min_depth = 0.0;

  int N_PROF = 0;          // banks of Bank_Data.in
  int N_PROF_MOVE = 0;     // RETREAT banks, each with a profile
  int CHANNEL_METHOD = 0;  // -1 FLOW-ONLY: the channel bed does not change; 0 MOBILE-BED
  double scour_exponent = 1.0;  // exponent of the excess shear in the toe scour

  // per bank
  std::vector<double> X_TOP, Y_TOP, X_TOE, Y_TOE;  // [m]
  std::vector<int> PROF_OF_BANK;                   // profile of a RETREAT bank, 0 for NO_MOVE
  // per profile
  std::vector<int> BANK_OF_PROF;
  std::vector<BankProfile> profile;
  std::array<double, max_sed_classes> Scour_Solid{};  // solid eroded by the last toe scour, per class
};

inline constexpr int channel_flow_only = -1;

inline BankProfileData bank_profiles;

}  // namespace sol
