// spectrum_figures: the height and the peak of a variance-density spectrum.
#include "common/wave_spectrum.hpp"

#include <cmath>
#include <cstddef>

namespace zan {

// Integrates the density by the trapezoid rule for the height, then scans for the peak with a
// strict comparison, so equal densities keep the lowest frequency; an empty f gives all zeros.
SpectrumFigures spectrum_figures(std::span<const double> f, std::span<const double> E) {
  SpectrumFigures s;
  if (f.empty()) return s;
  double m0 = 0.0;
  for (std::size_t k = 0; k + 1 < f.size(); ++k) m0 += 0.5 * (E[k] + E[k + 1]) * (f[k + 1] - f[k]);
  s.height = 4.0 * std::sqrt(m0);
  if (E.front() > 0.0) {
    s.peak = f.front();
    s.largest = E.front();
  }
  for (std::size_t k = 1; k < E.size(); ++k)
    if (E[k] > s.largest) {
      s.largest = E[k];
      s.peak = f[k];
      s.at = k;
    }
  return s;
}

}  // namespace zan
