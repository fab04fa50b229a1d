// Splines, general tables and time-value functions against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "solver/input/spline.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

// Passes 1e30 for both end slopes, which asks spline_setup for natural ends, with zero second
// derivative there, rather than for a clamped slope. u is only work space, dropped on return.
std::vector<double> natural_y2(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> y2(x.size()), u(x.size());
  sol::spline_setup(x, y, y2, u, 1e30, 1e30);
  return y2;
}

TEST(SplineTest, LinearTableHoldsItsEndsAndHitsItsPoints) {
  // All-zero second derivatives go with mode 1, which joins the points by straight lines: t = 15
  // gives 100 - 50/2 = 75. Outside the table the nearest end value holds, so -3 gives 0 and 25
  // gives 50.
  const std::vector<double> x{0, 10, 20}, y{0, 100, 50}, y2(3, 0.0);
  const struct {
    double t, value;
  } rows[] = {{5, 50}, {-3, 0}, {25, 50}, {10, 100}, {15, 75}, {20, 50}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(sol::spline_eval(x, y, y2, 1, r.t), r.value) << r.t;
}

TEST(SplineTest, NaturalCubicReproducesALineEvenOutsideTheTable) {
  const std::vector<double> x{0, 1, 3}, y{1, 3, 7};  // y = 2x + 1
  const std::vector<double> y2 = natural_y2(x, y);
  // Unlike mode 1, mode 2 carries on the end segment instead of holding the end value: t = -2 must
  // give -3, not 1.
  for (double t : {-2.0, 0.5, 2.0, 4.5}) EXPECT_NEAR(sol::spline_eval(x, y, y2, 2, t), 2 * t + 1, 1e-12) << t;
}

TEST(SplineTest, NaturalCubicThroughAParabolaMatchesTheHandSolution) {
  // points of y = x^2 at 0, 1, 2: natural ends give y2 = (0, 3, 0), and at t = 0.5
  // a = b = 0.5: 0.5*0 + 0.5*1 + (-0.375*0 - 0.375*3)/6 = 0.3125
  const std::vector<double> x{0, 1, 2}, y{0, 1, 4};
  const std::vector<double> y2 = natural_y2(x, y);
  // With unit spacing and zero ends, the one interior equation is (2/3) y2[1] = (4 - 1) - (1 - 0)
  // = 2, hence 3.
  EXPECT_DOUBLE_EQ(y2[1], 3.0);
  EXPECT_DOUBLE_EQ(sol::spline_eval(x, y, y2, 2, 0.5), 0.3125);
}

TEST(SplineTest, ClampedEndSlopesAreHonoured) {
  // a cubic through y = x^3 at 0, 1, 2 with its true end slopes 0 and 12 is exact
  const std::vector<double> x{0, 1, 2}, y{0, 1, 8};
  std::vector<double> y2(3), u(3);
  sol::spline_setup(x, y, y2, u, 0.0, 12.0);
  // The end slopes matter here: natural ends would give y2[1] = 9 and a value of 3.9375 instead of
  // 1.5^3 = 3.375.
  EXPECT_NEAR(sol::spline_eval(x, y, y2, 2, 1.5), 3.375, 1e-12);
}

TEST(SplineTest, BadTablesAndFitCodesStop) {
  const std::vector<double> one{1}, y1{2}, z1{0};
  const std::vector<double> same{1, 1}, y2v{2, 3}, z2{0, 0};
  using soltest::expect_stop;
  expect_stop([&] { sol::spline_eval(one, y1, z1, 1, 0.5); }, "Stopped in spline.f90 H", 1);
  expect_stop([&] { sol::spline_eval(same, y2v, z2, 1, 0.5); }, "Stopped in spline.f90 H", 1);
  const std::vector<double> x{0, 1};
  // The table is a good one, so the stop can only come from the fit code 3.
  expect_stop([&] { sol::spline_eval(x, y2v, z2, 3, 0.5); }, "Stopped in spline.f90 IFIT", 2);
}

TEST(FunctionGTest, LogLogIsAPowerLawOrLinearInLogX) {
  const std::vector<double> x{1, 100}, none{0, 0};
  const std::vector<double> power{1, 10000}, small_start{0, 10};
  // In logs the slope is 4/2 = 2, so the value is 10^2.
  EXPECT_NEAR(sol::function_g(2, 10, x, power, none, 1), 100.0, 1e-9);
  // A first y of 0 has no logarithm, so y runs linearly in log x: 10 lies halfway from 1 to 100,
  // giving half of 10.
  EXPECT_NEAR(sol::function_g(2, 10, x, small_start, none, 1), 5.0, 1e-12);
  EXPECT_DOUBLE_EQ(sol::function_g(1, 50.5, x, power, none, 1), 5000.5);
  soltest::expect_stop([&] { sol::function_g(3, 1, x, power, none, 1); }, "Stopped in function_g.f90", 3);
  const std::vector<double> same{5, 5};
  soltest::expect_stop([&] { sol::function_g(2, 5, same, power, none, 1); }, "Stopped in function_g.f90 H", 1);
}

TEST(TvfValueTest, TablesAndAnalyticSeries) {
  // function 1: linear table of 2 points from point 1; function 2: analytic from point 3;
  // function 3: analytic from point 11
  const std::vector<int> LTVF{1, 2, 1, 3, 8, -1, 11, 8, -1};
  std::vector<double> T(18, 0.0), Y(18, 0.0), Y2(18, 0.0);
  T[0] = 0, T[1] = 100, Y[0] = 1, Y[1] = 3;
  T[2] = 2.0;  // c1 = 2
  // Point 11 is index 10 counted from 0, so c7 sits at index 16.
  T[10 + 6] = 1.0;  // c7 = 1, c8 = 0: cos(0)
  EXPECT_DOUBLE_EQ(sol::tvf_value(50, 1, LTVF, T, Y, Y2), 2.0);
  EXPECT_DOUBLE_EQ(sol::tvf_value(1234.5, 2, LTVF, T, Y, Y2), 2.0);
  EXPECT_DOUBLE_EQ(sol::tvf_value(77.0, 3, LTVF, T, Y, Y2), 1.0);
  // c1 + c2 t + c3 t^c4 + c5 sin(c6 t) + c7 cos(c8 t) with every term
  std::copy_n(std::begin({1.0, 0.5, 2.0, 2.0, 3.0, 0.25, 4.0, 0.5}), 8, T.begin() + 2);
  const double t = 3.0;
  EXPECT_DOUBLE_EQ(sol::tvf_value(t, 2, LTVF, T, Y, Y2),
                   1.0 + 0.5 * t + 2.0 * std::pow(t, 2.0) + 3.0 * std::sin(0.25 * t) + 4.0 * std::cos(0.5 * t));
}

TEST(TvfValueTest, FunctionsAndPointsOutsideTheTablesStop) {
  const std::vector<int> LTVF{1, 2, 1, 5, 2, 1};  // function 2 runs past the 5 points
  const std::vector<double> T(5, 0.0), Y(5, 0.0), Y2(5, 0.0);
  // Two functions are listed, so 0 and 3 lie just outside the range; with the smallest int, even
  // id - 1 would overflow if taken before the range check.
  for (const int id : {0, 3, std::numeric_limits<int>::min()})
    soltest::expect_stop([&] { sol::tvf_value(1.0, id, LTVF, T, Y, Y2); },
                         "Stopped in tvf_value: no time-value function", id);
  soltest::expect_stop([&] { sol::tvf_value(1.0, 2, LTVF, T, Y, Y2); },
                       "Stopped in tvf_value: points outside the tables", 2);
}

TEST(InterpTableTest, ClampsAndInterpolates) {
  const std::vector<double> x{1, 2, 4}, y{10, 20, 0};
  const struct {
    double t, value;
  } rows[] = {{1, 10}, {0, 10}, {4, 0}, {9, 0}, {1.5, 15}, {3, 10}, {2, 20}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(sol::interp_table(x, y, r.t), r.value) << r.t;
  const std::vector<double> one_x{5}, one_y{7};
  // A single point leaves no interval to interpolate in, yet its value is returned for any t,
  // where spline_eval stops.
  EXPECT_DOUBLE_EQ(sol::interp_table(one_x, one_y, 100), 7);
}

}  // namespace
