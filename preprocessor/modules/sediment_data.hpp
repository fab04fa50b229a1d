// Sediment data of a mobile-bed or morphological run as the sediment section leaves it: the
// bed-dynamics switch, the reference diameter, and per size class the capacity formula, the
// class bounds, the bulk density and the fall velocity; the water temperature and the
// capacity coefficients. The number of classes is pd.sed_nfract. Class n at entry n (entry 0
// unused).
#pragma once
#include <array>
#include <vector>

namespace pre {

inline constexpr int max_sed_classes = 20;  // sediment size classes

struct SedimentData {
  int Mod_Bed_Dynamics = 0;  // 1 full bed dynamics; 0, -1 or -2 none
  int dmethod = 0;           // method of the sediment reference diameter
  double diam_ref = 0.0;     // reference diameter
  double dmm = 0.0;          // second value of the reference-diameter method
  std::vector<int> mod_sed_cap = std::vector<int>(max_sed_classes + 1);     // capacity formula per class
  double SPEC_GRAV = 2.65;                                                  // specific gravity of the sediment
  std::vector<double> DIAM_low = std::vector<double>(max_sed_classes + 1);  // lower class bound [mm]
  std::vector<double> DIAM_upp = std::vector<double>(max_sed_classes + 1);  // upper class bound [mm]
  std::vector<double> DEN_Bulk = std::vector<double>(max_sed_classes + 1);  // dry bulk density [kg/m3]
  std::vector<double> Fall_Velocity = std::vector<double>(max_sed_classes + 1, -999.0);  // [m/s]; -999 automatic
  double water_temperature = 25.0;                                          // for viscosity and fall velocity [deg C]
  std::array<double, 5> cap_coef{};  // capacity coefficients 1..4 (entry 0 unused)
};

inline SedimentData sed;

}  // namespace pre
