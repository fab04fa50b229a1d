// The monitor writers inside the run driver with the real flow: a channel whose water drains
// through an EXIT-H at its far end, a monitor line along the exit faces and one across the
// middle, monitor points at both ends. The exit line carries, pass after pass, the discharge
// the mass balance counts through the exit; the files get a line every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
