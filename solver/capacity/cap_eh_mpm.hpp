// Engelund-Hansen's (1972) total load and Meyer-Peter-Muller's (1948) bed load with the
// coefficients of Wong and Parker (2006), per unit width and unit share of the class [m2/s].
// EH: theta' = tau' / ((s - 1) 9807 d) with tau' by grain shear A; q = 0.05 V^2
// sqrt(d / ((s - 1) 9.807)) theta'^1.5, 0 below theta' = 0.027. MPM: q = 4.93 e^1.6
// sqrt(9.808 (s - 1) d^3) of the excess e = theta' - theta_c, tau' by grain shear B. The cell
// form of MPM takes theta' with 9807 N/m3, hides a class behind d50 (theta_c 0.047 x^-HF, x =
// d / d50 at most 10), multiplies theta_c by the cell's factor under USER(3) = 1 and has the
// classic form 8 e^1.5 (theta_c / x) under USER(25) = 1; its class form takes theta' = u*'^2 /
// (9.808 (s - 1) d) against 0.047 alone. A dry cell gets 0.
#pragma once
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// Engelund-Hansen's capacity at grain Shields number theta and speed V for a class of
// eh_scale `scale`: scale V^2 theta^1.5 when theta >= 0.027, else (and for no number) 0.
inline double engelund_hansen(double theta, double V, double scale) {
  if (!(theta >= 0.027)) return 0.0;
  return scale * V * V * theta * std::sqrt(theta);
}

// The N capacities of a wet cell into q(0..N-1), by Engelund-Hansen.
void cap_eh_cell(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
// Class k (from 1) in every cell into q(1..NCELL), by Engelund-Hansen.
void cap_eh_class(const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q);

// The N capacities of a wet cell into q(0..N-1), by Meyer-Peter-Muller's cell form.
void cap_mpm_cell(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
// Class k (from 1) in every cell into q(1..NCELL), by Meyer-Peter-Muller's class form.
void cap_mpm_class(const CapacityParams& c, int k, const CapacityCells& cells, OneBased<double> q);

}  // namespace sol
