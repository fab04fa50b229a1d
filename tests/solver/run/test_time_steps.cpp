// Time-step control and time levels: the CFL step, time_step.dat (its rules and messages) and
// the step by inlet discharge with its halving, copyv on first- and second-order runs and on
// levels that alias the current one, and the swept flux of moving faces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "solver/run/time_step_control.hpp"
#include "solver/run/time_step_table.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using meshtest::StripTest;
using sol::run;
using soltest::SolverTest;

// The step is CFLNEW times the square root of the cell's area over the larger of flow speed and
// wave speed, not their sum. For the first cell that is 2 * 2 / sqrt(9.808 * 1), about 1.28, and
// at a flow speed of 5 it drops to 0.8.
TEST_F(SolverTest, CflStepOfTheFastestWetCell) {
  run.WD_MIN = 0.001;
  run.CFLNEW = 2.0;
  const std::vector<double> vol{4.0, 9.0, 1.0, 100.0};
  const struct {
    const char* what;
    // A depth equal to WD_MIN counts as dry. In the third row the third cell, at speed 50 and area
    // 1, would give 0.04, but its depth of 0.001 leaves it out, so the first cell decides.
    std::vector<double> U, V, WD;
    double dt;
  } rows[] = {
      {"wave speed", {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, 2 * 2 / std::sqrt(9.808)},
      {"flow speed above the wave speed", {3, 0, 0, 0}, {4, 0, 0, 0}, {1, 0, 0, 0}, 2 * 2 / 5.0},
      {"the smallest over the wet cells", {0, 0, 30, 0}, {0, 0, 40, 0}, {1, 1, 0.001, 1}, 2 * 2 / std::sqrt(9.808)},
      {"no wet cell", {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0.001, 0, 0}, sol::no_cfl_step},
  };
  for (const auto& r : rows)
    EXPECT_DOUBLE_EQ(sol::cfl_time_step(std::span<const double>(r.U), std::span<const double>(r.V),
                                        std::span<const double>(r.WD), std::span<const double>(vol)),
                     r.dt)
        << r.what;
}

// The reader takes no path, so run_folder must name the directory that write fills.
struct TimeStepFileTest : SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    run.run_folder = dir.string();
  }
  void write(const std::string& text) { soltest::write_file(dir / "time_step.dat", text); }
};

// Unit flag 1 converts the discharges from cfs to m3/s, 70.62890966782408 becoming 2.0, and leaves
// the time steps alone. A comma or a blank may separate a pair.
TEST_F(TimeStepFileTest, CommentsUnitFlagAndPairs) {
  write("// discharge and time step\n! in cfs\n   1\n35.31445483391204 10.0\n70.62890966782408, 5\n\n");
  sol::read_time_step_table();
  EXPECT_TRUE(sol::time_step_table.read);
  EXPECT_EQ(sol::time_step_table.q, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(sol::time_step_table.dt, (std::vector<double>{10.0, 5.0}));
  EXPECT_EQ(screen.str(),
            "tstep_np _dt(1) _dt(np) _q(1) _q(np):   2    1.0000E+01    5.0000E+00    1.0000E+00    2.0000E+00\n");
}

// The limit is inclusive: the hundredth pair is kept and the next one stops the run, with the
// count 101 as the error code.
TEST_F(TimeStepFileTest, AHundredPairsAtMost) {
  std::string text = "0\n";
  for (int k = 1; k <= 100; ++k) text += std::to_string(k) + " 1.0\n";
  write(text);
  sol::read_time_step_table();
  EXPECT_EQ(sol::time_step_table.q.size(), 100u);
  write(text + "101 1.0\n");
  soltest::expect_stop([] { sol::read_time_step_table(); }, "Data points are more than 100 in time_step.dat file", 101);
}

TEST_F(TimeStepFileTest, MissingEmptyOrUnreadableFileStops) {
  soltest::expect_stop([] { sol::read_time_step_table(); }, "time_step.dat files does not exist", 1);
  write("// only comments\n");
  soltest::expect_stop([] { sol::read_time_step_table(); }, "Stopped in reading time_step.dat: no unit flag", 1);
  write("0\n");
  soltest::expect_stop([] { sol::read_time_step_table(); }, "No data points in time_step.dat file", 0);
  write("0\n1.0 2.0\n2.0 x\n");
  soltest::expect_stop([] { sol::read_time_step_table(); }, "Stopped in reading time_step.dat: line 3 does not read",
                       3);
}

TEST(TimeStepByInlet, InterpolatedLimitedAndHalved) {
  // At discharge 3, halfway between 2 and 4, the step is halfway between 6 and 2, hence 4.
  const sol::TimeStepTable table{true, {1, 2, 4}, {10, 6, 2}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // This returns 3.0 whatever the row's Q. The row with Q 0.5 thus sees a change of 2.5 and still
  // expects 10, because a tolerance of 0 turns the halving off.
  const auto steady = [](double) { return 3.0; };
  const struct {
    const char* what;
    double Q, DTNEW, tolerance;
    // With a rise equal to dt and a tolerance of 0.5 the step goes 4, 2, 1, 0.5 and stops there,
    // as a change equal to the tolerance is accepted. A drop of 3 from Q = 3 leaves no inflow,
    // which is exempt from halving.
    double (*rise)(double dt);  // discharge change over a step of dt
    double dt;
  } rows[] = {
      {"below the table", 0.5, 100, 0, nullptr, 10},
      {"at its first point", 1, 100, 0, nullptr, 10},
      {"between two points", 3, 100, 0, nullptr, 4},
      {"at its last point", 4, 100, 0, nullptr, 2},
      {"above the table", 5, 100, 0, nullptr, 2},
      {"at most DTNEW", 3, 3.5, 0, nullptr, 3.5},
      {"no bracket keeps the step", nan, 100, 0, nullptr, 7},
      {"halved until the change is within the tolerance", 3, 100, 0.5, [](double dt) { return dt; }, 0.5},
      {"at most six halvings", 3, 100, 0.5, [](double) { return 100.0; }, 4.0 / 64},
      {"no halving for an inflow that stops", 3, 100, 0.5, [](double) { return -3.0; }, 4},
  };
  for (const auto& r : rows) {
    const double Q = r.Q;
    const auto at = [&](double dt) { return r.rise ? Q + r.rise(dt) : steady(dt); };
    // The 7 is the step in use, returned when Q is NaN and no table interval can hold it.
    EXPECT_DOUBLE_EQ(sol::time_step_by_inlet(table, r.Q, 7, r.DTNEW, r.tolerance, at), r.dt) << r.what;
  }
}

// Levels of 2 cells: U V WD of the current level 1 2 3 4 5 6, the previous 10 .. 60, the older
// 100 .. 600 where the run holds it.
struct TimeLevelTest : StripTest {
  // ITRANS and TIME_ORDER must be set before load_strip, which lays out the time levels by them.
  void load_levels(int TIME_ORDER) {
    run.ITRANS = 1;
    run.TIME_ORDER = TIME_ORDER;
    load_strip(2);
    set(sol::pool.rs.U, {1, 2});
    set(sol::pool.rs.V, {3, 4});
    set(sol::pool.rs.WD, {5, 6});
    set(sol::pool.rs.UO, {10, 20});
    set(sol::pool.rs.VO, {30, 40});
    set(sol::pool.rs.WDO, {50, 60});
    // Without an older level its slices have no storage of their own to fill.
    if (!sol::older_level_held()) return;
    set(sol::pool.rs.UOO, {100, 200});
    set(sol::pool.rs.WDOO, {500, 600});
  }
  static std::vector<double> level(const sol::Slice& u, const sol::Slice& v, const sol::Slice& wd) {
    std::vector<double> all = reals(u), more = reals(v), depth = reals(wd);
    all.insert(all.end(), more.begin(), more.end());
    all.insert(all.end(), depth.begin(), depth.end());
    return all;
  }
};

// The previous level has to move to the older one before the current level overwrites it; in the
// other order the older level would end as 1 to 6.
TEST_F(TimeLevelTest, SecondOrderMovesBothLevels) {
  load_levels(2);
  ASSERT_TRUE(sol::older_level_held());
  run.TIME_ORDER_NOW = 2;
  sol::copyv();
  const sol::RealSlices& rs = sol::pool.rs;
  EXPECT_EQ(level(rs.UOO, rs.VOO, rs.WDOO), (std::vector<double>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(level(rs.UO, rs.VO, rs.WDO), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(level(rs.U, rs.V, rs.WD), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// A first-order run asked for second order (TIME_ORDER set in the parameter list during the
// run) has no older level: the current level is not overwritten by the previous one.
TEST_F(TimeLevelTest, FirstOrderRunHoldsNoOlderLevel) {
  load_levels(1);
  ASSERT_FALSE(sol::older_level_held());
  // Raising the order after the layout is fixed makes copyv depend on the storage held, not on the
  // order asked for.
  run.TIME_ORDER_NOW = 2;
  sol::copyv();
  const sol::RealSlices& rs = sol::pool.rs;
  EXPECT_EQ(level(rs.U, rs.V, rs.WD), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(level(rs.UO, rs.VO, rs.WDO), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TimeLevelTest, SteadyLevelsAliasTheCurrentOne) {
  run.ITRANS = 0;
  load_strip(2);
  set(sol::pool.rs.U, {1, 2});
  sol::copyv();
  EXPECT_EQ(reals(sol::pool.rs.UO), (std::vector<double>{1, 2}));
  // Equal starts mean one shared storage, so a steady run needs no copy for UO to follow U.
  EXPECT_EQ(sol::pool.rs.UO.start, sol::pool.rs.U.start);
}

TEST_F(TimeLevelTest, OverlandRunsMoveTheDepthOnly) {
  run.ITRANS = 1;
  load_strip(2, -1.0, 0.0, 2);
  set(sol::pool.rs.WD, {5, 6});
  sol::copyv();
  EXPECT_EQ(reals(sol::pool.rs.WDO), (std::vector<double>{5, 6}));
}

TEST_F(TimeLevelTest, MovedMeshWithoutMovingMeshBanksStops) {
  load_levels(1);
  // The flag is raised only after the levels are loaded, so the stop comes from copyv itself.
  run.mesh_moved = 1;
  soltest::expect_stop([] { sol::copyv(); }, "Not ready in copyv.f90", 2);
}

TEST_F(StripTest, SweptFluxOfMovingFaces) {
  load_strip(2);
  // RDT is the reciprocal of the time step, so 0.5 stands for a step of 2 s.
  run.RDT = 0.5;
  std::vector<double> xo(static_cast<std::size_t>(m.NVERT)), yo(xo.size()), swept(static_cast<std::size_t>(m.NFACE));
  for (int iv = 1; iv <= m.NVERT; ++iv) {
    xo[static_cast<std::size_t>(iv - 1)] = m.X(iv);
    yo[static_cast<std::size_t>(iv - 1)] = m.Y(iv);
  }
  // Each call displaces the vertices from the saved xo, not from where the last call left them, so
  // displacements do not add up. It changes the mesh in place and refills swept.
  const auto swept_by = [&](double dx) {
    for (int iv = 1; iv <= m.NVERT; ++iv) m.X(iv) = xo[static_cast<std::size_t>(iv - 1)] + dx;
    sol::face_swept_flux(m, bt, std::span<double>(swept), std::span<const double>(xo), std::span<const double>(yo));
    return swept;
  };
  for (double s : swept_by(0.0)) EXPECT_EQ(s, 0.0);
  swept_by(0.3);  // the mesh moves along x: faces along x sweep nothing
  // Only the face between the two cells is expected to carry a flux: displacement times UNX times
  // AREA times RDT, or 0.15 UNX AREA. Boundary faces are expected at 0 even where their normal has
  // an x component.
  const int inner = face_between(1, 2);
  for (int f = 1; f <= m.NFACE; ++f)
    EXPECT_NEAR(swept[static_cast<std::size_t>(f - 1)], f == inner ? 0.3 * m.UNX(f) * m.AREA(f) * 0.5 : 0.0, 1e-15)
        << f;
}

}  // namespace
