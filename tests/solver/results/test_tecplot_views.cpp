// The Tecplot dumps of set-up steps and the cell-role and sediment views on two triangles:
// golden files, read back by the small reader (declared locations against the blocks,
// triangles with their third vertex repeated), names and stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/solver/results/tecplot_reader.hpp"

namespace {

namespace fs = std::filesystem;
using sol::case_data;
using sol::run;
using soltest::read_file;

// Two triangles (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), bed 1 at y = 0 and 0.5 at y = 1.
struct ViewsTest : meshtest::MeshTest {
  // SetUp takes these views from the pool after loading the mesh. A test that loads another mesh
  // must take new ones, as the pentagon case does.
  sol::OneBased<const int> LCLVT1, LCLVT2;
  sol::OneBased<const double> X, Y, ELEV;
  std::vector<double> var1{1.5, -2.25}, var2{1e-3, 4e5};

  void SetUp() override {
    MeshTest::SetUp();
    load(meshtest::two_triangles());
    prepare();
    case_data.casename = "river";
    // The length is set apart from the name, so both change together: "river" has 5 letters.
    case_data.casename_len = 5;
    open_summary();
    LCLVT1 = sol::int_view(sol::pool.is.LCLVT1);
    LCLVT2 = sol::int_view(sol::pool.is.LCLVT2);
    X = sol::real_view(sol::pool.rs.X);
    Y = sol::real_view(sol::pool.rs.Y);
    ELEV = sol::real_view(sol::pool.rs.ELEV);
  }
  // A std::span owns nothing, so pass a vector that stays alive while the view is used.
  static sol::OneBased<const double> view(const std::vector<double>& v) {
    return sol::OneBased<const double>(std::span<const double>(v));
  }
  // The text must equal the golden file exactly before its structure is read back. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void expect_golden(const std::string& file, const std::string& golden) {
    const std::string text = read_file(dir / file);
    EXPECT_EQ(text, read_file(soltest::fixture("results/" + golden))) << file;
    const tecplottest::File f = tecplottest::read(text);
    ASSERT_EQ(f.zones.size(), 1u) << file;
    // Triangle 1-2-3 is written as the four-sided element 1 2 3 3, and 1-3-4 as 1 3 4 4, so this
    // helper fits only files of the two-triangle mesh.
    EXPECT_EQ(f.zones[0].elements, (std::vector<std::vector<int>>{{1, 2, 3, 3}, {1, 3, 4, 4}})) << file;
    // A negative dt_count skips this check; otherwise the count must match the variables.
    if (f.zones[0].dt_count >= 0) {
      EXPECT_EQ(f.zones[0].dt_count, static_cast<int>(f.variables.size())) << file;
    }
  }
};

TEST_F(ViewsTest, DumpsOfCellFields) {
  sol::tecplt(2, LCLVT1, LCLVT2, X, Y, ELEV, view(var1), view(var2), "obstruction_FLAG_TEC.dat");
  expect_golden("obstruction_FLAG_TEC.dat", "tecplt_two.dat");
  // With a count of 1 the second field is an empty view. X, Y, ELEV and VAR1 make four variables,
  // and only the fourth is cell-centred.
  sol::tecplt(1, LCLVT1, LCLVT2, X, Y, ELEV, view(var1), {}, "one.dat");
  const tecplottest::File one = tecplottest::read(read_file(dir / "one.dat"));
  EXPECT_EQ(one.variables, (std::vector<std::string>{"\"X\"", "\"Y\"", "\"ELEV\"", "\"VAR1\""}));
  EXPECT_EQ(one.zones.at(0).dt_count, 4);
  EXPECT_EQ(one.zones.at(0).cell_centred, (std::set<int>{4}));

  // the suffix goes into the name whole, without trailing blanks; the unit is free again
  sol::tecplt_cell_var(LCLVT1, LCLVT2, view(var1), "_PointThik07", X, Y, ELEV);
  expect_golden("river_PointThik07_TEC.dat", "tecplt_cell_var.dat");
  sol::tecplt_cell_var(LCLVT1, LCLVT2, view(var2), "_Thik1   ", X, Y, ELEV);
  EXPECT_TRUE(fs::exists(dir / "river_Thik1_TEC.dat"));
}

TEST_F(ViewsTest, CellRolesAndSediment) {
  const sol::OneBased<int> type = cell_type();
  // The call below takes no arguments, so the role of cell 2 has to be set before it.
  type(2) = 2;
  resultstest::set_output_table({1, 2, 3}, true);  // the mesh in feet
  sol::output_special_zones();
  expect_golden("river_SPEC.dat", "river_SPEC.dat");

  run.UNIT = 2;
  run.ITAPE_int[0] = 12;
  // One value per vertex: against the loaded bed of 1, 1, 0.5, 0.5, vertices 1 and 3 drop by 0.1
  // and the others stay.
  const std::vector<double> bed_later{0.9, 1.0, 0.4, 0.5};
  const std::vector<double> ero_dep{-0.1, 0.05};
  // two classes: cell 1 holds 1e-4 and 2e-4, cell 2 none and 5e-5
  const std::vector<double> conc{1e-4, 0.0, 2e-4, 5e-5};
  // The concentrations run class by class: with two cells, class 2 of cell 2 is the fourth value,
  // 5e-5.
  const sol::SedimentCells sed{view(ero_dep), conc, 2, 2.65};
  sol::output_sed_tecplot(LCLVT1, LCLVT2, X, Y, ELEV, view(bed_later), sol::real_view(sol::pool.rs.SCR1), sed);
  expect_golden("riverNSED_TEC12.dat", "riverNSED_TEC.dat");
  soltest::expect_stop(
      [&] {
        // Map number 12 ended up in the file name above; 10000 must stop the writer, which reports
        // that number.
        run.ITAPE_int[0] = 10000;
        sol::output_sed_tecplot(LCLVT1, LCLVT2, X, Y, ELEV, view(bed_later), sol::real_view(sol::pool.rs.SCR1), sed);
      },
      "Stopped in output_sed_tecplot", 10000);
}

TEST_F(ViewsTest, StopsOfTheDumps) {
  // A directory already holding the name makes opening the output file fail.
  fs::create_directory(dir / "taken.dat");
  soltest::expect_stop([&] { sol::tecplt(1, LCLVT1, LCLVT2, X, Y, ELEV, view(var1), {}, "taken.dat"); },
                       "\n *** ERROR: unable to open output file named taken.dat");
  // A single cell with five vertices, one more than the four an element line holds, so the dump
  // must stop and report 5.
  meshtest::MeshInput mesh{{0, 1, 2, 1, 0}, {0, 0, 0.5, 1, 1}, {0, 0, 0, 0, 0}, {{1, 2, 3, 4, 5}}, {}, {}};
  meshtest::derive_faces(mesh);
  load(mesh);
  const std::vector<double> one{1.0};
  soltest::expect_stop(
      [&] {
        sol::tecplt(1, sol::int_view(sol::pool.is.LCLVT1), sol::int_view(sol::pool.is.LCLVT2),
                    sol::real_view(sol::pool.rs.X), sol::real_view(sol::pool.rs.Y), sol::real_view(sol::pool.rs.ELEV),
                    view(one), {}, "pentagon.dat");
      },
      "Stopped in tecplt NVTX", 5);
}

}  // namespace
