// The bed exchange of a sub-step: the adaptation lengths of nsed_erosion_deposition with its
// cohesive laws and entrainment formulas (one cell per case, the expected values worked out
// apart from the code), the relaxation of the load, and the equilibrium model on a row of
// three cells between an inflow and an outflow face.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/bed_exchange.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double exchange_Rg = 1.65 * 9.807;

struct ExchangeTest : soltest::SolverTest {
  std::vector<double> h, U, V, ustar, S;
  std::vector<int> wet;
  sol::Table2<double> cap, conc, beta, w, r, Ve, Vd;
  sol::Table3<double> P;

  // ncell cells, classes of the bounds given, one bed layer of the first cell's fractions
  // p; 1 m deep at 1 m/s, wet, u* 0.05; capacity 1e-3 m2/s, no load, bed load only,
  // fall velocity 0.1 m/s, adaptation coefficients 0.25 and 1, constant length 2.5 m.
  void build(int ncell, std::vector<double> low, std::vector<double> up, std::vector<double> p) {
    const int nk = static_cast<int>(low.size());
    sed.ncell = ncell;
    sed.nlay_max = 1;
    sed.sed_nfract = nk;
    sed.DIAM_low = low;
    sed.DIAM_upp = up;
    sed.DIAM_medium.clear();
    for (int k = 0; k < nk; ++k) sed.DIAM_medium.push_back(std::sqrt(low[k] * up[k]));
    sed.sed_reduced_gravity = exchange_Rg;
    sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
    sed.sed_water_temp = 20.0;
    sed.mod_sed_cap = {1};
    const std::size_t n = static_cast<std::size_t>(ncell), cc = n * nk;
    for (sol::ZeroedVector<double>* a : {&sed.sed_capacity, &sed.sed_vel_ratio, &sed.fall_vel, &sed.susp_frac, &sed.Ve,
                                         &sed.Vd, &sed.P_bed, &sed.bed_exchange})
      a->assign(cc, 0.0);
    for (std::vector<double>* a : {&sed.sed_conc, &sed.sed_load, &sed.sed_load_old}) a->assign(cc, 0.0);
    sed.alphad.assign(n, 0.25);
    sed.alphas.assign(n, 1.0);
    sed.adapt_length.assign(n, 2.5);
    sed.nlay.assign(n, 1);
    h.assign(n, 1.0);
    U.assign(n, 1.0);
    V.assign(n, 0.0);
    ustar.assign(n, 0.05);
    S.assign(n, 0.001);
    wet.assign(n, 1);
    cap = sol::cell_class(sed.sed_capacity);
    conc = sol::cell_class(sed.sed_conc);
    beta = sol::cell_class(sed.sed_vel_ratio);
    w = sol::cell_class(sed.fall_vel);
    r = sol::cell_class(sed.susp_frac);
    Ve = sol::cell_class(sed.Ve);
    Vd = sol::cell_class(sed.Vd);
    P = sol::cell_layer_class(sed.P_bed);
    for (int i = 1; i <= ncell; ++i)
      for (int k = 1; k <= nk; ++k) {
        cap(i, k) = 1e-3;
        beta(i, k) = 1.0;
        w(i, k) = 0.1;
        P(i, 1, k) = p[static_cast<std::size_t>(k - 1)];
      }
  }
  sol::ExchangeFlow flow() {
    return {std::span<const double>(h), std::span<const double>(U), std::span<const double>(V),
            std::span<const double>(ustar), std::span<const double>(S), std::span<const int>(wet)};
  }
  void exchange() { sol::nsed_erosion_deposition(flow()); }
};

// One class of 1 mm (0.5 to 2 mm); the total length L = q* / Ve.
TEST_F(ExchangeTest, AdaptationLengthOfEachMethod) {
  struct Case {
    const char* what;
    int method;
    double h, U, ustar, L;
  };
  const Case cases[] = {
      {"constant", 0, 1.0, 1.0, 0.05, 2.5},
      {"saltation, Shields number 0.1545", 1, 1.0, 1.0, 0.05, 0.4299877700220313},
      {"saltation below 0.047: the lower bound", 1, 1.0, 1.0, 0.02, 0.001},
      {"dune length of 0.5 m of water", 2, 0.5, 1.0, 0.05, 3.65},
      {"van Rijn", 3, 1.0, 1.0, 0.05, 0.07540050954273206},
      {"van Rijn where 4h/d90 < 2 (C' = 18 log 2)", 3, 0.0004, 1.0, 0.05, 0.8573478249648779},
      {"van Rijn below the threshold: the lower bound", 3, 1.0, 0.01, 0.05, 0.001},
      {"Seminara", 4, 1.0, 1.0, 0.05, 0.7744114057289718},
      {"Seminara below the threshold", 4, 1.0, 1.0, 0.02, 1.0e6},
  };
  for (const Case& c : cases) {
    build(1, {0.0005}, {0.002}, {1.0});
    sed.mod_adap_lng = c.method;
    h[0] = c.h;
    U[0] = c.U;
    ustar[0] = c.ustar;
    exchange();
    const double Ue = std::min(c.U, 5.0 * std::sqrt(9.807 * c.h));
    EXPECT_NEAR(1e-3 / Ve(1, 1), c.L, 1e-9 * c.L) << c.what;
    EXPECT_NEAR(Vd(1, 1), c.h * Ue / c.L, 1e-9 * Vd(1, 1)) << c.what;
  }
}

// The blend of the bed-load and suspended lengths, the choice of alpha, and the silt floor.
TEST_F(ExchangeTest, SuspendedLengthAndSilt) {
  struct Case {
    const char* what;
    double low, up, r, C, fall, L;
  };
  // q = 1 m2/s, beta 1, L_b 2.5 m; alpha 1 unless C q > p q* (1e-3), then 0.25
  const Case cases[] = {
      {"bed load", 0.0005, 0.002, 0.0, 0.0, 0.1, 2.5},
      {"suspended, below capacity", 0.0005, 0.002, 1.0, 0.0, 0.1, 10.0},
      {"suspended, above capacity: alphad", 0.0005, 0.002, 1.0, 0.002, 0.1, 40.0},
      {"half and half", 0.0005, 0.002, 0.5, 0.0, 0.1, 6.25},
      {"silt carried as bed load is at least its suspended length", 2e-5, 8e-5, 0.0, 0.0, 0.1, 10.0},
      {"silt whose bed-load length is the longer", 2e-5, 8e-5, 0.0, 0.0, 1.0, 2.5},
  };
  for (const Case& c : cases) {
    build(1, {c.low}, {c.up}, {1.0});
    r(1, 1) = c.r;
    conc(1, 1) = c.C;
    w(1, 1) = c.fall;
    exchange();
    EXPECT_NEAR(1e-3 / Ve(1, 1), c.L, 1e-12 * c.L) << c.what;
    EXPECT_NEAR(Vd(1, 1), 1.0 / c.L, 1e-12) << c.what;
  }
}

// A dry cell and a fixed bed exchange nothing, and the speed is held at 5 sqrt(g h).
TEST_F(ExchangeTest, DryFixedAndFastCells) {
  build(3, {0.0005}, {0.002}, {1.0});
  wet[0] = 0;
  sed.nlay[1] = -1;
  U[2] = 100.0;
  exchange();
  EXPECT_EQ(Ve(1, 1), 0.0);
  EXPECT_EQ(Vd(1, 1), 0.0);
  EXPECT_EQ(Ve(2, 1), 0.0);
  EXPECT_EQ(Vd(2, 1), 0.0);
  EXPECT_NEAR(Vd(3, 1), 5.0 * std::sqrt(9.807) / 2.5, 1e-12);
}

// Class 1 cohesive (4 um, Stokes' fall 1.4331e-5 m/s in the length, 2e-5 m/s in the settling
// law), class 2 sand; one cell per case. Type 1: the four-parameter law (0.1 and 0.4 Pa,
// 1e-5 and 4e-5 m/s), deposition 0.05 and 0.2 Pa, equilibrium 1e-4; type 2: a table of
// 0 to 36 kg/m2/hr over 0 to 1 Pa. tau = 750 u*^2.
TEST_F(ExchangeTest, CohesiveLaws) {
  struct Case {
    const char* what;
    int type;
    double tau, C, cap1, Ve, Vd, capacity;
  };
  const double ws = 2e-5;
  const Case cases[] = {
      {"no erosion below ss_es; full deposition law", 1, 0.03, 2e-4, 1.0, 0.0, ws * (1 - 0.03 / 0.08), 0.0},
      {"surface erosion; no deposition above ss_dp", 1, 0.25, 2e-4, 1.0, 5e-6, 0.0, 5e-6 / 1e-10},
      {"partial deposition above the equilibrium", 1, 0.15, 2e-4, 1.0, 0.05e-5 / 0.3, 0.5 * ws * 0.25,
       0.05e-5 / 0.3 / (0.125 * ws)},
      {"no deposition at the equilibrium", 1, 0.15, 5e-5, 1.0, 0.05e-5 / 0.3, 0.0, 0.05e-5 / 0.3 / 1e-10},
      {"mass erosion at least the adaptation value: untouched", 1, 0.6, 2e-4, 1.0, -1, -1, 1.0},
      {"a tabulated rate in kg/m2/hr", 2, 0.25, 2e-4, 1.0, 9.0 / (3.6e6 * 2.65), 0.0, 9.0 / (3.6e6 * 2.65) / 1e-10},
      {"no cohesive type", 0, 0.25, 2e-4, 1.0, 0.0, 0.0, 1.0},
  };
  const int n = static_cast<int>(std::size(cases));
  build(n, {2e-6, 0.0005}, {8e-6, 0.002}, {0.5, 0.5});
  sed.mod_cohesive = 2;
  sed.ncls_cohesive = 1;
  sed.mod_adap_lng = 2;
  sed.cohesive_type.assign(static_cast<std::size_t>(n) * sol::max_bed_layers, 0);
  sol::CohesiveProp four;
  four.ss_es = 0.1;
  four.ss_em = 0.4;
  four.slope_s = 1e-5;
  four.slope_m = 4e-5;
  four.ss_df = 0.05;
  four.ss_dp = 0.2;
  four.conc_eql = 1e-4;
  sol::CohesiveProp table = four;
  table.Func_ID_Ero = 1;
  sed.cohesive_prop = {four, table};
  sol::pool.LFUNC = {1, 2, 1};
  sol::pool.XFUNC = {0.0, 1.0};
  sol::pool.YFUNC = {0.0, 36.0};
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    sed.cohesive_type[static_cast<std::size_t>(i - 1)] = c.type;
    ustar[static_cast<std::size_t>(i - 1)] = std::sqrt(c.tau / 750.0);
    conc(i, 1) = c.C;
    cap(i, 1) = c.cap1;
    w(i, 1) = ws;
  }
  exchange();
  const double stokes = exchange_Rg * 16e-12 / (18.0 * 1.792e-6 / (1 + 0.03368 * 20 + 0.000221 * 400));
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    // what the adaptation length gives: silt is as long as its suspended length
    const double Ve_adapt = c.cap1 * stokes, Vd_adapt = stokes;
    EXPECT_NEAR(Ve(i, 1), c.Ve < 0 ? Ve_adapt : c.Ve, 1e-12 * Ve_adapt) << c.what;
    EXPECT_NEAR(Vd(i, 1), c.Vd < 0 ? Vd_adapt : c.Vd, 1e-12 * Vd_adapt) << c.what;
    EXPECT_NEAR(cap(i, 1), c.capacity, 1e-9 * c.capacity) << c.what;
    EXPECT_NEAR(Vd(i, 2), 1.0 / 7.3, 1e-12) << c.what << ": the sand keeps its own law";
  }
  four.ss_em = four.ss_es;
  sed.cohesive_prop = {four, table};
  soltest::expect_stop([&] { exchange(); }, "CS_SS_EM=0 or CS_SS_EM=CS_SS_ES occurred! Change your input", 10);
}

// Entrainment formulas: 60 % of 1-2 mm sand over 40 % of 15-30 um silt, loads 3e-4 and 1e-4,
// u* 0.08 m/s, S 0.002, fall velocities 2e-4 and 0.15 m/s, 20 C (values worked out apart).
TEST_F(ExchangeTest, EntrainmentFormulas) {
  struct Case {
    int code;
    double Ve1, Vd1, cap1, Ve2, Vd2, cap2;
  };
  const Case cases[] = {
      {21, 8.025146173038296e-07, 0.0003284567538904594, 0.002443288523674166, 7.992156064136992e-06, 0.3,
       2.6640520213789972e-05},
      {22, 4.0358323200623706e-07, 0.0003284567538904594, 0.0012287256304701604, 3.992692210870101e-06, 0.3,
       1.3308974036233672e-05},
  };
  for (const Case& c : cases) {
    build(2, {1.5e-5, 0.001}, {3e-5, 0.002}, {0.4, 0.6});
    sed.mod_sed_cap = {c.code};
    run.TC_EROSION_FACTOR = run.TC_DEPOSITION_FACTOR = 1.0;
    ustar[0] = 0.08;
    S[0] = 0.002;
    conc(1, 1) = 1e-4;
    conc(1, 2) = 3e-4;
    w(1, 1) = 2e-4;
    w(1, 2) = 0.15;
    sed.nlay[1] = -1;  // the fixed bed: no exchange, but the capacity is written
    exchange();
    EXPECT_NEAR(Ve(1, 1), c.Ve1, 1e-9 * c.Ve1) << c.code;
    EXPECT_NEAR(Vd(1, 1), c.Vd1, 1e-9 * c.Vd1) << c.code;
    EXPECT_NEAR(cap(1, 1), c.cap1, 1e-9 * c.cap1) << c.code;
    EXPECT_NEAR(Ve(1, 2), c.Ve2, 1e-9 * c.Ve2) << c.code;
    EXPECT_NEAR(Vd(1, 2), c.Vd2, 1e-9 * c.Vd2) << c.code;
    EXPECT_NEAR(cap(1, 2), c.cap2, 1e-9 * c.cap2) << c.code;
    EXPECT_EQ(Ve(2, 1), 0.0);
    EXPECT_EQ(Vd(2, 2), 0.0);
    EXPECT_NE(cap(2, 1), 1e-3);
  }
}

TEST_F(ExchangeTest, RefusedMethods) {
  build(1, {0.0005}, {0.002}, {1.0});
  wet[0] = 0;  // refused before any cell is reached
  sed.mod_adap_lng = 5;
  soltest::expect_stop([&] { exchange(); }, "Wrong mod_adap_lng in nsed_erosion_deposition", 5);
  sed.mod_adap_lng = 0;
  sed.mod_sed_cap = {-23};
  soltest::expect_stop([&] { exchange(); }, "Stopped in nsed_erosion_depostion: Wrong Capacity Equation Chosen", 23);
}

// X' of dX/dt = Ve p - (Vd / h) X over dt, by a = Vd dt / h: the equilibrium above 25, the
// implicit step below 0.05, the exact solution between.
TEST_F(ExchangeTest, RelaxationOfTheLoad) {
  struct Case {
    const char* what;
    double Ve, Vd, X, exchange;
  };
  const double dt = 10.0, p = 0.5;  // h 1 m: a = 10 Vd
  const Case cases[] = {
      {"a 30, no erosion: everything settles", 0.0, 3.0, 0.02, -0.02},
      {"a 30: the equilibrium f/a", 0.01, 3.0, 0.02, 0.05 / 30.0 - 0.02},
      {"a 0.01: the implicit step", 0.001, 0.001, 0.02, (0.005 + 0.02) / 1.01 - 0.02},
      {"a 1: the exact solution", 0.01, 0.1, 0.02, 0.05 + (0.02 - 0.05) * std::exp(-1.0) - 0.02},
      {"a 25 exactly: still the exact solution", 0.01, 2.5, 0.02, 0.002 + (0.02 - 0.002) * std::exp(-25.0) - 0.02},
  };
  const int n = static_cast<int>(std::size(cases));
  build(n + 1, {0.0005}, {0.002}, {p});
  for (int i = 1; i <= n; ++i) {
    Ve(i, 1) = cases[i - 1].Ve;
    Vd(i, 1) = cases[i - 1].Vd;
    sol::cell_class(sed.sed_load)(i, 1) = cases[i - 1].X;
  }
  wet[static_cast<std::size_t>(n)] = 0;
  sol::cell_class(sed.bed_exchange)(n + 1, 1) = 1.0;
  sol::sed_conc_relax(1, std::span<const int>(wet), std::span<const double>(h), dt);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(E(i, 1), cases[i - 1].exchange, 1e-15) << cases[i - 1].what;
  EXPECT_EQ(E(n + 1, 1), 0.0) << "a dry cell";
  EXPECT_EQ(sol::cell_class(sed.sed_load)(1, 1), 0.02) << "the load itself stays";
}

// Three cells of 10 m2 in a row, faces 1 (the inflow boundary, into cell 1), 2 (1 to 2),
// 3 (2 to 3) and 4 (the outflow boundary, out of cell 3); a flow coefficient Q = 0.5 m2/s
// from left to right.
struct EquilibriumTest : ExchangeTest {
  std::vector<int> LCLVT1{0, 2, 4, 6}, LCLFC2{1, 2, 2, 3, 3, 4}, LOUT{1, 1, -1, 1, -1, 1},
      LCLFC3{1, 2, 1, 3, 2, 3}, LFCCL{1, 1, 1, 2, 2, 3, 3, 3};
  std::vector<double> WTF{0.0, 0.5, 0.5, 0.0}, VOL{10.0, 10.0, 10.0}, face_load = std::vector<double>(4, -1.0);
  sol::MeshView m;

  void row(double Q) {
    build(3, {0.0005}, {0.002}, {0.5});
    m.NCELL = 3;
    m.NFACE = 4;
    m.LCLVT1 = std::span<int>(LCLVT1);
    m.LCLFC2 = std::span<int>(LCLFC2);
    m.LOUT = std::span<int>(LOUT);
    m.LCLFC3 = std::span<int>(LCLFC3);
    m.LFCCL = std::span<int>(LFCCL);
    m.WTF = std::span<double>(WTF);
    m.VOL = std::span<double>(VOL);
    sed.nface = 4;
    sed.qs_face = {-Q, Q, Q, Q};
  }
  void solve(double dt) {
    sol::sed_equilibrium_exchange(1, m, flow(), std::span<double>(face_load), dt);
  }
};

TEST_F(EquilibriumTest, LoadAtCapacityAndUpwindFluxes) {
  row(0.5);
  // capacities 2e-3, 4e-3, 1e-3 m2/s at 1 m/s and 1 m: hC = 0.5 q*
  const double q[] = {2e-3, 4e-3, 1e-3}, old[] = {1e-3, 1e-3, 1e-3};
  for (int i = 1; i <= 3; ++i) {
    cap(i, 1) = q[i - 1];
    sol::cell_class(sed.sed_load_old)(i, 1) = old[i - 1];
  }
  U[1] = 2.0;  // hC = 0.5 q* / 2
  const double dt = 4.0;
  solve(dt);
  const double X1 = 1e-3, X2 = 1e-3, X3 = 0.5e-3;
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange), load = sol::cell_class(sed.sed_load);
  EXPECT_DOUBLE_EQ(load(1, 1), X1);
  EXPECT_DOUBLE_EQ(load(2, 1), X2);
  EXPECT_DOUBLE_EQ(load(3, 1), X3);
  EXPECT_DOUBLE_EQ(conc(3, 1), X3);
  // cell 1 takes clear water at its inflow face
  EXPECT_NEAR(E(1, 1), X1 - 1e-3 + dt * 0.5 * X1 / 10.0, 1e-18);
  EXPECT_NEAR(E(2, 1), X2 - 1e-3 + dt * 0.5 * (X2 - X1) / 10.0, 1e-18);
  // the outflow face carries the cell's own load
  EXPECT_NEAR(E(3, 1), X3 - 1e-3 + dt * 0.5 * (X3 - X2) / 10.0, 1e-18);
  // the bed gives what the storage and the outflow take
  double bed = 0.0, storage = 0.0;
  for (int i = 1; i <= 3; ++i) {
    bed += VOL[i - 1] * E(i, 1);
    storage += VOL[i - 1] * (load(i, 1) - old[i - 1]);
  }
  EXPECT_NEAR(bed, storage + dt * 0.5 * X3, 1e-17);
  EXPECT_DOUBLE_EQ(face_load[0], -0.5 * X1);
  EXPECT_DOUBLE_EQ(face_load[1], 0.5 * (X1 + 0.5 * (X2 - X1)));
  EXPECT_DOUBLE_EQ(face_load[3], 0.5 * X3);
}

TEST_F(EquilibriumTest, ClosedAndDryCells) {
  row(0.0);
  cap(1, 1) = 2e-3;
  cap(2, 1) = 2e-3;
  sol::cell_class(sed.sed_load_old)(1, 1) = 3e-4;
  wet[1] = 0;
  sol::cell_class(sed.sed_load)(2, 1) = 5.0;
  solve(4.0);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange), load = sol::cell_class(sed.sed_load);
  EXPECT_DOUBLE_EQ(E(1, 1), 1e-3 - 3e-4) << "a closed cell: hC - hC_old";
  EXPECT_EQ(load(2, 1), 0.0);
  EXPECT_EQ(conc(2, 1), 0.0);
  EXPECT_EQ(E(2, 1), 0.0);
}

}  // namespace
