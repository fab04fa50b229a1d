// sed_size_percentile, sed_size_mean, sed_finer_fraction and sed_size_mean_arith.
#include "solver/core/sed_size.hpp"

#include <algorithm>
#include <cmath>

namespace sol {

namespace {

// e to eleven decimals, as the percentile has always raised it
constexpr double e_11 = 2.71828182846;

}  // namespace

double sed_size_percentile(std::span<const double> p, double F, std::span<const double> lower,
                           std::span<const double> upper) {
  // Fractions 0.2, 0.5, 0.3 with F 0.5 stop in the second class at c = 0.7: w = 0.2 / 0.5 = 0.4,
  // giving lower^0.4 upper^0.6. p must not be empty, as k starts at n - 1.
  const std::size_t n = p.size();
  std::size_t k = n - 1;
  double w = 0.5;
  double c = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    c += p[j];
    if (c < F) continue;
    k = j;
    w = p[j] > 0.0 ? std::clamp((c - F) / p[j], 0.0, 1.0) : 1.0;
    break;
  }
  return std::pow(e_11, w * std::log(lower[k]) + (1.0 - w) * std::log(upper[k]));
}

double sed_size_mean(std::span<const double> p, std::span<const double> d) {
  double sum = 0.0;
  // Diameters must be above 0 even where the fraction is 0, since 0 times ln 0 is not a number.
  for (std::size_t j = 0; j < p.size(); ++j) sum += p[j] * std::log(d[j]);
  return std::exp(sum);
}

double sed_finer_fraction(std::span<const double> p, double D, std::span<const double> lower,
                          std::span<const double> upper) {
  const std::size_t n = p.size();
  if (D <= lower[0]) return 0.0;
  if (D >= upper[n - 1]) return 1.0;
  std::size_t k = 0;
  double below = 0.0;  // the classes under class k
  while (k + 1 < n && D > lower[k + 1]) below += p[k++];
  // With fractions 0.2, 0.5, 0.3 and classes 1-2, 2-4, 4-8 mm, D = 2.83 mm lies halfway through
  // the second class in ln D: 0.2 + 0.5 * 0.5 = 0.45.
  return below + p[k] * (std::log(D) - std::log(lower[k])) / (std::log(upper[k]) - std::log(lower[k]));
}

double sed_size_mean_arith(std::span<const double> a, std::span<const double> b) {
  double sum = 0.0;
  // The size of a sets the loop, so b needs at least as many entries.
  for (std::size_t j = 0; j < a.size(); ++j) sum += a[j] * b[j];
  return sum;
}

}  // namespace sol
