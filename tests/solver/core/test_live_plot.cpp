// The live mass-error plot: frame, point positions, the guards for short runs and a zero
// error, a picture file that cannot be written, and the stop of an unsteady run without a
// step count or an end time.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/uti_qwin_xyplot.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::live_plot;
using sol::run;
using soltest::SolverTest;

struct LivePlotTest : SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    live_plot = sol::LivePlotData{};
    run.misc_folder = dir.string() + "/";
    run.ITRANS = 1;
    run.ITIME_FREQ = 1;
  }
  std::string svg() const { return soltest::read_file(dir / "Cumulative_Mass_Conservation_Error.svg"); }
};

TEST_F(LivePlotTest, StepsAreScaledOverTheStepCount) {
  run.NTSTEP = 101;
  run.ITIME = 1;
  run.mass_err = 1.0;
  sol::uti_qwin_xyplot();
  run.ITIME = 51;
  run.mass_err = 1e-4;
  sol::uti_qwin_xyplot();
  ASSERT_EQ(live_plot.window.lines.size(), 3u);  // two axes and one segment
  const zan::platform::PlotLine& seg = live_plot.window.lines.back();
  EXPECT_FLOAT_EQ(seg.x1, 30.0);
  EXPECT_FLOAT_EQ(seg.y1, 30.0);  // error 1 at the top line
  EXPECT_FLOAT_EQ(seg.x2, 30.0 + 400.0 * 50.0 / 101.0);
  EXPECT_FLOAT_EQ(seg.y2, 230.0);  // 1e-4 on the axis
  EXPECT_EQ(seg.colour, 0xff0000u);
  const std::string picture = svg();
  EXPECT_NE(picture.find("No. of Time Step"), std::string::npos);
  EXPECT_NE(picture.find("Log10 Cumulative Mass Error"), std::string::npos);
  EXPECT_NE(picture.find("     101"), std::string::npos);
}

TEST_F(LivePlotTest, ShortRunsAndZeroErrorsStayDrawable) {
  run.NTSTEP = -1;
  run.TOTAL_SIMU_TIME = 1800.0;  // half an hour: the extent in whole hours is 0
  run.TSTART = 0.0;
  run.ITIME = 1;
  run.mass_err = 0.0;
  sol::uti_qwin_xyplot();
  run.ITIME = 2;
  run.TIME = 900.0;
  sol::uti_qwin_xyplot();
  const zan::platform::PlotLine& seg = live_plot.window.lines.back();
  EXPECT_TRUE(std::isfinite(seg.x2) && std::isfinite(seg.y2));
  EXPECT_FLOAT_EQ(seg.x2, 30.0 + 400.0 * 0.25);
  EXPECT_FLOAT_EQ(seg.y2, 330.0);  // errors below 1e-6 plot at the level of 1e-6, inside the picture
  EXPECT_LT(seg.y2, live_plot.window.height);
  EXPECT_NE(svg().find("Time(hour) from Tstart"), std::string::npos);
}

TEST_F(LivePlotTest, FrameIsRedrawnWhenTheExtentChanges) {
  run.NTSTEP = 10;
  run.ITIME = 1;
  sol::uti_qwin_xyplot();
  run.ITIME = 2;
  sol::uti_qwin_xyplot();
  EXPECT_EQ(live_plot.window.lines.size(), 3u);
  run.NTSTEP = 20;
  run.ITIME = 3;
  sol::uti_qwin_xyplot();
  EXPECT_EQ(live_plot.frame_extent, 20);
  EXPECT_EQ(live_plot.window.lines.size(), 3u);  // cleared, two axes, the new segment
}

TEST_F(LivePlotTest, SteadyRunsPlotEveryHundredIterations) {
  run.ITRANS = 0;
  run.NITER = 1000;
  run.NTSTEP = 1;
  run.ITER = 99;
  sol::uti_qwin_xyplot();
  EXPECT_EQ(live_plot.window.lines.size(), 2u);
  run.ITER = 100;
  sol::uti_qwin_xyplot();
  EXPECT_FLOAT_EQ(live_plot.window.pen_x, 30.0 + 400.0 * 99.0 / 1000.0);
  EXPECT_NE(svg().find("Iteration Count"), std::string::npos);
}

// The picture's last bytes reach the disk only when its file is closed: a full disk there
// stops the run naming the picture and keeps the picture drawn before.
TEST_F(LivePlotTest, APictureThatCannotBeWrittenStopsAndKeepsTheLastOne) {
  const fs::path full_device = "/dev/full";
  if (!fs::exists(full_device)) GTEST_SKIP() << "no " << full_device;
  const fs::path picture = dir / "Cumulative_Mass_Conservation_Error.svg";
  run.NTSTEP = 10;
  run.ITIME = 1;
  sol::uti_qwin_xyplot();
  const std::string drawn = svg();
  fs::create_symlink(full_device, picture.string() + ".tmp");
  run.ITIME = 2;
  soltest::expect_stop([&] { sol::uti_qwin_xyplot(); }, "unable to write file! name: " + picture.string() + " (No space left on device)");
  ASSERT_FALSE(fs::is_symlink(picture));  // the device never takes the picture's place
  EXPECT_EQ(svg(), drawn);
}

TEST_F(LivePlotTest, UnsteadyRunWithoutEndStops) {
  run.NTSTEP = 0;
  run.TOTAL_SIMU_TIME = 0.0;
  soltest::expect_stop([&] { sol::uti_qwin_xyplot(); }, "Stopped in uti_qwin_xyplot.f90 TIME_SIMU");
}

}  // namespace
