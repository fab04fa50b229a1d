// The pieces of a sediment sub-step: the slope factor of the critical condition, the limiter
// of the exchange (one cell per case), its warning threshold and line, and the rates of the
// sub-step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/banks/bank5_zones.hpp"
#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/bed_exchange.hpp"
#include "solver/sediment/nsed_substep.hpp"
#include "solver/sediment/sed_outputs.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;

TEST(SubstepSlopeFactor, FlatAndSlopingBeds) {
  struct Case {
    const char* what;
    double U, V, Sx, Sy, factor;
  };
  const double across = (std::sqrt(0.587 * 0.587 / 1.01 + 0.413 * 1.587 * (1 - 0.01 / 0.49) / 1.01) -
                         0.587 / std::sqrt(1.01)) /
                        0.413;
  const Case cases[] = {
      {"flat", 1.0, 0.0, 0.0, 0.0, 1.0},
      {"flat, still water", 0.0, 0.0, 0.0, 0.0, 1.0},
      {"0.1 along the flow", 1.0, 0.0, 0.1, 0.0, 0.852889},
      {"0.1 along a flow to the north-west", -1.0, 1.0, -0.1 / std::sqrt(2.0), 0.1 / std::sqrt(2.0), 0.852889},
      {"0.1 across the flow", 1.0, 0.0, 0.0, 0.1, across},
      {"0.1 across, the other side", 1.0, 0.0, 0.0, -0.1, across},
      {"steeper than 0.333 across: the limit", 0.0, 2.0, 0.9, 0.0,
       (std::sqrt(0.587 * 0.587 / 1.333 + 0.413 * 1.587 * (1 - 0.333 / 0.49) / 1.333) - 0.587 / std::sqrt(1.333)) /
           0.413},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sol::critical_slope_factor(c.U, c.V, c.Sx, c.Sy), c.factor, 1e-6) << c.what;
}

struct LimiterTest : soltest::SolverTest {};

// Two classes; each cell a case. Cells without layers below: active layer 0.1 m of
// (0.3, 0.7) at the start; layered cells: L 0.2 m of (0.5, 0.5) at packing 2/3 (S 1.5).
TEST_F(LimiterTest, ScaledCappedAndCounted) {
  struct Case {
    const char* what;
    int nlay, wet;
    double E1, E2;       // the exchange of the classes
    double out1, out2;   // after the limit
    double dz;           // dz_bed after the limit
  };
  const double ero = 0.1 * 0.2 / 1.5, dep = 0.2 * 0.2 / 1.5;
  const Case cases[] = {
      {"a deposit of 0.05 m scaled by 0.2", 1, 1, -0.02, -0.03, -0.004, -0.006, -0.05},
      {"a deposit of 0.01 m stays", 0, 1, -0.004, -0.006, -0.004, -0.006, -0.01},
      {"a class capped at what the layer holds", 1, 1, 0.05, 0.01, 0.03, 0.01, 0.06},
      {"layered: erosion beyond 0.1 L/S", 3, 1, 0.02, 0.02, ero / 2, ero / 2, 0.04},
      {"layered: erosion between 0.1 and 0.2 L/S", 2, 1, 0.01, 0.01, ero / 2, ero / 2, 0.02},
      {"layered: deposition beyond 0.2 L/S", 2, 1, -0.03, -0.03, -dep / 2, -dep / 2, -0.06},
      {"layered: within both", 2, 1, 0.005, -0.01, 0.005, -0.01, -0.005},
      {"a fixed bed", -1, 1, 0.01, 0.01, 0.0, 0.0, 0.02},
      {"dry", 1, -2, 0.01, 0.01, 0.0, 0.0, 7.0},
  };
  const int n = static_cast<int>(std::size(cases));
  sedtest::size_bed(n, 2, 2);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), P_old = sol::cell_layer_class(sed.P_bed_old),
                            S = sol::cell_layer_class(sed.bed_solid_fraction);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange);
  std::vector<int> wet;
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    sed.nlay[static_cast<std::size_t>(i - 1)] = c.nlay;
    wet.push_back(c.wet);
    sed.thik_al[static_cast<std::size_t>(i - 1)] = 0.1;
    sed.lay_thick[static_cast<std::size_t>(i - 1)] = 0.2;
    sed.dz_bed[static_cast<std::size_t>(i - 1)] = 7.0;
    const bool layered = c.nlay >= 2;
    P_old(i, 1, 1) = layered ? 0.5 : 0.3;
    P_old(i, 1, 2) = layered ? 0.5 : 0.7;
    for (int k = 1; k <= 2; ++k) {
      P(i, 1, k) = layered ? P_old(i, 1, k) : 0.5;  // the cap is of the layer at the start
      S(i, 1, k) = 2.0 / 3.0;
    }
    E(i, 1) = c.E1;
    E(i, 2) = c.E2;
  }
  const sol::LimiterCounts counts = sol::limit_exchange(std::span<const int>(wet));
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    EXPECT_NEAR(E(i, 1), c.out1, 1e-15) << c.what;
    EXPECT_NEAR(E(i, 2), c.out2, 1e-15) << c.what;
    EXPECT_NEAR(sed.dz_bed[static_cast<std::size_t>(i - 1)], c.dz, 1e-15) << c.what;
  }
  EXPECT_EQ(counts.N_Ero, 2);
  EXPECT_EQ(counts.N_Dep, 2);
  EXPECT_EQ(counts.N_wet, n - 1);
}

// The equilibrium model's load took the exchange before the limit: it gives back what the
// limit keeps in the bed. Two classes, water 0.5 m deep; the load after the exchange X, the
// exchange asked E. Where the give-back leaves a class of the load below 0 (its outflow took
// more than it held), the load keeps the deficit, for the next sub-step's exchange to take
// from the bed, and its concentration shows 0. The load less the exchange stays what it was:
// nothing is lost.
TEST_F(LimiterTest, GiveBackShowsNoNegativeConcentration) {
  struct Case {
    const char* what;
    int nlay;
    double E1, E2, X1, X2;  // the exchange asked and the load after it
    double out1, load1;     // class 1 after the limit: the exchange and the load
  };
  const double ero = 0.1 * 0.2 / 1.5;  // the layered cells' erosion limit
  const Case cases[] = {
      {"layered: the outflow took more than the limit leaves", 2, 0.02, 0.02, 0.005, 0.03, ero / 2, 0.005 - 0.02 + ero / 2},
      {"layered: the limit's give-back leaves a load", 2, 0.02, 0.02, 0.03, 0.03, ero / 2, 0.03 - 0.02 + ero / 2},
      {"no layers below: the class is used up", 1, 0.05, 0.01, 0.01, 0.002, 0.03, -0.01},
      {"a fixed bed", -1, 0.01, 0.002, 0.004, 0.004, 0.0, -0.006},
  };
  const int n = static_cast<int>(std::size(cases));
  sedtest::size_bed(n, 2, 2);
  sed.sed_load.assign(static_cast<std::size_t>(2 * n), 0.0);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), P_old = sol::cell_layer_class(sed.P_bed_old),
                            S = sol::cell_layer_class(sed.bed_solid_fraction);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange), load = sol::cell_class(sed.sed_load),
                            conc = sol::cell_class(sed.sed_conc);
  const std::vector<int> wet(static_cast<std::size_t>(n), 1);
  const std::vector<double> WD(static_cast<std::size_t>(n), 0.5);
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    sed.nlay[static_cast<std::size_t>(i - 1)] = c.nlay;
    sed.thik_al[static_cast<std::size_t>(i - 1)] = 0.1;
    sed.lay_thick[static_cast<std::size_t>(i - 1)] = 0.2;
    const bool layered = c.nlay >= 2;
    for (int k = 1; k <= 2; ++k) {
      P_old(i, 1, k) = P(i, 1, k) = layered ? 0.5 : (k == 1 ? 0.3 : 0.7);
      S(i, 1, k) = 2.0 / 3.0;
    }
    E(i, 1) = c.E1;
    E(i, 2) = c.E2;
    load(i, 1) = c.X1;
    load(i, 2) = c.X2;
    conc(i, 1) = c.X1 / 0.5;
    conc(i, 2) = c.X2 / 0.5;
  }
  sol::limit_exchange(std::span<const int>(wet), std::span<const double>(WD));
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    EXPECT_NEAR(E(i, 1), c.out1, 1e-15) << c.what;
    EXPECT_NEAR(load(i, 1), c.load1, 1e-15) << c.what;
    const double X[] = {c.X1, c.X2}, asked[] = {c.E1, c.E2};
    for (int k = 1; k <= 2; ++k) {
      EXPECT_NEAR(load(i, k) - E(i, k), X[k - 1] - asked[k - 1], 1e-15) << c.what << ", class " << k;
      EXPECT_GE(conc(i, k), 0.0) << c.what << ", class " << k;
      EXPECT_NEAR(conc(i, k), std::max(load(i, k), 0.0) / 0.5, 1e-15) << c.what << ", class " << k;
    }
  }
}

// The equilibrium model where the bed cannot give what the load asks: a row of three cells of
// 10 m by 10 m whose faces carry 10 m2/s of transport coefficient along the row (clear water
// comes in at its upstream end), each cell over two layers whose active layer of 0.2 m at a
// packing of 2/3 lets at most 0.1 of its 0.1333 m of solids erode in a sub-step of 10 s.
// From a clean start the loads ask 0.05 m. Each cell whose outflow at that load would take
// more than it holds takes what it holds: the limited bed's 0.01333 m and its inflow, less its
// outflow at that load, (0.01333 + in dt / VOL) / 2: 0.006667, 0.01 and 0.01167 m down the
// row; its exchange is the limit and its balance holds. A last cell that asks only 0.002 m,
// which its bed and inflow give, keeps it. The cells number along the flow or against it
// (then the sweeps carry the lowering back up the numbers).
struct EquilibriumRowTest : meshtest::MeshTest {};

TEST_F(EquilibriumRowTest, CellsTakeWhatTheBedGives) {
  struct Case {
    const char* what;
    double u;        // [m/s] along the row, which numbers its cells west to east
    double last_eq;  // [m] the load the last cell downstream asks
    double last;     // what it takes
  };
  const double limit = 0.1 * 0.2 / 1.5;
  const Case cases[] = {{"along the numbers", 1.0, 0.05, (limit + 0.01) / 2},
                        {"against them", -1.0, 0.05, (limit + 0.01) / 2},
                        {"a last cell the bed can serve", 1.0, 0.002, 0.002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    load(meshtest::grid(3, 1, false, 10.0));
    prepare();
    sol::nsed_allocate(m.NCELL, m.NFACE, bt.NBDF, 2, 1, 0, 0, 0, 0, 0, 0);
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), P_old = sol::cell_layer_class(sed.P_bed_old),
                              S = sol::cell_layer_class(sed.bed_solid_fraction);
    const sol::Table2<double> thick(sed.lay_thick.data(), m.NCELL, 2);
    for (int f = 1; f <= m.NFACE; ++f) sed.qs_face[static_cast<std::size_t>(f - 1)] = m.AREA(f) * c.u * m.UNX(f);
    const int last = c.u > 0 ? 3 : 1;  // the cell furthest downstream
    for (int i = 1; i <= 3; ++i) {
      sed.nlay[static_cast<std::size_t>(i - 1)] = 2;
      thick(i, 1) = 0.2;
      thick(i, 2) = 1.0;
      P(i, 1, 1) = P_old(i, 1, 1) = P(i, 2, 1) = 1.0;
      S(i, 1, 1) = S(i, 2, 1) = 2.0 / 3.0;
      sed.sed_load_old[static_cast<std::size_t>(i - 1)] = 0.0;
      sed.sed_load[static_cast<std::size_t>(i - 1)] = i == last ? c.last_eq : 0.05;
    }
    const std::vector<int> wet(3, 1);
    const std::vector<double> WD(3, 1.0);
    const int sweeps = sol::equilibrium_within_bed(m, std::span<const int>(wet), std::span<const double>(WD), 10.0);
    EXPECT_LE(sweeps, 4);
    // down the row: the first cell, the second, the last
    const int order[] = {c.u > 0 ? 1 : 3, 2, last};
    const double expected[] = {limit / 2, (limit + limit / 2) / 2, c.last};
    for (int n = 0; n < 3; ++n) {
      const int i = order[n];
      const std::size_t at = static_cast<std::size_t>(i - 1);
      const double X = sed.sed_load[at], E = sed.bed_exchange[at];
      EXPECT_NEAR(X, expected[n], 1e-12) << "cell " << i;
      EXPECT_NEAR(E, sol::equilibrium_cell_exchange(1, i, m, 10.0), 1e-15) << "cell " << i << ": its balance";
      if (n == 2 && c.last_eq == c.last) continue;
      EXPECT_NEAR(E, limit, 1e-12) << "cell " << i << ": what the bed gives";
      EXPECT_NEAR(sed.sed_conc[at], X / WD[at], 1e-15) << "cell " << i;
    }
  }
}

TEST(SubstepWarning, ThresholdAndLine) {
  struct Case {
    int N_wet, threshold;
  };
  const Case cases[] = {{0, 20}, {1000, 20}, {4000, 20}, {4200, 21}, {10000, 50}, {1000000, 5000}};
  for (const Case& c : cases) EXPECT_EQ(sol::limiter_threshold(c.N_wet), c.threshold) << c.N_wet;
  EXPECT_EQ(sol::limiter_warning(5400.0, 60, 3),
            "Too much Ero/Dep Depth: TIME(hr) N_Ero_Cell N_Dep_Cell:   1.500E+00    60     3");
}

// Cells of 0.02 m, 0.05 m and 0.02 m with no load, and one of 0.02 m over layers; the load
// (0.003, 0.001) where there is one.
TEST_F(LimiterTest, ThinCoverOverRock) {
  sedtest::size_bed(4, 2, 2);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
  sed.sed_load.assign(8, 0.0);
  const sol::Table2<double> load = sol::cell_class(sed.sed_load);
  sed.thik_al = {0.02, 0.05, 0.02, 0.02};
  sed.nlay = {1, 1, 1, 2};
  for (int i = 1; i <= 4; ++i) {
    P(i, 1, 1) = 0.2;
    P(i, 1, 2) = 0.8;
    if (i == 3) continue;
    load(i, 1) = 0.003;
    load(i, 2) = 0.001;
  }
  std::vector<double> sums(4, -1.0);
  sol::thin_cover_over_rock(std::span<double>(sums));
  EXPECT_NEAR(P(1, 1, 1), 0.4 * 0.2 + 0.6 * 0.75, 1e-15) << "40 % its own, 60 % the load's";
  EXPECT_NEAR(P(1, 1, 2), 0.4 * 0.8 + 0.6 * 0.25, 1e-15);
  EXPECT_DOUBLE_EQ(sums[0], 0.004);
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(P(i, 1, 1), 0.2) << i << ": a cover of 0.05 m, a cover without load, a layered cell";
    EXPECT_EQ(P(i, 1, 2), 0.8) << i;
  }
}

TEST_F(LimiterTest, RatesOfTheSubstep) {
  sedtest::size_bed(3, 1, 1);
  sed.dz_bed = {0.002, 0.0, -0.003};
  const sol::SubstepRates r = sol::substep_rates(10.0);
  EXPECT_DOUBLE_EQ(r.avg_ero, 1000.0 * 0.002 / (2 * 10.0)) << "a cell of no change counts with the erosion";
  EXPECT_DOUBLE_EQ(r.max_ero, 0.2);
  EXPECT_DOUBLE_EQ(r.avg_dep, 0.3);
  EXPECT_DOUBLE_EQ(r.max_dep, 0.3);
  sed.dz_bed = {0.001, 0.003, 0.002};
  const sol::SubstepRates e = sol::substep_rates(2.0);
  EXPECT_DOUBLE_EQ(e.avg_dep, 0.0) << "no deposition: a group of no cell";
  EXPECT_DOUBLE_EQ(e.max_ero, 1.5);
}

}  // namespace

namespace {

// A whole sub-step on a row of 4 cells of 10 m, 1 m deep at 1 m/s, 0.5 mm sand by
// Engelund-Hansen, one bed layer of 0.1 m of solids; no face flux, so the domain is closed.
// Cell 4 has dried with a load in it.
struct SubstepRunTest : meshtest::MeshTest {
  void build() {
    sol::run.SCHEME_VAR[1] = 8;  // the pools keep the cells beyond each face
    load(meshtest::grid(4, 1, false, 10.0));
    connect();
    sol::set_lbnd_ilink(m, bt);
    sol::indhod(m);
    geometry();
    sol::run.SCHEME_VAR[1] = 1;
    sol::run.SIGS = 1000;
    sol::run.WD_MIN = 1e-3;
    sol::run.ITIME_FREQ = 1;
    sol::case_data.casename = "case";
    std::filesystem::create_directories(dir / "Output_MISC");
    sol::run.misc_folder = (dir / "Output_MISC").string() + "/";
    sol::run.MOD_EROSION = 2;
    sol::sed_output_files = {};
    sol::nsed_allocate(m.NCELL, m.NFACE, bt.NBDF, 1, 1, 0, 0, 0, 0, 0, 0);
    sed.DIAM_low = {0.00035355339};
    sed.DIAM_upp = {0.00070710678};
    sed.DIAM_medium = {0.0005};
    sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
    sed.sed_reduced_gravity = 1.65 * 9.807;
    sed.sed_water_temp = 20.0;
    sed.mod_sed_cap = {1};
    sed.Rp_Grain = -1.0;
    sed.solid_fraction = {0.6};
    sed.mod_adap_lng = 0;
    for (int i = 0; i < m.NCELL; ++i) {
      sed.nlay[i] = 1;
      sed.thik_al[i] = 0.1;
      sed.P_bed[i] = 1.0;
      sed.bed_solid_fraction[i] = 0.6;
      sed.lay_thick[i] = 0.1 / 0.6;
      sed.sed_vel_ratio[i] = sed.slope_ratio[i] = 1.0;
      sed.fall_vel[i] = 0.07;
      sed.alphad[i] = 0.25;
      sed.alphas[i] = 1.0;
      sed.adapt_length[i] = 2.0;
    }
    const sol::RealSlices& rs = sol::pool.rs;
    for (int c = 1; c <= m.NCELL; ++c) {
      const bool dry = c == 4;
      sol::real_view(rs.WD)(c) = dry ? 0.0005 : 1.0;
      sol::real_view(rs.U)(c) = dry ? 0.0 : 1.0;
      sol::real_view(rs.PCFU1)(c) = dry ? 0.0 : 0.06;
      sol::real_view(rs.SUY)(c) = 0.001;
      sol::real_view(rs.N_MANN)(c) = 0.03;
      sol::int_view(sol::pool.is.cell_type)(c) = dry ? -2 : 1;
      sol::real_view(rs.WSE)(c) = m.CELL_ELEV(c) + sol::real_view(rs.WD)(c);
    }
    sed.sed_load[3] = 2e-5;
    sed.sed_conc[3] = 0.04;
    sed.dt_sed_step = 10.0;
  }
  double held() {  // solids in the load and taken from the bed [m3]
    double s = 0.0;
    for (int c = 1; c <= m.NCELL; ++c) s += m.VOL(c) * (sed.sed_load[c - 1] - bed_taken[c - 1]);
    return s;
  }
  std::vector<double> bed_taken = std::vector<double>(4, 0.0);
  void carry_first_to_second() {  // 1 m2/s from cell 1 to cell 2
    for (int f = 1; f <= m.NFACE; ++f) {
      const int c1 = m.LFCCL(2 * f - 1), c2 = m.LFCCL(2 * f);
      if ((c1 == 1 && c2 == 2) || (c1 == 2 && c2 == 1)) sed.qs_face[static_cast<std::size_t>(f - 1)] = c1 == 1 ? 1.0 : -1.0;
    }
  }
  void substep(int count) {
    sol::run.sed_step_count = count;
    sol::run.ITIME = count;
    sol::nsed_substep(m, bt, 10.0 * count, 1);
    for (int c = 0; c < m.NCELL; ++c) bed_taken[c] += sed.dz_bed[c];
  }
};

// Both models: the non-equilibrium load and the load at capacity.
TEST_F(SubstepRunTest, ClosedRowKeepsItsSolidsAndSurface) {
  for (const int model : {0, 1}) {
    SetUp();
    build();
    sol::run.EQUILIBRIUM_SED_MODEL = model;
    sol::sediment_budget_size(1, 0, m.NFACE, m.NCELL);
    sol::budget_take_start(m.VOL);
    const double before = held();
    std::vector<double> surface;
    for (int c = 1; c <= 3; ++c) surface.push_back(m.CELL_ELEV(c) + sol::real_view(sol::pool.rs.WD)(c));
    substep(1);
    substep(2);
    EXPECT_NEAR(held(), before, 1e-12 * sed.sed_load[0] * m.VOL(1)) << model << ": solids neither made nor lost";
    // the budget: nothing crossed the boundary, and what the water gained the bed gave, the
    // dried cell's load laid on its bed among it
    const sol::SedBudget& B = sol::sed_budget;
    std::array<double, 1> end{};
    sol::budget_load(sed.sed_load, m.VOL, end);
    EXPECT_EQ(B.inflow[0], 0.0) << model;
    EXPECT_EQ(B.outflow[0], 0.0) << model;
    EXPECT_NEAR(B.load_start[0], 2e-5 * m.VOL(4), 1e-18) << model;
    EXPECT_NEAR(end[0] - B.load_start[0], -B.bed_gain[0], 1e-12 * sed.sed_load[0] * m.VOL(1)) << model;
    EXPECT_GT(-B.bed_gain[0], 0.0) << model;
    EXPECT_GT(sed.sed_load[0], 0.0) << model << ": the wet cells take up sand";
    EXPECT_GT(sed.ero_dep[0], 0.0) << model;
    EXPECT_EQ(sed.sed_load[3], 0.0) << model;
    EXPECT_EQ(sed.sed_conc[3], 0.0) << model;
    EXPECT_NEAR(sed.thik_al[3], 0.1 + 2e-5, 1e-15) << model << ": the dried cell's load lies on its bed";
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(m.CELL_ELEV(c) + sol::real_view(sol::pool.rs.WD)(c), surface[c - 1], 1e-12)
          << model << ": wet cells keep their surface";
    // one record per sub-step, and no monitor files without monitor cells
    zan::unit_flush(sol::unit_sed_ero);
    std::ifstream ero(dir / "Output_MISC" / "case_ERO.dat");
    std::vector<std::string> records;
    for (std::string line; std::getline(ero, line);)
      if (line.find("E-") != std::string::npos || line.find("E+") != std::string::npos) records.push_back(line);
    EXPECT_EQ(records.size(), 2u) << model;
    EXPECT_FALSE(std::filesystem::exists(dir / "Output_MISC" / "case_PT1_SED.dat")) << model;
  }
}

// Cell 4 over a fixed bed (nlay -1), which keeps its level and gives nothing: under both
// models what it holds above the bound of a quarter of its depth, or the whole load where it
// has dried or holds a film no deeper than WD_MIN (which the maps show dry), lies on its bed,
// in its ero_dep at the packing of a deposit; a load within the bound stays in its water. The
// row's solids and the budget's terms hold what the row did.
TEST_F(SubstepRunTest, FixedBedTakesWhatItsWaterCannotHold) {
  const struct {
    const char* what;
    int cell_type;
    double WD, load;  // [m]
    double kept;      // the load left [m]
  } cases[] = {
      {"dried", -2, 0.0005, 2e-5, 0.0},
      {"a film no deeper than WD_MIN", 1, 0.0005, 2e-5, 0.0},
      {"wet, at twice the bound", 1, 0.01, 0.005, 0.0025},
      {"wet, within the bound", 1, 0.01, 0.001, 0.001},
  };
  for (const auto& c : cases)
    for (const int model : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (model == 1 ? ", the equilibrium model" : ""));
      SetUp();
      build();
      sed.nlay[3] = -1;
      sol::int_view(sol::pool.is.cell_type)(4) = c.cell_type;
      sol::real_view(sol::pool.rs.WD)(4) = c.WD;
      sol::real_view(sol::pool.rs.WSE)(4) = m.CELL_ELEV(4) + c.WD;
      sed.sed_load[3] = c.load;
      sed.sed_conc[3] = c.load / c.WD;
      sol::run.EQUILIBRIUM_SED_MODEL = model;
      sol::sediment_budget_size(1, 0, m.NFACE, m.NCELL);
      sol::budget_take_start(m.VOL);
      const double before = held();
      substep(1);
      EXPECT_NEAR(sed.sed_load[3], c.kept, 1e-15);
      const bool water = c.cell_type >= 1 && c.WD > sol::run.WD_MIN;
      EXPECT_NEAR(sed.sed_conc[3], water ? c.kept / c.WD : 0.0, 1e-13);
      EXPECT_LE(sed.sed_conc[3], 0.25);
      EXPECT_NEAR(sed.ero_dep[3], -(c.load - c.kept) / 0.6, 1e-15) << "laid on the fixed bed";
      EXPECT_EQ(m.CELL_ELEV(4), 0.0) << "a fixed bed keeps its level";
      EXPECT_NEAR(held(), before, 1e-12 * sed.sed_load[0] * m.VOL(1)) << "solids neither made nor lost";
      const sol::SedBudget& B = sol::sed_budget;
      std::array<double, 1> end{};
      sol::budget_load(sed.sed_load, m.VOL, end);
      EXPECT_NEAR(end[0] - B.load_start[0], -B.bed_gain[0], 1e-12 * sed.sed_load[0] * m.VOL(1));
    }
}

// A load below 0 (a debt, as a fixed bed that dried keeps) in cell 1 carried into cell 2 over a
// fixed bed: the transport leaves cell 2 below 0, and its bound asks the bed for the rest; a
// fixed bed gives nothing, so the debt stays in the water, shown by no concentration, and the
// fixed bed has not eroded.
TEST_F(SubstepRunTest, FixedBedPaysNoDebt) {
  build();
  sed.nlay[1] = -1;
  sed.sed_load[0] = -1e-4;
  sed.sed_conc[0] = 0.0;
  carry_first_to_second();
  sol::sediment_budget_size(1, 0, m.NFACE, m.NCELL);
  sol::budget_take_start(m.VOL);
  const double before = held();
  substep(1);
  EXPECT_LT(sed.sed_load[1], -1e-6) << "the debt reached the fixed cell";
  EXPECT_EQ(sed.sed_conc[1], 0.0);
  EXPECT_EQ(sed.ero_dep[1], 0.0) << "a fixed bed gives nothing";
  EXPECT_NEAR(held(), before, 1e-12 * std::abs(before));
}

// Cell 1 at 0.24 of its depth of 1 m carries 0.0218 m into cell 2 over a fixed bed, which held
// 0.24: the transport leaves cell 2 at 0.2618, above the bound of 0.25. The bound of the solve
// would take it back to its start, 0.24; a fixed bed takes no more than what stands above the
// bound, so that cell 2 holds 0.25 and its bed takes the 0.0118 above it (at the packing of a
// deposit), and keeps its level.
TEST_F(SubstepRunTest, FixedBedTakesOnlyWhatStandsAboveTheBound) {
  build();
  sed.nlay[1] = -1;
  for (const int c : {0, 1}) {
    sed.sed_load[static_cast<std::size_t>(c)] = 0.24;
    sed.sed_conc[static_cast<std::size_t>(c)] = 0.24;
  }
  carry_first_to_second();
  sol::sediment_budget_size(1, 0, m.NFACE, m.NCELL);
  sol::budget_take_start(m.VOL);
  const double before = held();
  substep(1);
  const double carried = 0.24 / (1.0 + 10.0 / m.VOL(1)) * 10.0 / m.VOL(2);  // the implicit upwind solve's
  ASSERT_GT(0.24 + carried, 0.25) << "the transport brings cell 2 above the bound";
  EXPECT_NEAR(sed.sed_load[1], 0.25, 1e-15);
  EXPECT_NEAR(sed.sed_conc[1], 0.25, 1e-15);
  EXPECT_NEAR(sed.ero_dep[1], -(0.24 + carried - 0.25) / 0.6, 1e-12) << "laid on the fixed bed";
  EXPECT_EQ(m.CELL_ELEV(2), 0.0) << "a fixed bed keeps its level";
  EXPECT_NEAR(held(), before, 1e-12 * std::abs(before));
}

// User-supplied bank sediment along the row's lower side (40 m of toe line at 1e-5 m3/s per
// metre) into a zone of all four cells: the solids of the row grow by the supply of every
// sub-step, which reaches the bed after the load update and so takes nothing from the load.
TEST_F(SubstepRunTest, UserBankSedimentAddsToTheRow) {
  build();
  sol::run.MOD_BANK_ERO = 1;
  sed.n_bank_type1 = 2;
  sed.n_bank_segment = 1;
  sed.n_bank_deposition = 1;
  sol::bank.bank_seg_nodes = {5};
  for (const int v : {1, 2, 3, 4, 5}) sol::bank.bank_node.emplace_back().toe_node = v;
  sol::bank.Cell_Bank_Depositon = {1, 1, 1, 1};
  sol::bank.bank1_toe_x = {0.0, 40.0};
  sol::bank.bank1_toe_y = {0.0, 0.0};
  sol::bank.bank_rate = {1.0, 1.0};
  sed.LTVF = {1, 2, 1};
  sed.TVFT = {0.0, 1e6};
  sed.TVFY = sed.TVFY2 = {1e-5, 1e-5};
  sol::bank_type_one_init(m);
  const double before = held();
  substep(1);
  substep(2);
  const double supplied = 2 * 10.0 * 40 * 1e-5;
  EXPECT_NEAR(held() - before, supplied, 1e-12 * supplied);
  EXPECT_NEAR(bed_taken[3], -2e-5, 1e-18) << "the dried cell lays its load and takes no bank sediment";
}

TEST_F(SubstepRunTest, ConsolidationRefusedBeforeTheBedMoves) {
  build();
  sed.mod_consolidation = 1;
  const double z = m.CELL_ELEV(1);
  soltest::expect_stop([&] { substep(1); }, "Consolidation not ready! Stopped in nsed_solver", 1);
  EXPECT_EQ(m.CELL_ELEV(1), z);
  EXPECT_EQ(sed.sed_load[0], 0.0);
}

// The failure-based banks between their bank steps, on the row in still water: two bank
// nodes at the row's ends, 40 m of toe line, the last bank step's failed solids along it and
// one zone of all four cells. What a bank supplies is the ground its step moves, laid at that
// step: over a bank period of three sub-steps without one the zone takes nothing (the failed
// solids, which the profiles' retreat already moved, are not spread a second time), and the
// bank cell of a standing bank keeps its load and bed. Mode 3 lowers its moving-mesh flag at
// the first pass of a call.
TEST_F(SubstepRunTest, FailureBasedBanksSupplyNothingBetweenTheirBankSteps) {
  for (const int mode : {3, 4}) {
    SetUp();
    build();
    bed_taken.assign(4, 0.0);
    sol::run.MOD_BANK_ERO = mode;
    const sol::RealSlices& rs = sol::pool.rs;
    for (int c = 1; c <= m.NCELL; ++c) {
      sol::real_view(rs.U)(c) = 0.0;
      sol::real_view(rs.PCFU1)(c) = 0.0;
    }
    sed.sed_load.assign(4, 0.0);
    sed.sed_conc.assign(4, 0.0);
    sed.n_bank_segment = 1;
    sed.n_bank_deposition = 1;
    sol::bank.bank_seg_nodes = {2};
    sol::bank.bank_node.assign(2, sol::BankNode{});
    sol::BankNode &a = sol::bank.bank_node[0], &b = sol::bank.bank_node[1];
    a.toe_node = 1;
    a.top_node = 6;
    b.toe_node = 5;
    b.top_node = 10;
    a.dep_zone = 1;
    b.toe_dist = 40.0;
    a.failed_solid = {0.25};
    b.failed_solid = {0.75};
    sol::bank.CELL_BANK = {0, 1, 0, 0};
    sol::bank.Cell_Bank_Depositon = {1, 1, 1, 1};
    sol::bank.deposition_supply = {0.0};
    sol::bank.zone_area = {0.0};
    sed.bank_dt = 30.0;
    sed.bank_next_time = 1e9;  // no bank step in the period
    sed.sed_interval = 10.0;
    sol::bank_deposition_supply(1, 1, sed.bank_dt);
    sol::run.mesh_moved = 1;
    open_summary();

    for (int count = 1; count <= 3; ++count) {
      sed.sed_time = 10.0 * count;
      substep(count);
    }
    EXPECT_EQ(bed_taken, std::vector<double>(4, 0.0)) << mode;
    EXPECT_EQ(sol::sed_budget.bank.empty() ? 0.0 : sol::sed_budget.bank[0], 0.0) << mode;
    EXPECT_EQ(sed.sed_load[1], 0.0) << mode;
    EXPECT_EQ(sol::run.mesh_moved, mode == 3 ? 0 : 1) << mode;
  }
}

// A wet bank cell of a standing bank (its node's path across it) keeps its load and bed while
// the flow moves the sand of the cells beside it; the bank cell of a flat bank takes up sand
// after the bank step as the same cell outside any bank does.
TEST_F(SubstepRunTest, StandingBankCellKeepsItsLoadAndBed) {
  enum Kind { standing, flat, outside };
  std::vector<double> load, bed;
  for (const Kind kind : {standing, flat, outside}) {
    SetUp();
    build();
    bed_taken.assign(4, 0.0);
    sol::run.MOD_BANK_ERO = 4;
    sol::bank_vertex_lists(m, sol::bank_lists);
    sol::bank.bank_seg_nodes = {1};
    sol::bank.bank_node.assign(1, sol::BankNode{});
    sol::BankNode& r = sol::bank.bank_node[0];
    r.toe_node = 2;
    r.top_node = 7;
    r.n_lateral = 2;
    r.lateral_nodes[0] = 2;
    r.lateral_nodes[1] = 7;
    r.failed_solid = {0.0};
    if (kind == flat) r.top_retreat = sol::flat_bank_flag;
    sol::bank.CELL_BANK = {0, kind == outside ? 0 : 1, 0, 0};
    sed.bank_next_time = 1e9;
    sed.sed_interval = 10.0;
    open_summary();
    substep(1);
    load.push_back(sed.sed_load[1]);
    bed.push_back(bed_taken[1]);
    EXPECT_GT(sed.sed_load[0], 0.0) << kind;
  }
  EXPECT_EQ(load[standing], 0.0);
  EXPECT_EQ(bed[standing], 0.0);
  EXPECT_GT(load[outside], 0.0);
  EXPECT_EQ(load[flat], load[outside]);
  EXPECT_EQ(bed[flat], bed[outside]);
}

// The angle-of-repose banks in a closed row: the dry cell 4 rises at 40 degrees to the row's
// end, dry angle 35. The bank step of the first sub-step lowers it, and over the bank period
// of three sub-steps the wet cells take its solids back: the row's solids (load and bed,
// the bank's included) stay what they were.
TEST_F(SubstepRunTest, CellBanksKeepTheSolidsOverABankPeriod) {
  build();
  sol::run.MOD_BANK_ERO = 6;
  const double top = 10.0 * std::tan(40.0 * std::numbers::pi / 180.0);
  for (int v = 1; v <= m.NVERT; ++v)
    if (m.X(v) > 35.0) m.ELEV(v) = top;
  m.CELL_ELEV(4) = top / 2;
  sol::real_view(sol::pool.rs.WSE)(4) = top / 2 + 0.0005;
  sol::bank.bank_seg_nodes = {2};
  sol::bank.bank5_toe_id = {1, 6};
  sol::bank.bank5_top_id = {5, 10};
  sol::bank.bank5_zone.assign(1, sol::Bank5Zone{});
  sol::bank.bank5_zone[0].angle_dry = 35.0 * std::numbers::pi / 180.0;
  sol::bank.bank5_zone[0].angle_wet = 25.0 * std::numbers::pi / 180.0;
  open_summary();
  sol::bank5_init(m);
  sed.bank_dt_mode = 1;
  sed.bank_dt_multiple = 3.0;
  sed.bank_dt = 30.0;
  sed.bank_next_time = 10.0 - 1e-6;
  sed.sed_interval = 10.0;

  const double before = held();
  double eroded = 0.0;
  for (int count = 1; count <= 3; ++count) {
    sed.sed_time = 10.0 * count;
    substep(count);
    if (count == 1) eroded = sol::bank.bank5_zone[0].eroded_volume[0];
  }
  EXPECT_LT(m.ELEV(5), top - 1.0) << "the bank came down";
  EXPECT_NEAR(m.ELEV(5), 10.0 * std::tan(35.0 * std::numbers::pi / 180.0), 1e-9);
  ASSERT_GT(eroded, 1.0);
  EXPECT_NEAR(held() - eroded, before, 1e-9 * eroded) << "the bank's solids are back in the row";
  EXPECT_NEAR(sol::bank.bank5_zone[0].volume_left[0], 0.0, 1e-9 * eroded);
}

}  // namespace
