// The face-velocity file: a golden file on the mixed fixture (momentum coefficients 0, so
// that every face velocity is the interpolation of its cells, walls 0), the
// names by output index and of steady runs, SI units whatever the output unit, and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/results/map_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::run;
using soltest::read_file;

struct FaceVelocityTest : resultstest::MixedMapTest {
  std::string write(int index) {
    run.ITAPE_int[0] = index;
    sol::face_velocity_file();
    return read_file(dir / ("case_faceV" + std::to_string(index) + ".dat"));
  }
};

TEST_F(FaceVelocityTest, GoldenFileInSiUnitsWhateverTheOutputUnit) {
  const std::string golden = read_file(soltest::fixture("results/case_faceV.dat"));
  EXPECT_EQ(write(7), golden);
  resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7, 8}, true);
  EXPECT_EQ(write(10), golden);
}

// The face between the wet cells 1 and 2 (vertices 1 and 6, midpoint (0.5, 0.5)) carries
// their velocities interpolated to it; its line has six fields of 18 after one blank.
TEST_F(FaceVelocityTest, InterpolatedFaceVelocities) {
  std::istringstream in(write(1));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, " X(m) Y(m) Zbed(m) U(m/s) V(m/s) VelMag(m/s)");
  int found = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.size(), 1 + 6 * 18u) << line;
    std::istringstream items(line);
    double x, y, z, u, v, speed;
    items >> x >> y >> z >> u >> v >> speed;
    EXPECT_NEAR(speed, std::hypot(u, v), 1e-8);
    if (x != 0.5 || y != 0.5) continue;
    ++found;
    EXPECT_NEAR(u, 0.45, 1e-8);  // cells 1 and 2 are mirror images about the face
    EXPECT_NEAR(v, -0.05, 1e-8);
  }
  EXPECT_EQ(found, 1);
}

TEST_F(FaceVelocityTest, NamesAndStops) {
  write(9999);
  write(0);
  soltest::expect_stop([&] { write(10000); }, "Stopped in output_faceV", 10000);
  run.ITRANS = 0;
  sol::face_velocity_file();
  EXPECT_TRUE(fs::exists(dir / "case_faceV.dat"));
  run.ITRANS = 1;
  fs::create_directory(dir / "case_faceV3.dat");
  soltest::expect_stop([&] { write(3); }, "\n *** ERROR: unable to open _faceV.dat named case_faceV3.dat");
}

}  // namespace
