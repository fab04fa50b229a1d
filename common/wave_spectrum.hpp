// What both programs make of a wave spectrum before they take it: the significant height and
// the peak of the user energy spectrum file, and the largest significant height either takes.
#pragma once
#include <cstddef>
#include <span>

namespace zan {

// No sea holds waves of a significant height above this [m]: the highest measured at sea are
// near 20 m. Both programs refuse a boundary spectrum above it, answered or read from a file.
inline constexpr double largest_wave_height = 100.0;

struct SpectrumFigures {
  double height = 0.0;   // 4 sqrt(m0) [m], m0 the trapezoid integral of the density over frequency
  double peak = 0.0;     // frequency of the first of the largest densities [Hz]; 0 when every one is 0
  double largest = 0.0;  // that density [m2/Hz]
  std::size_t at = 0;    // its index in the spectrum
};

// The figures of the variance densities E [m2/Hz] at the frequencies f [Hz] (increasing, as
// many as E).
SpectrumFigures spectrum_figures(std::span<const double> f, std::span<const double> E);

}  // namespace zan
