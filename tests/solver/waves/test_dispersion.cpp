// The dispersion relation: wave numbers against the root of sigma^2 = g k tanh(k h) found
// here by bisection, the speeds of shallow, intermediate and deep water (sinh beyond the
// double range included), dry cells, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/waves/dispersion.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

// The root of g k tanh(k h) = sigma^2 to round-off.
double exact_k(double h, double sigma) {
  double lo = 0.0, hi = 1.0;
  const auto F = [&](double k) { return sol::wave_g * k * std::tanh(k * h) - sigma * sigma; };
  while (F(hi) < 0.0) hi *= 2.0;
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (F(mid) < 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(Dispersion, WaveNumbersAndSpeeds) {
  const struct {
    double f, h;      // [Hz], [m]
    double k, c, cg;  // expected to the digits given
    double cg_within;
  } rows[] = {
      {0.1, 10.0, 0.068027012, 9.2363094, 8.0687701, 5e-7},
      {0.1, 2.0, 0.14379655, 4.3694966, 4.2535228, 5e-7},
      // deep water: k is sigma^2/g, cg is c/2 but for 2kh/sinh(2kh) = 3.3e-6
      {0.1, 200.0, 0.04025125, 15.609914, 15.609914 / 2, 3e-5},
      {0.05, 1.0, 0.10048211, 3.1265194, 3.1160463, 5e-7},
  };
  for (const auto& r : rows) {
    const double sigma = 2.0 * pi * r.f;
    const sol::WaveNumber w = sol::dispersion_at_depth(r.h, sigma);
    ASSERT_TRUE(w.found) << r.f << " Hz " << r.h << " m";
    EXPECT_NEAR(w.k, exact_k(r.h, sigma), 1e-9) << r.h;
    EXPECT_NEAR(w.k, r.k, 5e-9) << r.h;
    EXPECT_NEAR(w.c, r.c, 5e-7) << r.h;
    EXPECT_NEAR(w.cg, r.cg, r.cg_within) << r.h;
  }
  // 2kh = 805 at 0.5 Hz in 400 m: sinh leaves the double range, cg is c/2 exactly
  const sol::WaveNumber deep = sol::dispersion_at_depth(400.0, pi);
  EXPECT_NEAR(deep.k, pi * pi / sol::wave_g, 1e-12);
  EXPECT_EQ(deep.cg, 0.5 * deep.c);
  EXPECT_TRUE(std::isfinite(deep.cg));
  // shallow water: c and cg approach sqrt(g h)
  const sol::WaveNumber shallow = sol::dispersion_at_depth(0.05, 2.0 * pi * 0.02);
  EXPECT_NEAR(shallow.c / std::sqrt(sol::wave_g * 0.05), 1.0, 1e-3);
  EXPECT_NEAR(shallow.cg / shallow.c, 1.0, 1e-3);
}

// The iteration as written plainly: g k tanh(k h) evaluated afresh at k and k + d in every
// step, from k = 1.
sol::WaveNumber plain_iteration(double h, double sigma) {
  const auto F = [&](double k) { return sol::wave_g * k * std::tanh(k * h) - sigma * sigma; };
  sol::WaveNumber w;
  double k = 1.0;
  for (int it = 1; it <= 100; ++it) {
    const double d = 1e-4 * k;
    const double f = F(k), df = F(k + d) - f;
    if (df == 0.0) return w;
    const double next = k - d * f / df;
    const bool done = std::abs(next - k) / k <= 1e-6;
    k = next;
    if (done) {
      w.found = true;
      w.k = k;
      w.c = std::sqrt(sol::wave_g / k * std::tanh(k * h));
      w.cg = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h)) * w.c;
      return w;
    }
  }
  return w;
}

// A depth's frequencies share the first step of the iteration (the tanh of h and of
// (1 + 1e-4) h at k = 1): the wave numbers and speeds of every cell and frequency, and the
// wave number alone of the triad term, are those of the plain iteration to the bit, from
// shallow water to depths where tanh is 1, and at depths whose last bits differ.
TEST_F(WaveTest, SharedFirstStepGivesThePlainIterationToTheBit) {
  w.n_sigma = 11;
  const std::vector<double> depths = {0.013, 0.5, 1.9999999999999998, 2.0, 2.0000000000000004, 7.3, 10.0, 35.0, 400.0};
  build(static_cast<int>(depths.size()));
  sol::compute_dispersion(std::vector<int>(depths.size(), 1), depths);
  for (int c = 1; c <= static_cast<int>(depths.size()); ++c) {
    const double h = depths[static_cast<std::size_t>(c - 1)];
    const sol::DispersionStart at = sol::dispersion_start(h);
    for (int j = 1; j <= w.n_sigma; ++j) {
      const double sigma = waves.sigma[static_cast<std::size_t>(j - 1)];
      const sol::WaveNumber plain = plain_iteration(h, sigma);
      ASSERT_TRUE(plain.found) << h << ' ' << sigma;
      EXPECT_EQ(waves.wave_k[waves.at(c, j)], plain.k) << h << ' ' << sigma;
      EXPECT_EQ(waves.wave_c[waves.at(c, j)], plain.c) << h << ' ' << sigma;
      EXPECT_EQ(waves.wave_cg[waves.at(c, j)], plain.cg) << h << ' ' << sigma;
      EXPECT_EQ(sol::dispersion_at_depth(h, sigma).k, plain.k) << h << ' ' << sigma;
      EXPECT_EQ(sol::wave_number_at_depth(at, 0.5 * sigma), plain_iteration(h, 0.5 * sigma).k) << h << ' ' << sigma;
    }
  }
  // the stall of a depth too small for the first step: no wave number, as before
  EXPECT_EQ(sol::wave_number_at_depth(sol::dispersion_start(1e-70), 2.0 * pi * 0.1), 0.0);
}

// Every wet cell and frequency of the grid; a dry cell gets zeros in all three.
TEST_F(WaveTest, EveryCellAndFrequency) {
  w.n_sigma = 3;
  build(3);
  waves.wave_k.assign(waves.wave_k.size(), -1.0);  // what a step left there
  const std::vector<int> wet = {1, 0, 1};
  const std::vector<double> WD = {10.0, 0.0, 2.0};
  sol::compute_dispersion(wet, WD);
  for (int j = 1; j <= 3; ++j) {
    const double sigma = waves.sigma[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(waves.wave_k[waves.at(1, j)], exact_k(10.0, sigma), 1e-9);
    EXPECT_NEAR(waves.wave_k[waves.at(3, j)], exact_k(2.0, sigma), 1e-9);
    EXPECT_EQ(waves.wave_k[waves.at(2, j)], 0.0);
    EXPECT_EQ(waves.wave_c[waves.at(2, j)], 0.0);
    EXPECT_EQ(waves.wave_cg[waves.at(2, j)], 0.0);
  }
}

// A later call solves again only the cells whose depth or wet state changed, and gives every
// cell what a first solve at its depth gives, to the bit: a cell deeper or shallower than
// before, one that dried, one wet again at the depth it had before it dried. A cell left as
// it was keeps what is there (here a mark no solve writes). A new frequency grid solves
// every cell.
TEST_F(WaveTest, SolvesAgainOnlyWhereTheDepthChanged) {
  w.n_sigma = 4;
  build(5);
  const std::vector<double> first = {10.0, 2.0, 3.0, 0.5, 7.0};
  std::vector<int> wet = {1, 1, 1, 1, 0};
  sol::compute_dispersion(wet, first);
  sol::compute_dispersion(std::vector<int>{1, 1, 0, 1, 1}, std::vector<double>{10.0, 2.0, 0.0, 0.5, 7.0});
  // cells 1 and 4 as they were (1 wet at the same depth, 4 too), 2 deeper, 3 wet again at
  // its first depth after drying, 5 wet for the first time
  const std::vector<double> later = {10.0, 2.5, 3.0, 0.5, 7.0};
  wet = {1, 1, 1, 1, 1};
  for (int j = 1; j <= 4; ++j) waves.wave_k[waves.at(4, j)] = -1.0;
  sol::compute_dispersion(wet, later);
  for (int c = 1; c <= 5; ++c)
    for (int j = 1; j <= 4; ++j) {
      const sol::WaveNumber fresh =
          sol::dispersion_at_depth(later[static_cast<std::size_t>(c - 1)], waves.sigma[static_cast<std::size_t>(j - 1)]);
      if (c == 4) {
        EXPECT_EQ(waves.wave_k[waves.at(c, j)], -1.0) << "cell 4 was solved again at " << j;
        EXPECT_EQ(waves.wave_cg[waves.at(c, j)], fresh.cg);
        continue;
      }
      EXPECT_EQ(waves.wave_k[waves.at(c, j)], fresh.k) << c << ' ' << j;
      EXPECT_EQ(waves.wave_c[waves.at(c, j)], fresh.c) << c << ' ' << j;
      EXPECT_EQ(waves.wave_cg[waves.at(c, j)], fresh.cg) << c << ' ' << j;
    }
  // the same depths over other frequencies
  for (double& sigma : waves.sigma) sigma *= 1.5;
  sol::compute_dispersion(wet, later);
  for (int c = 1; c <= 5; ++c)
    for (int j = 1; j <= 4; ++j)
      EXPECT_EQ(waves.wave_k[waves.at(c, j)],
                sol::dispersion_at_depth(later[static_cast<std::size_t>(c - 1)], waves.sigma[static_cast<std::size_t>(j - 1)]).k)
          << c << ' ' << j;
  // a dry cell keeps zeros
  wet[1] = 0;
  sol::compute_dispersion(wet, later);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(waves.wave_cg[waves.at(2, j)], 0.0);
}

// A wet cell without depth (WD_MIN 0) stops naming the cell; so does a depth so small that
// the first step of the iteration sees no change of g k tanh(k h) and has nowhere to go.
TEST_F(WaveTest, DispersionStops) {
  w.n_sigma = 1;
  build(2);
  soltest::expect_stop([] { sol::compute_dispersion(std::vector<int>{1, 1}, std::vector<double>{5.0, 0.0}); },
                       "Stopped in coast_wave_solver compute_dispersion()", 2);
  EXPECT_FALSE(sol::dispersion_at_depth(1e-70, 2.0 * pi * 0.1).found);
  soltest::expect_stop([] { sol::compute_dispersion(std::vector<int>{1, 1}, std::vector<double>{5.0, 1e-70}); },
                       "Stopped in coast_wave_solver compute_dispersion(): no wave number found in cell 2",
                       2);
}

}  // namespace
