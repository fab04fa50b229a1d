// The spectral grids: directions about Ang_Mean with the mean-angle check, the logarithmic
// frequency grid with its printed lines and tail factors, the extended grid of the
// quadruplet term, and the width of a single direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

TEST_F(WaveTest, DirectionsAboutTheMeanAngle) {
  build();
  EXPECT_DOUBLE_EQ(waves.dtheta, 20.0 * pi / 180.0);
  ASSERT_EQ(waves.theta.size(), 5u);
  EXPECT_DOUBLE_EQ(waves.theta.front(), -40.0 * pi / 180.0);
  EXPECT_NEAR(waves.theta.back(), 40.0 * pi / 180.0, 1e-15);
  EXPECT_NE(printed().find("\n ==> Mean Angle computed from Ang_Min and Ang_Max:     0.00000E+00\n"),
            std::string::npos);

  // four directions put 13.33 degrees in the middle place: the grid cannot be centred
  SetUp();
  w.n_theta = 4;
  const zan::Stop stop = testsupport::stop_of([&] { build(); });
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_NE(screen.str().find(" ==> Mean Angle computed from Ang_Min and Ang_Max:     1.33333E+01\n\n"
                              "===> Error Stop\n"
                              "     Mean wave angle user entered does not equal the mean of the min and max anlges "
                              "in the input file\n"),
            std::string::npos)
      << screen.str();
}

TEST_F(WaveTest, LogarithmicFrequencies) {
  build();
  EXPECT_NEAR(waves.dlnsigma, std::log(10.0) / 10.0, 1e-15);
  ASSERT_EQ(waves.sigma.size(), 11u);
  EXPECT_DOUBLE_EQ(waves.sigma.front(), 0.1 * pi);
  EXPECT_NEAR(waves.sigma.back(), pi, 1e-13);
  for (std::size_t j = 1; j < waves.sigma.size(); ++j)
    EXPECT_NEAR(waves.sigma[j] / waves.sigma[j - 1], std::pow(10.0, 0.1), 1e-13);
  const std::string out = printed();
  EXPECT_NE(out.find("\n ==> Mean Frequency computed from Freq_Min and Freq_Max:     1.58114E-01\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n ==> Frequency space Min and Max points:     5.00000E-02    5.00000E-01\n"), std::string::npos)
      << out;
  EXPECT_NEAR(waves.tail_m0, 0.2440116, 5e-8);
  EXPECT_NEAR(waves.tail_mm1, 0.1680024, 5e-8);
  EXPECT_NEAR(waves.tail_m1, 0.4019173, 5e-8);
  EXPECT_TRUE(waves.y_sigma_extended.empty());

  // the quadruplet term runs 5/3 of the top frequency past it: three ratio steps, plus one
  SetUp();
  w.src_quad = 1;
  build();
  EXPECT_EQ(waves.n_sigma_ext, 15);
  EXPECT_EQ(waves.i_sigma_max, 13);
  ASSERT_EQ(waves.y_sigma_extended.size(), 15u);
  EXPECT_DOUBLE_EQ(waves.y_sigma_extended[10], waves.sigma[10]);
  EXPECT_NEAR(waves.y_sigma_extended[14] / waves.y_sigma_extended[13], std::pow(10.0, 0.1), 1e-13);
  EXPECT_GE(waves.y_sigma_extended[12], waves.sigma[10] / 0.75);
  EXPECT_LT(waves.y_sigma_extended[11], waves.sigma[10] / 0.75);
}

// One direction is Ang_Mean with width 1 and no mean-angle line; one frequency is the peak
// frequency with dlnsigma 1 (the tails of a = sqrt(e) - 1).
TEST_F(WaveTest, SingleDirectionAndFrequency) {
  w.n_theta = 1;
  w.Ang_Mean = 30.0;
  w.n_sigma = 1;
  build(3);
  ASSERT_EQ(waves.theta.size(), 1u);
  EXPECT_DOUBLE_EQ(waves.theta[0], 30.0 * pi / 180.0);
  EXPECT_EQ(waves.dtheta, 1.0);
  EXPECT_DOUBLE_EQ(waves.sigma[0], 0.2 * pi);
  EXPECT_EQ(waves.dlnsigma, 1.0);
  const double a = std::sqrt(std::exp(1.0)) - 1.0;
  EXPECT_DOUBLE_EQ(waves.tail_m0, 1.0 / (3.0 * (3.0 * a + 1.0)));
  EXPECT_EQ(printed().find("Mean Angle"), std::string::npos);
  EXPECT_EQ(waves.action.size(), 3u);
  EXPECT_TRUE(waves.dir_matrix.empty());  // no inner direction to solve for
}

}  // namespace
