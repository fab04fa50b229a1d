// Two roughness measures of a bed layer of fractions p with class bounds lower, upper [m]:
// the share of the depth that acts on the grains (Einstein's split with ks = 3.5 d84 (1 -
// e^(-0.5 h / d84))), and Manning's n with bedforms after van Rijn's transport stage. SI units.
#pragma once
#include <span>

namespace sol {

// h' / h at depth h [m], speed U [m/s] and slope S: h' solves h' = 0.8 u'^2 / (9.807 S) +
// 0.2 h' with u' = U / (5.75 log10(12.27 h' / ks)), from 0.8 h, clipped to 1e-10..h, to
// 1e-4 m in at most 50 passes (else h); 1 when S < 1e-6, h < ks or h < 0.001 m.
double grain_depth_ratio(std::span<const double> p, std::span<const double> lower, std::span<const double> upper,
                         double h, double U, double S);

// Manning's n of the bed with bedforms at depth h [m], speed U [m/s] and shear velocity
// ustar [m/s], for SPEC_GRAV and the viscosity at sed_water_temp; the grain value
// d50^(1/6) / 20 outside the transport stages 1..55 of the bedforms.
double bedform_manning_n(std::span<const double> p, std::span<const double> upper, std::span<const double> lower,
                         double h, double U, double ustar);

}  // namespace sol
