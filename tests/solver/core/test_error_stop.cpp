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
  // a code too wide for its 8 columns is shown whole, not as asterisks
  for (const long code : {1701080942L, -12345678L}) {
    screen.str("");
    sol::write_stop(testsupport::stop_of([code] { sol::error_stop("Wrong shapetype", code); }));
    EXPECT_NE(screen.str().find("*      Error Code is:  " + std::to_string(code) + "\n"), std::string::npos)
        << screen.str();
  }
  screen.str("");
  sol::write_stop(testsupport::stop_of([] { sol::error_stop("Wrong shapetype", -1234567); }));
  EXPECT_NE(screen.str().find("*      Error Code is: -1234567\n"), std::string::npos) << screen.str();
}

}  // namespace

namespace {

// The divergence stop: its lines on the screen and in the summary, the step and the hour,
// and the advice of a smaller step (before the pools exist the Courant number is 0).
TEST_F(SolverTest, DivergedStopNamesStepAndTime) {
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown));
  sol::run.ITIME = 42;
  sol::run.TIME = 5400.0;
  sol::run.DT = 30.0;
  const zan::Stop stop = testsupport::stop_of([] { sol::diverged_stop("Cell 3 is no number."); });
  EXPECT_NE(stop.code, 0);
  zan::unit_close(zan::unit_summary);
  const std::string text =
      "\n *** FATAL ERROR\n     Implicit Solution Diverged at ITIME=    42, TIME(hr)=  1.5000E+00\n"
      "     Cell 3 is no number.\n"
      "     The largest Courant number at the start of the step was 0.000E+00 (DT = 3.000E+01 s);\n"
      "     a smaller time step DT (in the case file, or DTNEW in _DIP.dat) would help it converge.\n";
  EXPECT_EQ(screen.str(), text);
  EXPECT_EQ(soltest::read_file(dir / "case_OUT.dat"), text);
}

// Lines of figures that a reader of result files could not take, and labels that look like
// such words but are none.
TEST(HoldsBadNumber, FieldsOfAsterisksAndWordsThatAreNoNumber) {
  struct Case {
    const char* line;
    bool bad;
  };
  for (const Case c : {Case{"   1.0000E+00  -3.2000E-01", false}, Case{"   1.0000E+00 ***********", true},
                       Case{"        NaN   1.0", true}, Case{"  -Infinity", true}, Case{"  inf", true},
                       Case{"1.0 -nan", true}, Case{" Total Infiltrated Volume (m3) =   4.0E+02", false},
                       Case{" (InputVolume+FinalInDomain) =   0.01%", false}, Case{" Nancy 1.0", false},
                       Case{"", false}})
    EXPECT_EQ(sol::holds_bad_number(c.line), c.bad) << '"' << c.line << '"';
}

}  // namespace
