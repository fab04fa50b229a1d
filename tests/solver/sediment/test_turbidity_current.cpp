// The turbidity current's entrainment (both laws, the detrainment, the two ways to the
// Richardson number, the front zone and its bucket search against the plain one) and the
// Richardson-number equation (its sources, still water, an inflowing boundary of every
// handled type carried down a strip, the stops, dry cells), with the formulations the run does
// not call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/sediment/front_search.hpp"
#include "tests/solver/sediment/turbidity_fixture.hpp"

namespace turbidity_test {

using sedtest::TurbidityTest;
using sedtest::Vec;
using sol::run;
using soltest::expect_stop;

constexpr double g_reduced = 1.65 * 9.807;

TEST_F(TurbidityTest, EntrainmentLaws) {
  struct Case {
    const char* what;
    int mode;          // MOD_TURBIDITY
    double law;        // TC_ENTRAIN_MOD
    double factor;     // TC_ENTRAIN_FACTOR
    double detrain;    // RUSER(19)
    double ri, u, v;   // RI (mode 2) of a wet cell and its velocity
    int cell_type;
    double S_MASS;
  };
  const Case cases[] = {
      {"law 1 at Ri 0.5, q 1", 2, 1.0, 1.0, 0.0, 0.5, 1.0, 0.0, 1, 6.406850956040893e-3},
      {"1.2 is law 1", 2, 1.2, 1.0, 0.0, 0.5, 0.6, -0.8, 1, 6.406850956040893e-3},
      {"law 2 at Ri 0.5, q 1", 2, 2.0, 1.0, 0.0, 0.5, 0.0, 1.0, 1, 1.4849301802243501e-2},
      {"2.24 is law 2", 2, 2.24, 1.0, 0.0, 0.5, 1.0, 0.0, 1, 1.4849301802243501e-2},
      {"the factor and the detrainment", 2, 1.0, 2.0, 1e-3, 0.5, 1.0, 0.0, 1, 2 * 6.406850956040893e-3 - 1e-3},
      {"a detrainment at the floor is none", 2, 1.0, 1.0, 1e-20, 0.5, 1.0, 0.0, 1, 6.406850956040893e-3},
      {"a still cell: -r", 2, 1.0, 1.0, 1e-3, 0.5, 0.0, 0.0, 1, -1e-3},
      {"a still cell in mode 1", 1, 2.0, 1.0, 1e-3, 0.0, 0.0, 0.0, 1, -1e-3},
      {"mode 2: a dry cell takes Ri 0", 2, 1.0, 1.0, 1e-3, 0.5, 1.0, 0.0, -2, 0.075 - 1e-3},
      {"law 1 takes a negative Ri as 0", 2, 1.0, 1.0, 0.0, -0.5, 1.0, 0.0, 1, 0.075},
      {"law 2 too", 2, 2.0, 1.0, 0.0, -0.5, 1.0, 0.0, 1, 0.075},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_current(meshtest::grid(3, 1, false));
    run.MOD_TURBIDITY = c.mode;
    run.TC_ENTRAIN_MOD = c.law;
    run.TC_ENTRAIN_FACTOR = c.factor;
    run.RUSER[19] = c.detrain;
    RI.assign(3, c.ri);
    U.assign(3, c.u);
    V.assign(3, c.v);
    ct.assign(3, c.cell_type);
    entrain();
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(S_MASS[at(i)], c.S_MASS, 1e-15) << i;
  }
}

TEST_F(TurbidityTest, ModeOneRichardsonNumberFromTheState) {
  load_current(meshtest::grid(3, 1, false));
  run.MOD_TURBIDITY = 1;
  U = {1.0, 0.0, 0.3};
  V = {0.0, 0.0, -0.4};
  C = {0.01, 0.02, 0.0};
  ct = {1, -2, 1};  // a dry cell too: mode 1 takes every cell
  entrain();
  const double e = static_cast<double>(1e-10f);
  EXPECT_NEAR(Ri_cell[0], 0.01 * g_reduced * 2 / (1 + e), 1e-15);
  EXPECT_NEAR(Ri_cell[1], 0.02 * g_reduced * 2 / e, 1e-15 * 0.02 * g_reduced * 2 / e);
  EXPECT_EQ(Ri_cell[2], 0.0);
  EXPECT_NEAR(S_MASS[0], 0.075 / std::sqrt(1 + 718 * std::pow(Ri_cell[0], 2.4)), 1e-15);
}

TEST_F(TurbidityTest, UnknownLawStopsBeforeAnyCellChanges) {
  for (const double law : {1.5, 0.0, 2.26}) {
    load_current(meshtest::grid(3, 1, false));
    run.MOD_TURBIDITY = 2;
    run.TC_ENTRAIN_MOD = law;
    U.assign(3, 1.0);
    S_MASS.assign(3, 7.0);
    expect_stop([&] { entrain(); }, "Stopped in turbidity_routines", 1);
    EXPECT_EQ(S_MASS, Vec(3, 7.0)) << law;
  }
}

// A row of six squares, the last two dry and shallow: cell 4 is the front cell.
TEST_F(TurbidityTest, FrontZoneTakesItsLargestRi) {
  struct Case {
    const char* what;
    double cutoff, thickness;
    std::vector<int> zone;  // cells that take the zone's Ri
  };
  const Case cases[] = {
      {"no zone at the default cut-off", 1e10, 1.0, {}},
      {"the front cell and its neighbour", 10000, 1.0, {3, 4}},
      {"a zone of width 0: the front cell itself", 10000, 0.0, {4}},
      {"two cells' width", 10000, 2.5, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_current(meshtest::grid(6, 1, false));
    run.MOD_TURBIDITY = 1;
    run.TC_RI_CUTOFF = c.cutoff;
    run.TC_THICKNESS = c.thickness;
    run.WD_MIN = 1e-3;
    ct = {1, 1, 1, 1, -2, -2};
    depth = {2, 2, 2, 2, 1e-3, 0};
    U = {1, 1, 2, 4, 1, 1};
    C = {0.01, 0.01, 0.01, 0.01, 0.05, 0.05};
    entrain();
    const Vec own = {0.01 * g_reduced * 2, 0.01 * g_reduced * 2, 0.01 * g_reduced * 2 / 4, 0.01 * g_reduced * 2 / 16,
                     0.05 * g_reduced * 1e-3, 0.0};
    double top = 0;
    for (const int z : c.zone) top = std::max(top, own[at(z)]);
    for (int i = 1; i <= 6; ++i) {
      const bool in = std::find(c.zone.begin(), c.zone.end(), i) != c.zone.end();
      EXPECT_NEAR(Ri_cell[at(i)], in ? top : own[at(i)], 1e-9 * own[0]) << i;
    }
  }
}

TEST_F(TurbidityTest, WithoutFrontCellsOnlyAHugeWidthMakesAZone) {
  for (const double width : {1e9, 1e10}) {
    load_current(meshtest::grid(3, 1, false));
    run.MOD_TURBIDITY = 1;
    run.TC_RI_CUTOFF = 1.0;
    run.TC_THICKNESS = width;
    U = {1, 2, 4};
    entrain();
    const double first = 0.01 * g_reduced * 2;
    EXPECT_NEAR(Ri_cell[2], width >= 1e10 ? first : first / 16, 1e-9) << width;
  }
}

// The bucket grid answers as the plain search on a jittered mesh with a ragged wet region,
// for widths from below a cell to beyond the mesh.
TEST_F(TurbidityTest, BucketSearchAgreesWithThePlainOne) {
  load_current(sedtest::jittered(30, 20));
  run.MOD_TURBIDITY = 1;
  run.TC_RI_CUTOFF = 1.0;
  for (int c = 1; c <= m.NCELL; ++c) {
    const double x = m.CELL_X(c), y = m.CELL_Y(c);
    ct[at(c)] = y < 10 + 4 * std::sin(0.5 * x) ? 1 : -2;
    U[at(c)] = 0.5 + 0.3 * std::cos(0.7 * x + 0.2 * y);
  }
  std::vector<int> front;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int a = m.LFCCL(2 * f - 1), b = m.LFCCL(2 * f);
    if (a != b && (ct[at(a)] >= 1) != (ct[at(b)] >= 1)) front.push_back(ct[at(a)] >= 1 ? a : b);
  }
  ASSERT_GT(front.size(), 20u);
  sol::FrontGrid grid;
  for (const double width : {0.0, 0.4, 1.0, 2.7, 9.0, 50.0}) {
    grid.build(front, m.CELL_X, m.CELL_Y, width);
    int near = 0;
    for (int c = 1; c <= m.NCELL; ++c) {
      const bool plain = sol::front_distance(front, m.CELL_X, m.CELL_Y, m.CELL_X(c), m.CELL_Y(c)) <= width;
      EXPECT_EQ(grid.near(m.CELL_X(c), m.CELL_Y(c)), plain) << width << " " << c;
      near += plain;
    }
    EXPECT_GT(near, 0);
    run.TC_THICKNESS = width;
    entrain(true);
    const Vec bucketed = Ri_cell;
    entrain(false);
    EXPECT_EQ(bucketed, Ri_cell) << width;
  }
}

// ---- the Richardson-number equation ----

TEST_F(TurbidityTest, SourcesOfTheEquation) {
  load_current(meshtest::grid(1, 1, false, 10.0));  // VOL 100
  U = {1.0};
  S_U = {0.1};
  S_MASS = {0.002};
  Vec SU(1), SP(1);
  sol::ri_sources(true, m, fields(), sedtest::view(SU), sedtest::view(SP));
  EXPECT_NEAR(SU[0], 0.0323631, 1e-12);
  EXPECT_NEAR(SP[0], -0.1, 1e-15);
  sol::ri_sources(false, m, fields(), sedtest::view(SU), sedtest::view(SP));
  EXPECT_NEAR(SP[0], -0.2, 1e-15);
  // a decelerating current adds nothing to the diagonal; a still one floors l at 1e-16
  S_U = {-0.1};
  sol::ri_sources(true, m, fields(), sedtest::view(SU), sedtest::view(SP));
  EXPECT_EQ(SP[0], 0.0);
  EXPECT_NEAR(SU[0], g_reduced * 2 * 0.01 * (0.2 + 0.1), 1e-12);
  U = {0.0};
  sol::ri_sources(true, m, fields(), sedtest::view(SU), sedtest::view(SP));
  EXPECT_NEAR(SU[0], g_reduced * 2 * 0.01 * 0.2 / 1e-16, 1e-12 * SU[0]);
  // and the solve takes the step V/DT + 0.1 on this diagonal
  U = {1.0};
  S_U = {0.1};
  RI = RIO = {0.3};
  run.DT = 1000;
  solve_ri();
  EXPECT_NEAR(RI[0], 0.3 + 0.0323631 / (0.1 + 0.1), 1e-12);
}

TEST_F(TurbidityTest, StillWaterKeepsRi) {
  load_current(sedtest::jittered(4, 3));
  C.assign(C.size(), 0.0);
  for (int c = 1; c <= m.NCELL; ++c) RI[at(c)] = RIO[at(c)] = 0.2 + 0.1 * std::sin(1.3 * c);
  const Vec before = RI;
  run.SCHEME_VAR[1] = 2;
  solve_ri();
  for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(RI[at(c)], before[at(c)], 1e-15) << c;
}

// A strip of ten cells carrying u = 1 from its west end (the type under test, inflowing) to
// an open east end: after a long step every cell holds the inflow value g' h C / (Ub^2 + Vb^2)
// of the first cell.
TEST_F(TurbidityTest, InflowValueTravelsDownTheStrip) {
  for (const int type : {sol::INLET_SC, sol::INLET_V, sol::EXIT_H, sol::EXIT_AD}) {
    for (const sedtest::Shape shape : {sedtest::Shape::regular, sedtest::Shape::slanted}) {
      SCOPED_TRACE(type);
      load_current(sedtest::strip(10, 10.0, shape));
      strip_ends(10, type, sol::EXIT_EX);
      U.assign(U.size(), 1.0);
      face_velocity(1.0, 0.0);
      bt.RBND(run.NVU, west_row) = 0.8;
      bt.RBND(run.NVV, west_row) = 0.6;
      C[0] = 0.02;
      depth[0] = 1.5;
      run.DT = 1e9;
      solve_ri();
      const double B = g_reduced * 1.5 * 0.02 / 1.0;
      for (int c = 1; c <= 10; ++c) EXPECT_NEAR(RI[at(c)], B, 1e-6 * B) << c;
    }
  }
}

TEST_F(TurbidityTest, BoundaryRows) {
  struct Case {
    const char* what;
    int west, east;
    double ub;          // boundary velocity at the west row
    bool stops;
  };
  const Case cases[] = {
      {"FIX-H stops", sol::FIX_H, sol::EXIT_EX, 1.0, true},
      {"INLET-Q stops", sol::INLET_Q, sol::EXIT_EX, 1.0, true},
      {"a still boundary brings a finite value", sol::INLET_V, sol::EXIT_EX, 0.0, false},
      {"an outflowing exit at its cell's value", sol::EXIT_H, sol::EXIT_H, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_current(sedtest::strip(4, 4.0, sedtest::Shape::regular));
    strip_ends(4, c.west, c.east);
    face_velocity(1.0, 0.0);
    U.assign(4, 1.0);
    bt.RBND(run.NVU, west_row) = c.ub;
    if (c.stops) {
      expect_stop([&] { solve_ri(); }, "Stopped in solve_ri", 1);
      continue;
    }
    solve_ri();
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(RI[at(i)])) << i;
  }
}

// A row naming no cell (inner cell 0, boundary id set) is skipped whatever its type.
TEST_F(TurbidityTest, RowWithoutACellIsSkipped) {
  load_current(meshtest::grid(3, 1, false));
  sol::BoundaryRow row = bt.row(1);
  row.ICELL = 0;
  row.BD_ID = 1;
  row.ITYPE = sol::FIX_H;
  RI = RIO = {0.1, 0.2, 0.3};
  solve_ri();
  EXPECT_NEAR(RI[1], 0.2, 1e-15);
}

TEST_F(TurbidityTest, DryCellKeepsItsRi) {
  load_current(meshtest::grid(3, 1, false));
  U.assign(3, 1.0);
  S_U.assign(3, 0.5);
  S_MASS.assign(3, 0.01);
  RI = RIO = {0.1, 0.2, 0.3};
  ct[1] = -2;
  solve_ri();
  EXPECT_EQ(RI[1], 0.2);
  EXPECT_NE(RI[0], 0.1);
}

// ---- the formulations the run does not call ----

TEST_F(TurbidityTest, InverseSourceStep) {
  load_current(meshtest::grid(2, 1, false, 10.0));  // VOL 100
  depth.assign(2, 1.0);
  C.assign(2, 0.01);
  S_MASS.assign(2, 0.0005);  // 2 C S_MASS VOL DT / (h C VOL) = 0.01
  RI = RIO = {1.0, 1.0};
  ct[1] = -2;
  sol::solve_ri_inverse(m, bt, fields(), equation());
  EXPECT_NEAR(RI[0], std::exp(-0.01), 1e-12);
  EXPECT_NEAR(RI[0], 0.990050, 1e-6);
  EXPECT_EQ(RI[1], 0.0);
}

TEST_F(TurbidityTest, InverseInflowValue) {
  load_current(sedtest::strip(6, 6.0, sedtest::Shape::regular));
  strip_ends(6, sol::INLET_V, sol::EXIT_EX);
  face_velocity(1.0, 0.0);
  bt.RBND(run.NVU, west_row) = 1.0;
  run.DT = 1e9;
  // without sources RI carries (Ub^2 + Vb^2) / (g' h C) of the first cell down the strip
  sol::solve_ri_inverse(m, bt, fields(), equation());
  const double B = 1.0 / (2 * 0.01 * g_reduced);
  for (int c = 1; c <= 6; ++c) EXPECT_NEAR(RI[at(c)], B, 1e-6 * B) << c;
}

TEST_F(TurbidityTest, GenericFormulationNeedsFirstOrderTime) {
  load_current(meshtest::grid(3, 1, false));
  run.TIME_ORDER_NOW = 2;
  expect_stop([&] { sol::solve_ri_generic(m, bt, fields(), equation()); }, "Not ready in solve_ri", 1);
}

TEST_F(TurbidityTest, CopyLevels) {
  Vec a = {1, 2}, b = {3, 4}, to1 = {0, 0}, to2 = {0, 0};
  sol::ri_copy_levels(0, sedtest::cview(a), sedtest::view(to1), sedtest::cview(b), sedtest::view(to2));
  EXPECT_EQ(to1, Vec({0, 0}));
  EXPECT_EQ(to2, Vec({0, 0}));
  sol::ri_copy_levels(1, sedtest::cview(a), sedtest::view(to1), sedtest::cview(b), sedtest::view(to2));
  EXPECT_EQ(to1, a);
  EXPECT_EQ(to2, b);
}

}  // namespace turbidity_test
