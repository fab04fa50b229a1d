// The run driver's stages in-process on a strip of three unit cells, with an outer iteration
// of the test: unsteady passes of still water (clock, time levels, progress lines, the last
// pass), the CFL step and a mesh without a wet cell, a steady run's single pass through the
// aliased time levels with its mass sources, a dry start whose exit opens as the water rises,
// the storage-capacity-curve mode, a solver mode that does not exist, and the checks that
// stop a diverged step (its mass error, a non-number in a cell or in the progress line).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/flow/bc_face_init.hpp"
#include "solver/flow/mass_source.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/results/maxima.hpp"
#include "solver/run/init_set.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/time_step_table.hpp"
#include "tests/solver/flow/strip_fixture.hpp"
#include "tests/solver/run/run_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;

using runtest::no_history;

int still_water_iterations = 0;
double fill_level = -1.0;  // an outer iteration of the test raises every cell to it when >= 0

void still_water() {
  ++still_water_iterations;
  if (fill_level >= 0.0)
    for (double& z : sol::rslice(sol::pool.rs.WSE)) z = fill_level;
  run.ressum[run.NVH] = run.ressum[run.NVU] = run.ressum[run.NVV] = 0.0;
}
void no_closing() {}  // the test sets the levels itself
const sol::IterationSteps test_steps{still_water, no_history, no_closing};

// An outer iteration of the test that sets every cell's level and depth (bed 0) to
// fill_level and then puts `spoilt_value` into the field `spoilt` of cell 2, or into the face flux
// of face `spoilt_face`.
double spoilt_value = 0.0;
sol::Slice spoilt{};
int spoilt_face = 0;
void filling_iteration() {
  for (double& z : sol::rslice(sol::pool.rs.WSE)) z = fill_level;
  for (double& h : sol::rslice(sol::pool.rs.WD)) h = fill_level;
  if (spoilt.len > 0) sol::real_view(spoilt)(2) = spoilt_value;
  if (spoilt_face > 0) sol::real_view(sol::pool.rs.CONV)(spoilt_face) = spoilt_value;
  run.ressum[run.NVH] = run.ressum[run.NVU] = run.ressum[run.NVV] = 0.0;
}
const sol::IterationSteps filling_steps{filling_iteration, no_history, no_closing};

struct DriverTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    sol::driver = {};
    sol::time_step_table = {};
    still_water_iterations = 0;
    fill_level = -1.0;
    spoilt_value = 0.0;
    spoilt = {};
    spoilt_face = 0;
  }
  // Three cells of bed 0 with water at `level` in zone 1.
  void load_case(double level, int ITRANS = 1) {
    run.ITRANS = ITRANS;
    run.NITER = 5;
    run.init_nzone = 1;
    run.DT = 2.0;
    run.ITIME_FREQ = 1;
    case_data.casename = "case";
    load_strip(3);
    open_summary();
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, dir / "case_INF.dat", zan::FileStatus::unknown));
    case_data.init_zone.assign(1, {});
    case_data.init_zone[0].WSE = level;
    for (int& z : sol::islice(sol::pool.is.cell_init)) z = 1;
  }
  // The case's set-up before the time loop, without the face velocities of the initial
  // state; a mass-source zone takes every cell.
  void set_up() {
    sol::bc_face_init(m, bt);
    sol::init_set(m, bt);
    const sol::OneBased<int> lmass = sol::int_view(sol::pool.is.LMASS);
    for (int k = 1; k <= lmass.size(); ++k) lmass(k) = k;
    sol::mass_source_total(lmass, m.VOL);
  }
  void start(double level, int ITRANS = 1) {
    load_case(level, ITRANS);
    set_up();
  }
  bool pass() { return sol::time_loop_pass(test_steps); }
  std::vector<std::string> progress_lines() {
    zan::unit_flush(sol::unit_inf);
    std::vector<std::string> lines;
    std::istringstream in(soltest::read_file(dir / "case_INF.dat"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(DriverTest, UnsteadyPassesOfStillWater) {
  start(0.5);
  run.TOTAL_SIMU_TIME = 8.0;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_FALSE(pass()) << k;
    EXPECT_EQ(run.ITIME, k);
    EXPECT_EQ(run.TIME, 2.0 * k);
    EXPECT_EQ(run.TIME_Actual, 2.0 * k);
    EXPECT_EQ(run.IOUT, 0);
  }
  EXPECT_TRUE(pass());  // the last pass writes its results
  EXPECT_TRUE(std::filesystem::exists(dir / "case_RST1.dat"));
  EXPECT_EQ(run.IOUT, 5);
  EXPECT_EQ(sol::driver.end_flag, 3);
  EXPECT_EQ(still_water_iterations, 4);
  EXPECT_EQ(reals(sol::pool.rs.WDO), (std::vector<double>{0.5, 0.5, 0.5}));
  const std::vector<std::string> lines = progress_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "         1      5.5556E-04      0.0000E+00      0.0000E+00      0.0000E+00           3");
  EXPECT_EQ(lines[3], "         4      2.2222E-03      0.0000E+00      0.0000E+00      0.0000E+00           3");
}

TEST_F(DriverTest, CflStepAndAMeshWithoutWater) {
  for (const double level : {0.5, 0.0}) {
    SetUp();
    start(level);
    run.CFLNEW = 2.0;
    run.TOTAL_SIMU_TIME = 100.0;
    ASSERT_FALSE(pass());
    const double expected = level > 0.0 ? 2.0 / std::sqrt(9.808 * level) : run.DTNEW;  // dry: the step asked for
    EXPECT_DOUBLE_EQ(run.DT, expected) << level;
    EXPECT_DOUBLE_EQ(run.TIME, expected) << level;
  }
}

// The maxima table exists once the run is prepared, and the passes inside the window
// (both ends included) update it: here the pass at 4 s of the window 4 .. 5 s.
TEST_F(DriverTest, MaximaTableBeforeTheLoopAndItsWindow) {
  sol::reset_maxima();
  run.N_max = sol::n_maxima;
  case_data.Time_start = 4.0;
  case_data.Time_end = 5.0;
  run.TOTAL_SIMU_TIME = 100.0;
  load_case(0.5);
  ASSERT_TRUE(sol::prepare_run());
  EXPECT_EQ(sol::maxima.NCELL, 3);
  const std::span<double> wse = sol::maxima_column(1), wse_time = sol::maxima_column(6);
  EXPECT_EQ(wse[0], -999.0);
  for (const double level : {0.6, 0.7, 0.8}) {
    fill_level = level;
    ASSERT_FALSE(pass());
  }
  EXPECT_EQ(wse[0], 0.7);
  EXPECT_EQ(wse_time[0], 4.0);
}

// One pass: the mass source of 0.3 m3/s fills S_MASS once, the levels before the current one
// are the current one, and the steady results end the pass.
TEST_F(DriverTest, SteadyRunMakesOnePassThroughTheAliasedLevels) {
  run.NMASS = 1;
  case_data.mass_zone = {{3, 0.3, 0.0}};
  start(0.5, 0);
  ASSERT_EQ(sol::pool.rs.WDOO.start, sol::pool.rs.WD.start);
  EXPECT_TRUE(pass());
  EXPECT_TRUE(std::filesystem::exists(dir / "case_RST.dat"));
  EXPECT_EQ((std::vector<int>{run.ITIME, run.NTSTEP, run.IOUT, sol::driver.end_flag}), (std::vector<int>{1, 1, 5, 2}));
  EXPECT_EQ(still_water_iterations, 1);
  const std::vector<double> s = reals(sol::pool.rs.S_MASS);
  for (double v : s) EXPECT_DOUBLE_EQ(v, 0.1);
  EXPECT_EQ(reals(sol::pool.rs.UO), reals(sol::pool.rs.U));
  EXPECT_EQ(run.vol_total, 1.5);
  EXPECT_EQ(progress_lines().size(), 0u);  // no progress line in a steady run
}

// A dry start with an exit at 0.3 m behind cell 3: closed while the water is below it, open
// once the outer iterations have raised it to the exit level.
TEST_F(DriverTest, DryStartExitOpensAsTheWaterRises) {
  run.init_method = 1;
  run.TOTAL_SIMU_TIME = 100.0;
  load_case(0.0);
  ASSERT_EQ(run.USER[7], 1);  // with NITER >= 2
  const int exit = set_end(3, 3.0, sol::EXIT_H);
  bt.RBND(run.NVH, exit) = 0.3;
  set_up();
  EXPECT_EQ(ints(sol::pool.is.cell_type)[2], sol::cell_dry_exit);

  fill_level = 0.3;
  ASSERT_FALSE(pass());
  EXPECT_EQ(bt.row(exit).ITYPE, sol::closed_exit);
  EXPECT_EQ(bt.RBND(run.NVH, exit), sol::free_exit_level);
  ASSERT_FALSE(pass());
  EXPECT_EQ(bt.row(exit).ITYPE, sol::EXIT_H);
  EXPECT_EQ(bt.RBND(run.NVH, exit), 0.3);
}

// Beds 0.5 0.5 0 (vertex bed 1 at x = 1).
TEST_F(DriverTest, StorageCapacityCurve) {
  const struct {
    const char* keyboard;
    std::string file;
  } rows[] = {
      {"0.0 1.0 1 3\n",
       "//\n// Volume(m3) WSE(m)\n//\n"
       "    0.00000000E+00    0.00000000E+00\n    5.00000000E-01    5.00000000E-01\n    2.00000000E+00    "
       "1.00000000E+00\n"},
      {"0.0 3.2808333333333333 2 2\n",
       "//\n// Volume(ft3) WSE(ft)\n//\n"
       "    0.00000000E+00    0.00000000E+00\n    7.06289097E+01    3.28083333E+00\n"},
  };
  for (const auto& r : rows) {
    SetUp();
    run.USER[16] = 1;
    load_strip(3, 1.0, 1.0);
    open_summary();
    type(r.keyboard);
    EXPECT_FALSE(sol::solve(test_steps));
    EXPECT_EQ(soltest::read_file(dir / "storage_capacity_curve.dat"), r.file) << r.keyboard;
    EXPECT_TRUE(shown("    NOTE: the Storgae-Capacity Data are in storage_capacity_curve.dat file\n4 Parameters:"));
  }
}

TEST_F(DriverTest, SolverModeThatDoesNotExist) {
  start(0.5, 0);
  run.MOD_SOLVER = 4;
  EXPECT_FALSE(runs([&] { pass(); }));
  EXPECT_EQ(screen.str(), "\n *** Wrong mod_solver in solve.f90\n");
}

// The water in the domain may differ from the start's plus what entered by less than their
// sum: a dry basin filled by its inflow goes on, an error of 1.5 times the sum stops the
// step. Three cells of 1 m2; the test's iteration makes the water, no boundary carries it.
TEST_F(DriverTest, TheMassErrorIsMeasuredAgainstTheStartAndTheInflow) {
  const struct {
    const char* what;
    double start, entered, level;  // start level, volume that entered [m3], level after the step
    bool stops;
  } rows[] = {
      {"dry basin, 0.9 of the inflow", 0.0, 3.0, 0.9, false},    // error 2.7 of 3
      {"1.5 times start and inflow", 1.0, 1.0, 3.0, true},      // error 6 of 4
      {"0.9 times start and inflow", 1.0, 1.0, 2.2, false},     // error 3.6 of 4
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    start(r.start);
    run.TOTAL_SIMU_TIME = 100.0;
    run.ITAPE_real[sol::tape_in_volume] = r.entered;
    fill_level = r.level;
    const bool ran = runs([&] { sol::time_loop_pass(filling_steps); });
    EXPECT_EQ(ran, !r.stops) << stop_message;
    if (r.stops) {
      EXPECT_NE(screen.str().find("The mass error of 6.000E+00 m3 exceeds the water that entered plus the water at the "
                                  "start, 4.000E+00 m3."),
                std::string::npos)
          << screen.str();
    }
  }
}

// A water surface, depth or velocity that is no number in one wet cell stops the step, each
// field on its own.
TEST_F(DriverTest, ANonNumberInOneCellStopsTheStep) {
  const sol::RealSlices& rs = sol::pool.rs;
  const struct {
    const char* what;
    const sol::Slice* field;
    double value;
  } rows[] = {{"WSE", &rs.WSE, std::nan("")},
              {"WD", &rs.WD, std::nan("")},
              {"U", &rs.U, HUGE_VAL},
              {"V", &rs.V, std::nan("")}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    start(0.5);
    run.TOTAL_SIMU_TIME = 100.0;
    fill_level = 0.5;
    spoilt = *r.field;
    spoilt_value = r.value;
    EXPECT_FALSE(runs([&] { sol::time_loop_pass(filling_steps); }));
    EXPECT_NE(screen.str().find("Cell 2 holds a water surface, depth or velocity that is not a number."),
              std::string::npos)
        << screen.str();
  }
}

// A face flux that is no number at a wall reaches only the progress line: the run stops
// before that line is written.
TEST_F(DriverTest, AProgressLineWithANonNumberStopsTheRun) {
  start(0.5);
  run.TOTAL_SIMU_TIME = 100.0;
  fill_level = 0.5;
  ASSERT_TRUE(runs([&] { sol::time_loop_pass(filling_steps); }));
  spoilt_face = bt.row(end_row(3, 3.0)).IFACE;
  spoilt_value = std::nan("");
  EXPECT_FALSE(runs([&] { sol::time_loop_pass(filling_steps); }));
  EXPECT_NE(screen.str().find("The progress line of _INF.dat would hold a value that is no number."), std::string::npos);
  const std::vector<std::string> lines = progress_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "         1");
}

}  // namespace
