// The monitor-point plot: the first redraw with its axes of equal span, the pixels of the
// curves, the extension between redraws, a redraw after the history was thinned, one point
// only, a single record and none, and the SVG picture in Output_MISC.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/solver/results/monitor_fixture.hpp"

namespace {

using monitortest::MonitorTest;
using sol::monitor;
using sol::monitor_plot;
using sol::run;

constexpr unsigned red = 0xff0000, blue = 0x0000ff;

struct PlotTest : MonitorTest {
  void SetUp() override {
    MonitorTest::SetUp();
    case_data_setup();
  }
  void case_data_setup() {
    sol::case_data.casename = "case";
    misc = dir / "Output_MISC";
    std::filesystem::create_directories(misc);
    run.misc_folder = misc.string() + "/";
  }
  // A history of point 1 and point 2 at the given hours.
  static void history(const std::vector<double>& hours, const std::vector<double>& p1, const std::vector<double>& p2) {
    monitor.monitor_hist_count = static_cast<int>(hours.size());
    monitor.monitor_hist_time = hours;
    monitor.monitor_hist_value = {p1, p2};
  }
  static std::vector<zan::platform::PlotLine> lines_of(unsigned colour) {
    std::vector<zan::platform::PlotLine> out;
    for (const zan::platform::PlotLine& l : monitor_plot.window.lines)
      if (l.colour == colour) out.push_back(l);
    return out;
  }
  static bool has_text(const std::string& text) {
    const auto& texts = monitor_plot.window.texts;
    return std::any_of(texts.begin(), texts.end(), [&](const zan::platform::PlotText& t) { return t.text == text; });
  }
};

// The first call with two entries redraws: the axis ends at the next whole hour past the
// time, the ranges widened by 0.2 and 0.15 get the larger span, each curve joins its entries.
TEST_F(PlotTest, FirstRedrawWithAxesOfEqualSpan) {
  run.NPOINT = 2;
  history({0.5, 1.0, 1.5}, {1.0, 1.2, 1.1}, {3.0, 3.05, 3.1});
  run.TIME = 5400.0;
  sol::qwin_monitor_plot();
  EXPECT_EQ(monitor_plot.plot_x_end, 2.0);
  EXPECT_DOUBLE_EQ(monitor_plot.y_min[0], 0.8);
  EXPECT_DOUBLE_EQ(monitor_plot.y_max[0], 1.4);
  EXPECT_DOUBLE_EQ(monitor_plot.y_min[1], 2.85);
  EXPECT_DOUBLE_EQ(monitor_plot.y_max[1], 2.85 + 0.6);
  EXPECT_EQ(monitor_plot.drawn, 3);
  // red: the left axis and two segments; blue: the right axis and two segments
  const std::vector<zan::platform::PlotLine> r = lines_of(red), b = lines_of(blue);
  ASSERT_EQ(r.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ((std::vector<double>{r[1].x1, r[1].y1, r[1].x2, r[1].y2}), (std::vector<double>{150, 163, 250, 96}));
  EXPECT_EQ((std::vector<double>{b[2].x1, b[2].x2}), (std::vector<double>{250, 350}));
  for (const char* label : {"Time in Hour", "     0", "     2", "Water Surface Elevation", "   0.8", "   1.4",
                            "Point-1", "Point-2", "   2.9"})
    EXPECT_TRUE(has_text(label)) << label;
  const std::string svg = soltest::read_file(misc / "Water_Elevation_at_Monitor_Point_1_and_2.svg");
  EXPECT_NE(svg.find("<title>Water Elevation at Monitor Point 1 and 2</title>"), std::string::npos);
}

// Between redraws a new entry extends each curve by one segment; once the time passes the end
// of the axis the whole (thinned) history is drawn again.
TEST_F(PlotTest, ExtendThenRedrawTheThinnedHistory) {
  run.NPOINT = 2;
  history({0.5, 1.0, 1.5}, {1.0, 1.2, 1.1}, {3.0, 3.05, 3.1});
  run.TIME = 5400.0;
  sol::qwin_monitor_plot();
  const std::size_t before = monitor_plot.window.lines.size();
  history({0.5, 1.0, 1.5, 1.75}, {1.0, 1.2, 1.1, 1.3}, {3.0, 3.05, 3.1, 3.0});
  run.TIME = 6300.0;
  sol::qwin_monitor_plot();
  ASSERT_EQ(monitor_plot.window.lines.size(), before + 2);
  EXPECT_EQ(monitor_plot.window.lines.back().x2, 50 + 400 * 1.75 / 2);
  EXPECT_EQ(monitor_plot.drawn, 4);

  history({0.5, 1.5}, {1.0, 1.1}, {3.0, 3.1});  // thinned
  run.TIME = 7300.0;
  sol::qwin_monitor_plot();
  EXPECT_EQ(monitor_plot.plot_x_end, 3.0);
  EXPECT_EQ(lines_of(red).size(), 2u);
  EXPECT_EQ(monitor_plot.drawn, 2);
}

// One point: the red curve and the left axis only, in a picture named after point 1 alone.
TEST_F(PlotTest, OnePointDrawsOnlyItsCurve) {
  run.NPOINT = 1;
  history({0.5, 1.0}, {1.0, 1.2}, {});
  run.TIME = 3700.0;
  sol::qwin_monitor_plot();
  EXPECT_EQ(lines_of(red).size(), 2u);
  EXPECT_TRUE(lines_of(blue).empty());
  EXPECT_FALSE(has_text("Point-2"));
  EXPECT_FALSE(std::filesystem::exists(misc / "Water_Elevation_at_Monitor_Point_1_and_2.svg"));
  const std::string svg = soltest::read_file(misc / "Water_Elevation_at_Monitor_Point_1.svg");
  EXPECT_NE(svg.find("<title>Water Elevation at Monitor Point 1</title>"), std::string::npos);
}

// A run's first record: its axes and a short tick at the entry, a wet point being no dry one;
// the next record extends the curve from it. Before any record the picture says that the
// point is dry. A mobile-bed run plots the bed under its own title.
TEST_F(PlotTest, OneRecordIsDrawnAndNoneSaysDry) {
  run.NPOINT = 2;
  run.MOD_EROSION = 2;
  history({}, {}, {});
  run.TIME = 0.0;
  sol::qwin_monitor_plot();
  EXPECT_TRUE(has_text("The Point is DRY currently"));
  EXPECT_TRUE(monitor_plot.window.lines.empty());

  history({0.5}, {1.0}, {3.0});
  run.TIME = 1800.0;
  sol::qwin_monitor_plot();
  EXPECT_FALSE(has_text("The Point is DRY currently"));
  for (const char* label : {"Bed Elevation", "   0.8", "   1.2", "Point-1", "Point-2", "     1"})
    EXPECT_TRUE(has_text(label)) << label;
  // the axis ends at 1 h, the entry at half of it: x = 250; the value in the middle of its range
  const std::vector<zan::platform::PlotLine> r = lines_of(red), b = lines_of(blue);
  ASSERT_EQ(r.size(), 2u);  // the left axis and the tick
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ((std::vector<double>{r[1].x1, r[1].y1, r[1].x2, r[1].y2}), (std::vector<double>{247, 130, 253, 130}));
  EXPECT_EQ((std::vector<double>{b[1].x1, b[1].x2}), (std::vector<double>{247, 253}));
  EXPECT_EQ(monitor_plot.drawn, 1);
  const std::string svg = soltest::read_file(misc / "Bed_Elevation_at_Monitor_Point_1_and_2.svg");
  EXPECT_NE(svg.find("Point-1"), std::string::npos);
  EXPECT_EQ(svg.find("DRY"), std::string::npos);

  history({0.5, 0.75}, {1.0, 1.1}, {3.0, 3.1});
  run.TIME = 2700.0;
  sol::qwin_monitor_plot();
  ASSERT_EQ(lines_of(red).size(), 3u);
  EXPECT_EQ((std::vector<double>{lines_of(red)[2].x1, lines_of(red)[2].x2}), (std::vector<double>{250, 350}));
  EXPECT_EQ(monitor_plot.drawn, 2);
}

}  // namespace
