// Time-dependent boundary levels: a water-level series at TIME; rating-curve levels from the
// exit's own outflow, the first inlet and a monitor line, relaxed by their weights and the
// one-iteration rule (levels below 0 too), the discharge clipped at 0 and the level at least
// 1.1 WD_MIN above the face bed; the exits of a dry start, closed until their cell's water
// reaches the level and then open; the logs (names, headers in SI and English units, the
// steps that write, a hot start continuing them); the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/boundaries/bc_tdbc.hpp"
#include "solver/flow/wet_dry.hpp"
#include "tests/solver/boundaries/exit_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::run;

// A channel of 3 by 2 unit squares, bed 0. Time-value functions: 1 through (0, 1) (3600, 2)
// m, 2 through (0, -1) (3600, -1) m. General functions, discharge [m3/s] to level [m]: 1
// through (-10, 0.5) (0, 1) (10, 2) (20, 2.5), so that an inflow taken as it is would give
// another level than no outflow; 2 through (0, -1.5) (20, -1.5).
struct TdbcTest : exittest::ExitTest {
  std::vector<int> LTVF{1, 2, 1, 3, 2, 1};
  std::vector<double> TVF_PERI{0.0, 0.0}, TVFT{0, 3600, 0, 3600}, TVFY{1, 2, -1, -1}, TVFY2 = std::vector<double>(4);
  std::vector<int> LFUNC{1, 4, 1, 5, 2, 1};
  std::vector<double> XFUNC{-10, 0, 10, 20, 0, 20}, YFUNC{0.5, 1, 2, 2.5, -1.5, -1.5}, YFUNC2 = std::vector<double>(6);
  std::vector<sol::MonitorLine> lines;
  std::vector<sol::InletQ> inlet_q;
  std::vector<int> LTDBC;
  std::vector<double> Q_TDBC;

  void SetUp() override {
    ExitTest::SetUp();
    channel(3, 2, 1.0, 1.0);
    lines.clear();
    inlet_q.assign(1, sol::InletQ{});
    LTDBC.clear();
    Q_TDBC.assign(2, 0.0);
  }
  void call() {
    const sol::DischargeSources s{LTVF, TVF_PERI, TVFT, TVFY, TVFY2, LFUNC, XFUNC, YFUNC, YFUNC2, lines};
    sol::bc_tdbc(m, bt, inlet_q, s, sol::exit_flow(), {LTDBC, Q_TDBC});
  }
  bool call_runs() {
    return runs([this] { call(); });
  }
};

// The series at 1800 s gives 1.5 m to both exit faces; series 2 lies below the bed of the
// entry faces, which get 1.1 WD_MIN. Faces of other boundaries keep their levels.
TEST_F(TdbcTest, LevelsFromATimeSeriesNeverBelowTheFaceBed) {
  LTDBC = {1, sol::tdbc_series, 1, 2, sol::tdbc_series, 2};
  for (int b = 1; b <= bt.NBDF; ++b) bt.RBND(run.NVH, b) = 7.0;
  call();
  for (int b : exit_rows) {
    EXPECT_DOUBLE_EQ(level(b), 1.5);
    EXPECT_DOUBLE_EQ(saved_level(b), 1.5);
  }
  for (int b : entry_rows) EXPECT_DOUBLE_EQ(level(b), 1.1 * run.WD_MIN);
  int untouched = 0;
  for (int b = 1; b <= bt.NBDF; ++b) untouched += level(b) == 7.0;
  EXPECT_EQ(untouched, bt.NBDF - 4);
  EXPECT_TRUE(fs::is_empty(run.misc_folder));  // a series writes no log
}

// Each row: where the discharge is taken, NITER, IREST, ITIME, the discharge leaving (m3/s),
// the level before and after, and the event interval of a quasi-unsteady run (s).
// Curve 1 gives 1.5 m for 5 m3/s and 1 m for no outflow.
TEST_F(TdbcTest, RatingCurveLevelsRelaxedByTheirWeights) {
  const struct {
    int IVAR, NITER, IREST, ITIME;
    double Q, before, after, quasi_uns_time_interval = 0.0;
  } rows[] = {
      {-1, 20, 0, 1, 5.0, 3.0, 1.5},                          // the first calls of a cold start take the level
      {-1, 20, 0, 0, 5.0, 3.0, 1.5},
      {-1, 20, 0, 2, 5.0, 3.0, 0.9 * 3.0 + 0.1 * 1.5},        // then 0.1 of the way
      {-1, 20, 1, 0, 5.0, 3.0, 0.9 * 3.0 + 0.1 * 1.5},        // a hot start relaxes from its first call
      {-1, 20, 1, 1, 5.0, 3.0, 1.5, 3600.0},                  // but every quasi-unsteady event starts afresh
      {-1, 20, 1, 0, 5.0, 3.0, 1.5, 3600.0},
      {-1, 20, 1, 2, 5.0, 3.0, 0.9 * 3.0 + 0.1 * 1.5, 3600.0},
      {1, 20, 0, 2, 5.0, 3.0, 0.75 * 3.0 + 0.25 * 1.5},       // a monitor line: 0.25
      {0, 20, 0, 2, 5.0, 3.0, 1.5},                           // the first inlet: at once
      {-1, 1, 0, 2, 5.0, 3.0, 0.99 * 3.0 + 0.01 * 1.5},       // one iteration a step: 0.01
      {1, 1, 0, 2, 5.0, 3.0, 0.99 * 3.0 + 0.01 * 1.5},
      {-1, 1, 0, 2, 5.0, 1.5 * (1 - 0.5e-4), 1.5 * (1 - 0.5e-4)},  // changes below 1e-4 of the level wait
      {-1, 1, 0, 2, 5.0, 1.5 * (1 - 2e-4), 0.99 * 1.5 * (1 - 2e-4) + 0.01 * 1.5},
      {-1, 20, 0, 1, -5.0, 3.0, 1.0},                         // an inflow counts as no outflow
      {1, 20, 0, 1, -5.0, 3.0, 1.0},
      {0, 20, 0, 1, -5.0, 3.0, 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "IVAR " << r.IVAR << " NITER " << r.NITER << " IREST " << r.IREST << " ITIME "
                                    << r.ITIME << " Q " << r.Q << " before " << r.before);
    SetUp();
    LTDBC = {1, r.IVAR, 1};
    run.NITER = r.NITER;
    run.IREST = r.IREST;
    run.ITIME = r.ITIME;
    run.quasi_uns_time_interval = r.quasi_uns_time_interval;
    Q_TDBC[0] = r.before;
    if (r.IVAR == -1) outflow(exit_rows, r.Q / 2);
    if (r.IVAR == 1) lines.push_back(line_across(2.0, r.Q / 2));
    inlet_q[0].Q_NOW = r.Q;
    outflow(entry_rows, 100.0);  // the other boundary's faces do not count
    call();
    EXPECT_NEAR(Q_TDBC[0], r.after, 1e-14);
    EXPECT_EQ(Q_TDBC[1], 0.0);
    for (int b : exit_rows) EXPECT_NEAR(level(b), r.after, 1e-14);
  }
}

// The exit as monitor line 1, its nodestring running north along x = L with the domain on its
// left, one of its two faces directed south (its cell on its right): each face lets 2.5 m3/s
// out, and both count it as flow across the line to its right, 5 m3/s in all (1.5 m).
TEST_F(TdbcTest, AMonitorLineOnTheMeshEdgeCountsItsOutflow) {
  flip_first_exit_face = true;
  SetUp();
  LTDBC = {1, 1, 1};
  outflow(exit_rows, 2.5);
  sol::MonitorLine edge;
  for (int b : exit_rows) {
    const int f = bt.row(b).IFACE;
    edge.Face_ID.push_back(m.Y(m.vertex2(f)) > m.Y(m.vertex1(f)) ? f : -f);
  }
  edge.Nface = 2;
  ASSERT_EQ(m.LOUT(bt.row(exit_rows[0]).ILINK), -1);  // the face directed south
  ASSERT_EQ(m.LOUT(bt.row(exit_rows[1]).ILINK), 1);
  lines.push_back(edge);
  call();
  EXPECT_DOUBLE_EQ(Q_TDBC[0], 1.5);
}

// Only wet faces at least WD_MIN deep pass their outflow to the curve.
TEST_F(TdbcTest, OnlyTheWetFacesOfTheExitCount) {
  LTDBC = {1, -1, 1};
  outflow(exit_rows, 2.5);
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  const int dry = bt.row(exit_rows[0]).cell(), wet = bt.row(exit_rows[1]).cell();
  WD(dry) = 0.99 * run.WD_MIN;
  WD(wet) = run.WD_MIN;
  call();
  EXPECT_DOUBLE_EQ(Q_TDBC[0], 1.25);  // 2.5 m3/s
}

// Curve 2 gives -1.5 m at any discharge: a level below 0 that moves less than 1e-4 of
// itself waits, one that moves more follows by 0.01; the faces keep 1.1 WD_MIN above their
// bed.
TEST_F(TdbcTest, TheOneIterationRuleHoldsForLevelsBelowZero) {
  for (const double before : {-1.5 * (1 - 0.5e-4), -1.5 * (1 - 2e-4)}) {
    SCOPED_TRACE(before);
    SetUp();
    LTDBC = {1, -1, 2};
    run.NITER = 1;
    run.ITIME = 2;
    Q_TDBC[0] = before;
    call();
    const double expected = std::abs(before + 1.5) < 1e-4 * 1.5 ? before : 0.99 * before + 0.01 * -1.5;
    EXPECT_DOUBLE_EQ(Q_TDBC[0], expected);
    for (int b : exit_rows) EXPECT_DOUBLE_EQ(level(b), 1.1 * run.WD_MIN);
  }
}

// A dry start: the faces' levels are unset; each stays closed (type -3, -9999 m) while the
// prescribed level stands above its cell's water, opens when the water reaches it, and
// stays open when the level then rises above the water.
TEST_F(TdbcTest, DryStartExitsOpenOnceAndStayOpen) {
  LTDBC = {1, sol::tdbc_series, 1};
  run.init_method = 1;
  run.USER[7] = 1;
  for (int b : exit_rows) bt.RBND(run.NVH, b) = sol::free_exit_level;
  const struct {
    double time, water;
    int type;
    double level;
  } steps[] = {{1800.0, 1.2, sol::closed_exit, sol::free_exit_level},   // 1.5 m above 1.2 m of water
               {1800.0, 1.4, sol::closed_exit, sol::free_exit_level},
               {1800.0, 1.5, sol::EXIT_H, 1.5},                          // reached
               {3600.0, 1.5, sol::EXIT_H, 2.0},                          // open above the water
               {0.0, 0.5, sol::EXIT_H, 1.0}};
  for (const auto& s : steps) {
    run.TIME = s.time;
    set_level(s.water);
    call();
    for (int b : exit_rows) {
      EXPECT_EQ(bt.row(b).ITYPE, s.type) << s.time << " " << s.water;
      EXPECT_EQ(level(b), s.level) << s.time << " " << s.water;
      EXPECT_DOUBLE_EQ(saved_level(b), 1.0 + s.time / 3600.0);
    }
  }
}

const std::string si_header =
    "//\n// Output at the exit boundary where Rating Curve is given as boundary condition\n//\n"
    " Time(hours)   Discharge(cms)  Water-Elevation(meter)\n";
const std::string en_header =
    "//\n// Output at the exit boundary where Rating Curve is given as boundary condition\n//\n"
    " Time(hours)   Discharge(cfs)  Water-Elevation(feet)\n";

// Two rating curves with a series between them: logs 1 and 2 in record order. The call
// before the loop (ITIME 0) writes no line; step 1 and the multiples of ITIME_FREQ do.
TEST_F(TdbcTest, RatingCurveLogsTheirHeadersAndLines) {
  for (const int unit : {1, 2}) {
    SCOPED_TRACE(unit);
    SetUp();
    run.UNIT = unit;
    LTDBC = {1, -1, 1, 2, sol::tdbc_series, 1, 2, 0, 1};
    outflow(exit_rows, 2.5);
    inlet_q[0].Q_NOW = 10.0;
    for (const int itime : {0, 1, 2, 10}) {
      run.ITIME = itime;
      run.TIME = 1800.0 * itime;
      call();
    }
    const double G = unit == 2 ? zan::feet_per_metre : 1.0, G3 = G * G * G;
    const std::string header = unit == 2 ? en_header : si_header;
    const int base = sol::tdbc_faces.unit_base;
    EXPECT_EQ(log("case_EXITH_RC1.dat", base + 1),
              header + zan::ffmt("(1P,3E16.8)", 0.5, 5.0 * G3, 1.5 * G) + "\n" +
                  zan::ffmt("(1P,3E16.8)", 5.0, 5.0 * G3, 1.5 * G) + "\n");
    EXPECT_EQ(log("case_EXITH_RC2.dat", base + 2),
              header + zan::ffmt("(1P,3E16.8)", 0.5, 10.0 * G3, 2.0 * G) + "\n" +
                  zan::ffmt("(1P,3E16.8)", 5.0, 10.0 * G3, 2.0 * G) + "\n");
    EXPECT_FALSE(fs::exists(fs::path(run.misc_folder) / "case_EXITH_RC3.dat"));
  }
}

// A hot start continues an existing log without a header and starts a missing one with it
// (its levels relaxed from the restored ones, here 0, towards 1 m for no outflow); a habitat
// run names its logs habitat_RC and the last digit.
TEST_F(TdbcTest, HotStartsContinueTheLogsAndHabitatRunsRenameThem) {
  LTDBC = {1, -1, 1, 2, -1, 1};
  run.IREST = 1;
  soltest::write_file(fs::path(run.misc_folder) / "case_EXITH_RC1.dat", "earlier\n");
  call();
  const int base = sol::tdbc_faces.unit_base;
  const std::string line = zan::ffmt("(1P,3E16.8)", 0.5, 0.0, 0.1) + "\n";
  EXPECT_EQ(log("case_EXITH_RC1.dat", base + 1), "earlier\n" + line);
  EXPECT_EQ(log("case_EXITH_RC2.dat", base + 2), si_header + line);

  SetUp();
  LTDBC = {1, -1, 1};
  run.habitat_mode = 1;
  run.ITIME = 0;
  call();
  EXPECT_EQ(log("habitat_RC1.dat", sol::tdbc_faces.unit_base + 1), si_header);
}

TEST_F(TdbcTest, Stops) {
  const struct {
    std::vector<int> LTDBC;
    int IREST, type;
    std::string message;
    long code;
  } rows[] = {
      {{1, -1, 1}, -1, sol::EXIT_H, "Stopped in bc_tdbc IREST", -1},
      {{1, -2, 1}, 0, sol::EXIT_H, "Stopped in bc_tdbc IVAR", 1},
      {{1, 3, 1}, 0, sol::EXIT_H, "Stopped in bc_tdbc IVAR", 1},      // a monitor line the case lacks
      {{1, sol::tdbc_series, 0}, 0, sol::EXIT_H, "Stopped in bc_tdbc ID_TVF", 1},
      {{1, sol::tdbc_series, 1}, 0, sol::FIX_H, "Stopped in bc_tdbc ITYPE error", sol::FIX_H},
  };
  for (const auto& r : rows) {
    SetUp();
    LTDBC = r.LTDBC;
    run.IREST = r.IREST;
    run.init_method = 1;
    run.USER[7] = 1;
    for (int b : exit_rows) {
      bt.RBND(run.NVH, b) = sol::free_exit_level;
      bt.row(b).ITYPE = r.type;
    }
    EXPECT_FALSE(call_runs()) << r.message;
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code) << r.message;
  }
}

}  // namespace
