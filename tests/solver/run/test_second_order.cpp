// The second-order parts of the flow solver, marched in-process through the run driver: the
// time scheme of TIME_ORDER 2 on a standing wave in a closed basin (its error against runs of
// smaller steps falls with the square of the step; on jittered quadrilaterals, where
// momentum interpolation adds a term of first order, the rest of the step still converges
// at order 2), and the deferred correction of a higher-order convection scheme on steady flow
// over a bump, on squares and on jittered quadrilaterals (closer to Bernoulli's depths than
// upwind convection, and converging faster as the cells shrink).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "solver/flow/wet_dry.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

struct SecondOrderTest : soltest::SolverTest {
  void march(int passes, const std::string& label) {
    for (int k = 0; k < passes && !march_ends(label); ++k)
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
  }
  static std::vector<double> levels() {
    const std::span<double> w = sol::rslice(sol::pool.rs.WSE);
    return {w.begin(), w.end()};
  }
};

// Regular rectangles, or quadrilaterals whose inner vertices are moved by up to a fifth of a
// cell each way.
enum class Cells { squares, jittered };

// A closed basin 200 m long, 10 m wide and 1 m deep of 10 m by 5 m cells, frictionless, its
// surface the first sloshing mode 1 + a cos(pi x / L) with a = 1 mm; one period
// T = 2 L / sqrt(g h) in n steps, at the outer iterations a modeller gets.
std::vector<double> seiche(SecondOrderTest& t, int time_order, int n, Cells cells = Cells::squares,
                           double PDAMP = 1.0) {
  t.SetUp();
  run.TIME_ORDER = time_order;
  run.PDAMP = PDAMP;
  flowcase::Channel c;
  c.nx = 20;
  c.ny = 2;
  c.dx = 10.0;
  c.dy = 5.0;
  c.triangles = false;
  c.jitter = cells == Cells::jittered ? 0.2 : 0.0;
  c.manning = 0.0;
  c.initial = 1.0;
  c.NITER = 3;
  c.EPS = 1e-12;
  const double L = c.length(), T = 2.0 * L / std::sqrt(run.GRAV * 1.0);
  c.DT = T / n;
  EXPECT_TRUE(flowcase::start_channel(c, t.dir));
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
  for (int k = 1; k <= m.NCELL; ++k) WSE(k) = 1.0 + 0.001 * std::cos(std::numbers::pi * m.CELL_X(k) / L);
  sol::prop_wse_wd(m, sol::boundary_table(), sol::wet_dry_fields());
  t.march(n, "order " + std::to_string(time_order) + ", " + std::to_string(n) + " steps" +
                  (cells == Cells::jittered ? ", jittered" : "") + ", PDAMP " + std::to_string(PDAMP));
  if (t.march_ended) return SecondOrderTest::levels();  // what the test checks of it is skipped
  EXPECT_NEAR(run.TIME, T, 1e-9 * T);
  return SecondOrderTest::levels();
}

double largest_level_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (std::size_t k = 0; k < a.size(); ++k) d = std::max(d, std::abs(a[k] - b[k]));
  return d;
}

// The order of the time error: log2 of the errors of 16 and 32 steps a period against 256.
// TIME_ORDER 2 gives 2.03; the first-order scheme 0.71. The run of 256 steps ends one period
// on within 0.7 % of the amplitude (8 % with the first-order scheme's damping).
TEST_F(SecondOrderTest, TheTimeSchemeOfOrderTwoOnAStandingWave) {
  for (const int time_order : {2, 1}) {
    SCOPED_TRACE(time_order);
    const std::vector<double> reference = seiche(*this, time_order, 256);
    if (marches_ended > 0) continue;
    // and the wave itself: after one period the surface is back where it started, less what
    // the first-order scheme damps away
    const sol::MeshView m = sol::mesh_view();
    double back = 0;
    for (int k = 1; k <= m.NCELL; ++k)
      back = std::max(back, std::abs(reference[static_cast<std::size_t>(k - 1)] - 1.0 -
                                     0.001 * std::cos(std::numbers::pi * m.CELL_X(k) / 200.0)));
    EXPECT_LT(back, (time_order == 2 ? 0.01 : 0.1) * 0.001);
    const double e16 = largest_level_difference(seiche(*this, time_order, 16), reference);
    const double e32 = largest_level_difference(seiche(*this, time_order, 32), reference);
    if (marches_ended > 0) continue;
    const double order = std::log2(e16 / e32);
    if (time_order == 2) {
      EXPECT_GT(order, 1.8);
    } else {
      EXPECT_LT(order, 1.3);
    }
  }
}

// The wave's own amplitude in a field of levels: its area-weighted projection on
// cos(pi x / L) [m].
double wave_amplitude(const std::vector<double>& levels) {
  const sol::MeshView m = sol::mesh_view();
  double along = 0, norm = 0;
  for (int k = 1; k <= m.NCELL; ++k) {
    const double c = std::cos(std::numbers::pi * m.CELL_X(k) / 200.0);
    along += (levels[static_cast<std::size_t>(k - 1)] - 1.0) * c * m.VOL(k);
    norm += c * c * m.VOL(k);
  }
  return along / norm;
}

// On jittered quadrilaterals the cosine taken at the cell centres is not quite a mode of the
// mesh: it also starts short waves, whose phase after a period the steps of these runs do not
// resolve, and the cell levels of successive runs differ by some 1e-6 m whatever the step; the
// wave's amplitude is what converges. Without momentum interpolation's added velocity
// (PDAMP 0) the differences between runs of 64, 128, 256 and 512 steps a period fall at
// order 2.36 and 2.30. That velocity is PDAMP PCFU1 (interpolated gradient - compact slope),
// PCFU1 of the order of g DT, and on these cells the two slopes differ even for a smooth
// surface: its share of the amplitude (PDAMP 1 against 0) falls with the step at order 0.96,
// 0.99 and 1.02, the one term of first order in time.
TEST_F(SecondOrderTest, TheTimeSchemeOnJitteredQuadrilaterals) {
  std::vector<double> plain, share;
  for (const int n : {64, 128, 256, 512}) {
    plain.push_back(wave_amplitude(seiche(*this, 2, n, Cells::jittered, 0.0)));
    share.push_back(wave_amplitude(seiche(*this, 2, n, Cells::jittered, 1.0)) - plain.back());
  }
  if (marches_ended > 0) return;
  for (std::size_t k = 0; k + 2 < plain.size(); ++k)
    EXPECT_GT(std::log2(std::abs((plain[k] - plain[k + 1]) / (plain[k + 1] - plain[k + 2]))), 1.8) << k;
  for (std::size_t k = 0; k + 1 < share.size(); ++k)
    EXPECT_NEAR(std::log2(share[k] / share[k + 1]), 1.0, 0.2) << k;
}

// Steady subcritical flow over a bump: a channel 25 m long and 1 m wide of quadrilaterals,
// bed 0.2 - 0.05 (x - 10)^2 on 8 .. 12 m, q = 4.42 m2/s in, 2 m held at the exit, symmetry
// sides, no friction, marched 150 s to steady at three outer iterations a step; the scheme
// and its damping are those of the level and both velocities. The depth of each cell against
// Bernoulli's at the exit's energy: the mean error [m]. The cells are squares, or
// quadrilaterals two to the width whose inner vertices are moved by up to a fifth of a cell
// each way (the higher-order face schemes take quadrilaterals only).
double bump_error(SecondOrderTest& t, int scheme, double damp, int nx, Cells cells = Cells::squares) {
  t.SetUp();
  for (const int code : {run.NVH, run.NVU, run.NVV}) {
    run.SCHEME_VAR[static_cast<std::size_t>(code)] = scheme;
    run.DAMP_VAR[static_cast<std::size_t>(code)] = damp;
  }
  flowcase::Channel c;
  c.nx = nx;
  c.ny = cells == Cells::squares ? 1 : 2;
  c.dx = 25.0 / nx;
  c.dy = 1.0 / c.ny;
  c.triangles = false;
  c.jitter = cells == Cells::jittered ? 0.2 : 0.0;
  c.bump = [](double x, double) { return x > 8 && x < 12 ? 0.2 - 0.05 * (x - 10) * (x - 10) : 0.0; };
  c.manning = 0.0;
  c.symmetry_sides = true;
  c.inlet = c.exit = true;
  c.Q = 4.42;
  c.exit_level = 2.0;
  c.initial = 2.0;
  c.DT = 0.5;
  c.NITER = 3;
  c.EPS = 1e-9;
  EXPECT_TRUE(flowcase::start_channel(c, t.dir));
  t.march(300, "scheme " + std::to_string(scheme) + ", " + std::to_string(nx) + " cells" +
                    (cells == Cells::jittered ? ", jittered" : ""));
  if (t.march_ended) return 0.0;
  const double q = 4.42, g = run.GRAV, E = 2.0 + q * q / (2 * g * 4.0);
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  double error = 0;
  for (int k = 1; k <= m.NCELL; ++k) {
    double h = E - m.CELL_ELEV(k);
    for (int i = 0; i < 50; ++i) {
      const double f = h + q * q / (2 * g * h * h) - (E - m.CELL_ELEV(k)), df = 1 - q * q / (g * h * h * h);
      h -= f / df;
    }
    error += std::abs(WD(k) - h) * m.VOL(k);
  }
  return error / 25.0;
}

// Upwind convection converges at first order (from 0.5 to 0.25 m cells 0.86 on squares, 0.82
// on jittered quadrilaterals); QUICK face values of the level and the velocities, their
// deferred correction taken in full, at second order (2.04 and 1.84), with a fifth of
// upwind's error or less on the finer mesh.
TEST_F(SecondOrderTest, HigherOrderConvectionOverABump) {
  const struct {
    Cells cells;
    double order;
  } meshes[] = {{Cells::squares, 1.8}, {Cells::jittered, 1.6}};
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.cells == Cells::squares ? "squares" : "jittered");
    const double upwind = bump_error(*this, 1, 0.999, 100, mesh.cells);
    const double quick_coarse = bump_error(*this, 4, 0.01, 50, mesh.cells);
    const double quick_fine = bump_error(*this, 4, 0.01, 100, mesh.cells);
    if (marches_ended > 0) continue;
    EXPECT_GT(std::log2(quick_coarse / quick_fine), mesh.order);
    EXPECT_LT(quick_fine, 0.2 * upwind);
  }
}

}  // namespace
