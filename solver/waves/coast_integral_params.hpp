// The integral parameters of every cell's spectrum that the dissipation and interaction terms
// and the result maps read: m0 = sum E dtheta dsigma [m2] (E = N sigma), sigma_bar = m1/m0
// and sigma_tilde = m0/m-1 [rad/s], k_tilde = (m0 / sum E k^-1/2)^2 [rad/m]. A dry cell
// (wave_wet below 1) gets 0 in all four; a mean that cannot be formed is 10.
#pragma once
#include <span>

namespace sol {

// With 4 or more frequencies: bin sums on the logarithmic grid, dtheta dlnsigma sigma^2 per
// bin, with the sigma^-4 tails tail_m0, tail_mm1, tail_m1 above the last frequency. A wet
// cell without action: m0 0, the other three 10.
void coast_integral_params(std::span<const int> wave_wet, std::span<double> m0, std::span<double> sigma_bar,
                           std::span<double> sigma_tilde, std::span<double> k_tilde);

// With fewer than 4 frequencies: trapezoids over theta and sigma without tails; one
// frequency gives m0 = sigma(1) times the direction integral, sigma_bar = sigma_tilde =
// sigma(1) and its wave number; two or three start the energy sum at 1e-20.
void coast_integral_params_trapz(std::span<const int> wave_wet, std::span<double> m0, std::span<double> sigma_bar,
                                 std::span<double> sigma_tilde, std::span<double> k_tilde);

// The zeroth moment as a sum over the bins, m0 = m0_floor + sum of m0_weight times the action,
// by the rule of the routine above that the grids of `waves` take (bin sums with the tail with
// 4 or more frequencies, trapezoids with fewer, the floor 1e-20 of two or three frequencies):
// sets waves.m0_weight (direction fastest) and waves.m0_floor once the grids are built.
void coast_m0_weights();

// m0 [m2] of the action of every cell by those weights; 0 where wave_wet is below 1.
void coast_action_m0(std::span<const int> wave_wet, std::span<double> m0);

}  // namespace sol
