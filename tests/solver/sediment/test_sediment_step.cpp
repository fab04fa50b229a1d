// The frame of the sediment step: the plan of sub-steps (unsteady, quasi-unsteady events of
// several lengths, an event shorter than 0.4 sub-steps), the count and clock the sub-steps
// advance, and the start gate with the one-time set-up of a cold start and the state of a hot
// start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/core/bank_profile_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/bank_time_step.hpp"
#include "solver/sediment/nsed_solver.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

TEST(SubstepPlan, FillsTheInterval) {
  struct Case {
    const char* what;
    double T, dt;
    bool quasi;
    double dt_sed;
    int n;
    double step;
  };
  const Case cases[] = {
      {"unsteady: one step of DT", 130.0, 10.0, false, 1000.0, 1, 10.0},
      {"3600 s event, dt_sed 1000", 7200.0, 3600.0, true, 1000.0, 4, 900.0},
      {"3600 s event, dt_sed 1500", 7200.0, 3600.0, true, 1500.0, 3, 1200.0},
      {"3600 s event, dt_sed 9000", 7200.0, 3600.0, true, 9000.0, 1, 3600.0},
      {"shorter than 0.4 sub-steps: one step", 7200.0, 3600.0, true, 10000.0, 1, 3600.0},
      {"no sub-step length: one step", 7200.0, 3600.0, true, 0.0, 1, 3600.0},
  };
  for (const Case& c : cases) {
    const sol::SubstepPlan p = sol::sed_substep_plan(c.T, c.dt, c.quasi, c.dt_sed);
    EXPECT_EQ(p.n, c.n) << c.what;
    EXPECT_EQ(p.dt_sed_step, c.step) << c.what;
    EXPECT_EQ(p.sed_time, c.T - c.dt) << c.what;
  }
}

// The count and the clock of the sub-steps, as each sub-step finds them.
std::vector<int> counts;
std::vector<double> times;
void record_substep(int) {
  counts.push_back(run.sed_step_count);
  times.push_back(sed.sed_time);
}

TEST(SubstepPlan, SubstepsAdvanceCountAndClock) {
  counts.clear();
  times.clear();
  run.sed_step_count = 250;  // a hot start's count
  sed.sed_time = -1.0;       // whatever it held: the plan starts at T - dt
  sol::sed_substeps(sol::sed_substep_plan(7200.0, 3600.0, true, 1000.0), record_substep);
  EXPECT_EQ(counts, (std::vector<int>{251, 252, 253, 254}));
  EXPECT_EQ(times, (std::vector<double>{4500.0, 5400.0, 6300.0, 7200.0}));
  EXPECT_EQ(sed.dt_sed_step, 900.0);

  counts.clear();
  times.clear();
  sol::sed_substeps(sol::sed_substep_plan(0.3, 0.1, false, 1000.0), record_substep);
  EXPECT_EQ(times, (std::vector<double>{0.3})) << "an unsteady step ends at T";
}

// Two cells of a two-layer zone, the sediment in suspension 0.5, started at 100 s; the mesh in
// the pools of a mobile-bed run, the water still, so that the step prepares a transport of
// nothing. Consolidation asked for stops the first sub-step before the bed moves: a sub-step
// reached shows as that stop.
struct StartGateTest : meshtest::MeshTest {
  void SetUp() override {
    MeshTest::SetUp();
    run.MOD_EROSION = 2;
    load(meshtest::grid(2, 1, false));
    prepare();
    sol::nsed_allocate(2, m.NFACE, run.NBDF, 3, 1, 0, 0, 0, 0, 0, 0);
    sedtest::size_bed(2, 3, 1);
    sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
    sed.DEN_Bulk = {1590.0};
    sed.CELL_SOIL = {1, 1};
    sed.bed_zone.assign(1, sol::BedZone{});
    sed.bed_zone[0].nlay = 2;
    sed.bed_zone[0].thickness[1] = 1.0;
    sed.bed_zone[0].composition[1] = {1.0};
    sed.mod_alayer = 1;
    sed.nalt.assign(2, 0.2);
    sed.sed_conc.assign(2, 0.5);
    sed.sed_load.assign(2, 0.5);
    sed.time_start_sed = 100.0;
    sed.mod_consolidation = 1;
    open_summary();
  }
  bool step(double T) {
    return runs([this, T] { sol::nsed_solver(m, bt, T, 10.0); });
  }
};

TEST_F(StartGateTest, ColdStartSetsUpTheBedOnItsFirstCallWhateverTheTime) {
  run.sed_step_count = -1;
  ASSERT_TRUE(step(50.0)) << stop_message;
  EXPECT_EQ(run.sed_step_count, 0);
  EXPECT_EQ(sed.sed_step_count_rst, 1);
  EXPECT_EQ(sed.sed_time, 100.0);
  EXPECT_EQ(sed.nlay[0], 2);
  EXPECT_EQ(sed.lay_thick[0], 0.2) << "the active layer";
  EXPECT_NEAR(sed.thik_al[1], 0.12, 1e-15);
  EXPECT_EQ(sed.sed_conc[0], 0.5) << "before the start nothing is cleared";
  EXPECT_NE(summary().find("==> MIN MAX of (1-Porosity)= "), std::string::npos);

  const auto bed = sed.lay_thick;
  ASSERT_TRUE(step(90.0)) << "still before the start";
  EXPECT_EQ(run.sed_step_count, 0);
  EXPECT_EQ(sed.sed_time, 100.0);
  EXPECT_EQ(sed.lay_thick, bed) << "the bed is set up once";

  EXPECT_FALSE(step(100.0)) << "the start reached: the transport is prepared";
  EXPECT_EQ(stop_message, "Consolidation not ready! Stopped in nsed_solver");
  EXPECT_EQ(run.sed_step_count, 1);
  EXPECT_EQ(sed.sed_conc[0], 0.0) << "the initial state is cleared on the first step";
  EXPECT_EQ(sed.sed_load[1], 0.0);
}

TEST_F(StartGateTest, HotStartKeepsItsBedAndState) {
  run.sed_step_count = 250;
  sed.nlay = {3, 3};
  sed.lay_thick.assign(6, 0.7);
  sed.bed_zone.clear();  // a hot start has no set-up records left
  EXPECT_FALSE(step(200.0));
  EXPECT_EQ(stop_message, "Consolidation not ready! Stopped in nsed_solver");
  EXPECT_EQ(run.sed_step_count, 251) << "the first sub-step after the restart";
  EXPECT_EQ(sed.nlay, (std::vector<int>{3, 3}));
  EXPECT_EQ(sed.lay_thick, std::vector<double>(6, 0.7));
  EXPECT_EQ(sed.sed_conc[0], 0.5) << "no initial state on a hot start";
}

// The bank time step of a cold start's first call, intervals of 10 s from a start at 100 s:
// mode 1 makes it a multiple of the interval, due just before its time; a step shorter than
// the interval stops; the inflow-volume rule and the models without a bank clock.
TEST_F(StartGateTest, FirstCallSetsTheBankTimeStep) {
  struct Case {
    const char* what;
    int model, dt_mode;
    double multiple;
    const char* stop;  // empty: the call goes on
    double bank_dt, next;
  };
  const Case cases[] = {
      {"angle of repose, 10 intervals", 6, 1, 10.0, "", 100.0, 100.0 - 1e-6 + 100.0},
      {"linear retreat on cells, one interval", 5, 1, 1.0, "", 10.0, 100.0 - 1e-6 + 10.0},
      {"failure-based, fixed mesh", 4, 1, 3.0, "", 30.0, 100.0 - 1e-6 + 30.0},
      {"half an interval", 6, 1, 0.5,
       "Bank time step should be larger than & multiple of flow time step! nsed_solver #1", 5.0, 0.0},
      {"by inflow volume, without an inlet", 3, 2, 2.0, "Stopped in nsed_solver MDOT", -1.0, -1.0},
      {"moving-mesh linear retreat keeps no bank clock", 2, 1, 0.5, "", -1.0, -1.0},
  };
  const sol::SedimentData start = sed;  // the bed set-up frees its records
  for (const Case& c : cases) {
    sed = start;
    run.sed_step_count = -1;
    run.MOD_BANK_ERO = c.model;
    sed.bank_dt_mode = c.dt_mode;
    sed.bank_dt_multiple = c.multiple;
    sed.bank_dt = sed.bank_next_time = -1.0;
    const bool went_on = step(50.0);
    if (*c.stop == '\0') {
      ASSERT_TRUE(went_on) << c.what << ": " << stop_message;
      EXPECT_EQ(sed.bank_dt, c.bank_dt) << c.what;
      EXPECT_EQ(sed.bank_next_time, c.next) << c.what;
    } else {
      ASSERT_FALSE(went_on) << c.what;
      EXPECT_EQ(stop_message, c.stop) << c.what;
      if (c.dt_mode == 1) {
        EXPECT_EQ(stop_code, c.model) << c.what;
      }
    }
  }
}

// At the sub-steps: nothing before bank_next_time; at it the step is renewed from the
// interval and moves the next time on; a sub-step longer than the renewed step stops with the
// model's tag and code.
TEST(BankTimeStep, DueAtItsTimeAndRenewed) {
  sed.bank_dt_mode = 1;
  sed.bank_dt_multiple = 3.0;
  sed.sed_interval = 10.0;
  sed.bank_dt = 30.0;
  sed.bank_next_time = 130.0 - 1e-6;
  sed.sed_time = 120.0;
  EXPECT_FALSE(sol::bank_step_due(10.0, 5, 4));
  EXPECT_EQ(sed.bank_next_time, 130.0 - 1e-6);
  sed.sed_time = 130.0;
  EXPECT_TRUE(sol::bank_step_due(10.0, 5, 4));
  EXPECT_EQ(sed.bank_next_time, 160.0 - 1e-6);
  sed.sed_time = 140.0;
  EXPECT_FALSE(sol::bank_step_due(10.0, 5, 4)) << "at most once per bank period";

  sed.bank_dt_multiple = 0.5;  // a bank step of 5 s against sub-steps of 10 s
  sed.sed_time = 160.0;
  try {
    sol::bank_step_due(10.0, 5, 4);
    ADD_FAILURE() << "a sub-step longer than the bank step goes on";
  } catch (const zan::Stop& stop) {
    EXPECT_STREQ(stop.what(), "Bank time step should be larger than & multiple of flow time step! nsed_solver #5");
    EXPECT_EQ(stop.code, 4);
  }
}

// A failure-based bank run FLOW-ONLY: each call is one pass of its interval in which only
// the banks work; the bed and the load stay, the clock reaches T. At its bank time the pass
// renews the bank step, checks it against the flow step, and takes the bank step.
struct FlowOnlyBanksTest : StartGateTest {
  void SetUp() override {
    StartGateTest::SetUp();
    sol::bank_profiles = {};
    sol::bank_profiles.CHANNEL_METHOD = sol::channel_flow_only;
    run.MOD_BANK_ERO = 4;
    run.sed_step_count = 5;
    sed.nlay = {2, 2};
    sed.bank_dt_mode = 1;
    sed.bank_dt_multiple = 3.0;
    sed.bank_next_time = 1e9;
  }
  void TearDown() override {
    sol::bank_profiles = {};
    StartGateTest::TearDown();
  }
};

TEST_F(FlowOnlyBanksTest, OnePassPerCallWithoutBedChange) {
  sed.lay_thick.assign(6, 0.7);
  for (const double T : {200.0, 210.0}) {
    ASSERT_TRUE(step(T)) << stop_message;
    EXPECT_EQ(sed.sed_time, T);
    EXPECT_EQ(sed.dt_sed_step, 10.0);
  }
  EXPECT_EQ(run.sed_step_count, 7) << "one pass per call";
  EXPECT_EQ(sed.lay_thick, std::vector<double>(6, 0.7));
  EXPECT_EQ(sed.sed_conc[0], 0.5);
  EXPECT_EQ(sed.bank_next_time, 1e9);

  const struct {
    int mode;
    double multiple;
    std::string message;
    long code;
  } due[] = {{4, 3.0, "", -1},
             {4, 0.5, "Bank time step should be larger than & multiple of flow time step! nsed_solver #4", 4},
             {3, 0.5, "Bank time step should be larger than & multiple of flow time step! nsed_solver #3", 3}};
  for (const auto& c : due) {
    run.MOD_BANK_ERO = c.mode;
    sed.bank_dt_multiple = c.multiple;
    sed.bank_next_time = 215.0;
    EXPECT_EQ(step(220.0), c.message.empty()) << c.message;
    EXPECT_EQ(stop_message, c.message);
    if (c.code >= 0) {
      EXPECT_EQ(stop_code, c.code);
    }
    EXPECT_EQ(sed.bank_dt, 10.0 * c.multiple);
    EXPECT_EQ(sed.bank_next_time, 215.0 + sed.bank_dt) << "renewed before the bank step";
  }
}

}  // namespace
