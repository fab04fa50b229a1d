// The monitor writers inside the run driver with the real flow: a channel whose water drains
// through an EXIT-H at its far end, a monitor line along the exit faces and one across the
// middle, monitor points at both ends. The exit line carries, pass after pass, the discharge
// the mass balance counts through the exit; the files get a line every step. And a channel
// whose upper cells are dry but active at an output time: the map, a point file, the maxima
// and the progress line's count of wet cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "solver/results/maxima.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/results/monitor_fixture.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace {

using sol::case_data;
using sol::monitor;
using sol::run;

void no_history() {}
const sol::IterationSteps flow_steps{sol::flow_iteration, no_history};

struct MonitorRunTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    sol::monitor = {};
    sol::monitor_plot = {};
  }
};

TEST_F(MonitorRunTest, ExitLineCarriesTheMassBalanceExitFlux) {
  flowcase::Channel c;
  c.nx = 10;
  c.ny = 2;
  c.exit = true;
  c.exit_level = 0.9;
  c.initial = 1.0;
  run.NPOINT = 2;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  monitortest::select_outputs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false);
  case_data.monitor_point = {{1, 0.0, 0.0}, {run.NCELL, 0.0, 0.0}};
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::MeshView m = sol::mesh_view();
  std::vector<int> exit_faces, middle_faces;
  for (int b = 1; b <= bt.NBDF; ++b)
    if (bt.row(b).ITYPE == sol::EXIT_H) exit_faces.push_back(bt.row(b).IFACE);
  for (int f = 1; f <= m.NFACE; ++f)
    if (m.X(m.vertex1(f)) == 50.0 && m.X(m.vertex2(f)) == 50.0) middle_faces.push_back(f);
  ASSERT_EQ(exit_faces.size(), 2u);
  ASSERT_EQ(middle_faces.size(), 2u);
  run.nline = 2;
  case_data.monitor_line = {{2, 0, exit_faces}, {2, 0, middle_faces}};
  run.ITIME_FREQ = 1;

  for (int k = 1; k <= 10; ++k) {
    ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << k;
    const double exit_flux = case_data.bd_budget[1].Q;
    EXPECT_GT(exit_flux, 0.0) << k;
    EXPECT_EQ(monitor.line_sums[0].line_q, exit_flux) << k;
  }
  EXPECT_EQ(monitor.monitor_hist_count, 10);
  monitortest::flush_units();
  const std::string point2 = soltest::read_file(dir / "Output_MISC" / "case_PT2.dat");
  EXPECT_EQ(std::count(point2.begin(), point2.end(), '\n'), 11);  // the header and a line per step
  EXPECT_TRUE(std::filesystem::exists(dir / "Output_MISC" / "case_LN2.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Output_MISC" / "Water_Elevation_at_Monitor_Point_1_and_2.svg"));
}

// The numbers of the lines after the header of a comma-separated map.
std::vector<std::vector<double>> comma_rows(std::string text) {
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    rows.emplace_back(std::istream_iterator<double>(words), std::istream_iterator<double>());
  }
  return rows;
}

// The numbers of the last line of a text.
std::vector<double> numbers_of_last_line(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  const std::size_t start = end == std::string::npos ? 0 : text.rfind('\n', end);
  std::istringstream words(text.substr(start == std::string::npos ? 0 : start + 1));
  return {std::istream_iterator<double>(words), std::istream_iterator<double>()};
}

// A channel whose bed falls from 1 m to 0 m, at rest at 0.5 m: its upper five cells are dry
// but take part in the flow (cell_type -2). At the output time of the second step the map
// masks them (-999 for the water surface, 0 for depth, velocity, speed, Froude number and
// shear), the point file of a dry cell does the same, the maxima leave them untracked, and
// the progress line counts only the five wet cells; the wet cells carry their values.
TEST_F(MonitorRunTest, ResultFilesAtAnOutputTimeWithDryActiveCells) {
  flowcase::Channel c;
  c.nx = 10;
  c.ny = 1;
  c.triangles = false;
  c.slope = 0.01;
  c.bump = [](double, double) { return 1.0; };
  c.initial = 0.5;
  run.NPOINT = 2;
  run.N_max = sol::n_maxima;
  case_data.Time_start = 0.0;
  case_data.Time_end = 1e9;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  monitortest::select_outputs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false);
  case_data.monitor_point = {{2, 0.0, 0.0}, {9, 0.0, 0.0}};
  run.IGRAPH = 1;
  run.prt.interval = 2;
  run.ITIME_FREQ = 1;
  const std::vector<int> wet{-2, -2, -2, -2, -2, 1, 1, 1, 1, 1};
  const sol::OneBased<const int> cell_type = sol::int_view(sol::pool.is.cell_type);
  for (int k = 1; k <= 2; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << k;
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(cell_type(i), wet[static_cast<std::size_t>(i - 1)]) << i;
  monitortest::flush_units();
  const sol::OneBased<const double> bed = sol::real_view(sol::pool.rs.CELL_ELEV);

  // the map: cell number, x, y, bed, WSE, depth, u, v, speed, Froude, shear
  const std::vector<std::vector<double>> map = comma_rows(soltest::read_file(dir / "case_ZANC1.dat"));
  ASSERT_EQ(map.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const std::vector<double>& r = map[static_cast<std::size_t>(i - 1)];
    ASSERT_EQ(r.size(), 11u) << i;
    EXPECT_NEAR(r[3], bed(i), 1e-9) << i;
    if (wet[static_cast<std::size_t>(i - 1)] > 0) {
      EXPECT_NEAR(r[4], 0.5, 1e-9) << i;
      EXPECT_NEAR(r[5], 0.5 - bed(i), 1e-9) << i;
    } else {
      EXPECT_EQ(std::vector<double>(r.begin() + 4, r.end()), (std::vector<double>{-999, 0, 0, 0, 0, 0, 0})) << i;
    }
  }
  // the points: time, x, y, bed, WSE, depth, u, v, speed, Froude, shear
  const auto last_point_line = [&](int n) {
    return numbers_of_last_line(
        soltest::read_file(dir / "Output_MISC" / ("case_PT" + std::to_string(n) + ".dat")));
  };
  const std::vector<double> dry = last_point_line(1), deep = last_point_line(2);
  ASSERT_EQ(dry.size(), 11u);
  ASSERT_EQ(deep.size(), 11u);
  EXPECT_EQ(std::vector<double>(dry.begin() + 4, dry.end()), (std::vector<double>{-999, -999, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(dry[3], bed(2), 1e-7);
  EXPECT_NEAR(deep[4], 0.5, 1e-7);
  EXPECT_NEAR(deep[5], 0.5 - bed(9), 1e-7);
  // the maxima: the dry cells never tracked, the wet ones at their level
  for (int i = 1; i <= 10; ++i) {
    const bool tracked = wet[static_cast<std::size_t>(i - 1)] > 0;
    EXPECT_NEAR(sol::maxima_column(1)[static_cast<std::size_t>(i - 1)], tracked ? 0.5 : -999.0, 1e-9) << i;
    EXPECT_NEAR(sol::maxima_column(2)[static_cast<std::size_t>(i - 1)], tracked ? 0.5 - bed(i) : 0.0, 1e-9) << i;
  }
  // the progress line of each step: its last column counts the wet cells
  const std::string progress = soltest::read_file(dir / "case_INF.dat");
  const std::vector<double> line = numbers_of_last_line(progress);
  ASSERT_FALSE(line.empty()) << progress;
  EXPECT_EQ(line.back(), 5.0) << progress;
}

}  // namespace
