// The vertex map ZANN on the mixed fixture: a golden file, the vertex values where wet and
// dry cells meet (water surface, depth never negative, temperature without the null of dry
// cells), D50 without sediment, names and stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/results/map_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::MixedMapTest;
using sol::case_data;
using sol::run;
using soltest::read_file;

struct ZannTest : MixedMapTest {
  std::string write(int index) {
    run.ITAPE_int[0] = index;
    sol::output_sms_vertex(sol::cell_result_fields());
    return read_file(dir / ("case_ZANN" + std::to_string(index) + ".dat"));
  }
  // The numbers of vertex line `vertex` (1-based): vertex number, x, y, bed, then the columns.
  static std::vector<double> values(const std::string& text, int vertex) {
    std::istringstream in(text);
    std::string line;
    for (int k = 0; k <= vertex; ++k) std::getline(in, line);
    std::vector<double> v;
    std::istringstream items(line);
    for (std::string item; std::getline(items, item, ',');) v.push_back(std::stod(item));
    return v;
  }
};

TEST_F(ZannTest, GoldenFile) {
  resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31}, false);
  EXPECT_EQ(write(7), read_file(soltest::fixture("results/case_ZANN.dat")));
}

// Columns: 4 water surface, 5 depth, 6 U, 7 V, 8 speed, 9 Froude, 10 shear, 11 temperature,
// then 31 D50 (index 4 + k for column k of the table after the bed).
TEST_F(ZannTest, WhereWetAndDryCellsMeet) {
  resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31}, true);
  const std::string text = write(1);
  const struct {
    int vertex;
    double wse, depth, temperature;  // in the file's units
  } cases[] = {
      // vertex 7 between the shallow cell 4 (surface 0.25 below its bed 0.3) and dry cells:
      // the surface of cell 4, no negative depth, the temperature of cell 4 alone
      {7, 0.25 * resultstest::ft, 0.0, 16.0 * 1.8 + 32.0},
      // vertex 3 between cell 4 and the dry cell 5: 0.05 m of water over its bed 0.2
      {3, 0.25 * resultstest::ft, 0.05 * resultstest::ft, 16.0 * 1.8 + 32.0},
      // vertices 8 and 9 touch dry cells only
      {8, -999.0, 0.0, -999.0},
      {9, -999.0, 0.0, -999.0},
  };
  for (const auto& c : cases) {
    const std::vector<double> v = values(text, c.vertex);
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[0], c.vertex);
    EXPECT_NEAR(v[4], c.wse, 1e-8) << c.vertex;
    EXPECT_NEAR(v[5], c.depth, 1e-8) << c.vertex;
    EXPECT_NEAR(v[11], c.temperature, 1e-8) << c.vertex;
    EXPECT_EQ(v[12], -999.0) << c.vertex;  // no sediment: no D50 in any unit
  }
  EXPECT_EQ(text.substr(0, 11), "  Point_ID,");
}

// With pressure zones, a vertex of a wet cell under a ceiling gives the cell depth, not the
// water surface above its bed.
struct ZannPressureTest : ZannTest {
  void configure() override { run.N_PRESS = 1; }
};

TEST_F(ZannPressureTest, DepthUnderACeiling) {
  const sol::OneBased<int> zone = sol::int_view(sol::pool.is.cell_press);
  zone(4) = 1;  // cell 4: 0.05 m deep, its surface below the bed of vertex 7
  const std::vector<double> v = values(write(2), 7);
  EXPECT_NEAR(v[5], 0.05, 1e-9);
}

TEST_F(ZannTest, NamesAndStops) {
  write(9999);
  soltest::expect_stop([&] { write(10000); }, "Stopped in output_sms_vertex", 10000);
  run.ITRANS = 0;
  sol::output_sms_vertex(sol::cell_result_fields());
  EXPECT_TRUE(fs::exists(dir / "case_ZANN.dat"));
  run.ITRANS = 1;

  fs::create_directory(dir / "case_ZANN3.dat");
  soltest::expect_stop([&] { write(3); }, "\n *** ERROR: unable to open ZANN output file named case_ZANN3.dat");
  EXPECT_NE(summary().find(" *** ERROR: unable to open ZANN output file named case_ZANN3.dat"), std::string::npos);
}

}  // namespace
