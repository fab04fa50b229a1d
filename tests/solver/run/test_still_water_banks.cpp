// Still water beside a bank, marched in process through the run driver at the default three
// outer iterations on the channel of bank_failure_case.hpp: the bed flat up to the bank's toe,
// its face rising over three rows of cells to the floodplain. Whatever the bank's height, with
// the water standing on its face, at the centres of a row of its cells or at a row of its
// vertices, the water stays still to round-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/core/pool_data.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/bank_failure_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

struct StillWaterBanksTest : soltest::SolverTest {};

// Water at 1 m against banks of 1 m (the water at the top line), 2 m (at the centres of the
// face's middle row: cells there hold a film of water below the dry depth, or a little more,
// and dry ones are wetted by round-off of their neighbours' levels), 3 m (at the row of
// vertices between the face's first and second rows) and 5 m; closed, and with the exit
// holding the water's level; on the irregular mesh and on the regular one. In a wetted cell
// the level of a dry neighbour, standing at its bed, would make a slope. A level wave of
// round-off size moves the water of a cell 1 mm deep thirty times faster than that of one
// 1 m deep, so the flow is measured as the discharge per metre h |u|.
TEST_F(StillWaterBanksTest, StillWaterStaysStillAgainstABank) {
  for (const double height : {1.0, 2.0, 3.0, 5.0})
    for (const int layout : {0, 1, 2}) {
      const bool exit = layout == 1, regular = layout == 2;
      SCOPED_TRACE("bank " + std::to_string(height) + " m" + (exit ? ", exit at the level" : ", closed") +
                   (regular ? ", regular mesh" : ""));
      SetUp();
      flowcase::Channel c = bankcase::channel(bankcase::BankCase{.height = height});
      c.inlet = false;
      c.Q = 0.0;
      c.exit = exit;
      c.initial_u = 0.0;
      if (regular) c.reshape = nullptr;
      ASSERT_TRUE(flowcase::start_channel(c, dir));
      for (int k = 1; k <= 50 && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      if (march_ended) continue;
      const sol::OneBased<const double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
      const sol::OneBased<const double> U = sol::real_view(sol::pool.rs.U), V = sol::real_view(sol::pool.rs.V);
      const sol::OneBased<const int> cell_type = sol::int_view(sol::pool.is.cell_type);
      double level = 0.0, discharge = 0.0;  // the worst of the wet cells [m], [m2/s]
      for (int k = 1; k <= run.NCELL; ++k) {
        if (cell_type(k) < 1) continue;
        level = std::max(level, std::abs(WSE(k) - 1.0));
        discharge = std::max(discharge, WD(k) * std::hypot(U(k), V(k)));
      }
      EXPECT_LT(level, 1e-10);
      EXPECT_LT(discharge, 1e-10);
    }
}

}  // namespace
