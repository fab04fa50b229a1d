// Sediment data of a mobile-bed or morphological run as the sediment section leaves it: the
// general parameters, per size class the bounds, the bulk density, the capacity formula, the
// transport mode and the fall velocity; the capacity coefficients, the reference diameter of a
// morphological run, the run parameters of a mobile bed (water temperature, start time,
// adaptation, bed dynamics, active layer) and the cohesive sediment types. The number of
// classes is pd.sed_nfract. Class n at entry n, cohesive type t at entry t (entry 0 unused).
#pragma once
#include <array>
#include <vector>

namespace pre {

inline constexpr int max_sed_classes = 20;  // sediment size classes

// Capacity formula codes of mod_sed_cap (the case file's codes).
inline constexpr int cap_same = 0;  // per-class answer: the formula chosen later for all classes
inline constexpr int cap_eh = 1, cap_parker = 2, cap_wilcock = 3, cap_mpm = 4, cap_yang73 = 5, cap_yang79 = 6,
                     cap_wu = 7, cap_trinity = 11, cap_bagnold = 12, cap_kuo = 13, cap_aw = 14, cap_rijn = 15,
                     cap_seminara = 16, cap_user = 20, cap_garcia = 21, cap_wright = 22, cap_zyserman = 23,
                     cap_kilinc = 31;
inline constexpr int cap_mixed = -999;  // "MIXED", until the mixture answer replaces it

inline constexpr double fall_velocity_auto = -999.0;  // Fall_Velocity computed by the solver

// One cohesive sediment type.
struct CohesiveType {
  int Func_ID_FV = 0;   // fall velocity data: 0 Severn River, -1 kaolinite, > 0 general function number
  int Func_ID_Ero = 0;  // erosion rate data: 0 the four parameters, > 0 general function number
  double DENSITY_COHESIVE = 0.0;     // dry bulk density on the bed [kg/m3]
  std::array<double, 4> FV_conc{};   // concentrations of the fall-velocity pairs [g/l]
  std::array<double, 4> FV_Vel{};    // fall velocities of the pairs [mm/s]
  double TAU_es = 0.0, TAU_em = 0.0;  // critical shear stress of surface and mass erosion [N/m2]
  double S_s = 0.0, S_m = 0.0;        // surface and mass erosion constants [m/s]
  double TAU_df = 0.0, TAU_dp = 0.0;  // critical shear stress of full and partial deposition [N/m2]
  double CONC_eq = 0.0;               // equilibrium concentration [g/l]
  bool operator==(const CohesiveType&) const = default;
};

struct SedimentData {
  // general parameters and size classes
  double SPEC_GRAV = 2.65;                      // specific gravity of all sediment
  double Density_Water = 1000.0;                // [kg/m3], three-dimensional runs
  double Density_Sed = 2650.0;                  // [kg/m3], three-dimensional runs
  std::vector<double> DIAM_low = std::vector<double>(max_sed_classes + 1);     // lower class bound [mm]
  std::vector<double> DIAM_upp = std::vector<double>(max_sed_classes + 1);     // upper class bound [mm]
  std::vector<double> DIAM_medium = std::vector<double>(max_sed_classes + 1);  // sqrt(DIAM_low*DIAM_upp) [mm]
  std::vector<double> DEN_Bulk = std::vector<double>(max_sed_classes + 1);     // dry bulk density [kg/m3]; 0 none given

  // transport capacity: the formula code per class; entry 1 negative when every class carries
  // its own code, else the one formula of all classes
  std::vector<int> mod_sed_cap = std::vector<int>(max_sed_classes + 1);
  std::array<double, 5> cap_params{};  // the formulas' four coefficients 1..4 (entry 0 unused)
  int mod_transport_mode = 0;          // -1 when every class has its own transport mode
  int mod_fall_velocity = 0;           // 1 when every class has its own fall velocity
  std::vector<int> Transport_Mode = std::vector<int>(max_sed_classes + 1);  // 0 mixed, 1 bed load, 2 suspended
  std::vector<double> Fall_Velocity = std::vector<double>(max_sed_classes + 1, fall_velocity_auto);  // [m/s]

  // reference diameter of a morphological run
  int dmethod = 0;        // 0 constant diam_ref, 1 the d50 of the bed, 2 the d of dmm percent finer
  double diam_ref = 0.0;  // [mm]
  double dmm = 0.0;       // [percent]

  // run parameters of a mobile bed
  double sed_water_temp = 25.0;  // water temperature for viscosity and fall velocity [deg C]
  double time_start_sed = 0.0;   // start of the sediment solver [s]
  double alphad = 0.0, alphas = 0.0;  // adaptation coefficients of suspended load: deposition, erosion
  int mod_adap_lng = 0;  // bed-load adaptation length: 0 lb_const, 1 Philips-Sutherland, 2 and 3 van Rijn, 4 Seminara
  double lb_const = 0.0;  // constant adaptation length [m]
  int mod_bed_dynamics = 0;  // 1 full bed dynamics; no bed dynamics: 0 no sediment on the bed
                             // at start, -1 unlimited supply, -2 no exchange
  int mod_alayer = 0;        // active layer: 1 constant nalt [m], 2 nalt times d90
  double nalt = 0.0;

  // cohesive sediment
  int mod_cohesive = 0;       // number of cohesive types
  int mod_consolidation = 0;  // consolidation switch, always 0
  double C_den_f = 0.0, C_den_e = 0.0, time_e = 0.0;  // consolidation parameters, always 0
  std::vector<CohesiveType> cohesive_type = std::vector<CohesiveType>(1);  // type t at entry t

  bool operator==(const SedimentData&) const = default;
};

inline SedimentData sed;

}  // namespace pre
