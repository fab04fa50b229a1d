// The equation kit on a strip of three unit squares: links by mode with the internal-gate
// term, face diffusivity by code and face, the right-hand side by run kind and time order,
// dry rows, residuals, boundary terms of the overland scalars, the relaxed update, and the
// linear-solve step with its solver choice and the CGS failure that falls back to SOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "tests/solver/flow/kit_fixture.hpp"
#include "tests/solver/flow/linear_system.hpp"
#include "tests/solver/mesh/gradient_fixture.hpp"

namespace {

using kittest::KitTest;
using meshtest::GradientTest;
using sol::run;

// Fluxes 2 from cell 1 into cell 2, 1 from cell 3 into cell 2, 0.5 into cell 1 through its
// west wall; face diffusivity 0.1. Interior faces have AREA RDISP = 1, outer faces 2.
struct LinkTest : KitTest {
  std::vector<double> netout, diff, flux;
  int inlet = 0;
  void SetUp() override {
    KitTest::SetUp();
    load_strip(3, true);
    netout.assign(3, 9.0);
    diff.assign(static_cast<std::size_t>(m.NFACE), 0.1);
    flux.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    inlet = outer_face(1, -1, 0);
    flux[static_cast<std::size_t>(west - 1)] = 2.0 * m.LOUT(slot(1, west));
    flux[static_cast<std::size_t>(east - 1)] = 1.0 * m.LOUT(slot(3, east));
    flux[static_cast<std::size_t>(inlet - 1)] = -0.5 * m.LOUT(slot(1, inlet));
    for (int c = 1; c <= 3; ++c) {
      real(sol::pool.rs.WD)(c) = 0.5 * c;
      real(sol::pool.rs.VIS)(c) = 0.01 * c;
    }
  }
  void links(int mode, int NV) {
    sol::gen_links(mode, NV, m, bt, view(netout), real(sol::pool.rs.ACOEF), cview(diff), cview(flux),
                   real(sol::pool.rs.WD), real(sol::pool.rs.VIS));
  }
  double link(int c, int f) { return real(sol::pool.rs.ACOEF)(slot(c, f)); }
};

TEST_F(LinkTest, ModesOnAStrip) {
  bt.row(mesh_rows + 1).BD_ID = bt.row(mesh_rows + 2).BD_ID = 0;  // the gate closed
  const struct {
    int mode;
    double c1_west, c1_inlet, c2_west, c2_east, c3_east, wall;
  } rows[] = {
      {1, 0.0, 0.5, 2.0, 1.0, 0.0, 0.0},
      {2, 0.1, 0.7, 2.1, 1.1, 0.1, 0.2},
      {3, 0.1, 0.7, 2.1, 1.1, 0.1, 0.2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    netout.assign(3, 9.0);
    links(r.mode, run.NVU);
    EXPECT_NEAR(link(1, west), r.c1_west, 1e-15);
    EXPECT_NEAR(link(1, inlet), r.c1_inlet, 1e-15);
    EXPECT_NEAR(link(2, west), r.c2_west, 1e-15);
    EXPECT_NEAR(link(2, east), r.c2_east, 1e-15);
    EXPECT_NEAR(link(3, east), r.c3_east, 1e-15);
    EXPECT_NEAR(link(3, outer_face(3, 1, 0)), r.wall, 1e-15);
    const std::vector<double> expected =
        r.mode == 3 ? std::vector<double>(3, 9.0) : std::vector<double>{1.5, -3.0, 1.0};
    EXPECT_EQ(netout, expected);
  }
  soltest::expect_stop([&] { links(4, run.NVU); }, "Stopped in gen_links", 1);
}

// An acting gate on the face between cells 1 and 2 adds 2 g h nu AREA RDISP to the gate slot
// of each side, g the inverse Prandtl number of the code.
TEST_F(LinkTest, InternalGateTerm) {
  run.SIGMA_K = 1.3;
  const struct {
    int NV, type, id;
    double g;
  } rows[] = {{run.NVU, sol::INLET_V, 1, 1.0},
              {run.NVK, -sol::INLET_SC, 1, 1 / 1.3},
              {run.NVT, sol::INLET_V, 1, 1 / run.SIGT},
              {run.NVU, sol::INLET_V, 0, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.NV);
    for (int b : {mesh_rows + 1, mesh_rows + 2}) {
      bt.row(b).ITYPE = r.type;
      bt.row(b).BD_ID = r.id;
    }
    links(3, r.NV);
    EXPECT_NEAR(link(1, west), 0.1 + 2 * r.g * 0.5 * 0.01, 1e-12);
    EXPECT_NEAR(link(2, west), 2.1 + 2 * r.g * 1.0 * 0.02, 1e-12);
  }
  bt.row(mesh_rows + 1).BD_ID = 1;
  bt.row(mesh_rows + 1).ITYPE = sol::EXIT_H;
  soltest::expect_stop([&] { links(3, run.NVU); }, "Stopped in gen_links ITYPE", sol::EXIT_H);
  bt.row(mesh_rows + 1).ICELL = 1;
  soltest::expect_stop([&] { links(3, run.NVU); }, "Stopped in src_df2 WRONG ICELL", 1);
  bt.row(mesh_rows + 1).ICELL = -1;
  run.MOD_TURBIDITY = 1;
  soltest::expect_stop([&] { links(3, run.NVU); }, "Stopped in gen_links TURBIDITY", 1);
}

// face_vis2 inside, at a wall, at an exit, at a closed and a wetting face, at a gate side.
TEST_F(LinkTest, FaceDiffusivityByCodeAndFace) {
  run.SIGMA_K = 1.3;
  run.SIGS = -0.5;
  const int wall = outer_face(3, 1, 0), exit = outer_face(2, 0, -1), wb = row_of_face(wall);
  bt.row(row_of_face(exit)).ITYPE = sol::EXIT_H;
  bt.GBND(1, wb) = 0.5;
  bt.GBND(2, wb) = 0.2;
  bt.GBND(3, wb) = 0.003;
  const double h1nu1 = 0.5 * 0.01, h2nu2 = 1.0 * 0.02, w = m.WTF(west);
  const struct {
    int code;
    double f;
    bool depth;
  } rows[] = {{run.NVU, 1.0, true}, {run.NVK, 1 / 1.3, true}, {run.NVT, 1 / run.SIGT, true}, {-1, 2.0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    sol::face_vis2(r.code, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff));
    const double inside = r.depth ? h1nu1 + (h2nu2 - h1nu1) * w : 0.01 + 0.01 * w;
    EXPECT_EQ(diff[static_cast<std::size_t>(west - 1)], 0.0);  // the acting gate
    EXPECT_NEAR(diff[static_cast<std::size_t>(east - 1)],
                r.f * (r.depth ? h2nu2 + (3 * 0.5 * 0.03 - h2nu2) * m.WTF(east) : 0.02 + 0.01 * m.WTF(east)), 1e-12);
    EXPECT_NEAR(diff[static_cast<std::size_t>(wall - 1)], r.f * (r.depth ? 1.5 * 0.5 * 0.2 * 0.003 : 0.03), 1e-15);
    EXPECT_NEAR(diff[static_cast<std::size_t>(exit - 1)], r.f * (r.depth ? h2nu2 : 0.02), 1e-15);
    bt.row(mesh_rows + 1).BD_ID = bt.row(mesh_rows + 2).BD_ID = 0;
    sol::face_vis2(r.code, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff));
    EXPECT_NEAR(diff[static_cast<std::size_t>(west - 1)], r.f * inside, 1e-12);
    dryf()(west) = -1;  // wetting: closed to temperature only
    sol::face_vis2(r.code, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff));
    EXPECT_EQ(diff[static_cast<std::size_t>(west - 1)] == 0.0, r.code == run.NVT);
    dryf()(west) = 1;  // dry
    sol::face_vis2(r.code, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff));
    EXPECT_EQ(diff[static_cast<std::size_t>(west - 1)], 0.0);
    dryf()(west) = 0;
    bt.row(mesh_rows + 1).BD_ID = bt.row(mesh_rows + 2).BD_ID = 1;
  }
  soltest::expect_stop(
      [&] { sol::face_vis2(-2, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff)); },
      "Stopped in face_vis2.f90 SED", -2);
  bt.row(wb).ITYPE = sol::INLET_Q;
  soltest::expect_stop(
      [&] { sol::face_vis2(run.NVU, m, bt, dryf(), real(sol::pool.rs.VIS), real(sol::pool.rs.WD), view(diff)); },
      "Stopped in face_vis2.f90 NAVIS", sol::INLET_Q);
}

// gen_getrhs on cell 2 (links 0.5 to cell 1, 0.25 to cell 3; phi 1, 2, 4; SU 1, SP -0.1,
// incoming diagonal 0.3): the steady form, the time terms by code and order, the steady
// temperature solver, a fixed cell.
TEST_F(KitTest, RightHandSideByRunAndTimeOrder) {
  load_strip();
  const std::vector<double> phi{1, 2, 4}, phi_old{0, 1.5, 0}, phi_oldold{0, 1.0, 0};
  std::vector<double> wdo{0.5, 0.5, 0.5}, wdoo{0.4, 0.4, 0.4};
  const sol::WaterStorage storage{{}, cview(wdo), cview(wdoo), m.VOL, m.VOL, m.VOL};
  run.DT = 2.0;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  run.URF_VAR[static_cast<std::size_t>(run.NVT)] = 0.25;
  const double steady_su = 1 - 2 * 0.3 + 0.5 * (1 - 2) + 0.25 * (4 - 2);
  const struct {
    const char* what;
    int code, ITRANS, order, MOD_TEMPERATURE;
    double sp;  // SP on entry
    double su, sp_out, w;
  } rows[] = {
      {"steady", run.NVU, 0, 1, 0, -0.1, steady_su, -0.1, 1},
      {"U over its own step", run.NVU, 1, 1, 0, -0.1, steady_su - 0.125 * 0.5, -0.225, 1},
      {"k over the flow step", run.NVK, 1, 1, 0, -0.1, steady_su - 0.25 * 0.5, -0.35, 1},
      {"another code, area only", run.NVV, 1, 1, 0, -0.1, steady_su - 0.5 * 0.5, -0.6, 1},
      {"unsteady temperature", run.NVT, 1, 1, 2, -0.1, steady_su - 0.125 * 0.5, -0.225, 1},
      {"steady temperature", run.NVT, 1, 1, 1, -0.1, steady_su, -0.1, 1.25},
      {"second order", run.NVV, 1, 2, 0, -0.1, steady_su - 0.15, -0.5, 1},
      {"second order, steady temperature", run.NVT, 1, 2, 1, -0.1, steady_su - 0.15, -0.5, 1.25},
      {"a fixed cell", run.NVU, 1, 1, 0, -1e20, -0.125 * 0.5, -1e20 - 0.125, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    run.ITRANS = r.ITRANS;
    run.TIME_ORDER_NOW = r.order;
    run.MOD_TEMPERATURE = r.MOD_TEMPERATURE;
    const sol::OneBased<double> acoef = real(sol::pool.rs.ACOEF);
    for (int s = 1; s <= m.last_slot(3); ++s) acoef(s) = 0.0;
    acoef(slot(2, west)) = 0.5;
    acoef(slot(2, east)) = 0.25;
    std::vector<double> ap{0, 0.3, 0}, su{0, 1.0, 0}, sp{0, r.sp, 0};
    sol::gen_getrhs(r.code, m, view(ap), acoef, view(su), view(sp), cview(phi), cview(phi_old), cview(phi_oldold),
                    storage, 4.0);
    EXPECT_NEAR(su[1], r.su, 1e-14);
    EXPECT_NEAR(sp[1], r.sp_out, 1e-14 * std::abs(r.sp_out));
    EXPECT_NEAR(ap[1], (0.3 + 0.75 - r.sp_out) * r.w, 1e-14 * ap[1]);
  }
}

// Dry and inactive rows become identity rows; the wet row keeps its link into them. The rows
// a solve visits are the wet ones in order, none listed when every cell is wet.
TEST_F(KitTest, DryRows) {
  load_strip();
  const sol::OneBased<double> acoef = real(sol::pool.rs.ACOEF);
  for (int s = 1; s <= m.last_slot(3); ++s) acoef(s) = 0.5;
  std::vector<double> su{1, 2, 3}, ap{4, 5, 6};
  sol::zero_dry_coef(m, kittest::KitTest::iview({1, -2, 0}), acoef, view(su), view(ap));
  EXPECT_EQ(su, (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(ap, (std::vector<double>{4, 1, 1}));
  EXPECT_EQ(acoef(slot(1, west)), 0.5);
  for (int c : {2, 3})
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) EXPECT_EQ(acoef(s), 0.0);

  std::vector<int> list(6, 99);
  const std::span<const int> some = sol::wet_rows(6, iview({1, -2, 0, 1, -3, 1}), std::span<int>(list));
  EXPECT_EQ(std::vector<int>(some.begin(), some.end()), (std::vector<int>{1, 4, 6}));
  EXPECT_TRUE(sol::wet_rows(3, iview({1, 1, 1}), std::span<int>(list)).empty());
}

TEST_F(KitTest, Residuals) {
  load_strip();
  const std::vector<double> phi{1, -1, 2}, ap{2, 3, 1e19};
  const struct {
    int code;
    std::vector<double> su;
    double expected;
  } rows[] = {
      {run.NVU, {1, -2, 0}, 3 / (2 + 3 + 2e19)},
      {run.NVK, {1, -2, 0}, 3.0 / 5.0},  // the fixed cell's diagonal counts as 0
      {run.NVU, {0, 0, 0}, 0.0},
      {run.NVK, {10, 0, 0}, 1.0},  // never above 1
  };
  for (const auto& r : rows) {
    run.ressum.fill(-1);
    EXPECT_DOUBLE_EQ(sol::gen_resid(r.code, cview(r.su), cview(phi), cview(ap)), r.expected);
    EXPECT_DOUBLE_EQ(run.ressum[static_cast<std::size_t>(r.code)], r.expected);
  }
  run.ressum.fill(-1);
  EXPECT_DOUBLE_EQ(sol::gen_resid(-1, cview({1, 1, 1}), cview(phi), cview({1, 1, 1})), 0.75);  // no table entry
  sol::VarTableR untouched;
  untouched.fill(-1);
  EXPECT_EQ(run.ressum, untouched);

  EXPECT_DOUBLE_EQ(sol::resid_overland(run.NVH, cview({0.3, 5, 0.3}), cview({0.5, 0, 1})), 0.4);
  EXPECT_DOUBLE_EQ(sol::resid_overland(run.NVH, cview({3, 5, 0.3}), cview({0.5, 0, 1})), 1.0);
  run.MOD_EROSION = 20;
  soltest::expect_stop([&] { sol::gen_resid(run.NVE, cview(phi), cview(phi), cview(ap)); },
                       "Stopped in gen_resid.f90 NV Error", run.NVE);
}

// gen_bcf at the west face of cell 1 (link 0.3, phi 2, given value 5) by type and flow; an
// acting gate side applies to its cell.
TEST_F(KitTest, OverlandBoundaryTermsByType) {
  load_strip(2, true);
  const int f = outer_face(1, -1, 0), b = row_of_face(f), s = slot(1, f);
  const double out = m.LOUT(s);  // a flux of `out` leaves cell 1
  const std::vector<double> phi{2, 2, 2};
  bt.RBND(run.NVH, b) = 5.0;
  const struct {
    int type;
    double flux;
    bool imposed;
  } rows[] = {{sol::FIX_H, -out, true},    {sol::FIX_H, 0.0, true},     {sol::FIX_H, out, false},
              {-sol::INLET_Q, -out, true}, {sol::INLET_SC, -out, true}, {sol::EXIT_EX, -out, false},
              {sol::SYMM, -out, false}};
  bt.row(mesh_rows + 1).ITYPE = bt.row(mesh_rows + 2).ITYPE = sol::SYMM;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    bt.row(b).ITYPE = r.type;
    std::vector<double> flux(static_cast<std::size_t>(m.NFACE), 0.0), su{0, 0, 0}, sp{0, 0, 0};
    flux[static_cast<std::size_t>(f - 1)] = r.flux;
    const sol::OneBased<double> acoef = real(sol::pool.rs.ACOEF);
    for (int k = 1; k <= m.last_slot(3); ++k) acoef(k) = 0.3;
    for (int k = 1; k <= bt.NBDF; ++k) bt.row(k).ITYPE = bt.row(k).ITYPE == sol::WALL ? sol::SYMM : bt.row(k).ITYPE;
    sol::gen_bcf(run.NVH, m, bt, acoef, view(su), view(sp), cview(phi), cview(flux));
    EXPECT_EQ(sp[0], r.imposed ? -0.3 : 0.0);
    EXPECT_NEAR(su[0], r.imposed ? 0.3 * 3 : 0.0, 1e-15);
    EXPECT_EQ(acoef(s), 0.0);
    EXPECT_EQ(acoef(slot(1, west)), 0.0);  // the gate side's slot
    EXPECT_EQ(acoef(slot(1, outer_face(1, 0, 1))), 0.0);
  }
  bt.row(b).ITYPE = sol::EXIT_H;
  const std::vector<double> no_flux(static_cast<std::size_t>(m.NFACE), 0.0);
  soltest::expect_stop(
      [&] {
        sol::gen_bcf(run.NVH, m, bt, real(sol::pool.rs.ACOEF), real(sol::pool.rs.SUX), real(sol::pool.rs.SP),
                     cview(phi), cview(no_flux));
      },
      "Stopped in gen_bcf.f90", sol::EXIT_H);
}

TEST_F(KitTest, RelaxedUpdateKeepsTurbulencePositive) {
  load_strip();
  const struct {
    int code, MOD_SOLVER;
    double rlx;
    std::vector<double> val, cor, expected;
  } rows[] = {
      {run.NVK, 3, 1.0, {1, 1, 1e-25}, {-2, 0.5, 0}, {1, 1.5, 1e-20}},
      {run.NVE, 3, 1.0, {1, 0.5, 2}, {-1, -1, -1}, {1, 0.5, 1}},  // a correction to exactly 0 is not taken
      {run.NVU, 3, 0.5, {1, 1, 1}, {-4, 2, 0}, {-1, 2, 1}},
      {run.NVH, 3, 0.75, {1, 0, 0}, {-4, 0, 0}, {-2, 0, 0}},               // the water surface has no bound
      {run.NVH, 2, 1.0, {0.5, 0.5, 0.5}, {-1, -0.5, 0.25}, {0, 0, 0.75}},  // the overland depth has
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    run.MOD_SOLVER = r.MOD_SOLVER;
    run.RLX_VAR[static_cast<std::size_t>(r.code)] = r.rlx;
    std::vector<double> val = r.val;
    sol::gen_fcorr(r.code, view(val), cview(r.cor));
    EXPECT_EQ(val, r.expected);
  }
}

// The linear-solve step: the solver choice, CGS iterations against SOR's 1, the CGS failure
// on a strongly convective chain (diagonal preconditioner) falling back to SOR on the saved
// right-hand side, and the stops.
TEST_F(KitTest, LinearSolveStep) {
  // a chain of 10 cells, each taking the link 1 from its western neighbour, d = 1 + eps
  const auto chain = [](double eps) {
    std::vector<kittest::Row> rows;
    for (int c = 1; c <= 10; ++c)
      rows.push_back({{c > 1 ? c - 1 : c, c > 1 ? 1.0 : 0.0}, {c < 10 ? c + 1 : c, 0.0}, {c, 0.0}});
    return kittest::System(rows, std::vector<double>(10, 1 + eps), std::vector<double>(10, 1.0));
  };
  // convection and diffusion on a 4 by 3 grid with a time term
  const auto grid = [] {
    const std::vector<kittest::Row> rows = kittest::grid_rows(4, 3, 0.3, 2.0);
    std::vector<double> d;
    for (const kittest::Row& row : rows) {
      double sum = 0.2;
      for (const auto& slot : row) sum += slot.second;
      d.push_back(sum);
    }
    return kittest::System(rows, d, std::vector<double>(rows.size(), 1.0));
  };
  const auto solve = [&](int code, kittest::System& s) {
    std::vector<double> backup(s.d.size(), 0.0);
    return sol::gen_lineq(code, 3, s.matrix(),
                          {kittest::System::view(s.d), kittest::System::view(s.b), kittest::System::view(s.x),
                           kittest::System::view(s.D), kittest::System::view(backup)},
                          s.work());
  };
  open_summary();
  run.USER[29] = sol::diagonal_preconditioner;
  run.SOLVER_VAR.fill(2);
  run.SOLVER_VAR[static_cast<std::size_t>(run.NVK)] = 1;
  const struct {
    const char* what;
    int code;
    kittest::System system;
    bool by_sor;
  } cases[] = {
      {"CGS converges", run.NVU, grid(), false},
      {"CGS fails and SOR takes over", run.NVU, chain(0.1), true},
      {"CGS loses its residual and SOR takes over", run.NVU, chain(0.0), true},
      {"SOR chosen", run.NVK, chain(0.1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kittest::System s = c.system, ref = c.system;
    const int count = solve(c.code, s);
    sol::les_sor(c.code, 3, ref.matrix(), kittest::System::view(ref.d), kittest::System::view(ref.b),
                 kittest::System::view(ref.r), kittest::System::view(ref.x));
    if (c.by_sor) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(s.x, ref.x);
      EXPECT_EQ(s.b, c.system.b);  // restored for SOR
    } else {
      EXPECT_GT(count, 1);
      const std::vector<double> exact = c.system.dense_solve(c.system.b);
      for (std::size_t k = 0; k < s.x.size(); ++k) EXPECT_NEAR(s.x[k], exact[k], 1e-3 * std::abs(exact[k]));
    }
  }
  EXPECT_NE(summary().find(" Failed CGS Solver: ITIME ITER INNER R0 R1 =       0   3  200"), std::string::npos);

  // watershed erosion solves every code from 4 up with CGS
  run.MOD_EROSION = 20;
  kittest::System s = grid();
  EXPECT_GT(solve(run.NVK, s), 1);
  run.SOLVER_VAR[static_cast<std::size_t>(run.NVU)] = 3;
  soltest::expect_stop([&] { solve(run.NVU, s); }, "Stopped in gen_lineq.f", 3);
}

// The V solve of the momentum step uses again the DILU diagonal that the U solve of the same
// matrix left in the scratch slice, and gives what a solve building it again gives, to the
// last bit; after a solve that left no DILU diagonal there (SOR, or the diagonal
// preconditioner), or with the diagonal in another slice, it builds its own.
TEST_F(KitTest, SecondRightHandSideOfTheSameMatrix) {
  const std::vector<kittest::Row> rows = kittest::grid_rows(6, 5, 0.3, 2.0);
  std::vector<double> d, b1, b2;
  for (std::size_t c = 0; c < rows.size(); ++c) {
    double sum = 0.1;
    for (const auto& slot : rows[c]) sum += slot.second;
    d.push_back(sum);
    b1.push_back(std::sin(0.5 * static_cast<double>(c)));
    b2.push_back(std::cos(0.9 * static_cast<double>(c)));
  }
  kittest::System s(rows, d, b1);
  std::vector<double> D1(d.size(), 7.0), D2(d.size(), 7.0), backup(d.size(), 0.0);
  const auto solve = [&](int code, const std::vector<double>& rhs, std::vector<double>& D, bool same) {
    s.b = rhs;
    sol::gen_lineq(code, 1, s.matrix(),
                   {kittest::System::view(s.d), kittest::System::view(s.b), kittest::System::view(s.x),
                    kittest::System::view(D), kittest::System::view(backup), same},
                   s.work());
    return s.x;
  };
  run.SOLVER_VAR.fill(2);
  run.SOLVER_VAR[static_cast<std::size_t>(run.NVK)] = 1;
  run.USER[29] = 0;
  std::fill(D1.begin(), D1.end(), 7.0);
  const std::vector<double> fresh = solve(run.NVV, b2, D1, false);
  const struct {
    const char* what;
    int first_code;
    int first_kind;
    bool other_slice;
  } cases[] = {
      {"after the U solve", run.NVU, 0, false},
      {"after SOR", run.NVK, 0, false},
      {"after the diagonal preconditioner", run.NVU, sol::diagonal_preconditioner, false},
      {"diagonal in another slice", run.NVU, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(D1.begin(), D1.end(), 7.0);
    std::fill(D2.begin(), D2.end(), 7.0);
    run.USER[29] = c.first_kind;
    solve(c.first_code, b1, D1, false);
    run.USER[29] = 0;
    EXPECT_EQ(solve(run.NVV, b2, c.other_slice ? D2 : D1, true), fresh);
  }
}

// Cross diffusion on sheared cells: what a face takes from one cell it gives the other, so
// with walls all round nothing leaves; an open exit lets its face flux out, a dry face and a
// symmetry line carry none.
TEST_F(GradientTest, CrossDiffusionIsConservative) {
  load_grid();
  std::vector<double> phiv, diff(static_cast<std::size_t>(m.NFACE), 0.2), fcross(diff.size());
  for (int iv = 1; iv <= m.NVERT; ++iv) phiv.push_back(meshtest::linear(m.X(iv), m.Y(iv)));
  const auto total = [&] {
    std::vector<double> su(static_cast<std::size_t>(m.NCELL), 0.0);
    sol::src_crs(run.NVU, m, bt, sol::int_view(sol::pool.is.dryf), std::span<const double>(diff),
                 std::span<const double>(phiv), view(su), view(fcross));
    double sum = 0, size = 0;
    for (double v : su) {
      sum += v;
      size = std::max(size, std::abs(v));
    }
    EXPECT_GT(size, 0.01);
    return sum;
  };
  EXPECT_NEAR(total(), 0.0, 1e-14);
  const int inner = m.LCLFC2(m.first_slot(5));
  EXPECT_NEAR(
      fcross[static_cast<std::size_t>(inner - 1)],
      0.2 * m.DCRS(inner) *
          (phiv[static_cast<std::size_t>(m.vertex2(inner) - 1)] - phiv[static_cast<std::size_t>(m.vertex1(inner) - 1)]),
      1e-15);
  const int f = bottom_face(), b = row_of_face(f);
  bt.row(b).ITYPE = sol::EXIT_EX;
  ASSERT_NE(m.DCRS(f), 0.0);
  const double through_exit = total();
  EXPECT_NEAR(through_exit, m.LOUT(bt.row(b).ILINK) * fcross[static_cast<std::size_t>(f - 1)], 1e-14);
  EXPECT_NE(through_exit, 0.0);
  sol::int_view(sol::pool.is.dryf)(inner) = 1;
  total();
  EXPECT_EQ(fcross[static_cast<std::size_t>(inner - 1)], 0.0);
  // nothing crosses a symmetry line either
  bt.row(b).ITYPE = sol::SYMM;
  EXPECT_NEAR(total(), 0.0, 1e-14);
  EXPECT_EQ(fcross[static_cast<std::size_t>(f - 1)], 0.0);
}

}  // namespace
