// The meteorological values of a temperature step: each series from the function of its own
// id, in any order of ids, and the defaults of the series without one.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "solver/boundaries/tem_met_series.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

// Two linear functions: 1 from 0.3 to 0.5, 2 from 20 to 30, over the first hour.
const std::vector<int> LTVF{1, 2, 1, 3, 2, 1};
const std::vector<double> TVFT{0.0, 3600.0, 0.0, 3600.0}, TVFY{0.3, 0.5, 20.0, 30.0}, TVFY2(4, 0.0);

TEST(TemMetSeries, EachSeriesByItsOwnId) {
  const struct {
    std::array<int, 6> ids;  // CC Tair TDew Pair WS Solar
    sol::MetValues expected;
  } rows[] = {
      {{1, 2, 0, 0, 0, 0}, {0.4, 25.0, 0.0, 1013.25, 0.0, 0.0}},
      {{0, 0, 0, 2, 0, 1}, {0.0, 0.0, 0.0, 25.0, 0.0, 0.4}},
      {{2, 2, 2, 2, 2, 2}, {25.0, 25.0, 25.0, 25.0, 25.0, 25.0}},
      {{-1, -1, -1, -1, -1, -1}, {0.0, 0.0, 0.0, 1013.25, 0.0, 0.0}},
  };
  for (const auto& r : rows) {
    sol::TemperatureBlock tb;
    tb.met_id = r.ids;
    const sol::MetValues met = sol::tem_met_series(tb, 1800.0, LTVF, TVFT, TVFY, TVFY2);
    const sol::MetValues& e = r.expected;
    EXPECT_NEAR(met.CC, e.CC, 1e-12) << r.ids[0];
    EXPECT_NEAR(met.Tair, e.Tair, 1e-12);
    EXPECT_NEAR(met.TDew, e.TDew, 1e-12);
    EXPECT_NEAR(met.Pair, e.Pair, 1e-12);
    EXPECT_NEAR(met.WS, e.WS, 1e-12);
    EXPECT_NEAR(met.Solar, e.Solar, 1e-12);
  }
}

}  // namespace
