// The source terms of a spectral bin, each alone on small wave states: the signs of the
// linearisation, breaking, friction, white-capping and the wind's two formulations against
// hand values, the limit spectrum of the wind sea, the table lookup, the triads and
// quadruplets by the energy they move, and the depth limit of breaking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/flow/wind_forcing.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_nonlinear.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/coast_windsea_limit.hpp"
#include "solver/waves/dispersion.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::run;
using wavetest::waves;
using wavetest::WaveTest;

constexpr double g = 9.808;

struct SourceTest : WaveTest {
  std::vector<double> SU, SP, N, WD, VOL;
  std::vector<int> wet;

  // One frequency of f Hz and one direction along x; `ncell` cells of depth d, area 1,
  // action 1, wave numbers of the depth.
  void one_bin(double f, double d, int ncell = 2) {
    w.n_theta = 1;
    w.n_sigma = 1;
    w.Ang_Min = w.Ang_Max = w.Ang_Mean = 0.0;
    w.Freq_Min = w.Freq_Max = w.Freq_Peak = f;
    build(ncell);
    cells(ncell, d);
  }
  void cells(int ncell, double d) {
    SU.assign(ncell, 0.0);
    SP.assign(ncell, 0.0);
    N.assign(ncell, 1.0);
    WD.assign(ncell, d);
    VOL.assign(ncell, 1.0);
    wet.assign(ncell, 1);
    for (int c = 1; c <= ncell; ++c)
      for (int j = 1; j <= waves.n_sigma; ++j) {
        const sol::WaveNumber k = sol::dispersion_at_depth(d, waves.sigma[j - 1]);
        waves.wave_k[waves.at(c, j)] = k.k;
        waves.wave_c[waves.at(c, j)] = k.c;
        waves.wave_cg[waves.at(c, j)] = k.cg;
      }
  }
  void apply(int J, int K) {
    std::fill(SU.begin(), SU.end(), 0.0);
    std::fill(SP.begin(), SP.end(), 0.0);
    sol::coast_source_terms(SU, SP, N, WD, VOL, wet, J, K);
  }
  void integral(double m0, double sigma_bar, double sigma_tilde, double k_tilde) {
    for (std::size_t c = 0; c < waves.m0.size(); ++c) {
      waves.m0[c] = m0;
      waves.sigma_bar[c] = sigma_bar;
      waves.sigma_tilde[c] = sigma_tilde;
      waves.k_tilde[c] = k_tilde;
    }
  }
};

// Each sink alone on a wet cell: SU falls by D N and SP by D, with D from its hand value; a
// dry cell and all switches off leave SU and SP at 0.
TEST_F(SourceTest, SinksAgainstHandValues) {
  run.WD_MIN = 0.001;
  one_bin(0.1, 10.0);
  const double sigma = 2 * pi * 0.1, k = waves.wave_k[0];
  wet[1] = 0;
  N[0] = 2.0;
  apply(1, 1);
  EXPECT_EQ(SU, (std::vector<double>{0, 0}));
  EXPECT_EQ(SP, (std::vector<double>{0, 0}));

  // bed friction, 0.1 Hz in 10 m: R/VOL = 0.038 (sigma / (g sinh kd))^2
  w.src_friction = 1;
  w.FRIC_COEF = 0.038;
  apply(1, 1);
  EXPECT_NEAR(-SP[0], 2.8949e-4, 5e-8);
  EXPECT_NEAR(-SP[0], 0.038 * std::pow(sigma / (g * std::sinh(k * 10.0)), 2), 1e-18);
  EXPECT_DOUBLE_EQ(SU[0], 2.0 * SP[0]);
  EXPECT_EQ(SU[1], 0.0);
  EXPECT_EQ(SP[1], 0.0);
  WD[0] = 10.0 / (k * 10.0) * 10.0;  // k d = 10: none
  apply(1, 1);
  EXPECT_EQ(SP[0], 0.0);
  WD[0] = 10.0;
  w.src_friction = 0;

  // white-capping: steepness 1 and k = k_tilde give D/VOL = sigma_tilde WC_COEF; r = 2
  // adds the wave-number term
  w.src_whitecap = 1;
  w.WC_COEF = 2.36e-5;
  w.WC_Del = 0.5;
  w.WC_p = 4.0;
  w.WC_n = 2.0;
  const double m0 = std::pow(0.05495452508330345 / k, 2);
  integral(m0, 0.5, 0.7, k);
  apply(1, 1);
  EXPECT_NEAR(-SP[0], 0.7 * 2.36e-5, 1e-18);
  EXPECT_DOUBLE_EQ(SU[0], 2.0 * SP[0]);
  integral(m0 * 4, 0.5, 0.7, k / 2);  // the same steepness, r = 2
  apply(1, 1);
  EXPECT_NEAR(-SP[0], 0.7 * 2.36e-5 * 2 * (0.5 + 0.5 * 4.0), 1e-17);
  integral(m0, 0.5, 0.7, 1e-11);
  apply(1, 1);
  EXPECT_EQ(SP[0], 0.0);
  integral(0.0, 0.5, 0.7, k);
  apply(1, 1);
  EXPECT_EQ(SP[0], 0.0);
  w.src_whitecap = 0;

  // breaking at beta >= 1 (gamma 0.73, 2 m, alpha 1, 0.1 Hz): D m0 / VOL = 0.05329 m2/s
  w.src_break = 1;
  w.BREAK_C1 = 0.73;
  w.BREAK_C2 = 1.0;
  WD[0] = 2.0;
  integral(1.0, 2 * pi * 0.1, 0.7, k);
  apply(1, 1);
  EXPECT_NEAR(-SP[0] * 1.0, 0.25 * 0.1 * std::pow(0.73 * 2.0, 2), 1e-15);
  EXPECT_NEAR(-SP[0], 0.05329, 1e-5);
  EXPECT_DOUBLE_EQ(SU[0], 2.0 * SP[0]);
  integral(std::pow(0.25 * run.WD_MIN, 2) * 0.99, 2 * pi * 0.1, 0.7, k);
  apply(1, 1);
  EXPECT_EQ(SP[0], 0.0);
}

// The fraction of breaking waves: 0 up to beta 0.2, 1 from 1 on, and one step towards the
// root of (1 - Q)/ln Q = -beta^2 between (roots 0.077006 and 0.378913).
TEST(BreakingFraction, OneStepTowardsTheRoot) {
  const struct {
    double beta, Q;
  } cases[] = {{0.1, 0.0}, {0.2, 0.0}, {0.6, 0.076535}, {0.8, 0.378532}, {1.0, 1.0}, {1.7, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(sol::breaking_fraction(c.beta), c.Q, 5e-7) << c.beta;
  // between 0.2 and 0.5 the step starts from Q0 = 0: Q = beta^2 e / (beta^2 - e), e = exp(-1/beta^2)
  const double b = 0.4, e = std::exp(-1.0 / (b * b));
  EXPECT_DOUBLE_EQ(sol::breaking_fraction(b), b * b * e / (b * b - e));
}

// The wind's second formulation at U10 = 10 m/s: growth adds B N to SU and B to SP, the
// linear input adds to SU only, from sigma* = g / (28 u*) on and only in the first time step;
// waves against the wind get neither; above 1 Hz the linear input falls as f^-3.
TEST_F(SourceTest, WindSecondFormulation) {
  const sol::WindFriction wind = sol::coast_wind_friction(10.0, 2);
  EXPECT_NEAR(wind.u_star, 0.36643, 5e-6);
  EXPECT_NEAR(g / (28 * wind.u_star), 0.95595, 5e-6);
  w.src_wind = 1;
  w.U10 = 10.0;
  const struct {
    double f, wind_dir;
    int itime;
  } bins[] = {{0.5, 0.0, 1}, {1.2, 0.0, 1}, {2.4, 0.0, 1}, {0.5, pi, 1}, {0.5, 0.0, 2}, {0.1, 0.0, 1}};
  std::vector<double> linear;
  for (const auto& c : bins) {
    SCOPED_TRACE(c.f);
    one_bin(c.f, 50.0, 1);
    waves.u_star = wind.u_star;
    waves.ISTEP_WAVE = 2;
    run.ITIME = c.itime;
    w.wind_dir = c.wind_dir;
    N[0] = 0.0;  // the linear input alone
    apply(1, 1);
    linear.push_back(SU[0]);
    N[0] = 3.0;
    apply(1, 1);
    const double sigma = 2 * pi * c.f, k = waves.wave_k[0];
    const double B =
        std::max(0.0, 0.25 * (1.2799999713897705 / 1025) * sigma * (28 * wind.u_star * k * std::cos(c.wind_dir) / sigma - 1));
    EXPECT_NEAR(SP[0], B, 1e-15 * (1 + B));
    EXPECT_NEAR(SU[0], linear.back() + 3.0 * B, 1e-15 * (1 + B));
  }
  EXPECT_GT(linear[0], 0.0);
  EXPECT_NEAR(linear[2] / linear[1], std::pow(2.0, -4), 1e-12);  // f^-3 times 1/sigma
  EXPECT_EQ(linear[3], 0.0);  // against the wind
  EXPECT_EQ(linear[4], 0.0);  // the second time step
  EXPECT_EQ(linear[5], 0.0);  // below 0.7 sigma*
  EXPECT_EQ(SP[0], 0.0);      // waves against the wind do not grow (0.1 Hz, no growth either)
}

// The run's first sub-step: a bin above the limit spectrum relaxes (SU and SP fall), one
// below it grows through SU only, with the input A from 0.7 sigma_PMd on.
TEST_F(SourceTest, WindFirstFormulation) {
  w.src_wind = 1;
  w.U10 = 10.0;
  w.wind_dir = 0.0;
  one_bin(0.3, 50.0, 1);
  waves.U_w = 12.0;
  run.ITIME = 1;
  waves.ISTEP_WAVE = 1;
  waves.E_inf.assign(1, 0.5);
  N[0] = 2.0;
  apply(1, 1);
  const double sigma = 2 * pi * 0.3, T = 2 * pi / sigma;
  const double a = 12.0 / (2452.0 * T * T);
  EXPECT_NEAR(SP[0], -a, 1e-15);
  EXPECT_NEAR(SU[0], -(2.0 - 0.5) * a, 1e-15);
  N[0] = 0.25;
  apply(1, 1);
  EXPECT_EQ(SP[0], 0.0);
  EXPECT_GT(SU[0], 0.0);
  N[0] = 0.0;  // the input A alone: 0.3 Hz is above 0.7 sigma_PMd of 12 m/s in 50 m
  apply(1, 1);
  const double rho = 1.2799999713897705 / 1025;
  const double A = rho * rho * (188 / (2 * pi)) * pi * 1.5129001293987063e-6 * std::pow(12.0, 4) / 96.19686399999999;
  EXPECT_NEAR(SU[0], A / sigma, 1e-12 * A / sigma);
  w.wind_dir = pi;  // against the wind: the fourth power gives the same A, no growth
  apply(1, 1);
  EXPECT_NEAR(SU[0], A / sigma, 1e-12 * A / sigma);
}

// The limit spectrum: zero at 90 degrees or more from the wind and in dry cells; its
// spreading integrates to 1 over the half-plane; alpha within its bounds; the energy capped.
TEST_F(SourceTest, WindSeaLimit) {
  w.n_theta = 37;
  w.Ang_Min = -180.0;
  w.Ang_Max = 180.0;
  w.Ang_Mean = 0.0;
  w.n_sigma = 20;
  w.Freq_Min = 0.05;
  w.Freq_Max = 1.0;
  w.Freq_Peak = 0.2;
  w.src_wind = 1;
  build(3);
  cells(3, 5.0);
  wet[2] = 0;
  const double wind_dir = 20.0 * pi / 180.0, U = 15.0;
  sol::coast_windsea_limit(wet, WD, U, wind_dir);
  const double dt = std::min(50.0, 5.0 * g / (U * U));
  for (int j = 1; j <= waves.n_sigma; ++j) {
    const double sg = waves.sigma[j - 1], k = waves.wave_k[waves.at(1, j)], cg = waves.wave_cg[waves.at(1, j)];
    double largest = 0.0;
    for (int i = 1; i <= waves.n_theta; ++i) largest = std::max(largest, waves.E_inf[waves.at(1, i, j)]);
    for (int i = 1; i <= waves.n_theta; ++i) {
      const double off = std::abs(std::remainder(waves.theta[i - 1] - wind_dir, 2 * pi));
      const double E = waves.E_inf[waves.at(1, i, j)];
      if (off > pi / 2 + 1e-9) {
        EXPECT_EQ(E, 0.0) << i << " " << j;
      }
      if (off > pi / 2 - 1e-9) {
        EXPECT_LT(E, 1e-9 * largest) << i << " " << j;  // 90 degrees: cos rounds to 6e-17
      }
      EXPECT_EQ(waves.E_inf[waves.at(3, i, j)], 0.0);
    }
    // alpha back from the direction-integrated limit: E_inf = 0.4349 P cos^0.6
    const double sigma_p = 2.55008 * pi / U / std::tanh(0.8330000042915344 * std::pow(dt, 0.375));
    const double q = std::min(2.0, sigma_p / sg);
    const double cut = std::exp(-1.25 * std::pow(q, 4));
    const double P = waves.E_inf[waves.at(1, 20, j)] /
                     (0.43491700291633606 * std::pow(std::cos(waves.theta[19] - wind_dir), 0.6000000238418579));
    const double alpha = P * 2 * k * k * k * cg * sg / cut;
    EXPECT_GE(alpha, 0.0081 + 0.0049 * std::exp(-dt) - 1e-12);
    EXPECT_LE(alpha, 0.155 + 1e-12);
  }
  double integral = 0.0;  // the spreading's weights over the half-plane
  const int n = 200000;
  for (int m = 0; m < n; ++m) {
    const double t = -pi / 2 + (m + 0.5) * pi / n;
    integral += std::pow(std::cos(t), 0.6000000238418579) * pi / n;
  }
  EXPECT_NEAR(0.43491700291633606 * integral, 1.0, 1e-6);
  // more wind-sea energy lowers alpha until the cap at 0.0036 holds it
  const std::vector<double> before = waves.E_inf;
  for (double& a : waves.action) a = 1e6;
  sol::coast_windsea_limit(wet, WD, U, wind_dir);
  const std::vector<double> capped = waves.E_inf;
  for (double& a : waves.action) a = 1e9;
  sol::coast_windsea_limit(wet, WD, U, wind_dir);
  EXPECT_EQ(waves.E_inf, capped);
  EXPECT_LT(capped[waves.at(1, 20, 10)], before[waves.at(1, 20, 10)]);
}

// The table lookup: a node's value exactly, 0 outside the x range, the first y node of the
// upper x node below the y range, bilinear inside, and the stop above the y range.
TEST(Bilinear, Lookups) {
  const std::vector<double> x{0.0, 1.0, 3.0}, y{1.0, 2.0};
  const std::vector<double> t{1, 2, 3, 10, 20, 30};  // t(i, j), x fastest
  const auto at = [&](double x0, double y0) { return sol::bilinear(x0, y0, x, y, t.data(), 1, 3); };
  EXPECT_EQ(at(1.0, 2.0), 20.0);
  EXPECT_EQ(at(3.0, 1.0), 3.0);
  EXPECT_EQ(at(-0.1, 1.5), 0.0);
  EXPECT_EQ(at(3.1, 1.5), 0.0);
  EXPECT_EQ(at(0.0, 0.5), 2.0);  // x at node 1: the interval (1, 2), its upper node
  EXPECT_EQ(at(2.0, 0.5), 3.0);
  EXPECT_DOUBLE_EQ(at(2.0, 1.5), 0.5 * (0.5 * 2 + 0.5 * 3) + 0.5 * (0.5 * 20 + 0.5 * 30));
  const zan::Stop stop = testsupport::stop_of([&] { at(1.0, 2.5); }, "above y");
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_NE(std::string(stop.what()).find("ERROR in bilinear function"), std::string::npos);
}

// The water the breaking waves stir: M h (D / rho)^(1/3) with M = 1, D / rho = g times the
// variance breaking takes (at beta >= 1, 2 m deep, 0.1 Hz: 0.05329 m2/s, so 2 (9.808 x
// 0.05329)^(1/3) = 1.611 m2/s); none where the waves do not break (beta <= 0.2), in a dry cell,
// below the breaking term's smallest m0, or with breaking off.
TEST_F(SourceTest, BreakingWavesStirTheWater) {
  run.WD_MIN = 0.01;
  one_bin(0.1, 2.0, 4);
  w.BREAK_C1 = 0.73;
  w.BREAK_C2 = 1.0;
  integral(1.0, 2 * pi * 0.1, 0.7, 0.1);
  waves.m0[1] = std::pow(0.2 * 0.73 * 2.0, 2) / 8;  // beta 0.2
  waves.m0[3] = std::pow(0.25 * run.WD_MIN, 2) * 0.99;
  wet[2] = 0;
  std::vector<double> vist(4, -1.0);
  sol::coast_breaking_mixing(wet, WD, vist);
  EXPECT_EQ(vist, std::vector<double>(4, 0.0));  // breaking off
  w.src_break = 1;
  sol::coast_breaking_mixing(wet, WD, vist);
  EXPECT_NEAR(vist[0], 2.0 * std::cbrt(g * 0.25 * 0.1 * std::pow(0.73 * 2.0, 2)), 1e-12);
  EXPECT_NEAR(vist[0], 1.611, 5e-4);
  EXPECT_EQ(vist[1], 0.0);
  EXPECT_EQ(vist[2], 0.0);
  EXPECT_EQ(vist[3], 0.0);
  // half as deep, the same beta: the loss a quarter, the mixing (1/2) 4^(-1/3) of it
  integral(0.25, 2 * pi * 0.1, 0.7, 0.1);
  WD.assign(4, 1.0);
  wet.assign(4, 1);
  sol::coast_breaking_mixing(wet, WD, vist);
  EXPECT_NEAR(vist[0], 1.611 * 0.5 / std::cbrt(4.0), 5e-4);
}

// The depth limit of breaking on grids of each rule of m0 (one bin; trapezoids over 3
// directions and 2 frequencies; bin sums with the tail over 5 directions and 6 frequencies):
// a cell whose spectrum is higher than H_rms = BREAK_C1 WD comes down to it, sqrt(8 m0) of the
// integral parameters equal to BREAK_C1 WD, each of its bins scaled by the same factor; a
// cell below the limit, a dry cell and a run without breaking keep their action.
TEST_F(SourceTest, DepthLimitScalesTheSpectrumDownToTheBreakerHeight) {
  struct Grid {
    int n_theta, n_sigma;
  };
  for (const Grid grid : {Grid{1, 1}, Grid{3, 2}, Grid{5, 6}}) {
    SCOPED_TRACE(testing::Message() << grid.n_theta << " directions, " << grid.n_sigma << " frequencies");
    SetUp();
    w.n_theta = grid.n_theta;
    w.n_sigma = grid.n_sigma;
    if (grid.n_theta == 1) w.Ang_Min = w.Ang_Max = 0.0;
    w.Freq_Max = 0.3;
    if (grid.n_sigma == 1) w.Freq_Min = w.Freq_Max = w.Freq_Peak;
    build(4);
    cells(4, 1.0);
    WD = {1.0, 1.0, 0.2, 0.2};
    wet = {1, 1, 1, 0};
    const auto m0_of_cells = [&] {
      std::vector<double> m0(4), bar(4), tilde(4), k(4);
      if (grid.n_sigma >= 4)
        sol::coast_integral_params(wet, m0, bar, tilde, k);
      else
        sol::coast_integral_params_trapz(wet, m0, bar, tilde, k);
      return m0;
    };
    // one uneven shape in every cell, then the heights: half the limit's m0, three and ten
    // times it, and a dry cell's
    const int bins = grid.n_theta * grid.n_sigma;
    for (int c = 1; c <= 4; ++c)
      for (int b = 0; b < bins; ++b) waves.action[static_cast<std::size_t>(c - 1 + 4 * b)] = 1.0 + 0.3 * (b % 3) + 0.1 * b;
    const double unit = m0_of_cells()[0];
    const double limit_1m = std::pow(0.73 * 1.0, 2) / 8, limit_20cm = std::pow(0.73 * 0.2, 2) / 8;
    const double target[] = {0.5 * limit_1m, 3 * limit_1m, 10 * limit_20cm, 10 * limit_20cm};
    for (int c = 1; c <= 4; ++c)
      for (int b = 0; b < bins; ++b) waves.action[static_cast<std::size_t>(c - 1 + 4 * b)] *= target[c - 1] / unit;
    const std::vector<double> before = waves.action;

    sol::coast_depth_limit(wet, WD);  // breaking off
    EXPECT_EQ(waves.action, before);
    w.src_break = 1;
    w.BREAK_C1 = 0.73;
    sol::coast_depth_limit(wet, WD);
    const std::vector<double> m0 = m0_of_cells();
    EXPECT_NEAR(std::sqrt(8 * m0[1]), 0.73 * 1.0, 1e-12);
    EXPECT_NEAR(std::sqrt(8 * m0[2]), 0.73 * 0.2, 1e-12);
    for (int c = 1; c <= 4; ++c) {
      const double scale = waves.action[static_cast<std::size_t>(c - 1)] / before[static_cast<std::size_t>(c - 1)];
      EXPECT_NEAR(scale, c == 2 ? 1.0 / 3 : c == 3 ? 0.1 : 1.0, 1e-14) << "cell " << c;
      for (int b = 1; b < bins; ++b) {
        const std::size_t at = static_cast<std::size_t>(c - 1 + 4 * b);
        EXPECT_NEAR(waves.action[at] / before[at], scale, 1e-14) << "cell " << c << ", bin " << b;
      }
    }
  }
}

// Triads: the Ursell number of Hs 1 m at 0.1 Hz in 2 m, none below 0.01, S+ never negative;
// on a grid of four bins an octave whose spectrum rises through its lowest octave, the energy
// the contributions move sums to zero and the highest frequency only gains.
TEST_F(SourceTest, TriadsMoveEnergyWithoutMakingIt) {
  EXPECT_NEAR(13.870607551574707 * 0.25 / std::pow(2 * pi * 0.1 * 2.0, 2), 2.1959, 5e-5);
  w.n_theta = 3;
  w.Ang_Min = -20.0;
  w.Ang_Max = 20.0;
  w.n_sigma = 17;  // four octaves
  w.Freq_Min = 0.05;
  w.Freq_Max = 0.8;
  w.Freq_Peak = 0.1;
  w.src_triad = 1;
  build(2);
  ASSERT_NEAR(std::exp(waves.dlnsigma), std::pow(2.0, 0.25), 1e-12);
  // the grid's running product rounds; doubling is exact, so each octave is the one below
  // doubled and 2 sigma lands on a node
  for (int j = 4; j < 17; ++j) waves.sigma[j] = 2.0 * waves.sigma[j - 4];
  cells(2, 2.0);
  for (int c = 1; c <= 2; ++c)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 17; ++j) {
        const double f = waves.sigma[j - 1] / (2 * pi);
        // rising steeply through the lowest octave, falling above 0.15 Hz
        waves.action[waves.at(c, i, j)] = (j <= 5 ? std::pow(4.0, j) : std::pow(4.0, 5) * std::pow(0.15 / f, 4)) *
                                          (i == 2 ? 1.0 : 0.6) * 1e-4;
      }
  integral(0.0625, 2 * pi * 0.1, 0.7, 0.3);
  waves.m0[1] = 0.0;  // no energy: no triads
  sol::coast_triad_term(wet, WD);
  double gross = 0.0, net = 0.0;
  for (int j = 1; j <= 17; ++j)
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GE(waves.triad_splus[waves.at(1, i, j)], 0.0);
      EXPECT_EQ(waves.triad_splus[waves.at(2, i, j)], 0.0);
      if (j <= 4) {
        EXPECT_EQ(waves.triad_splus[waves.at(1, i, j)], 0.0) << j;
      }
      gross += waves.triad_splus[waves.at(1, i, j)] * waves.sigma[j - 1];
    }
  ASSERT_GT(gross, 0.0);
  for (int K = 1; K <= 17; ++K)
    for (int J = 1; J <= 3; ++J) {
      std::vector<double> su(2, 0.0);
      sol::add_triad_contribution(su, VOL, wet, J, K);
      const double sg = waves.sigma[K - 1];
      net += sg * su[0] * sg;  // sigma times the action source, times the bin width (proportional to sigma)
      if (K == 17) {
        EXPECT_GE(su[0], 0.0);
      }
      EXPECT_EQ(su[1], 0.0);
    }
  EXPECT_LT(std::abs(net), 1e-12 * gross);

  // an Ursell number below 0.01: none
  integral(1e-10, 2 * pi * 0.1, 0.7, 0.3);
  sol::coast_triad_term(wet, WD);
  for (double v : waves.triad_splus) EXPECT_EQ(v, 0.0);
}

// Quadruplets: the configuration angles, the depth scale, directions turned out of the
// sector, and on a JONSWAP spectrum well inside a full circle of directions and a wide
// frequency range the net energy transfer within 2 % of the gross.
TEST_F(SourceTest, QuadrupletsMoveEnergy) {
  const sol::QuadAngles q = sol::quadruplet_angles(0.25);
  EXPECT_NEAR(q.theta1 * 180 / pi, 11.478, 5e-4);
  EXPECT_NEAR(q.theta2 * 180 / pi, 33.557, 5e-4);
  EXPECT_NEAR(sol::quadruplet_depth_scale(1e3), 1.080633e-4, 1e-10);
  EXPECT_NEAR(sol::quadruplet_depth_scale(0.5) / 1.0806328645421789e-4, 4.43459, 5e-5);

  w.n_theta = 37;
  w.Ang_Min = -180.0;
  w.Ang_Max = 180.0;
  w.Ang_Mean = 0.0;
  w.n_sigma = 30;
  w.Freq_Min = 0.04;
  w.Freq_Max = 1.0;
  w.Freq_Peak = 0.12;
  w.src_quad = 1;
  build(1);
  cells(1, 200.0);
  const double fp = 0.12;
  for (int j = 1; j <= w.n_sigma; ++j) {
    const double f = waves.sigma[j - 1] / (2 * pi);
    const double s = f <= fp ? 0.07 : 0.09;
    const double E = std::pow(f, -5) * std::exp(-1.25 * std::pow(fp / f, 4)) *
                     std::pow(3.3, std::exp(-std::pow(f - fp, 2) / (2 * s * s * fp * fp)));
    for (int i = 1; i <= w.n_theta; ++i) {
      const double spread = std::pow(std::max(0.0, std::cos(waves.theta[i - 1])), 2);
      waves.action[waves.at(1, i, j)] = 1e-4 * E * spread / waves.sigma[j - 1];
    }
  }
  integral(0.1, 2 * pi * fp, 2 * pi * fp, 0.07);
  sol::coast_quadruplet_term(wet, WD);
  double net = 0.0, gross = 0.0;
  for (int K = 1; K <= w.n_sigma; ++K)
    for (int J = 1; J <= w.n_theta; ++J) {
      std::vector<double> su(1, 0.0);
      sol::add_quadruplet_contribution(su, VOL, wet, J, K);
      const double e = su[0] * waves.sigma[K - 1] * waves.sigma[K - 1];  // energy, times the bin width
      net += e;
      gross += std::abs(e);
    }
  ASSERT_GT(gross, 0.0);
  EXPECT_LT(std::abs(net), 0.02 * gross) << net << " of " << gross;

  // a narrow sector: configurations turned outside it find nothing there
  std::vector<double> inside(1, 0.0);
  sol::add_quadruplet_contribution(inside, VOL, wet, 19, 8);
  EXPECT_NE(inside[0], 0.0);
  EXPECT_EQ(sol::bilinear(waves.theta.back() + q.theta1, waves.sigma[5], waves.theta, waves.y_sigma_extended,
                          waves.dia_ds_a.data(), 1, 37),
            0.0);
}

}  // namespace
