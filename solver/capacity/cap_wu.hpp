// Wu, Wang and Jia's (2000) bed-material load of non-uniform sediment, per unit width and
// unit share of class k [m2/s]: q = (phi_b + phi_s) sqrt(9.808 (s - 1) D_k^3), with the bed
// load phi_b = 0.0053 (tau'/tau_ck - 1)^2.2 of the grain shear tau' (variant C) and the
// suspended load phi_s = 2.62e-5 ((tau/tau_ck - 1) V / omega_k)^1.74 of the bed shear tau,
// each 0 where its excess is not positive. tau_ck = THETA_CRI 9807 (s - 1) D_k / X_k^0.6 with
// the hiding ratio X_k = p_e/p_h of the active layer (p_h = sum p_j D_j / (D_k + D_j), p_e =
// sum p_j D_k / (D_k + D_j)), or D_k / d50 under USER(19), at most 10; omega_k is Zhang's fall
// velocity sqrt(a^2 + 1.09 g (s - 1) D_k) - a, a = 13.95 nu / D_k. The cell form takes its
// constants in single precision, the class form in double: the forms differ by that alone.
#pragma once
#include <array>
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// The constants of one form of the formula for the classes of a call.
struct WuConstants {
  double hiding = 0.0;               // exponent of X_k in the critical shear
  double bed_coefficient = 0.0, bed_exponent = 0.0;
  double suspended_coefficient = 0.0, suspended_exponent = 0.0;
  bool d50_hiding = false;           // USER(19) not 0: X_k = D_k / d50
  std::array<double, max_sed_classes> omega{};  // Zhang's fall velocity of the class [m/s]
  std::array<double, max_sed_classes> tau_c{};  // THETA_CRI 9807 (s - 1) D_k, the critical shear at X 1 [Pa]
};

// The constants of the cell form (single precision) and of the class form (double) for the
// classes of c at kinematic viscosity nu [m2/s], THETA_CRI = cap_params(1).
WuConstants wu_cell_constants(const CapacityParams& c, double nu, bool d50_hiding);
WuConstants wu_class_constants(const CapacityParams& c, double nu, bool d50_hiding);

// The N capacities of a wet cell into q(0..N-1).
void cap_wu_cell(const CapacityParams& c, const WuConstants& w, const CapacityCell& cell, std::span<double> q);

// Class k (from 1) in every cell into q(1..NCELL); a dry cell gets 0.
void cap_wu_class(const CapacityParams& c, const WuConstants& w, int k, const CapacityCells& cells, OneBased<double> q);

}  // namespace sol
