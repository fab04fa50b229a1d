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

// The variance the breaking term takes from a spectrum of variance m0 and mean angular
// frequency sigma_bar at `depth` in a second [m2/s]: sigma_bar / (2 pi) BREAK_C2 / 4 Q Hmax^2,
// with Hmax = BREAK_C1 depth and Q the fraction of breaking waves of beta = sqrt(8 m0) / Hmax.
double breaking_variance_loss(const WaveParams& w, double m0, double sigma_bar, double depth);

// The eddy viscosity of the water the breaking waves stir [m2/s], per cell into VIST: M h
// (D / rho)^(1/3) with M = 1 and D / rho = g times the variance the breaking term takes, from
// the integral parameters of the last sub-step (waves.m0, waves.sigma_bar); 0 in cells with
// wave_wet < 1, below the breaking term's smallest m0 or with breaking off. The water of a
// surf zone is mixed at 0.1 to 1 m2/s by it, which the flow's eddy viscosity of a bed
// friction law (near none where the water is near rest) lacks.
void coast_breaking_mixing(std::span<const int> wave_wet, std::span<const double> WD, std::span<double> VIST);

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
