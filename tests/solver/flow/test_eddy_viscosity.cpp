// Eddy viscosity and wall shear: the cell viscosity of the constant and parabolic models
// with its bounds, its warning lines and its relaxation, the stops of the refused models;
// the wall friction coefficient in the laminar, smooth and fully rough ranges against the
// law of the wall.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/flow/eddy_viscosity.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;
using soltest::SolverTest;

// Three cells: wet, dry, and wet but shallower than WD_MIN.
struct ViscosityTest : SolverTest {
  std::vector<int> cell_type{1, -2, 1};
  std::vector<double> tk{0.02, 0.02, 0.02}, ed{0.001, 0.001, 0.001};
  std::vector<double> n{0.03, 0.03, 0.03}, u{3, 3, 3}, v{4, 4, 4}, wd{2, 2, 0.005};
  std::vector<double> visl = std::vector<double>(3, -1.0), vist = visl, vis = visl;
  void SetUp() override {
    SolverTest::SetUp();
    run.NCELL = 3;
    run.WD_MIN = 0.01;
    run.ANU = 1e-6;
    run.ANUT = 0.05;
    run.ITER = run.ITIME = 1;
    run.ITRANS = 1;
    run.CMU = 0.09;
  }
  std::vector<double> waves;  // the breaking waves' eddy viscosity, none when empty
  void update(int mode = 2) {
    sol::TurbulenceCells cells{std::span<const int>(cell_type), std::span<const double>(tk),
                               std::span<const double>(ed),     std::span<const double>(n),
                               std::span<const double>(u),      std::span<const double>(v),
                               std::span<const double>(wd)};
    if (!waves.empty()) cells.VIST_WAVES = std::span<const double>(waves);
    sol::prop_viscosity2(mode, cells, std::span<double>(visl), std::span<double>(vist), std::span<double>(vis));
  }
};

TEST_F(ViscosityTest, ModelsAndBounds) {
  const double parabolic = run.A_TURB * 0.03 * std::sqrt(run.GRAV * 25.0) * std::pow(2.0, 0.83333);
  const struct {
    int MOD_TURB;
    double wet;
  } rows[] = {{1, 0.05}, {2, parabolic}, {3, run.CMU * 0.02 * 0.02 / 0.001}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.MOD_TURB);
    run.MOD_TURB = r.MOD_TURB;
    update();
    EXPECT_EQ(visl, std::vector<double>(3, 1e-6));
    EXPECT_DOUBLE_EQ(vist[0], r.wet);
    EXPECT_EQ(vist[1], 1e-10);  // dry
    EXPECT_EQ(vist[2], 1e-10);  // below WD_MIN
    EXPECT_DOUBLE_EQ(vis[0], 1e-6 + r.wet);
    EXPECT_DOUBLE_EQ(vis[2], 1e-6 + 1e-10);
  }
  // laminar: the case-file viscosity alone
  run.MOD_TURB = 0;
  vist.assign(3, -1.0);
  update();
  EXPECT_EQ(vis, std::vector<double>(3, 1e-6));
  EXPECT_EQ(vist, std::vector<double>(3, -1.0));
}

// The breaking waves' eddy viscosity adds to each model's in the wet cells deep enough, within
// the same bound; a laminar run stays laminar.
TEST_F(ViscosityTest, BreakingWavesAddTheirMixing) {
  waves = {0.3, 0.3, 0.3};
  const double parabolic = run.A_TURB * 0.03 * std::sqrt(run.GRAV * 25.0) * std::pow(2.0, 0.83333);
  for (const auto& [MOD_TURB, own] : {std::pair{1, 0.05}, std::pair{2, parabolic}, std::pair{3, run.CMU * 0.02 * 0.02 / 0.001}}) {
    SCOPED_TRACE(MOD_TURB);
    run.MOD_TURB = MOD_TURB;
    update();
    EXPECT_DOUBLE_EQ(vist[0], own + 0.3);
    EXPECT_EQ(vist[1], 1e-10);  // dry
    EXPECT_EQ(vist[2], 1e-10);  // below WD_MIN
    EXPECT_DOUBLE_EQ(vis[0], 1e-6 + own + 0.3);
  }
  run.MOD_TURB = 1;
  waves = {0.99, 0.0, 0.0};
  update();
  EXPECT_EQ(vist[0], 1.0);
  run.MOD_TURB = 0;
  update();
  EXPECT_EQ(vis, std::vector<double>(3, 1e-6));
}

// Out-of-range values are clipped to 1e-10 .. 1 m2/s and counted in one line each.
TEST_F(ViscosityTest, ClippingLines) {
  open_summary();
  run.IPRT = 1;
  run.ITIME = 12;
  run.MOD_TURB = 2;
  u = {3000, 0, 3000};
  v = {0, 0, 0};
  wd = {2, 2, 2};
  cell_type = {1, 1, 1};
  update(3);
  EXPECT_EQ(vist, (std::vector<double>{1.0, 1e-10, 1.0}));
  EXPECT_NE(summary().find(" *** VisT > Maximum! Itime No.-Max=       12        2\n"
                           " *** VisT < Minumum! itime No.-Min=       12        1\n"),
            std::string::npos)
      << summary();
  run.IPRT = 0;  // the lines belong to print level 1
  const std::size_t before = summary().size();
  update(3);
  EXPECT_EQ(summary().size(), before);
}

// The first iteration of a cold start takes the new eddy viscosity; later iterations blend
// it with the one VIS holds, by RLX_VAR(NVVIS).
TEST_F(ViscosityTest, Relaxation) {
  run.MOD_TURB = 1;
  run.RLX_VAR[static_cast<std::size_t>(run.NVVIS)] = 0.2;
  const struct {
    int ITER, ITIME, ITRANS, IREST;
    bool blended;
  } rows[] = {{1, 1, 1, 0, false}, {2, 1, 1, 0, true}, {1, 2, 1, 0, true}, {1, 1, 0, 0, false}, {1, 1, 0, 3, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ITER * 1000 + r.ITIME * 100 + r.ITRANS * 10 + r.IREST);
    run.ITER = r.ITER;
    run.ITIME = r.ITIME;
    run.ITRANS = r.ITRANS;
    run.IREST = r.IREST;
    vis = {1e-6 + 0.01, 0.0, 0.0};
    update();
    EXPECT_DOUBLE_EQ(vis[0], 1e-6 + (r.blended ? 0.2 * 0.05 + 0.8 * 0.01 : 0.05));
  }
  // mode 3, the eddy viscosity of the k equation, returns the fresh value and leaves VIS alone
  run.ITER = 2;
  for (const auto& [MOD_TURB, fresh] : {std::pair{1, 0.05}, std::pair{3, run.CMU * 0.02 * 0.02 / 0.001}}) {
    SCOPED_TRACE(MOD_TURB);
    run.MOD_TURB = MOD_TURB;
    vis = {0.5, 0.5, 0.5};
    update(3);
    EXPECT_DOUBLE_EQ(vist[0], fresh);
    EXPECT_EQ(vis, std::vector<double>(3, 0.5));
  }
}

TEST_F(ViscosityTest, RefusedModels) {
  run.MOD_TURB = 5;
  soltest::expect_stop([&] { update(); }, "Stopped in prop_viscosity2.f90", 1);
  run.MOD_TURB = 7;
  soltest::expect_stop([&] { update(); }, "Stopped in prop_viscosity2.f", 7);
}

// The south wall of cell 2 (normal (0, -1), d = 0.5 m) with the cell moving along it.
struct WallTest : KitTest {
  int b = 0;
  void SetUp() override {
    KitTest::SetUp();
    load_strip();
    b = row_of_face(outer_face(2, 0, -1));
    run.ANU = 1e-6;
    run.ITER = run.ITIME = 1;
  }
  void shear(double u, double v = 0.0) {
    real(sol::pool.rs.U)(2) = u;
    real(sol::pool.rs.V)(2) = v;
    sol::wall_shear_bc(m, bt, cell_type(), real(sol::pool.rs.U), real(sol::pool.rs.V));
  }
  // C_f of the law of the wall |u_t| / u* = ln(y+) / kappa + B, u* = sqrt(C_f) |u_t|, by bisection.
  static double log_law(double Re, double B) {
    double lo = 1.0, hi = 1000.0;  // in 1/sqrt(C_f)
    for (int k = 0; k < 200; ++k) {
      const double s = 0.5 * (lo + hi);
      (s < std::log(Re / s) / run.VKC + B ? lo : hi) = s;
    }
    return 1.0 / (lo * lo);
  }
};

TEST_F(WallTest, LaminarAndSmooth) {
  ASSERT_EQ(bt.GBND(1, b), 0.5 + 1e-60);
  const double smooth = log_law(1.0 * 0.5 / 1e-6, 5.2);
  const struct {
    int MOD_TURB;
    double u, v, wall_u, ut, Cf, tolerance;
  } rows[] = {
      {0, 1.0, 0.0, 0.0, 1.0, 1e-6 / 0.5, 1e-18},       // no turbulence model: laminar
      {2, 1e-5, 0.0, 0.0, 1e-5, 1e-6 / 0.5e-5, 1e-15},  // Re = 5 below 22: laminar
      {2, 0.0, 0.0, 0.0, 1e-20, 1e-6 / 0.5e-20, 1e-6},  // no tangential speed
      {2, 1.0, 0.0, 0.0, 1.0, smooth, smooth * 1e-6},   // Re = 5e5: the smooth law
      {2, 1.0, 7.0, 0.0, 1.0, smooth, smooth * 1e-6},   // the normal velocity does not count
      {2, 3.0, 0.0, 2.0, 1.0, smooth, smooth * 1e-6},   // relative to the moving wall
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.MOD_TURB * 100 + r.u);
    run.MOD_TURB = r.MOD_TURB;
    bt.RBND(run.NVU, b) = r.wall_u;
    shear(r.u, r.v);
    EXPECT_DOUBLE_EQ(bt.GBND(2, b), r.ut);
    EXPECT_NEAR(bt.GBND(3, b), r.Cf, r.tolerance);
  }
}

// A rough wall, k+ far above 90: once the outer iterations have settled the coefficient (each
// starts from the last one from the fourth on), the fully rough law
// 1/sqrt(C_f) = ln(d / k_s) / kappa + 8.5 holds at any speed.
TEST_F(WallTest, FullyRough) {
  run.MOD_TURB = 2;
  bt.GBND(4, b) = 0.05;
  const double Cf = std::pow(std::log(0.5 / 0.05) / run.VKC + 8.5, -2);
  for (const double u : {0.5, 2.0}) {
    SCOPED_TRACE(u);
    for (run.ITER = 1; run.ITER <= 20; ++run.ITER) shear(u);
    EXPECT_NEAR(bt.GBND(3, b), Cf, Cf * 1e-9);
  }
  // a dry cell keeps its wall values
  cell_type()(2) = -2;
  bt.GBND(2, b) = bt.GBND(3, b) = -1.0;
  shear(1.0);
  EXPECT_EQ(bt.GBND(2, b), -1.0);
  EXPECT_EQ(bt.GBND(3, b), -1.0);
}

// A wall of transitional roughness (k+ about 20): settled over the outer iterations, C_f
// satisfies the log law whose constant blends from smooth to fully rough,
// B = 5.2 - (ln k+ / kappa - 3.3) sin(0.4258 (ln k+ - 0.811)), with k+ = sqrt(C_f) Re k_s / d.
// The updates start from the stored coefficient from the fourth outer iteration on, after the
// first step and in a continued run; otherwise from the smooth-wall estimate, whatever is
// stored. A quasi-unsteady run starts each event (ITIME 0 and 1) from the estimate, and so
// does its continued run, which then goes on as the run that was not stopped.
TEST_F(WallTest, TransitionalRoughnessAndTheStoredStart) {
  run.MOD_TURB = 2;
  const double ks = 5e-4, d = 0.5, Re = 1.0 * d / 1e-6;
  bt.GBND(4, b) = ks;
  const auto kplus = [&](double s) { return Re * ks / d / s; };  // s = 1/sqrt(C_f)
  double lo = 1.0, hi = 100.0;
  for (int k = 0; k < 200; ++k) {
    const double s = 0.5 * (lo + hi), kp = kplus(s);
    const double B = kp < 2.251 ? 5.2 : 5.2 - (std::log(kp) / run.VKC - 3.3) * std::sin(0.4258 * (std::log(kp) - 0.811));
    (s < std::log(Re / s) / run.VKC + B ? lo : hi) = s;
  }
  ASSERT_GT(kplus(lo), 2.251);
  ASSERT_LT(kplus(lo), 90.0);
  const double Cf = 1.0 / (lo * lo);
  for (run.ITER = 1; run.ITER <= 40; ++run.ITER) shear(1.0);
  EXPECT_NEAR(bt.GBND(3, b), Cf, Cf * 1e-6);

  const struct {
    int ITER, ITIME, IREST;
    double quasi_uns_time_interval;
    bool stored_start;
  } rows[] = {
      {3, 1, 0, 0.0, false},    {4, 1, 0, 0.0, true},     {3, 2, 0, 0.0, true},     {3, 1, 2, 0.0, true},
      {3, 1, 0, 3600.0, false}, {3, 1, 2, 3600.0, false}, {3, 0, 2, 3600.0, false}, {3, 2, 2, 3600.0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ITER << " " << r.ITIME << " " << r.IREST << " " << r.quasi_uns_time_interval);
    run.ITER = r.ITER;
    run.ITIME = r.ITIME;
    run.IREST = r.IREST;
    run.quasi_uns_time_interval = r.quasi_uns_time_interval;
    std::vector<double> got;
    for (const double stored : {0.002, 0.02}) {
      bt.GBND(3, b) = stored;
      shear(1.0);
      got.push_back(bt.GBND(3, b));
    }
    if (r.stored_start)
      EXPECT_GT(std::abs(got[0] - got[1]), 1e-6 * Cf);
    else
      EXPECT_EQ(got[0], got[1]);
  }
}

}  // namespace
