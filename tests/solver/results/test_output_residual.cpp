// The residual history on the shared fixture (k-epsilon: five residual columns): the header
// and the rows of an unsteady run at the steps written, of a steady run, the steps the
// print frequency and the print level choose, a file gone missing during the run, the
// sediment kind, a quasi-unsteady run and a file that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/results/output_residual.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::run;
using soltest::read_file;

const std::string header = "       ITIME  ITER  ResH        ResU        ResV        ResK        ResE  ";

struct ResidualTest : ResultsTest {
  // `iterations` outer iterations of step ITIME, the residuals of iteration i being 10^-i
  // (ResH) and its multiples 2, 3, 4, 5.
  void step(int ITIME, int iterations) {
    run.ITIME = ITIME;
    for (run.ITER = 1; run.ITER <= iterations; ++run.ITER) {
      const double r = std::pow(10.0, -run.ITER);
      for (int k = 0; k < run.n_res; ++k) run.ressum[run.res_code[static_cast<std::size_t>(k)]] = (k + 1) * r;
      sol::output_residual(sol::residual_flow, 0.0, 0);
    }
  }
  std::string file(const char* name = "case_RES.dat") { return read_file(dir / name); }
};

TEST_F(ResidualTest, UnsteadyRowsAtTheStepsWritten) {
  ASSERT_EQ(run.n_res, 5);
  step(1, 3);
  step(2, 2);  // ITIME_FREQ 100: steps 1, 101, 201, ...
  step(101, 2);
  EXPECT_EQ(file(), header + "\n" +
                        "           1   1   1.0000E-01  2.0000E-01  3.0000E-01  4.0000E-01  5.0000E-01\n"
                        "               2   1.0000E-02  2.0000E-02  3.0000E-02  4.0000E-02  5.0000E-02\n"
                        "               3   1.0000E-03  2.0000E-03  3.0000E-03  4.0000E-03  5.0000E-03\n"
                        "         101   1   1.0000E-01  2.0000E-01  3.0000E-01  4.0000E-01  5.0000E-01\n"
                        "               2   1.0000E-02  2.0000E-02  3.0000E-02  4.0000E-02  5.0000E-02\n");
}

TEST_F(ResidualTest, SteadyRowsEveryIteration) {
  run.ITRANS = 0;
  step(1, 2);
  EXPECT_EQ(file(), header + "\n" +
                        "              1   1.0000E-01  2.0000E-01  3.0000E-01  4.0000E-01  5.0000E-01\n"
                        "              2   1.0000E-02  2.0000E-02  3.0000E-02  4.0000E-02  5.0000E-02\n");
}

TEST_F(ResidualTest, StepsChosenByFrequencyAndPrintLevel) {
  const struct {
    int ITIME_FREQ, IPRT, ITIME;
    bool written;
  } rows[] = {{100, 0, 100, false}, {100, 0, 201, true}, {7, 0, 15, true},   {7, 0, 14, false},
              {1, 0, 58, true},     {100, 1, 58, true},  {100, 0, 58, false}};
  for (const auto& r : rows) {
    SetUp();
    step(1, 1);
    run.ITIME_FREQ = r.ITIME_FREQ;
    run.IPRT = r.IPRT;
    const std::size_t before = file().size();
    step(r.ITIME, 1);
    EXPECT_EQ(file().size() > before, r.written) << r.ITIME_FREQ << " " << r.IPRT << " " << r.ITIME;
  }
}

// A restarted run keeps appending; a file gone missing is started again without its header.
TEST_F(ResidualTest, MissingFileIsStartedWithoutHeader) {
  step(201, 1);
  const std::string warning =
      "\n *** WARNING: _RES.dat file does not exist named: case_RES.dat\n     A new _RES.dat file is created and "
      "used.\n";
  EXPECT_EQ(screen.str(), warning);
  EXPECT_EQ(summary(), warning);
  EXPECT_EQ(file(), "         201   1   1.0000E-01  2.0000E-01  3.0000E-01  4.0000E-01  5.0000E-01\n");
  step(301, 1);
  EXPECT_EQ(screen.str(), warning);  // warned once
}

TEST_F(ResidualTest, SedimentKind) {
  run.ITIME = 1;
  for (int iteration = 1; iteration <= 2; ++iteration)
    sol::output_residual(sol::residual_sediment, 0.5 / iteration, iteration);
  EXPECT_EQ(file("case_RESsed.dat"),
            "       ITIME  ITER  ResSed\n"
            "        1     1   5.0000E-01\n"
            "              2   2.5000E-01\n");
  EXPECT_FALSE(fs::exists(dir / "case_RES.dat"));
}

// Steps 1 and NTSTEP_SED - 1 of each event; the file starts at the first iteration of the
// first event only, so no row of an event is lost.
TEST_F(ResidualTest, QuasiUnsteadyRun) {
  run.quasi_uns_time_interval = 7200.0;
  run.NTSTEP_SED = 10;
  run.TIME = 60.0;
  step(1, 2);
  step(2, 1);
  step(9, 1);
  run.TIME = 7260.0;  // the next event
  step(1, 1);
  const std::string text = file();
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
}

TEST_F(ResidualTest, FileThatCannotBeOpened) {
  fs::create_directory(dir / "case_RES.dat");
  soltest::expect_stop([&] { step(1, 1); }, "\n *** ERROR: unable to open RES file! name: case_RES.dat");
  soltest::expect_stop([] { sol::output_residual(3, 0.0, 0); }, "Stopped in output_residual kind", 3);
}

}  // namespace
