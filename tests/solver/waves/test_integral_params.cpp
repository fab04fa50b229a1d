// The integral parameters of a cell's spectrum: the bin sums with their tails on a grid of
// 4 frequencies against values worked out by hand, the trapezoids of fewer frequencies, the
// fallbacks of a cell without waves, and dry cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/waves/coast_integral_params.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

struct IntegralTest : WaveTest {
  std::vector<double> m0, sigma_bar, sigma_tilde, k_tilde;

  // sigma = 1, 2, 4, ... rad/s (n frequencies), 3 directions 0.1 rad apart, `ncell` cells
  // with action `a` in every bin and wave numbers 0.1 4^(j-1).
  void grid(int n, int ncell, double a) {
    w.n_theta = 3;
    w.Ang_Mean = 0.0;
    w.Ang_Min = -0.1 * 180.0 / pi;
    w.Ang_Max = 0.1 * 180.0 / pi;
    w.n_sigma = n;
    w.Freq_Peak = w.Freq_Min = 1.0 / (2.0 * pi);
    w.Freq_Max = std::pow(2.0, n - 1) / (2.0 * pi);
    build(ncell);
    waves.action.assign(waves.action.size(), a);
    for (int c = 1; c <= ncell; ++c)
      for (int j = 1; j <= n; ++j) waves.wave_k[waves.at(c, j)] = 0.1 * std::pow(4.0, j - 1);
    for (std::vector<double>* v : {&m0, &sigma_bar, &sigma_tilde, &k_tilde})
      v->assign(static_cast<std::size_t>(ncell), -1.0);
  }
  void bins(const std::vector<int>& wet) { sol::coast_integral_params(wet, m0, sigma_bar, sigma_tilde, k_tilde); }
  void trapezoids(const std::vector<int>& wet) {
    sol::coast_integral_params_trapz(wet, m0, sigma_bar, sigma_tilde, k_tilde);
  }
  std::vector<double> cell(std::size_t c) const { return {m0[c], sigma_bar[c], sigma_tilde[c], k_tilde[c]}; }
};

// a_j = 0.1 ln2 3 per frequency, tails with a = sqrt(2) - 1: m0 = 85 a_j + tail_m0 64 a_j/ln2,
// m-1 = 15 a_j + tail_mm1 8 a_j/ln2, m1 = 585 a_j + tail_m1 512 a_j/ln2, and
// q = a_j (sum sigma^2/sqrt(k) + tail_mm1 64/sqrt(6.4)/ln2).
TEST_F(IntegralTest, BinSumsWithTails) {
  grid(4, 2, 1.0);
  EXPECT_NEAR(waves.dtheta, 0.1, 1e-15);
  EXPECT_NEAR(waves.dlnsigma, std::log(2.0), 1e-15);
  bins({1, 0});
  EXPECT_NEAR(m0[0], 20.52903, 5e-5);
  EXPECT_NEAR(sigma_tilde[0], 6.137242, 5e-6);
  EXPECT_NEAR(sigma_bar[0], 7.971669, 5e-6);
  EXPECT_NEAR(k_tilde[0], 3.766573, 5e-6);
  EXPECT_EQ(cell(1), (std::vector<double>{0, 0, 0, 0}));  // dry
}

// A wet cell without action: nothing to average. Four frequencies give m0 0 and 10 for the
// means; two or three start the energy at 1e-20, so sigma_bar is 0; one gives its own
// frequency and wave number.
TEST_F(IntegralTest, CellsWithoutWaves) {
  grid(4, 1, 0.0);
  bins({1});
  EXPECT_EQ(cell(0), (std::vector<double>{0, 10, 10, 10}));
  for (const int n : {2, 3}) {
    SetUp();
    grid(n, 2, 0.0);
    trapezoids({1, 0});
    EXPECT_EQ(cell(0), (std::vector<double>{1e-20, 0, 10, 10})) << n;
    EXPECT_EQ(cell(1), (std::vector<double>{0, 0, 0, 0})) << n;
  }
  SetUp();
  grid(1, 2, 0.0);
  trapezoids({1, 0});
  EXPECT_EQ(m0[0], 0.0);
  EXPECT_NEAR(sigma_bar[0], 1.0, 1e-15);
  EXPECT_EQ(sigma_tilde[0], sigma_bar[0]);
  EXPECT_EQ(k_tilde[0], 0.1);
  EXPECT_EQ(cell(1), (std::vector<double>{0, 0, 0, 0}));
}

// Fewer than four frequencies: trapezoids over theta (0.2 rad of action 1) and sigma.
TEST_F(IntegralTest, Trapezoids) {
  grid(3, 1, 1.0);
  trapezoids({1});
  // G = 0.2 and E = 0.2 sigma at sigma = 1, 2, 4: m0 = 0.3 + 1.2, m1 = 0.5 + 4, m-1 = 0.2 + 0.4
  EXPECT_NEAR(m0[0], 1.5, 1e-12);
  EXPECT_NEAR(sigma_bar[0], 3.0, 1e-12);
  EXPECT_NEAR(sigma_tilde[0], 2.5, 1e-12);
  const double e1 = 0.2 / std::sqrt(0.1), e2 = 0.4 / std::sqrt(0.4), e3 = 0.8 / std::sqrt(1.6);
  const double q = 0.5 * (e1 + e2) + 0.5 * (e2 + e3) * 2.0;
  EXPECT_NEAR(k_tilde[0], (1.5 / q) * (1.5 / q), 1e-12);
  // one frequency: sigma(1) times the direction integral
  SetUp();
  grid(1, 1, 2.0);
  trapezoids({1});
  EXPECT_NEAR(m0[0], 0.4, 1e-12);
}

}  // namespace
