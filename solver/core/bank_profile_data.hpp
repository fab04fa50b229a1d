// Module data of the failure-based bank model that every bank profile shares: the limits of
// a profile and the two tension-crack values of the bank data file (the second and third
// values of its last "GW_ELEVATION" line, 0 when absent), in one instance `sol::bank_profiles`
// that lives for the whole run. Metres.
#pragma once

namespace sol {

inline constexpr int MAX_NumberofPointsXsec = 300;  // points of one bank profile
inline constexpr int max_bank_layers = 10;          // soil layers of one bank profile

struct BankProfileData {
  // [m] above 0.001: the tension-crack depth used instead of the one derived from the layers
  double tension_crack_depth = 0.0;
  // [m] above 0.001: the smallest crack depth accepted; below -0.001: 1 % of the crack depth;
  // otherwise 10 % of it
  double tension_crack_min_depth = 0.0;
};

inline BankProfileData bank_profiles;

}  // namespace sol
