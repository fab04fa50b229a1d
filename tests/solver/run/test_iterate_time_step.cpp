// The iteration loop of one flow step, with an outer iteration of the test that sets the
// residuals: convergence after the first iteration, the iteration limit, the equations that
// decide, divergence above 1.1e20 (not at it), residuals that are not numbers or too large
// for a 32-bit integer, and a tolerance changed in the parameter list during the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "solver/core/error_stop.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

using runtest::no_history;

int outer_iterations = 0;
double next_h = 0.0, next_uv = 0.0;  // what every outer iteration leaves in ressum(NVH) and (NVU), (NVV)

void outer_iteration() {
  ++outer_iterations;
  run.ressum[run.NVH] = next_h;
  run.ressum[run.NVU] = run.ressum[run.NVV] = next_uv;
}

struct IterationTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    run.MOD_SOLVER = 3;
    sol::set_parameter();  // water surface, U and V active
    run.NITER = 30;
    run.ITIME = 7;
    sol::case_data.casename = "case";
    open_summary();
    outer_iterations = 0;
  }
  // Residual h of the water surface, uv of the velocities (h when not given).
  bool iterate(double h, double uv = -1.0) {
    next_h = h;
    next_uv = uv < 0.0 ? h : uv;
    return runs([] { sol::iterate_time_step({outer_iteration, no_history}); });
  }
};

TEST_F(IterationTest, ConvergenceAndTheIterationLimit) {
  const struct {
    const char* what;
    double residual;
    int NITER, ITER, outer;
  } rows[] = {
      {"converged by the first outer iteration", 1e-7, 30, 2, 1},
      {"never converged: NITER iterations", 1e-3, 30, 30, 30},
      {"one iteration allowed", 1e-3, 1, 1, 1},
  };
  for (const auto& r : rows) {
    run.NITER = r.NITER;
    outer_iterations = 0;
    ASSERT_TRUE(iterate(r.residual)) << r.what << ": " << stop_message;
    EXPECT_EQ(run.ITER, r.ITER) << r.what;
    EXPECT_EQ(outer_iterations, r.outer) << r.what;
  }
  run.NITER = 4;  // a velocity residual of exactly 1.1e20 goes on
  ASSERT_TRUE(iterate(1e-3, 1.1e20)) << stop_message;
  EXPECT_EQ(run.ITER, 4);
}

// A time-accurate step is counted when its last outer iteration leaves the convergence
// measure above EPS and no lower than half of what its first left; the worst step keeps its
// time and residuals. Steady passes are not counted.
TEST_F(IterationTest, StepsWhoseIterationsStallAreCounted) {
  const struct {
    const char* what;
    std::vector<double> h;  // what the outer iterations leave in ressum(NVH), one after the other
    int NITER, ITRANS;
    bool counted;
  } rows[] = {
      {"converged", {1e-3, 1e-5, 1e-7}, 5, 1, false},
      {"falling, short of EPS", {1e-3, 1e-4, 1e-5}, 3, 1, false},
      {"fallen below half", {1e-3, 7e-4, 4e-4}, 3, 1, false},
      {"stalled", {0.1, 0.09, 0.08}, 3, 1, true},
      {"stalled just above EPS", {2e-6, 1.9e-6, 1.8e-6}, 3, 1, true},
      {"growing", {1e-3, 2e-3, 4e-3}, 3, 1, true},
      {"one outer iteration", {1e-3}, 1, 1, true},
      {"steady", {0.1, 0.09, 0.08}, 3, 0, false},
  };
  static std::vector<double> sequence;
  static std::size_t next = 0;
  int count = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    run.NITER = r.NITER;
    run.ITRANS = r.ITRANS;
    ++run.ITIME;
    run.TIME = 10.0 * run.ITIME;
    sequence = r.h;
    next = 0;
    ASSERT_TRUE(runs([] {
      sol::iterate_time_step({[] {
                                run.ressum[run.NVH] = sequence.at(std::min(next++, sequence.size() - 1));
                                run.ressum[run.NVU] = run.ressum[run.NVV] = 1e-9;
                              },
                              no_history});
    })) << stop_message;
    count += r.counted;
    EXPECT_EQ(run.ITAPE_int[sol::tape_unconverged], count);
  }
  // the worst: the stalled step at 0.08
  EXPECT_EQ(run.ITAPE_int[sol::tape_worst_step], 7 + 4);
  EXPECT_EQ(run.ITAPE_real[sol::tape_worst_time], 110.0);
  EXPECT_EQ(run.ITAPE_real[sol::tape_worst_res], 0.08);
  EXPECT_EQ(run.ITAPE_real[sol::tape_worst_res + 1], 1e-9);
  EXPECT_EQ(run.unconverged_since_progress, count);
}

TEST_F(IterationTest, OnlyTheActiveFlowEquationsDecide) {
  run.ressum[run.NVK] = 1e10;  // laminar: k is not solved
  ASSERT_TRUE(runs([] {
    sol::iterate_time_step({[] {
                              ++outer_iterations;
                              run.ressum[run.NVH] = -5.0;  // counted as 0
                              run.ressum[run.NVU] = run.ressum[run.NVV] = 1e-7;
                              run.ressum[run.NVK] = 1e10;
                            },
                            no_history});
  }));
  EXPECT_EQ(outer_iterations, 1);
  EXPECT_EQ(sol::convergence_measure(), 1e-7);
  run.ACTIVE_VAR.fill(0);
  EXPECT_EQ(sol::convergence_measure(), 0.0);
}

TEST_F(IterationTest, DivergenceStopsTheRun) {
  EXPECT_FALSE(iterate(1e-3, 2e20));
  EXPECT_EQ(outer_iterations, 1);  // the iteration that diverged has run
  const std::string stop =
      "\n *** FATAL ERROR\n     Implicit Solution Diverged at ITIME=     7, TIME(hr)=  0.0000E+00\n"
      "     The residuals of the outer iterations grew beyond 1.1e20.\n" +
      sol::courant_advice() + "\n";
  EXPECT_EQ(summary(), stop);
  EXPECT_EQ(screen.str(), stop);
  EXPECT_NE(stop.find("a smaller time step DT"), std::string::npos);
}

TEST_F(IterationTest, WaterSurfaceResidualThatIsNotANumberStopsTheRun) {
  const std::string message =
      "\n *** FATAL ERROR\n     The code diverged; further reduction of time step would help the convergence!\n" +
      sol::courant_advice() + "\n";
  for (const double r : {std::numeric_limits<double>::quiet_NaN(), 3e9, 2147483648.0}) {
    SetUp();
    EXPECT_FALSE(iterate(r)) << r;
    EXPECT_EQ(outer_iterations, 1);
    EXPECT_EQ(summary(), message) << r;
    EXPECT_EQ(screen.str().substr(0, message.size()), message) << r;
    EXPECT_NE(screen.str().find(" restot,ressum(nvh)=  -2147483648.0000000"), std::string::npos) << screen.str();
  }
  SetUp();
  EXPECT_TRUE(iterate(2147483647.0));  // the largest residual a 32-bit integer holds
}

// EPS raised in the parameter list while the step iterates takes effect at iteration 20.
TEST_F(IterationTest, ToleranceFromTheParameterListEveryTwentyIterations) {
  soltest::write_file(dir / "case_DIP.dat", "&DATAC EPS = 1e-4 /\n");
  ASSERT_TRUE(iterate(1e-5));
  EXPECT_EQ(run.ITER, 20);
  EXPECT_EQ(outer_iterations, 19);
}

}  // namespace
