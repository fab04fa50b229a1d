// The bed of a morphological or a mobile-bed run in the maps: the cell files (ZANC, XMDFC)
// show each cell's active-layer and layer-2 d50 in mm, -999 where the cell has no such
// layer; the vertex files (ZANN, Tecplot, XMDF) the mean of the cells that hold one; a
// monitor point the d50 of its cell's active layer. A mobile bed's suspended concentration
// in every map.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/results/cell_results.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_xmdf.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/results/monitor_fixture.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/solver/results/tecplot_reader.hpp"
#include "tests/support/h5_read.hpp"

namespace {

using sol::run;
using sol::sed;

// Classes 0.5-1 and 1-2 mm over `ncell` cells; the active layer of cell 1 half and half
// (d50 1 mm), of cell 2 coarse (sqrt(2) mm), of cell 3 fine (sqrt(0.5) mm), further cells as
// cell 1; layer 2 of every cell 0.2 and 0.8 (2^0.375 mm).
void bed_of_cells(int ncell) {
  sed = sol::SedimentData{};
  sed.ncell = ncell;
  sed.nlay_max = 2;
  sed.sed_nfract = 2;
  sed.DIAM_low = {0.5e-3, 1e-3};
  sed.DIAM_upp = {1e-3, 2e-3};
  sed.P_bed.assign(static_cast<std::size_t>(ncell) * 4, 0.0);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
  for (int c = 1; c <= ncell; ++c) {
    const double fine = c == 2 ? 0.0 : c == 3 ? 1.0 : 0.5;
    P(c, 1, 1) = fine;
    P(c, 1, 2) = 1.0 - fine;
    P(c, 2, 1) = 0.2;
    P(c, 2, 2) = 0.8;
  }
  sed.nlay.assign(static_cast<std::size_t>(ncell), 2);
  sed.thik_al.assign(static_cast<std::size_t>(ncell), 0.0);
}

const double d50_layer2 = std::pow(2.0, 0.375);  // [mm]

std::vector<std::vector<double>> numbers(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<double> v;
    std::istringstream items(line);
    for (std::string item; std::getline(items, item, ',');) v.push_back(std::stod(item));
    rows.push_back(v);
  }
  return rows;
}

// MOD_EROSION 1 (morphology) and 2 (mobile bed) keep the same bed and show the same diameters.
struct MorphologyMapTest : resultstest::ResultsTest, testing::WithParamInterface<int> {
  void SetUp() override {
    ResultsTest::SetUp();
    run.MOD_EROSION = GetParam();
    bed_of_cells(4);
    // cell 4: an active layer alone, 1 mm thin: no d50 of either layer
    sed.nlay[3] = 1;
    sed.thik_al[3] = 0.001;
    resultstest::set_output_table({1, 2, 3, 4, 31, 34}, false);
  }
};

TEST_P(MorphologyMapTest, CellFilesShowEachCellsDiameters) {
  run.ITAPE_int[0] = 1;
  sol::output_sms(sol::cell_result_fields());
  const std::vector<std::vector<double>> rows = numbers(soltest::read_file(dir / "case_ZANC1.dat"));
  ASSERT_EQ(rows.size(), 4u);
  const double active[] = {1.0, std::sqrt(2.0), std::sqrt(0.5), -999.0};
  for (int c = 1; c <= 4; ++c) {
    const std::vector<double>& v = rows[static_cast<std::size_t>(c - 1)];
    ASSERT_EQ(v.size(), 7u);
    EXPECT_NEAR(v[5], active[c - 1], 1e-8) << "cell " << c;
    EXPECT_NEAR(v[6], c == 4 ? -999.0 : d50_layer2, 1e-8) << "cell " << c;
  }
  // a thin active layer keeps its d50 while layers lie below it
  sed.nlay[3] = 2;
  run.ITAPE_int[0] = 2;
  sol::output_sms(sol::cell_result_fields());
  EXPECT_NEAR(numbers(soltest::read_file(dir / "case_ZANC2.dat"))[3][5], 1.0, 1e-8);
}

// Vertices along the strip: x = 0 and 1 touch cell 1 (and 2), x = 3 cells 3 and 4 (no d50),
// x = 4 cell 4 alone.
TEST_P(MorphologyMapTest, VertexFilesAverageTheCellsThatHoldOne) {
  run.ITAPE_int[0] = 1;
  sol::output_sms_vertex(sol::cell_result_fields());
  const std::vector<std::vector<double>> rows = numbers(soltest::read_file(dir / "case_ZANN1.dat"));
  int seen = 0;
  for (const std::vector<double>& v : rows) {
    ASSERT_EQ(v.size(), 7u);
    const double x = v[1];
    const double active = x == 0.0 ? 1.0 : x == 1.0 ? (1.0 + std::sqrt(2.0)) / 2.0 : x == 3.0 ? std::sqrt(0.5)
                                     : x == 4.0   ? 0.0
                                                  : -1.0;
    if (active < 0.0) continue;
    ++seen;
    EXPECT_NEAR(v[5], active, 1e-8) << "x = " << x;
    EXPECT_NEAR(v[6], x == 4.0 ? 0.0 : d50_layer2, 1e-8) << "x = " << x;
  }
  EXPECT_EQ(seen, 8);
}

// The same in the Tecplot and XMDF files; vertex v of the strip lies at x = (v - 1) mod 5.
TEST_P(MorphologyMapTest, TecplotAndXmdfFiles) {
  const double active_cells[] = {1.0, std::sqrt(2.0), std::sqrt(0.5), -999.0};
  const double active_x[] = {1.0, (1.0 + std::sqrt(2.0)) / 2.0, (std::sqrt(2.0) + std::sqrt(0.5)) / 2.0, std::sqrt(0.5),
                             0.0};
  const auto expect_vertices = [&](const auto& active, const auto& second, const std::string& what) {
    ASSERT_EQ(active.size(), 10u) << what;
    for (std::size_t v = 0; v < 10; ++v) {
      EXPECT_NEAR(active[v], active_x[v % 5], 1e-6) << what << " vertex " << v + 1;
      EXPECT_NEAR(second[v], v % 5 == 4 ? 0.0 : d50_layer2, 1e-6) << what << " vertex " << v + 1;
    }
  };
  run.ITAPE_int[0] = 1;
  sol::output_tecplot(sol::cell_result_fields());
  const tecplottest::File tec = tecplottest::read(soltest::read_file(dir / "case_TEC1.dat"));
  ASSERT_EQ(tec.zones.size(), 1u);
  ASSERT_EQ(tec.zones[0].blocks.size(), 6u);
  expect_vertices(tec.zones[0].blocks[4], tec.zones[0].blocks[5], "Tecplot");

  run.TIME = 1800.0;
  sol::output_xmdf();
  sol::output_xmdf_cell();
  const testsupport::H5File vertices(dir / "case_XMDF.h5"), cells(dir / "case_XMDFC.h5");
  expect_vertices(vertices.step("/D50_mm", 0), vertices.step("/THIK_AL_meter", 0), "XMDF");
  const std::vector<float> active = cells.step("/D50_mm", 0), second = cells.step("/THIK_AL_meter", 0);
  ASSERT_EQ(active.size(), 4u);
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(active[c], active_cells[c], 1e-5) << "cell " << c + 1;
    EXPECT_NEAR(second[c], c == 3 ? -999.0 : d50_layer2, 1e-5) << "cell " << c + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(MorphologyAndMobileBed, MorphologyMapTest, testing::Values(1, 2));

// A bed of fixed cells only, of one layer: no layer 2 to take a diameter from.
struct FixedBedMapTest : resultstest::ResultsTest {};

TEST_F(FixedBedMapTest, OneLayerHasNoSecondLayer) {
  run.MOD_EROSION = 2;
  bed_of_cells(4);
  sed.nlay_max = 1;
  sed.P_bed.resize(8);
  sed.nlay.assign(4, -1);
  resultstest::set_output_table({1, 2, 3, 4, 34}, false);
  run.ITAPE_int[0] = 1;
  sol::output_sms(sol::cell_result_fields());
  for (const std::vector<double>& v : numbers(soltest::read_file(dir / "case_ZANC1.dat"))) EXPECT_EQ(v.at(5), -999.0);
}

// The total suspended concentration of a mobile bed, classes 1e-4 c and 2e-4 c in cell c
// (C = 3e-4 c), specific gravity 2.65: parts per million by mass 1e6 s C / (C (s - 1) + 1) in
// the wet cells of the cell files, 0 in the dry and inactive ones, which hold no water; the
// mean of the active cells (1 and 2) at the vertices; Tecplot 1e6 s C of the wet cells (0 in
// the dry ones).
struct ConcentrationMapTest : resultstest::ResultsTest {
  static constexpr double s = 2.65;
  void SetUp() override {
    ResultsTest::SetUp();
    run.MOD_EROSION = 2;
    bed_of_cells(4);
    sed.SPEC_GRAV = s;
    sed.sed_conc.resize(8);
    const sol::Table2<double> conc = sol::cell_class(sed.sed_conc);
    for (int c = 1; c <= 4; ++c) {
      conc(c, 1) = 1e-4 * c;
      conc(c, 2) = 2e-4 * c;
    }
    resultstest::set_output_table({1, 2, 3, 4, 33}, false);
  }
  static double ppm(int c) {
    const double C = 3e-4 * c;
    return 1e6 * s * C / (C * (s - 1.0) + 1.0);
  }
  // cell 1 at x = 0, cells 1 and 2 at x = 1, cell 2 at x = 2 (cell 3 is dry, cell 4 inactive)
  static double at_vertex(int x, double (*cell)(int)) {
    return x == 0 ? cell(1) : x == 1 ? (cell(1) + cell(2)) / 2.0 : x == 2 ? cell(2) : 0.0;
  }
};

TEST_F(ConcentrationMapTest, EveryMapShowsIt) {
  run.ITAPE_int[0] = 1;
  const sol::CellResultFields f = sol::cell_result_fields();
  sol::output_sms(f);
  sol::output_sms_vertex(f);
  sol::output_tecplot(f);
  const std::vector<std::vector<double>> cells = numbers(soltest::read_file(dir / "case_ZANC1.dat"));
  ASSERT_EQ(cells.size(), 4u);
  const auto wet_cell_ppm = [](int c) { return c <= 2 ? ppm(c) : 0.0; };
  for (int c = 1; c <= 4; ++c)
    EXPECT_NEAR(cells[static_cast<std::size_t>(c - 1)].at(5), wet_cell_ppm(c), 1e-8) << "cell " << c;
  EXPECT_NEAR(ppm(1), 794.606, 1e-3);  // by hand

  const std::vector<std::vector<double>> vertices = numbers(soltest::read_file(dir / "case_ZANN1.dat"));
  ASSERT_EQ(vertices.size(), 10u);
  for (const std::vector<double>& v : vertices)
    EXPECT_NEAR(v.at(5), at_vertex(static_cast<int>(v[1]), ppm), 1e-8) << "x = " << v[1];

  const tecplottest::File tec = tecplottest::read(soltest::read_file(dir / "case_TEC1.dat"));
  ASSERT_EQ(tec.zones.at(0).blocks.size(), 5u);
  const auto wet_ppm = [](int c) { return c <= 2 ? 1e6 * s * 3e-4 * c : 0.0; };
  for (std::size_t v = 0; v < 10; ++v)
    EXPECT_NEAR(tec.zones[0].blocks[4].at(v), at_vertex(static_cast<int>(v % 5), +wet_ppm), 1e-6) << "vertex " << v + 1;

  run.TIME = 1800.0;
  sol::output_xmdf();
  sol::output_xmdf_cell();
  const testsupport::H5File vertex_file(dir / "case_XMDF.h5"), cell_file(dir / "case_XMDFC.h5");
  const std::vector<float> at_cells = cell_file.step("/CONC_T_ppm", 0), at_vertices = vertex_file.step("/CONC_T_ppm", 0);
  ASSERT_EQ(at_cells.size(), 4u);
  for (int c = 1; c <= 4; ++c) EXPECT_NEAR(at_cells[static_cast<std::size_t>(c - 1)], wet_cell_ppm(c), 1e-3) << "cell " << c;
  ASSERT_EQ(at_vertices.size(), 10u);
  for (std::size_t v = 0; v < 10; ++v)
    EXPECT_NEAR(at_vertices[v], at_vertex(static_cast<int>(v % 5), ppm), 1e-3) << "vertex " << v + 1;
}

// A monitor point shows the d50 of its cell's active layer, wet or dry, in a morphological,
// a mobile-bed and a watershed-erosion run.
struct MorphologyPointTest : monitortest::MonitorTest {};

TEST_F(MorphologyPointTest, MedianDiameterOfTheActiveLayer) {
  for (const int kind : {1, 2, 20}) {
    SetUp();
    load_case();
    run.MOD_EROSION = kind;
    bed_of_cells(3);
    monitortest::select_outputs({1, 2, 3, 31}, false);
    points_in({2, 3});
    at_step(1, 1800.0);
    sol::output_point_data();
    EXPECT_NEAR(rows("case_PT1.dat").at(0).at(4), std::sqrt(2.0), 1e-7) << kind;
    EXPECT_NEAR(rows("case_PT2.dat").at(0).at(4), std::sqrt(0.5), 1e-7) << kind;  // its cell is dry
  }

}

// Watershed erosion: the maps show the median diameter of the set-up as stored [m] and the
// one of the soil under the active layer [mm], whose fractions the active layer holds.
TEST_F(MorphologyPointTest, WatershedErosionMaps) {
  load_case();
  run.MOD_EROSION = 20;
  bed_of_cells(run.NCELL);
  sed.cell_d50.assign(static_cast<std::size_t>(run.NCELL), 0.0);
  sed.cell_d50[2] = 3e-4;
  resultstest::set_output_table({1, 2, 3, 31, 34}, false);
  const sol::CellResultFields f = sol::cell_result_fields();
  EXPECT_EQ(f.d50(3), 3e-4);
  EXPECT_NEAR(f.d50_layer2(2), std::sqrt(2.0), 1e-7);  // all of the coarse class
  EXPECT_NEAR(f.d50_layer2(3), std::sqrt(0.5), 1e-7);
}

}  // namespace
