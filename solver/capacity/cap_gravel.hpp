// Surface-based bed load of sand-gravel mixtures, told apart by a selector: 1 Parker (1990),
// 2 Wilcock-Crowe (2003), 3 Trinity (Wilcock-Crowe with the hiding of Gaeuman et al. 2009).
// The transport stage of class k is phi = theta'_k / (theta_r min(R, 10)^-beta), theta'_k =
// tau' / ((s - 1) 9807 D_k) with tau' by grain shear A, R = D_k over the cell's d50 (Parker)
// or geometric mean Dm (the others); q = W*(phi) u*^3 / ((s - 1) 9.807) with the total u*
// [m2/s], per unit share of the class. theta_r is THETA = cap_params(1) (Parker) or T1 + (T2 -
// T1) e^(-20 Fs), Fs the fraction finer than D_SAND = cap_params(3); under USER(3) = 1 times
// the cell's factor. beta: Parker HF = cap_params(2); Wilcock-Crowe 1 - 0.67 / (1 + e^(1.5 -
// R)); Trinity 1 - 0.7 / (1 + e^(1.9 - R/3)), both of the uncapped R.
#pragma once
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// The dimensionless reference transport W* at transport stage phi; selector 1 Parker's rows,
// any other Wilcock-Crowe's; 0 at phi <= 0.01 (and for no number).
double gravel_ref_transport(int selector, double phi);

// The N capacities of a wet cell into q(0..N-1) by the formula of `selector`.
void cap_gravel_mixture(int selector, const CapacityParams& c, const CapacityCell& cell, std::span<double> q);

// Class k (from 1) in every cell into q(1..NCELL) by the formula of `selector`; a dry cell
// gets 0. The same arithmetic as the cell form, value for value.
void cap_gravel_frac(int selector, const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q);

}  // namespace sol
