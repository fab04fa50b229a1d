// The interval the run driver gives the mobile-bed step of a pass: a fixed bed, the end of a
// quasi-unsteady event (and the passes within one), an unsteady step.
#include <gtest/gtest.h>

#include "solver/core/run_data.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::driver;
using sol::run;

struct SedimentIntervalTest : soltest::SolverTest {};

TEST_F(SedimentIntervalTest, ByRunKind) {
  struct Case {
    const char* what;
    int FIXED_BED;
    double interval;
    bool event_complete;
    bool call;
    double T, dt;
  };
  // TSTART 1000 s, TIME 1300 s, DT 10 s; the event clock stood at 4600 s before the pass
  const Case cases[] = {
      {"unsteady", 0, 0.0, false, true, 1300.0, 10.0},
      {"fixed bed: the first step from TSTART", 1, 0.0, false, true, 1010.0, 10.0},
      {"fixed bed in a quasi-unsteady run", 1, 3600.0, false, true, 1010.0, 10.0},
      {"the end of an event", 0, 3600.0, true, true, 4600.0, 3600.0},
      {"within an event", 0, 3600.0, false, false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    run.TSTART = 1000.0;
    run.TIME = 1300.0;
    run.DT = 10.0;
    driver.event_clock = 4600.0;
    run.event_start_time = 8200.0;  // advanced by the pass
    run.FIXED_BED = c.FIXED_BED;
    run.quasi_uns_time_interval = c.interval;
    const sol::SedimentInterval s = sol::sediment_interval(c.event_complete);
    EXPECT_EQ(s.call, c.call) << c.what;
    if (!c.call) continue;
    EXPECT_EQ(s.T, c.T) << c.what;
    EXPECT_EQ(s.dt, c.dt) << c.what;
  }
}

}  // namespace
