// Internal records marched in process on closed basins of 40 by 10 squares of 1 m: a
// constant withdrawal lowers the basin by Q t / A with the water booked, a weir link moves
// water between two basins (split by a one-cell zone between x = 20 and 21) and releases it
// after its lag, a rating-curve withdrawal settles at its curve, and the mass source of every
// record sums to minus its discharge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/structure_faces.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/structure_internal.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"

namespace {

using sol::run;

using gridtest::column;
using gridtest::nx;
using gridtest::ny;

sol::LinkData constant_record(int i, double Q) {
  sol::LinkData l;
  l.Npoint = ny + 1;
  l.Node_List = column(i);
  l.Q = Q;
  return l;
}

struct InternalPhysicsTest : soltest::SolverTest {
  flowcase::Channel basin(std::vector<sol::LinkData> records) {
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.manning = 0.02;
    c.initial = 1.0;
    c.DT = 10.0;
    c.NITER = 40;
    c.EPS = 1e-8;
    c.structures = [records] {
      run.N_INTERNAL = static_cast<int>(records.size());
      sol::structures.link_data = records;
      sol::structure_internal_init();
    };
    return c;
  }
  void start(const flowcase::Channel& c) {
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 1;
  }
  bool pass() { return runs([] { sol::time_loop_pass(); }); }
  // The water of the cells whose centre lies between x0 and x1 [m3].
  static double water(double x0 = -1.0, double x1 = 1e9) {
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
    const sol::OneBased<double> X = sol::real_view(sol::pool.rs.CELL_X);
    const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c)
      if (type(c) != 0 && X(c) > x0 && X(c) < x1) v += WD(c) * VOL(c);
    return v;
  }
  std::vector<std::vector<double>> log_lines(int k) {
    zan::unit_flush(sol::internal_logs.unit_base + k);
    std::istringstream in(soltest::read_file(dir / "Output_MISC" / ("case_INTERNAL" + std::to_string(k) + ".dat")));
    std::vector<std::vector<double>> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("//", 0) == 0 || line.find("Time(hr)") != std::string::npos) continue;
      std::istringstream words(line);
      std::vector<double> v;
      for (double x; words >> x;) v.push_back(x);
      lines.push_back(v);
    }
    return lines;
  }
};

TEST_F(InternalPhysicsTest, ConstantWithdrawalLowersTheBasinAndIsBooked) {
  start(basin({constant_record(20, 0.1)}));
  const double before = water();
  for (int k = 0; k < 100; ++k) ASSERT_TRUE(pass()) << stop_message << " at pass " << k;
  EXPECT_NEAR(run.TIME, 1000.0, 1e-9);
  EXPECT_NEAR((before - water()) / (nx * ny), 0.25, 1e-6);
  EXPECT_NEAR(sol::structures.internal_volume, 100.0, 1e-9);
  EXPECT_LT(std::abs(before - sol::structures.internal_volume - water()) / before, 1e-6);
  EXPECT_LT(run.mass_err, 1e-6);
}

TEST_F(InternalPhysicsTest, AWithdrawalBesideADryCellTakesItsWholeDischarge) {
  flowcase::Channel c = basin({constant_record(20, 0.1)});
  // the cells on both sides of the string's first face stand above the water
  c.bump = [](double x, double y) { return x >= 19.0 && x <= 21.0 && y <= 1.0 ? 1.5 : 0.0; };
  start(c);
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  const int dry = sol::structures.link_data[0].ICELL[0];
  ASSERT_LT(type(dry), 1);
  // a film thinner than WD_MIN: water the withdrawal must not take
  WD(dry) = 0.5 * run.WD_MIN;
  sol::real_view(sol::pool.rs.WSE)(dry) = sol::real_view(sol::pool.rs.CELL_ELEV)(dry) + WD(dry);
  const double dry_depth = WD(dry);
  double last = water();
  for (int k = 0; k < 50; ++k) {
    ASSERT_TRUE(pass()) << stop_message << " at pass " << k;
    const double now = water();
    EXPECT_NEAR((last - now) / (0.1 * run.DT), 1.0, 1e-9) << "pass " << k;
    last = now;
  }
  EXPECT_NEAR(WD(dry), dry_depth, 1e-12);
  for (int c2 = 1; c2 <= run.NCELL; ++c2)
    if (type(c2) > 0) {
      EXPECT_GT(WD(c2), 0.0) << c2;
    }
}

TEST_F(InternalPhysicsTest, EachRecordsMassSourceSumsToMinusItsDischarge) {
  std::vector<sol::LinkData> records{constant_record(10, 0.37), constant_record(30, 0.0)};
  records[1].IB_ID = 1;
  // a jittered level makes the shares unequal
  start(basin(records));
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
  for (int c = 1; c <= run.NCELL; ++c) {
    WD(c) += 0.01 * (c % 7);
    WSE(c) += 0.01 * (c % 7);
  }
  sol::structures.link_data[0].Q = 0.37;
  sol::structures.link_data[1].Q = -0.37;
  std::vector<double> su(static_cast<std::size_t>(run.NCELL), 0.0);
  sol::internal_mass_src(sol::mesh_view(), sol::int_view(sol::pool.is.cell_type), WD, sol::OneBased<double>(std::span<double>(su)));
  for (int k = 0; k < 2; ++k) {
    const sol::LinkData& l = sol::structures.link_data[static_cast<std::size_t>(k)];
    double sum = 0.0;
    for (const int c : l.ICELL) sum += su[static_cast<std::size_t>(c - 1)];
    EXPECT_NEAR(sum / -l.Q, 1.0, 1e-12) << "record " << k + 1;
  }
  EXPECT_NEAR(sol::structures.internal_rate, 0.0, 1e-15);
}

// A WELL weir (always free) from the left basin to the right one over a crest 0.1 m below
// the water, released T later.
std::vector<sol::LinkData> weir_link(double T) {
  sol::LinkData w = constant_record(10, 0.0);
  w.ITVF = sol::internal_weir;
  w.ZC = 0.9;
  w.LW = 10.0;
  w.CW = 0.544;
  w.a = -1.0;
  w.Time_lag = T;
  w.Multiplier = 1.0;
  sol::LinkData r = constant_record(30, 0.0);
  r.IB_ID = 1;
  r.Time_lag = T;
  r.Multiplier = 1.0;
  return {w, r};
}

TEST_F(InternalPhysicsTest, AWeirLinkReleasesTheSendingBasinsLossAfterItsLag) {
  const double T = 50.0;
  flowcase::Channel c = basin(weir_link(T));
  c.zone = {20.0, 21.0};
  c.DT = 5.0;
  start(c);
  ASSERT_EQ(sol::structures.structure_internal_n_qfile, 1);
  const double a0 = water(0.0, 20.0), b0 = water(21.0, 41.0), total = a0 + b0;
  std::vector<double> loss, gain;
  double largest_step = 0.0;
  for (int k = 0; k < 80; ++k) {
    ASSERT_TRUE(pass()) << stop_message << " at pass " << k;
    loss.push_back(a0 - water(0.0, 20.0));
    gain.push_back(water(21.0, 41.0) - b0);
    largest_step = std::max(largest_step, std::abs(sol::structures.link_data[0].Q) * run.DT);
    // stored plus in transit
    EXPECT_LT(std::abs(water(0.0, 20.0) + water(21.0, 41.0) + sol::structures.internal_volume - total) / total, 1e-9);
  }
  EXPECT_GT(loss.back(), 10.0);
  const int shift = static_cast<int>(T / 5.0);
  for (std::size_t k = 0; k < gain.size(); ++k) {
    const double sent = k >= static_cast<std::size_t>(shift) ? loss[k - static_cast<std::size_t>(shift)] : 0.0;
    EXPECT_LE(std::abs(gain[k] - sent), largest_step) << "pass " << k;
  }
  EXPECT_LT(run.mass_err, 1e-6);
}

TEST_F(InternalPhysicsTest, AFreeWeirLinkFollowsTheWeirLawAtItsLoggedLevels) {
  std::vector<sol::LinkData> link = weir_link(0.0);
  link[0].a = 7.25;  // BROAD: free while the right basin stays below the crest
  link[0].b = 0.5;
  flowcase::Channel c = basin(link);
  c.zone = {20.0, 21.0};
  c.inlet = true;
  c.Q = 1.0;
  c.exit = true;
  c.exit_level = 0.5;
  c.DT = 1.0;
  start(c);
  for (int k = 0; k < 160; ++k) ASSERT_TRUE(pass()) << stop_message << " at pass " << k;
  const std::vector<double> last = log_lines(1).back();
  ASSERT_EQ(last.size(), 5u);
  const double Q = last[1], h = last[2] - 0.9;
  EXPECT_NEAR(Q / 1.0, 1.0, 0.01);
  EXPECT_LT(last[3], 0.9);
  EXPECT_NEAR(Q / (0.544 * sol::structure_sqrt_g * 10.0 * std::pow(h, 1.5)), 1.0, 0.01);
  EXPECT_DOUBLE_EQ(last[4], 0.9);
}

// A BROAD weir link (crest 0.9 m) carries the 1 m3/s of the inlet from the left basin to the
// right one, on triangles with moved vertices (faces and cells of many sizes): free over an
// exit held at 0.5 m, submerged under one held at 1.02 m, with its sides' levels from its
// records' own faces and (submerged) from BCDATA strings, at three outer iterations. After a
// minute and a half, around the levels an
// outer iteration starts from, the discharge a correction pass takes follows the law at the
// levels the law then measures, whichever cell of the two sides moves. In free flow the
// level of the release moves nothing, and its cells take nothing on the diagonal of the
// correction; submerged they take the law's slopes.
TEST_F(InternalPhysicsTest, AWeirLinkTakesItsLawAtTheLevelsOfEveryPass) {
  struct Case {
    const char* name;
    double exit_level;
    bool strings;
  };
  for (const Case& k : {Case{"free", 0.5, false}, Case{"submerged", 1.02, false}, Case{"submerged, BCDATA", 1.02, true}}) {
    SCOPED_TRACE(k.name);
    SetUp();
    std::vector<sol::LinkData> link = weir_link(0.0);
    link[0].a = 7.25;
    link[0].b = 0.5;
    if (k.strings) {
      link[0].bcdata.N_Up = link[0].bcdata.N_Dn = ny + 1;
      link[0].bcdata.BCDATA_Up = column(8);
      link[0].bcdata.BCDATA_Dn = column(32);
    }
    flowcase::Channel c = basin(link);
    c.triangles = true;
    c.jitter = 0.2;
    c.zone = {20.0, 21.0};
    c.inlet = c.exit = true;
    c.Q = 1.0;
    c.exit_level = k.exit_level;
    c.DT = 1.0;
    c.NITER = 3;
    start(c);
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(pass()) << stop_message << " at pass " << i;
    sol::link_flux();
    const sol::StructureCoupling law = sol::structures.link_data[0].law;
    ASSERT_GT(law.Q, 0.5);
    const bool submerged = k.exit_level > 0.9;
    if (submerged) {
      ASSERT_GT(law.dQ_dn, 0.3 * law.dQ_up);  // the tailwater counts
    } else {
      ASSERT_EQ(law.dQ_dn, 0.0);
    }
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
    constexpr double delta = 1e-4;  // [m]
    // the change of the coupled discharge and of the law's when `cell` rises by delta
    const auto moved = [&](int cell) {
      const double keep = WSE(cell);
      WSE(cell) += delta;
      const double coupled = sol::coupled_discharge(law, WSE) - law.Q;
      sol::link_flux();
      const double lawful = sol::structures.link_data[0].law.Q - law.Q;
      WSE(cell) = keep;
      sol::link_flux();
      return std::array<double, 2>{coupled, lawful};
    };
    for (int i = 0; i < law.n_up + law.n_dn; ++i) {
      const bool up = i < law.n_up;
      const int cell = up ? law.cell_up[static_cast<std::size_t>(i)] : law.cell_dn[static_cast<std::size_t>(i - law.n_up)];
      const std::array<double, 2> q = moved(cell);
      if (up || submerged) {
        EXPECT_GT(up ? q[1] : -q[1], 0.0) << cell;
      }
      EXPECT_NEAR(q[0], q[1], 0.05 * std::abs(q[1]) + 1e-12) << (up ? "upstream" : "downstream") << " cell " << cell;
    }
    // the rows of the correction at the cells of the withdrawal and of the release
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<const int> cell_type = sol::int_view(sol::pool.is.cell_type);
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD);
    sol::link_discharges(m, cell_type, WD, WSE);
    sol::internal_shares(m, cell_type, WD);
    std::vector<double> ACOEF(static_cast<std::size_t>(m.LCLVT1(m.NCELL + 1)), 0.0);
    std::vector<double> SP(static_cast<std::size_t>(m.NCELL), 0.0), SU = SP;
    sol::link_rows({sol::OneBased<double>(ACOEF), sol::OneBased<double>(SP), sol::OneBased<double>(SU)});
    const auto diagonal = [&](const sol::LinkData& l) {
      double sum = 0.0;
      for (const int cell : l.ICELL) sum += SP[static_cast<std::size_t>(cell - 1)];
      return sum;
    };
    EXPECT_LT(diagonal(sol::structures.link_data[0]), 0.0);
    if (submerged) {
      EXPECT_LT(diagonal(sol::structures.link_data[1]), 0.0);
    } else {
      EXPECT_EQ(diagonal(sol::structures.link_data[1]), 0.0);
    }
    TearDown();
  }
}

TEST_F(InternalPhysicsTest, ARatingCurveWithdrawalSettlesOnItsCurve) {
  sol::LinkData r = constant_record(30, 0.0);
  r.ITVF = -1;
  r.ID_FUNC = 1;
  flowcase::Channel c = basin({r});
  c.inlet = true;
  c.Q = 0.3;
  c.initial = 0.9;
  c.DT = 5.0;
  start(c);
  // Q = 3 (W - 0.9): the inflow leaves at W = 1
  sol::pool.LFUNC = {1, 2, 1};
  sol::pool.XFUNC = {0.9, 1.1};
  sol::pool.YFUNC = {0.0, 0.6};
  sol::pool.YFUNC2 = {0.0, 0.0};
  for (int k = 0; k < 300; ++k) ASSERT_TRUE(pass()) << stop_message << " at pass " << k;
  const std::vector<double> last = log_lines(1).back();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_NEAR(last[1] / (3.0 * (last[2] - 0.9)), 1.0, 1e-3);
  EXPECT_NEAR(last[1] / 0.3, 1.0, 0.01);
}

}  // namespace
