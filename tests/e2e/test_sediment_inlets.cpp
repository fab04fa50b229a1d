// Sediment inflow of a mobile bed through both programs: two inlets up the west side of a
// jittered reach, one on a time series of rates of two classes, the other on constant rates
// in English units, and an exit at a constant level. The solver reads the case and its
// sediment block, stores the series as sediment functions and goes on to the sediment step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

// 20 m by 4 m of jittered triangles; nodestrings: the lower and the upper half of the west
// side, then the east side.
exact::Rectangle two_inlet_reach() {
  exact::Rectangle r;
  r.LX = 20;
  r.LY = 4;
  r.nx = 10;
  r.ny = 4;
  r.jitter = 0.2;
  r.bed = [](double x, double) { return 0.01 * (20 - x); };
  r.strings = {{{0, 0}, {0, 1}, {0, 2}}, {{0, 2}, {0, 3}, {0, 4}}, {}};
  for (int j = 0; j <= r.ny; ++j) r.strings[2].push_back({r.nx, j});
  return r;
}

std::string mobile_bed_script() {
  exact::Case c;
  c.name = "sed";
  c.mesh = "sed.2dm";
  c.hours = 0.01;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", "0.25 sediment.dat SI"}, {"INLET-Q", "0.25 0.0353 0.0706 EN"}, {"EXIT-H", "0.5 SI"}};
  std::string s = exact::script(c);
  const auto replace = [&s](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("no answer " + from + " in the script");
    s.replace(at, from.size(), to);
  };
  replace("\nFLOW\n", "\nMOBILE\n");
  replace("// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n", "");  // a mobile bed is unsteady
  replace("sed.2dm SMS\n", "sed.2dm SMS\n2.65 2\n0.5 1\n1 2\nWU\n\n\n\n\n\n1 0.05\n0\n");
  replace("0 0 0.5 SI\n", "0 0 0.5 SI\nUNIFORM\n2\n0.5 SI\nFRACTION 1 1\n1 SI\nFRACTION 1 3\n");
  replace("\nCONSTANT\n", "\nCONSTANT NONE PER\n");
  replace("\n0.03\n", "\n0.03 70\n");
  return s;
}

struct SedimentInletCaseTest : RoundTripTest {};

TEST_F(SedimentInletCaseTest, SeriesAndConstantRatesReachTheSolver) {
  exact::write_2dm(dir / "sed.2dm", two_inlet_reach());
  // three rows of two classes: hours, then the rate of each class [m3/s]
  testsupport::write_file(dir / "sediment.dat", "TIME_SERIES\n0 0.001 0.002\n1 0.003 0.004\n2 0.005 0.006\n");
  ASSERT_TRUE(run_preprocessor("sed", mobile_bed_script())) << screen.str() << error.str();
  EXPECT_EQ(pre::bnd.qs_nbd, 2);
  EXPECT_EQ(pre::bnd.qs_nbdf, 4);  // two faces of each inlet
  EXPECT_EQ(pre::bnd.n_tvf, 2);
  EXPECT_EQ(pre::bnd.size_tvf, 6);

  EXPECT_EQ(run_solver("sed", *this), 0) << screen.str();
  EXPECT_TRUE(fs::exists(dir / "Output_MISC/sed_LN_InletQ1.dat"));  // the first inlet's inflow
  const sol::SedimentData& s = sol::sed;
  EXPECT_EQ(s.LTVF, (std::vector<int>{1, 3, 1, 4, 3, 1}));
  EXPECT_EQ(s.TVFT, (std::vector<double>{0, 3600, 7200, 0, 3600, 7200}));
  EXPECT_EQ(s.TVFY, (std::vector<double>{0.001, 0.003, 0.005, 0.002, 0.004, 0.006}));
  ASSERT_EQ(s.qs_bc.size(), 2u);
  EXPECT_EQ(s.qs_bc[0].type, 2);
  EXPECT_EQ(s.qs_bc[0].function[0], 1);
  EXPECT_EQ(s.qs_bc[0].function[1], 2);
  EXPECT_EQ(s.qs_bc[1].type, 0);
  // the preprocessor's conversion, written with 7 digits
  EXPECT_NEAR(s.qs_bc[1].rate[0], 0.0353 / zan::cubic_feet_per_cubic_metre, 1e-9);
  EXPECT_NEAR(s.qs_bc[1].rate[1], 0.0706 / zan::cubic_feet_per_cubic_metre, 1e-9);
  ASSERT_EQ(s.qs_bdf.size(), 4u);
  std::vector<std::pair<int, int>> pairs;
  for (const sol::QsBdf& f : s.qs_bdf) pairs.emplace_back(f.ID_BDF, f.ID_qs_nbd);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

}  // namespace
}  // namespace e2etest
