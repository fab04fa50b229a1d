// The land-surface sediment in the run driver's explicit passes, at the defaults a modeller
// gets: a closed plane (walls all round, its water ponding at the low edge) on 2 m squares
// split into triangles, regular and jittered, under 50 mm/h of rain with a Kilinc-Richardson
// soil and two size classes. Nothing leaves, so at every step the eroded soil is what is in
// suspension plus the loose deposit, to rounding; no amount goes below 0. With a soil that
// carries nothing (KUSLE 0) and clear water everything stays 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

using runtest::flow_steps;
using sol::run;
using sol::sed;

struct LandSedimentPhysicsTest : soltest::SolverTest {
  // The closed plane with the soil (which the sediment's soil types share) and the sediment
  // state a watershed erosion run starts from: classes of 0.1 and 0.5 mm in equal shares, a
  // bed of d50 0.3 mm, clear water.
  void start(double jitter, double KUSLE) {
    wscase::Plane p;
    p.nx = 20;
    p.jitter = jitter;
    p.exit = false;
    p.soil = true;
    p.K = 0.1;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    run.MOD_EROSION = 20;
    const int nk = 2;
    const std::size_t n = static_cast<std::size_t>(run.NCELL), t = n * nk;
    sed.ncell = run.NCELL;
    sed.sed_nfract = nk;
    sed.nlay_max = 1;
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    sed.DIAM_medium = {0.1e-3, 0.5e-3};
    for (auto* v : {&sed.sed_conc, &sed.sed_load_old, &sed.sed_dep, &sed.sed_ero}) v->assign(t, 0.0);
    sed.P_bed.assign(t, 0.5);
    sed.conc_tot.assign(n, 0.0);
    sed.cell_d50.assign(n, 0.3e-3);
    sol::SoilType& s = sol::case_data.soil_type[0];
    s.cap_formula = 1;
    s.KUSLE = KUSLE;
    sol::case_data.landuse_class[0].CUSLE = 0.5;
    sol::case_data.landuse_class[0].PUSLE = 1.0;
  }
  void pass() { ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << run.ITIME; }
};

struct Budget {
  double eroded = 0, suspended = 0, deposited = 0, least = 0;
};

Budget budget() {
  const sol::OneBased<const double> VOL = sol::real_view(sol::pool.rs.VOL);
  Budget b;
  for (int k = 1; k <= sed.sed_nfract; ++k)
    for (int c = 1; c <= run.NCELL; ++c) {
      const std::size_t i = static_cast<std::size_t>(c - 1 + run.NCELL * (k - 1));
      b.eroded += sed.sed_ero[i] * VOL(c);
      b.suspended += sed.sed_conc[i] * VOL(c);
      b.deposited += sed.sed_dep[i] * VOL(c);
      b.least = std::min({b.least, sed.sed_conc[i], sed.sed_dep[i], sed.sed_ero[i]});
    }
  return b;
}

TEST_F(LandSedimentPhysicsTest, ErodedSoilIsSuspendedOrDeposited) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter > 0 ? "jittered" : "regular");
    SetUp();
    start(jitter, 0.3);
    ASSERT_FALSE(HasFatalFailure());
    for (int n = 1; n <= 400; ++n) {
      pass();
      ASSERT_FALSE(HasFatalFailure());
      const Budget b = budget();
      ASSERT_GE(b.least, 0.0) << "step " << n;
      ASSERT_NEAR(b.suspended + b.deposited, b.eroded, 1e-9 * b.eroded) << "step " << n;
    }
    const Budget b = budget();
    EXPECT_GT(b.eroded, 0.0);
    EXPECT_GT(b.suspended, 0.0);
    EXPECT_GT(b.deposited, 0.0);
  }
}

TEST_F(LandSedimentPhysicsTest, NoCapacityAndClearWaterStayClear) {
  start(0.2, 0.0);
  ASSERT_FALSE(HasFatalFailure());
  for (int n = 1; n <= 50; ++n) pass();
  const Budget b = budget();
  EXPECT_EQ(b.eroded + b.suspended + b.deposited, 0.0);
}

}  // namespace
