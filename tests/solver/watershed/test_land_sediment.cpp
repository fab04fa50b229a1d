// The land-surface sediment: the capacity and exchange coefficients of one cell against hand
// values, the relaxation's bookkeeping of deposit and soil, the explicit transport on a row
// of three squares (upwinding, the outflow limit, channel and blocked cells), and the
// implicit transport's sweeps, residual history and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/watershed/land_sediment.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::OneBased;
using sol::run;
using sol::sed;

constexpr double mm = 0.001;  // [m]

// One-based views of a vector.
template <class T>
OneBased<T> view(std::vector<T>& v) {
  return std::span<T>(v);
}

// Cells of unit area with one or more classes, soil type 1 (capacity code `code`, KUSLE 0.3)
// and land-use class 1 (CUSLE 0.5, PUSLE 0.8): 0.1 mm sand, a bed of d50 0.2 mm, 20 C.
struct Cells : meshtest::MeshTest {
  int n = 1, nk = 1;
  std::vector<int> type, soil, land;
  std::vector<double> U, V, SFX, SFY, N_MANN, VOL, WD, WDO, VELF, d50;
  std::vector<double> C, w, SU, SP, N, sent;
  sol::LandSediment f;
  sol::SedimentExchange x;

  void make(int cells, int classes, int code) {
    n = cells;
    nk = classes;
    const std::size_t c = static_cast<std::size_t>(n), t = c * static_cast<std::size_t>(nk);
    type.assign(c, 1);
    soil.assign(c, 1);
    land.assign(c, 1);
    for (auto* v : {&U, &V, &SFX, &SFY, &N_MANN, &WD, &WDO, &C, &w, &SU, &SP, &N, &sent}) v->assign(c, 0.0);
    VOL.assign(c, 1.0);
    d50.assign(c, 0.2 * mm);
    sed.sed_nfract = nk;
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    sed.DIAM_medium.assign(static_cast<std::size_t>(nk), 0.1 * mm);
    for (auto* v : {&sed.sed_conc, &sed.sed_dep, &sed.sed_ero, &sed.sed_load_old}) v->assign(t, 0.0);
    sed.P_bed.assign(t, 1.0);
    sol::case_data.soil_type.assign(1, {});
    sol::case_data.soil_type[0].cap_formula = code;
    sol::case_data.soil_type[0].KUSLE = 0.3;
    sol::case_data.landuse_class.assign(1, {});
    sol::case_data.landuse_class[0].CUSLE = 0.5;
    sol::case_data.landuse_class[0].PUSLE = 0.8;
    run.DT = 1.0;
    rebind();
  }
  void rebind() {
    f.cell_type = view(type);
    f.cell_soil = view(soil);
    f.cell_land = view(land);
    f.U = view(U);
    f.V = view(V);
    f.SFX = view(SFX);
    f.SFY = view(SFY);
    f.N_MANN = view(N_MANN);
    f.VOL = view(VOL);
    f.WD = view(WD);
    f.WDO = view(WDO);
    f.VELF = view(VELF);
    f.sed_conc = sol::Table2<double>(sed.sed_conc.data(), n, nk);
    f.sed_dep = sol::Table2<double>(sed.sed_dep.data(), n, nk);
    f.sed_ero = sol::Table2<double>(sed.sed_ero.data(), n, nk);
    f.P_bed = sol::Table2<const double>(sed.P_bed.data(), n, nk);
    f.cell_d50 = view(d50);
    x = {view(C), view(w), view(SU), view(SP)};
  }
  void src(int k = 1) { sol::src_sed(k, f.WDO, f, x); }
};

// The capacity of one cell 0.1 m deep by its code and flow, against the formulas worked by
// hand: Kilinc-Richardson with S 0.005, q 0.05 m2/s; Engelund-Hansen with 0.5 mm sand, n
// 0.03, v 0.5 m/s (theta 0.5876) and at the threshold theta 0.027.
TEST_F(Cells, CapacityByCodeAndFlow) {
  const struct {
    const char* what;
    int code;
    double u, v, sx, sy, n, D, C;
  } rows[] = {
      {"Kilinc-Richardson", 1, 0.3, 0.4, 0.003, 0.004, 0.03, 0.1 * mm, 0.04777960147774425},
      {"Kilinc-Richardson, still water", 1, 0.0, 0.0, 0.003, 0.004, 0.03, 0.1 * mm, 0.0},
      {"Kilinc-Richardson, level surface", 1, 0.3, 0.4, 0.0, 0.0, 0.03, 0.1 * mm, 0.0},
      {"Engelund-Hansen", 2, 0.3, 0.4, 0.003, 0.004, 0.03, 0.5 * mm, 6.258969070336121e-4},
      {"Engelund-Hansen, still water", 2, 0.0, 0.0, 0.003, 0.004, 0.03, 0.5 * mm, 0.0},
      {"Engelund-Hansen just below theta 0.027", 2, 0.3, 0.4, 0.0, 0.0, 0.006430609476917139, 0.5 * mm, 0.0},
      {"Engelund-Hansen just above theta 0.027", 2, 0.3, 0.4, 0.0, 0.0, 0.006431252570021094, 0.5 * mm,
       0.05 * 0.25 * std::pow(0.027 * 1.0001, 1.5) * std::sqrt(0.5 / (1.65 * 9807)) / 0.05},
  };
  for (const auto& r : rows) {
    make(1, 1, r.code);
    U[0] = r.u, V[0] = r.v, SFX[0] = r.sx, SFY[0] = r.sy, N_MANN[0] = r.n, WDO[0] = 0.1;
    sed.DIAM_medium[0] = r.D;
    src();
    EXPECT_NEAR(C[0], r.C, 1e-12 * std::max(r.C, 1e-30) + 1e-30) << r.what;
  }
  // a cell without a soil type, or without a land-use class, carries nothing
  for (const bool no_soil : {true, false}) {
    make(1, 1, 1);
    U[0] = 0.3, V[0] = 0.4, SFX[0] = 0.003, SFY[0] = 0.004, WDO[0] = 0.1;
    (no_soil ? soil : land)[0] = 0;
    src();
    EXPECT_EQ(C[0], 0.0) << no_soil;
  }
}

TEST_F(Cells, UnknownCapacityCodeStops) {
  make(1, 1, 3);
  WDO[0] = 0.1;
  soltest::expect_stop([&] { src(); }, "Stopped in solve_landflow_imp: sed capacity not ready", 3);
}

// The settling velocity and alpha follow the sign of the deficit: pick-up settles with the
// bed's d50 (0.2 mm: 0.025 m/s) and alpha 0.25 (0 under Engelund-Hansen), a surplus with the
// class diameter (0.1 mm: 0.0092 m/s) and alpha 1, times 1e4 under Engelund-Hansen.
TEST_F(Cells, SettlingFollowsTheDeficit) {
  const double h = 0.1;
  const struct {
    const char* what;
    int code;
    double conc, w, SP;
  } rows[] = {
      {"code 1 pick-up", 1, 0.0, 0.025, -0.025 * 0.25 / h},
      {"code 1 surplus", 1, 0.01, 0.0092, -0.0092 / h},
      {"code 2 never picks up", 2, 0.0, 0.025, 0.0},
      {"code 2 surplus settles at once", 2, 0.01, 0.0092, -0.0092 / h * 1e4},
  };
  for (const auto& r : rows) {
    make(1, 1, r.code);
    WDO[0] = h;
    sed.sed_conc[0] = r.conc;  // still water: capacity 0, so any amount is a surplus
    src();
    EXPECT_NEAR(w[0], r.w, 1e-15) << r.what;
    EXPECT_NEAR(SP[0], r.SP, 1e-12 * std::abs(r.SP)) << r.what;
    EXPECT_NEAR(SU[0], -r.conc * (-r.SP / (r.code == 2 && r.conc > 0 ? 1e4 : 1.0)), 1e-15) << r.what;
  }
}

// One land cell relaxing with m = 1/2 toward E = P C WD = 0.5 * 0.01 * 0.2 = 0.001.
TEST_F(Cells, RelaxationPaysFromDepositThenSoil) {
  const struct {
    const char* what;
    double conc, dep, SP;
    double new_conc, new_dep, new_ero;
  } rows[] = {
      {"pick-up paid by the deposit", 0.0, 0.001, -std::log(2.0), 0.0005, 0.0005, 0.0},
      {"shortfall from the soil", 0.0, 0.0002, -std::log(2.0), 0.0005, 0.0, 0.0003},
      {"no deposit: all from the soil", 0.0, 0.0, -std::log(2.0), 0.0005, 0.0, 0.0005},
      {"surplus to the deposit", 0.003, 0.0001, -std::log(2.0), 0.002, 0.0011, 0.0},
      {"fast exchange reaches capacity", 0.003, 0.0, -50.5, 0.001, 0.002, 0.0},
  };
  for (const auto& r : rows) {
    make(1, 1, 1);
    sed.P_bed[0] = 0.5;
    WD[0] = 0.2;
    C[0] = 0.01;
    SP[0] = r.SP;
    sed.sed_conc[0] = r.conc;
    sed.sed_dep[0] = r.dep;
    sol::relax_sediment(1, f, x);
    EXPECT_NEAR(sed.sed_conc[0], r.new_conc, 1e-15) << r.what;
    EXPECT_NEAR(sed.sed_dep[0], r.new_dep, 1e-15) << r.what;
    EXPECT_NEAR(sed.sed_ero[0], r.new_ero, 1e-15) << r.what;
  }
  // channel and blocked cells keep what they hold
  for (const int t : {0, 2}) {
    make(1, 1, 1);
    type[0] = t;
    WD[0] = 0.2;
    C[0] = 0.01;
    SP[0] = -1.0;
    sed.sed_conc[0] = 0.003;
    sol::relax_sediment(1, f, x);
    EXPECT_EQ(sed.sed_conc[0], 0.003) << t;
    EXPECT_EQ(sed.sed_dep[0] + sed.sed_ero[0], 0.0) << t;
  }
}

// A row of three unit squares (cells 1, 2, 3 along x) in the pools, walls all round; the
// discharge across faces is set per pair of cells.
struct RowOfThree : Cells {
  // MOD_SOLVER 1 or 2, `classes` size classes; the face at x = 0 of type `left`.
  void load_row(int MOD_SOLVER, int left = sol::SYMM, int classes = 1) {
    meshtest::MeshInput mesh = meshtest::grid(3, 1, false, 1.0);
    for (std::array<int, 4>& row : mesh.rows) {
      const std::array<int, 2>& face = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
      const bool at_left =
          mesh.x[static_cast<std::size_t>(face[0] - 1)] == 0.0 && mesh.x[static_cast<std::size_t>(face[1] - 1)] == 0.0;
      row[0] = at_left ? left : sol::SYMM;
      row[3] = 1;
    }
    run.MOD_MODULE = 2;
    run.MOD_EROSION = 20;
    run.MSED_NFRACT = classes;
    load(mesh, MOD_SOLVER);
    prepare();
  }
  void make_row(int classes) {
    make(3, classes, 1);
    for (int c = 1; c <= 3; ++c) VOL[static_cast<std::size_t>(c - 1)] = m.VOL(c);
    VELF.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    rebind();
  }
  // The slot of cell c across from `nb` (c itself: the boundary face of least x, or of
  // greatest x for cell 3).
  int slot(int c, int nb) const {
    int best = 0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      if (m.LCLFC3(s) != nb) continue;
      const int f = m.LCLFC2(s);
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
      const bool across = m.X(m.vertex1(f)) == m.X(m.vertex2(f));
      if (nb != c || (across && (c == 1 ? x == 0.0 : x == 3.0))) best = s;
    }
    EXPECT_GT(best, 0) << c << " " << nb;
    return best;
  }
  // Outflow q [m2/s] (face discharge over face depth) from c across its face toward nb.
  void out(int c, int nb, double q) {
    const int s = slot(c, nb);
    VELF[static_cast<std::size_t>(m.LCLFC2(s) - 1)] = q * m.LOUT(s);
  }
  double conc(int c, int k = 1) const { return sed.sed_conc[static_cast<std::size_t>(c - 1 + 3 * (k - 1))]; }
  void set_conc(std::vector<double> v) { std::copy(v.begin(), v.end(), sed.sed_conc.begin()); }
};

// No exchange (capacity 0, SP 0): the amounts move upwind only, and the total changes by what
// left through the boundary.
TEST_F(RowOfThree, ExplicitTransportIsUpwindAndConserves) {
  load_row(1);
  make_row(1);
  set_conc({0.01, 0.02, 0.0});
  out(1, 2, 0.5);
  out(2, 3, 0.5);
  out(3, 3, 0.2);  // through the boundary at x = 3
  sol::gen_getrhs_exp(1, m, f, x, view(N), view(sent));
  EXPECT_NEAR(conc(1), 0.005, 1e-15);
  EXPECT_NEAR(conc(2), 0.015, 1e-15);
  EXPECT_NEAR(conc(3), 0.01, 1e-15);
  // without flow a channel cell holds only what entered it in the step, a blocked cell keeps
  // its amount, a land cell changes by its relaxation only (none here)
  std::fill(VELF.begin(), VELF.end(), 0.0);
  type = {1, 2, 0};
  set_conc({0.01, 0.02, 0.03});
  sol::gen_getrhs_exp(1, m, f, x, view(N), view(sent));
  EXPECT_EQ(conc(1), 0.01);
  EXPECT_EQ(conc(2), 0.0);
  EXPECT_EQ(conc(3), 0.03);
}

// A cell whose faces would carry away four times what it holds in the step sends what it
// holds, shared among its faces as their discharges are: it ends empty, not below 0, and
// nothing is made or lost.
TEST_F(RowOfThree, OutflowLimitedToWhatACellHolds) {
  load_row(1);
  make_row(1);
  set_conc({0.01, 0.0, 0.0});
  out(1, 2, 3.0);
  out(1, 1, 1.0);  // through the boundary at x = 0
  sol::gen_getrhs_exp(1, m, f, x, view(N), view(sent));
  EXPECT_EQ(conc(1), 0.0);
  EXPECT_NEAR(conc(2), 0.0075, 1e-15);
  EXPECT_EQ(conc(3), 0.0);
  // a channel cell downstream holds the same, what entered it
  type = {1, 2, 1};
  set_conc({0.01, 0.0, 0.0});
  sol::gen_getrhs_exp(1, m, f, x, view(N), view(sent));
  EXPECT_NEAR(conc(2), 0.0075, 1e-15);
}

// The implicit step on the row, 1 m deep, with a grain so fine (1e-9 m) that it settles by
// less than 1e-12 of its amount in the step: the run log and the case's files in the
// working folder.
struct ImplicitRow : RowOfThree {
  void start(int classes, int left = sol::SYMM) {
    load_row(2, left, classes);
    make_row(classes);
    std::fill(WD.begin(), WD.end(), 1.0);
    std::fill(sed.DIAM_medium.begin(), sed.DIAM_medium.end(), 1e-9);
    run.ITIME = 1;
    run.ITIME_FREQ = 1;
    sol::case_data.casename = (dir / "case").string();
    open_summary();
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, dir / "case_INF.dat", zan::FileStatus::unknown));
  }
  void step() { sol::solve_sed_imp_tload(m, bt, f); }
  std::string inf() {
    zan::unit_flush(sol::unit_inf);
    return soltest::read_file(dir / "case_INF.dat");
  }
  std::vector<std::string> residual_rows() {
    std::vector<std::string> rows;
    std::istringstream in(soltest::read_file(dir / "case_RESsed.dat"));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
};

// Cell 1 drains through cell 2 into cell 3 (0.5 m2/s each, 1 s, unit cells): the implicit
// upwind solution c1 = 0.01 / 1.5, c2 = 0.5 c1 / 1.5, c3 = 0.5 c2, whatever the class's
// code (4, 5 or 6), in two sweeps: the second finds the first's solution converged.
TEST_F(ImplicitRow, TransportOfEveryClassConverges) {
  start(3);
  out(1, 2, 0.5);
  out(2, 3, 0.5);
  set_conc({0.01, 0.0, 0.0, 0.01, 0.0, 0.0, 0.01, 0.0, 0.0});
  step();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(conc(1, k), 0.01 / 1.5, 1e-12) << k;
    EXPECT_NEAR(conc(2, k), 0.01 / 4.5, 1e-12) << k;
    EXPECT_NEAR(conc(3, k), 0.01 / 9.0, 1e-12) << k;
  }
  const std::vector<std::string> rows = residual_rows();
  ASSERT_EQ(rows.size(), 3u);  // the header, then a row per sweep
  EXPECT_EQ(rows[0], "       ITIME  ITER  ResSed");
  EXPECT_EQ(rows[1].substr(0, 16), "        1     1 ");
  EXPECT_EQ(rows[2].substr(0, 16), "              2 ");
  EXPECT_EQ(inf().find("Maximum NITER_SED"), std::string::npos);
}

// A state that already solves the equations ends after one sweep; a relaxed correction that
// leaves the second sweep unconverged is reported and the step goes on to the exchange.
TEST_F(ImplicitRow, SweepsAndTheirReport) {
  start(1);
  set_conc({0.01, 0.0, 0.0});
  step();
  EXPECT_EQ(residual_rows().size(), 2u);
  EXPECT_NEAR(conc(1), 0.01, 1e-14);

  run.ITIME = 2;
  out(1, 2, 0.5);
  run.RLX_VAR[4] = 0.5;
  step();
  EXPECT_EQ(residual_rows().size(), 4u);
  const std::string log = inf();
  const std::size_t at = log.find(" Maximum NITER_SED reached: itime niter_sed ResMax =     2   2");
  EXPECT_NE(at, std::string::npos) << log;
}

// Sediment enters through a boundary face with the value the case gave that face, not with
// what the boundary row holds for the flow, which the step leaves as it was.
TEST_F(ImplicitRow, InflowTakesTheCaseValue) {
  start(1, sol::FIX_H);
  int left = 0;
  for (int b = 1; b <= bt.NBDF; ++b)
    if (bt.row(b).ITYPE == sol::FIX_H) left = b;
  ASSERT_GT(left, 0);
  sol::case_data.sediment_inflow.assign(static_cast<std::size_t>(bt.NBDF), 0.0);
  sol::case_data.sediment_inflow[static_cast<std::size_t>(left - 1)] = 0.02;
  bt.RBND(4, left) = 7.0;
  out(1, 1, -0.5);  // inflow at x = 0
  out(1, 2, 0.5);
  step();
  // c1 (1 + 0.5) = 0.5 * 0.02
  EXPECT_NEAR(conc(1), 0.01 / 1.5, 1e-12);
  EXPECT_EQ(bt.RBND(4, left), 7.0);
  // without a value from the case the water enters clear
  sol::case_data.sediment_inflow.clear();
  set_conc({0.0, 0.0, 0.0});
  step();
  EXPECT_EQ(conc(1), 0.0);
}

// A transport that is no longer a number has diverged, though its residual is never above 1.
TEST_F(ImplicitRow, NoNumberDiverges) {
  start(1);
  out(1, 2, 0.5);
  set_conc({std::nan(""), 0.0, 0.0});
  EXPECT_FALSE(runs([&] { step(); }));
  EXPECT_NE(summary().find("     Sediment Implicit Solution Diverged at ITIME=     1"), std::string::npos);
}

}  // namespace
