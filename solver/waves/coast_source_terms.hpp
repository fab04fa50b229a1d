// The physical source terms of the action balance of one spectral bin (wind input,
// white-capping, quadruplet and triad interactions, depth-induced breaking, bed friction),
// added to the bin's equation as the value of the source at the current action (SU) and its
// derivative with respect to the action (SP), both integrated over the cell area: a sink of
// rate D subtracts D N from SU and D from SP. Beside them, the depth limit that breaking puts
// on the height of the waves.
#pragma once
#include <span>

#include "solver/core/case_data.hpp"

namespace sol {

// True when `w` switches on one of the six source terms.
bool any_source_term(const WaveParams& w);

// The fraction of breaking waves for beta = Hrms / Hmax: 0 up to 0.2, 1 from 1 on, and
// between them one explicit step towards the root of (1 - Q) / ln Q = -beta^2.
double breaking_fraction(double beta);

// Adds the active source terms of bin (J direction, K frequency) for the action N of every
// cell with wave_wet > 0 to SU and SP. With every term off nothing is added. The nonlinear
// terms read the transfers of the sub-step (coast_nonlinear.hpp), the first wind formulation
// E_inf.
void coast_source_terms(std::span<double> SU, std::span<double> SP, std::span<const double> N,
                        std::span<const double> WD, std::span<const double> VOL, std::span<const int> wave_wet, int J,
                        int K);

// The depth limit of breaking (src_break > 0): no wave is higher than its depth can carry. In
// every cell with wave_wet 1 whose spectrum is higher than H_rms = sqrt(8 m0) = BREAK_C1 WD,
// every bin of the action is scaled down by the same factor to that height; what it takes
// away the waves lose to breaking, and the radiation stresses of the cell fall with it. The
// breaking term alone fails where the beach runs dry: its dissipation scales with (BREAK_C1
// WD)^2 and vanishes at the shoreline, while shoaling raises the waves there without bound.
// Nothing changes where the term keeps the waves below the limit.
void coast_depth_limit(std::span<const int> wave_wet, std::span<const double> WD);

}  // namespace sol
