// The water-surface correction on a strip of three unit squares (cells 1 2 3 from west to
// east): the links and diagonal source of linkp in steady and unsteady runs, the boundary
// terms of bcp and the corrections of pcorr by face type, the storage of rhsp in both time
// orders, the rows of cells that are not wet left to the identity rows, the residual's
// reference, and the velocity limiters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/flow/equation_kit.hpp"
#include "solver/flow/wse_correction.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

struct WseCorrectionTest : KitTest {
  std::vector<double> acoef, sp, su, coefp, hf, conv, work;
  int east_face = 0, east_row = 0, east_slot = 0;  // the boundary face east of cell 3

  void SetUp() override {
    KitTest::SetUp();
    load_strip();
    find_east();
    acoef.assign(static_cast<std::size_t>(m.last_slot(3)), 0.0);
    sp = su = {0, 0, 0};
    coefp.assign(static_cast<std::size_t>(m.NFACE), 2.0);
    hf.assign(coefp.size(), 0.5);
    conv.assign(coefp.size(), 0.0);
    work = conv;
  }
  void find_east() {
    east_face = outer_face(3, 1, 0);
    east_row = row_of_face(east_face);
    east_slot = bt.row(east_row).ILINK;
  }
  sol::CorrectionRows rows() { return {view(acoef), view(sp), view(su)}; }
  double& at(std::vector<double>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; }
  // A flux q [m3/s] flowing east through every face across the strip, q_out leaving at the
  // east end (LOUT CONV of its row).
  void flow_east(double q, double q_out) {
    at(conv, west) = m.LOUT(slot(1, west)) * q;
    at(conv, east) = m.LOUT(slot(2, east)) * q;
    at(conv, east_face) = m.LOUT(east_slot) * q_out;
  }
  void links() { sol::linkp(m, bt, cview(coefp), cview(hf), cview(conv), view(work), rows()); }
};

// Conductance h COEFP AREA = 0.5 * 2 * 1 = 1 on every slot, plus the inflow of each face.
TEST_F(WseCorrectionTest, LinkpUnsteadyAndSteady) {
  const struct {
    const char* what;
    int ITRANS, USER5;
    double q, q_out;            // flux along the strip and out at its east end
    double sp1, sp2, sp3;       // SP after linkp
    double inflow_link;         // added to the link of cell 2 towards cell 1
  } cases[] = {
      {"unsteady: the net inflow", 1, 0, 0.4, 0.4, -0.4, 0.0, 0.0, 0.4},
      {"unsteady: inflow at the east end is dropped", 1, 0, 0.4, -0.4, -0.4, 0.0, 0.4, 0.4},
      {"steady: net outflow only, less the largest flux", 0, 0, 0.4, 0.4, -0.8, -0.4, -0.4, 0.4},
      {"steady: inflow at the east end", 0, 0, 0.4, -0.4, -0.8, -0.4, -0.4, 0.4},
      {"velocity times length with USER(5)", 1, 1, 0.4, 0.4, -0.8, 0.0, 0.0, 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.ITRANS = c.ITRANS;
    run.USER[5] = c.USER5;
    flow_east(c.q, c.q_out);
    // the slices hold what the momentum step left in them
    std::fill(su.begin(), su.end(), 7.0);
    std::fill(sp.begin(), sp.end(), -3.0);
    std::fill(acoef.begin(), acoef.end(), 5.0);
    links();
    EXPECT_NEAR(sp[0], c.sp1, 1e-15);
    EXPECT_NEAR(sp[1], c.sp2, 1e-15);
    EXPECT_NEAR(sp[2], c.sp3, 1e-15);
    EXPECT_NEAR(at(acoef, slot(2, west)), 1.0 + c.inflow_link, 1e-15);
    EXPECT_NEAR(at(acoef, slot(1, west)), 1.0, 1e-15);  // the upstream cell gets no link
    EXPECT_NEAR(at(acoef, east_slot), 1.0, 1e-15);       // an outflow adds no link
    EXPECT_EQ(su, (std::vector<double>{0, 0, 0}));
  }
}

// A boundary face listed the other way round has its inner cell as its second cell
// (LOUT -1): its outflow must still reach the diagonal, not turn into an inflow link.
TEST_F(WseCorrectionTest, LinkpBoundaryOutflowWhicheverWayTheFaceRuns) {
  meshtest::MeshInput mesh = meshtest::grid(3, 1, false);
  for (std::array<int, 2>& f : mesh.faces)
    if (mesh.x[static_cast<std::size_t>(f[0] - 1)] == 3.0 && mesh.x[static_cast<std::size_t>(f[1] - 1)] == 3.0)
      std::swap(f[0], f[1]);
  load(mesh);
  connect();
  sol::set_lbnd_ilink(m, bt);
  geometry();
  west = face_between(1, 2);
  east = face_between(2, 3);
  find_east();
  ASSERT_EQ(m.LOUT(east_slot), -1);
  run.ITRANS = 1;
  flow_east(0.4, 0.4);
  links();
  EXPECT_NEAR(sp[2], 0.0, 1e-15);  // in 0.4 from cell 2, out 0.4 at the east end
  EXPECT_NEAR(at(acoef, east_slot), 1.0, 1e-15);
}

struct BoundaryCorrectionTest : WseCorrectionTest {
  std::vector<double> u{1, 1, 1}, v{0, 0, 0}, wd{1, 1, 1}, cel{0, 0, 0};
  std::vector<int> marks;
  void SetUp() override {
    WseCorrectionTest::SetUp();
    marks.assign(static_cast<std::size_t>(m.NFACE), 0);
  }
  sol::FlowFields flow() const { return {cview(u), cview(v), cview(wd), cview(cel), cview(conv), iview(marks)}; }
};

TEST_F(BoundaryCorrectionTest, BcpByFaceType) {
  const struct {
    int type;
    double outflow;   // LOUT CONV of the east face
    double celerity;  // of cell 3, moving east at 1 m/s
    bool diagonal, coefp_kept;
  } cases[] = {
      {sol::EXIT_H, -1, 0, true, true},    {sol::EXIT_H, 1, 0, true, true},    {sol::EXIT_AD, 1, 5, true, true},
      {sol::EXIT_AD, 1, 0.5, true, false}, {sol::EXIT_EX, 1, 0, true, false},  {sol::EXIT_EX, -1, 0, false, false},
      {sol::SYMM, 0, 0, false, false},     {sol::INLET_SC, -1, 0, false, false}, {sol::INLET_V, 1, 0, true, false},
      {sol::WALL, 0, 0, false, false},     {-sol::EXIT_H, 1, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.outflow);
    bt.row(east_row).ITYPE = c.type;
    at(conv, east_face) = m.LOUT(east_slot) * c.outflow;
    cel[2] = c.celerity;
    at(acoef, east_slot) = 0.5;
    at(coefp, east_face) = 2.0;
    sp = {0, 0, 0};
    sol::bcp(m, bt, flow(), view(coefp), rows());
    EXPECT_EQ(at(acoef, east_slot), 0.0);
    EXPECT_EQ(sp[2], c.diagonal ? -0.5 : 0.0);
    EXPECT_EQ(at(coefp, east_face), c.coefp_kept ? 2.0 : 0.0);
  }
  for (int type : {sol::INLET_Q, sol::FIX_H, 11}) {
    bt.row(east_row).ITYPE = type;
    soltest::expect_stop([&] { sol::bcp(m, bt, flow(), view(coefp), rows()); }, "Stopped in bcp.f90", type);
  }
}

// The correction 0.1, 0.2, 0.3 with COEFP 2 on every face and its gradient (1, -1).
TEST_F(BoundaryCorrectionTest, PcorrByFaceType) {
  const std::vector<double> hc{0.1, 0.2, 0.3}, gx{1, 1, 1}, gy{-1, -1, -1}, pcfu2{0.5, 0.5, 0.5};
  const std::vector<int> cell_type{1, 1, -2};
  run.RLX_VAR[run.NVH] = 0.75;
  const struct {
    int type;
    double celerity;
    double d;  // LOUT times the face difference at the east end
  } cases[] = {
      {sol::EXIT_H, 0, 0.3},   {sol::INLET_SC, 0, 0.3}, {sol::EXIT_AD, 5, 0.3}, {sol::EXIT_AD, 0.5, 0.0},
      {sol::EXIT_EX, 0, 0.0},  {sol::SYMM, 0, 0.0},     {sol::INLET_V, 0, 0.0}, {sol::WALL, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    bt.row(east_row).ITYPE = c.type;
    cel[2] = c.celerity;
    std::vector<double> wse{1, 1, 1}, velf(static_cast<std::size_t>(m.NFACE), 0.0), d = velf;
    u = {1, 1, 1};
    v = {0, 0, 0};
    sol::pcorr(m, bt, iview(cell_type), cview(hc), cview(gx), cview(gy), cview(coefp), cview(pcfu2), flow(),
               view(d), view(wse), view(u), view(v), view(velf));
    EXPECT_NEAR(wse[0], 1.075, 1e-15);  // relaxed by 0.75
    EXPECT_NEAR(wse[2], 1.225, 1e-15);  // also in the dry cell
    EXPECT_NEAR(at(velf, west), 2.0 * m.LOUT(slot(1, west)) * (0.1 - 0.2), 1e-15);
    EXPECT_NEAR(m.LOUT(east_slot) * at(velf, east_face), 2.0 * c.d, 1e-15);
    EXPECT_EQ(u, (std::vector<double>{0.5, 0.5, 1.0}));  // the dry cell keeps its velocity
    EXPECT_EQ(v, (std::vector<double>{0.5, 0.5, 0.0}));
  }
  bt.row(east_row).ITYPE = sol::INLET_Q;
  std::vector<double> wse{1, 1, 1}, velf(static_cast<std::size_t>(m.NFACE), 0.0), d = velf;
  soltest::expect_stop(
      [&] {
        sol::pcorr(m, bt, iview(cell_type), cview(hc), cview(gx), cview(gy), cview(coefp), cview(pcfu2), flow(),
                   view(d), view(wse), view(u), view(v), view(velf));
      },
      "Stopped in pcorr", sol::INLET_Q);
}

// Cell 1 with 1.2 m of water, 1.0 a step before and 0.9 two steps before, dt = 2 s, links
// 0.25 on each of its four slots and 0.3 m3/s leaving it east.
struct StorageTest : WseCorrectionTest {
  std::vector<double> wd{1.2, 1, 1}, wdo{1, 1, 1}, wdoo{0.9, 1, 1}, vol{1, 1, 1}, s_mass{0.01, 0, 0}, wse{1.2, 1, 1};
  void SetUp() override {
    WseCorrectionTest::SetUp();
    run.RDT = 0.5;
    for (int s = m.first_slot(1); s <= m.last_slot(1); ++s) at(acoef, s) = 0.25;
    at(conv, west) = m.LOUT(slot(1, west)) * 0.3;
  }
  void assemble() {
    sol::rhsp(m, {cview(wd), cview(wdo), cview(wdoo), cview(vol), cview(vol), cview(vol)}, cview(s_mass), cview(wse),
              {}, cview(conv), rows());
  }
};

TEST_F(StorageTest, RhspTimeOrdersAndSources) {
  const struct {
    const char* what;
    int ITRANS, order, NMASS;
    double su, ap;
  } cases[] = {
      {"first order", 1, 1, 0, -(1.2 - 1.0) * 0.5 - 0.3, 1.0 + 0.5},
      {"second order", 1, 2, 0, -(1.5 * 1.2 - 2.0 * 1.0 + 0.5 * 0.9) * 0.5 - 0.3, 1.0 + 1.5 * 0.5},
      {"steady: no storage", 0, 1, 0, -0.3, 1.0},
      {"mass source", 1, 1, 1, -(1.2 - 1.0) * 0.5 + 0.01 - 0.3, 1.5},
  };
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.ITRANS = c.ITRANS;
    run.TIME_ORDER_NOW = c.order;
    run.NMASS = c.NMASS;
    sp = su = {0, 0, 0};
    assemble();
    EXPECT_NEAR(su[0], c.su, 1e-15);
    EXPECT_NEAR(sp[0], c.ap, 1e-15);
  }
}

// What linkp left in SP (chiefly the cell's net inflow) comes off the diagonal of a
// time-accurate step only up to the storage: a cell that takes in more than that in a step
// (its outflow closed beside a dry cell, at a long step) keeps a diagonal no smaller than the
// sum of its links, 1.0 here. The right-hand side is the same either way.
TEST_F(StorageTest, TheNetInflowComesOffTheDiagonalUpToTheStorage) {
  const struct {
    const char* what;
    int order;
    double sp, ap;
  } cases[] = {
      {"first order, below the storage", 1, 0.2, 1.0 + 0.5 - 0.2},
      {"first order, beyond it", 1, 2.0, 1.0},
      {"second order, below the storage", 2, 0.6, 1.0 + 0.75 - 0.6},
      {"second order, beyond it", 2, 2.0, 1.0},
      {"an outflow", 1, -0.4, 1.0 + 0.5 + 0.4},
  };
  run.ITRANS = 1;
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.TIME_ORDER_NOW = c.order;
    sp = {c.sp, 0, 0};
    su = {0, 0, 0};
    assemble();
    EXPECT_NEAR(sp[0], c.ap, 1e-15);
    const double storage = c.order == 2 ? -(1.5 * 1.2 - 2.0 * 1.0 + 0.5 * 0.9) * 0.5 : -(1.2 - 1.0) * 0.5;
    EXPECT_NEAR(su[0], storage - 0.3, 1e-15);
  }
}

// Given the cell types, linkp and rhsp leave out the links, diagonal and net outflow of the
// cells that are not wet (cell 2 dry, cell 3 inactive): once zero_dry_coef has made those
// rows identity rows, every row is what the whole assembly gives, to the bit.
TEST_F(StorageTest, RowsOfCellsNotWetAreLeftToTheIdentityRows) {
  const std::vector<int> types{1, -1, 0};
  run.ITRANS = 1;
  run.TIME_ORDER_NOW = 1;
  flow_east(0.4, 0.4);
  at(conv, east) = m.LOUT(slot(2, east)) * 0.1;
  struct Rows {
    std::vector<double> acoef, sp, su;
  };
  const auto assemble_rows = [&](sol::OneBased<const int> wet_only, bool identity) {
    std::fill(su.begin(), su.end(), 7.0);
    std::fill(sp.begin(), sp.end(), -3.0);
    std::fill(acoef.begin(), acoef.end(), 5.0);
    sol::linkp(m, bt, cview(coefp), cview(hf), cview(conv), view(work), rows(), wet_only);
    sol::rhsp(m, {cview(wd), cview(wdo), cview(wdoo), cview(vol), cview(vol), cview(vol)}, cview(s_mass), cview(wse),
              {}, cview(conv), rows(), wet_only);
    if (identity) sol::zero_dry_coef(m, iview(types), view(acoef), view(su), view(sp));
    return Rows{acoef, sp, su};
  };
  const Rows left = assemble_rows(iview(types), false);
  for (int s = m.first_slot(2); s <= m.last_slot(3); ++s) EXPECT_EQ(left.acoef[static_cast<std::size_t>(s - 1)], 5.0);
  const Rows whole = assemble_rows({}, true), part = assemble_rows(iview(types), true);
  EXPECT_EQ(part.acoef, whole.acoef);
  EXPECT_EQ(part.sp, whole.sp);
  EXPECT_EQ(part.su, whole.su);
  EXPECT_NE(whole.su[0], 0.0);
}

TEST_F(StorageTest, RowWithoutDiagonalAndMovedMesh) {
  run.ITRANS = 0;
  for (int s = m.first_slot(1); s <= m.last_slot(1); ++s) at(acoef, s) = 0.0;
  su = {5, 0, 0};
  assemble();
  EXPECT_EQ(sp[0], 1.0);  // identity row
  EXPECT_EQ(su[0], 0.0);
  run.ITRANS = 1;
  run.TIME_ORDER_NOW = 2;
  run.mesh_moved = 1;
  soltest::expect_stop([&] { assemble(); }, "stopped in rhsp.f90", 1);
}

// The closing of an unsteady step: each cell's water from its old water and the step's final
// fluxes (0.3 m3/s from cell 1 to cell 2, 0.1 m3/s out at the east end), whatever level the
// iterations left, dry cells too; a source adds its water; a cell out of the flow is left
// alone.
TEST_F(StorageTest, ClosingPutsTheFluxesWaterInTheCells) {
  at(conv, east_face) = m.LOUT(east_slot) * 0.1;
  at(conv, east) = m.LOUT(slot(2, east)) * 0.1;  // 0.1 on from cell 2 to 3, 0.1 out of 3
  std::vector<int> cell_type{1, -2, 0};
  run.DT = 2.0;
  run.NMASS = 1;
  const struct {
    const char* what;
    int order;
    double w1, w2;  // the water [m3] of cells 1 and 2 after the closing
  } cases[] = {
      {"first order", 1, 1.0 + 2.0 * (0.01 - 0.3), 1.0 + 2.0 * (0.3 - 0.1)},
      {"second order", 2, (2.0 * 1.0 - 0.5 * 0.9 + 2.0 * (0.01 - 0.3)) / 1.5, (2.0 - 0.5 + 2.0 * 0.2) / 1.5},
  };
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.TIME_ORDER_NOW = c.order;
    std::vector<double> depth{0.3, 0.7, 5.0}, level{9, 9, 9};
    sol::close_water_balance(m, {cview(depth), cview(wdo), cview(wdoo), cview(vol), cview(vol), cview(vol)},
                             cview(s_mass), cview(conv), view(level), view(depth), iview(cell_type));
    EXPECT_NEAR(depth[0], c.w1, 1e-15);
    EXPECT_NEAR(depth[1], c.w2, 1e-15);
    EXPECT_EQ(depth[2], 5.0);
    for (int k = 1; k <= 2; ++k) EXPECT_DOUBLE_EQ(level[static_cast<std::size_t>(k - 1)], m.CELL_ELEV(k) + depth[k - 1]);
  }
}

// The reference of the residual grows over the first five iterations of an unsteady step
// and then stays; a restarted steady run keeps the reference it has.
TEST(ResidPcorrTest, Reference) {
  std::vector<double> su{1.0, -2.0};  // sum |SU| = 3
  run = sol::RunData{};
  run.NCELL = 2;
  const struct {
    int ITRANS, IREST, ITER;
    double reference_before, reference_after;
  } cases[] = {
      {1, 0, 1, 0.0, 3.0},   {1, 0, 5, 6.0, 6.0}, {1, 0, 5, 1.0, 3.0},
      {1, 0, 6, 1.0, 1.0},   {0, 0, 2, 1.0, 3.0}, {0, 2, 2, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    run.ITRANS = c.ITRANS;
    run.IREST = c.IREST;
    run.ITER = c.ITER;
    run.RES_REF_H = c.reference_before;
    const double r = sol::resid_pcorr(std::span<const double>(su), 0.0);
    EXPECT_EQ(run.RES_REF_H, c.reference_after) << c.ITER;
    EXPECT_DOUBLE_EQ(r, 3.0 / (c.reference_after + 1e-20));
    EXPECT_EQ(run.ressum[run.NVH], r);
  }
  // the water the faces move is the reference when it is the larger: a settled flow, whose
  // residuals are all round-off, converges
  run.ITRANS = 1;
  run.ITER = 2;
  run.RES_REF_H = 3.0;
  EXPECT_DOUBLE_EQ(sol::resid_pcorr(std::span<const double>(su), 3e6), 3.0 / (3e6 + 1e-20));
  EXPECT_DOUBLE_EQ(sol::resid_pcorr(std::span<const double>(su), 1.0), 3.0 / (3.0 + 1e-20));
}

// A 3 by 3 square grid, every cell 1 m deep and moving at 0.1 m/s east unless a case says.
struct LimiterTest : meshtest::MeshTest {
  std::vector<double> u, v, wd, wse;
  std::vector<int> cell_type;
  void SetUp() override {
    MeshTest::SetUp();
    load(meshtest::grid(3, 3, false));
    prepare();
    u.assign(9, 0.1);
    v.assign(9, 0.0);
    wd.assign(9, 1.0);
    wse = wd;
    cell_type.assign(9, 1);
  }
  static sol::OneBased<double> view(std::vector<double>& x) { return std::span<double>(x); }
};

TEST_F(LimiterTest, ShallowFastCellsJoinTheirNeighbours) {
  run.RUSER[10] = 0.0;  // the cap is 50 times the mean speed, 5 m/s
  wd[4] = wd[0] = 0.05;  // the centre cell and a corner cell, each far too fast
  u[4] = u[0] = 10.0;
  wd[8] = 0.05;  // shallow but slow enough
  u[8] = 4.0;
  u[7] = 0.2;
  sol::limit_velocity_wet(m, std::span<const int>(cell_type), std::span<const double>(wd), view(u), view(v));
  EXPECT_NEAR(u[4], (0.1 + 0.1 + 0.1 + 0.2) / 4, 1e-15);  // its four neighbours' mean
  EXPECT_NEAR(u[0], 2.5, 1e-15);  // its own two boundary faces make the mean too fast: a quarter
  EXPECT_EQ(u[8], 4.0);
  EXPECT_EQ(u[1], 0.1);  // deep cells are never changed
}

// The limiters at their thresholds. A shallow cell at 100 m/s (cap 500 times the deep cells'
// 0.1 m/s) takes its shallow neighbours' mean velocity when that is at most a quarter of its
// speed, even in another direction, and keeps a quarter of its own when the mean is just
// above. A cell at a wet/dry edge standing exactly at its neighbours' level keeps its velocity.
TEST_F(LimiterTest, LimitersAtTheirThresholds) {
  for (const double across : {25.0, 25.5}) {
    SCOPED_TRACE(across);
    SetUp();
    run.RUSER[10] = 500.0;
    for (int c : {1, 3, 4, 5, 7}) {
      wd[static_cast<std::size_t>(c)] = 0.01;
      u[static_cast<std::size_t>(c)] = 0.0;
      v[static_cast<std::size_t>(c)] = across;
    }
    u[4] = 100.0;
    v[4] = 0.0;
    sol::limit_velocity_wet(m, std::span<const int>(cell_type), std::span<const double>(wd), view(u), view(v));
    EXPECT_EQ(u[4], across == 25.0 ? 0.0 : 25.0);
    EXPECT_EQ(v[4], across == 25.0 ? 25.0 : 0.0);
    EXPECT_EQ(v[1], across);  // under the cap
  }

  SetUp();
  std::vector<int> marks(static_cast<std::size_t>(m.NFACE), 0), iscr(9, 0);
  for (int c : {3, 6, 9}) cell_type[static_cast<std::size_t>(c - 1)] = -2;
  for (int c : {3, 6, 9})
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int nb = m.LCLFC3(s);
      if (nb != c && cell_type[static_cast<std::size_t>(nb - 1)] == 1) marks[static_cast<std::size_t>(m.LCLFC2(s) - 1)] = nb;
    }
  wse = {1, 1.5, 0, 1, 1.0, 0, 1, 0.5, 0};  // the centre cell at its western neighbour's level
  u[4] = 0.3;
  sol::uti_remove_anomaly(m, std::span<const int>(cell_type), std::span<const int>(marks), std::span<int>(iscr),
                          std::span<const double>(wse), view(u), view(v));
  EXPECT_EQ(iscr[4], 1);
  EXPECT_EQ(u[4], 0.3);
}

TEST_F(LimiterTest, FroudeCap) {
  wd[3] = 0.1;
  u[3] = 30.0;
  v[3] = 40.0;
  cell_type[5] = -2;  // a dry cell is left alone
  wd[5] = 0.01;
  u[5] = 50.0;
  sol::limit_velocity_froude(std::span<const int>(cell_type), std::span<const double>(wd), view(u), view(v));
  const double cap = 20.0 * std::sqrt(0.1 * run.GRAV);
  EXPECT_NEAR(std::hypot(u[3], v[3]), cap, 1e-12);
  EXPECT_NEAR(v[3] / u[3], 4.0 / 3.0, 1e-12);
  EXPECT_EQ(u[5], 50.0);
  EXPECT_EQ(u[0], 0.1);
}

// The east column is dry; the middle column's cells lie at its edge. The centre cell stands
// above its wet western neighbour and keeps at most half of its velocity; the lower edge
// cell stands below its neighbours and keeps its own.
TEST_F(LimiterTest, AnomaliesAtWetDryEdges) {
  std::vector<int> marks(static_cast<std::size_t>(m.NFACE), 0), iscr(9, 0);
  for (int c : {3, 6, 9}) {
    cell_type[static_cast<std::size_t>(c - 1)] = -2;
  }
  for (int c : {3, 6, 9})
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int nb = m.LCLFC3(s);
      if (nb == c) continue;
      const bool wet_neighbour = cell_type[static_cast<std::size_t>(nb - 1)] == 1;
      marks[static_cast<std::size_t>(m.LCLFC2(s) - 1)] = wet_neighbour ? nb : sol::dryf_both_dry;
    }
  wse = {1, 1.5, 0, 1, 1.5, 0, 1, 0.5, 0};
  u[4] = 0.3;
  v[4] = -0.08;
  v[3] = 0.1;
  u[1] = 0.3;
  sol::uti_remove_anomaly(m, std::span<const int>(cell_type), std::span<const int>(marks), std::span<int>(iscr),
                          std::span<const double>(wse), view(u), view(v));
  EXPECT_EQ(iscr, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_NEAR(u[4], 0.05, 1e-15);   // half of 0.1, the western neighbour's (the only unmarked one)
  EXPECT_NEAR(v[4], -0.05, 1e-15);  // half of 0.1 with its own sign
  EXPECT_EQ(u[7], 0.1);             // below its neighbours
  EXPECT_NEAR(u[1], 0.05, 1e-15);

  cell_type[1] = 0;  // an edge between two cells that are not wet
  soltest::expect_stop(
      [&] {
        sol::uti_remove_anomaly(m, std::span<const int>(cell_type), std::span<const int>(marks), std::span<int>(iscr),
                                std::span<const double>(wse), view(u), view(v));
      },
      "Wrong Wet-Dry Edge; stopped in uti_remove_anomaly.f90");
}

}  // namespace
