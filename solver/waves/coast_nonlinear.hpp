// The nonlinear transfers of the wave spectrum and the table lookup they share.
//
// Triads (shallow water): energy moves from sigma/2 to its harmonic sigma. Once per sub-step
// coast_triad_term fills S+ (triad_splus) of every wet cell, direction and frequency whose
// Ursell number reaches 0.01; a bin then gains S+ at its own frequency and loses twice the S+
// found at twice its frequency.
// Quadruplets (discrete interaction approximation, lambda 0.25): every bin is the centre of
// two configurations with side members at (theta +- 11.48 deg, 1.25 sigma) and (theta -+ 33.56
// deg, 0.75 sigma). Once per sub-step coast_quadruplet_term fills the rates of both
// configurations centred at every wet cell, direction and extended frequency (dia_ds_a,
// dia_ds_b); a bin loses twice the two rates centred on it and gains those of the four
// configurations it is a side member of.
// The contributions are action sources (energy over sigma) integrated over the cell area.
#pragma once
#include <cstddef>
#include <span>

namespace sol {

// Where a point (x0, y0) falls in the grids of a two-dimensional table and the weights of its
// four corners, found once and applied to many tables of the same grids.
struct BilinearAt {
  enum Kind { outside, below, inside } kind = outside;  // outside: 0; below the y range: node (i+1, 1)
  int i = 0, j = 0;  // lower bracketing nodes (from 1)
  double a = 0.0, b = 0.0, p = 0.0, q = 0.0;
};

// The bracket of (x0, y0) in the increasing grids xvec and yvec (at a node the lower interval
// wins). A y0 above the last y node stops the run with the list of its values.
BilinearAt bilinear_at(double x0, double y0, std::span<const double> xvec, std::span<const double> yvec);

// The value of the table at the bracket; table(i, j) is t[(i-1) sx + (j-1) sy].
inline double bilinear_value(const BilinearAt& at, const double* t, std::size_t sx, std::size_t sy) {
  if (at.kind == BilinearAt::outside) return 0.0;
  const std::size_t i = static_cast<std::size_t>(at.i - 1), j = static_cast<std::size_t>(at.j - 1);
  if (at.kind == BilinearAt::below) return t[(i + 1) * sx];
  return at.p * (at.a * t[i * sx + j * sy] + at.b * t[(i + 1) * sx + j * sy]) +
         at.q * (at.a * t[i * sx + (j + 1) * sy] + at.b * t[(i + 1) * sx + (j + 1) * sy]);
}

// The table's value at (x0, y0): 0 outside the x range; below the y range the value at the
// first y node of the upper bracketing x node; bilinear inside.
double bilinear(double x0, double y0, std::span<const double> xvec, std::span<const double> yvec, const double* t,
                std::size_t sx, std::size_t sy);

// S+ of every wet cell, direction and frequency of the wave state (zero elsewhere).
void coast_triad_term(std::span<const int> wave_wet, std::span<const double> WD);
// The rates of both quadruplet configurations of every wet cell (zero elsewhere).
void coast_quadruplet_term(std::span<const int> wave_wet, std::span<const double> WD);

// Adds the triad (quadruplet) contribution of bin (J direction, K frequency) of every wet
// cell to SU.
void add_triad_contribution(std::span<double> SU, std::span<const double> VOL, std::span<const int> wave_wet, int J,
                            int K);
void add_quadruplet_contribution(std::span<double> SU, std::span<const double> VOL, std::span<const int> wave_wet,
                                 int J, int K);

// The angles of the two side members of a quadruplet configuration for lambda [rad].
struct QuadAngles {
  double theta1 = 0.0, theta2 = 0.0;
};
QuadAngles quadruplet_angles(double lambda);

// The shallow-water scale of the quadruplet rates for x = max(0.5, 0.75 k_tilde d): g^-4
// in deep water, 1 + (5.5/x)(1 - 5x/6) exp(-1.25x) times that in shallower water.
double quadruplet_depth_scale(double x);

}  // namespace sol
