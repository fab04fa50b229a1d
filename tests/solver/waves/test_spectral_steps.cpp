// The action's transport across the directions and the frequencies of a cell: the
// refraction and frequency-shift speeds against hand values, the Gauss-Seidel solve and its
// stopping test, a rotation of the spectrum at a constant refraction speed, a frequency shift
// moving action the way the current says, keeping its total and staying bounded, and what
// neither step may touch (dry cells, the first and last frequency); with fewer than four
// frequencies, the source that stands in for the shift against hand values; the direction
// step makes no action, in a sector or round the circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/coast_frequency_shift.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/solve_action_theta.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

// Cell fields of `n` cells: depth h, every gradient 0 unless set.
struct Cells {
  std::vector<int> wet;
  std::vector<double> U, V, WD, dudx, dudy, dvdx, dvdy, dhdx, dhdy;
  Cells(int n, double h)
      : wet(static_cast<std::size_t>(n), 1), U(static_cast<std::size_t>(n), 0.0), V(U),
        WD(static_cast<std::size_t>(n), h), dudx(U), dudy(U), dvdx(U), dvdy(U), dhdx(U), dhdy(U) {}
  sol::RefractionFields refraction() const { return {wet, WD, dhdx, dhdy, dudx, dudy, dvdx, dvdy}; }
  sol::RefractionGradients g() const { return {dhdx[0], dhdy[0], dudx[0], dudy[0], dvdx[0], dvdy[0]}; }
  sol::ShiftFields shift(std::span<const double> VOL = {}) const {
    return {wet, U, V, WD, dudx, dudy, dvdx, dvdy, dhdx, dhdy, VOL};
  }
};

struct SpectralStepTest : WaveTest {
  // The grids of `ncell` cells of depth h with their wave numbers and speeds, sub-steps of dt.
  void grids(int ncell, double h, double dt) {
    build(ncell);
    waves.theta_weight = 0.5;
    waves.dt_wave = dt;
    std::vector<int> wet(static_cast<std::size_t>(ncell), 1);
    sol::compute_dispersion(wet, std::vector<double>(static_cast<std::size_t>(ncell), h));
  }
  static double& N(int c, int i, int j) { return waves.action[waves.at(c, i, j)]; }
  // The largest departure of cell 1's action (frequency 1) from the Crank-Nicolson flux
  // balance of every direction q, with `old` the action and c the speeds (both from index 1):
  // N_q + r (F_q+ - F_q-) = old_q - r (F_q+ - F_q-)_old with r = dt / (4 dtheta) and central
  // fluxes; a sector's ends let out |c| N through their outer edges.
  static double balance_error(const std::vector<double>& old, const std::vector<double>& c, double dt) {
    const int L = waves.n_theta;
    const double r = 0.25 * dt / waves.dtheta;
    const auto net = [&](const auto& v, int q) {
      const std::size_t i = static_cast<std::size_t>(q);
      if (q == 1) return std::abs(c[1]) * v(1) + c[2] * v(2);
      if (q == L) return std::abs(c[i]) * v(L) - c[i - 1] * v(L - 1);
      return c[i + 1] * v(q + 1) - c[i - 1] * v(q - 1);
    };
    const auto now = [](int q) { return N(1, q, 1); };
    const auto then = [&](int q) { return old[static_cast<std::size_t>(q)]; };
    double worst = 0;
    for (int q = 1; q <= L; ++q)
      worst = std::max(worst, std::abs(now(q) + r * net(now, q) - then(q) + r * net(then, q)));
    return worst;
  }
};

// ---- direction space ----

// theta 30 degrees, each gradient alone: the depth term with G of 0.1 Hz in 2 m
// (sigma / sinh(2kh) = 1.0343872), and the four current terms.
TEST(RefractionSpeed, EachTermAlone) {
  const double sigma = 0.2 * pi, k = sol::dispersion_at_depth(2.0, sigma).k;
  const double G = sigma / std::sinh(2.0 * k * 2.0);
  const double th = 30.0 * pi / 180.0;
  struct Case {
    sol::RefractionGradients g;
    double c_theta;
  };
  const std::vector<Case> cases{
      {{-0.02, 0, 0, 0, 0, 0}, -0.010343872},         // G dh/dx sin
      {{0, -0.02, 0, 0, 0, 0}, 0.017916},             // -G dh/dy cos
      {{0, 0, 1e-3, 0, 0, 0}, 0.4330127e-3},          // sin cos du/dx
      {{0, 0, 0, 0, 0, 1e-3}, -0.4330127e-3},         // -sin cos dv/dy
      {{0, 0, 0, 1e-3, 0, 0}, -0.75e-3},              // -cos^2 du/dy
      {{0, 0, 0, 0, 1e-3, 0}, 0.25e-3},               // sin^2 dv/dx
  };
  for (const Case& c : cases) EXPECT_NEAR(sol::refraction_speed(G, th, c.g), c.c_theta, 5e-7);
  // water so deep that sinh leaves the double range: only the currents turn the waves
  const double deep = sigma / std::sinh(2.0 * sol::dispersion_at_depth(400.0, 2.0 * pi * 0.5).k * 400.0);
  EXPECT_EQ(deep, 0.0);
}

TEST(GaussSeidel, StopsAsSoonAsTheSweepsAgree) {
  const std::vector<double> zero(4, 0.0), one(4, 1.0);
  std::vector<double> x(4, -1.0);
  // identity: the first sweep gives b, the second changes nothing
  const std::vector<double> b{1.0, -2.0, 3.0, 0.5};
  EXPECT_EQ(sol::les_gauss_seidel(zero, one, zero, b, x, 4), 2);
  EXPECT_EQ(x, b);
  // all zero: every ratio is 0/0, the first sweep ends the solve
  EXPECT_EQ(sol::les_gauss_seidel(zero, one, zero, zero, x, 4), 1);
  EXPECT_EQ(x, zero);
  // a diagonally dominant system against its solution (1, 2, 3, 4)
  const std::vector<double> lower{0, -0.5, 0.3, -0.2}, main{2, 3, 4, 5}, upper{0.4, -1, 0.6, 0};
  const std::vector<double> rhs{2 + 0.8, -0.5 + 6 - 3, 0.6 + 12 + 2.4, -0.6 + 20};
  const int sweeps = sol::les_gauss_seidel(lower, main, upper, rhs, x, 4);
  EXPECT_GT(sweeps, 2);
  EXPECT_LT(sweeps, 200);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], i + 1.0, 1e-5);
}

// Without gradients the matrix is the identity and the action stays; a dry cell and a grid of
// two directions keep theirs even under a strong current shear.
TEST_F(SpectralStepTest, DirectionStepLeavesWhatMustNotTurn) {
  w.n_sigma = 3;
  w.Freq_Min = 0.05;
  w.Freq_Max = 0.2;
  grids(3, 5.0, 10.0);
  for (std::size_t k = 0; k < waves.action.size(); ++k) waves.action[k] = 0.1 + 0.01 * static_cast<double>(k % 7);
  const std::vector<double> before = waves.action;
  Cells cells(3, 5.0);
  sol::solve_action_theta(cells.refraction());
  EXPECT_EQ(waves.action, before);

  cells.wet[1] = 0;
  for (std::vector<double>* g : {&cells.dudy, &cells.dvdx, &cells.dhdx}) g->assign(3, 0.01);
  sol::solve_action_theta(cells.refraction());
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(N(2, i, j), before[waves.at(2, i, j)]);
  EXPECT_NE(N(1, 3, 2), before[waves.at(1, 3, 2)]);

  SetUp();
  w.n_theta = 2;
  w.Ang_Mean = w.Ang_Max;
  w.n_sigma = 3;
  w.Freq_Min = 0.05;
  w.Freq_Max = 0.2;
  grids(1, 5.0, 10.0);
  waves.action.assign(waves.action.size(), 0.3);
  Cells one(1, 5.0);
  one.dudy.assign(1, 0.01);
  sol::solve_action_theta(one.refraction());
  EXPECT_EQ(waves.action, std::vector<double>(waves.action.size(), 0.3));
}

// A current whose vorticity gives every direction the same speed (dv/dx = -du/dy = a):
// c_theta = a, so a spectrum well inside the grid turns at a rad/s and keeps its sum.
TEST_F(SpectralStepTest, ConstantRefractionSpeedTurnsTheSpectrum) {
  w.n_theta = 73;
  w.Ang_Min = -90.0;
  w.Ang_Max = 90.0;
  w.n_sigma = 1;
  w.Freq_Peak = 0.1;
  grids(1, 20.0, 10.0);
  const double a = 1e-3, width = 10.0 * pi / 180.0;
  for (int i = 1; i <= 73; ++i) {
    const double t = waves.theta[static_cast<std::size_t>(i - 1)] + 20.0 * pi / 180.0;
    N(1, i, 1) = std::exp(-0.5 * t * t / (width * width));
  }
  const auto moments = [&] {
    double sum = 0, first = 0;
    for (int i = 1; i <= 73; ++i) {
      sum += N(1, i, 1);
      first += N(1, i, 1) * waves.theta[static_cast<std::size_t>(i - 1)];
    }
    return std::array<double, 2>{sum, first / sum};
  };
  const std::array<double, 2> start = moments();
  Cells cells(1, 20.0);
  cells.dvdx.assign(1, a);
  cells.dudy.assign(1, -a);
  for (int step = 0; step < 40; ++step) sol::solve_action_theta(cells.refraction());
  const std::array<double, 2> end = moments();
  EXPECT_NEAR(end[0], start[0], 1e-9 * start[0]);
  EXPECT_NEAR(end[1] - start[1], a * 400.0, 1e-5);  // 0.4 rad
}

// A strong constant refraction: a = 0.05 rad/s over a 10 s sub-step turns the spectrum by
// 0.5 rad, eleven direction widths, so that Gauss-Seidel sweeps of the system run away: the
// system solved directly leaves a finite action; the central differences' undershoot below
// zero is filled from the neighbouring directions, so that none is below zero and the total
// is kept.
TEST_F(SpectralStepTest, StrongRefractionIsSolvedDirectly) {
  w.n_theta = 73;
  w.Ang_Min = -90.0;
  w.Ang_Max = 90.0;
  w.n_sigma = 1;
  w.Freq_Peak = 0.1;
  grids(1, 20.0, 10.0);
  const double a = 0.05, dt = 10.0, width = 10.0 * pi / 180.0;
  for (int i = 1; i <= 73; ++i) {
    const double t = waves.theta[static_cast<std::size_t>(i - 1)] + 20.0 * pi / 180.0;
    N(1, i, 1) = std::exp(-0.5 * t * t / (width * width));
  }
  std::vector<double> old(74);
  for (int i = 1; i <= 73; ++i) old[static_cast<std::size_t>(i)] = N(1, i, 1);
  Cells cells(1, 20.0);
  cells.dvdx.assign(1, a);
  cells.dudy.assign(1, -a);
  sol::solve_action_theta(cells.refraction());
  const double r = a * dt / (2.0 * (waves.theta[1] - waves.theta[0]));  // c dt over the central width
  EXPECT_GT(r, 5.0);
  double before = 0, after = 0;
  for (int i = 1; i <= 73; ++i) {
    ASSERT_TRUE(std::isfinite(N(1, i, 1))) << i;
    EXPECT_GE(N(1, i, 1), 0.0) << i;
    before += old[static_cast<std::size_t>(i)];
    after += N(1, i, 1);
  }
  // the upper end lets out what the undershoot carries beyond it, a share: nothing is made
  EXPECT_LE(after, before);
  EXPECT_GT(after, 0.98 * before);
}

// A depth gradient turns each direction at its own speed, c_theta = G dh/dx sin(theta): the
// action the step leaves satisfies the Crank-Nicolson balance of every direction q with the
// speeds of its two neighbours, q - 1 below and q + 1 above (a constant speed cannot tell
// which direction's speed a coefficient takes), and each end of the sector with its own
// speed's outflow.
TEST_F(SpectralStepTest, EachDirectionTurnsAtItsOwnSpeed) {
  w.n_theta = 19;
  w.Ang_Min = -90.0;
  w.Ang_Max = 90.0;
  w.n_sigma = 1;
  w.Freq_Peak = 0.1;
  const double h = 5.0, dt = 2.0, width = 30.0 * pi / 180.0;
  grids(1, h, dt);
  const int L = 19;
  for (int i = 1; i <= L; ++i) {
    const double t = waves.theta[static_cast<std::size_t>(i - 1)] - 20.0 * pi / 180.0;
    N(1, i, 1) = std::exp(-0.5 * t * t / (width * width));
  }
  std::vector<double> old(L + 1), c(L + 1);
  Cells cells(1, h);
  cells.dhdx.assign(1, -0.05);
  const double sigma = waves.sigma[0], k = waves.wave_k[0];
  const double G = sigma / std::sinh(2.0 * k * h);
  const auto theta = [](int q) { return waves.theta[static_cast<std::size_t>(q - 1)]; };
  for (int q = 1; q <= L; ++q) {
    old[static_cast<std::size_t>(q)] = N(1, q, 1);
    c[static_cast<std::size_t>(q)] = sol::refraction_speed(G, theta(q), {-0.05, 0, 0, 0, 0, 0});
  }
  EXPECT_GT(std::abs(c[L - 1] - c[2]), 0.02);  // the speeds differ across the grid
  sol::solve_action_theta(cells.refraction());
  EXPECT_LT(balance_error(old, c, dt), 1e-15);
}

// The step moves action between directions and makes none. A depth gradient turns the waves
// of a sector towards its lower end, away from the upper one (c_theta = G dh/dx sin(theta),
// theta from 10 to 170 degrees): the upper end feeds the inside only with what it loses,
// the lower end lets out what turns beyond it, and the total falls by that outflow alone.
// Round the circle (24 directions, and 25 whose ends are the same direction) nothing
// leaves: the total stays. (Ends held as boundary values fed a sector without losing any:
// 1.565 m at the shore of a beach where one direction along the normal gave 1.302 m.)
TEST_F(SpectralStepTest, DirectionStepMakesNoAction) {
  struct Case {
    int n;
    double first, last;
  };
  for (const Case& k : {Case{17, 10.0, 170.0}, Case{24, -180.0, 165.0}, Case{25, -180.0, 180.0}}) {
    SCOPED_TRACE(k.n);
    SetUp();
    w.n_theta = k.n;
    w.Ang_Min = k.first;
    w.Ang_Max = k.last;
    w.Ang_Mean = k.first + (k.n / 2) * (k.last - k.first) / (k.n - 1);
    w.n_sigma = 1;
    w.Freq_Peak = 0.1;
    const double h = 5.0, dt = 2.0;
    grids(1, h, dt);
    for (int q = 1; q <= k.n; ++q) N(1, q, 1) = 1.0 + 0.5 * std::cos(waves.theta[static_cast<std::size_t>(q - 1)]);
    Cells cells(1, h);
    cells.dhdx.assign(1, -0.05);
    const double G = waves.sigma[0] / std::sinh(2.0 * waves.wave_k[0] * h);
    const auto sum = [&] {
      double total = 0;
      for (int q = 1; q <= k.n; ++q) total += N(1, q, 1);
      return total;
    };
    for (int step = 0; step < 20; ++step) {
      const double before = sum(), first = N(1, 1, 1), last = N(1, k.n, 1);
      sol::solve_action_theta(cells.refraction());
      const bool ring = k.first == -180.0;
      // a sector loses what leaves through its outer edges, the Crank-Nicolson mean of the
      // step: the lower end where its speed is negative, the upper where it is positive
      const double c1 = sol::refraction_speed(G, waves.theta.front(), cells.g());
      const double cL = sol::refraction_speed(G, waves.theta.back(), cells.g());
      const double out = ring ? 0.0
                              : dt / waves.dtheta *
                                    (std::max(0.0, -c1) * 0.5 * (first + N(1, 1, 1)) +
                                     std::max(0.0, cL) * 0.5 * (last + N(1, k.n, 1)));
      if (!ring) {
        EXPECT_GT(out, 0.0);
      }
      ASSERT_NEAR(sum(), before - out, 1e-12 * before) << "step " << step;
    }
  }
}

// The direct solve: a system far from diagonal dominance, one that needs rows interchanged,
// and a singular one.
TEST(TridiagonalSolve, NonDominantSystems) {
  std::vector<double> work(4 * 5), x(5);
  const std::vector<double> want{1, -2, 3, 0.5, 4};
  const struct {
    std::vector<double> lower, main, upper;
  } systems[] = {{{0, -5.7, -6.1, -4.3, -8.0}, {1, 1, 1, 1, 1}, {5.7, 6.1, 4.3, 8.0, 0}},
                 {{0, 3, 1e-3, 7, 2}, {1e-3, 0, 2, 0, 1}, {1, 1, 5, 1, 0}}};
  for (const auto& sys : systems) {
    std::vector<double> b(5);
    for (std::size_t i = 0; i < 5; ++i) {
      b[i] = sys.main[i] * want[i];
      if (i > 0) b[i] += sys.lower[i] * want[i - 1];
      if (i < 4) b[i] += sys.upper[i] * want[i + 1];
    }
    ASSERT_TRUE(sol::tridiagonal_solve(sys.lower, sys.main, sys.upper, b, x, 5, work));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(x[i], want[i], 1e-12) << i;
  }
  const std::vector<double> zero(5, 0.0), b(5, 1.0);
  EXPECT_FALSE(sol::tridiagonal_solve(zero, zero, zero, b, x, 5, work));
  // one and two rows
  const std::vector<double> two{2.0, 4.0};
  ASSERT_TRUE(sol::tridiagonal_solve(zero, two, zero, two, x, 1, work));
  EXPECT_EQ(x[0], 1.0);
  const std::vector<double> lower2{0, 3}, main2{1, 1}, upper2{2, 0}, b2{1 + 2 * 2.0, 3 + 2.0};
  ASSERT_TRUE(sol::tridiagonal_solve(lower2, main2, upper2, b2, x, 2, work));
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], 2.0, 1e-15);
}

// ---- frequency space ----

TEST(FrequencyShiftSpeed, DepthAndShearTerms) {
  const double sigma = 0.2 * pi;
  // 0.1 Hz in 100 m, theta 0, du/dx -5e-4: cg k 5e-4
  const sol::WaveNumber deep = sol::dispersion_at_depth(100.0, sigma);
  EXPECT_NEAR(sol::frequency_shift_speed(sigma, deep.k, deep.cg, 100.0, 0.0, -5e-4), 1.5788e-4, 5e-9);
  // 0.1 Hz in 10 m, a current of 1 m/s up a bed deepening by 0.01: sigma k / sinh(2kh) 0.01
  const sol::WaveNumber ten = sol::dispersion_at_depth(10.0, sigma);
  EXPECT_NEAR(sol::frequency_shift_speed(sigma, ten.k, ten.cg, 10.0, 0.01, 0.0), 2.34735e-4, 5e-9);
}

// The anti-diffusive flux is kept while the predictor rises (or falls) on both sides of the
// face by more than it, cut to the smaller difference otherwise, and dropped at an extremum
// or where the predictor is flat.
TEST(FrequencyShiftLimiter, CutsTheFluxToThePredictorsDifferences) {
  struct Case {
    double A, ahead, behind, kept;
  };
  const std::vector<Case> cases{{0.1, 0.5, 0.3, 0.1},  {0.1, 0.05, 0.3, 0.05}, {0.1, 0.5, 0.02, 0.02},
                                {-0.1, -0.5, -0.3, -0.1}, {-0.1, -0.04, -0.3, -0.04}, {0.1, 0.5, -0.3, 0.0},
                                {0.1, -0.5, 0.3, 0.0}, {0.1, 0.0, 0.0, 0.0},    {-0.1, 0.0, 0.0, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(sol::limited_flux(c.A, c.ahead, c.behind), c.kept) << c.A << " " << c.ahead;
}

struct FrequencyShiftTest : SpectralStepTest {
  // 3 directions (-30, 0, 30), n frequencies from 0.05 to 0.4 Hz in 2 cells of 100 m, a bump
  // of action over the middle frequencies of every direction.
  void bump(int n) {
    w.n_theta = 3;
    w.Ang_Min = -30.0;
    w.Ang_Max = 30.0;
    w.n_sigma = n;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.4;
    grids(2, 100.0, 20.0);
    for (int c = 1; c <= 2; ++c)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= n; ++j) {
          const double x = (j - 0.5 * (n + 1)) / (0.15 * n);
          N(c, i, j) = j == 1 || j == n ? 0.0 : std::exp(-x * x) + 0.01 * c;
        }
  }
  // Sum of N dsigma over the nodes 2 .. n-1 (the widths the scheme balances) and the
  // action-weighted mean sigma, of cell c and direction i.
  double total(int c, int i) const {
    double sum = 0;
    for (int j = 2; j < waves.n_sigma; ++j)
      sum += N(c, i, j) * 0.5 *
             (waves.sigma[static_cast<std::size_t>(j)] - waves.sigma[static_cast<std::size_t>(j - 2)]);
    return sum;
  }
  double mean(int c, int i) const {
    double sum = 0, first = 0;
    for (int j = 1; j <= waves.n_sigma; ++j) {
      sum += N(c, i, j);
      first += N(c, i, j) * waves.sigma[static_cast<std::size_t>(j - 1)];
    }
    return first / sum;
  }
};

// At rest over a flat bed nothing moves; with a current shear only the interior direction of
// a wet cell moves, and only between its first and last frequency.
TEST_F(FrequencyShiftTest, MovesOnlyInteriorBinsOfWetCells) {
  bump(9);
  const std::vector<double> before = waves.action;
  Cells cells(2, 100.0);
  cells.U.assign(2, 1.5);
  cells.V.assign(2, -0.5);
  sol::coast_frequency_shift(cells.shift());
  EXPECT_EQ(waves.action, before);

  cells.wet[1] = 0;
  cells.dudx.assign(2, -5e-4);
  sol::coast_frequency_shift(cells.shift());
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 9; ++j) {
      EXPECT_EQ(N(2, i, j), before[waves.at(2, i, j)]);
      if (i != 2 || j == 1 || j == 9) {
        EXPECT_EQ(N(1, i, j), before[waves.at(1, i, j)]) << i << " " << j;
      }
    }
  EXPECT_NE(N(1, 2, 5), before[waves.at(1, 2, 5)]);
}

// With two or three frequencies there is no bin between the first and the last that the
// scheme can take over whole: the shift leaves them as they are, under a strong shear too.
TEST_F(FrequencyShiftTest, FewerThanFourFrequenciesStay) {
  for (const int n : {2, 3}) {
    SetUp();
    bump(n);
    for (int c = 1; c <= 2; ++c)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= n; ++j) N(c, i, j) = 0.5 + 0.1 * j;
    const std::vector<double> before = waves.action;
    Cells cells(2, 100.0);
    cells.dudx.assign(2, -5e-3);
    sol::coast_frequency_shift(cells.shift());
    EXPECT_EQ(waves.action, before) << n;
  }
}

// With three frequencies or fewer the shift moves nothing, but its energy still moves: as a
// source of the geographic solve, the bins give the current the work of their radiation
// stresses, one rate for every direction of a cell and frequency: -(n <Q> + (n - 1/2) div U)
// with n = c_g k / sigma and <Q> the shear along the direction averaged over the frequency's
// action as the stresses take it (three directions 30 degrees apart, equal action: the
// interval midpoints 15 degrees either side of the middle one). Waves along x on a strain
// du/dx of -5e-3 gain (2n - 1/2) 5e-3 and a bit less (cos^2 15 = 0.933); waves along y gain so
// on a strain dv/dy, and only by (n - 1/2) 5e-3 and the sin^2 15 part on du/dx; a shear du/dy
// under a spectrum symmetric about it, and a uniform current, neither give nor take. A loss
// is implicit, a gain explicit, every direction alike; a dry cell and four frequencies take
// nothing.
TEST_F(FrequencyShiftTest, FewerThanFourFrequenciesGiveTheCurrentTheirStressesWork) {
  const double along = std::cos(15.0 * pi / 180.0) * std::cos(15.0 * pi / 180.0), across = 1.0 - along;
  struct Case {
    int n;
    double middle;                  // the middle direction [deg]
    double dudx, dudy, dvdx, dvdy;  // the current's gradients
    double Q;                       // <Q> over the gradient set
  };
  const std::vector<Case> cases{{1, 0, -5e-3, 0, 0, 0, -5e-3 * along},  {3, 0, -5e-3, 0, 0, 0, -5e-3 * along},
                                {3, 0, 5e-3, 0, 0, 0, 5e-3 * along},    {2, 90, 0, 0, 0, -5e-3, -5e-3 * along},
                                {1, 90, 0, 0, 0, 5e-3, 5e-3 * along},   {3, 90, -5e-3, 0, 0, 0, -5e-3 * across},
                                {3, 0, 0, 5e-3, 0, 0, 0},               {1, 90, 0, 5e-3, -2e-3, 0, 0},
                                {2, 0, 0, 0, 0, 0, 0},                  {4, 0, -5e-3, 0, 0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.n << " frequencies about " << k.middle << " degrees, gradients " << k.dudx
                                    << " " << k.dudy << " " << k.dvdx << " " << k.dvdy);
    SetUp();
    bump(k.n);
    w.Ang_Min = k.middle - 30.0;
    w.Ang_Max = k.middle + 30.0;
    w.Ang_Mean = k.middle;
    grids(2, 100.0, 20.0);
    for (int c = 1; c <= 2; ++c)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= k.n; ++j) N(c, i, j) = 0.5 + 0.1 * j;
    waves.dudx.assign(2, k.dudx);
    waves.dudy.assign(2, k.dudy);
    waves.dvdx.assign(2, k.dvdx);
    waves.dvdy.assign(2, k.dvdy);
    const std::vector<int> wet{1, 0};
    sol::coast_unresolved_rates(wet);
    const std::vector<double> N{0.7, 0.9}, VOL{2.0, 3.0};
    for (int j = 1; j <= k.n; ++j) {
      const double sigma = waves.sigma[static_cast<std::size_t>(j - 1)];
      const sol::WaveNumber d = sol::dispersion_at_depth(100.0, sigma);
      const double n = d.cg * d.k / sigma;
      const double rate = k.n >= 4 ? 0.0 : -(n * k.Q + (n - 0.5) * (k.dudx + k.dvdy));
      for (int i = 1; i <= 3; ++i) {
        std::vector<double> SU(2, 0.0), SP(2, 0.0);
        sol::coast_unresolved_shift(SU, SP, N, VOL, wet, j);
        EXPECT_EQ(SU[1], 0.0);
        EXPECT_EQ(SP[1], 0.0);
        EXPECT_NEAR(SU[0], rate * VOL[0] * N[0], 1e-15) << i << " " << j;
        EXPECT_NEAR(SP[0], rate > 0.0 ? 0.0 : rate * VOL[0], 1e-15) << i << " " << j;
      }
      if (k.n == 3 && k.middle == 0 && k.dudx < 0 && j == k.n) {
        EXPECT_NEAR(rate, 2.5e-3 * along, 1e-12);  // 0.4 Hz in deep water, n = 1/2
      }
    }
  }
}

// A gain stays explicit, at most one over the sub-step: a strain that would double the action
// of a cell many times within a sub-step doubles it once.
TEST_F(FrequencyShiftTest, FewerThanFourFrequenciesGainAtMostOnceOverTheSubStep) {
  bump(1);
  for (int i = 1; i <= 3; ++i) N(1, i, 1) = N(2, i, 1) = 1.0;
  waves.dudx.assign(2, -2.0);
  const std::vector<int> wet{1, 1};
  sol::coast_unresolved_rates(wet);
  EXPECT_GT(waves.shift_rate[0], 1.0 / waves.dt_wave);
  const std::vector<double> N{0.7, 0.9}, VOL{2.0, 3.0};
  std::vector<double> SU(2, 0.0), SP(2, 0.0);
  sol::coast_unresolved_shift(SU, SP, N, VOL, wet, 1);
  EXPECT_DOUBLE_EQ(SU[0], VOL[0] * N[0] / waves.dt_wave);
  EXPECT_EQ(SP[0], 0.0);
}

// An opposing current (du/dx < 0 along theta 0) raises the frequencies, a following one
// lowers them; neither scheme (the predictor alone with 6 frequencies, corrected with 15)
// makes action negative or a new peak.
TEST_F(FrequencyShiftTest, ShiftFollowsTheCurrentAndKeepsTheAction) {
  for (const int n : {6, 15})
    for (const double shear : {-5e-4, 5e-4}) {
      SCOPED_TRACE(std::to_string(n) + " frequencies, du/dx " + std::to_string(shear));
      SetUp();
      bump(n);
      const double mean0 = mean(1, 2);
      Cells cells(2, 100.0);
      cells.dudx.assign(2, shear);
      for (int step = 0; step < 10; ++step) sol::coast_frequency_shift(cells.shift());
      if (shear < 0)
        EXPECT_GT(mean(1, 2), mean0 * 1.001);
      else
        EXPECT_LT(mean(1, 2), mean0 / 1.001);
      int peaks = 0;
      for (int j = 2; j < n; ++j) {
        EXPECT_GE(N(1, 2, j), 0.0) << j;
        peaks += N(1, 2, j) > N(1, 2, j - 1) && N(1, 2, j) >= N(1, 2, j + 1);
      }
      EXPECT_EQ(peaks, 1);
    }
}

// The predictor moves action between neighbouring bins only: with no action next to the
// first and the last frequency nothing leaves, and the sum of N dsigma is kept.
TEST_F(FrequencyShiftTest, PredictorKeepsTheAction) {
  for (const double shear : {-5e-4, 5e-4}) {
    SetUp();
    bump(6);
    for (int j : {2, 5}) N(1, 2, j) = 0.0;
    const double total0 = total(1, 2);
    Cells cells(2, 100.0);
    cells.dudx.assign(2, shear);
    sol::coast_frequency_shift(cells.shift());
    EXPECT_GT(N(1, 2, shear < 0 ? 5 : 2), 0.0);
    EXPECT_NEAR(total(1, 2), total0, 1e-14 * total0);
  }
}

// The first and the last frequency keep their action: what an opposing current's strain
// sends from the next-to-last bin into the last, and a following one's from the second into
// the first, leaves the wave field, and the shift books it in wave energy (bin energy times
// action times cell area) as the field loses it. Without cell areas nothing is booked.
TEST_F(FrequencyShiftTest, ActionOffTheGridsEndsIsBooked) {
  for (const int n : {6, 15})
    for (const double shear : {-5e-3, 5e-3}) {
      SCOPED_TRACE(std::to_string(n) + " frequencies, du/dx " + std::to_string(shear));
      SetUp();
      bump(n);
      // action next to the end the strain sends it to, none elsewhere: all that bin lets out
      // leaves the grid
      for (int c = 1; c <= 2; ++c)
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= n; ++j) N(c, i, j) = j == (shear < 0 ? n - 1 : 2) ? 1.0 : 0.0;
      const std::vector<double> VOL{2.0, 3.0};
      const auto energy = [&] {
        double e = 0;
        for (int c = 1; c <= 2; ++c)
          for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= n; ++j)
              e += sol::bin_energy(j) * N(c, i, j) * VOL[static_cast<std::size_t>(c - 1)];
        return e;
      };
      Cells cells(2, 100.0);
      cells.dudx.assign(2, shear);
      waves.shift_grid_loss = 0.0;
      sol::coast_frequency_shift(cells.shift());
      EXPECT_EQ(waves.shift_grid_loss, 0.0);
      const double before = energy();
      sol::coast_frequency_shift(cells.shift(VOL));
      const double lost = before - energy();
      ASSERT_GT(waves.shift_grid_loss, 0.0);
      EXPECT_NEAR(waves.shift_grid_loss, lost, 1e-12 * lost);
    }
}

// A shear that moves the action across several bins in one sub-step (du/dx of 0.1 1/s over
// 20 s in deep water) stays a spectrum: no bin below zero, none off the spectrum of a hundred
// short steps by as much as that spectrum's peak (the two differ by the first-order scheme's
// diffusion, 23 to 75 % of the peak; taken in one explicit step the bins swing below zero by
// up to 15 times the peak).
TEST_F(FrequencyShiftTest, LongSubStepsFollowShortOnes) {
  for (const int n : {6, 15})
    for (const double shear : {-0.1, 0.1}) {
      SCOPED_TRACE(std::to_string(n) + " frequencies, du/dx " + std::to_string(shear));
      SetUp();
      bump(n);
      Cells cells(2, 100.0);
      cells.dudx.assign(2, shear);
      waves.dt_wave = 0.2;
      for (int step = 0; step < 100; ++step) sol::coast_frequency_shift(cells.shift());
      std::vector<double> fine(static_cast<std::size_t>(n));
      double top = 0;
      for (int j = 1; j <= n; ++j) {
        fine[static_cast<std::size_t>(j - 1)] = N(1, 2, j);
        top = std::max(top, N(1, 2, j));
      }
      SetUp();
      bump(n);
      sol::coast_frequency_shift(cells.shift());
      double worst = 0;
      for (int j = 1; j <= n; ++j) {
        EXPECT_GE(N(1, 2, j), 0.0) << j;
        worst = std::max(worst, std::abs(N(1, 2, j) - fine[static_cast<std::size_t>(j - 1)]));
      }
      EXPECT_LT(worst, top);
    }
}

}  // namespace
