// The result dispatcher on the shared fixture: the map writer chosen by IGRAPH (the ZANC file
// against its golden file, the two XMDF files and the text maps made), the face-velocity file
// after the map, and the count of the cells under pressure flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

#include "solver/results/output_results.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::run;

struct DispatcherTest : ResultsTest {
  void SetUp() override {
    ResultsTest::SetUp();
    run.ITAPE_int[0] = 4;
  }
  // Files in the working folder, the run summary among them.
  long files() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator{}); }
};

TEST_F(DispatcherTest, MapWriterByFormat) {
  run.IGRAPH = 1;
  sol::output_results();
  EXPECT_EQ(soltest::read_file(dir / "case_ZANC4.dat"),
            soltest::read_file(soltest::fixture("results/case_ZANC_si.dat")));

  for (const auto& [IGRAPH, file] : {std::pair{4, "case_XMDF.h5"}, std::pair{5, "case_XMDFC.h5"}}) {
    SetUp();
    run.IGRAPH = IGRAPH;
    sol::output_results();
    EXPECT_TRUE(fs::exists(dir / file)) << IGRAPH;
    EXPECT_EQ(files(), 2) << IGRAPH;
  }

  const struct {
    int IGRAPH;
    const char* file;
  } text_maps[] = {{2, "case_TEC4.dat"}, {3, "case_ZANN4.dat"}, {6, "case_ascii4.vtk"}};
  for (const auto& f : text_maps) {
    SetUp();
    run.IGRAPH = f.IGRAPH;
    sol::output_results();
    EXPECT_TRUE(fs::exists(dir / f.file)) << f.IGRAPH;
    EXPECT_EQ(files(), 2) << f.IGRAPH;
  }

  for (const int none : {0, 7}) {
    SetUp();
    run.IGRAPH = none;
    sol::output_results();
    EXPECT_EQ(files(), 1) << none;
  }
}

// The map first, then the face velocities: a map that stops leaves no face-velocity file.
TEST_F(DispatcherTest, FaceVelocityFileAfterTheMap) {
  run.IGRAPH = 1;
  run.PRT_FaceV = true;
  sol::output_results();
  EXPECT_TRUE(fs::exists(dir / "case_ZANC4.dat"));
  EXPECT_TRUE(fs::exists(dir / "case_faceV4.dat"));
  run.ITAPE_int[0] = 5;
  fs::create_directory(dir / "case_ZANC5.dat");  // the map cannot be written
  soltest::expect_stop([] { sol::output_results(); },
                       "\n *** ERROR: unable to open ZANC output file named case_ZANC5.dat");
  EXPECT_FALSE(fs::exists(dir / "case_faceV5.dat"));
}

struct PressureZoneTest : DispatcherTest {
  void configure() override { run.N_PRESS = 1; }
};

// Counted: wet, active cells of a zone. Cell 3 is in a zone but dry, cell 4 inactive.
TEST_F(PressureZoneTest, CountOfPressurizedCells) {
  const sol::OneBased<int> zone = sol::int_view(sol::pool.is.cell_press);
  for (int c = 1; c <= 4; ++c) zone(c) = c == 2 ? 0 : 1;
  run.IGRAPH = 0;
  sol::output_results();
  const std::string line = "\n ==> Pressurized Zone Info: Number of Cells Pressurized =      1\n";
  EXPECT_EQ(screen.str(), line);
  EXPECT_EQ(summary(), line);

  zone(1) = 0;  // no cell under pressure still reports its count
  sol::output_results();
  EXPECT_EQ(screen.str(), line + "\n ==> Pressurized Zone Info: Number of Cells Pressurized =      0\n");

  run.N_PRESS = -1;  // zones from a ceiling file
  zone(1) = 1;
  screen.str("");
  sol::output_results();
  EXPECT_EQ(screen.str(), "");
}

}  // namespace
