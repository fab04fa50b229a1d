// Transport formulas and numerical routines of the capacity library that no formula code
// selects and that neither capacity driver calls: two Laursen total-load variants,
// Ackers-White 1973 on the total shear and its 1990 revision, Yang's formula for high
// concentrations (`yellow`), the Toffaletti, DuBoys and Brownlie methods (which only stop),
// Toffaletti's correction lookup, ln Gamma by Lanczos' sum, the error function by the
// incomplete gamma function and a relative equality test.
//
// The capacity routines take the classes of `c` (its N, s, diameters and bounds) and one
// cell, set their N results to 0 first and return m2/s per class, not multiplied by the
// class fraction; a formula of a concentration ends multiplied by the cell's unit discharge.
// Classes of 0.0625 mm or finer are left at 0 (yellow and the 1990 revision keep a class of
// exactly 0.0625 mm, yellow drops classes above 1000 mm).
#pragma once
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// One cell as these routines read it; each routine reads only what its formula takes.
struct LibraryCell {
  double h = 0.0;   // depth [m]
  double q = 0.0;   // unit discharge [m2/s]
  double V = 0.0;   // depth-averaged speed [m/s]
  double S = 0.0;   // energy slope
  double nu = 0.0;  // kinematic viscosity [m2/s]
  double Cv = 0.0;  // volumetric concentration (yellow)
  std::span<const double> p;      // active-layer fractions of the N classes, for d50 (Laursen)
  std::span<const double> w;      // fall velocity of the N classes [m/s]
  std::span<const double> extra;  // shear stress added to the grain shear, per class [Pa] (Laursen)
};

// Laursen's total load with grain shear tau' = (d50/h)^(1/3) 1000 V^2 / 58 and the Shields
// number 0.039 as threshold, the factor f(u*/w) of five bands.
void cap_laursen(const CapacityParams& c, const LibraryCell& cell, std::span<double> out);
// The second variant: tau' at most the bed shear 9807 h S, a Froude factor, f(u*/w) by the
// error function; a cell without depth gives zeros.
void cap_laursen_2(const CapacityParams& c, const LibraryCell& cell, std::span<double> out);
// Ackers-White with the total shear velocity sqrt(9.808 h S) and no hiding.
void cap_ackers_white_73(const CapacityParams& c, const LibraryCell& cell, std::span<double> out);
// Yang's formula with the density, viscosity and hindered fall velocity of a mixture of
// concentration Cv; warns "ERROR1 in yellow" below Cv 1e-10 and goes on.
void yellow(const CapacityParams& c, const LibraryCell& cell, std::span<double> out);
// The 1990 revision of Ackers-White. It stops ("Stopped in nsed_capacity Acker", 1) as soon
// as a class moves: only a flow below every threshold returns (zeros).
void cap_ackers_white_90(const CapacityParams& c, const LibraryCell& cell, std::span<double> out);

// The methods without a metric form: their lines on the screen, then the run ends.
[[noreturn]] void cap_toffaletti();
[[noreturn]] void cap_duboys();
[[noreturn]] void cap_brownlie();

// Toffaletti's correction for p and z (both positive), from an 18-entry table at 0, 0.1 ..
// 1.7; between entries it weights by (1 - ln z), as the method has it.
double toffaletti_correction(double p, double z);

// ln Gamma(x) by Lanczos' six-term sum (relative error of Gamma below 2e-10); stops "Error in
// funqtion LnofGamma." for x <= 0.
double LnofGamma(double x);
// erf(x) as the regularised incomplete gamma function P(1/2, x^2): its series below x^2 =
// 1.5, its continued fraction from there, with ln Gamma(1/2) of Lanczos' sum.
double erf_incgamma(double x);
// |a - b| <= 2^-52 |a| (2.3e-308 when that is 0).
bool rel_equal(double a, double b);

}  // namespace sol
