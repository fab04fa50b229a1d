// The momentum equations on a strip of three unit squares: the forces of src_uv (bed
// friction, the water-surface slope with a ridge, wind on still water, wave forces), the
// transposed viscous stresses of src_df2 against linear fields, the boundary terms of bc_uv
// by face type, the residual with its time term and the mass sources of rhs_uv, the rows of
// zero_dry_uv and final, with the rows of cells that are not wet left to zero_dry_uv; and
// solve_uv whole: still water over a sloping bed stays still, a
// tilted lake starts to flow downhill.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/momentum.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

// The momentum rows and the cell fields as the test's own arrays.
struct MomentumTest : KitTest {
  std::vector<double> acoef, sp, sux, suy, diag;
  std::vector<double> u, v, wd, wse, n_mann, slope_x, slope_y, wave_x, wave_y, face_wse;
  std::vector<int> face_marks, cell_press;

  void SetUp() override {
    KitTest::SetUp();
    load_strip();
    acoef.assign(static_cast<std::size_t>(m.last_slot(3)), 0.0);
    sp.assign(3, 0.0);
    sux = suy = diag = sp;
    u = v = slope_x = slope_y = wave_x = wave_y = sp;
    wd = wse = {1.0, 1.0, 1.0};
    n_mann = {0.03, 0.03, 0.03};
    face_wse.assign(static_cast<std::size_t>(m.NFACE), 1.0);
    face_marks.assign(face_wse.size(), 0);
    cell_press.assign(3, 0);
  }
  sol::MomentumRows rows() { return {view(acoef), view(sp), view(sux), view(suy), view(diag)}; }
  sol::MomentumCells cells() const {
    return {cview(u),       cview(v),          cview(wd),         cview(wse),    cview(n_mann), cview(slope_x),
            cview(slope_y), iview(face_marks), iview(cell_press), cview(wave_x), cview(wave_y), {}, {}, {}, {}, {}, {}, {}};
  }
  void sources() { sol::src_uv(m, cells(), cview(face_wse), rows()); }
  // The midpoint of face f.
  double mid_x(int f) const { return 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))); }
  double mid_y(int f) const { return 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))); }
};

// F = |u| A g (n^2 s + n_c^2) / max(h, 1e-10)^(1/3) on the diagonal and as -u F, -v F.
TEST_F(MomentumTest, BedFriction) {
  sol::structures.press_data.resize(1);
  sol::structures.press_data[0].ceiling_friction = 0.0004;  // n_c^2 of a flat ceiling, n_c 0.02
  const struct {
    double h, sx, sy;
    int N_PRESS, zone;
    double n2_sum;  // n^2 s + n_c^2
  } rows_[] = {
      {1.0, 0.0, 0.0, 0, 0, 0.0009},                    // a flat bed
      {8.0, 0.3, 0.4, 0, 0, 0.0009 * std::sqrt(1.25)},  // a sloping one: the longer bed
      {0.0, 0.0, 0.0, 0, 0, 0.0009},                    // the depth floored at 1e-10
      {2.0, 0.0, 0.0, 1, 1, 0.0009 + 0.0004},           // pressurised: the ceiling roughness adds
      {2.0, 0.0, 0.0, 1, -1, 0.0009},                   // a zone cell with a free surface
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.h * 10 + r.zone);
    run.N_PRESS = r.N_PRESS;
    u = {3, 3, 3};
    v = {4, 4, 4};
    wd = {r.h, r.h, r.h};
    slope_x = {r.sx, r.sx, r.sx};
    slope_y = {r.sy, r.sy, r.sy};
    cell_press = {0, r.zone, 0};
    sp = sux = suy = {9, 9, 9};  // SP is assigned, the sources added to
    sources();
    const double F = 5.0 * 1.0 * run.GRAV * r.n2_sum / std::cbrt(std::max(r.h, 1e-10));
    EXPECT_NEAR(sp[1], -F, F * 1e-6);
    EXPECT_NEAR(sux[1], 9 - 3 * F, F * 1e-5);
    EXPECT_NEAR(suy[1], 9 - 4 * F, F * 1e-5);
  }
}

// A turbidity current: the slope force with g' = RG_SED C, its friction n s |u| u A with n a
// drag coefficient, the pressure of its concentration gradient -0.5 g' h^2 A grad C, the drag
// RUSER(19) u A, and with MOD_TURBIDITY 2 the sources as they stand in S_U, S_V.
TEST_F(MomentumTest, TurbidityCurrentForces) {
  const double RG = 1.65 * 9.807;
  sol::sed.sed_reduced_gravity = RG;
  const std::vector<double> C{0.01, 0.02, 0.04}, CX{0.5, -0.25, 0.0}, CY{0.0, 0.1, 0.2};
  for (const int mode : {1, 2}) {
    for (const double drag : {0.0, 1e-3}) {
      SCOPED_TRACE(mode * 10 + (drag > 0));
      run.MOD_TURBIDITY = mode;
      run.RUSER[19] = drag;
      u = {3, 3, 3};
      v = {4, 4, 4};
      wd = {2, 2, 2};
      slope_x = {0.3, 0.3, 0.3};
      slope_y = {0.4, 0.4, 0.4};
      for (int f = 1; f <= m.NFACE; ++f) face_wse[static_cast<std::size_t>(f - 1)] = 1.0 + 0.01 * mid_x(f);
      std::vector<double> S_U(3, -1.0), S_V(3, -1.0);
      sol::MomentumCells c = cells();
      c.conc_tot = cview(C);
      c.CX = cview(CX);
      c.CY = cview(CY);
      c.S_U = view(S_U);
      c.S_V = view(S_V);
      sp = sux = suy = {0, 0, 0};
      sol::src_uv(m, c, cview(face_wse), rows());
      for (std::size_t i = 0; i < 3; ++i) {
        const double A = m.VOL(static_cast<int>(i) + 1);
        const double F = 5.0 * A * 0.03 * std::sqrt(1.25);
        const double X = 0.5 * RG * 4 * A;
        EXPECT_NEAR(sp[i], -F - A * drag, 1e-12);
        EXPECT_NEAR(sux[i], -RG * C[i] * 2 * 0.01 * A - 3 * F - CX[i] * X - 3 * A * drag, 1e-12);
        EXPECT_NEAR(suy[i], -4 * F - CY[i] * X - 4 * A * drag, 1e-12);
        EXPECT_EQ(S_U[i], mode == 2 ? sux[i] : -1.0);
        EXPECT_EQ(S_V[i], mode == 2 ? suy[i] : -1.0);
      }
    }
  }
  run.N_PRESS = 1;
  soltest::expect_stop([&] { sources(); }, "Stopped on src_uv.f90 PRESS", 1);
  run.NBDF_ZTB = 2;  // with internal gates the slope force comes from face_wse
  soltest::expect_stop([&] { sources(); }, "Not Ready in src_uv.f90 PRESS", 1);
}

// An obstruction's drag coefficient D joins the friction: F = |u| A (g n^2 / h^(1/3) + D),
// read only when the case has obstructions.
TEST_F(MomentumTest, ObstructionDragJoinsTheFriction) {
  const std::vector<double> drag{0.0, 0.3, 0.45};
  u = {3, 3, 3};
  v = {4, 4, 4};
  wd = {8, 8, 8};
  for (const int N_OBSTR : {0, 2}) {
    SCOPED_TRACE(N_OBSTR);
    run.N_OBSTR = N_OBSTR;
    sol::MomentumCells c = cells();
    c.DRAG = cview(drag);
    sux = suy = {0, 0, 0};
    sol::src_uv(m, c, cview(face_wse), rows());
    for (std::size_t i = 0; i < 3; ++i) {
      const double F = 5.0 * (run.GRAV * 0.0009 / 2.0 + (N_OBSTR > 0 ? drag[i] : 0.0));
      EXPECT_NEAR(sp[i], -F, 1e-8);  // h^(1/3) in the friction's single-precision exponent
      EXPECT_NEAR(sux[i], -3 * F, 1e-8);
      EXPECT_NEAR(suy[i], -4 * F, 1e-8);
    }
  }
}

// The slope force -g h A d(eta)/dx of a linear water surface (face values exact); a ridge
// face makes the cell feel its own level there, as at a wall.
TEST_F(MomentumTest, WaterSurfaceSlopeForce) {
  n_mann = {0, 0, 0};
  wd = {1.0, 2.0, 3.0};
  for (int f = 1; f <= m.NFACE; ++f) face_wse[static_cast<std::size_t>(f - 1)] = 5.0 + 0.1 * mid_x(f);
  wse = {5.05, 5.15, 5.25};
  sources();
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(sux[static_cast<std::size_t>(c - 1)], -run.GRAV * wd[static_cast<std::size_t>(c - 1)] * 0.1, 1e-12);
    EXPECT_NEAR(suy[static_cast<std::size_t>(c - 1)], 0.0, 1e-12);
  }
  face_marks[static_cast<std::size_t>(east - 1)] = sol::dryf_bed_above;
  sux = suy = {0, 0, 0};
  sources();
  EXPECT_NEAR(sux[1], -run.GRAV * 2.0 * (5.15 - 5.1), 1e-12);  // its own level at the east face
  EXPECT_NEAR(sux[2], -run.GRAV * 3.0 * (5.3 - 5.25), 1e-12);  // the same on the other side
  EXPECT_NEAR(sux[0], -run.GRAV * 1.0 * 0.1, 1e-12);
  // with internal gates the slope force is face_wse's
  run.NBDF_ZTB = 2;
  sux = {0, 0, 0};
  sources();
  EXPECT_EQ(sux, (std::vector<double>{0, 0, 0}));
}

// Still water under a wind W: c |W| W A with c = CD rho_air / rho_water, c |W| A on the
// diagonal; water moving with the wind feels none.
TEST_F(MomentumTest, WindStressAndWaveForces) {
  n_mann = {0, 0, 0};
  run.WIND_SHEAR = 1;
  sol::case_data.wind.CD = 1.5e-3;
  const double c = 1.5e-3 * run.rho_air / run.rho_water;
  const struct {
    double speed, degrees, u, v, fx, fy, sp;
  } rows_[] = {
      {10, 0, 0, 0, c * 100, 0, -c * 10},
      {10, 90, 0, 0, 0, c * 100, -c * 10},
      {5, 180, 0, 0, -c * 25, 0, -c * 5},
      {4, 0, 1, 0, c * 9, 0, -c * 3},  // the wind relative to the water
      {4, 0, 4, 0, 0, 0, 0},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.degrees + r.u);
    sol::case_data.wind.WSpeed = r.speed;
    sol::case_data.wind.Angle = r.degrees * std::numbers::pi / 180.0;
    u = {r.u, r.u, r.u};
    sux = suy = {0, 0, 0};
    sources();
    EXPECT_NEAR(sux[1], r.fx, 1e-15);
    EXPECT_NEAR(suy[1], r.fy, 1e-15);
    EXPECT_NEAR(sp[1], r.sp, 1e-15);
  }
  run.WIND_SHEAR = 0;
  run.RADIATION = 1;
  wave_x = {0.5, 1.0, 1.5};
  wave_y = {-1, -2, -3};
  u = {0, 0, 0};
  sux = suy = {0, 0, 0};
  sources();
  EXPECT_EQ(sux, wave_x);
  EXPECT_EQ(suy, wave_y);
}

TEST_F(MomentumTest, TermsNotAvailableStop) {
  run.CORIOLIS = 1;
  soltest::expect_stop([&] { sources(); }, "Stopped in src_uv.f90 Coriolis Term is not ready", 1);
  run.CORIOLIS = 0;
  run.A_PRESSURE = 1;
  soltest::expect_stop([&] { sources(); }, "Stopped in src_uv.f90 Atmospheric Pressure Gradient Term is not ready", 1);
}

// src_df2 against linear fields, whose Green-Gauss gradients are exact: the stresses
// A (G_x (U_x - D) + G_y V_x) and A (G_x U_y + G_y (V_y - D)), D = U_x + V_y.
struct StressTest : MomentumTest {
  std::vector<double> diff, uf, vf, vis{0.5, 0.5, 0.5}, scratch = std::vector<double>(6 * 3, 0.0);
  void fields(double gx, double gy, double ux, double uy, double vx, double vy) {
    diff.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    uf = vf = diff;
    for (int f = 1; f <= m.NFACE; ++f) {
      const std::size_t k = static_cast<std::size_t>(f - 1);
      const double x = mid_x(f), y = mid_y(f);
      diff[k] = 1.0 + gx * x + gy * y;
      uf[k] = ux * x + uy * y;
      vf[k] = vx * x + vy * y;
    }
  }
  void stresses() {
    const std::span<double> w(scratch);
    sol::src_df2(
        m, bt, cview(diff), cview(uf), cview(vf), cview(wd), cview(vis),
        {w.subspan(0, 3), w.subspan(3, 3), w.subspan(6, 3), w.subspan(9, 3), w.subspan(12, 3), w.subspan(15, 3)},
        view(sux), view(suy));
  }
};

TEST_F(StressTest, LinearFields) {
  const struct {
    double gx, gy, ux, uy, vx, vy;
  } rows_[] = {{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 2, 0}, {0.5, -0.25, 1, 2, 3, 4}, {0, 0, 1, 2, 3, 4}};
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.gx * 100 + r.gy * 10 + r.ux);
    fields(r.gx, r.gy, r.ux, r.uy, r.vx, r.vy);
    sux = suy = {1, 1, 1};
    stresses();
    const double D = r.ux + r.vy;
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(sux[c], 1 + r.gx * (r.ux - D) + r.gy * r.vx, 1e-12);
      EXPECT_NEAR(suy[c], 1 + r.gx * r.uy + r.gy * (r.vy - D), 1e-12);
    }
  }
}

// An acting internal gate between cells 1 and 2 closes its face (face velocities and
// diffusivity 0 there); each side adds its given velocity and h nu of its cell as the face
// it replaces, which gives the stresses of the open face when they match it.
TEST_F(StressTest, InternalGateSides) {
  SetUp();
  KitTest::load_strip(3, true);
  run.NBDF_ZTB = 2;
  fields(0.5, 0, 1, 2, 3, 4);
  std::vector<double> open_x(3), open_y(3);
  sux = suy = {0, 0, 0};
  run.NBDF_ZTB = 0;
  stresses();
  open_x = sux;
  open_y = suy;

  run.NBDF_ZTB = 2;
  const std::size_t gate = static_cast<std::size_t>(west - 1);
  wd = {1.0, 1.0, 1.0};
  vis = {diff[gate], diff[gate], diff[gate]};
  for (int b : {mesh_rows + 1, mesh_rows + 2}) {
    bt.RBND(run.NVU, b) = uf[gate];
    bt.RBND(run.NVV, b) = vf[gate];
  }
  diff[gate] = uf[gate] = vf[gate] = 0.0;
  sux = suy = {0, 0, 0};
  stresses();
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(sux[c], open_x[c], 1e-12);
    EXPECT_NEAR(suy[c], open_y[c], 1e-12);
  }
  bt.row(mesh_rows + 1).ITYPE = sol::EXIT_H;
  soltest::expect_stop([&] { stresses(); }, "Stopped in src_df2.f90 ITYPE", sol::EXIT_H);
  bt.row(mesh_rows + 1).ICELL = 1;
  soltest::expect_stop([&] { stresses(); }, "Stopped in src_df2 WRONG ICELL", 1);
}

// bc_uv on the east wall of cell 3 (link 0.5; the cell at U = 1, V = 0.5; the row's
// velocity (2, -1)).
struct BoundaryTermTest : MomentumTest {
  int f = 0, b = 0, s = 0;
  std::vector<double> cel{0, 0, 0}, conv;
  void SetUp() override {
    MomentumTest::SetUp();
    f = outer_face(3, 1, 0);
    b = row_of_face(f);
    s = bt.row(b).ILINK;
    u = {1, 1, 1};
    v = {0.5, 0.5, 0.5};
    bt.RBND(run.NVU, b) = 2.0;
    bt.RBND(run.NVV, b) = -1.0;
    conv.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  }
  void terms() {
    const sol::FlowFields flow{cview(u), cview(v), cview(wd), cview(cel), cview(conv), iview(face_marks)};
    sol::bc_uv(m, bt, flow, rows());
  }
};

TEST_F(BoundaryTermTest, ByFaceType) {
  const double pulled_x = 0.5 * (2.0 - 1.0), pulled_y = 0.5 * (-1.0 - 0.5);
  const struct {
    int type;
    double outflow;  // LOUT CONV
    double celerity;
    bool diagonal, pulled;
  } rows_[] = {
      {sol::EXIT_EX, 1, 0, true, false},    {sol::SYMM, 1, 0, false, false},   {-3, -1, 0, false, false},
      {sol::INLET_SC, 1, 0, true, true},    {sol::INLET_V, -1, 0, true, true}, {sol::WALL, 0, 0, true, true},
      {sol::EXIT_H, 1, 0, true, false},     {sol::EXIT_H, -1, 0, true, true},  {sol::EXIT_H, 0, 0, true, false},
      {sol::EXIT_AD, -1, 5, true, true},     // subcritical inflow
      {sol::EXIT_AD, -1, 0.5, true, false},  // supercritical: the cell moves out faster than a wave
      {sol::EXIT_AD, 1, 5, true, false},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.type * 10 + r.outflow);
    bt.row(b).ITYPE = r.type;
    conv[static_cast<std::size_t>(f - 1)] = r.outflow * m.LOUT(s);
    cel[2] = r.celerity;
    acoef[static_cast<std::size_t>(s - 1)] = 0.5;
    sp = sux = suy = {0, 0, 0};
    terms();
    EXPECT_EQ(acoef[static_cast<std::size_t>(s - 1)], 0.0);
    EXPECT_EQ(sp[2], r.diagonal ? -0.5 : 0.0);
    EXPECT_EQ(sux[2], r.pulled ? pulled_x : 0.0);
    EXPECT_EQ(suy[2], r.pulled ? pulled_y : 0.0);
  }
  for (int type : {sol::INLET_Q, sol::FIX_H, 12}) {
    bt.row(b).ITYPE = type;
    acoef[static_cast<std::size_t>(s - 1)] = 0.5;
    soltest::expect_stop([&] { terms(); }, "Stopped in bc_uv.f90", 1);
    EXPECT_EQ(acoef[static_cast<std::size_t>(s - 1)], 0.0);  // removed before the stop
  }
}

// An internal gate between cells 1 and 2: while it imposes its discharge (boundary id 1)
// each side is an INLET-V face of its cell; closed (id 0) the face keeps its links.
TEST_F(BoundaryTermTest, InternalGateRows) {
  SetUp();
  KitTest::load_strip(3, true);
  const int s1 = slot(1, west), s2 = slot(2, west);
  for (int g : {mesh_rows + 1, mesh_rows + 2}) {
    bt.RBND(run.NVU, g) = 2.0;
    bt.RBND(run.NVV, g) = 0.0;
  }
  for (const int id : {0, 1}) {
    SCOPED_TRACE(id);
    for (int g : {mesh_rows + 1, mesh_rows + 2}) bt.row(g).BD_ID = id;
    acoef.assign(acoef.size(), 0.0);
    acoef[static_cast<std::size_t>(s1 - 1)] = acoef[static_cast<std::size_t>(s2 - 1)] = 0.25;
    sp = sux = suy = {0, 0, 0};
    terms();
    EXPECT_EQ(acoef[static_cast<std::size_t>(s1 - 1)], id == 1 ? 0.0 : 0.25);
    EXPECT_EQ(acoef[static_cast<std::size_t>(s2 - 1)], id == 1 ? 0.0 : 0.25);
    EXPECT_EQ(sp, (std::vector<double>{id == 1 ? -0.25 : 0.0, id == 1 ? -0.25 : 0.0, 0.0}));
    EXPECT_EQ(sux, (std::vector<double>{id == 1 ? 0.25 : 0.0, id == 1 ? 0.25 : 0.0, 0.0}));
  }
}

// Given the cell types, gen_links, src_uv, src_df2 and rhs_uv leave out the links, forces and
// time term of the cells that are not wet (cell 1 dry, cell 3 inactive): once zero_dry_uv
// has made those rows identity rows, every row is what the whole assembly gives, to the bit.
TEST_F(MomentumTest, RowsOfCellsNotWetAreLeftToTheIdentityRows) {
  const std::vector<int> types{-1, 1, 0};
  std::vector<double> wdo{0.5, 0.6, 0.7}, wdoo{0.4, 0.4, 0.4}, s_mass{0, 0, 0};
  const std::vector<double> uo{0.5, 1.5, 0.2}, vo{0.1, 0.5, 0.3};
  const sol::WaterStorage storage{cview(wd), cview(wdo), cview(wdoo), m.VOL, m.VOL, m.VOL};
  run.ITRANS = 1;
  run.TIME_ORDER_NOW = 1;
  run.RDT = 0.5;
  wd = {0.3, 0.8, 1.1};
  std::vector<double> diff, uf, vf, flux, vis{0.5, 0.5, 0.5}, scratch(6 * 3, 0.0);
  for (int f = 1; f <= m.NFACE; ++f) {
    face_wse[static_cast<std::size_t>(f - 1)] = 1.0 + 0.01 * f;
    diff.push_back(0.1 + 0.02 * f);
    uf.push_back(0.3 * mid_x(f) - 0.1 * mid_y(f));
    vf.push_back(0.2 * mid_y(f) + 0.05 * f);
    flux.push_back(0.1 * (f % 3) - 0.1);
  }
  const std::span<double> w(scratch);
  const sol::StressGradients work{w.subspan(0, 3), w.subspan(3, 3), w.subspan(6, 3),
                                  w.subspan(9, 3), w.subspan(12, 3), w.subspan(15, 3)};
  struct Rows {
    std::vector<double> acoef, sp, sux, suy, diag;
  };
  const auto assemble_rows = [&](sol::OneBased<const int> wet_only, bool identity) {
    u = {1.0, 2.0, 4.0};
    v = {0.5, 1.0, -1.0};
    const sol::VelocityLevels levels{cview(u), cview(v), cview(uo), cview(vo), cview(uo), cview(vo)};
    std::fill(acoef.begin(), acoef.end(), 0.25);
    sp = sux = suy = diag = {9.0, 9.0, 9.0};
    sol::gen_links(3, run.NVU, m, bt, {}, view(acoef), cview(diff), cview(flux), cview(wd), cview(vis), wet_only);
    sol::src_uv(m, cells(), cview(face_wse), rows(), wet_only);
    sol::src_df2(m, bt, cview(diff), cview(uf), cview(vf), cview(wd), cview(vis), work, view(sux), view(suy), wet_only);
    sol::rhs_uv(m, levels, storage, cview(s_mass), {}, rows(), wet_only);
    if (identity) sol::zero_dry_uv(m, iview(types), view(u), view(v), rows());
    return Rows{acoef, sp, sux, suy, diag};
  };
  const Rows left = assemble_rows(iview(types), false);
  for (const std::size_t i : {0u, 2u}) {
    for (int k = m.first_slot(static_cast<int>(i) + 1); k <= m.last_slot(static_cast<int>(i) + 1); ++k)
      EXPECT_EQ(left.acoef[static_cast<std::size_t>(k - 1)], 0.25);
    EXPECT_EQ(left.sp[i], 9.0);
    EXPECT_EQ(left.sux[i], 9.0);
    EXPECT_EQ(left.diag[i], 9.0);
  }
  const Rows whole = assemble_rows({}, true), part = assemble_rows(iview(types), true);
  EXPECT_EQ(part.acoef, whole.acoef);
  EXPECT_EQ(part.sp, whole.sp);
  EXPECT_EQ(part.sux, whole.sux);
  EXPECT_EQ(part.suy, whole.suy);
  EXPECT_EQ(part.diag, whole.diag);
  EXPECT_NE(whole.sux[1], 0.0);
}

// rhs_uv on cell 2 (links 0.5 to cell 1 and 0.25 to cell 3; U 1, 2, 4 and V 0, 1, 0; old
// levels U 1.5, 1.0 and V 0.5, 0.25; depths 0.5 and 0.4 one and two levels back; dt 2).
TEST_F(MomentumTest, RightHandSideTimeTermAndMassSources) {
  u = {1, 2, 4};
  v = {0, 1, 0};
  const std::vector<double> uo{0, 1.5, 0}, vo{0, 0.5, 0}, uoo{0, 1.0, 0}, voo{0, 0.25, 0};
  std::vector<double> wdo{0.5, 0.5, 0.5}, wdoo{0.4, 0.4, 0.4}, s_mass{0, 0, 0};
  const sol::WaterStorage storage{cview(wd), cview(wdo), cview(wdoo), m.VOL, m.VOL, m.VOL};
  const sol::VelocityLevels levels{cview(u), cview(v), cview(uo), cview(vo), cview(uoo), cview(voo)};
  run.RDT = 0.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  const double links_u = 0.5 * (1 - 2) + 0.25 * (4 - 2), links_v = 0.5 * (0 - 1) + 0.25 * (0 - 1);
  const double N = 2.0 * 0.5, O = 0.5 * 0.4;
  const struct {
    const char* what;
    int ITRANS, order;
    double q;  // S_MASS of cell 2 [m/s]
    double sp, su, sv;
  } rows_[] = {
      {"steady", 0, 1, 0, -0.1, links_u, links_v},
      {"first order", 1, 1, 0, -0.1 - 0.25, links_u - 0.25 * 0.5, links_v - 0.25 * 0.5},
      {"second order", 1, 2, 0, -0.1 - (N - O) * 0.5, links_u - ((N - O) * 2 - N * 1.5 + O * 1.0) * 0.5,
       links_v - ((N - O) * 1 - N * 0.5 + O * 0.25) * 0.5},
      {"a source, at rest", 0, 1, 0.01, -0.1 - 0.01, links_u - 0.01 * 2, links_v - 0.01 * 1},
      {"a sink leaves with the cell's velocity", 0, 1, -0.01, -0.1, links_u, links_v},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    run.ITRANS = r.ITRANS;
    run.TIME_ORDER_NOW = r.order;
    s_mass[1] = r.q;
    acoef.assign(acoef.size(), 0.0);
    acoef[static_cast<std::size_t>(slot(2, west) - 1)] = 0.5;
    acoef[static_cast<std::size_t>(slot(2, east) - 1)] = 0.25;
    sp = {0, -0.1, 0};
    sux = suy = {0, 0, 0};
    sol::rhs_uv(m, levels, storage, cview(s_mass), {}, rows());
    EXPECT_EQ(diag[1], 0.75);
    EXPECT_NEAR(sp[1], r.sp, 1e-15);
    EXPECT_NEAR(sux[1], r.su, 1e-15);
    EXPECT_NEAR(suy[1], r.sv, 1e-15);
  }
  // a pressurised cell (zone 1, slot area 4, RATIO_SLOT 0.01, 3 m above its ceiling a level
  // back) stores the water of its slot too: m1 = 0.5 + 0.12
  const std::vector<int> press{0, 1, 0};
  const std::vector<double> ceiling{0, 10, 0}, slot_area{0, 4, 0}, wseo{0, 13, 0};
  run.N_PRESS = 1;
  run.USER[21] = 1;
  run.RATIO_SLOT = 0.01;
  run.ITRANS = 1;
  run.TIME_ORDER_NOW = 1;
  s_mass[1] = 0;
  sp = {0, -0.1, 0};
  sux = suy = {0, 0, 0};
  sol::rhs_uv(m, levels, storage, cview(s_mass), {iview(press), cview(ceiling), cview(slot_area), cview(wseo)}, rows());
  EXPECT_NEAR(sp[1], -0.1 - 0.62 * 0.5, 1e-15);
  EXPECT_NEAR(sux[1], links_u - 0.62 * 0.5 * 0.5, 1e-15);
  run.N_PRESS = 0;

  // a run without S_MASS (infiltration alone) has no mass-source term
  run.ITRANS = 0;
  sp = {0, -0.1, 0};
  sux = {0, 0, 0};
  sol::rhs_uv(m, levels, storage, {}, {}, rows());
  EXPECT_EQ(sp[1], -0.1);
  EXPECT_EQ(sux[1], links_u);
}

// Cell 2 takes 0.5 m3/s from cell 1 (U 1, V 0.5) and passes 0.2 m3/s to cell 3 over a step of
// 2 s. Water it holds beyond that (the iterations filled it through fluxes they have not yet
// caught up with) came in with cell 1's velocity: SP -= R, SU += R (u_in - u). Water it
// holds short of that, or a steady run, changes nothing.
TEST_F(MomentumTest, WaterBeyondTheFluxesBringsTheInflowsMomentum) {
  std::vector<double> conv(static_cast<std::size_t>(m.NFACE), 0.0), wdo{1.0, 1.0, 1.0}, s_mass{0, 0, 0};
  conv[static_cast<std::size_t>(west - 1)] = -m.LOUT(slot(2, west)) * 0.5;
  conv[static_cast<std::size_t>(east - 1)] = m.LOUT(slot(2, east)) * 0.2;
  std::vector<int> types{1, 1, 1};
  u = {1.0, 3.0, 0.0};
  v = {0.5, 0.0, 0.0};
  const sol::VelocityLevels levels{cview(u), cview(v), cview(u), cview(v), cview(u), cview(v)};
  run.RDT = 0.5;
  run.TIME_ORDER_NOW = 1;
  const struct {
    const char* what;
    int ITRANS;
    double wd2, source;  // depth of cell 2 now [m], its source [m/s]
    double R;            // [m3/s]
  } cases[] = {
      {"filled beyond its fluxes", 1, 2.0, 0.0, (2.0 - 1.0) * 0.5 + 0.2 - 0.5},
      {"a source's water is not the inflow's", 1, 2.0, 0.1, (2.0 - 1.0) * 0.5 + 0.2 - 0.5 - 0.1},
      {"as its fluxes brought it", 1, 1.6, 0.0, 0.0},
      {"short of its fluxes", 1, 1.2, 0.0, 0.0},
      {"steady", 0, 2.0, 0.0, 0.0},
  };
  run.NMASS = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.ITRANS = c.ITRANS;
    wd = {1.0, c.wd2, 1.0};
    s_mass[1] = c.source / m.VOL(2);
    sp = sux = suy = {0, 0, 0};
    const sol::WaterStorage storage{cview(wd), cview(wdo), cview(wdo), m.VOL, m.VOL, m.VOL};
    sol::src_fill(m, levels, storage, cview(s_mass), cview(conv), iview(types), rows());
    EXPECT_NEAR(sp[1], -c.R, 1e-15);
    EXPECT_NEAR(sux[1], c.R * (1.0 - 3.0), 1e-15);
    EXPECT_NEAR(suy[1], c.R * (0.5 - 0.0), 1e-15);
  }
}

// A mass-source zone's water takes momentum out once: src_uv leaves it to rhs_uv.
TEST_F(MomentumTest, MassSourceActsOnce) {
  run.ITRANS = 0;
  run.NMASS = 1;
  sol::case_data.mass_zone = {{1, 1.0, 1.0}};
  u = {2, 2, 2};
  n_mann = {0, 0, 0};
  std::vector<double> s_mass{0, 1.0, 0};
  const sol::VelocityLevels levels{cview(u), cview(v), cview(u), cview(v), cview(u), cview(v)};
  sources();
  sol::rhs_uv(m, levels, {cview(wd), cview(wd), cview(wd), m.VOL, m.VOL, m.VOL}, cview(s_mass), {}, rows());
  EXPECT_EQ(sp, (std::vector<double>{0, -1.0, 0}));
  EXPECT_EQ(sux, (std::vector<double>{0, -2.0, 0}));
}

// Cell 1 wet with links 1 and 0.5 and SP -1; cell 2 dry; cell 3 wet with no diagonal.
TEST_F(MomentumTest, DryRowsRelaxedDiagonalAndCouplingCoefficients) {
  run.ITRANS = 0;
  run.URF_VAR[static_cast<std::size_t>(run.NVU)] = 0.5;
  const sol::WaterStorage storage{cview(wd), cview(wd), cview(wd), m.VOL, m.VOL, m.VOL};
  const double w = 1.5;
  std::vector<int> types{1, -2, 1};
  std::vector<double> pcfu1(3, -1.0), pcfu2(3, -1.0);
  const auto prepare = [&](double su3) {
    acoef.assign(acoef.size(), 0.0);
    acoef[static_cast<std::size_t>(slot(1, west) - 1)] = 1.0;
    acoef[static_cast<std::size_t>(slot(2, west) - 1)] = 1.0;
    acoef[static_cast<std::size_t>(slot(2, east) - 1)] = 0.5;
    acoef[static_cast<std::size_t>(slot(3, east) - 1)] = su3 == 0 ? 0.0 : 1e-3;
    diag = {1.0, 1.5, su3 == 0 ? 0.0 : 1e-3};
    sp = {-1.0, -0.5, 0.0};
    sux = {3.0, 4.0, su3};
    suy = {-1.0, 4.0, su3};
    u = {2.0, 7.0, 0.0};
    v = {1.0, 7.0, 0.0};
    wd = {1.0, 2.0, 4.0};
  };
  for (const double su3 : {0.0, 1e12}) {  // no diagonal at all, or one far below the source
    SCOPED_TRACE(su3);
    prepare(su3);
    sol::zero_dry_uv(m, iview(types), view(u), view(v), rows());
    sol::final(m, iview(types), cview(u), cview(v), storage, rows(), view(pcfu1), view(pcfu2));
    // the dry cell: identity row, no velocity, no coefficients
    EXPECT_EQ(u[1], 0.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(acoef[static_cast<std::size_t>(slot(2, west) - 1)], 0.0);
    EXPECT_EQ(acoef[static_cast<std::size_t>(slot(2, east) - 1)], 0.0);
    EXPECT_DOUBLE_EQ(diag[1], w);
    EXPECT_EQ(sux[1], 0.0);
    EXPECT_EQ(pcfu1[1], 0.0);
    EXPECT_EQ(pcfu2[1], 0.0);
    // the wet cell: a' = (sum a - SP) w; PCFU1 = g h A / a', PCFU2 = g h A / (a' - sum a)
    EXPECT_DOUBLE_EQ(diag[0], 2.0 * w);
    EXPECT_DOUBLE_EQ(pcfu1[0], run.GRAV / (2.0 * w));
    EXPECT_DOUBLE_EQ(pcfu2[0], run.GRAV / (2.0 * w - 1.0));
    // the wet cell without a diagonal: an identity row with no links and no correction
    EXPECT_DOUBLE_EQ(diag[2], 1.0);
    EXPECT_DOUBLE_EQ(sp[2], -1.0 / w);
    EXPECT_EQ(sux[2], 0.0);
    EXPECT_EQ(suy[2], 0.0);
    EXPECT_EQ(acoef[static_cast<std::size_t>(slot(3, east) - 1)], 0.0);
    EXPECT_DOUBLE_EQ(pcfu1[2], run.GRAV * 4.0);
    // the residuals, before the identity rows: sum |SU| / sum (sum a - SP) |(U, V)|, at most
    // 1; both scaled by the cell's speed, sqrt(5) in cell 1
    const double scale = 2.0 * std::sqrt(5.0);
    EXPECT_DOUBLE_EQ(run.ressum[static_cast<std::size_t>(run.NVU)], std::min(1.0, (3.0 + su3) / scale));
    EXPECT_DOUBLE_EQ(run.ressum[static_cast<std::size_t>(run.NVV)], std::min(1.0, (1.0 + su3) / scale));
  }
  // every velocity 0: the denominator's floor and the cap
  u = v = {0, 0, 0};
  sux = {1e-12, 0, 0};
  suy = {0, 0, 0};
  sol::final(m, iview(types), cview(u), cview(v), storage, rows(), view(pcfu1), view(pcfu2));
  EXPECT_DOUBLE_EQ(run.ressum[static_cast<std::size_t>(run.NVU)], 0.01);
  EXPECT_EQ(run.ressum[static_cast<std::size_t>(run.NVV)], 0.0);
}

// A flow along x: the V residual is measured against the same speed as the U residual, so
// it falls as the flow converges instead of staying near 1 for want of a V to divide by.
TEST_F(MomentumTest, ResidualsOfAFlowAlongAnAxisShareOneSpeedScale) {
  run.ITRANS = 0;
  const sol::WaterStorage storage{cview(wd), cview(wd), cview(wd), m.VOL, m.VOL, m.VOL};
  std::vector<int> types{1, 1, 1};
  std::vector<double> pcfu1(3), pcfu2(3);
  acoef.assign(acoef.size(), 0.0);
  diag = {1.0, 1.0, 1.0};
  sp = {-1.0, -1.0, -1.0};
  u = {2.0, 2.0, 2.0};
  v = {1e-9, -1e-9, 0.0};
  sux = {1e-3, 1e-3, 1e-3};
  suy = {1e-4, 1e-4, 1e-4};
  wd = {1.0, 1.0, 1.0};
  sol::final(m, iview(types), cview(u), cview(v), storage, rows(), view(pcfu1), view(pcfu2));
  EXPECT_NEAR(run.ressum[static_cast<std::size_t>(run.NVU)], 3e-3 / 12.0, 1e-15);
  EXPECT_NEAR(run.ressum[static_cast<std::size_t>(run.NVV)], 3e-4 / 12.0, 1e-15);
}

// An unsteady run does not relax its momentum rows, save where the water is thin now or was
// at the step before (under 10 WD_MIN): there r = 1 holds a front's velocity. PCFU2 is
// g h A / (a' - sum a) with the row's own r.
TEST_F(MomentumTest, UnsteadyRowsAreRelaxedOnlyInThinWater) {
  run.ITRANS = 1;
  run.WD_MIN = 0.001;
  run.URF_VAR[static_cast<std::size_t>(run.NVU)] = 0.0;
  std::vector<int> types{1, 1, 1};
  std::vector<double> pcfu1(3), pcfu2(3);
  const std::vector<double> wdo{1.0, 0.005, 1.0};
  wd = {1.0, 1.0, 0.005};  // cell 2 was thin a step ago, cell 3 is thin now
  const sol::WaterStorage storage{cview(wd), cview(wdo), cview(wdo), m.VOL, m.VOL, m.VOL};
  acoef.assign(acoef.size(), 0.0);
  diag = {1.0, 1.0, 1.0};
  sp = {-2.0, -2.0, -2.0};
  sux = suy = u = v = {0, 0, 0};
  sol::final(m, iview(types), cview(u), cview(v), storage, rows(), view(pcfu1), view(pcfu2));
  EXPECT_DOUBLE_EQ(diag[0], 3.0);
  EXPECT_DOUBLE_EQ(diag[1], 6.0);
  EXPECT_DOUBLE_EQ(diag[2], 6.0);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const double G = run.GRAV * wd[static_cast<std::size_t>(c)] * m.VOL(c + 1);
    EXPECT_DOUBLE_EQ(pcfu1[static_cast<std::size_t>(c)], G / diag[static_cast<std::size_t>(c)]);
    EXPECT_DOUBLE_EQ(pcfu2[static_cast<std::size_t>(c)], G / (diag[static_cast<std::size_t>(c)] - 1.0));
  }
}

// solve_uv on the pools: a lake of level 2 over a bed rising 0.1 per metre, walls all
// round, one unsteady step of 2 s without viscosity.
struct LakeTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    load_strip();
    for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) = 0.1 * m.X(iv);
    geometry();
    run.ITRANS = 1;
    run.TIME_ORDER_NOW = 1;
    run.RDT = 0.5;
    run.ITER = 1;
    for (int c = 1; c <= 3; ++c) {
      real(sol::pool.rs.WSE)(c) = 2.0;
      real(sol::pool.rs.WD)(c) = real(sol::pool.rs.WDO)(c) = 2.0 - m.CELL_ELEV(c);
      real(sol::pool.rs.N_MANN)(c) = 0.03;
    }
  }
};

TEST_F(LakeTest, StillWaterStaysStill) {
  sol::solve_uv();
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(real(sol::pool.rs.fp)(c), 0.0);   // U correction
    EXPECT_EQ(real(sol::pool.rs.SUX)(c), 0.0);  // V correction
    // a' = 2 h A / dt: PCFU1 = PCFU2 = g dt / 2
    EXPECT_DOUBLE_EQ(real(sol::pool.rs.PCFU1)(c), run.GRAV);
    EXPECT_DOUBLE_EQ(real(sol::pool.rs.PCFU2)(c), run.GRAV);
  }
  EXPECT_EQ(run.ressum[static_cast<std::size_t>(run.NVU)], 0.0);
  EXPECT_EQ(run.ressum[static_cast<std::size_t>(run.NVV)], 0.0);
}

// A water surface tilted by 0.01 towards +x: every cell starts downhill at g S dt / 2 (the
// step's inertia h A / dt, doubled by the relaxation), whatever its depth.
TEST_F(LakeTest, TiltedLakeFlowsDownhill) {
  for (int c = 1; c <= 3; ++c) {
    real(sol::pool.rs.WSE)(c) = 2.0 + 0.01 * m.CELL_X(c);
    real(sol::pool.rs.WD)(c) = real(sol::pool.rs.WDO)(c) = real(sol::pool.rs.WSE)(c) - m.CELL_ELEV(c);
  }
  sol::solve_uv();
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(real(sol::pool.rs.fp)(c), -run.GRAV * 0.01 * 2.0 / 2.0, 1e-12);
    EXPECT_NEAR(real(sol::pool.rs.SUX)(c), 0.0, 1e-12);
  }
  EXPECT_EQ(run.ressum[static_cast<std::size_t>(run.NVU)], 1.0);  // nothing moves yet: the cap
}

// Still water over a turbidity current whose concentration grows along x: the current starts
// down its concentration gradient at 0.5 g' h dC/dx dt / 2 (the inertia h A / dt doubled by
// the relaxation), and the coupling coefficients carry its reduced gravity g' C.
TEST_F(LakeTest, TurbidityCurrentFeelsItsReducedGravity) {
  const double RG = 1.65 * 9.807;
  run.MOD_TURBIDITY = 1;
  sol::sed.sed_reduced_gravity = RG;
  sol::sed.conc_tot = {0.01, 0.02, 0.04};
  sol::solve_uv();
  const double dCdx = (0.04 - 0.01) / (m.CELL_X(3) - m.CELL_X(1));
  const double h = real(sol::pool.rs.WD)(2);
  EXPECT_NEAR(real(sol::pool.rs.fp)(2), -0.5 * RG * h * dCdx, 1e-12);
  EXPECT_NEAR(real(sol::pool.rs.SUX)(2), 0.0, 1e-15);  // nothing across the strip
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(real(sol::pool.rs.PCFU1)(c), RG * sol::sed.conc_tot[static_cast<std::size_t>(c - 1)], 1e-12);
    EXPECT_NEAR(real(sol::pool.rs.PCFU2)(c), RG * sol::sed.conc_tot[static_cast<std::size_t>(c - 1)], 1e-12);
  }
}

}  // namespace
