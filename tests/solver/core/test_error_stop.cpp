// The fatal stop: the framed block, byte for byte, on the screen and in the run summary.
#include <gtest/gtest.h>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using soltest::SolverTest;

TEST_F(SolverTest, FatalBlockGoesToScreenAndSummary) {
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown));
  sol::write_stop(testsupport::stop_of([] { sol::error_stop("Stopped in read_input1.f90 MOD_EROSION", 7); }));
  zan::unit_close(zan::unit_summary);
  const std::string block =
      "\n\n********************************************\n"
      "*  Program stopped due to the following: \n"
      "*    Stopped in read_input1.f90 MOD_EROSION\n"
      "*      Error Code is:        7\n"
      "********************************************\n\n\n";
  EXPECT_EQ(screen.str(), block);
  EXPECT_EQ(soltest::read_file(dir / "case_OUT.dat"), block);
}

}  // namespace
