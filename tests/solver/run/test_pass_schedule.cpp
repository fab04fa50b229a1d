// The schedule of the unsteady passes, run pass after pass as the driver carries the clock:
// print interval, step interval, end time and step count (the time counted in steps), user
// times one per pass, the first XMDF step, fixed-bed runs, second-order coefficients,
// quasi-unsteady events, bank printing and the skip rule.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "solver/run/pass_schedule.hpp"

namespace {

using sol::PassClock;
using sol::PassSchedule;

struct Passes {
  PassClock clock;
  std::vector<double> user_times;
  std::vector<int> user_done;

  // The next pass, its results carried into the clock as the driver does.
  PassSchedule pass() {
    ++clock.ITIME;
    clock.user_times = user_times;
    clock.user_done = user_done;
    const PassSchedule s = sol::pass_schedule(clock);
    clock.ITIME = s.ITIME;
    clock.TIME = s.TIME;
    clock.time_origin = s.time_origin;
    clock.origin_dt = s.origin_dt;
    clock.origin_steps = s.origin_steps;
    clock.TIME_Actual += clock.DT;
    clock.next_print_time = s.next_print_time;
    clock.event_start_time = s.event_start_time;
    clock.tcoef1 = s.tcoef1;
    clock.tcoef2 = s.tcoef2;
    clock.tcoef3 = s.tcoef3;
    if (s.user_time > 0) user_done[static_cast<std::size_t>(s.user_time - 1)] = 1;
    return s;
  }
};

Passes unsteady(double DT, double total, int NTSTEP = -1) {
  Passes r;
  r.clock.ITIME = 0;
  r.clock.DT = r.clock.DTold = DT;
  r.clock.TOTAL_SIMU_TIME = total;
  r.clock.NTSTEP = NTSTEP;
  return r;
}

// An unsteady run of steps DT up to `total` with settings of its own.
template <class Set>
Passes unsteady(double DT, double total, Set set) {
  Passes r = unsteady(DT, total);
  set(r);
  return r;
}

TEST(PassSchedule, OutputAndEndFlagsPassByPass) {
  const struct {
    const char* what;
    Passes run;
    std::vector<int> IOUT;  // of every pass until the last
    int end;                // end flag of the last pass
  } rows[] = {
      {"print interval 4 s from TSTART (not at TSTART itself), end time 10 s",
       unsteady(2, 10, [](Passes& r) { r.clock.time_int = 4; }),
       {0, 2, 0, 2, 5},
       3},
      {"every second step", unsteady(2, 10, [](Passes& r) { r.clock.interval = 2; }), {0, 1, 0, 1, 5}, 3},
      {"step count before the end time", unsteady(2, 100, 3), {0, 0, 5}, 2},
      {"end time before the step count", unsteady(2, 4, 3), {0, 5}, 3},
      {"two user times passed in one pass, written on two passes",
       unsteady(2, 12,
                [](Passes& r) {
                  r.user_times = {3.0, 3.5};
                  r.user_done = {0, 0};
                }),
       {0, 0, 3, 3, 0, 5},
       3},
      {"first step of an XMDF run", unsteady(2, 6, [](Passes& r) { r.clock.IGRAPH = 4; }), {4, 0, 5}, 3},
      {"fixed-bed mobile-bed run: one step", unsteady(2, 100, [](Passes& r) { r.clock.one_step = true; }), {5}, 1},
  };
  for (auto row : rows) {
    std::vector<int> iout;
    PassSchedule s;
    do {
      s = row.run.pass();
      iout.push_back(s.IOUT);
    } while (s.end_flag == 0 && iout.size() < 20);
    EXPECT_EQ(iout, row.IOUT) << row.what;
    EXPECT_EQ(s.end_flag, row.end) << row.what;
  }
}

// Two hours of 0.2 s steps with a map every 0.01 h: 36,000 steps and 200 maps, the last on
// the last step at 2.00 h. The steps added one by one would fall short of the end by 4e-9 s
// and take a step, and a map, past it.
TEST(PassSchedule, StepsAreCountedToTheEndTime) {
  Passes r = unsteady(0.2, 7200, [](Passes& p) { p.clock.time_int = 36; });
  int maps = 0;
  PassSchedule s;
  do {
    s = r.pass();
    if (s.IOUT > 0) ++maps;
  } while (s.end_flag == 0 && s.ITIME < 40000);
  EXPECT_EQ(s.ITIME, 36000);
  EXPECT_EQ(s.end_flag, 3);
  EXPECT_EQ(s.TIME, 7200.0);
  EXPECT_EQ(maps, 200);
  EXPECT_EQ(s.IOUT, 5);

  // a new step size starts a count of its own from the time it is taken, and so does a time
  // set otherwise
  Passes changed = unsteady(0.2, 100);
  for (int k = 0; k < 10; ++k) changed.pass();
  changed.clock.DT = 0.3;
  for (int k = 0; k < 10; ++k) s = changed.pass();
  EXPECT_EQ(s.TIME, changed.clock.time_origin + 10 * 0.3);
  EXPECT_NEAR(s.TIME, 5.0, 1e-12);
  changed.clock.TIME = 50.0;
  EXPECT_EQ(changed.pass().TIME, 50.3);
}

TEST(PassSchedule, TimeAndSecondOrderCoefficients) {
  const struct {
    int ITIME, TIME_ORDER;
    double DT, DTold, TIME_DAMP;
    int order;
    double t1, t2, t3;
  } rows[] = {
      {1, 2, 2, 2, 0, 1, 9, 9, 9},  // first step: first order, coefficients left as they were
      {2, 2, 2, 2, 0, 2, 1.5, 2, 0.5}, {2, 2, 1, 2, 0, 2, 1 + 1.0 / 3, 1.5, 1.5 - (1 + 1.0 / 3)},
      {2, 2, 2, 2, 1, 2, 1, 1, 0},  // damped back to first order
      {5, 1, 2, 2, 0, 1, 9, 9, 9},
  };
  for (const auto& r : rows) {
    PassClock k;
    k.ITIME = r.ITIME;
    k.TIME = 100;
    k.TIME_ORDER = r.TIME_ORDER;
    k.DT = r.DT;
    k.DTold = r.DTold;
    k.TIME_DAMP = r.TIME_DAMP;
    k.tcoef1 = k.tcoef2 = k.tcoef3 = 9;
    const PassSchedule s = sol::pass_schedule(k);
    EXPECT_EQ(s.TIME, 100 + r.DT);
    EXPECT_EQ(s.RDT, 1 / r.DT);
    EXPECT_EQ(s.TIME_ORDER_NOW, r.order) << r.ITIME;
    EXPECT_DOUBLE_EQ(s.tcoef1, r.t1) << r.ITIME;
    EXPECT_DOUBLE_EQ(s.tcoef2, r.t2) << r.ITIME;
    EXPECT_DOUBLE_EQ(s.tcoef3, r.t3) << r.ITIME;
  }
}

// Events of 3 flow steps every 3600 s from TSTART = 1000 s, printed every 3600 s from the
// second event on (whether the run ends with an event is the sediment step's decision).
TEST(PassSchedule, QuasiUnsteadyEvents) {
  Passes r = unsteady(10, 7200);
  r.clock.TSTART = r.clock.TIME = r.clock.event_start_time = 1000;
  r.clock.quasi_uns_time_interval = 3600;
  r.clock.NTSTEP_SED = 3;
  r.clock.time_int = 3600;
  r.clock.next_print_time = 4600;
  const struct {
    int ITIME, end;
    bool updates;
    double TIME, event_start;
    int IOUT;
  } passes[] = {{1, 0, true, 1010, 1000, 0}, {2, 0, false, 1020, 1000, 0}, {0, 2, false, 4600, 4600, 0},
                {1, 0, true, 4610, 4600, 2}, {2, 0, false, 4620, 4600, 0}, {0, 2, false, 8200, 8200, 0}};
  for (const auto& p : passes) {
    const PassSchedule s = r.pass();
    EXPECT_EQ(s.ITIME, p.ITIME) << p.TIME;
    EXPECT_EQ(s.end_flag, p.end) << p.TIME;
    EXPECT_EQ(s.updates, p.updates) << p.TIME;
    EXPECT_EQ(s.TIME, p.TIME);
    EXPECT_EQ(s.event_start_time, p.event_start) << p.TIME;
    EXPECT_EQ(s.IOUT, p.IOUT) << p.TIME;
  }
}

TEST(PassSchedule, BankPrintsAtItsOutputs) {
  const struct {
    int MOD_BANK_ERO, interval, ITIME;
    bool print;
  } rows[] = {{3, 2, 2, true}, {4, 2, 2, true}, {3, 2, 1, false}, {2, 2, 2, false}, {3, 0, 9, true}};
  for (const auto& r : rows) {
    PassClock k;
    k.ITIME = r.ITIME;
    k.DT = 1;
    k.interval = r.interval;
    k.MOD_BANK_ERO = r.MOD_BANK_ERO;
    k.NTSTEP = 9;  // the last pass prints too
    EXPECT_EQ(sol::pass_schedule(k).bank_print, r.print) << r.MOD_BANK_ERO << " " << r.ITIME;
  }
}

TEST(PassSchedule, StepSkippedAtLowInletDischarge) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int N_inletQ;
    double Q, Q_MIN_SKIP;
    bool skipped;
  } rows[] = {
      {1, 0.5, 0.5, true}, {1, 0.6, 0.5, false}, {0, 0.0, 0.5, false}, {2, 0.0, -1e20, false}, {1, nan, 0.5, false}};
  for (const auto& r : rows) EXPECT_EQ(sol::step_skipped(r.N_inletQ, r.Q, r.Q_MIN_SKIP), r.skipped) << r.Q;
}

}  // namespace
