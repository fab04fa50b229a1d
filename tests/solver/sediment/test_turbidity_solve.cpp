// The concentration of a class under a turbidity current (nsed_turbidity_SOLVE): still and
// uniform fields, the diffusion switch, the bounds, held and fed inlet cells, the stops, the
// damping near the front, dilution by the entrained water, and the whole solve against a
// dense elimination of the equation written out cell by cell on a jittered mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/sediment/nsed_turbidity_solve.hpp"
#include "tests/solver/sediment/turbidity_fixture.hpp"

namespace turbidity_solve_test {

using sedtest::Vec;
using sol::run;
using soltest::expect_stop;

struct TurbiditySolveTest : sedtest::TurbidityTest {
  Vec WDO;
  void load(const meshtest::MeshInput& mesh) {
    load_current(mesh);
    WDO = depth;
    dt = 10.0;
    run.TC_DAMP = 0.0;
    run.TC_THICKNESS = 0.0;
  }
  sol::TurbidityConc arrays() {
    sol::TurbidityConc s;
    s.conc = {hc.data(), m.NCELL, nclass};
    s.conc_old = {hc_old.data(), m.NCELL, nclass};
    s.susp_frac = {share.data(), m.NCELL, nclass};
    s.sed_bc = {bc.data(), nclass, bt.NBDF};
    s.res = sedtest::view(res);
    s.WDO = sedtest::cview(WDO);
    s.VIS = sedtest::cview(VIS);
    s.WD = sedtest::cview(depth);
    s.CONV = sedtest::cview(CONV);
    s.S_MASS = sedtest::cview(S_MASS);
    s.cell_wet = std::span<const int>(ct);
    s.dryf = std::span<const int>(dryf_marks);
    s.dt = dt;
    return s;
  }
  // One sub-step of class 1 from C: the old level is the present one.
  void step(int IPRT = 0) {
    hc_old = hc;
    sol::nsed_turbidity_SOLVE(1, m, bt, arrays(), equation(), 5, IPRT);
  }
};

using sedtest::jittered;

TEST_F(TurbiditySolveTest, UniformFieldWithoutInflowMakesNoPass) {
  load(jittered(5, 4));
  face_velocity(1.0, 0.4);  // through closed walls: the advective form sees no difference
  hc.assign(hc.size(), 0.03);
  open_summary();
  step(1);
  for (const double c : hc) EXPECT_EQ(c, 0.03);
  EXPECT_EQ(res[0], 1e-20);
  EXPECT_NE(summary().find(" CGS Solver: NV=  1 Itime Ipr =       5   1 INNER=    0"), std::string::npos);
}

TEST_F(TurbiditySolveTest, DiffusionSwitch) {
  struct Case {
    double SIGS, share;
    bool diffuses;
  };
  const Case cases[] = {{1000, 1, false}, {10, 1, false}, {0.01, 1, true}, {0.5, 1, true},
                        {0.5, 0, false},  // the suspended share weighs the viscosity
                        {-0.5, 0, true},  // a negative SIGS takes the viscosity alone
                        {-10, 0, false}};
  for (const Case& c : cases) {
    load(jittered(5, 4));
    run.SIGS = c.SIGS;
    VIS.assign(VIS.size(), 0.2);
    share.assign(share.size(), c.share);
    for (int i = 1; i <= m.NCELL; ++i) hc[at(i)] = m.CELL_X(i) < 2.5 ? 0.02 : 0.0;
    const Vec before = hc;
    step();
    double moved = 0, total = 0, total0 = 0;
    for (int i = 1; i <= m.NCELL; ++i) {
      moved += std::abs(hc[at(i)] - before[at(i)]);
      total += m.VOL(i) * hc[at(i)];
      total0 += m.VOL(i) * before[at(i)];
    }
    EXPECT_EQ(moved > 1e-6, c.diffuses) << c.SIGS << " " << c.share;
    // at uniform depth diffusion keeps the sediment, to the solve's 1e-8 of its first residual
    EXPECT_NEAR(total, total0, 1e-9 * total0) << c.SIGS;
  }
}

TEST_F(TurbiditySolveTest, BoundsAndDryCells) {
  load(meshtest::grid(4, 1, false));
  hc = {0.3, 0.3, -0.01, 0.3};
  ct = {1, -2, 1, 1};
  face_velocity(0, 0);
  S_MASS = {0, 0, 0, 0.5};  // cell 4 drops to 0.3 2 / (2 + 5) < 0.25 and stays
  step();
  EXPECT_EQ(hc[0], 0.25);   // above: min(C_old, 0.25)
  EXPECT_EQ(hc[1], 0.3);    // a dry cell keeps its value
  EXPECT_EQ(hc[2], -0.01);  // below: min(C_old, 0.25)
  EXPECT_NEAR(hc[3], 0.3 * 2 / 7, 1e-12);
}

// A strip of four cells carrying u = 1 in from an INLET-V end: a value of 0 or more feeds the
// first cell, a negative one holds it.
TEST_F(TurbiditySolveTest, InletValues) {
  for (const double B : {0.004, -1.0}) {
    load(sedtest::strip(4, 4.0, sedtest::Shape::regular));
    strip_ends(4, sol::INLET_V, sol::EXIT_EX);
    face_velocity(1.0, 0.0);
    hc.assign(4, 0.01);
    inflow(west_row) = B;
    step();
    if (B >= 0) {
      // (2 / 10 + 1) C1 = 0.2 0.01 + B: the old depth over the step, the inflow link and B
      EXPECT_NEAR(hc[0], (0.2 * 0.01 + B) / 1.2, 1e-12);
    } else {
      for (const double c : hc) EXPECT_NEAR(c, 0.01, 1e-12);
    }
  }
}

TEST_F(TurbiditySolveTest, Stops) {
  load(sedtest::strip(3, 3.0, sedtest::Shape::regular));
  run.SCHEME_VAR[1] = 9;
  expect_stop([&] { step(); }, "Not ready in nsed_turbidity_solver", 1);
  load(sedtest::strip(3, 3.0, sedtest::Shape::regular));
  strip_ends(3, sol::EXIT_AD, sol::EXIT_EX);
  expect_stop([&] { step(); }, "Stopped in nsed_bcf", 8);
}

// Six squares, the last two dry: the front cell is 4. Every wet cell is diluted by S_MASS
// over its storage E, the old depth, damped near the front.
TEST_F(TurbiditySolveTest, FrontDamping) {
  struct Case {
    double damp, thickness;
    std::vector<int> damped;
  };
  const Case cases[] = {{0.0, 5.0, {}}, {0.5, 0.0, {4}}, {0.5, 1.0, {3, 4}}, {0.5, 2.5, {2, 3, 4}}, {1e-11, 5.0, {}}};
  for (const Case& c : cases) {
    load(meshtest::grid(6, 1, false));
    run.TC_DAMP = c.damp;
    run.TC_THICKNESS = c.thickness;
    ct = {1, 1, 1, 1, -2, -2};
    hc.assign(6, 0.02);
    S_MASS.assign(6, 0.01);
    step();
    for (int i = 1; i <= 4; ++i) {
      const bool damped = std::find(c.damped.begin(), c.damped.end(), i) != c.damped.end();
      const double E = 2.0 * (damped ? 1 - c.damp : 1.0);
      EXPECT_NEAR(hc[at(i)], 0.02 * E / (E + 0.01 * dt), 1e-14) << c.thickness << " " << i;
    }
    EXPECT_EQ(hc[4], 0.02);
  }
}

// The equation written out cell by cell and solved by elimination: upwind links of the face
// discharge, an inflowing INLET-V face feeding cell 1 with B, dilution and the old depth.
TEST_F(TurbiditySolveTest, AgainstADenseElimination) {
  load(jittered(5, 4));
  ASSERT_EQ(m.NCELL, 20);
  face_velocity(1.0, 0.4);
  int inlet = 0;
  for (int b = 1; b <= bt.NBDF; ++b)
    if (bt.row(b).ICELL == 1 && m.UNX(bt.row(b).IFACE) * m.LOUT(bt.row(b).ILINK) < -0.5) inlet = b;
  ASSERT_GT(inlet, 0);
  bt.row(inlet).ITYPE = sol::INLET_V;
  inflow(inlet) = 0.003;
  for (int i = 1; i <= 20; ++i) {
    hc[at(i)] = 0.01 + 0.005 * std::sin(1.7 * i);
    S_MASS[at(i)] = 1e-3 * (1 + std::cos(0.9 * i));
    WDO[at(i)] = 1.0 + 0.3 * std::sin(0.4 * i);
  }
  const Vec C0 = hc;
  run.IPRT = 0;
  step();

  const int n = 20;
  std::vector<Vec> A(static_cast<std::size_t>(n), Vec(static_cast<std::size_t>(n + 1), 0.0));
  for (int P = 1; P <= n; ++P) {
    Vec& row = A[at(P)];
    const double t = WDO[at(P)] * m.VOL(P) / dt;
    row[at(P)] += t + S_MASS[at(P)] * m.VOL(P);
    row[static_cast<std::size_t>(n)] = t * C0[at(P)];
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int f = m.LCLFC2(s), N = m.LCLFC3(s);
      const double a = std::max(0.0, -m.LOUT(s) * CONV[static_cast<std::size_t>(f - 1)]);
      if (N == P) {  // a boundary face: only the inlet feeds
        if (P == 1 && f == bt.row(inlet).IFACE) {
          row[at(P)] += a;
          row[static_cast<std::size_t>(n)] += 0.003;
        }
        continue;
      }
      row[at(P)] += a;
      row[at(N)] -= a;
    }
  }
  for (int k = 0; k < n; ++k)
    for (int r = k + 1; r < n; ++r) {
      const double q = A[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] / A[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
      for (int j = k; j <= n; ++j) A[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] -= q * A[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
    }
  Vec x(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    double s = A[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
    for (int j = k + 1; j < n; ++j) s -= A[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    x[static_cast<std::size_t>(k)] = s / A[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
  }
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(hc[at(i)], x[at(i)], 1e-10) << i;
  EXPECT_GT(std::abs(hc[0] - C0[0]), 1e-4);
}

// Higher-order schemes only move the right-hand side: a uniform field stays uniform under
// every scheme.
TEST_F(TurbiditySolveTest, SchemesOnTheRightHandSide) {
  for (int scheme = 1; scheme <= 8; ++scheme) {
    load(jittered(5, 4));
    run.SCHEME_VAR[1] = scheme;
    face_velocity(0.3, 0.1);
    hc.assign(hc.size(), 0.02);
    step();
    for (const double c : hc) EXPECT_NEAR(c, 0.02, 1e-15) << scheme;
  }
}

}  // namespace turbidity_solve_test

namespace turbidity_physics_test {

using sedtest::Vec;
using sol::run;

struct TurbidityPhysicsTest : turbidity_solve_test::TurbiditySolveTest {};

// A still basin of uniform C0 entraining water at e: each step dilutes by h / (h + e dt),
// which tends to C0 exp(-e t / h) at first order in dt.
TEST_F(TurbidityPhysicsTest, StillBasinDilutes) {
  const double C0 = 0.02, e = 1e-3, h = 2.0, t = 400.0;
  double previous_error = 0;
  for (const int n : {20, 40}) {
    load(sedtest::jittered(5, 4));
    hc.assign(hc.size(), C0);
    S_MASS.assign(S_MASS.size(), e);
    dt = t / n;
    for (int step = 0; step < n; ++step) {
      WDO = depth;
      this->step();
    }
    const double discrete = C0 * std::pow(h / (h + e * dt), n), exact = C0 * std::exp(-e * t / h);
    for (const double c : hc) EXPECT_NEAR(c, discrete, 1e-12 * C0) << n;
    const double error = std::abs(hc[0] - exact);
    EXPECT_LT(error, C0 * n * std::pow(e * dt / h, 2)) << n;  // the sum of first-order local errors
    if (previous_error > 0) {
      EXPECT_NEAR(previous_error / error, 2.0, 0.05);  // first order
    }
    previous_error = error;
  }
}

// With no sources, the Richardson number an inflowing face brings travels down a strip at the
// flow speed: after t the half-way value stands within one cell of U t.
TEST_F(TurbidityPhysicsTest, RichardsonStepTravelsAtTheFlowSpeed) {
  for (const sedtest::Shape shape : {sedtest::Shape::regular, sedtest::Shape::slanted}) {
    load_current(sedtest::strip(60, 60.0, shape));
    strip_ends(60, sol::INLET_V, sol::EXIT_EX);
    C.assign(C.size(), 0.0);
    C[0] = 0.01;  // the inflow value g' h C / |Ub|^2 of the first cell
    U.assign(U.size(), 1.0);
    face_velocity(1.0, 0.0);
    bt.RBND(run.NVU, west_row) = 1.0;
    run.DT = 0.5;
    const double B = 1.65 * 9.807 * 2.0 * 0.01;
    const int steps = 50;
    for (int n = 0; n < steps; ++n) {
      RIO = RI;
      solve_ri();
    }
    double front = 0;
    for (int c = 1; c < 60; ++c)
      if (RI[at(c)] >= 0.5 * B && RI[at(c + 1)] < 0.5 * B) {
        const double x1 = m.CELL_X(c), x2 = m.CELL_X(c + 1);
        front = x1 + (x2 - x1) * (RI[at(c)] - 0.5 * B) / (RI[at(c)] - RI[at(c + 1)]);
      }
    EXPECT_NEAR(front, 1.0 * steps * run.DT, 1.0) << static_cast<int>(shape);
    for (const double r : RI) EXPECT_LE(r, B * (1 + 1e-12));  // upwind makes no new extremes
  }
}

}  // namespace turbidity_physics_test
