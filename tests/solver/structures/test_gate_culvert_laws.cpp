// Gate and culvert laws as tables worked out by hand: the sluice and sill laws with their
// regime step and submergence, the inlet- and outlet-control discharges of a barrel with the
// tie and the head at the invert, the overtopping weir, and the culvert's log steps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "solver/core/run_data.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using GateLaw = soltest::SolverTest;
using CulvertLaw = soltest::SolverTest;

// A 5 m gate whose sill lies at 0 m and whose lip stands `ZH` above it, BROAD exponents.
sol::GateData gate(double ZH) {
  sol::GateData g;
  g.ID_FUNC = -10;
  g.ZC = 0.0;
  g.ZH = ZH;
  g.Cgc = 0.6;
  g.CW = 0.544;
  g.a = 7.25;
  g.b = 0.5;
  g.LW = 5.0;
  return g;
}

TEST_F(GateLaw, SluiceAndSillFlow) {
  const double free = sol::dry_side_level;
  const struct {
    const char* what;
    double ZH, H_up, H_dn, Q;
  } cases[] = {
      // 0.6 * 5 * 1 * sqrt(19.616 * 3) / sqrt(1 + 0.6/3)
      {"under the lip, free", 1.0, 3.0, free, 21.0086},
      {"tailwater below the sill", 1.0, 3.0, -0.5, 21.0086},
      // r = 0.8: the free law times (1 - 0.8^7.25)^0.5 = 0.895357, not the orifice law's 10.29
      {"under the lip, submerged", 1.0, 3.0, 2.4, 18.8102},
      // at the lip the water still spills over the sill: 0.544 * 5 * sqrt(9.808) * 1^1.5
      {"at the lip", 1.0, 1.0, free, 8.5184},
      {"just above the lip", 1.0, 1.0 + 1e-9, free, 10.5043},
      {"over the sill", 1.0, 0.25, free, 0.544 * 5.0 * sol::structure_sqrt_g * 0.125},
      {"no opening", 0.0, 3.0, free, 0.0},
      {"tailwater at the upstream level", 1.0, 3.0, 3.0, 0.0},
      {"tailwater above", 1.0, 3.0, 3.5, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(sol::gate_discharge(gate(c.ZH), c.H_up, c.H_dn, 0.001), c.Q, 5e-5) << c.what;
  // h = WD_MIN still flows over the sill, a level below it does not
  EXPECT_NEAR(sol::gate_discharge(gate(1.0), 0.5, free, 0.5), 0.544 * 5.0 * sol::structure_sqrt_g * std::pow(0.5, 1.5),
              1e-12);
  EXPECT_EQ(sol::gate_discharge(gate(1.0), 0.4999, free, 0.5), 0.0);
}

// A gate keeps the law it had until the level has passed the lip by 2 % of the opening: the
// step of the law at the lip (8.52 over the sill, 10.50 under the lip here) must not turn
// from one outer iteration to the next while the level hovers there.
TEST_F(GateLaw, RegimeHoldsUntilTheLevelPassesTheLipByAMargin) {
  const int none = 0, sill = sol::gate_over_sill, lip = sol::gate_under_lip;
  const struct {
    int before;
    double H_up;
    int after;
  } cases[] = {
      {none, 1.0, sill},          {none, 1.0 + 1e-9, lip},  // the first time, by the lip itself
      {sill, 1.019, sill},        {sill, 1.021, lip},       {sill, 0.5, sill},
      {lip, 0.981, lip},          {lip, 0.979, sill},       {lip, 3.0, lip},
  };
  sol::StructureLevels lv;
  lv.up.dry = lv.dn.dry = false;
  for (const auto& c : cases) {
    sol::GateData g = gate(1.0);
    g.regime = c.before;
    EXPECT_EQ(sol::gate_regime(g, c.H_up), c.after) << "from " << c.before << " at " << c.H_up;
  }
  // the law follows the regime held, not the level: at the lip itself each regime's own law
  sol::GateData g = gate(1.0);
  g.regime = lip;
  EXPECT_NEAR(sol::gate_law(g, lv, 1.0, sol::dry_side_level), 10.5043, 5e-5);
  g.regime = sill;
  EXPECT_NEAR(sol::gate_law(g, lv, 1.0, sol::dry_side_level), 8.5184, 5e-5);
  lv.up.dry = true;
  EXPECT_EQ(sol::gate_law(g, lv, 1.0, sol::dry_side_level), 0.0);
}

TEST_F(GateLaw, RatingGateWithoutHeadPassesNothing) {
  sol::GateData g = gate(1.0);
  g.ID_FUNC = 1;  // no general function is read for these
  EXPECT_EQ(sol::rating_gate_discharge(g, 0.0), 0.0);
  EXPECT_EQ(sol::rating_gate_discharge(g, -2.0), 0.0);
}

// One barrel of 1 m2 and 1 m height, invert at 10 m; K_p 1, M 2, C_p 1, Y 0.5, m_in -0.5.
sol::CulvData culvert() {
  sol::CulvData c;
  c.Nc = 1.0;
  c.Ac = 1.0;
  c.Dc = 1.0;
  c.ZI = 10.0;
  c.Slp = 0.0;
  c.m_in = -0.5;
  c.K_p = 1.0;
  c.M = 2.0;
  c.C_p = 1.0;
  c.Y = 0.5;
  c.Ke = 0.5;
  c.nc = 0.013;
  c.Lc = 20.0;
  c.Rc = 0.25;
  return c;
}

TEST_F(CulvertLaw, InletControl) {
  sol::CulvData c = culvert();
  // submerged: sqrt(0.5 (1 - 0.5/2)) sqrt(19.616 * 2), below the unsubmerged 0.7071068 sqrt(19.616 * 2)
  EXPECT_NEAR(sol::culvert_inlet_discharge(c, 2.0), 3.835623, 5e-7);
  c.Y = 3.0;  // 1 - 3/2 < 0: no submerged form, the unsubmerged one alone
  EXPECT_NEAR(sol::culvert_inlet_discharge(c, 2.0), 4.428995, 5e-7);
  c = culvert();
  c.Nc = 2.0;
  c.Ac = 1.5;
  EXPECT_NEAR(sol::culvert_inlet_discharge(c, 2.0), 3.0 * 3.835623, 3e-6);
  // the unsubmerged form solves HW/Dc = K_p (Q/(Nc Ac sqrt(g Dc)))^M
  c = culvert();
  c.K_p = 0.8;
  c.M = 1.5;
  c.Dc = 2.0;
  c.C_p = 1e-6;  // a submerged form far above
  const double Q = sol::culvert_inlet_discharge(c, 3.0);
  EXPECT_NEAR(0.8 * std::pow(Q / std::sqrt(sol::structure_gravity * 2.0), 1.5), 3.0 / 2.0, 1e-6);
}

TEST_F(CulvertLaw, OutletControlAndTheSmallerDischarge) {
  const sol::CulvData c = culvert();
  EXPECT_NEAR(sol::culvert_loss_sum(c), 1.920992, 5e-7);
  const struct {
    double H_dn, Q;
    bool inlet;
  } cases[] = {
      {11.5, 2.259579, false},  // dH 0.5: sqrt(19.616 * 0.5 / K)
      {10.0, 3.835623, true},   // dH 2: the inlet passes less
      {sol::dry_side_level, 3.835623, true},  // a dry outlet
  };
  for (const auto& k : cases) {
    const sol::BarrelFlow b = sol::culvert_barrel(c, 12.0, k.H_dn);
    EXPECT_NEAR(b.Q, k.Q, 5e-7) << k.H_dn;
    EXPECT_EQ(b.inlet_control, k.inlet) << k.H_dn;
  }
}

TEST_F(CulvertLaw, TieIsInletControlAndNoHeadNoBarrelFlow) {
  // C_s = 1 below C_u = 1.414 and K = 1: with H_dn at the invert Q_in and Q_out are one number
  sol::CulvData c = culvert();
  c.C_p = 0.5;
  c.Y = 0.0;
  c.K_p = 0.25;
  c.Ke = 0.0;
  c.nc = 0.0;
  const sol::BarrelFlow tie = sol::culvert_barrel(c, 12.0, 10.0);
  EXPECT_EQ(tie.Q, std::sqrt(19.616 * 2.0));
  EXPECT_TRUE(tie.inlet_control);
  for (const double H_up : {10.0, 9.5}) {
    const sol::BarrelFlow b = sol::culvert_barrel(culvert(), H_up, 5.0);
    EXPECT_EQ(b.Q, 0.0) << H_up;
  }
}

TEST_F(CulvertLaw, OvertoppingWeir) {
  sol::CulvData c = culvert();
  c.Ztop = 13.0;
  c.LW = 20.0;
  c.CW = 0.544;
  c.a = 7.25;
  c.b = 0.5;
  EXPECT_FALSE(sol::culvert_overtop(c, 14.0, 0.0, 0.001).overtopped);  // NP_CREST 0: no weir
  EXPECT_EQ(sol::culvert_overtop(c, 14.0, 0.0, 0.001).Q, 0.0);
  c.crest.NP_CREST = 1;
  const double free = 0.544 * sol::structure_sqrt_g * 20.0;  // h = 1, H_dn at or below the crest
  const struct {
    double H_up, H_dn, WD_MIN, Q;
    bool over;
  } cases[] = {
      {14.0, 12.0, 0.001, free, true},
      {14.0, 13.0, 0.001, free, true},
      {14.0, 13.8, 0.001, free * 0.895357, true},  // r = 0.8
      {13.5, 12.0, 0.5, 0.0, false},               // exactly WD_MIN over the crest
  };
  for (const auto& k : cases) {
    const sol::OvertopFlow w = sol::culvert_overtop(c, k.H_up, k.H_dn, k.WD_MIN);
    EXPECT_NEAR(w.Q, k.Q, 5e-5) << k.H_up << " " << k.H_dn;
    EXPECT_EQ(w.overtopped, k.over) << k.H_up << " " << k.H_dn;
  }
  EXPECT_GT(sol::culvert_overtop(c, 13.5000001, 12.0, 0.5).Q, 0.0);

  // a profile: segments of 1/4 and 3/4 of LW at their mean crests 13 and 14 m
  c.crest.NP_CREST = 3;
  c.crest.d = {0.0, 1.0, 4.0};
  c.crest.Zcrest = {13.0, 13.0, 15.0};
  const double h1 = 1.5, h2 = 0.5;
  EXPECT_NEAR(sol::culvert_overtop(c, 14.5, 0.0, 0.001).Q,
              0.544 * sol::structure_sqrt_g * (5.0 * std::pow(h1, 1.5) + 15.0 * std::pow(h2, 1.5)), 1e-10);
  const sol::OvertopFlow dry = sol::culvert_overtop(c, 13.4, 0.0, 0.5);  // every crest above H_up - WD_MIN
  EXPECT_EQ(dry.Q, 0.0);
  EXPECT_FALSE(dry.overtopped);
  c.crest.d = {2.0, 2.0, 2.0};
  soltest::expect_stop([&] { sol::culvert_overtop(c, 14.5, 0.0, 0.001); },
                       "Stopped in structure_culv: Wrong distance data in the Weir Crest File", 1);
}

TEST_F(CulvertLaw, LogLinesAtStepOneAndEveryFrequencyAfter) {
  run.ITIME_FREQ = 100;
  std::set<int> due;
  for (run.ITIME = 1; run.ITIME <= 250; ++run.ITIME)
    if (sol::culvert_log_due()) due.insert(run.ITIME);
  EXPECT_EQ(due, (std::set<int>{1, 101, 201}));
  run.ITIME_FREQ = 1;
  run.ITIME = 7;
  EXPECT_TRUE(sol::culvert_log_due());
}

}  // namespace
