// The habitat map in both forms and both unit systems: the comma table's header and its
// 328-character lines, the English factors, the distance to cover without cover; the
// Tecplot file's header, blocks and cells (a triangle as a collapsed quadrilateral), the
// refusal of other cells; the unit guard, a value that is no number, a file that cannot
// be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/classify_habitat.hpp"
#include "solver/habitat/habitat_map.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"

namespace {

struct HabitatMapTest : habtest::HabitatTest {
  sol::HabitatResults r;
  // The mesh with the fixture's flow, the classes of NO_COVER (fry DV where 1 m deep or less,
  // pre-smolt never), and a value of its own in every other result column.
  void map_case(const meshtest::MeshInput& mesh) {
    start(mesh);
    r = sol::habitat_results(a);
    set_panels(1, [](int) { return 1 + sol::geomorphic_code; });
    sol::run.GSCALE = 2.0;
    sol::habitat_input.fry = {2.0, 1.0, 0.0};
    sol::habitat_input.cover_shapefile = "NO_COVER";
    for (int c = 1; c <= a.NCELL; ++c) {
      a.WD(c) = 0.5 * c;
      r.Hab_Veg(c) = c % 2;
      r.Topo_dH(c) = 0.1 * c;
      r.WSE_slp(c) = 0.001 * c;
      r.dTAU_dL(c) = -0.5 * c;
      r.Vorticity(c) = 0.01 * c;
    }
    sol::habitat_setup(a);
    sol::classify_rearing(a, r);
  }
  // The sixteen values of cell c in SI units, in the map's order.
  std::vector<double> si_values(int c) const {
    return {a.CELL_X(c),     a.CELL_Y(c),    a.CELL_ELEV(c), a.WD(c),         a.U(c),
            a.V(c),          std::hypot(a.U(c), a.V(c)),     r.Hab_Fry(c),    r.Hab_PSmolt(c),
            r.Hab_Veg(c),    -999.0 / 2.0,   r.Topo_dH(c),   r.WSE_slp(c),    r.dTAU_dL(c),
            r.Vorticity(c),  a.VOL(c)};
  }
  std::string written(const char* name) const { return testsupport::read_file(dir / name); }
};

TEST_F(HabitatMapTest, CommaTable) {
  const double ft = zan::feet_per_metre;
  const std::vector<double> english{ft, ft, ft, ft, ft, ft, ft, 1, 1, 1, ft, ft, 1, 1, 1, ft * ft};
  const std::string si_header =
      "Point_ID, X(m), Y(m), Z_bed(m), WD(m), U(m/s), V(m/s), Vmag(m/s), Hab_Fry, Hab_PSmolt, Hab_Veg, "
      "D_to_Cover(m), Topo_dH(m), WSE_slp, dTAU_dL(Pa/m), Vorticity(1/s), Area_Cell(m2),";
  const std::string english_header =
      "Point_ID, X(ft), Y(ft), Z_bed(ft), WD(ft), U(ft/s), V(ft/s), Vmag(ft/s), Hab_Fry, Hab_PSmolt, Hab_Veg, "
      "D_to_Cover(ft), Topo_dH(ft), WSE_slp, dTAU_dL(Pa/m), Vorticity(1/s), Area_Cell(ft2),";
  for (const int unit : {sol::habitat_unit_si, sol::habitat_unit_english}) {
    SCOPED_TRACE(unit);
    SetUp();
    map_case(meshtest::grid(4, 2, false, 10.0));
    sol::habitat_input.unit_system = unit;
    sol::write_habitat_map(a, r);
    EXPECT_FALSE(std::filesystem::exists(dir / "habitat_TEC.dat"));
    const std::vector<std::string> lines = file_lines("habitat_ZANC.dat");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], unit == sol::habitat_unit_si ? si_header : english_header);
    for (int c = 1; c <= 8; ++c) {
      SCOPED_TRACE(c);
      const std::string& line = lines[static_cast<std::size_t>(c)];
      ASSERT_EQ(line.size(), 328u);
      EXPECT_EQ(line.substr(0, 8), zan::fmt_I(c, 8));
      const std::vector<double> v = si_values(c);
      for (std::size_t k = 0; k < 16; ++k) {
        const double factor = unit == sol::habitat_unit_si ? 1.0 : english[k];
        EXPECT_EQ(line.substr(8 + 20 * k, 20), "," + zan::fmt_F(v[k] * factor, 19, 9)) << k + 1;
      }
    }
    // fry DV where at most 1 m deep, and no distance to cover anywhere
    EXPECT_EQ(lines[2].substr(8 + 20 * 7, 20), ",        1.000000000");
    EXPECT_EQ(lines[3].substr(8 + 20 * 7, 20), ",        0.000000000");
    for (int c = 1; c <= 8; ++c)
      EXPECT_EQ(std::stod(lines[static_cast<std::size_t>(c)].substr(8 + 20 * 10 + 1, 19)),
                std::stod(zan::fmt_F(-499.5 * (unit == sol::habitat_unit_si ? 1.0 : ft), 19, 9)));
  }
}

// Vertices 1, 2 and 6 of a 3 x 2 mesh of triangles renumbered 7, 9 and 12, so that its first
// triangle is 7, 9, 12.
meshtest::MeshInput triangles_with_7_9_12() {
  meshtest::MeshInput mesh = meshtest::grid(3, 2, true, 10.0);
  for (const auto& [p, q] : std::vector<std::pair<int, int>>{{1, 7}, {2, 9}, {6, 12}}) {
    std::swap(mesh.x[static_cast<std::size_t>(p - 1)], mesh.x[static_cast<std::size_t>(q - 1)]);
    std::swap(mesh.y[static_cast<std::size_t>(p - 1)], mesh.y[static_cast<std::size_t>(q - 1)]);
    const auto swap_label = [&](int& v) { v = v == p ? q : v == q ? p : v; };
    for (std::vector<int>& cell : mesh.cells) std::for_each(cell.begin(), cell.end(), swap_label);
    for (std::array<int, 2>& face : mesh.faces) std::for_each(face.begin(), face.end(), swap_label);
  }
  return mesh;
}

TEST_F(HabitatMapTest, TecplotFile) {
  map_case(triangles_with_7_9_12());
  sol::habitat_input.map_form = sol::habitat_map_tec;
  sol::habitat_input.unit_system = sol::habitat_unit_si;
  ASSERT_EQ(a.NCELL, 12);
  ASSERT_EQ(a.NVERT, 12);
  sol::write_habitat_map(a, r);
  EXPECT_FALSE(std::filesystem::exists(dir / "habitat_ZANC.dat"));
  const std::vector<std::string> lines = file_lines("habitat_TEC.dat");
  ASSERT_EQ(lines.size(), 17u + 16 * 3 + 12);
  EXPECT_EQ(lines[0], " TITLE = \"ZAN-2D Habitat Output\"");
  EXPECT_EQ(lines[1],
            " VARIABLES = \"X(m) \" \"Y(m) \" \"Z_bed(m) \" \"WD(m) \" \"U(m/s) \" \"V(m/s) \" \"Vmag(m/s) \" "
            "\"Hab_Fry\" \"Hab_PSmolt\" \"Hab_Veg\" \"D_to_Cover(m) \" \"Topo_dH(m) \" \"WSE_slp\" \"dTAU_dL(Pa/m)\" "
            "\"Vorticity(1/s)\" \"Area_Cell(m2) \"");
  EXPECT_EQ(lines[1].size(), 206u);
  std::string zone = lines[2];
  zone.erase(std::remove(zone.begin(), zone.end(), ' '), zone.end());
  EXPECT_EQ(zone, "ZONET=\"Zone-Un-1\",N=12,E=12,ET=QUADRILATERAL,F=FEBLOCK");
  EXPECT_EQ(lines[2].substr(0, 6), " ZONE ");
  EXPECT_EQ(lines[3], " DT=(DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE "
                      "DOUBLE DOUBLE DOUBLE )");
  EXPECT_EQ(lines[4], " VARLOCATION=(4=CELLCENTERED,");
  for (int k = 5; k <= 15; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)], zan::fmt_I(k, 2) + "=CELLCENTERED,");
  EXPECT_EQ(lines[16], "16=CELLCENTERED)");
  // blocks of three lines (12 values, five a line): the vertex X, Y, bed, then the cells
  std::vector<double> x;
  for (int iv = 1; iv <= 12; ++iv) x.push_back(a.X(iv));
  std::string block;
  zan::fortran_write_list(block, zan::cached_format("(1P,5E16.8)"), x);
  EXPECT_EQ(lines[17] + "\n" + lines[18] + "\n" + lines[19], block);
  for (int k = 4; k <= 16; ++k) {
    SCOPED_TRACE(k);
    const std::size_t first = 17 + 3 * static_cast<std::size_t>(k - 1);
    for (int c = 1; c <= 12; ++c) {
      const std::string& line = lines[first + static_cast<std::size_t>((c - 1) / 5)];
      EXPECT_EQ(line.substr(16 * static_cast<std::size_t>((c - 1) % 5), 16),
                zan::fmt_E(si_values(c)[static_cast<std::size_t>(k - 1)], 16, 8, 0, 1));
    }
  }
  EXPECT_EQ(lines[17 + 48], "       7       9      12      12");
  for (int c = 1; c <= 12; ++c) {
    const int s = a.LCLVT1(c);
    EXPECT_EQ(lines[static_cast<std::size_t>(64 + c)],
              zan::ffmt("(10I8)", a.LCLVT2(s + 1), a.LCLVT2(s + 2), a.LCLVT2(s + 3), a.LCLVT2(s + 3)));
  }
}

// A square and a pentagon: the square's cell line is written, then the run stops.
TEST_F(HabitatMapTest, TecplotRefusesAPentagon) {
  meshtest::MeshInput mesh{{0, 1, 1, 0, 3, 3, 2}, {0, 0, 1, 1, 0, 1, 1.5}, {0, 0, 0, 0, 0, 0, 0},
                           {{1, 2, 3, 4}, {2, 5, 6, 7, 3}}, {}, {}};
  meshtest::derive_faces(mesh);
  map_case(mesh);
  sol::habitat_input.map_form = sol::habitat_map_tec;
  sol::habitat_input.unit_system = sol::habitat_unit_english;
  soltest::expect_stop([&] { sol::write_habitat_map(a, r); }, "Stopped in output_habitat NVTX", 5);
  zan::unit_close(sol::unit_habitat_file);
  const std::vector<std::string> lines = file_lines("habitat_TEC.dat");
  EXPECT_EQ(lines.back(), "       1       2       3       4");
  EXPECT_EQ(lines[1].substr(0, 21), " VARIABLES = \"X(ft)\" ");
  EXPECT_EQ(lines[1].size(), 206u);
}

// No 2D_FORMAT line: the comma table is created, then the unit stops the run.
TEST_F(HabitatMapTest, UnitGuard) {
  map_case(meshtest::grid(2, 1, false, 10.0));
  sol::habitat_input.unit_system = 0;
  soltest::expect_stop([&] { sol::write_habitat_map(a, r); }, "Stopped in habitat_module UNIT #1", 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "habitat_ZANC.dat"));
}

// A value that would be asterisks or no number stops the run naming its cell; the file
// that would hold it is removed.
TEST_F(HabitatMapTest, ValueThatIsNoNumber) {
  const struct {
    int form;
    double value;
    const char* name;
  } cases[] = {{sol::habitat_map_zanc, 1e12, "habitat_ZANC.dat"},
               {sol::habitat_map_zanc, std::nan(""), "habitat_ZANC.dat"},
               {sol::habitat_map_tec, -std::numeric_limits<double>::infinity(), "habitat_TEC.dat"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value);
    SetUp();
    map_case(meshtest::grid(4, 2, false, 10.0));
    sol::habitat_input.map_form = k.form;
    sol::habitat_input.unit_system = sol::habitat_unit_si;
    r.Vorticity(6) = k.value;
    soltest::expect_stop([&] { sol::write_habitat_map(a, r); },
                         std::string("Stopped in output_habitat: ") + k.name +
                             " not written, a value of this cell is no number",
                         6);
    EXPECT_FALSE(std::filesystem::exists(dir / k.name));
  }
}

TEST_F(HabitatMapTest, FileThatCannotBeOpened) {
  map_case(meshtest::grid(2, 1, false, 10.0));
  sol::habitat_input.unit_system = sol::habitat_unit_si;
  std::filesystem::create_directory(dir / "habitat_ZANC.dat");
  soltest::expect_stop([&] { sol::write_habitat_map(a, r); }, "\n *** ERROR: unable to open habitat 2D Output file!");
}

}  // namespace
