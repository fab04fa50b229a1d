// The pieces of the k and epsilon equations: the production of a linear velocity field
// against its exact gradient (with an acting internal gate), the sources of both models with
// their bed production and the uniform-flow equilibrium they hold, and the boundary terms by
// face type with the wall values.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/flow/k_epsilon.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "tests/solver/flow/kit_fixture.hpp"
#include "tests/solver/mesh/gradient_fixture.hpp"

namespace {

using kittest::KitTest;
using meshtest::GradientTest;
using sol::run;

// u = 0.4 + 0.3 x - 0.7 y, v = -0.2 + 0.5 x + 0.25 y: G = 2 (0.3^2 + 0.25^2) + (-0.7 + 0.5)^2.
double u_of(double x, double y) { return 0.4 + 0.3 * x - 0.7 * y; }
double v_of(double x, double y) { return -0.2 + 0.5 * x + 0.25 * y; }
constexpr double exact_G = 2 * (0.09 + 0.0625) + 0.04;

struct ProductionTest : GradientTest {
  std::vector<double> uf, vf, G, ux, uy, vx, vy;
  // The velocity at the midpoint of every face, and the output vectors.
  void faces() {
    uf.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    vf = uf;
    for (int f = 1; f <= m.NFACE; ++f) {
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), y = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f)));
      uf[static_cast<std::size_t>(f - 1)] = u_of(x, y);
      vf[static_cast<std::size_t>(f - 1)] = v_of(x, y);
    }
    G.assign(static_cast<std::size_t>(m.NCELL), -1.0);
    ux = uy = vx = vy = G;
  }
  void production(int mode) {
    sol::gen(mode, m, bt, std::span<const double>(uf), std::span<const double>(vf), view(G),
             {view(ux), view(uy), view(vx), view(vy)});
  }
};

TEST_F(ProductionTest, LinearFieldGivesItsExactGradient) {
  load_grid();
  faces();
  production(1);
  for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(G[static_cast<std::size_t>(c - 1)], exact_G, 1e-13) << c;
  production(2);
  for (std::size_t c = 0; c < ux.size(); ++c) {
    EXPECT_NEAR(ux[c], 0.3, 1e-13);
    EXPECT_NEAR(uy[c], -0.7, 1e-13);
    EXPECT_NEAR(vx[c], 0.5, 1e-13);
    EXPECT_NEAR(vy[c], 0.25, 1e-13);
  }
  soltest::expect_stop([&] { production(3); }, "Stopped in solve_k.f90 IGO", 3);
}

// The gate face between cells 5 and 6 carries no face velocity (the face values leave it 0);
// each side's row gives the velocity of its side, here the field's own, so the gradients of
// the two cells come out exact again.
TEST_F(ProductionTest, AnActingGateIsAFaceOfEachSide) {
  load_grid(3, true);
  run.NBDF_ZTB = 2;
  faces();
  const int f = gate_face;
  const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), y = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f)));
  uf[static_cast<std::size_t>(f - 1)] = vf[static_cast<std::size_t>(f - 1)] = 0.0;
  for (int b = bt.NBDF_MESH + 1; b <= bt.NBDF; ++b) {
    bt.RBND(run.NVU, b) = u_of(x, y);
    bt.RBND(run.NVV, b) = v_of(x, y);
  }
  production(1);
  for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(G[static_cast<std::size_t>(c - 1)], exact_G, 1e-13) << c;
  production(2);
  for (std::size_t c : {4u, 5u}) {
    EXPECT_NEAR(ux[c], 0.3, 1e-13);
    EXPECT_NEAR(uy[c], -0.7, 1e-13);
    EXPECT_NEAR(vx[c], 0.5, 1e-13);
    EXPECT_NEAR(vy[c], 0.25, 1e-13);
  }
  // a closed gate adds nothing: the cells beside it see the face's 0
  bt.row(bt.NBDF).BD_ID = 0;
  production(1);
  EXPECT_NEAR(G[4], exact_G, 1e-13);
  EXPECT_GT(std::abs(G[5] - exact_G), 1e-3);
  bt.row(bt.NBDF).BD_ID = 1;
  bt.row(bt.NBDF).ITYPE = sol::EXIT_H;
  soltest::expect_stop([&] { production(1); }, "Stopped in GEN solve_k.f90 ITYPE", sol::EXIT_H);
  bt.row(bt.NBDF).ICELL = 6;
  soltest::expect_stop([&] { production(1); }, "Stopped in GEN in solve_k.f90 WRONG ICELL", 6);
}

// Four cells: wet; dry; wet of another kind (cell_type 2); wet but shallower than WD_MIN.
struct SourceTest : soltest::SolverTest {
  std::vector<int> cell_type{1, -2, 2, 1};
  std::vector<double> u{0.6, 0.6, 0.6, 0.6}, v{0.8, 0.8, 0.8, 0.8};  // |V| = 1 m/s
  std::vector<double> tk{0.01, 0.01, 0.01, 0.01}, ed{0.002, 0.002, 0.002, 0.002};
  std::vector<double> wd{2.0, 2.0, 2.0, 0.0005}, n{0.03, 0.03, 0.03, 0.03}, vol{2.5, 2.5, 2.5, 2.5};
  std::vector<double> vist{0.004, 0.004, 0.004, 0.004}, G{0.5, 0.5, 0.5, 0.5};
  std::vector<double> su, sp;
  void SetUp() override {
    SolverTest::SetUp();
    run.NCELL = 4;
  }
  // The constants of MOD_TURB as the settings of the full 2-D solver give them (WD_MIN 0.001).
  static void model(int MOD_TURB) {
    run.MOD_SOLVER = 3;
    run.MOD_TURB = MOD_TURB;
    sol::set_parameter();
  }
  void sources(int mode) {
    su.assign(4, -1.0);
    sp = su;
    const sol::KEpsilonCells cells{std::span<const int>(cell_type), std::span<const double>(u),
                                   std::span<const double>(v),         std::span<const double>(tk),
                                   std::span<const double>(ed),        std::span<const double>(wd),
                                   std::span<const double>(n),         std::span<const double>(vol),
                                   std::span<const double>(vist),      std::span<const double>(G)};
    sol::src_ke(mode, cells, std::span<double>(su), std::span<double>(sp));
  }
};

// The bed sources of a cell of depth h and Manning n at speed |V|.
double bed_cf(double n, double h) { return 9.808 * n * n / std::cbrt(h); }
double bed_k(double n, double h, double speed) { return bed_cf(n, h) * std::pow(speed, 3); }
double bed_e(double n, double h, double speed) {
  return 3.6 * run.CE2 * std::sqrt(run.CMU) * std::pow(bed_cf(n, h), 1.25) * std::pow(speed, 4) / h;
}

TEST_F(SourceTest, BothEquationsOfBothModels) {
  const double h = 2.0, A = 2.5, k = 0.01, eps = 0.002, nut = 0.004, g = 0.5;
  for (const int MOD_TURB : {3, 4}) {
    model(MOD_TURB);
    const double omega = run.CMU * k / nut;
    const double eta = std::sqrt(g) / omega;
    const double C1 = MOD_TURB == 3 ? run.CE1 : run.CE1 - eta * (1 - eta / 4.38) / (1 + 0.015 * eta * eta * eta);
    const double P = h * nut * g + bed_k(0.03, h, 1.0);
    const struct {
      int mode;
      double su, sp;
    } rows[] = {
        {1, (P - h * k * omega) * A, (-P / (2 * k) - 2 * h * omega) * A},
        {2, ((C1 * nut * g - run.CE2 * eps) * h * omega + bed_e(0.03, h, 1.0)) * A, -h * (2 * run.CE2 - 1) * omega * A},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(MOD_TURB * 10 + r.mode);
      sources(r.mode);
      EXPECT_NEAR(su[0], r.su, 2e-5 * std::abs(r.su));
      EXPECT_NEAR(sp[0], r.sp, 2e-5 * std::abs(r.sp));
      for (std::size_t c : {1u, 2u, 3u}) {  // dry, another kind, too shallow
        EXPECT_EQ(su[c], 0.0) << c;
        EXPECT_EQ(sp[c], 0.0) << c;
      }
    }
  }
  soltest::expect_stop([&] { sources(3); }, "Stopped in src_ke in solev_k.f90", 5);
}

// The RNG coefficient C1* = CE1 - eta (1 - eta / 4.38) / (1 + 0.015 eta^3) at eta = sqrt(G) / omega,
// read back from the epsilon source of a cell without bed production (at rest).
TEST_F(SourceTest, RngCoefficient) {
  model(4);
  u.assign(4, 0.0);
  v = u;
  const double h = 2.0, A = 2.5, k = 0.01, eps = 0.002, nut = 0.004;
  const double omega = run.CMU * k / nut;
  const struct {
    double eta, C1;
  } rows[] = {{0.5, 0.9779065507880487}, {1.0, 0.6597147805744875}, {4.38, 1.42}, {10.0, 2.2219406392694063}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.eta);
    G.assign(4, std::pow(r.eta * omega, 2));
    sources(2);
    const double C1 = (su[0] / (A * h * omega) + run.CE2 * eps) / (nut * G[0]);
    EXPECT_NEAR(C1, r.C1, 1e-6);
  }
}

// Uniform flow: no shear production (G = 0), k and epsilon at the equilibrium of the bed
// sources, k = c_f^(3/4) U^2 / (3.6 sqrt(CMU)) and epsilon = c_f U^3 / h with the eddy
// viscosity they imply, nu_t = sqrt(c_f) U h / 12.96: neither equation has a net source.
// A turbidity current takes its bed sources from n alone.
TEST_F(SourceTest, UniformFlowEquilibrium) {
  const struct {
    int MOD_TURB, MOD_TURBIDITY;
  } rows[] = {{3, 0}, {4, 0}, {3, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.MOD_TURB * 10 + r.MOD_TURBIDITY);
    model(r.MOD_TURB);
    run.MOD_TURBIDITY = r.MOD_TURBIDITY;
    const double h = 2.0, U = 1.0, cf = r.MOD_TURBIDITY == 0 ? bed_cf(0.03, h) : 0.03;
    const double ke = std::pow(cf, 0.75) * U * U / (3.6 * std::sqrt(run.CMU)), ee = cf * U * U * U / h;
    const double nut = run.CMU * ke * ke / ee;
    if (r.MOD_TURBIDITY == 0) {
      EXPECT_NEAR(nut, std::sqrt(cf) * U * h / 12.96, 1e-15);
    }
    tk.assign(4, ke);
    ed.assign(4, ee);
    vist.assign(4, nut);
    G.assign(4, 0.0);
    for (const int mode : {1, 2}) {
      sources(mode);
      const double scale = mode == 1 ? cf * U * U * U * 2.5 : ee * ee / ke * h * 2.5;
      EXPECT_NEAR(su[0] / scale, 0.0, 1e-5) << "mode " << mode;
    }
  }
}

// A strip of three unit squares; every outer face a symmetry line but the one under test.
// Links 0.7 on every slot, SU 0.1 and SP -0.2 in every cell, k 0.01, 0.02, 0.03.
struct KEpsilonBoundaryTest : KitTest {
  std::vector<double> flux, su, sp, phi, phi_old, tk;
  int outer = 0, b = 0;  // the east face of cell 3 and its row
  void SetUp() override {
    KitTest::SetUp();
    load_strip();
    for (int r = 1; r <= bt.NBDF; ++r) bt.row(r).ITYPE = sol::SYMM;
    outer = outer_face(3, 1, 0);
    b = row_of_face(outer);
    flux.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  }
  void terms(int code, int type, double outflow) {
    bt.row(b).ITYPE = type;
    const sol::OneBased<double> acoef = real(sol::pool.rs.ACOEF);
    for (int s = 1; s <= m.last_slot(3); ++s) acoef(s) = 0.7;
    flux[static_cast<std::size_t>(outer - 1)] = outflow * m.LOUT(bt.row(b).ILINK);
    su.assign(3, 0.1);
    sp.assign(3, -0.2);
    phi = {0.01, 0.02, 0.03};
    phi_old = {0.001, 0.002, 0.003};
    tk = {0.04, 0.05, 0.06};
    sol::bc_f(code, m, bt, cell_type(), acoef, view(su), view(sp), view(phi), view(phi_old), cview(flux), cview(tk));
  }
  double link(int c, int f) { return real(sol::pool.rs.ACOEF)(slot(c, f)); }
};

TEST_F(KEpsilonBoundaryTest, OpenFacesByType) {
  const double a = 0.7, R = 0.5;
  const struct {
    const char* what;
    int type;
    double outflow;
    bool on_diagonal, given;
  } rows[] = {
      {"EXIT-EX, outflow", sol::EXIT_EX, 1.0, true, false},
      {"EXIT-EX, inflow: still zero gradient", sol::EXIT_EX, -1.0, true, false},
      {"SYMM", sol::SYMM, -1.0, false, false},
      {"INLET-SC, inflow", sol::INLET_SC, -1.0, true, true},
      {"INLET-V, no flow counts as inflow", sol::INLET_V, 0.0, true, true},
      {"INLET-V, outflow", sol::INLET_V, 1.0, true, false},
      {"EXIT-H, outflow", sol::EXIT_H, 1.0, true, false},
      {"EXIT-H, inflow", sol::EXIT_H, -1.0, true, true},
      {"EXIT-AD, inflow", sol::EXIT_AD, -1.0, true, true},
  };
  for (const int code : {run.NVK, run.NVE}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (code == run.NVK ? ", k" : ", epsilon"));
      bt.RBND(code, b) = R;
      terms(code, r.type, r.outflow);
      EXPECT_EQ(link(3, outer), 0.0);
      EXPECT_EQ(link(3, east), 0.7);  // the interior link stays
      EXPECT_DOUBLE_EQ(sp[2], r.on_diagonal ? -0.2 - a : -0.2);
      EXPECT_DOUBLE_EQ(su[2], r.given ? 0.1 + a * (R - 0.03) : 0.1);
      EXPECT_EQ(phi[2], 0.03);
      // the symmetry lines of cells 1 and 2 only lost their links
      EXPECT_EQ(su[0], 0.1);
      EXPECT_EQ(sp[1], -0.2);
      EXPECT_EQ(link(1, outer_face(1, -1, 0)), 0.0);
    }
  }
  for (const int type : {sol::FIX_H, sol::INLET_Q, sol::BLOCK_FACE}) {
    SCOPED_TRACE(type);
    soltest::expect_stop([&] { terms(run.NVK, type, 1.0); }, "Stopped in bc_uv.f90", 1);
  }
}

// A wall beside wet cell 3 (d = 0.5 m, |u_t| 0.3 m/s, C_f 0.004) fixes the cell at the law of
// the wall: k_w = u*^2 / sqrt(CMU), epsilon_w = CMU^0.75 k^1.5 / (kappa d) with the cell's k
// from TK; the old level follows in unsteady runs only. A wall of a cell that is not a wet
// cell of the flow only loses its link.
TEST_F(KEpsilonBoundaryTest, WallValues) {
  bt.GBND(2, b) = 0.3;
  bt.GBND(3, b) = 0.004;
  const double d = bt.GBND(1, b);
  ASSERT_NEAR(d, 0.5, 1e-12);
  const double ustar2 = 0.004 * 0.3 * 0.3;
  const struct {
    int code, ITRANS, cell_type;
    double value;
  } rows[] = {
      {run.NVK, 1, 1, ustar2 / std::sqrt(0.09)},
      {run.NVK, 0, 1, ustar2 / std::sqrt(0.09)},
      {run.NVE, 1, 1, std::pow(0.09, 0.75) * std::pow(0.06, 1.5) / (0.41 * d)},
      {run.NVE, 1, -2, 0.0},
      {run.NVK, 1, 2, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code * 100 + r.ITRANS * 10 + r.cell_type);
    run.ITRANS = r.ITRANS;
    cell_type()(3) = r.cell_type;
    terms(r.code, sol::WALL, 0.0);
    EXPECT_EQ(link(3, outer), 0.0);
    if (r.cell_type != 1) {
      EXPECT_EQ(phi[2], 0.03);
      EXPECT_EQ(su[2], 0.1);
      EXPECT_EQ(sp[2], -0.2);
      continue;
    }
    EXPECT_NEAR(phi[2], r.value, 1e-15);
    EXPECT_EQ(phi_old[2], r.ITRANS == 1 ? phi[2] : 0.003);
    EXPECT_EQ(sp[2], -1e20);
    EXPECT_EQ(su[2], 0.0);
    EXPECT_EQ(phi[1], 0.02);
  }
}

// Cell 3 between two walls (north and south, one with u*^2 = 0.004 0.3^2, the other with
// 0.002 0.5^2) is held at the mean of their k values, and its open east face (an EXIT-H with
// inflow) adds nothing to the held cell, whichever of the cell's rows comes first.
TEST_F(KEpsilonBoundaryTest, CellOfTwoWallsInEitherRowOrder) {
  const int north = row_of_face(outer_face(3, 0, 1)), south = row_of_face(outer_face(3, 0, -1));
  const double k1 = 0.004 * 0.3 * 0.3 / std::sqrt(0.09), k2 = 0.002 * 0.5 * 0.5 / std::sqrt(0.09);
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    bt.row(north).ITYPE = bt.row(south).ITYPE = sol::WALL;
    bt.GBND(2, swapped ? south : north) = 0.3;
    bt.GBND(3, swapped ? south : north) = 0.004;
    bt.GBND(2, swapped ? north : south) = 0.5;
    bt.GBND(3, swapped ? north : south) = 0.002;
    terms(run.NVK, sol::EXIT_H, -1.0);
    EXPECT_DOUBLE_EQ(phi[2], 0.5 * (k1 + k2));
    EXPECT_EQ(sp[2], -1e20);
    EXPECT_EQ(su[2], 0.0);
  }
  ASSERT_TRUE((north < b) != (south < b)) << "the open face's row lies between the walls'";
}

// The sides of an acting internal gate on the face between cells 1 and 2 are boundary rows
// of their cells (given by the negated cell entry); a closed gate's rows are skipped.
TEST_F(KitTest, GateSidesInTheBoundaryTerms) {
  load_strip(3, true);
  std::vector<double> flux(static_cast<std::size_t>(m.NFACE), 0.0), su(3, 0.0), sp(3, 0.0), phi{0.1, 0.2, 0.3};
  for (int r = 1; r <= mesh_rows; ++r) bt.row(r).ITYPE = sol::SYMM;
  for (const int id : {1, 0}) {
    SCOPED_TRACE(id);
    for (int r = mesh_rows + 1; r <= bt.NBDF; ++r) {
      bt.row(r).BD_ID = id;
      bt.RBND(run.NVK, r) = 0.5;
    }
    const sol::OneBased<double> acoef = real(sol::pool.rs.ACOEF);
    for (int s = 1; s <= m.last_slot(3); ++s) acoef(s) = 0.7;
    su.assign(3, 0.0);
    sp.assign(3, 0.0);
    sol::bc_f(run.NVK, m, bt, cell_type(), acoef, view(su), view(sp), view(phi), view(phi), cview(flux), cview(phi));
    EXPECT_EQ(acoef(slot(1, west)), id == 1 ? 0.0 : 0.7);
    EXPECT_EQ(acoef(slot(2, west)), id == 1 ? 0.0 : 0.7);
    EXPECT_DOUBLE_EQ(su[0], id == 1 ? 0.7 * (0.5 - 0.1) : 0.0);
    EXPECT_DOUBLE_EQ(sp[1], id == 1 ? -0.7 : 0.0);
  }
}

}  // namespace
