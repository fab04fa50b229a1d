// What a time-accurate step may do with the water of a cell, on a strip of three unit squares
// (cells 1 2 3 from west to east): limit_outflow scales the outflow of a cell that would give
// more than it holds and receives (also when that takes inflow from the next cell; at second
// order what it holds is the share of its two older levels that the step keeps), and holds
// an open EXIT-H face to its level both ways, the exits of one cell together; a thin cell that
// let out all it held is dry at the end of the step; bound_correction keeps a correction above
// the bed and a thin cell's rise within what its faces deliver; a face just opened carries the
// depth of the cell that spills over it; a dry cell that holds water of its own is wet. The
// level foreseen for a cell with the fluxes of the moment is the one the step closes with.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/pool_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wse_correction.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

struct WaterLimitsTest : KitTest {
  std::vector<double> wd, wdo, wdoo, conv, velf;
  int east_face = 0, east_row = 0;  // the boundary face east of cell 3

  void SetUp() override {
    KitTest::SetUp();
    run.ITRANS = 1;
    run.DT = 10.0;
    run.TIME_ORDER_NOW = 1;
    load_strip();
    east_face = outer_face(3, 1, 0);
    east_row = row_of_face(east_face);
    wd = wdo = wdoo = {0, 0, 0};
    conv.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    velf.assign(conv.size(), 0.0);
  }
  sol::WaterStorage storage() {
    const sol::OneBased<const double> vol = m.VOL;
    return {cview(wd), cview(wdo), cview(run.TIME_ORDER_NOW == 2 ? wdoo : wdo), vol, vol, vol};
  }
  double& at(std::vector<double>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; }
  // q12, q23 [m3/s] eastwards between the cells, q_out out of the east face; VELF as CONV
  void flow_east(double q12, double q23, double q_out) {
    at(conv, west) = m.LOUT(slot(1, west)) * q12;
    at(conv, east) = m.LOUT(slot(2, east)) * q23;
    at(conv, east_face) = m.LOUT(bt.row(east_row).ILINK) * q_out;
    velf = conv;
  }
  double eastward(int f, int c) const {  // the flux of face f out of cell c
    return m.LOUT(slot(c, f)) * conv[static_cast<std::size_t>(f - 1)];
  }
  sol::OutflowLimit limit(bool measure_levels = true) {
    const std::vector<int> wet{1, 1, 1};
    return sol::limit_outflow(m, bt, {}, storage(), {}, std::span<const int>(wet), view(conv), view(velf),
                              measure_levels);
  }
  // The water of cell c at the end of the step, from its start and its faces [m3].
  double water_at_end(int c) const {
    return wdo[static_cast<std::size_t>(c - 1)] * m.VOL(c) - run.DT * sol::net_outflow(m, c, cview(conv));
  }
};

TEST_F(WaterLimitsTest, NoCellGivesMoreThanItHoldsAndReceives) {
  const struct {
    const char* what;
    std::vector<double> start;    // depth at the start of the step [m]
    double q12, q23, q_out;       // the fluxes asked for [m3/s]
    double l12, l23;              // the fluxes left
  } cases[] = {
      // cell 2 holds 0.1 m3 and receives 0.5 m3 in the step: it gives 0.06 m3/s, not 0.3
      {"a cell that gives too much", {1.0, 0.1, 0.0}, 0.05, 0.3, 0.0, 0.05, 0.06},
      // cell 1 gives at most its 0.1 m3; so cell 2 receives only that and gives it on
      {"the limit passes down the strip", {0.1, 0.0, 0.0}, 0.5, 0.5, 0.0, 0.01, 0.01},
      {"enough water: nothing changes", {1.0, 1.0, 0.0}, 0.05, 0.1, 0.0, 0.05, 0.1},
  };
  // the same limit whether or not the caller asks for the level error
  for (const bool measure_levels : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(measure_levels ? "level error asked for" : "level error not asked for");
      wdo = c.start;
      flow_east(c.q12, c.q23, c.q_out);
      const std::vector<double> asked = conv;
      limit(measure_levels);
      EXPECT_NEAR(eastward(west, 1), c.l12, 1e-15);
      EXPECT_NEAR(eastward(east, 2), c.l23, 1e-15);
      for (int k = 1; k <= 3; ++k) EXPECT_GE(water_at_end(k), -1e-15) << "cell " << k;
      for (std::size_t f = 0; f < conv.size(); ++f)  // VELF is scaled with its flux
        if (asked[f] != 0) {
          EXPECT_DOUBLE_EQ(velf[f] / asked[f], conv[f] / asked[f]) << f;
        }
    }
  }
}

// At second order a step keeps tcoef2 W_o - tcoef3 W_oo of the two older levels (constant
// steps: 2 W_o - 0.5 W_oo), not W_o: cell 2 of 1 m2, 0.1 m deep after 0.04 m, may give 0.18 m3
// in the step of 10 s, and cell 3 of the east exit, 0.1 m after 0.16 m, 0.12 m3.
TEST_F(WaterLimitsTest, SecondOrderStepsGiveWhatTheirTwoOlderLevelsKeep) {
  run.TIME_ORDER_NOW = 2;
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  const struct {
    const char* what;
    double q23, q_out;  // asked [m3/s]
    double l23, l_out;  // left [m3/s]
  } cases[] = {
      {"cell 2 gives too much", 0.3, 0.0, 0.018, 0.0},
      {"cell 3 gives too much through the exit", 0.0, 0.5, 0.0, 0.012},
      {"both: cell 3 also gives what cell 2 passes on", 0.3, 0.5, 0.018, 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wdo = {0.0, 0.1, 0.1};
    wdoo = {0.0, 0.04, 0.16};
    flow_east(0.0, c.q23, c.q_out);
    limit();
    EXPECT_NEAR(eastward(east, 2), c.l23, 1e-15);
    EXPECT_NEAR(eastward(east_face, 3), c.l_out, 1e-15);
  }
}

// The exit holds 0.2 m: cell 3 (1 m2) drains to that level at most, or fills to it at most.
TEST_F(WaterLimitsTest, AnExitHoldsItsLevelBothWays) {
  bt.row(east_row).ITYPE = sol::EXIT_H;
  bt.RBND(run.NVH, east_row) = 0.2;
  wdo = {0.0, 0.0, 1.0};
  flow_east(0.0, 0.0, 1.0);  // would take 10 m3 out of 1 m3
  limit();
  EXPECT_NEAR(eastward(east_face, 3), 0.08, 1e-15);
  EXPECT_NEAR(water_at_end(3), 0.2, 1e-14);

  wdo = {0.0, 0.0, 0.0};
  flow_east(0.0, 0.0, -1.0);  // would bring 10 m3 into a dry cell
  limit();
  EXPECT_NEAR(eastward(east_face, 3), -0.02, 1e-15);
  EXPECT_NEAR(water_at_end(3), 0.2, 1e-14);

  flow_east(0.0, 0.0, -0.01);  // below the level: untouched
  limit();
  EXPECT_EQ(eastward(east_face, 3), -0.01);
}

// Cell 3 drains through two exits at 0.2 m, east and north, 1 and 0.5 m3/s: both keep the
// same share of their flux, so that neither takes the cut alone for coming first, and the
// cell ends at the level.
TEST_F(WaterLimitsTest, TwoExitsOfOneCellShareTheCut) {
  const int north_face = outer_face(3, 0, 1), north_row = row_of_face(north_face);
  for (const int r : {east_row, north_row}) {
    bt.row(r).ITYPE = sol::EXIT_H;
    bt.RBND(run.NVH, r) = 0.2;
  }
  wdo = {0.0, 0.0, 1.0};
  flow_east(0.0, 0.0, 1.0);
  at(conv, north_face) = m.LOUT(bt.row(north_row).ILINK) * 0.5;
  velf = conv;
  limit();
  EXPECT_NEAR(eastward(east_face, 3), 0.08 / 1.5, 1e-15);
  EXPECT_NEAR(eastward(north_face, 3), 0.04 / 1.5, 1e-15);
  EXPECT_NEAR(water_at_end(3), 0.2, 1e-14);
}

// The level of a wet cell after the step: what it held, its faces and nothing else, against
// its depth now; the largest gap is the level error, taken over the cells that wetted in the
// step or give more than they held (those that can run dry), and over every wet cell where
// the flow has a wet/dry edge. Cells that stay wet and give less than they hold, in a flow
// without such an edge, leave their levels to the next outer iteration: no error.
TEST_F(WaterLimitsTest, LevelErrorMeasuresTheLevelsAgainstTheFluxes) {
  run.WD_MIN = 0.001;
  const struct {
    const char* what;
    std::vector<double> wdo, wd;
    double q12, q23;  // [m3/s] eastwards, 10 s
    double error;
  } rows[] = {
      // 0.1 m3 into cell 2: it should stand at 1.1, not 1.3
      {"every cell stays wet and holds more than it gives", {1.0, 1.0, 1.0}, {1.0, 1.3, 1.0}, 0.01, 0.0, 0.0},
      {"cell 2 wetted in the step", {1.0, 0.0, 0.0}, {1.0, 0.3, 0.0}, 0.01, 0.0, 0.2},
      // cell 2 held 0.05 m and gives 0.1 m3 on: it should stand at 0.05
      {"cell 2 gives more than it held", {1.0, 0.05, 1.0}, {1.0, 0.25, 1.0}, 0.01, 0.01, 0.2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    wdo = r.wdo;
    wd = r.wd;
    flow_east(r.q12, r.q23, 0.0);
    EXPECT_NEAR(limit().level_error, r.error, 1e-12);
    EXPECT_EQ(limit(false).level_error, 0.0);  // not asked for
  }
  // where the flow has a wet/dry edge, every wet cell counts
  wdo = rows[0].wdo;
  wd = rows[0].wd;
  flow_east(0.01, 0.0, 0.0);
  run.wet_dry_faces = 1;
  EXPECT_NEAR(limit().level_error, 0.2, 1e-12);
}

// Cell 3 held 2 mm and lets all of it out through its east face beside the dry cells 1 and
// 2: at the end of that same step its water is gone and it is dry.
TEST_F(WaterLimitsTest, AThinCellThatGaveAllItHeldIsDryAtTheEndOfTheStep) {
  const sol::OneBased<double> WDO = real(sol::pool.rs.WDO), CONV = real(sol::pool.rs.CONV);
  WDO(3) = 0.002;
  cell_type()(1) = cell_type()(2) = sol::cell_dry;
  CONV(east_face) = m.LOUT(bt.row(east_row).ILINK) * 0.002 / run.DT;
  sol::close_water_balance();
  EXPECT_NEAR(real(sol::pool.rs.WD)(3), 0.0, 1e-15);
  EXPECT_EQ(values(cell_type()), (std::vector<int>{sol::cell_dry, sol::cell_dry, sol::cell_dry}));
  EXPECT_EQ(dryf()(east), sol::dryf_both_dry);
}

// The level closing_level foresees for each cell is the one the closing of the step leaves
// it with the same fluxes, at first order and at second (2 W_o - 0.5 W_oo over 1.5).
TEST_F(WaterLimitsTest, TheClosingLevelIsTheOneTheStepClosesWith) {
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  for (const int order : {1, 2}) {
    SCOPED_TRACE(order == 1 ? "first order" : "second order");
    run.TIME_ORDER_NOW = order;
    wdo = {1.0, 0.8, 0.6};
    wdoo = {0.9, 0.7, 0.8};
    flow_east(0.02, 0.01, 0.03);
    std::vector<double> wse(3), depth(3);
    const std::vector<int> wet{1, 1, 1};
    sol::close_water_balance(m, storage(), {}, cview(conv), view(wse), view(depth), std::span<const int>(wet));
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(sol::closing_level(m, storage(), {}, cview(conv), c), wse[static_cast<std::size_t>(c - 1)], 1e-12)
          << "cell " << c;
  }
}

struct CorrectionBoundTest : KitTest {
  std::vector<double> conv, hc, cel;
  void SetUp() override {
    KitTest::SetUp();
    run.ITRANS = 1;
    run.DT = 0.1;
    load_strip();
    conv.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    cel.assign(3, 0.0);
  }
  void bound(const std::vector<double>& wse, const std::vector<double>& wdo) {
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
    for (int c = 1; c <= 3; ++c) {
      WSE(c) = wse[static_cast<std::size_t>(c - 1)];
      WD(c) = WSE(c) - m.CELL_ELEV(c);
    }
    const sol::OneBased<const double> vol = m.VOL;
    const sol::WaterStorage storage{WD, cview(wdo), cview(wdo), vol, vol, vol};
    const sol::FlowFields flow{{}, {}, WD, cview(cel), cview(conv), sol::int_view(sol::pool.is.dryf)};
    sol::bound_correction(m, storage, {}, flow, WSE, cview(conv), view(hc));
  }
};

// Cell 1 stands 1 m deep beside the thin cell 2 (2 mm) and the dry cell 3: over their shared
// face (bed 0, length 1) cell 1 delivers at most 1 sqrt(g 1) m3/s, 0.3132 m in a step of 0.1 s.
TEST_F(CorrectionBoundTest, ThinCellsRiseNoMoreThanTheirFacesDeliver) {
  run.RLX_VAR[run.NVH] = 1.0;
  hc = {0.5, 5.0, 0.0};
  bound({1.0, 0.002, 0.0}, {1.0, 0.0, 0.0});
  EXPECT_EQ(hc[0], 0.5);  // deep: free
  EXPECT_NEAR(hc[1], 0.1 * std::sqrt(run.GRAV) - 0.002, 1e-12);

  hc = {-3.0, 5.0, 0.0};
  bound({1.0, 0.02, 0.0}, {1.0, 0.02, 0.0});  // cell 2 is deep enough now and then
  EXPECT_EQ(hc[0], -1.0);  // no lower than its bed
  EXPECT_EQ(hc[1], 5.0);

  hc = {0.0, 5.0, 0.0};
  bound({1.0, 0.5, 0.0}, {1.0, 0.0, 0.0});  // thin a step ago: its faces have filled it already
  EXPECT_EQ(hc[1], 0.0);
}

// A face that the wet/dry state has just opened (dryf = -c) carries no flux yet: its depth is
// that of the cell c spilling over it, whichever side of the face that cell lies on.
TEST_F(CorrectionBoundTest, AFaceJustOpenedCarriesTheDepthOfTheCellThatSpills) {
  for (const bool wet_first : {true, false}) {
    SCOPED_TRACE(wet_first ? "the spilling cell first" : "the spilling cell second");
    const int spilling = wet_first ? m.cell1(west) : m.cell2(west);
    const int dry = spilling == 1 ? 2 : 1;
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
    WSE(spilling) = WD(spilling) = 0.8;
    WSE(dry) = WD(dry) = 0.0;
    const sol::OneBased<int> dryf = sol::int_view(sol::pool.is.dryf);
    for (int f = 1; f <= m.NFACE; ++f) dryf(f) = 0;
    dryf(west) = -spilling;
    std::vector<double> hf(conv.size(), 0.0), velf(conv.size(), 0.0), swept(conv.size(), 0.0);
    const sol::FlowFields flow{sol::real_view(sol::pool.rs.U), sol::real_view(sol::pool.rs.V), WD, cview(cel),
                               cview(conv), dryf};
    sol::face_wd(m, bt, flow, WSE, cview(velf), cview(swept), {}, view(hf), view(conv));
    EXPECT_EQ(hf[static_cast<std::size_t>(west - 1)], 0.8);
  }
}

// Cell 3 is marked dry but holds 0.3 m, which the fluxes of the step brought it: it is wet.
// Cell 2 is wetted over its face; prop_wse_wd counts both. A dry cell with a film of less
// than 10 WD_MIN stays dry until a neighbour wets it, and a wet cell that dries and is
// wetted again in the same call is not counted.
TEST_F(CorrectionBoundTest, ADryCellThatHoldsWaterIsWet) {
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  WSE(1) = 0.5;
  WSE(2) = 0.0;
  WSE(3) = 0.3;
  type(1) = sol::cell_wet;
  type(2) = type(3) = sol::cell_dry;
  EXPECT_EQ(sol::prop_wse_wd(m, bt, sol::wet_dry_fields()), 2);
  EXPECT_EQ(values(type), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(run.wet_dry_faces, 2);  // cell 2 dry between the wet 1 and 3 when the faces were marked

  WSE(1) = WSE(2) = 0.0;
  WSE(3) = 0.009;  // a film
  type(1) = type(2) = type(3) = sol::cell_dry;
  EXPECT_EQ(sol::prop_wse_wd(m, bt, sol::wet_dry_fields()), 0);
  EXPECT_EQ(values(type), (std::vector<int>{-2, -2, -2}));
  EXPECT_EQ(run.wet_dry_faces, 0);

  WSE(1) = 0.5;
  WSE(2) = 0.0005;  // wet at the call, drying, wetted again from cell 1
  type(1) = type(2) = sol::cell_wet;
  EXPECT_EQ(sol::prop_wse_wd(m, bt, sol::wet_dry_fields()), 0);
  EXPECT_EQ(type(2), sol::cell_wet);
}

}  // namespace
