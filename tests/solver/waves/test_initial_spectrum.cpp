// The initial and boundary spectrum: the distributions in frequency and direction, the
// height the field is scaled to (as printed), the wet and dry cells, the user spectrum file
// with its refusals, and the single-frequency and single-direction cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/waves/coast_initial_spectrum.hpp"
#include "tests/solver/waves/wave_fixture.hpp"

namespace {

using wavetest::pi;
using wavetest::waves;
using wavetest::WaveTest;

struct SpectrumTest : WaveTest {
  // The grids of `wet.size()` cells and the initial field on them; the printed height.
  std::string initial_height(const std::vector<int>& wet = {1}) {
    build(static_cast<int>(wet.size()));
    printed();
    sol::coast_initial_spectrum(w, wet);
    const std::string out = printed();
    const std::string head = " ==> Significant Wave Height (m) of the initial wave field: ";
    const std::size_t p = out.find(head);
    EXPECT_NE(p, std::string::npos) << out;
    return p == std::string::npos ? "" : out.substr(p + head.size(), 15);
  }
};

// JONSWAP with HAT spreading, a Gaussian with COS2S of S 2.7 (its integer part, 2: the
// spreading goes as cos^4 of half the angle): both carry the height asked, peak at the bin
// of 0.1 Hz and spread over the directions with unit integral.
TEST_F(SpectrumTest, HeightPeakAndSpreading) {
  for (const int type : {2, 1}) {
    SetUp();
    w.freq_type = type;
    w.Freq_STD = 0.02;
    w.angle_type = type == 1 ? 1 : 0;
    w.S_Para = 2.7;
    EXPECT_EQ(initial_height(), "    1.50000E+00") << type;
    std::vector<double> E(11);
    for (int j = 1; j <= 11; ++j) E[static_cast<std::size_t>(j - 1)] = waves.action_bc[waves.bin(3, j)];
    for (std::size_t j = 0; j < E.size(); ++j) E[j] *= waves.sigma[j];
    EXPECT_EQ(std::max_element(E.begin(), E.end()) - E.begin(), 3) << type;  // 0.0998 Hz
    const std::vector<double> D = sol::wave_angle_distribution(w);
    double integral = 0.0;
    for (std::size_t i = 0; i + 1 < D.size(); ++i) integral += 0.5 * (D[i] + D[i + 1]) * waves.dtheta;
    EXPECT_NEAR(integral, 1.0, 1e-14) << type;
    for (int i = 1; i <= 5; ++i) {
      const double half = 0.5 * waves.theta[static_cast<std::size_t>(i - 1)];
      const double shape = type == 1 ? std::pow(std::cos(half), 4) : 1.0;
      EXPECT_NEAR(waves.action_bc[waves.bin(i, 4)] / waves.action_bc[waves.bin(3, 4)], shape, 1e-14) << i;
    }
  }
}

// The initial field: the boundary spectrum in the wet cells, nothing in the dry ones.
TEST_F(SpectrumTest, DryCellsHoldNone) {
  initial_height({1, 0, 1});
  double largest = 0.0;
  for (int j = 1; j <= 11; ++j)
    for (int i = 1; i <= 5; ++i) {
      const double a = waves.action_bc[waves.bin(i, j)];
      largest = std::max(largest, a);
      EXPECT_EQ(waves.action[waves.at(1, i, j)], a);
      EXPECT_EQ(waves.action[waves.at(3, i, j)], a);
      EXPECT_EQ(waves.action[waves.at(2, i, j)], 0.0);
    }
  EXPECT_GT(largest, 0.0);
}

// NO_WAVE is a still sea, on a grid of several frequencies or of one; one frequency of a
// spectrum carries the whole height, in one direction too.
TEST_F(SpectrumTest, NoWaveAndSingleBins) {
  const struct {
    int freq_type, n_sigma, angle_type, n_theta;
    std::string height;
  } rows[] = {
      {0, 11, 0, 5, "    0.00000E+00"},
      {0, 1, 1, 5, "    0.00000E+00"},
      {2, 1, 1, 5, "    1.50000E+00"},
      {2, 1, 1, 1, "    1.50000E+00"},
      {1, 3, 1, 1, "    1.50000E+00"},  // trapezoids over three frequencies
      {2, 11, 0, 1, "    1.50000E+00"},  // bin sums: one direction of width 1
  };
  for (const auto& r : rows) {
    SetUp();
    w.freq_type = r.freq_type;
    w.Freq_STD = 0.05;
    w.n_sigma = r.n_sigma;
    w.angle_type = r.angle_type;
    w.S_Para = 2.0;
    w.n_theta = r.n_theta;
    EXPECT_EQ(initial_height(), r.height) << r.freq_type << " " << r.n_sigma << " " << r.n_theta;
    for (double a : waves.action) EXPECT_TRUE(std::isfinite(a));
  }
}

// A user spectrum: comments and blank lines anywhere, the first value below the file's
// range, the last above it, linear in between; its height by trapezoids and its peak, the
// first of two equal maxima, are printed, and the field takes that height; a file of zeros
// gives a calm sea.
TEST_F(SpectrumTest, UserSpectrumFile) {
  soltest::write_file(dir / "user spectrum.dat",
                      "// frequency density\n  0.08 1.0\n! the peak\n\n0.1 4.0\n 0.12, 4.0\n// tail\n0.2 2.0\n");
  w.freq_type = 10;
  w.spectrum_file = "user spectrum.dat";
  build();
  const std::vector<double> E = sol::wave_freq_distribution(w);
  EXPECT_EQ(E.front(), 1.0);  // 0.05 Hz
  EXPECT_EQ(E.back(), 2.0);   // 0.5 Hz
  const double f4 = waves.sigma[3] / (2.0 * pi);  // 0.0998 Hz
  EXPECT_NEAR(E[3], 1.0 + 3.0 * (f4 - 0.08) / 0.02, 1e-12);
  const std::string out = printed();
  EXPECT_NE(out.find("\n *** Information: Read energy spectrum file ... Number of (Freq Ewave) data points =   4\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n *** Information: significant wave height(m) & peak frequency(Hz) based on input spectrum = "
                     "    2.4331E+00    1.0000E-01\n"),
            std::string::npos)
      << out;
  EXPECT_DOUBLE_EQ(w.Wave_Height, 4.0 * std::sqrt(0.37));
  SetUp();
  soltest::write_file(dir / "user spectrum.dat", "0.08 1.0\n0.1 4.0\n0.12 4.0\n0.2 2.0\n");
  w.freq_type = 10;
  w.spectrum_file = "user spectrum.dat";
  EXPECT_EQ(initial_height(), "    2.43311E+00");
  // a file of no waves, off the grid or not, is a calm sea
  SetUp();
  soltest::write_file(dir / "user spectrum.dat", "0.6 0\n0.7 0\n");
  w.freq_type = 10;
  w.spectrum_file = "user spectrum.dat";
  EXPECT_EQ(initial_height(), "    0.00000E+00");
}

TEST_F(SpectrumTest, Refusals) {
  std::string many;
  for (int k = 1; k <= 501; ++k) many += std::to_string(0.001 * k) + " 1.0\n";
  const struct {
    int freq_type, angle_type;
    std::string file;  // text of spectrum.dat; none when empty
    std::string message;
    long code;
  } rows[] = {
      {10, 0, "", "", 0},  // no file: a plain stop
      {10, 0, "// one line\n0.1 1.0\n\n", "Stopped in coast_wave_solver: energy spectrum file spectrum.dat holds fewer "
                                          "than two data lines", 1},
      {10, 0, many, "coast_freq size exceeded 500 in coast_wave_solve", 501},
      {10, 0, "0.1 1.0\n0.2\n", "Stopped in coast_wave_solver: energy spectrum file spectrum.dat does not read at line "
                                "2: a value is left out", 2},
      {10, 0, "0.1 1.0\n0.2 -1\n", "Stopped in coast_wave_solver: energy spectrum file spectrum.dat holds a negative "
                                   "variance density at line 2", 2},
      // a spectrum that misses the grid of 0.05 to 0.5 Hz, one of waves no sea holds
      {10, 0, "// f E\n0.6 0.2\n0.7 1.0\n0.9 0.1\n",
       "Stopped in coast_wave_solver: energy spectrum file spectrum.dat peaks at 0.7 Hz (line 3), outside the frequency "
       "grid Freq_Min = 0.05 Hz to Freq_Max = 0.5 Hz; its frequencies run from 0.6 to 0.9 Hz",
       3},
      {10, 0, "0.05 0.1\n0.1 1e300\n0.2 0.3\n",
       "Stopped in coast_wave_solver: energy spectrum file spectrum.dat holds waves of 1.095e+150 m, above the 100 m no "
       "sea holds: a density of 1e+300 m2/Hz at 0.1 Hz, line 2",
       2},
      {3, 0, "", "Stopped in coast_wave_solver wave_freq_distribution", 3},
      {2, 2, "", "Stopped in coast_wave_solver wave_angle_distribution", 2},
  };
  for (const auto& r : rows) {
    SetUp();
    w.freq_type = r.freq_type;
    w.angle_type = r.angle_type;
    w.spectrum_file = "spectrum.dat";
    if (!r.file.empty()) soltest::write_file(dir / "spectrum.dat", r.file);
    build();
    const zan::Stop stop = testsupport::stop_of([&] { sol::coast_initial_spectrum(w, std::vector<int>{1}); });
    if (r.message.empty()) {
      EXPECT_EQ(stop.kind, zan::Stop::plain);
      EXPECT_NE(screen.str().find("\n *** ERROR: unable to open the Energy Spectrum File; file name =spectrum.dat\n"),
                std::string::npos)
          << screen.str();
      continue;
    }
    EXPECT_EQ(std::string(stop.what()), r.message);
    EXPECT_EQ(stop.code, r.code) << r.message;
  }
}

}  // namespace
