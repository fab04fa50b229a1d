// Flow on structured meshes, marched in-process through the run driver: the same channel as
// quadrilaterals of an unstructured mesh (every equation solved by CGS) and as one and two
// structured blocks (every equation solved by the line solver of the blocks).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

using runtest::flow_steps;

struct StructuredFlowTest : soltest::SolverTest {};

// Down 600 m of slope 0.001 and Manning n 0.03, 2 m3/s over 10 m of width: normal depth
// h = (n q / sqrt(S))^(3/5) = 0.369 m, held at the exit; the channel starts at rest at that
// depth and comes up to speed in 100 steps of 30 s. The depths of every cell, by its place
// in the channel, with the mesh given as `block_columns` (none: unstructured), in the working
// folder of test t, whose whole-program pass may end the march early (march_ends).
std::vector<double> depths_down_the_channel(const std::vector<int>& block_columns, double& h_normal,
                                            soltest::SolverTest& t) {
  const std::filesystem::path& dir = t.dir;
  flowcase::Channel c = flowcase::normal_depth_channel();
  c.block_columns = block_columns;
  h_normal = flowcase::normal_depth(c, c.Q);
  EXPECT_TRUE(flowcase::start_channel(c, dir));
  EXPECT_EQ(run.IGFORM, block_columns.empty() ? 4 : 1);
  EXPECT_EQ(run.SOLVER_VAR[static_cast<std::size_t>(run.NVH)], block_columns.empty() ? 2 : 4);
  for (int k = 0; k < 100 && !t.march_ends(); ++k) EXPECT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  std::vector<double> depth(static_cast<std::size_t>(c.nx * c.ny), 0.0);
  for (int k = 1; k <= m.NCELL; ++k) {
    const int i = static_cast<int>(m.CELL_X(k) / c.dx), j = static_cast<int>(m.CELL_Y(k) / c.dy);
    depth[static_cast<std::size_t>(j * c.nx + i)] = WD(k);
  }
  return depth;
}

TEST_F(StructuredFlowTest, BlocksReachTheDepthsOfTheQuadrilateralMesh) {
  double h_normal = 0;
  const std::vector<double> quads = depths_down_the_channel({}, h_normal, *this);
  for (const std::vector<int>& columns : {std::vector<int>{30}, std::vector<int>{12, 18}}) {
    SCOPED_TRACE(columns.size() == 1 ? "one block" : "two blocks");
    SetUp();
    const std::vector<double> blocks = depths_down_the_channel(columns, h_normal, *this);
    if (marches_ended > 0) continue;
    for (std::size_t k = 0; k < quads.size(); ++k) {
      EXPECT_NEAR(blocks[k] / quads[k], 1.0, 0.01) << "cell " << k;
      const double x = (static_cast<double>(k % 30) + 0.5) * 20.0;
      if (x > 200.0 && x < 400.0) {
        EXPECT_NEAR(blocks[k] / h_normal, 1.0, 0.005) << "cell " << k;
      }
    }
  }
}

}  // namespace
