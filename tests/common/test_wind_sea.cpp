// The wind sea's figures that the programs choose a wave step and bound a wave field by,
// against the wave model's formulas worked by hand: the fully developed height 0.24 U10^2/g,
// the wind input's growth rate at the highest frequency, and half its inverse as the step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/wind_sea.hpp"

namespace {

TEST(WindSea, FullyDevelopedHeightGrowthRateAndStableStep) {
  EXPECT_NEAR(zan::fully_developed_height(10.0), 2.44698, 1e-5);
  EXPECT_NEAR(zan::fully_developed_height(20.0), 4.0 * zan::fully_developed_height(10.0), 1e-12);
  // 10 m/s: Cd = 1.3427e-3, u* = 0.36643 m/s; at 1 Hz k = 4.0251 1/m and
  // 0.25 (1.28/1025) 2 pi (28 u* k/(2 pi) - 1) = 0.010931 1/s
  const struct {
    double U10, f_max, rate;
  } cases[] = {{10.0, 1.0, 0.0109314}, {10.0, 0.5, 0.0022424}, {20.0, 1.0, 0.0281836}, {0.0, 1.0, 0.0},
               // 28 u* k/sigma below 1: the wind is too weak to grow these waves
               {0.1, 0.2, 0.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(zan::largest_wind_growth_rate(c.U10, c.f_max), c.rate, 1e-6) << c.U10 << " " << c.f_max;
    if (c.rate > 0.0)
      EXPECT_NEAR(zan::stable_wind_wave_step(c.U10, c.f_max), 0.5 / c.rate, 1e-4 / c.rate) << c.U10;
    else
      EXPECT_EQ(zan::stable_wind_wave_step(c.U10, c.f_max), std::numeric_limits<double>::infinity());
  }
  EXPECT_NEAR(zan::stable_wind_wave_step(10.0, 1.0), 45.74, 0.01);
}

}  // namespace
