// Grain-size helpers over the size distribution of one bed layer of one cell: fractions
// p(1..N) of N classes from fine to coarse with bounds lower(1..N) and upper(1..N) [m]. The
// percentile interpolates geometrically inside the class that reaches the target, the finer
// fraction linearly in the logarithm of the diameter. None checks that the fractions add up
// to 1.
#pragma once
#include <span>

namespace sol {

// The diameter [m] below which the fraction F of the distribution lies (F 0.5: d50). Inside
// class k, the first whose cumulative fraction c reaches F, w = (c - F) / p_k clamped to 0..1
// (1 when p_k <= 0) and the diameter is e^(w ln lower_k + (1 - w) ln upper_k), e taken as
// 2.71828182846; fractions that never reach F give sqrt(lower_N upper_N).
double sed_size_percentile(std::span<const double> p, double F, std::span<const double> lower,
                           std::span<const double> upper);

// The fraction-weighted geometric mean diameter exp(sum p_j ln d_j); 1 for no classes.
double sed_size_mean(std::span<const double> p, std::span<const double> d);

// The fraction finer than D: 0 at or below lower_1, 1 at or above upper_N; otherwise, with k
// the last class whose lower bound is below D, the classes below k and the part of class k
// linear in ln D (not clamped: a D in a gap above upper_k counts more than p_k).
double sed_finer_fraction(std::span<const double> p, double D, std::span<const double> lower,
                          std::span<const double> upper);

// sum a_j b_j (fractions and diameters: the arithmetic mean diameter); 0 for no classes.
double sed_size_mean_arith(std::span<const double> a, std::span<const double> b);

}  // namespace sol
