// The Tecplot result map read back by a small reader: the zone as declared against the
// blocks written (vertex and cell values, the location record), the column list, vertex
// values where dry cells and the bed meet, English units, the shear cap, the wave columns,
// triangles, the structured zones of a two-block mesh, names and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "common/conversions.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/tecplot_records.hpp"
#include "solver/results/text_maps.hpp"
#include "solver/waves/wave_state.hpp"
#include "tests/solver/results/map_fixture.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/solver/results/tecplot_reader.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::case_data;
using sol::run;
using soltest::read_file;

tecplottest::File write_and_read(int index, const fs::path& dir) {
  run.ITAPE_int[0] = index;
  sol::output_tecplot(sol::cell_result_fields());
  return tecplottest::read(read_file(dir / ("case_TEC" + std::to_string(index) + ".dat")));
}

struct TecplotTest : ResultsTest {
  tecplottest::File write(int index = 1) { return write_and_read(index, dir); }
};

// The zone, its DT and location records against the blocks: every variable has one block
// of the vertex or the cell count as declared (the reader fails otherwise).
TEST_F(TecplotTest, BlocksAsTheZoneDeclaresThem) {
  const struct {
    int VERTEX;
    std::vector<int> selection;
    int accelerations;
    std::vector<std::string> location;  // the location record's lines; none when empty
  } cases[] = {
      {1, resultstest::flow_selection, 0, {}},
      {0, resultstest::flow_selection, 0,
       {"VARLOCATION=(5=CELLCENTERED,", " 6=CELLCENTERED,", " 7=CELLCENTERED,", " 8=CELLCENTERED,", " 9=CELLCENTERED,",
        "10=CELLCENTERED,", "11=CELLCENTERED,", "12=CELLCENTERED,", "13=CELLCENTERED,", "14=CELLCENTERED)"}},
      {0, {1, 2, 3, 4}, 0, {}},
      {0, {1, 2, 3, 4, 5}, 0, {"VARLOCATION=(5=CELLCENTERED)"}},
      {0, {1, 2, 3, 5, 6}, 0, {"VARLOCATION=(4=CELLCENTERED,", " 5=CELLCENTERED)"}},
      {0,
       {1, 2, 3, 4, 5},
       1,
       {"VARLOCATION=(5=CELLCENTERED,", " 6=CELLCENTERED,", " 7=CELLCENTERED,", " 8=CELLCENTERED)"}},
      {1, {1, 2, 3, 4, 5}, 1, {}},
  };
  for (const auto& c : cases) {
    run.VERTEX = c.VERTEX;
    run.USER[26] = c.accelerations;
    resultstest::set_output_table(c.selection, false);
    const tecplottest::File f = write();
    const std::size_t nvar = c.selection.size() + (c.accelerations ? 3 : 0);
    ASSERT_EQ(f.variables.size(), nvar);
    EXPECT_EQ(f.title, " TITLE = \"UNSTRUCTURED MESH ZAN-2D Result Output\"");
    if (c.accelerations) {
      EXPECT_EQ(f.variables[nvar - 3], "AX");
      EXPECT_EQ(f.variables[nvar - 1], "AM");
    }
    ASSERT_EQ(f.zones.size(), 1u);
    const tecplottest::Zone& z = f.zones[0];
    EXPECT_EQ(z.record, "ZONE T=\"Zone-Un-1\",N=10,E=4,ET=QUADRILATERAL,F=FEBLOCK");
    EXPECT_EQ(z.dt_count, static_cast<int>(nvar));
    EXPECT_EQ(z.location_lines, c.location) << c.VERTEX << " " << nvar;
    EXPECT_EQ(z.elements.size(), 4u);
    EXPECT_EQ(z.elements[1], (std::vector<int>{2, 3, 8, 7}));
  }
}

// Vertex values (VERTEX 1) on the strip: cell 1 wet (1.25 m, velocity (0.6, -0.8)), cell 2
// wet and shallow at bed 0.25, cell 3 dry, cell 4 inactive; the vertices at x = 2 carry the
// bed 0.5, above the water of cell 2.
TEST_F(TecplotTest, VertexValuesWhereWaterMeetsTheBed) {
  const tecplottest::Zone z = write().zones.at(0);
  const auto at = [&](int column, int vertex) {
    return z.blocks.at(static_cast<std::size_t>(column - 1)).at(static_cast<std::size_t>(vertex - 1));
  };
  // vertex 1 (0,0) touches cell 1 alone
  EXPECT_DOUBLE_EQ(at(4, 1), 1.25);
  EXPECT_DOUBLE_EQ(at(5, 1), 1.25);
  EXPECT_DOUBLE_EQ(at(6, 1), 0.6);
  EXPECT_DOUBLE_EQ(at(7, 1), -0.8);
  EXPECT_NEAR(at(8, 1), 1.0, 1e-8);
  EXPECT_NEAR(at(9, 1), 1.0 / std::sqrt(9.807 * 1.25), 1e-8);
  EXPECT_DOUBLE_EQ(at(11, 1), 20.0);
  // vertex 3 (2,0): the wet cell 2 gives 0.29, below the bed 0.5: the bed, no depth
  EXPECT_DOUBLE_EQ(at(4, 3), 0.5);
  EXPECT_DOUBLE_EQ(at(5, 3), 0.0);
  // vertex 4 (3,0) touches only the dry and the inactive cell: its bed, never -999
  EXPECT_DOUBLE_EQ(at(3, 4), 0.0);
  EXPECT_DOUBLE_EQ(at(4, 4), 0.0);
  EXPECT_DOUBLE_EQ(at(5, 4), 0.0);
  for (const std::vector<double>& block : z.blocks)
    for (double v : block) EXPECT_GT(v, -999.0);
}

// English units: 10 C shows as 50 F at the cells and the vertices; lengths in feet.
TEST_F(TecplotTest, EnglishUnits) {
  resultstest::set_output_table(resultstest::flow_selection, true);
  set(sol::pool.rs.TT, {10.0, 10.0, 10.0, 10.0});
  for (const int vertex : {0, 1}) {
    run.VERTEX = vertex;
    const tecplottest::Zone z = write().zones.at(0);
    EXPECT_NEAR(z.blocks.at(10).at(0), 50.0, 1e-9) << vertex;
    EXPECT_NEAR(z.blocks.at(0).at(1), resultstest::ft, 1e-7) << vertex;  // x of vertex 2, 9 digits
  }
}

// The Manning friction velocity of a wet cell is capped at 4 sqrt(g WD s), s the slope of
// the water surface: on a flat surface the cell shows almost no shear, where the ZANC map
// (no cap) shows the full Manning value.
TEST_F(TecplotTest, ShearCappedByTheWaterSurfaceSlope) {
  run.VERTEX = 0;
  const auto shear_of_cell1 = [&] { return write().zones.at(0).blocks.at(9).at(0); };
  const double manning = 1000.0 * 0.025 * 0.025 * 9.807 * 1.0 / std::pow(1.25, 0.33333);
  // steep: cells 1 and 2 differ by almost a metre over a metre, the cap stays far above
  EXPECT_NEAR(shear_of_cell1(), manning, 1e-6);
  set(sol::pool.rs.WSE, {1.25, 1.25, 0.251, 0.0});
  set(sol::pool.rs.WD, {1.25, 1.0, 0.001, 0.0});
  EXPECT_LT(shear_of_cell1(), 1e-6 * manning);
}

// (U . grad) U of a wet cell from its face velocities: with U = 1, 2, 3, 4 along the strip
// (all wet) cell 2 has du/dx = 1, so AX = U du/dx = 2, and cell 3 has 3.
TEST_F(TecplotTest, AdvectiveAccelerations) {
  run.VERTEX = 0;
  run.USER[26] = 1;
  resultstest::set_output_table({1, 2, 3, 4}, false);
  set(sol::pool.rs.WD, {1.0, 1.0, 1.0, 1.0});
  set(sol::pool.rs.U, {1.0, 2.0, 3.0, 4.0});
  set(sol::pool.rs.V, {0.0, 0.0, 0.0, 0.0});
  for (int c = 1; c <= 4; ++c) cell_type()(c) = 1;
  const tecplottest::Zone z = write().zones.at(0);
  EXPECT_NEAR(z.blocks.at(4).at(1), 2.0, 1e-12);
  EXPECT_NEAR(z.blocks.at(4).at(2), 3.0, 1e-12);
  EXPECT_NEAR(z.blocks.at(5).at(1), 0.0, 1e-12);
  EXPECT_NEAR(z.blocks.at(6).at(2), 3.0, 1e-12);
}

TEST_F(TecplotTest, NamesByOutputIndexAndStops) {
  for (const int index : {7, 42, 999, 9999}) {
    write(index);
    EXPECT_TRUE(fs::exists(dir / ("case_TEC" + std::to_string(index) + ".dat"))) << index;
  }
  soltest::expect_stop([&] { write(10000); }, "Stopped in output_tecplot", 10000);
  run.ITRANS = 0;
  sol::output_tecplot(sol::cell_result_fields());
  EXPECT_TRUE(fs::exists(dir / "case_TEC.dat"));
  run.ITRANS = 1;

  fs::create_directory(dir / "case_TEC3.dat");
  soltest::expect_stop([&] { write(3); }, "\n *** ERROR: unable to open output file named case_TEC3.dat");
}

// The wave columns of a coastal run from a wave state set here: 3 directions 0, 30 and 60
// degrees, frequencies 1 and 2 rad/s; cell 1 with its waves in the middle direction, cell 2
// in the last, cell 3 dry (WD = WD_MIN) but counted active so that its zero shows at the
// vertices, cell 4 inactive.
TEST_F(TecplotTest, WaveColumns) {
  run.MOD_MODULE = 3;
  resultstest::set_output_table({1, 2, 3, 4}, false);
  cell_type()(3) = 1;
  sol::WaveState& s = sol::waves;
  s.set_up = true;
  s.ncell = 4;
  s.n_theta = 3;
  s.n_sigma = 2;
  s.theta = {0.0, run.PI / 6, run.PI / 3};
  s.sigma = {1.0, 2.0};
  s.dtheta = run.PI / 6;
  s.dlnsigma = std::log(2.0);
  s.action.assign(4 * 3 * 2, 0.0);
  for (int j = 1; j <= 2; ++j) {
    s.action[s.at(1, 2, j)] = 1.0;
    s.action[s.at(2, 3, j)] = 1.0;
    s.action[s.at(3, 2, j)] = 1.0;
  }
  s.m0 = {1.0, 0.25, 0.5, 0.0};
  const double two_pi = 2.0 * run.PI;
  s.sigma_bar = {0.1 * two_pi, 0.2 * two_pi, 0.3 * two_pi, 0.0};

  run.VERTEX = 0;
  tecplottest::File f = write();
  ASSERT_EQ(f.variables.size(), 7u);
  EXPECT_TRUE(f.variable_lines.at(0).ends_with("  WAVE_H(m)        WAVE_Ang(m)      WAVE_Fr(Hz)    "))
      << f.variable_lines.at(0);
  const tecplottest::Zone& z = f.zones.at(0);
  EXPECT_EQ(z.location_lines,
            (std::vector<std::string>{"VARLOCATION=(5=CELLCENTERED,", " 6=CELLCENTERED,", " 7=CELLCENTERED)"}));
  const auto expect_near = [](const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-7) << what << " " << k + 1;
  };
  expect_near(z.blocks.at(4), {4.0, 2.0, 4.0 * std::sqrt(0.5), 0.0}, "height");
  expect_near(z.blocks.at(5), {30.0, 45.0, 0.0, 0.0}, "direction");  // the dry cell shows none
  expect_near(z.blocks.at(6), {0.1, 0.2, 0.3, 0.0}, "mean frequency");
  run.USER[6] = 2;  // the peak: the higher of two bins of equal action
  expect_near(write().zones.at(0).blocks.at(6), {2.0 / two_pi, 2.0 / two_pi, 0.0, 0.0}, "peak frequency");

  // at the vertices: the plain mean of the active cells around, a dry cell's value 0
  run.USER[6] = 0;
  run.VERTEX = 1;
  f = write();
  const tecplottest::Zone& v = f.zones.at(0);
  EXPECT_TRUE(v.location_lines.empty());
  for (const auto& [column, c1, c2] :
       {std::tuple{4, 4.0, 2.0}, std::tuple{5, 30.0, 45.0}, std::tuple{6, 0.1, 0.2}}) {
    const std::vector<double>& b = v.blocks.at(static_cast<std::size_t>(column));
    ASSERT_EQ(b.size(), 10u);
    EXPECT_NEAR(b[0], c1, 1e-7) << column;                   // cell 1 alone
    EXPECT_NEAR(b[1], 0.5 * (c1 + c2), 1e-7) << column;      // cells 1 and 2
    EXPECT_NEAR(b[2], 0.5 * c2, 1e-7) << column;             // cells 2 and 3 (dry)
    EXPECT_NEAR(b[3], 0.0, 1e-7) << column;                  // cells 3 (dry) and 4 (inactive)
  }
}

// The VARIABLES record: thirty 16-character headers, each after a blank, on its first line,
// the rest on the next; headers that fill their fields stay apart.
TEST_F(TecplotTest, VariablesContinueAfterThirtyHeaders) {
  std::vector<std::string> headers;
  for (int k = 1; k <= 33; ++k) headers.push_back(std::string(13, ' ') + "V" + std::to_string(k + 10));
  headers[1] = "B_Stres_lb_p_ft2";
  headers[2] = "Tot_Infil_Dep_ft";
  ASSERT_TRUE(zan::unit_open(sol::unit_map, dir / "variables.dat", zan::FileStatus::unknown));
  sol::tecplot_variables(sol::unit_map, headers);
  zan::unit_close(sol::unit_map);
  const std::vector<std::string> lines = tecplottest::lines_of(read_file(dir / "variables.dat"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 12u + 30 * 17);
  EXPECT_EQ(lines[0].substr(0, 12 + 3 * 17), " VARIABLES =              V11 B_Stres_lb_p_ft2 Tot_Infil_Dep_ft");
  EXPECT_EQ(lines[1], "              V41              V42              V43");
}

struct TecplotMixedTest : resultstest::MixedMapTest {};

// Triangles are quadrilaterals with their third vertex repeated; quadrilaterals as they are.
TEST_F(TecplotMixedTest, TrianglesRepeatTheirThirdVertex) {
  const tecplottest::File f = write_and_read(2, dir);
  const tecplottest::Zone& z = f.zones.at(0);
  EXPECT_EQ(z.ET, "QUADRILATERAL");
  const std::vector<std::vector<int>> elements{{1, 2, 6, 6}, {1, 6, 5, 5}, {7, 8, 9, 9}, {2, 3, 7, 6}, {3, 4, 8, 7}};
  EXPECT_EQ(z.elements, elements);
}

// A cell of five vertices: first, it stops the map before any zone; later, at the
// connectivity. The pentagon (0,0) (1,0) (2,0.5) (1,1) (0,1) and the triangle (1,0) (2,0)
// (2,0.5) in either order.
TEST_F(TecplotMixedTest, CellsOfOtherShapesStop) {
  const struct {
    std::vector<std::vector<int>> cells;
    const char* message;
    long code;
  } cases[] = {
      {{{1, 2, 3, 4, 5}, {2, 6, 3}}, "Wrong Shape in outout_tecplt", 1},
      {{{2, 6, 3}, {1, 2, 3, 4, 5}}, "Stopped in output_tecplot NVTX", 5},
  };
  for (const auto& c : cases) {
    meshtest::MeshInput mesh{{0, 1, 2, 1, 0, 2}, {0, 0, 0.5, 1, 1, 0}, {0, 0, 0, 0, 0, 0}, c.cells, {}, {}};
    meshtest::derive_faces(mesh);
    load(mesh);
    prepare();
    run.ITAPE_int[0] = 1;
    soltest::expect_stop([] { sol::output_tecplot(sol::cell_result_fields()); }, c.message, c.code);
  }
}

// Two structured blocks of 3 x 4 and 5 x 2 points side by side, sharing the points (2,0) and
// (2,1): one ordered zone each, the vertex blocks gathered through the blocks' point lists.
struct TwoBlockTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    meshtest::MeshInput mesh;
    std::vector<int> lvert;
    const auto vertex = [&](double x, double y) {
      for (std::size_t k = 0; k < mesh.x.size(); ++k)
        if (mesh.x[k] == x && mesh.y[k] == y) return static_cast<int>(k) + 1;
      mesh.x.push_back(x);
      mesh.y.push_back(y);
      mesh.z.push_back(0.1 * x);
      return static_cast<int>(mesh.x.size());
    };
    const auto block = [&](double x0, int ni, int nj) {
      const int first = static_cast<int>(lvert.size());
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) lvert.push_back(vertex(x0 + i, j));
      for (int j = 0; j + 1 < nj; ++j)
        for (int i = 0; i + 1 < ni; ++i) {
          const auto p = [&](int a, int b) { return lvert[static_cast<std::size_t>(first + b * ni + a)]; };
          mesh.cells.push_back({p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)});
        }
    };
    block(0.0, 3, 4);
    block(2.0, 5, 2);
    meshtest::derive_faces(mesh);
    load(mesh);
    prepare();
    // the block lists of a structured mesh after the other integer slices
    run.IGFORM = 1;
    run.NBLOCK = 2;
    run.NVPL3D = static_cast<int>(lvert.size());
    sol::IntSlices& is = sol::pool.is;
    const int end = static_cast<int>(sol::pool.int_work.size());
    sol::pool.int_work.resize(static_cast<std::size_t>(end + 4 + run.NVPL3D));
    is.LP1 = {end + 1, 2};
    is.MP1 = {end + 3, 2};
    is.Lvert = {end + 5, run.NVPL3D};
    m = sol::mesh_view();
    bt = sol::boundary_table();
    const sol::OneBased<int> LP1 = sol::int_view(sol::pool.is.LP1), MP1 = sol::int_view(sol::pool.is.MP1),
                             Lvert = sol::int_view(sol::pool.is.Lvert);
    LP1(1) = 3;
    MP1(1) = 4;
    LP1(2) = 5;
    MP1(2) = 2;
    for (std::size_t k = 0; k < lvert.size(); ++k) Lvert(static_cast<int>(k) + 1) = lvert[k];
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4),
                    sol::real_view(rs.SCR7)});
    for (int c = 1; c <= run.NCELL; ++c) {
      sol::real_view(rs.WD)(c) = 1.0;
      sol::real_view(rs.WSE)(c) = 1.0 + 0.1 * c;
      sol::real_view(rs.U)(c) = 0.1 * c;
      sol::real_view(rs.N_MANN)(c) = 0.03;
    }
    case_data.casename = "case";
    open_summary();
    resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false);
  }
};

TEST_F(TwoBlockTest, OneOrderedZonePerBlock) {
  ASSERT_EQ(run.NVERT, 20);
  ASSERT_EQ(run.NCELL, 10);
  for (const int vertex : {1, 0}) {
    run.VERTEX = vertex;
    const tecplottest::File f = write_and_read(5, dir);
    EXPECT_EQ(f.title, " TITLE = \"STRUCTURED MESH ZAN-2D Result Output\"");
    ASSERT_EQ(f.zones.size(), 2u);
    const tecplottest::Zone &z1 = f.zones[0], &z2 = f.zones[1];
    EXPECT_EQ(z1.record, "ZONE T=\"Zone-1\",I=3,J=4,DATAPACKING=BLOCK");
    EXPECT_EQ(z2.record, "ZONE T=\"Zone-2\",I=5,J=2,DATAPACKING=BLOCK");
    const std::size_t cell_block = vertex ? 12 : 6, cell_block2 = vertex ? 10 : 4;
    for (std::size_t v = 0; v < 10; ++v) {
      EXPECT_EQ(z1.blocks[v].size(), v < 4 ? 12 : cell_block) << v;
      EXPECT_EQ(z2.blocks[v].size(), v < 4 ? 10 : cell_block2) << v;
    }
    // x of block 2's points in I order: 2, 3, 4, 5, 6, twice
    EXPECT_EQ(z2.blocks[0], (std::vector<double>{2, 3, 4, 5, 6, 2, 3, 4, 5, 6}));
    EXPECT_EQ(z2.blocks[2][4], 0.6);  // the bed at (6, 0)
    if (!vertex) {
      EXPECT_EQ(z1.location_lines.front(), "VARLOCATION=(5=CELLCENTERED,");
      EXPECT_NEAR(z2.blocks[5][0], 0.7, 1e-12);  // U of cell 7, block 2's first
    }
  }
}

}  // namespace
