// The sediment module: the grain-size helpers against hand values, nsed_allocate's shapes by
// condition, its refusals and the message and code of a request it cannot make, and the
// sediment stop's frame on the screen and in the run summary.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <vector>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;
using soltest::SolverTest;

constexpr double mm = 0.001;  // [m]

// Two classes, 0.25-0.5 mm and 0.5-1 mm.
const std::vector<double> low2{0.25 * mm, 0.5 * mm}, upp2{0.5 * mm, 1.0 * mm};

TEST(SedSizePercentile, HandValues) {
  struct Case {
    const char* what;
    std::vector<double> p;
    double F;
    double expected;
  };
  const Case cases[] = {
      {"d50 of halves: the top of class 1", {0.5, 0.5}, 0.5, 0.5 * mm},
      {"d90 of halves", {0.5, 0.5}, 0.9, std::pow(0.5, 0.2) * mm},
      {"F 0: the bottom of class 1", {0.5, 0.5}, 0.0, 0.25 * mm},
      {"F below 0, class 1 empty", {0.0, 1.0}, -0.1, 0.25 * mm},
      {"fractions short of F", {0.2, 0.3}, 0.9, std::sqrt(0.5 * mm * 1.0 * mm)},
      {"F in class 2 of an empty class 1", {0.0, 1.0}, 0.25, std::pow(0.5, 0.75) * mm},
  };
  for (const Case& c : cases) {
    const double d = sol::sed_size_percentile(c.p, c.F, low2, upp2);
    EXPECT_NEAR(d / c.expected, 1.0, 5e-12) << c.what;
  }
  EXPECT_NEAR(sol::sed_size_percentile(std::vector<double>{0.5, 0.5}, 0.9, low2, upp2), 0.870551e-3, 5e-10);
  // the power of 2.71828182846 is not exactly the bound it interpolates to
  EXPECT_NE(sol::sed_size_percentile(std::vector<double>{0.5, 0.5}, 0.5, low2, upp2), 0.5 * mm);
}

TEST(SedFinerFraction, HandValues) {
  // 0.5-1, 1-2 and 2-4 mm of 0.3, 0.2 and 0.5
  const std::vector<double> low{0.5 * mm, 1.0 * mm, 2.0 * mm}, upp{1.0 * mm, 2.0 * mm, 4.0 * mm}, p{0.3, 0.2, 0.5};
  EXPECT_EQ(sol::sed_finer_fraction(p, 0.5 * mm, low, upp), 0.0);
  EXPECT_EQ(sol::sed_finer_fraction(p, 0.1 * mm, low, upp), 0.0);
  EXPECT_EQ(sol::sed_finer_fraction(p, 4.0 * mm, low, upp), 1.0);
  EXPECT_EQ(sol::sed_finer_fraction(p, 9.0 * mm, low, upp), 1.0);
  EXPECT_NEAR(sol::sed_finer_fraction(p, std::sqrt(2.0) * mm, low, upp), 0.4, 1e-15);
  EXPECT_NEAR(sol::sed_finer_fraction(p, 2.0 * mm, low, upp), 0.5, 1e-15);  // the top of class 2
  // a diameter in the gap between 0.5-1 mm and 2-4 mm counts more than the class below it
  const std::vector<double> gap_low{0.5 * mm, 2.0 * mm}, gap_upp{1.0 * mm, 4.0 * mm}, half{0.5, 0.5};
  EXPECT_NEAR(sol::sed_finer_fraction(half, 1.5 * mm, gap_low, gap_upp), 0.5 * std::log(3.0) / std::log(2.0), 1e-15);
}

TEST(SedSizeMean, GeometricAndArithmetic) {
  const std::vector<double> d{0.5 * mm, 2.0 * mm};
  EXPECT_NEAR(sol::sed_size_mean(std::vector<double>{0.5, 0.5}, d), 1.0 * mm, 1e-18);
  EXPECT_NEAR(sol::sed_size_mean(std::vector<double>{0.0, 1.0}, d), 2.0 * mm, 1e-18);
  EXPECT_EQ(sol::sed_size_mean(std::vector<double>{0.0, 0.0}, d), 1.0);  // an empty distribution: 1 m
  EXPECT_EQ(sol::sed_size_mean({}, {}), 1.0);
  EXPECT_NEAR(sol::sed_size_mean_arith(std::vector<double>{0.25, 0.75}, d), 1.625 * mm, 1e-18);
  EXPECT_EQ(sol::sed_size_mean_arith({}, {}), 0.0);
}

struct SedimentModuleTest : SolverTest {};

template <class V>
std::size_t count(const V& v) {
  return v.size();
}

// Every array the mobile bed needs, with its extent; the optional groups only under their
// conditions.
TEST_F(SedimentModuleTest, AllocateShapesByCondition) {
  constexpr int ncell = 5, nface = 9, nbdf = 4, nlay = 3, nk = 2;
  sol::nsed_allocate(ncell, nface, nbdf, nlay, nk, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(sed.ncell, ncell);
  EXPECT_EQ(sed.nlay_max, nlay);
  EXPECT_EQ(sed.sed_nfract, nk);
  for (const auto* v : {&sed.DIAM_low, &sed.DIAM_upp, &sed.DIAM_medium, &sed.DEN_Bulk, &sed.solid_fraction, &sed.ressum1})
    EXPECT_EQ(count(*v), 2u);
  for (const std::size_t n : {count(sed.nalt), count(sed.thik_al), count(sed.alphad), count(sed.alphas),
                              count(sed.adapt_length), count(sed.dz_bed), count(sed.ero_dep), count(sed.slope_ratio)})
    EXPECT_EQ(n, 5u);
  EXPECT_EQ(sed.nlay.size(), 5u);
  EXPECT_EQ(count(sed.lay_thick), 15u);
  for (const auto* v : {&sed.P_bed, &sed.P_bed_old, &sed.bed_solid_fraction, &sed.bed_solid_fraction_old})
    EXPECT_EQ(count(*v), 30u);
  for (const std::size_t n : {count(sed.sed_conc), count(sed.fall_vel), count(sed.sed_load), count(sed.sed_load_old),
                              count(sed.sed_capacity), count(sed.bed_exchange), count(sed.susp_frac),
                              count(sed.sed_vel_ratio), count(sed.Ve), count(sed.Vd)})
    EXPECT_EQ(n, 10u);
  EXPECT_EQ(count(sed.bedload_dir), 18u);
  EXPECT_EQ(count(sed.qs_face), 18u);
  EXPECT_EQ(count(sed.bdf_sed), 8u);
  EXPECT_TRUE(sed.qs_bc.empty() && sed.qs_bdf.empty() && sed.qs_bc_state.empty());
  EXPECT_TRUE(sed.LTVF.empty() && sed.TVFT.empty() && sed.LFUNC.empty() && sed.XFUNC.empty());
  EXPECT_TRUE(sed.prt_point.empty() && sed.conc_tot.empty() && sed.sed_add_zone.empty());
  // the reader's own arrays are not made here
  EXPECT_TRUE(sed.mod_sed_cap.empty() && sed.cohesive_type.empty() && sed.CELL_SOIL.empty());

  SetUp();
  sed.prt_npoint = 2;
  sed.n_sediment_addition = 2;
  sed.size_sediment_addition = 7;
  sol::run.MOD_TURBIDITY = 1;
  sol::nsed_allocate(ncell, nface, nbdf, 1, nk, 2, 3, 4, 11, 2, 6);
  EXPECT_EQ(count(sed.lay_thick), 5u);  // an active layer alone
  EXPECT_EQ(count(sed.P_bed), 10u);
  EXPECT_EQ(sed.qs_bc.size(), 2u);
  EXPECT_EQ(sed.qs_bdf.size(), 3u);
  EXPECT_EQ(sed.qs_bc_state.size(), 2u);
  EXPECT_EQ(sed.LTVF.size(), 12u);
  EXPECT_EQ(count(sed.TVFT), 11u);
  EXPECT_EQ(count(sed.TVFY), 11u);
  EXPECT_EQ(count(sed.TVFY2), 1u);
  EXPECT_EQ(sed.LFUNC.size(), 6u);
  EXPECT_EQ(count(sed.XFUNC), 6u);
  EXPECT_EQ(count(sed.YFUNC), 6u);
  EXPECT_EQ(sed.prt_point.size(), 2u);
  EXPECT_EQ(sed.sed_add_zone.size(), 2u);
  EXPECT_EQ(sed.sed_add_cells.size(), 7u);
  EXPECT_EQ(sed.conc_tot, std::vector<double>(5, 0.0));

  // an index table without points; a general function of one point has no value tables
  SetUp();
  sol::nsed_allocate(ncell, nface, nbdf, 2, nk, 0, 0, 1, 0, 1, 1);
  EXPECT_EQ(sed.LTVF.size(), 3u);
  EXPECT_TRUE(sed.TVFT.empty() && sed.TVFY2.empty());
  EXPECT_EQ(sed.LFUNC.size(), 3u);
  EXPECT_TRUE(sed.XFUNC.empty() && sed.YFUNC.empty());
}

// The mesh-sized arrays come as zero pages, none of them written: made again over arrays a
// run has written, of the same extents, every value is zero again.
TEST_F(SedimentModuleTest, AllocateAgainGivesZeros) {
  constexpr int ncell = 5, nface = 9, nbdf = 4, nlay = 3, nk = 2;
  sol::nsed_allocate(ncell, nface, nbdf, nlay, nk, 0, 0, 0, 0, 0, 0);
  const auto arrays = {&sed.nalt, &sed.lay_thick, &sed.P_bed, &sed.P_bed_old, &sed.bed_solid_fraction,
                       &sed.bed_solid_fraction_old, &sed.fall_vel, &sed.sed_capacity, &sed.alphad, &sed.alphas,
                       &sed.adapt_length, &sed.bedload_dir, &sed.bed_exchange, &sed.dz_bed, &sed.bdf_sed,
                       &sed.susp_frac, &sed.sed_vel_ratio, &sed.slope_ratio, &sed.Ve, &sed.Vd};
  for (auto* v : arrays) std::fill(v->begin(), v->end(), 7.0);
  std::fill(sed.nlay.begin(), sed.nlay.end(), 3);
  sol::nsed_allocate(ncell, nface, nbdf, nlay, nk, 0, 0, 0, 0, 0, 0);
  for (const auto* v : arrays) {
    ASSERT_FALSE(v->empty());
    EXPECT_TRUE(std::all_of(v->begin(), v->end(), [](double x) { return x == 0.0; }));
  }
  EXPECT_TRUE(std::all_of(sed.nlay.begin(), sed.nlay.end(), [](int n) { return n == 0; }));
}

// A request that cannot be made stops the run with the first failing group's message and
// code, before anything is made; the bed-zone records cap the classes and the layers.
TEST_F(SedimentModuleTest, AllocateRefusals) {
  struct Case {
    int ncell, nface, nlay, nk, n_tvf, n_func;
    const char* message;
    long code;
  };
  const int most = std::numeric_limits<int>::max(), huge = most / 2;
  const Case cases[] = {
      {300'000'000, 10, 10, 2, 0, 0, "Error in allocating Array Group 1", 1},
      {200'000'000, 10, 10, 20, 0, 0, "Error in allocating Array Group 2", 1},
      {10, most, 2, 2, 0, 0, "Error in allocating Array Group 4", 4},
      {10, 10, 2, 2, huge, 0, "Error in allocating LTVF Array", 7},
      {10, 10, 2, 2, 0, huge, "Error in allocating LFUNC Array", 7},
      {10, 10, 2, 21, 0, 0, "Stopped in nsed_allocate: more than 20 size classes", 21},
      {10, 10, 11, 2, 0, 0, "Stopped in nsed_allocate: more than 10 bed layers", 11},
  };
  for (const Case& c : cases) {
    SetUp();
    soltest::expect_stop([&] { sol::nsed_allocate(c.ncell, c.nface, 4, c.nlay, c.nk, 0, 0, c.n_tvf, 0, c.n_func, 0); },
                         c.message, c.code);
    EXPECT_TRUE(sed.DIAM_low.empty() && sed.nalt.empty()) << c.message;
  }
}

// Before the first sediment step the stop's second copy goes to the run summary; the run
// ends with a non-zero status and the frame written once in each place.
TEST_F(SedimentModuleTest, SedimentStopFramesOnScreenAndInTheSummary) {
  open_summary();
  const int status = zan::run_program([] { sol::sed_error_stop("Stopped in nsed_read_input QS_", 8); }, sol::write_stop);
  EXPECT_EQ(status, zan::stop_exit_status);
  const std::string block =
      "\n********************************************\n"
      "*  Program stopped due to the following: \n"
      "*    Stopped in nsed_read_input QS_\n"
      "*      Error Code is:        8\n"
      "********************************************\n\n";
  EXPECT_EQ(screen.str(), block);
  EXPECT_EQ(soltest::read_file(dir / "case_OUT.dat"), block);
}

}  // namespace
