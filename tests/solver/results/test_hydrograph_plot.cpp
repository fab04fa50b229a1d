// The picture of the hydrograph series: one curve per point in the columns' own units, the
// time axis to the whole hour past the time, the discharge axis from 0 to the highest value
// widened by a tenth, the legend of column labels, a lone row drawn as a tick, and the history
// thinned to every other row once it is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/results/hydrograph_plot.hpp"
#include "tests/support/work_folder.hpp"

namespace {

namespace fs = std::filesystem;
using sol::hydrograph_plot_data;
using sol::run;

constexpr unsigned red = 0xff0000, blue = 0x0000ff;

struct HydrographPlotTest : ::testing::Test {
  fs::path dir = testsupport::private_folder("hydrograph_plot_");

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    run = {};
    run.misc_folder = dir.string() + "/";
    hydrograph_plot_data = {};
  }
  void TearDown() override {
    hydrograph_plot_data = {};
    fs::remove_all(dir);
  }
  static std::vector<zan::platform::PlotLine> lines_of(unsigned colour) {
    std::vector<zan::platform::PlotLine> out;
    for (const zan::platform::PlotLine& l : hydrograph_plot_data.window.lines)
      if (l.colour == colour) out.push_back(l);
    return out;
  }
  static bool has_text(const std::string& text) {
    for (const zan::platform::PlotText& t : hydrograph_plot_data.window.texts)
      if (t.text == text) return true;
    return false;
  }
};

TEST_F(HydrographPlotTest, CurvesAxesAndLegend) {
  const std::vector<std::string> labels = {"Q1(m2/s)", "Q2(cms)"};
  sol::hydrograph_plot();  // nothing recorded: no picture
  EXPECT_FALSE(fs::exists(dir / "Discharge_at_Hydrograph_Points.svg"));

  sol::hydrograph_record(0.25, std::vector<double>{0.0, 1.0}, labels);
  sol::hydrograph_plot();
  // a lone row: a tick of each colour after its legend stroke
  ASSERT_EQ(lines_of(red).size(), 2u);
  EXPECT_EQ((std::vector<double>{lines_of(blue)[1].x1, lines_of(blue)[1].x2}), (std::vector<double>{147, 153}));

  sol::hydrograph_record(0.5, std::vector<double>{0.5, 2.0}, {});
  sol::hydrograph_record(1.25, std::vector<double>{0.25, 1.0}, {});
  sol::hydrograph_plot();
  EXPECT_EQ(hydrograph_plot_data.plot_x_end, 2.0);
  // the axis runs from 0 to 2.2: the blue curve's peak of 2 at 0.5 h stands at y = 230 - 200 2/2.2
  const std::vector<zan::platform::PlotLine> b = lines_of(blue), r = lines_of(red);
  ASSERT_EQ(b.size(), 3u);  // the legend stroke and two segments
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ((std::vector<double>{b[1].x1, b[1].y1, b[1].x2, b[1].y2}), (std::vector<double>{100, 139, 150, 48}));
  EXPECT_EQ((std::vector<double>{r[2].x2, r[2].y2}), (std::vector<double>{300, 207}));
  for (const char* text : {"Time in Hour", "Discharge", "0", "2.2", "     2", "Q1(m2/s)", "Q2(cms)"})
    EXPECT_TRUE(has_text(text)) << text;
  const std::string svg = testsupport::read_file(dir / "Discharge_at_Hydrograph_Points.svg");
  EXPECT_NE(svg.find("<title>Discharge at Hydrograph Points</title>"), std::string::npos);
  EXPECT_NE(svg.find("Q2(cms)"), std::string::npos);
}

// A full history keeps every other row, from the first, and goes on; a row of another width
// (which no run makes) is left out.
TEST_F(HydrographPlotTest, AFullHistoryIsThinned) {
  for (int k = 0; k < sol::hydrograph_history_length; ++k)
    sol::hydrograph_record(k * 0.01, std::vector<double>{static_cast<double>(k)}, {"Q1(cms)"});
  sol::hydrograph_record(10.0, std::vector<double>{-1.0}, {});
  sol::hydrograph_record(11.0, std::vector<double>{1.0, 2.0}, {});
  const auto& d = hydrograph_plot_data;
  ASSERT_EQ(d.hours.size(), static_cast<std::size_t>(sol::hydrograph_history_length / 2 + 1));
  EXPECT_DOUBLE_EQ(d.hours[1], 0.02);
  EXPECT_EQ(d.values[1], 2.0);
  EXPECT_EQ(d.values.back(), -1.0);
  sol::hydrograph_plot();
  EXPECT_TRUE(has_text("-1"));  // a negative value takes the axis below 0
}

}  // namespace
