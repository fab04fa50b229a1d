// The sediment equation kit: links and net outflow on a 2 x 2 grid of squares, the boundary
// terms by face type, the correction form, the deferred correction of every scheme on a
// uniform line against the normalised-variable table, and the CGS solve: against a dense
// solve on a jittered grid, against the recurrence written out with dense matrices, and its
// stops and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "tests/solver/flow/linear_system.hpp"
#include "tests/solver/sediment/conc_fixture.hpp"

namespace nsed_kit_test {

using sedtest::ConcTest;
using sedtest::cview;
using sedtest::Vec;
using sedtest::view;
using sol::run;
using soltest::expect_stop;

struct KitTest : ConcTest {
  // The slot of cell c towards cell nb, or towards its outer face with outward normal (nx, ny)
  // when nb is c itself.
  int slot_to(int c, int nb, double nx = 0, double ny = 0) const {
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      if (m.LCLFC3(s) != nb) continue;
      const int f = m.LCLFC2(s);
      if (nb != c || (m.LOUT(s) * m.UNX(f) == nx && m.LOUT(s) * m.UNY(f) == ny)) return s;
    }
    return 0;
  }
  double link(int c, int nb, double nx = 0, double ny = 0) const {
    return ACOEF.at(static_cast<std::size_t>(slot_to(c, nb, nx, ny) - 1));
  }
};

// Cells of the 2 x 2 grid: 1 (0..1, 0..1), 2 east of it, 3 north of 1, 4 north of 2. The
// velocity (x, 0) gives the faces at x = 0, 1, 2 the fluxes 0, 1, 2: each cell loses 1 more
// than it gets. Diffusion 0.5 adds 0.5 to inner links (distance 1) and 1 to outer ones (0.5).
TEST_F(KitTest, LinksAndNetOutflowOnAGrid) {
  load_mesh(meshtest::grid(2, 2, false));
  for (int f = 1; f <= m.NFACE; ++f) {
    const double xf = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
    F(f) = m.AREA(f) * xf * m.UNX(f);
  }
  const Vec gamma(static_cast<std::size_t>(m.NFACE), 0.5);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    sol::nsed_links(mode, m, view(AP), view(ACOEF), cview(gamma), cview(qs));
    const double d_in = mode == 2 ? 0.5 : 0.0, d_out = mode == 2 ? 1.0 : 0.0;
    const struct {
      int c, nb;
      double nx, ny, expected;
    } rows[] = {
        {1, 2, 0, 0, d_in},       {2, 1, 0, 0, 1 + d_in},  // the face x = 1 carries 1 from 1 to 2
        {1, 1, -1, 0, d_out},     {2, 2, 1, 0, d_out},     // x = 0 carries nothing, x = 2 leaves
        {1, 3, 0, 0, d_in},       {3, 1, 0, 0, d_in},      // no flux across y = 1
        {3, 3, 0, 1, d_out},      {4, 3, 0, 0, 1 + d_in},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "cell " << r.c << " to " << r.nb);
      EXPECT_DOUBLE_EQ(link(r.c, r.nb, r.nx, r.ny), r.expected);
    }
    for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(AP[static_cast<std::size_t>(c - 1)], 1.0) << c;
  }
  expect_stop([&] { sol::nsed_links(3, m, view(AP), view(ACOEF), cview(gamma), cview(qs)); }, "Stopped in nsed_links", 1);
}

// The west faces of cells 1 and 3 take each type in turn, with hC 0.2 in every cell and the
// upwind links of a velocity (1, 0) (or (-1, 0): the face carries out of the cell).
TEST_F(KitTest, BoundaryTermsByType) {
  const struct {
    int type;
    double u, v;
    double su, sp;  // of cell 1 after the boundary terms (from 0)
  } rows[] = {
      {sol::FIX_H, 1, 0.5, 0.5 - 0.2, -1},  {sol::INLET_Q, 1, 0.5, 0.5 - 0.2, -1},
      {sol::INLET_SC, 1, 0.0, -0.2, -1},    {sol::INLET_V, 1, 0.5, 0.3, -1},
      {sol::EXIT_H, 1, 0.5, 0.3, -1},       {sol::INLET_Q, 1, -1, 0, -1e40},   // held cell
      {sol::INLET_Q, -1, 0.5, 0, 0},        {sol::EXIT_H, -1, -1, 0, 0},       // outflow: link only
      {sol::EXIT_EX, 1, 0.5, 0, 0},         {sol::SYMM, 1, 0.5, 0, 0},
      {sol::WALL, 1, 0.5, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " u " << r.u << " v " << r.v);
    load_mesh(meshtest::grid(2, 2, false));
    uniform_flux(r.u, 0);
    for (int c = 1; c <= 4; ++c) hC(c) = 0.2;
    sol::nsed_links(1, m, view(AP), view(ACOEF), {}, cview(qs));
    const int west1 = slot_to(1, 1, -1, 0), west3 = slot_to(3, 3, -1, 0);
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).ILINK == west1 || bt.row(b).ILINK == west3) {
        bt.row(b).ITYPE = -r.type;  // the sign of a type code is not read
        inflow(b) = r.v;
      }
    SU.assign(4, 0.0);
    SP.assign(4, 0.0);
    sol::nsed_bcf(1, m, bt, view(ACOEF), view(SU), view(SP), cview(hc), cview(qs), {bc.data(), 1, bt.NBDF});
    EXPECT_DOUBLE_EQ(SU[0], r.su);
    EXPECT_DOUBLE_EQ(SP[0], r.sp);
    EXPECT_DOUBLE_EQ(SU[2], r.su);
    // every boundary slot lost its link; the inner links stay
    EXPECT_EQ(link(1, 1, -1, 0), 0.0);
    EXPECT_EQ(link(1, 1, 0, -1), 0.0);
    EXPECT_EQ(link(r.u > 0 ? 2 : 1, r.u > 0 ? 1 : 2), 1.0);
  }
  for (int type : {sol::EXIT_AD, sol::BLOCK_FACE, 11}) {
    load_mesh(meshtest::grid(2, 2, false));
    bt.row(1).ITYPE = type;
    expect_stop([&] { sol::nsed_bcf(1, m, bt, view(ACOEF), view(SU), view(SP), cview(hc), cview(qs), {bc.data(), 1, bt.NBDF}); },
                "Stopped in nsed_bcf", type);
  }
}

// A boundary row without an inner cell (the side of an internal gate) is not touched.
TEST_F(KitTest, BoundaryRowsWithoutInnerCellSkipped) {
  load_mesh(meshtest::grid(2, 2, false));
  uniform_flux(1, 0);
  sol::nsed_links(1, m, view(AP), view(ACOEF), {}, cview(qs));
  const Vec before = ACOEF;
  for (int b = 1; b <= bt.NBDF; ++b) {
    bt.row(b).ITYPE = sol::EXIT_AD;  // would stop if read
    bt.row(b).ICELL = -bt.row(b).ICELL;
  }
  sol::nsed_bcf(1, m, bt, view(ACOEF), view(SU), view(SP), cview(hc), cview(qs), {bc.data(), 1, bt.NBDF});
  EXPECT_EQ(ACOEF, before);
}

// Cell 1 of the grid with links 0.5 to cells 2 and 3, net outflow 0.25, SU 0.1 and SP -0.3
// from earlier terms, hC 1 (old 0.8) beside 2 and 3 (cells 2 and 3); area 1 over dt 4.
TEST_F(KitTest, CorrectionForm) {
  load_mesh(meshtest::grid(2, 2, false));
  ACOEF.assign(ACOEF.size(), 0.0);
  ACOEF[static_cast<std::size_t>(slot_to(1, 2) - 1)] = 0.5;
  ACOEF[static_cast<std::size_t>(slot_to(1, 3) - 1)] = 0.5;
  AP = {0.25, 0, 0, 0};
  SU = {0.1, 0, 0, 0};
  SP = {-0.3, 0, 0, 0};
  hc = {1, 2, 3, 0};
  hc_old = {0.8, 2, 3, 0};
  sol::nsed_getrhs(m, view(AP), cview(ACOEF), view(SU), view(SP), cview(hc), cview(hc_old), m.VOL, m.VOL, 4.0, 0);
  EXPECT_DOUBLE_EQ(SU[0], 0.1 - 1 * 0.25 + 0.5 * (2 - 1) + 0.5 * (3 - 1) - (1 - 0.8) * 0.25);
  EXPECT_DOUBLE_EQ(SP[0], -0.3 - 0.25);
  EXPECT_DOUBLE_EQ(AP[0], 0.25 + 1.0 + 0.3 + 0.25);
  // a still cell with no links keeps a zero right-hand side and its storage on the diagonal
  EXPECT_DOUBLE_EQ(SU[3], 0.0);
  EXPECT_DOUBLE_EQ(AP[3], 0.25);
}

// A line of three unit squares: cells U, C, D with phi 0, t, 1 (or D, C, U with the flow
// reversed), so t is the normalised value of C and the face value between C and D, over the
// correction C_f = F (phi_f - phi_C) with no damping, is the normalised face value.
struct FaceCorrectionTest : KitTest {
  double face_value(int scheme, double t, bool reversed) {
    load_mesh(sedtest::strip(3, 3.0, sedtest::Shape::regular));
    run.SCHEME_VAR[1] = scheme;
    run.DAMP_VAR[1] = 0.0;
    uniform_flux(reversed ? -1.0 : 1.0, 0.0);
    hc = reversed ? Vec{1, t, 0} : Vec{0, t, 1};
    const int f = face_between(2, reversed ? 1 : 3);
    Vec C(static_cast<std::size_t>(m.NFACE), 9.0);
    SU.assign(3, 0.0);
    sol::nsed_face_correction(m, bt, cview(hc), view(C), view(SU), cview(qs));
    // the correction is conservative and the end faces carry none
    EXPECT_NEAR(SU[0] + SU[1] + SU[2], 0.0, 1e-15);
    for (int b = 1; b <= bt.NBDF; ++b) EXPECT_EQ(C[static_cast<std::size_t>(bt.row(b).IFACE - 1)], 0.0);
    return t + C[static_cast<std::size_t>(f - 1)] / qs[static_cast<std::size_t>(f - 1)];
  }
  int face_between(int a, int b) const {
    for (int s = m.first_slot(a); s <= m.last_slot(a); ++s)
      if (m.LCLFC3(s) == b) return m.LCLFC2(s);
    return 0;
  }
};

TEST_F(FaceCorrectionTest, SchemesOnAUniformLine) {
  const struct {
    int scheme;
    double (*expected)(double);
  } schemes[] = {
      {2, [](double t) { return 0.5 * (t + 1); }},
      {3, [](double t) { return 1.5 * t; }},
      {4, [](double t) { return 0.75 * t + 0.375; }},
      {5, [](double t) { return t <= 0 || t >= 1 ? t : t < 0.5 ? 1.5 * t : 0.5 * t + 0.5; }},
      {6, [](double t) { return t <= 0 || t >= 1 ? t : t < 2.0 / 3 ? 1.5 * t : 1.0; }},
      {7, [](double t) { return t <= 0 || t >= 1 ? t : t < 0.25 ? 2 * t : t < 0.75 ? t + 0.25 : 1.0; }},
      {8, [](double t) { return t <= 0 || t >= 1 ? t : t < 1.0 / 6 ? 3 * t : t < 5.0 / 6 ? 0.75 * t + 0.375 : 1.0; }},
  };
  for (const auto& s : schemes)
    for (double t : {-0.3, 0.1, 0.2, 0.5, 0.7, 0.8, 0.9, 1.4})
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << "scheme " << s.scheme << " t " << t << (reversed ? " reversed" : ""));
        EXPECT_NEAR(face_value(s.scheme, t, reversed), s.expected(t), 1e-12);
      }
}

TEST_F(FaceCorrectionTest, DampingAndUnknownSchemes) {
  for (int scheme = 2; scheme <= 8; ++scheme) {
    load_mesh(sedtest::strip(3, 3.0, sedtest::Shape::regular));
    run.SCHEME_VAR[1] = scheme;
    run.DAMP_VAR[1] = 1.0;
    uniform_flux(1.0, 0.0);
    hc = {0, 0.4, 1};
    Vec C(static_cast<std::size_t>(m.NFACE), 9.0);
    SU = {0.1, 0.2, 0.3};
    sol::nsed_face_correction(m, bt, cview(hc), view(C), view(SU), cview(qs));
    EXPECT_EQ(C, Vec(C.size(), 0.0)) << scheme;
    EXPECT_EQ(SU, (Vec{0.1, 0.2, 0.3})) << scheme;
  }
  for (int scheme : {1, 9}) {
    run.SCHEME_VAR[1] = scheme;
    Vec C(static_cast<std::size_t>(m.NFACE));
    expect_stop([&] { sol::nsed_face_correction(m, bt, cview(hc), view(C), view(SU), cview(qs)); },
                "Not ready in nsed_turbidity_solver", 1);
  }
}

// ---- the solve ----

// A 10 x 5 grid of squares with its inner vertices jittered: the convection of a velocity
// (1, 0.4) and diffusion 0.05, its boundary faces closed, assembled by the kit for a step of
// 20 s with hC from a smooth field.
struct SolveTest : KitTest {
  void assemble() {
    meshtest::MeshInput mesh = meshtest::grid(10, 5, false);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
      const double x = mesh.x[iv], y = mesh.y[iv];
      if (x <= 0 || x >= 10 || y <= 0 || y >= 5) continue;
      mesh.x[iv] += 0.28 * std::sin(3.1 * x + 1.3 * y);
      mesh.y[iv] += 0.25 * std::cos(2.3 * x - 1.7 * y);
    }
    load_mesh(mesh);
    uniform_flux(1.0, 0.4);
    for (int c = 1; c <= m.NCELL; ++c) hC(c) = 0.1 + 0.05 * std::sin(m.CELL_X(c)) * std::cos(m.CELL_Y(c));
    hc_old.assign(hc.size(), 0.1);
    const Vec gamma(static_cast<std::size_t>(m.NFACE), 0.05);
    SU.assign(SU.size(), 0.0);
    SP.assign(SP.size(), 0.0);
    sol::nsed_links(2, m, view(AP), view(ACOEF), cview(gamma), cview(qs));
    sol::nsed_bcf(1, m, bt, view(ACOEF), view(SU), view(SP), cview(hc), cview(qs), {bc.data(), 1, bt.NBDF});
    sol::nsed_getrhs(m, view(AP), cview(ACOEF), view(SU), view(SP), cview(hc), cview(hc_old), m.VOL, m.VOL, 20.0, 0);
  }
  // The assembled system as rows of the linear-solver tests (a copy with its own vectors).
  kittest::System system() const {
    std::vector<kittest::Row> rows;
    for (int c = 1; c <= m.NCELL; ++c) {
      kittest::Row row;
      for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) row.push_back({m.LCLFC3(s), ACOEF[static_cast<std::size_t>(s - 1)]});
      rows.push_back(row);
    }
    return kittest::System(rows, AP, SU);
  }
  sol::CgsReport solve(kittest::System& sys, int IPRT = 0) {
    return sol::nsed_cgs(3, sys.matrix(), sys.view(sys.d), sys.view(sys.D), sys.view(sys.b), sys.work(), sys.view(sys.x),
                         IPRT, 12);
  }
};

// The solve stops once the preconditioned residual has fallen by 1e8 (its square by 1e16):
// the solution carries that much of the first error, 1e-8 of its size here, and no more.
TEST_F(SolveTest, AgainstADenseSolve) {
  assemble();
  kittest::System sys = system();
  const Vec exact = sys.dense_solve(sys.b);
  const sol::CgsReport rep = solve(sys);
  EXPECT_GT(rep.count, 1);
  EXPECT_EQ(rep.failed, 0);
  EXPECT_LT(rep.R1, 1e-8 * rep.R0);
  double scale = 0;
  for (double v : exact) scale = std::max(scale, std::abs(v));
  for (std::size_t i = 0; i < exact.size(); ++i) EXPECT_NEAR(sys.x[i], exact[i], 1e-7 * scale) << i;
}

// The recurrence with dense matrices: the DILU diagonal, M = (Delta + L) Delta^-1 (Delta + U)
// solved by elimination, and the CGS steps, stopping at the same ratio.
TEST_F(SolveTest, IteratesFollowTheRecurrence) {
  assemble();
  kittest::System sys = system();
  const std::size_t n = sys.d.size();
  const Vec A = sys.dense();
  const auto at = [&](std::size_t i, std::size_t j) { return A[i * n + j]; };
  Vec delta(n);
  for (std::size_t i = 0; i < n; ++i) {
    double sigma = 0;
    for (std::size_t j = 0; j < i; ++j) sigma += at(i, j) * at(j, i) / delta[j];
    delta[i] = at(i, i) - sigma < 1e-20 ? at(i, i) : at(i, i) - sigma;
  }
  const auto Minv = [&](Vec z) {  // forward with (Delta + L), then (Delta + U) after Delta
    Vec w(n);
    for (std::size_t i = 0; i < n; ++i) {
      double s = z[i];
      for (std::size_t j = 0; j < i; ++j) s -= at(i, j) * w[j];
      w[i] = s / delta[i];
    }
    for (std::size_t i = 0; i < n; ++i) w[i] *= delta[i];
    Vec y(n);
    for (std::size_t i = n; i-- > 0;) {
      double s = w[i];
      for (std::size_t j = i + 1; j < n; ++j) s -= at(i, j) * y[j];
      y[i] = s / delta[i];
    }
    return y;
  };
  const auto MinvA = [&](const Vec& p) {
    Vec y(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) y[i] += at(i, j) * p[j];
    return Minv(y);
  };
  const auto dot = [&](const Vec& a, const Vec& b) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
  };
  const Vec rhat = Minv(sys.b);
  Vec r = rhat, p = rhat, u = rhat, x(n, 0.0);
  const double rho0 = dot(rhat, rhat);
  double rho = rho0;
  int count = 0;
  for (;;) {
    const Vec v = MinvA(p);
    const double alpha = dot(rhat, u) / (dot(rhat, v) + 1e-40);
    Vec q(n), s(n);
    for (std::size_t i = 0; i < n; ++i) {
      q[i] = u[i] - alpha * v[i];
      s[i] = alpha * (u[i] + q[i]);
      x[i] += s[i];
    }
    const Vec As = MinvA(s);
    for (std::size_t i = 0; i < n; ++i) r[i] -= As[i];
    const double rho_new = dot(rhat, r);
    ++count;
    if (dot(r, r) / rho0 < 1e-16 || count == 200) break;
    const double gamma = rho_new / (rho + 1e-40);
    for (std::size_t i = 0; i < n; ++i) {
      u[i] = r[i] + gamma * q[i];
      p[i] = r[i] + 2 * gamma * q[i] + gamma * gamma * p[i];
    }
    rho = rho_new;
  }
  const sol::CgsReport rep = solve(sys);
  EXPECT_EQ(rep.count, count);
  EXPECT_NEAR(rep.R0, std::sqrt(rho0), 1e-12 * std::sqrt(rho0));
  EXPECT_NEAR(rep.R1, std::sqrt(dot(r, r)), 1e-6 * std::sqrt(dot(r, r)));
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(sys.x[i], x[i], 1e-12 * std::abs(x[i]) + 1e-16) << i;
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(1 / sys.D[i], delta[i], 1e-12 * std::abs(delta[i])) << i;
}

// A right-hand side below the threshold makes no iteration and returns x = 0; the summary
// line says so.
TEST_F(SolveTest, NegligibleRightHandSide) {
  assemble();
  open_summary();
  for (double b : {0.0, 1e-14}) {
    kittest::System sys = system();
    sys.b.assign(sys.b.size(), 0.0);
    sys.b[7] = b * sys.d[7];
    const sol::CgsReport rep = solve(sys, 1);
    EXPECT_EQ(rep.count, 0);
    EXPECT_EQ(sys.x, Vec(sys.x.size(), 0.0));
  }
  EXPECT_NE(summary().find(" CGS Solver: NV=  3 Itime Ipr =      12   1 INNER=    0 R0= 0.000E+00 R1= 0.000E+00"),
            std::string::npos)
      << summary();
}

// A system CGS cannot reduce: a ring of six cells with links 1 to both neighbours and a
// diagonal 1 is singular, and the right-hand side lies outside its range. After 200
// iterations the residual is far above the first one: x comes back 0, not the last iterate.
TEST_F(SolveTest, DivergingSystemGivesZero) {
  std::vector<kittest::Row> rows;
  const int n = 6;
  for (int c = 1; c <= n; ++c) rows.push_back({{c % n + 1, 1.0}, {(c + n - 2) % n + 1, 1.0}, {c, 0.0}});
  kittest::System sys(rows, Vec(n, 1.0), Vec{1, 0, 0, 0, 0, 0});
  const sol::CgsReport rep = sol::nsed_cgs(1, sys.matrix(), sys.view(sys.d), sys.view(sys.D), sys.view(sys.b), sys.work(),
                                           sys.view(sys.x), 0, 1);
  EXPECT_EQ(rep.count, 200);
  EXPECT_GT(rep.R1, rep.R0);
  EXPECT_EQ(rep.failed, 1);
  EXPECT_EQ(sys.x, Vec(n, 0.0));
}

// The product and the sweeps take rows of 3 to 6 slots: a seven-sided cell stops them.
TEST_F(SolveTest, SevenSidedCellStops) {
  std::vector<kittest::Row> rows(2, kittest::Row(3, {1, 0.0}));
  rows[0] = kittest::Row(7, {2, 0.1});
  rows[1] = {{1, 0.1}, {2, 0.0}, {2, 0.0}};
  kittest::System sys(rows, {1, 1}, {1, 1});
  expect_stop([&] { sol::MtxVct(sys.matrix(), sys.view(sys.d), sys.view(sys.b), sys.view(sys.x)); }, "Not ready in MtxVct",
              1);
  expect_stop([&] { sol::precon(sys.matrix(), sys.view(sys.d), sys.view(sys.D), sys.view(sys.x), sys.view(sys.r)); },
              "Not ready in precon", 1);
  expect_stop([&] { solve(sys); }, "Not ready in precon", 1);
}

}  // namespace nsed_kit_test
