// What the transport-capacity formulas read: the constants of a call, one wet cell (cell
// forms, all classes of the cell) or the cells (class forms, one class in every cell), and
// the grain-shear correction most of them apply to the bed shear tau = 1000 u*^2 [Pa]. Its
// d90 branch gives tau' = tau r^1.5 with r = min(1, (Rp_Grain d90)^(1/6) / (25.37 n)), the
// Manning-Strickler grain roughness over the cell's n, and r = 1 in a cell of fewer than 2
// bed layers; its constant branch tau' = -Rp_Grain tau. SI units.
#pragma once
#include <array>
#include <cmath>
#include <span>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

inline constexpr double cap_water_density = 1000.0;    // [kg/m3], in the bed shear 1000 u*^2
inline constexpr double cap_specific_weight = 9807.0;  // of water [N/m3], in the Shields numbers
inline constexpr double cap_gravity = 9.808;           // [m/s2], in the transport scales
inline constexpr double mpm_max_ratio = 10.0;          // largest d / d50 of Meyer-Peter-Muller's hiding

// The constants of one call: the sediment, the formula parameters and switches, and per
// class k (at entry_of(k)) its diameter and the products the formulas take of it.
struct CapacityParams {
  int N = 0;              // size classes
  double s = 0.0;         // specific gravity SPEC_GRAV
  double Rp_Grain = 0.0;  // grain-shear parameter: < 0 a share of the bed shear, else ks / d90
  std::array<double, n_cap_params> cap_params{};  // formula parameters; (2) the MPM hiding exponent
  bool slope_factor = false;  // USER(3) = 1: thresholds times the cell's factor
  bool classic_mpm = false;   // USER(25) = 1: Meyer-Peter-Muller's 8 e^1.5, hiding exponent 1
  std::span<const double> lower, upper;  // class bounds [m], for d50 and d90
  std::array<double, max_sed_classes> d{};               // representative diameter [m]
  std::array<double, max_sed_classes> shields_per_pa{};  // 1 / ((s - 1) 9807 d) [1/Pa]
  std::array<double, max_sed_classes> eh_scale{};        // 0.05 sqrt(1000 d / ((s - 1) 9807)) [s]
  std::array<double, max_sed_classes> mpm_scale{};       // sqrt(9.808 (s - 1) d^3) [m2/s]
  std::array<double, max_sed_classes> mpm_hiding{};      // d^-HF, HF = cap_params(2) [m^-HF]
  double mpm_hiding_cap = 1.0;                           // 10^-HF, of a class 10 d50 or coarser
};

// The constants of N = d.size() classes (at most 20) of bounds lower, upper and diameters d,
// with the formula parameters cap_params; both switches off.
CapacityParams capacity_params(double s, double Rp_Grain, std::span<const double> lower,
                               std::span<const double> upper, std::span<const double> d,
                               const std::array<double, n_cap_params>& cap_params = {});

// One wet cell as a cell form reads it.
struct CapacityCell {
  double ustar = 0.0;   // bed shear velocity [m/s]
  double speed = 0.0;   // depth-averaged speed [m/s], as the driver limits it
  double h = 0.0;       // depth [m]
  double S = 0.0;       // energy slope
  double n = 0.0;       // Manning's n
  double factor = 1.0;  // threshold factor of the cell, read when USER(3) = 1
  int nlay = 0;         // bed layers; the d90 ratio acts where 2 or more
  std::span<const double> p;  // active-layer fractions of the N classes
};

// The cells 1..NCELL as a class form reads them.
struct CapacityCells {
  OneBased<const int> wet;  // > 0 wet
  OneBased<const double> ustar, speed, n;  // [m/s], [m/s], Manning's n
  OneBased<const int> nlay;     // bed layers of each cell
  Table3<const double> P_bed;   // (cell, layer, class) fractions; layer 1 the active layer
};

// The d90 ratio r of a cell of `nlay` layers, Manning's n and active-layer fractions p; 1
// where nlay < 2. d90 is taken at the single-precision 0.9 and the constants 1/6 and 25.37
// are single precision too.
double d90_ratio(const CapacityParams& c, int nlay, double n, std::span<const double> p);

// Variants of the grain-shear correction: the constant branch where
//   A: Rp_Grain < 0, tau' = -Rp_Grain tau in every cell (Engelund-Hansen);
//   B: Rp_Grain <= 0, tau' = -Rp_Grain tau where nlay >= 2 and tau elsewhere (Meyer-Peter-Muller);
//   C: Rp_Grain <= 0, tau' = -Rp_Grain tau in every cell;
// the d90 branch otherwise.
enum class GrainShear { A, B, C };

// The grain shear tau' [Pa] of bed shear tau [Pa] in a wet cell.
inline double grain_shear(GrainShear variant, const CapacityParams& c, double tau, int nlay, double n,
                          std::span<const double> p) {
  const double Rp = c.Rp_Grain;
  if (Rp < 0.0 || (Rp == 0.0 && variant != GrainShear::A)) {
    if (variant == GrainShear::B && nlay < 2) return tau;
    return -Rp * tau;
  }
  const double r = d90_ratio(c, nlay, n, p);
  return tau * r * std::sqrt(r);
}

// The grain shear [Pa] of wet cell i of `cells` by `variant`; its active layer is gathered
// into `buffer` where the d90 branch needs it.
double cell_grain_shear(GrainShear variant, const CapacityParams& c, const CapacityCells& cells, int i,
                        std::array<double, max_sed_classes>& buffer);

}  // namespace sol
