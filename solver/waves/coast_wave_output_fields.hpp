// What the result maps show of the wave field: the mean wave direction of every cell and
// the peak frequency of one cell.
#pragma once
#include <span>

namespace sol {

// The energy-weighted mean of the direction grid in every cell [deg, counter-clockwise from
// the x axis, not folded], 0 where `wet` is below 1: over direction intervals (midpoints
// weighted by trapezoid energies), then over frequency intervals; 1e-20 in the denominator,
// so a cell without action shows 0. One direction and one frequency: that direction.
void coast_wave_output_fields(std::span<const int> wet, std::span<double> direction);

// The peak frequency of cell c [Hz]: the bin of largest energy dtheta dlnsigma sigma^2 (sum
// over directions of N), the highest of equal ones; 0 without frequencies.
double coast_cell_freq_spectrum(int c);

}  // namespace sol
