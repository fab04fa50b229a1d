// Cell forms of six further capacity formulas, per unit width and unit share of the class
// [m2/s], all N classes of one wet cell, every class first set to 0:
//   Bagnold (1980): stream power tau' V / 9.808 over its threshold, tau' by grain shear C;
//   Kuo: a power law of h, V, S and d without threshold or grain shear;
//   Ackers-White (1973): total load from the mobility F of u*' (grain shear C) and V;
//   van Rijn (1984): bed load from the transport stage, u*' from d90 (at exactly 0.9);
//   Seminara: 0.66333 V r_b d e of the Shields excess e, tau' by grain shear B;
//   the user power law a1 h^a2 V^a3 (u*^2 / (9.808 h))^a4, cap_params(1..4).
// Ackers-White, van Rijn and Seminara hide a class behind d50 with HF = cap_params(2). The
// logarithms of the law of the wall take their argument at least 2, so that a shallow cell
// (h near d) keeps a finite threshold and a finite capacity.
#pragma once
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// The coefficients of Ackers-White at dimensionless grain size D: for D < 60, with L = log10 D,
// n = 1 - 0.56 L, A = 0.23 / sqrt(D) + 0.14, m = 9.66 / D + 1.34, C = 10^((2.86 - 0.98 L) L
// - 3.53); from D = 60 the coarse values n 0, A 0.17, m 1.5, C 0.025.
struct AckersWhiteCoefficients {
  double n, A, m, C;
};
AckersWhiteCoefficients ackers_white_coefficients(double D);

// van Rijn's critical Shields number at dimensionless grain size D*: 0.24 / max(D*, 1) to 4,
// 0.14 D*^-0.64 to 10, 0.04 D*^-0.1 to 20, 0.013 D*^0.29 to 150, 0.0555917 above.
double van_rijn_critical_shields(double Dstar);

// The N capacities of a wet cell into q(0..N-1).
void cap_bagnold(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
void cap_kuo(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
void cap_ackers_white(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
void cap_van_rijn(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
// Reads the reference Shields number cap_params(1), times the cell's factor when
// slope_factor, and the cell's velocity ratios (1 without them).
void cap_seminara(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);
// A value that is no finite number (a power of zero to a negative exponent, a parameter set
// that makes a power undefined) gives 0: an infinite capacity would strip the bed at once.
void cap_user_power(const CapacityParams& c, const CapacityCell& cell, std::span<double> q);

}  // namespace sol
