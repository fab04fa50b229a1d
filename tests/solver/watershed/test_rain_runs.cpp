// Rain and infiltration in the two-dimensional solver of a river run, at three outer
// iterations a step: rain on a closed basin of jittered triangles, dry and wet, is held and
// counted in the rain total the water balance reads; an infiltration zone takes its water
// from the depth and the water surface alike, and the balance books it.
#include <gtest/gtest.h>

#include <cmath>

#include "common/conversions.hpp"
#include "solver/core/run_data.hpp"
#include "solver/run/mass_balance.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

struct RainRunTest : soltest::SolverTest {
  // A closed basin 160 m by 7.5 m over the uneven bed, some of it dry at the start.
  flowcase::Channel basin() const {
    flowcase::Channel c;
    c.nx = 16;
    c.ny = 3;
    c.bump = runtest::uneven;
    c.jitter = 0.2;
    c.NITER = 3;
    c.EPS = 1e-12;
    c.DT = 5.0;
    c.initial = 0.1;
    return c;
  }
  static double water() {
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
    const sol::OneBased<const int> type = sol::int_view(sol::pool.is.cell_type);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c)
      if (type(c) != 0) v += WD(c) * VOL(c);
    return v;
  }
  static double depth_volume(const sol::Slice& s) {
    const sol::OneBased<const double> d = sol::real_view(s), VOL = sol::real_view(sol::pool.rs.VOL);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c) v += d(c) * VOL(c);
    return v;
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
  }
};

TEST_F(RainRunTest, RainOnABasinIsHeldAndCounted) {
  run.MOD_RAIN = 1;
  const flowcase::Channel c = basin();
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  run.RAIN_START = 0.0;
  run.RAIN_END = 1e6;
  run.CONST_INTENSITY = 20.0 / (zan::millimetres_per_metre * zan::seconds_per_hour);
  int dry = 0;
  for (int t : sol::islice(sol::pool.is.cell_type)) dry += t < 0;
  ASSERT_GT(dry, 0);  // rain falls on dry cells too
  const double before = water();
  march(60);
  const double rain = run.CONST_INTENSITY * 60 * c.DT * c.length() * c.width();
  EXPECT_NEAR(depth_volume(sol::pool.rs.CELL_TOTRAIN_DEP), rain, 1e-9 * rain);
  EXPECT_NEAR(water(), before + rain, 1e-9 * rain);
  const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL),
                                               sol::real_view(sol::pool.rs.CELL_TOTRAIN_DEP), {});
  EXPECT_LT(e.error, 1e-9 * rain);
}

// One infiltration zone of K 1e-5 m/s under the basin: the soil takes water from the wet
// cells, the depth follows the water surface, and the basin's water plus the infiltrated
// water stay what it held.
TEST_F(RainRunTest, InfiltrationZoneTakesWaterOffTheSurface) {
  run.MOD_INFIL = 1;
  flowcase::Channel c = basin();
  c.initial = 0.5;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  sol::case_data.soil_type.assign(1, {});
  sol::case_data.soil_type[0].H_COND = 1e-5;
  sol::case_data.soil_type[0].S_HEAD = 0.1;
  sol::case_data.soil_type[0].M_DEFICIT = 0.3;
  sol::case_data.soil_type[0].T_END = 1e10;
  for (int& k : sol::islice(sol::pool.is.cell_soil)) k = 1;
  const double before = water();
  march(60);
  const double infiltrated = depth_volume(sol::pool.rs.CELL_INFIL_DEP);
  EXPECT_GT(infiltrated, 0.01 * before);
  EXPECT_NEAR(water() + infiltrated, before, 1e-9 * before);
  const sol::OneBased<const double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD),
                                    bed = sol::real_view(sol::pool.rs.CELL_ELEV);
  const sol::OneBased<const int> type = sol::int_view(sol::pool.is.cell_type);
  for (int cell = 1; cell <= run.NCELL; ++cell) {
    if (type(cell) > 0) {
      EXPECT_NEAR(WSE(cell) - bed(cell), WD(cell), 1e-12) << "cell " << cell;
    }
  }
  const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {},
                                               sol::real_view(sol::pool.rs.CELL_INFIL_DEP));
  EXPECT_LT(e.error, 1e-9 * before);
}

}  // namespace
