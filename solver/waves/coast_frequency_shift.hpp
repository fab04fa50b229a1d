// Transport of the action in frequency space: depth changes seen by a moving wave and current
// shear along its direction shift its intrinsic frequency, moving action between the
// neighbouring frequencies of a cell.
#pragma once
#include <span>

namespace sol {

// The frequency-shift speed [rad/s2] of a wave of angular frequency `sigma`, wave number `k`
// and group speed `cg` in depth `d`: sigma k / sinh(2 k d) D - cg Q k, with D = U dd/dx +
// V dd/dy the advection of depth by the current and Q the current's shear along the wave
// direction (no term for a depth that changes in time).
double frequency_shift_speed(double sigma, double k, double cg, double d, double D, double Q);

// The anti-diffusive flux A of a bin face limited against the predictor's differences across
// the face (`ahead`, in the direction of A's sign) and behind it: S max(0, min(|A|, S ahead,
// S behind)) with S the sign of A, so that no new extremum arises; 0 where the predictor is
// flat on either side.
double limited_flux(double A, double ahead, double behind);

// Cell fields the frequency shift reads (NCELL each): wet flags, velocity, depth, velocity and
// depth gradients.
struct ShiftFields {
  std::span<const int> wave_wet;
  std::span<const double> U, V, WD;
  std::span<const double> dudx, dudy, dvdx, dvdy;
  std::span<const double> dddx, dddy;
  // cell areas: when given, the wave energy the shift sends off either end of the frequency
  // grid is added to waves.shift_grid_loss
  std::span<const double> VOL = {};
};

// Moves the action of every wet cell and interior direction (2 .. n_theta - 1) across the
// frequencies over one sub-step dt_wave of `waves`: a first-order upwind predictor on the
// nodes 2 .. n_sigma - 1, corrected on the nodes 4 .. n_sigma - 3 (seven or more frequencies)
// by anti-diffusive fluxes limited against the predictor's neighbours. The first and the
// last frequency, the edge directions and dry cells keep their action, so that what the bins
// next to the grid's ends send into them leaves the wave field and what they send back is
// made: the net of it in wave energy [m2 of variance times m2] is added to
// waves.shift_grid_loss when the cell areas are given; with fewer than four
// frequencies or two directions or fewer nothing moves (with fewer than four,
// coast_unresolved_rates and coast_unresolved_shift stand in).
void coast_frequency_shift(const ShiftFields& f);

// With fewer than four frequencies, where the shift moves nothing, the rate at which it moves
// energy between the waves and the current, one per wet cell and frequency into
// waves.shift_rate (cell fastest; 0 for dry cells, for a frequency without action, and with
// four frequencies or more): the frequency's stresses work on the current's gradients (the
// wave step's dudx, dudy, dvdx, dvdy) over the frequency's action, -(sum over the direction
// intervals of g (n Q + (n - 1/2) (du/dx + dv/dy))) / (sum of g), g the interval's action
// (trapezoids, as the radiation stresses take them; a single direction on its own), Q the
// current's shear along the interval's midpoint direction and n = c_g k / sigma. Taken from
// the action the sub-step starts with (wave_wet per cell from index 0).
void coast_unresolved_rates(std::span<const int> wave_wet);

// The energy coast_unresolved_rates found as a source of the geographic solve of frequency K
// (any direction), added to SU and SP of every wet cell (N, VOL and wave_wet from index 0):
// SU += rate VOL N, and SP += rate VOL for a loss; a gain stays explicit, at most 1/dt_wave.
void coast_unresolved_shift(std::span<double> SU, std::span<double> SP, std::span<const double> N,
                            std::span<const double> VOL, std::span<const int> wave_wet, int K);

}  // namespace sol
