// What a steady wind does to the waves of the spectral wave model, for the two programs'
// choices of a wave step and the solver's check of a wave field gone wrong: the height of
// the fully developed sea, and the wave step at which the wind input's exponential growth,
// taken implicitly, stays stable.
#pragma once

namespace zan {

// Significant height [m] of the sea that a wind of U10 [m/s] develops fully: 4 sqrt(0.0036)
// U10^2/g, the energy m0 g^2/U10^4 = 0.0036 at which the wave model saturates its wind sea
// (g = 9.808 m/s2). 2.447 m under 10 m/s.
double fully_developed_height(double U10);

// The largest exponential growth rate [1/s] of the wind input at frequencies up to f_max [Hz]:
// 0.25 (rho_air/rho_water) sigma (28 u* k/sigma - 1) for waves running with the wind in deep
// water (k = sigma^2/g), u* the friction velocity of the wave model's drag law. 0 without
// wind. 0.01093 1/s under 10 m/s up to 1 Hz.
double largest_wind_growth_rate(double U10, double f_max);

// A wave step [s] at which the wind input stays stable: half the inverse of the largest
// growth rate (45.7 s under 10 m/s up to 1 Hz), so that no bin grows by more than the factor
// 2 of an implicit step (the exact growth being 1.65) where the waves grow fastest, and
// shallower water (a larger wave number) keeps its rate times the step below 1. Infinite
// without growth.
double stable_wind_wave_step(double U10, double f_max);

}  // namespace zan
