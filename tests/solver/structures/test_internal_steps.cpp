// Set-up and per-step kinds of the internal records on a closed basin of 40 by 10 squares
// (no marching): the acting side of a string by its drawing direction, the stops of the
// set-up, every discharge kind with its lag history, and the momentum source of releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/structures/structure_internal.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"

namespace {

using sol::run;

using gridtest::nx;
using gridtest::ny;
using gridtest::vertex;

// Lists the ny + 1 nodes of grid column i from j = 0 upwards. The order matters: a string acts on
// one side of its faces according to the direction it is drawn in, so reversed moves the action to
// the opposite cells.
std::vector<int> column_nodes(int i, bool reversed = false) {
  std::vector<int> v;
  for (int j = 0; j <= ny; ++j) v.push_back(vertex(i, j));
  if (reversed) std::reverse(v.begin(), v.end());
  return v;
}

// Positive Q withdraws water and negative Q adds it. A nonzero IB_ID makes the record a release
// fed by a withdrawal; in the linked pairs below the release directly follows its withdrawal.
sol::LinkData record(int i, double Q = 0.0, int IB_ID = 0) {
  sol::LinkData l;
  l.Npoint = ny + 1;
  l.Node_List = column_nodes(i);
  l.Q = Q;
  l.IB_ID = IB_ID;
  return l;
}

// Sets up the records on still water and then calls the per-step routine by hand. Nothing marches
// the flow, so levels, depths and cell types stay as set up or as a test writes them, and expected
// discharges can be worked out from them.
struct InternalStepsTest : soltest::SolverTest {
  // The basin at rest 1 m deep with the records set up; false when the set-up stopped.
  bool start(std::vector<sol::LinkData> records) {
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.initial = 1.0;
    c.structures = [records] {
      run.N_INTERNAL = static_cast<int>(records.size());
      sol::structures.link_data = records;
      sol::structure_internal_init();
    };
    // A stop ends the callable and makes runs return false. A plain false from start_channel is
    // reported by the inner EXPECT_TRUE instead, so ok tells only whether the set-up stopped.
    const bool ok = runs([&] { EXPECT_TRUE(flowcase::start_channel(c, dir)); });
    run.ITIME_FREQ = 1000;
    return ok;
  }
  // Records count from 1 here and in IB_ID, while the vector counts from 0: link(1) is
  // link_data[0].
  static sol::LinkData& link(int k) { return sol::structures.link_data[static_cast<std::size_t>(k - 1)]; }
  static double cell_x(int c) { return sol::real_view(sol::pool.rs.CELL_X)(c); }
  // structure_internal at step `itime` and time `t` [s].
  bool step(int itime, double t) {
    // Step number and time are set independently, so a test can jump to any step without running
    // the earlier ones. The discharges in link_data carry over between calls, and relaxation
    // starts from them.
    run.ITIME = itime;
    run.TIME = t;
    return runs([] { sol::structure_internal(); });
  }
};

// All three strings lie on x = 20, so comparing a cell centre with 20 tells the side, 19.5 or
// 20.5.
TEST_F(InternalStepsTest, TheActingSideFollowsTheDrawingDirectionAndTheKind) {
  sol::LinkData drawn = record(20), reversed = record(20), release = record(20, 0.0, 1);
  reversed.Node_List = column_nodes(20, true);
  ASSERT_TRUE(start({drawn, reversed, release})) << stop_message;
  for (int k = 1; k <= 3; ++k) {
    const sol::LinkData& l = link(k);
    ASSERT_EQ(l.ICELL.size(), static_cast<std::size_t>(ny));
    for (std::size_t i = 0; i < l.ICELL.size(); ++i) {
      // every face of a string acts on the same side
      EXPECT_EQ(cell_x(l.ICELL[i]) > 20.0, cell_x(l.ICELL[0]) > 20.0) << k;
      // face_slot is the position in LCLFC2 at which the string's face is stored, so reading that
      // position must give back IFACE.
      EXPECT_EQ(sol::mesh_view().LCLFC2(l.face_slot[i]), l.IFACE[i]);
    }
  }
  // Which side a given direction selects is read from the first record rather than assumed; only
  // the two flips relative to it are tested.
  const bool right = cell_x(link(1).ICELL[0]) > 20.0;
  EXPECT_NE(cell_x(link(2).ICELL[0]) > 20.0, right);  // drawn the other way
  EXPECT_NE(cell_x(link(3).ICELL[0]) > 20.0, right);  // a release acts on the other side
}

// Each case spoils one thing in a valid withdrawal and expects the exact message and code. The
// codes are 500 for the node limits and 0 for strings whose faces cannot be found.
TEST_F(InternalStepsTest, SetUpStops) {
  const struct {
    const char* what;
    void (*edit)(sol::LinkData&);
    const char* message;
    long code;
  } cases[] = {
      {"501 nodes",
       [](sol::LinkData& l) {
         // 501 is one node over the limit. The repeated node 1 has no faces to match, so getting
         // the count message shows that the length is checked before the matching.
         l.Npoint = 501;
         l.Node_List.assign(501, 1);
       },
       "Number of nodestring nodes exceeds 500 in structure_internal #1", 500},
      {"nodes without a face between them", [](sol::LinkData& l) { l.Node_List[3] = vertex(25, 3); },
       "Wrong IFACE matching occurred in structure_internal #4", 0},
      {"a node the mesh does not have", [](sol::LinkData& l) { l.Node_List[0] = 99999; },
       "Wrong IFACE matching occurred in structure_internal #4", 0},
      {"BCDATA of 501 nodes",
       [](sol::LinkData& l) {
         l.bcdata.N_Up = 501;
         l.bcdata.BCDATA_Up.assign(501, 1);
       },
       "Number of BCDATA nodestring nodes exceeds 500 in structure_internal #1", 500},
      {"upstream BCDATA apart",
       [](sol::LinkData& l) {
         // Nodes 5 and 7 of the bottom row are two cells apart, so no single face joins them.
         l.bcdata.N_Up = 2;
         l.bcdata.BCDATA_Up = {vertex(5, 0), vertex(7, 0)};
       },
       "Wrong BCDATA IFACE matching occurred in structure_internal #4", 0},
      {"downstream BCDATA apart",
       [](sol::LinkData& l) {
         // The same gap on the downstream string; the #5 in its message tells it from the upstream
         // #4.
         l.bcdata.N_Dn = 2;
         l.bcdata.BCDATA_Dn = {vertex(5, 0), vertex(7, 0)};
       },
       "Wrong BCDATA IFACE matching occurred in structure_internal #5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest has already called SetUp once and will call TearDown after the body. The explicit pair
    // gives each case a fresh state, and both must therefore bear being called twice in a row.
    SetUp();
    sol::LinkData l = record(20, 0.1);
    c.edit(l);
    EXPECT_FALSE(start({l}));
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code);
    TearDown();
  }
}

// The first part checks how a lagged pair is marked and given a history, the second that a steady
// run refuses both a positive and a negative non-constant kind.
TEST_F(InternalStepsTest, LaggedReleasesGetHistoriesAndSteadyRunsTakeOnlyConstants) {
  // There is no record 999. The withdrawal just before the release is still the one marked, with
  // -1000, while the release keeps its 999.
  sol::LinkData w = record(10, 1.0), r = record(30, 0.0, 999), plain = record(20, 0.2);
  w.Time_lag = r.Time_lag = 60.0;
  ASSERT_TRUE(start({plain, w, r})) << stop_message;
  // One history serves the pair; the plain withdrawal gets none.
  EXPECT_EQ(sol::structures.structure_internal_n_qfile, 1);
  EXPECT_EQ(link(2).IB_ID, -1000);
  EXPECT_EQ(link(3).IB_ID, 999);
  EXPECT_EQ(sol::structures.lag_history.at(0).count, 0);

  for (const int ITVF : {1, -10}) {
    SCOPED_TRACE(ITVF);
    // The fixture is in use at this point, so it is torn down first. The last SetUp of the loop is
    // left for gtest's own TearDown.
    TearDown();
    SetUp();
    // start() has no way to ask for a steady run, so the channel is built by hand here with ITRANS
    // = 0 in both the run and the case.
    run.ITRANS = 0;
    sol::LinkData s = record(10, 1.0);
    s.ITVF = ITVF;
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.ITRANS = 0;
    c.structures = [s] {
      run.N_INTERNAL = 1;
      sol::structures.link_data = {s};
      sol::structure_internal_init();
    };
    EXPECT_FALSE(runs([&] { flowcase::start_channel(c, dir); }));
    EXPECT_EQ(stop_message, "Stopped in structure_internal: a steady run takes only constant internal discharges");
  }
}

// A release takes minus its partner's discharge at time - lag. With lag 75 at 100 s that is 25 s,
// halfway between (20, 2) and (30, 3), hence -2.5. With lag 95 it is 5 s, before the first point
// at 10 s, and the first discharge is held: -1, not an extrapolated -0.5.
TEST_F(InternalStepsTest, ReleasesOfEveryLag) {
  // (lag, Multiplier, history before the step as (T, Qh) pairs, step, time, expected Q of the release)
  struct Case {
    const char* what;
    double lag;
    int itime;
    double time;
    std::vector<double> T, Qh;
    double expected;
    // History times after the step. Points older than the one just before the wanted time are
    // dropped, and the step's own time is appended: for 25 s, 0 and 10 go, 20 stays as the lower
    // end of the interval, and 100 is added.
    std::vector<double> T_after;
  } cases[] = {
      {"no lag: this step's withdrawal", 0.0, 5, 50.0, {}, {}, -7.0, {}},
      {"lag not yet reached from the start", 30.0, 3, 30.0, {}, {}, 0.0, {30.0}},
      {"interpolated and the history compacted", 75.0, 11, 100.0, {0, 10, 20, 30, 40}, {0, 1, 2, 3, 4}, -2.5,
       {20, 30, 40, 100}},
      {"before the first point", 95.0, 11, 100.0, {10, 20}, {1, 2}, -1.0, {10, 20, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sol::LinkData w = record(10, 7.0), r = record(30, 0.0, 1);
    w.Time_lag = r.Time_lag = c.lag;
    ASSERT_TRUE(start({w, r})) << stop_message;
    if (c.lag > 0) {
      // The set-up leaves the history empty but with storage in place, so the points are copied in
      // and count says how many are valid.
      sol::LagHistory& h = sol::structures.lag_history.at(0);
      h.count = static_cast<int>(c.T.size());
      std::copy(c.T.begin(), c.T.end(), h.T.begin());
      std::copy(c.Qh.begin(), c.Qh.end(), h.Qh.begin());
    }
    ASSERT_TRUE(step(c.itime, c.time)) << stop_message;
    EXPECT_DOUBLE_EQ(link(2).Q, c.expected);
    if (c.lag > 0) {
      const sol::LagHistory& h = sol::structures.lag_history.at(0);
      // Only the first count entries are history; what lies behind them is unused storage.
      EXPECT_EQ(std::vector<double>(h.T.begin(), h.T.begin() + h.count), c.T_after);
    }
    TearDown();
  }
}

// With nothing stored yet the release follows its partner directly, so 7 withdrawn gives -7
// released.
TEST_F(InternalStepsTest, AnEmptyHistoryGivesThePartnersDischargeAndMultiplierThreeKeepsEveryThirdStep) {
  sol::LinkData w = record(10, 7.0), r = record(30, 0.0, 1);
  w.Time_lag = r.Time_lag = 5.0;
  // Set on the withdrawal alone, which is enough to thin the history.
  w.Multiplier = 3.0;
  ASSERT_TRUE(start({w, r})) << stop_message;
  ASSERT_TRUE(step(2, 20.0)) << stop_message;  // step 2 keeps no point
  EXPECT_EQ(sol::structures.lag_history.at(0).count, 0);
  EXPECT_DOUBLE_EQ(link(2).Q, -7.0);
  sol::LagHistory& h = sol::structures.lag_history.at(0);
  std::vector<int> kept;
  for (int itime = 3; itime <= 8; ++itime) {
    // Emptied before each step, so a count of 1 afterwards can only be the point this step stored.
    h.count = 0;
    ASSERT_TRUE(step(itime, 10.0 * itime)) << stop_message;
    if (h.count == 1) kept.push_back(itime);
  }
  // Of steps 3 to 8, those one above a multiple of three are kept: 4 = 3 + 1 and 7 = 6 + 1.
  EXPECT_EQ(kept, (std::vector<int>{4, 7}));
}

// These faults pass the set-up, as the ASSERT on start shows, and stop only when the step
// evaluates the link.
TEST_F(InternalStepsTest, StopsOfTheSteps) {
  const struct {
    const char* what;
    double partner_Q;
    int ITVF;
    double lag;
    const char* message;
    long code;
  } cases[] = {
      {"a lag shorter than the last interval", 1.0, 0, 5.0, "Stopped in structure_internal Wrong Time Lag#2", 1},
      {"a partner that adds water", -1.0, 0, 0.0,
       "The upstream INTERNAL boundary linked to should have water withdrawal! structure_internal", 2},
      {"an unknown negative code", 1.0, -5, 0.0, "Stopped in structure_internal INTERNAL BOUNDARY", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sol::LinkData w = record(10, c.partner_Q), r = record(30, 0.0, 1);
    w.ITVF = c.ITVF;
    w.Time_lag = r.Time_lag = c.lag;
    ASSERT_TRUE(start({w, r})) << stop_message;
    // The wanted time is 20 - 5 = 15 s, later than the last stored point at 10 s, so no stored
    // interval holds it and the step stops.
    if (c.lag > 0) {
      sol::LagHistory& h = sol::structures.lag_history.at(0);
      h.count = 2;
      h.T[0] = 0.0;
      h.T[1] = 10.0;
    }
    EXPECT_FALSE(step(3, 20.0));
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code);
    TearDown();
  }
}

// From the second step on, the new discharge is a weighted mean of the law's value and the
// previous discharge, with weight 0.1 on the law for a weir and 0.2 for a rating curve.
TEST_F(InternalStepsTest, WeirsAndRatingCurvesRelaxWithTheirOwnWeights) {
  sol::LinkData weir = record(10), rating = record(30);
  weir.ITVF = sol::internal_weir;
  weir.ZC = 0.8;
  weir.CW = 0.5;
  weir.a = -1.0;
  rating.ITVF = -1;
  rating.ID_FUNC = 1;
  ASSERT_TRUE(start({weir, rating})) << stop_message;
  sol::pool.LFUNC = {1, 2, 1};
  // A straight line from (0, 0) to (2, 4): the level of 1 m gives 2 m3/s.
  sol::pool.XFUNC = {0.0, 2.0};
  sol::pool.YFUNC = {0.0, 4.0};
  sol::pool.YFUNC2 = {0.0, 0.0};
  // a free weir without a release: the upstream wet length of 10 m, h = 0.2
  const double weir_Q = 0.5 * sol::structure_sqrt_g * 10.0 * std::pow(0.2, 1.5), rating_Q = 2.0;
  ASSERT_TRUE(step(1, 10.0)) << stop_message;
  EXPECT_NEAR(link(1).Q, weir_Q, 1e-12);  // the first step of an unsteady run: unrelaxed
  EXPECT_NEAR(link(2).Q, rating_Q, 1e-12);
  // Replacing the previous discharges by 1 makes the old part of the mean equal to its weight: the
  // rating curve gives 0.2 * 2 + 0.8 * 1 = 1.2.
  link(1).Q = link(2).Q = 1.0;
  ASSERT_TRUE(step(2, 20.0)) << stop_message;
  // The weights are single-precision constants. 0.1f differs from 0.1 by about 1.5e-9, far more
  // than the tolerance, so the expected value must widen the same floats.
  EXPECT_NEAR(link(1).Q, static_cast<double>(0.1f) * weir_Q + static_cast<double>(0.9f), 1e-12);
  EXPECT_NEAR(link(2).Q, static_cast<double>(0.2f) * rating_Q + static_cast<double>(0.8f), 1e-12);
}

// A weir link whose release string is wet over 4 of its 10 m: the weir is as long as the mean
// of the two wet lengths, 7 m, and the release side's level is its wet cells' only.
TEST_F(InternalStepsTest, AWeirLinkTakesTheMeanOfUnequalWetLengths) {
  sol::LinkData weir = record(10), release = record(30, 0.0, 1);
  weir.ITVF = sol::internal_weir;
  weir.ZC = 0.8;
  weir.CW = 0.5;
  weir.a = -1.0;
  ASSERT_TRUE(start({weir, release})) << stop_message;
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  // Cell columns 29 and 30 lie on either side of the string at x = 30, so the test holds whichever
  // side the release acts on.
  for (int i : {29, 30})
    for (int j = 0; j < ny; ++j) {
      // Cells are numbered from 1 along the rows: i = 29, j = 0 is cell 30.
      const int c = j * nx + i + 1;
      const bool wet = j < 4;
      WSE(c) = WD(c) = wet ? 0.5 : 0.0;
      type(c) = wet ? sol::cell_wet : sol::cell_dry;
    }
  ASSERT_TRUE(step(1, 10.0)) << stop_message;
  // The cells at the withdrawal are untouched, so the head over the crest is still 1 - 0.8 = 0.2
  // m; only the length changes, to (10 + 4) / 2 = 7 m.
  EXPECT_NEAR(link(1).Q, 0.5 * sol::structure_sqrt_g * 7.0 * std::pow(0.2, 1.5), 1e-12);
}

TEST_F(InternalStepsTest, ACrossingTableWithdrawal) {
  sol::LinkData crossing = record(10);
  crossing.ITVF = sol::internal_crossing;
  // tailwater rows 0 and 2 m; headwaters of 0 and 1 m3/s
  sol::Hy8Tables t;
  // Three by three values stored by rows: a corner and the discharges 0 and 1, then each tailwater
  // followed by its headwaters. In the row of tailwater 0 the headwaters are 0.8 and 1.2, so the
  // basin's 1.0 m lies halfway and gives 0.5 m3/s.
  t.forward = {3, 3, {0, 0, 1, 0.0, 0.8, 1.2, 2.0, 2.0, 2.2}};
  t.reverse = {2, 2, {0, 1, 0.0, 0.5}};
  // Tables count from 1; 0 means that the link has none.
  crossing.table_index = 1;
  sol::structures.hy8_tables = {t};
  ASSERT_TRUE(start({crossing})) << stop_message;
  // no release after it: a tailwater below the table, raised to its lowest row
  ASSERT_TRUE(step(1, 10.0)) << stop_message;
  EXPECT_NEAR(link(1).Q, 0.5, 1e-12);
  link(1).Q = 1.0;
  ASSERT_TRUE(step(2, 20.0)) << stop_message;
  // A crossing relaxes with the weir's weights: 0.1 * 0.5 + 0.9 * 1 = 0.95.
  EXPECT_NEAR(link(1).Q, static_cast<double>(0.1f) * 0.5 + static_cast<double>(0.9f), 1e-12);

  SetUp();
  // The missing table is caught by the set-up already, before a step could look it up.
  crossing.table_index = 0;
  EXPECT_FALSE(start({crossing}));
  EXPECT_EQ(stop_message, "Stopped in structure_internal: an HY8 link has no crossing table");
}

TEST_F(InternalStepsTest, ReleaseDirectionsAndWetting) {
  struct Case {
    const char* what;
    // Both zero means no direction is given and the face normal is used. The pair (1, -1) sums to
    // zero, so a test on the sum would wrongly take it for no direction.
    double VX, VY;
    int sign_u, sign_v;  // of the momentum the release brings, in the frame where the cell lies at x > 20
    bool stops;
  } cases[] = {
      {"the face normal", 0.0, 0.0, 1, 0, false},
      {"a direction whose components cancel is still a direction", 1.0, -1.0, 1, -1, false},
      {"a direction out of the cell", -1.0, 0.0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sol::LinkData w = record(10, 0.5), r = record(30, 0.0, 1);
    ASSERT_TRUE(start({w, r})) << stop_message;
    sol::LinkData& rel = link(2);
    // If the release cells lie at x < 30, side is -1 and both VX and the resulting SUX are
    // mirrored, so the signs in the table hold for either side.
    const double side = cell_x(rel.ICELL[0]) > 30.0 ? 1.0 : -1.0;  // mirror to the cell's side
    // structure_internal is not called here, so the release's discharge is written by hand;
    // negative adds water.
    rel.Q = -0.5;
    rel.VX = c.VX * side;
    rel.VY = c.VY;
    // the first release cell is dry
    const int dry = rel.ICELL[0];
    sol::int_view(sol::pool.is.cell_type)(dry) = -1;
    // The level is put below the bed so that the depth checked later can come only from the
    // release wetting the cell.
    sol::real_view(sol::pool.rs.WSE)(dry) = sol::real_view(sol::pool.rs.CELL_ELEV)(dry) - 0.1;
    const sol::MomentumRows rows = sol::momentum_rows();
    // The rows start from zero, so what they hold afterwards is the contribution of the records
    // alone.
    std::fill_n(rows.SUX.first, run.NCELL, 0.0);
    std::fill_n(rows.SUY.first, run.NCELL, 0.0);
    std::fill_n(rows.SP.first, run.NCELL, 0.0);
    const bool ok = runs([&] { sol::structure_internal_2(sol::mesh_view(), sol::internal_cells(), rows); });
    if (c.stops) {
      EXPECT_FALSE(ok);
      EXPECT_NE(stop_message.find("Your Innternal/Link Nostestring direction is opposite"), std::string::npos);
    } else {
      ASSERT_TRUE(ok) << stop_message;
      // A cell away from the dried first one, so its source is that of an ordinary wet release
      // cell.
      const int cell = rel.ICELL[3];
      // Reduces the source to its sign; anything within 1e-12 counts as zero, which absorbs
      // rounding in the component across the direction.
      EXPECT_EQ(rows.SUX(cell) * side > 1e-12 ? 1 : (rows.SUX(cell) * side < -1e-12 ? -1 : 0), c.sign_u);
      EXPECT_EQ(rows.SUY(cell) > 1e-12 ? 1 : (rows.SUY(cell) < -1e-12 ? -1 : 0), c.sign_v);
      EXPECT_LT(rows.SP(cell), 0.0);
      EXPECT_EQ(sol::int_view(sol::pool.is.cell_type)(dry), 1);
      // A release wets its dry cell to slightly more than WD_MIN, with a single-precision factor.
      EXPECT_DOUBLE_EQ(sol::real_view(sol::pool.rs.WD)(dry), static_cast<double>(1.16f) * run.WD_MIN);
    }
    TearDown();
  }
}

// A withdrawal of 0.5 m3/s from the 1 m basin, one of its cells 2 m deep: w = Q / sum(h l) is
// the mean velocity out through the string, and each cell takes a fifth of its share of the
// discharge, 0.2 w l WD, as a sink on its diagonal and as momentum along its outward normal.
TEST_F(InternalStepsTest, AWithdrawalTakesAFifthOfItsShareAsMomentum) {
  ASSERT_TRUE(start({record(10, 0.5), record(30, -0.5)})) << stop_message;
  const sol::LinkData& w = link(1);
  const int deep = w.ICELL[0];
  // Level and depth are raised together, which keeps the bed where it is, at 0.
  sol::real_view(sol::pool.rs.WSE)(deep) = sol::real_view(sol::pool.rs.WD)(deep) = 2.0;
  const sol::MomentumRows rows = sol::momentum_rows();
  std::fill_n(rows.SUX.first, run.NCELL, 0.0);
  std::fill_n(rows.SUY.first, run.NCELL, 0.0);
  std::fill_n(rows.SP.first, run.NCELL, 0.0);
  sol::structure_internal_2(sol::mesh_view(), sol::internal_cells(), rows);
  // Nine faces of 1 m by 1 m and one of 2 m by 1 m give sum(h l) = 11 m2.
  const double velocity = 0.5 / 11.0, fifth = static_cast<double>(0.2f);
  for (int k = 0; k < ny; ++k) {
    const int c = w.ICELL[static_cast<std::size_t>(k)];
    // An ordinary cell gets 0.2 * 0.5 / 11 = 0.00909 and the deep one twice that, since the share
    // goes with depth.
    const double Qf = fifth * velocity * (c == deep ? 2.0 : 1.0);
    const double out = cell_x(c) < 10.0 ? 1.0 : -1.0;  // the outward normal of the cell at the string, along x
    EXPECT_NEAR(rows.SP(c), -Qf, 1e-15) << k;
    // SUX + SP * u vanishes at u = out * velocity, so the pair draws the cell towards the outflow
    // velocity instead of simply braking it.
    EXPECT_NEAR(rows.SUX(c), out * Qf * velocity, 1e-15) << k;
    EXPECT_NEAR(rows.SUY(c), 0.0, 1e-15) << k;
  }
}

// A discharge of 5e-9 is under the threshold for both signs, and both the momentum and the mass
// sources must skip it.
TEST_F(InternalStepsTest, ARecordBelowTheLeastDischargeAddsNoSource) {
  ASSERT_TRUE(start({record(10, 5e-9), record(30, -5e-9)})) << stop_message;
  const sol::MomentumRows rows = sol::momentum_rows();
  std::fill_n(rows.SP.first, run.NCELL, 0.0);
  std::fill_n(rows.SUX.first, run.NCELL, 0.0);
  sol::structure_internal_2(sol::mesh_view(), sol::internal_cells(), rows);
  std::vector<double> su(static_cast<std::size_t>(run.NCELL), 0.0);
  // The wrapper counts from 1 over the same storage, so cell c is su[c - 1].
  sol::internal_mass_src(sol::mesh_view(), sol::int_view(sol::pool.is.cell_type), sol::real_view(sol::pool.rs.WD),
                         sol::OneBased<double>(std::span<double>(su)));
  for (int c = 1; c <= run.NCELL; ++c) {
    // Compared exactly: spread over ten cells the discharge would leave only about 5e-10 in each,
    // which a loose tolerance could let through.
    EXPECT_EQ(rows.SP(c), 0.0);
    EXPECT_EQ(rows.SUX(c), 0.0);
    EXPECT_EQ(su[static_cast<std::size_t>(c - 1)], 0.0);
  }
}

}  // namespace
