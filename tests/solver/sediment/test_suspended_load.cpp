// The suspended load of nsed_solve_conc against physics on a strip of cells 1 m wide, regular
// and jittered, with a flow of 1 m/s at depth 1 m: the sediment balance of every sub-step,
// the steady load of an inlet, a pulse carried at the flow speed, the exponential profile of
// diffusion against the flow and its order; still water and dry cells; the bounds; the
// diffusion switch and the diagnostics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "solver/core/run_data.hpp"
#include "tests/solver/sediment/conc_fixture.hpp"

namespace suspended_load_test {

using sedtest::ConcTest;
using sedtest::Shape;
using sedtest::Vec;
using sol::run;

using LoadTest = ConcTest;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Two classes enter at 0.1 and 0.04 m3/s, the second moving at half the flow's speed; every
// sub-step the sediment gained is what entered less what left at the exit.
TEST_F(LoadTest, SedimentBalanceOfEverySubstep) {
  for (Shape shape : {Shape::regular, Shape::slanted}) {
    SCOPED_TRACE(shape == Shape::regular ? "regular" : "jittered");
    load_strip(100, 100.0, shape, sol::INLET_Q, sol::EXIT_H, 1.0, 2);
    uniform_flux(0.5, 0.0, 2);
    inflow(west_row, 1) = 0.1;
    inflow(west_row, 2) = 0.04;
    dt = 0.5;
    for (int step = 1; step <= 300; ++step) {
      substep();
      for (int k = 1; k <= 2; ++k) {
        double gained = 0;
        for (int c = 1; c <= m.NCELL; ++c) gained += m.VOL(c) * (hC(c, k) - hc_old[index(c, k, m.NCELL)]);
        const double in = inflow(west_row, k) * dt, out = east_outflow(k) * dt;
        ASSERT_NEAR(gained, in - out, 1e-12 * in) << "step " << step << " class " << k;
      }
    }
    // by now the load has reached the exit
    EXPECT_GT(east_outflow(1), 0.09);
  }
}

// An inlet feeding v m3/s into a flow of q = 1 m2/s over a width of 1 m ends at hC = v / (q B)
// in every cell.
TEST_F(LoadTest, SteadyLoadOfAnInlet) {
  for (Shape shape : {Shape::regular, Shape::slanted}) {
    SCOPED_TRACE(shape == Shape::regular ? "regular" : "jittered");
    load_strip(100, 100.0, shape, sol::INLET_Q, sol::EXIT_H, 1.0);
    inflow(west_row) = 0.12;
    dt = 1e4;
    for (int step = 0; step < 6; ++step) substep();
    for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(hC(c), 0.12, 1e-10) << c;
  }
}

// A pulse over x = 10 .. 20 m in clean water, carried 50 m at Courant number 0.5: what the
// cells hold and what left through the exit stay the pulse, and its centre moves with the flow
// within half a metre.
TEST_F(LoadTest, PulseCarriedAtTheFlowSpeed) {
  for (Shape shape : {Shape::regular, Shape::slanted}) {
    SCOPED_TRACE(shape == Shape::regular ? "regular" : "jittered");
    load_strip(100, 100.0, shape, sol::INLET_Q, sol::EXIT_H, 1.0);
    const auto centre = [&] {
      double s = 0, sx = 0;
      for (int c = 1; c <= m.NCELL; ++c) {
        s += m.VOL(c) * hC(c);
        sx += m.VOL(c) * hC(c) * m.CELL_X(c);
      }
      return sx / s;
    };
    for (int c = 1; c <= m.NCELL; ++c)
      if (m.CELL_X(c) > 10 && m.CELL_X(c) < 20) hC(c) = 0.2 * std::sin(M_PI * (m.CELL_X(c) - 10) / 10);
    const double mass = volume(), x0 = centre();
    dt = 0.5;
    double left = 0;
    for (int step = 0; step < 100; ++step) {
      substep();
      left += east_outflow() * dt;
    }
    EXPECT_NEAR(volume() + left, mass, 1e-13 * mass);
    EXPECT_NEAR(centre() - x0, 50.0, 0.5);
  }
}

// Diffusion against the flow: clean water enters at x = 0 (the inlet face holds 0 for the
// diffusion), the last cell holds 0.2 (dry), the flow of 1 m/s runs towards it and out. The
// steady profile is 0.2 (e^(x/l) - 1) / (e^(xN/l) - 1), l = Gamma / u = (VIS / SIGS) / u = 5 m,
// xN the last cell's centre. Upwind convection makes the error first order in the cell size,
// on squares and on cells of uneven length (docs/verification.md gives the figures, and those
// of slanted cross faces, where it stops falling).
struct DiffusionProfile : LoadTest {
  double max_error(int n, Shape shape) {
    load_strip(n, 50.0, shape, sol::INLET_SC, sol::EXIT_H, 1.0);
    run.SIGS = 0.5;
    VIS.assign(VIS.size(), 2.5);
    wet[static_cast<std::size_t>(n - 1)] = 0;
    hC(n) = 0.2;
    dt = 1e6;
    for (int step = 0; step < 40; ++step) substep();
    const double l = 5.0, xN = m.CELL_X(n);
    double error = 0;
    for (int c = 1; c < n; ++c) {
      const double exact = 0.2 * std::expm1(m.CELL_X(c) / l) / std::expm1(xN / l);
      error = std::max(error, std::abs(hC(c) - exact));
    }
    EXPECT_EQ(hC(n), 0.2);
    return error;
  }
};

TEST_F(DiffusionProfile, ExponentialProfileAtFirstOrder) {
  for (Shape shape : {Shape::regular, Shape::uneven}) {
    const char* name = shape == Shape::regular ? "squares" : "uneven lengths";
    SCOPED_TRACE(name);
    const double e1 = max_error(50, shape), e2 = max_error(100, shape), e3 = max_error(200, shape);
    std::printf("diffusion profile, %s: max error %.3e %.3e %.3e, order %.2f %.2f\n", name, e1, e2, e3,
                std::log2(e1 / e2), std::log2(e2 / e3));
    EXPECT_LT(e2, 0.2 * 0.05);  // within 5 % of the held value on 100 cells
    EXPECT_NEAR(std::log2(e1 / e2), 1.0, 0.15);
    EXPECT_NEAR(std::log2(e2 / e3), 1.0, 0.15);
  }
}

// Without flux and without diffusion nothing moves and the solver makes no iteration; a dry
// cell keeps its value inside a flowing strip, whatever it holds.
TEST_F(LoadTest, StillWaterAndDryCells) {
  load_strip(100, 100.0, Shape::slanted, sol::INLET_Q, sol::EXIT_H, 0.0);
  for (int c = 1; c <= m.NCELL; ++c) hC(c) = 0.1 + 0.05 * std::sin(0.3 * c);
  const Vec start = hc;
  substep();
  EXPECT_EQ(hc, start);
  EXPECT_EQ(res[0], 1e-20);

  load_strip(100, 100.0, Shape::slanted, sol::INLET_Q, sol::EXIT_H, 1.0);
  inflow(west_row) = 0.1;
  wet[49] = wet[69] = 0;
  hC(50) = 0.123;
  hC(70) = 0.9;  // above the bound of a wet cell
  dt = 2.0;
  for (int step = 0; step < 50; ++step) substep();
  EXPECT_EQ(hC(50), 0.123);
  EXPECT_EQ(hC(70), 0.9);
  EXPECT_GT(hC(49), 0.09);  // the load reached the dry cell and passed it by
  EXPECT_GT(hC(51), 0.05);
}

// A wet cell whose result leaves [0, 0.25 WD] takes min(hC_old, 0.25 WD): an inlet of 1 m3/s
// would carry hC 1 into depth 1; cells already outside the bounds in still water.
TEST_F(LoadTest, BoundsOfAWetCell) {
  load_strip(10, 10.0, Shape::regular, sol::INLET_Q, sol::EXIT_H, 1.0);
  inflow(west_row) = 1.0;
  dt = 1e4;
  for (int c = 1; c <= 10; ++c) hC(c) = c <= 5 ? 0.1 : 0.4;
  substep();
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(hC(c), c <= 5 ? 0.1 : 0.25) << c;

  const struct {
    double start, WD, expected;
  } rows[] = {{0.4, 1.0, 0.25}, {0.4, 2.0, 0.4}, {-0.05, 1.0, -0.05}, {0.2, 0.5, 0.125}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "hC " << r.start << " depth " << r.WD);
    load_strip(10, 10.0, Shape::regular, sol::INLET_Q, sol::EXIT_H, 0.0);
    hC(4) = r.start;
    WD[3] = r.WD;
    substep();
    EXPECT_EQ(hC(4), r.expected);
  }
}

// Diffusion only for 0.01 < |SIGS| < 10, the 0.01 of single precision: the face diffusivity
// (SCR1) is VIS share / SIGS, or VIS / |SIGS| for a negative SIGS.
TEST_F(LoadTest, DiffusionSwitch) {
  const struct {
    double SIGS;
    double gamma;  // -1: diffusion off
  } rows[] = {{1000, -1}, {10, -1}, {9.99, 0.2 * 0.4 / 9.99}, {0.5, 0.2 * 0.4 / 0.5}, {-0.5, 0.2 / 0.5},
              {0.01, 0.2 * 0.4 / 0.01}, {0.0099999, -1}, {-0.0099999, -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.SIGS);
    load_strip(4, 4.0, Shape::regular, sol::INLET_SC, sol::EXIT_H, 1.0);
    run.SIGS = r.SIGS;
    VIS.assign(VIS.size(), 0.2);
    share.assign(share.size(), 0.4);
    scr[0].assign(scr[0].size(), -7.0);
    substep();
    const int inner = [&] {
      for (int f = 1; f <= m.NFACE; ++f)
        if (m.cell1(f) != m.cell2(f)) return f;
      return 0;
    }();
    EXPECT_NEAR(scr[0][static_cast<std::size_t>(inner - 1)], r.gamma < 0 ? -7.0 : r.gamma, 1e-14 * std::abs(r.gamma));
  }
  // the inlet of a discharge refuses the diffusion of the flow's own face rule
  load_strip(4, 4.0, Shape::regular, sol::INLET_Q, sol::EXIT_H, 1.0);
  run.SIGS = 0.5;
  soltest::expect_stop([&] { substep(); }, "Stopped in face_vis2.f90 NAVIS", sol::INLET_Q);
}

// IPRT 1: one solver line per class and sub-step; 3 adds the corrections, 9 SU and AP.
TEST_F(LoadTest, Diagnostics) {
  open_summary();
  std::size_t seen_lines = 0, seen_prime = 0, seen_su = 0;
  for (int IPRT : {0, 1, 3, 9}) {
    SCOPED_TRACE(IPRT);
    load_strip(5, 5.0, Shape::regular, sol::INLET_Q, sol::EXIT_H, 1.0, 2);
    inflow(west_row, 1) = inflow(west_row, 2) = 0.1;
    substep(IPRT);
    const std::string text = summary();
    const std::size_t lines = count_of(text, " CGS Solver: NV="), prime = count_of(text, "hc_prime at cells in NSED_SOLVE_CONC"),
                      su = count_of(text, "SU for Size Fraction in nsed_solve_conc getrhs");
    EXPECT_EQ(lines - seen_lines, IPRT >= 1 ? 2u : 0u);
    EXPECT_EQ(prime - seen_prime, IPRT >= 3 ? 2u : 0u);
    EXPECT_EQ(su - seen_su, IPRT >= 9 ? 2u : 0u);
    EXPECT_EQ(count_of(text, "AP for Size Fraction in nsed_solve_conc getrhs"), su);
    if (IPRT == 1) {
      EXPECT_NE(text.find(" CGS Solver: NV=  1 Itime Ipr =       7   1 INNER=    1 R0="), std::string::npos) << text;
      EXPECT_NE(text.find(" CGS Solver: NV=  2 Itime Ipr =       7   1 INNER="), std::string::npos) << text;
    }
    seen_lines = lines;
    seen_prime = prime;
    seen_su = su;
  }
}

}  // namespace suspended_load_test
