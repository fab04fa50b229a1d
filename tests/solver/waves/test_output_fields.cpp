// The mean direction and the peak frequency that the maps show: a spectrum in one interior
// or edge direction, a cell without waves, a dry cell, one direction and frequency, and the
// peak of a cell with ties.
#include <gtest/gtest.h>

#include <vector>

#include "solver/waves/coast_wave_output_fields.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

constexpr double degrees = 180.0 / pi;

struct OutputFieldsTest : WaveTest {
  std::vector<double> direction;
  // Cell c's action: `a` in direction i of every frequency.
  void in_direction(int c, int i, double a) {
    for (int j = 1; j <= waves.n_sigma; ++j) waves.action[waves.at(c, i, j)] = a;
  }
  void directions(const std::vector<int>& wet) {
    direction.assign(wet.size(), -1.0);
    sol::coast_wave_output_fields(wet, direction);
  }
};

TEST_F(OutputFieldsTest, MeanDirection) {
  w.Ang_Mean = 30.0;
  w.Ang_Min = -10.0;
  w.Ang_Max = 70.0;  // 20 degrees apart: -10, 10, 30, 50, 70
  build(5);
  in_direction(1, 2, 3.0);   // interior: the two intervals either side weigh the same
  in_direction(2, 5, 3.0);   // edge: the midpoint of its only interval
  in_direction(3, 2, 1.0);   // two directions, the second with twice the action
  in_direction(3, 4, 2.0);
  in_direction(5, 2, 3.0);   // dry
  directions({1, 1, 1, 1, 0});
  EXPECT_NEAR(direction[0], 10.0, 1e-9);
  EXPECT_NEAR(direction[1], 60.0, 1e-9);
  EXPECT_NEAR(direction[2], (10.0 * 1.0 + 50.0 * 2.0) / 3.0, 1e-9);
  EXPECT_EQ(direction[3], 0.0);  // no action
  EXPECT_EQ(direction[4], 0.0);
}

// One frequency: the direction intervals alone; one direction and one frequency: that
// direction whatever the action.
TEST_F(OutputFieldsTest, SingleFrequencyOrDirection) {
  w.n_sigma = 1;
  build(2);
  in_direction(1, 4, 1.0);
  directions({1, 1});
  EXPECT_NEAR(direction[0], 20.0, 1e-9);
  EXPECT_EQ(direction[1], 0.0);
  SetUp();
  w.n_sigma = 1;
  w.n_theta = 1;
  w.Ang_Mean = 135.0;
  build(2);
  directions({1, 0});
  EXPECT_NEAR(direction[0], 135.0, 1e-12);
  EXPECT_EQ(direction[1], 0.0);
  // one direction over several frequencies: that direction for any spectrum, 0 for none
  SetUp();
  w.n_theta = 1;
  w.Ang_Mean = -45.0;
  build(2);
  in_direction(1, 1, 0.5);
  directions({1, 1});
  EXPECT_NEAR(direction[0], -45.0, 1e-9);
  EXPECT_EQ(direction[1], 0.0);
}

// The bin of most energy dtheta dlnsigma sigma^2 sum N: the action of a bin counts with its
// frequency squared; equal bins give the higher frequency, so a cell without waves the last.
TEST_F(OutputFieldsTest, PeakFrequency) {
  build(3);
  const auto f = [](int j) { return waves.sigma[static_cast<std::size_t>(j - 1)] / (2.0 * pi); };
  waves.action[waves.at(1, 2, 4)] = 1.0;
  waves.action[waves.at(1, 5, 3)] = 1.4;  // less energy than bin 4: (0.0794/0.1)^2 1.4 < 1
  EXPECT_DOUBLE_EQ(sol::coast_cell_freq_spectrum(1), f(4));
  waves.action[waves.at(2, 3, 7)] = 0.5;
  EXPECT_DOUBLE_EQ(sol::coast_cell_freq_spectrum(2), f(7));
  EXPECT_DOUBLE_EQ(sol::coast_cell_freq_spectrum(3), f(11));  // every bin ties at 0
}

}  // namespace
