// The memory planner on small configurations: present slices never overlap and lie in
// their pool, absent slices share element 1 or alias the slice they stand for, time levels
// are contiguous blocks of one layout, and the special lengths and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "solver/core/set_memory.hpp"
#include "solver/core/set_parameter.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::pool;
using sol::run;
using sol::Slice;

struct PlannerTest : ::testing::Test {
  void SetUp() override {
    soltest::fresh_module_data();
    run.NCELL = 10, run.NVERT = 12, run.NFACE = 21, run.NBDF = 4, run.NCLVT = run.NCLFC = 30;
    run.Nbound = 2;
  }
  void plan() {
    sol::set_parameter();
    sol::set_memory();
  }
  // Present slices are disjoint, inside the pool and (real pool) after the scratch part;
  // absent slices are empty at element 1 or copies of another slice.
  static void check_invariants() {
    for (const auto* layout : {&pool.int_layout, &pool.real_layout}) {
      const bool real = layout == &pool.real_layout;
      const long long first = real ? pool.MAXN + 1LL : 2;
      const long long length = real ? pool.real_length : pool.int_length;
      std::vector<std::pair<long long, long long>> spans;
      for (const sol::PlacedSlice& p : *layout) {
        if (!p.present) continue;
        EXPECT_GE(p.slice.start, first) << p.name;
        EXPECT_LE(p.slice.start + static_cast<long long>(p.slice.len), length) << p.name;
        spans.emplace_back(p.slice.start, p.slice.start + p.slice.len);
      }
      std::sort(spans.begin(), spans.end());
      for (std::size_t k = 1; k < spans.size(); ++k) EXPECT_LE(spans[k - 1].second, spans[k].first);
    }
  }
  static std::map<std::string, sol::PlacedSlice> by_name() {
    std::map<std::string, sol::PlacedSlice> m;
    for (const auto& p : pool.int_layout) m[p.name] = p;
    for (const auto& p : pool.real_layout) m[p.name] = p;
    return m;
  }
};

bool same(const Slice& a, const Slice& b) { return a.start == b.start && a.len == b.len; }

TEST_F(PlannerTest, SteadyLaminarRunAliasesItsPreviousLevels) {
  run.ITRANS = 0;
  plan();
  check_invariants();
  const sol::RealSlices& rs = pool.rs;
  EXPECT_EQ(pool.MAXN, 21);
  EXPECT_EQ(rs.WSE.start, 22);
  EXPECT_TRUE(same(rs.UO, rs.U));
  EXPECT_TRUE(same(rs.VO, rs.V));
  EXPECT_TRUE(same(rs.WDO, rs.WD));
  EXPECT_NE(rs.WD.start, rs.WSE.start);
  EXPECT_EQ(rs.TK.start, 1);
  EXPECT_EQ(rs.TKO.start, 1);
  EXPECT_EQ(rs.EDOO.start, 1);
  EXPECT_EQ(pool.is.LCLFC1.start, pool.is.LCLVT1.start);
  EXPECT_EQ(pool.is.LCLVT1.len, 11);
  EXPECT_EQ(pool.is.cell_manning.start, 1);
  EXPECT_EQ(pool.is.solver10_a.start, 0);
  EXPECT_EQ(pool.is.ISCR.len, 12);
  EXPECT_EQ(rs.ACOEF.len, 30);  // max(3 NCELL, MAXN, NCLFC)
  EXPECT_EQ(rs.SCR1.len, 21);
  // the integer counter is final after ISCR, the real one after SCR7
  EXPECT_EQ(pool.int_length, pool.is.ISCR.start + pool.is.ISCR.len);
  EXPECT_EQ(pool.real_length, rs.SCR7.start + rs.SCR7.len);
}

TEST_F(PlannerTest, TimeLevelsAreContiguousBlocksOfOneLayout) {
  run.ITRANS = 1, run.MOD_TURB = 3, run.MOD_TEMPERATURE = 2, run.TIME_ORDER = 2;
  plan();
  check_invariants();
  const sol::RealSlices& rs = pool.rs;
  const Slice levels[3][6] = {{rs.U, rs.V, rs.TK, rs.ED, rs.TT, rs.WD},
                              {rs.UO, rs.VO, rs.TKO, rs.EDO, rs.TTO, rs.WDO},
                              {rs.UOO, rs.VOO, rs.TKOO, rs.EDOO, rs.TTOO, rs.WDOO}};
  for (const auto& level : levels)
    for (int k = 1; k < 6; ++k) EXPECT_EQ(level[k].start, level[k - 1].start + level[k - 1].len);
  EXPECT_EQ(levels[1][0].start, levels[0][5].start + levels[0][5].len);
  EXPECT_EQ(levels[2][0].start, levels[1][5].start + levels[1][5].len);
}

TEST_F(PlannerTest, OverlandRunsAliasTheDepthToTheWaterSurface) {
  run.MOD_SOLVER = 1, run.ITRANS = 0;
  plan();
  check_invariants();
  const sol::RealSlices& rs = pool.rs;
  EXPECT_TRUE(same(rs.WD, rs.WSE));
  EXPECT_TRUE(same(rs.WDO, rs.WSE));
  EXPECT_EQ(rs.fp.start, 1);
  EXPECT_EQ(rs.SUX.start, 1);
  EXPECT_EQ(rs.ACOEF.start, 1);
  EXPECT_EQ(rs.SCR5.start, 1);
  EXPECT_GT(rs.SFX.len, 0);
  EXPECT_EQ(pool.is.dryf.start, 1);

  soltest::fresh_module_data();
  SetUp();
  run.MOD_SOLVER = 2;
  plan();
  check_invariants();
  EXPECT_TRUE(same(pool.rs.SUX, pool.rs.SUX_overland));
  EXPECT_GT(pool.rs.SUX.len, 0);
}

TEST_F(PlannerTest, EdgeLengthsTable) {
  // no boundary faces: present slices of length 0 at the counter
  run.NBDF = 0;
  run.Nbound = 0;
  run.NTVFSZ = 40;  // longer than MAXN: SCR1 grows
  run.NTVF = 2;
  run.MOD_MODULE = 3;
  plan();
  check_invariants();
  const auto m = by_name();
  EXPECT_TRUE(m.at("LBND").present);
  EXPECT_EQ(pool.is.LBND.len, 0);
  EXPECT_EQ(pool.is.LMDOT.start, 1);
  EXPECT_EQ(pool.rs.RBND.len, 0);
  EXPECT_EQ(pool.rs.GBND.start, pool.rs.RBND.start);
  EXPECT_EQ(pool.rs.N_MANN.start, pool.rs.GBND.start);
  EXPECT_EQ(pool.rs.Q_TDBC.len, 0);
  EXPECT_EQ(pool.rs.TVFT.len, 39);
  EXPECT_EQ(pool.rs.SCR1.len, 39);
  EXPECT_EQ(pool.rs.SCR2.len, 21);
  EXPECT_EQ(pool.rs.SUY.len, 21);  // MAXN in a coastal dynamic-wave run
  EXPECT_EQ(pool.rs.SUX.len, 10);
}

TEST_F(PlannerTest, MassZonesAndSolverTenReservations) {
  run.NMASS = 2;
  sol::case_data.mass_zone = {{3, 0.5, 0.0}, {4, 0.1, 0.0}};
  run.SOLVER_VAR[1] = 10;
  sol::set_memory();
  check_invariants();
  EXPECT_EQ(pool.is.LMASS.len, 7);
  EXPECT_EQ(pool.is.solver10_a.len, 22);   // int(2.2 * 10) in single precision
  EXPECT_EQ(pool.is.solver10_b.len, 450);
  EXPECT_EQ(pool.is.solver10_c.len, 160);
  EXPECT_EQ(pool.rs.fp.len, 22);
  // the span from SCR1 covers at least B = 450 entries
  EXPECT_GE(pool.real_length - pool.rs.SCR1.start, 450);
}

TEST_F(PlannerTest, ChannelsNeedCellCoupling) {
  run.MOD_CHAN = 1, run.MOD_COUP = 2;
  soltest::expect_stop([&] { plan(); }, "Stopped in set_memory.f90 MOD_COUP", 2);
}

TEST_F(PlannerTest, PoolsBeyondA32BitIndexAreRefused) {
  run.NCELL = 300'000'000, run.NVERT = 300'000'000, run.NFACE = 600'000'000;
  // the integer pool passes 2^31 - 1 at the face-vertex list
  soltest::expect_stop([&] { plan(); }, "Work pool too large for 32-bit indices in set_memory.f90: integer pool", 1);
}

TEST_F(PlannerTest, PoolsAreAllocatedZeroFilled) {
  plan();
  sol::allocate_pools();
  ASSERT_EQ(static_cast<long long>(pool.real_work.size()), pool.real_length);
  ASSERT_EQ(static_cast<long long>(pool.int_work.size()), pool.int_length);
  EXPECT_TRUE(std::all_of(pool.real_work.begin(), pool.real_work.end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(pool.int_work.begin(), pool.int_work.end(), [](int v) { return v == 0; }));
  const std::span<double> x = sol::rslice(pool.rs.X);
  EXPECT_EQ(x.data(), pool.real_work.data() + pool.rs.X.start - 1);
  EXPECT_EQ(x.size(), 12u);
  EXPECT_TRUE(sol::rslice(pool.rs.TK).empty());
}

}  // namespace
