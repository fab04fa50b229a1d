// The legacy VTK map: the mesh records of a mixed mesh (points, 0-based cells, types), the
// cell data against the ZANC map of the same time, names and stops; the number-to-text
// helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/results/map_fixture.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::run;
using soltest::read_file;

// Splits at each newline. A final newline adds no empty last entry, and empty text gives an empty
// list.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The index goes into the run state and stays there after the call, so a later direct call of the
// writer still sees it.
std::string write_vtk(int index, const fs::path& dir) {
  run.ITAPE_int[0] = index;
  sol::output_vtk_legacy(sol::cell_result_fields());
  return read_file(dir / ("case_ascii" + std::to_string(index) + ".vtk"));
}

struct VtkMixedTest : resultstest::MixedMapTest {};

// Three triangles and two quadrilaterals: 9 points, "CELLS 5 22", vertex ids from 0.
TEST_F(VtkMixedTest, MeshRecords) {
  // Expected layout by index: 0 to 4 the header, 5 to 13 the nine points, 14 the cell heading, 15
  // to 17 the triangles, 18 and 19 the quadrilaterals, 20 to 22 the types and the cell data
  // heading.
  const std::vector<std::string> lines = lines_of(write_vtk(12, dir));
  ASSERT_GT(lines.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"# vtk DataFile Version 3.0", "Results from ZAN-2D Modeling Run", "ASCII",
                                      "DATASET UNSTRUCTURED_GRID", "POINTS 9 double"}));
  EXPECT_EQ(lines[5], "      0.0000000000E+00  0.0000000000E+00  0.0000000000E+00");
  EXPECT_EQ(lines[13], "      2.5000000000E+00  2.0000000000E+00  8.0000000000E-01");
  // The second number counts all integers of the list, each cell's vertex count included: 3 * (1 +
  // 3) + 2 * (1 + 4) = 22.
  EXPECT_EQ(lines[14], "CELLS 5 22");
  EXPECT_EQ(lines[15], "                 3         0         1         5");
  EXPECT_EQ(lines[18], "                 4         1         2         6         5");
  EXPECT_EQ(lines[20], "CELL_TYPES 5");
  // In VTK, type 5 is a triangle and 9 a quadrilateral, in the order of the cells above.
  EXPECT_EQ(lines[21], "     5   5   5   9   9");
  EXPECT_EQ(lines[22], "CELL_DATA 5");
}

// One scalar array per column of the ZANC map, named by its header, with the same numbers
// (-999 for the water surface of the dry cell) on the strip of the results fixture.
struct VtkTest : resultstest::ResultsTest {};

TEST_F(VtkTest, CellDataAreTheZancMap) {
  resultstest::set_output_table(resultstest::flow_selection, true);
  // Both writers run on the same index and the same state, so their numbers can be compared cell
  // by cell.
  run.ITAPE_int[0] = 3;
  sol::output_sms(sol::cell_result_fields());
  const std::vector<std::string> zanc = lines_of(read_file(dir / "case_ZANC3.dat"));
  const std::vector<std::string> vtk = lines_of(write_vtk(3, dir));

  std::map<std::string, std::vector<double>> arrays;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < vtk.size(); ++k) {
    // Position 0 limits the search to the start of the line. An array takes three lines: this
    // heading, the lookup table and all its values.
    if (vtk[k].rfind("SCALARS ", 0) != 0) continue;
    std::istringstream head(vtk[k]);
    std::string word, name, type;
    int components = 0;
    head >> word >> name >> type >> components;
    EXPECT_EQ(type, "double");
    EXPECT_EQ(components, 1);
    EXPECT_EQ(vtk[k + 1], "LOOKUP_TABLE default");
    std::istringstream values(vtk[k + 2]);
    for (double v; values >> v;) arrays[name].push_back(v);
    names.push_back(name);
  }
  std::istringstream header(zanc[0]);
  std::vector<std::string> titles;
  // Reading one word strips the padding of a title and passes over a blank item. Point_ID numbers
  // the cells and has no array in the VTK file.
  for (std::string item; std::getline(header, item, ',');) {
    std::istringstream w(item);
    std::string title;
    if (w >> title && title != "Point_ID") titles.push_back(title);
  }
  // Compares the order too, and a missing, extra or repeated array fails here.
  EXPECT_EQ(names, titles);
  for (int c = 1; c <= 4; ++c) {
    std::istringstream line(zanc[static_cast<std::size_t>(c)]);
    std::string item;
    std::getline(line, item, ',');  // the cell number
    for (const std::string& t : titles) {
      std::getline(line, item, ',');
      EXPECT_NEAR(arrays[t].at(static_cast<std::size_t>(c - 1)), std::stod(item), 1e-8) << t << " cell " << c;
    }
  }
  // Index 2 is cell 3. The mark must stay exactly -999 although the column is in feet; scaled, it
  // would be about -3278.
  EXPECT_EQ(arrays["Water_Elev_ft"].at(2), -999.0);
}

// Two negative velocities of three-digit exponents side by side: each number keeps a blank
// before it (the second, whose ten digits would fill its field, keeps nine), every reader
// takes both, and meshio (when the system's python has it) reads the file.
TEST_F(VtkTest, NumbersNeverTouch) {
  // SI output, so the velocities set below are expected in the file unconverted.
  resultstest::set_output_table(resultstest::flow_selection, false);
  const sol::OneBased<double> U = sol::real_view(sol::pool.rs.U);
  U(1) = -1.65e-95;
  U(2) = -2.88e-102;
  const std::vector<std::string> vtk = lines_of(write_vtk(5, dir));
  std::size_t k = 0;
  while (k < vtk.size() && vtk[k] != "SCALARS Vel_X_m_p_s double 1") ++k;
  ASSERT_LT(k + 2, vtk.size());
  // Two fields of 18 characters. With ten decimals the second number alone would take all 18, so
  // it gives up one digit for the blank.
  EXPECT_EQ(vtk[k + 2].substr(0, 36), " -1.6500000000E-95 -2.880000000E-102");
  std::istringstream values(vtk[k + 2]);
  double a = 0.0, b = 0.0;
  ASSERT_TRUE(values >> a >> b);
  // Exact comparison holds because the printed digits denote the same decimal as the literal.
  EXPECT_EQ(a, -1.65e-95);
  EXPECT_EQ(b, -2.88e-102);

  // Only the meshio part is skipped; the checks above have already run.
  if (std::system("/usr/bin/python3 -c 'import meshio' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no meshio";
  const fs::path out = dir / "meshio.txt";
  // repr prints enough digits to restore the same double, and error output goes into the same file
  // to serve as the failure message.
  const std::string read = "/usr/bin/python3 -c \"import meshio, sys; m = meshio.read(sys.argv[1]); "
                           "print(repr(float(m.cell_data['Vel_X_m_p_s'][0][0])), repr(float(m.cell_data['Vel_X_m_p_s'][0][1])))\" " +
                           (dir / "case_ascii5.vtk").string() + " > " + out.string() + " 2>&1";
  ASSERT_EQ(std::system(read.c_str()), 0) << read_file(out);
  std::istringstream by_meshio(read_file(out));
  double ma = 0.0, mb = 0.0;
  ASSERT_TRUE(by_meshio >> ma >> mb) << read_file(out);
  EXPECT_EQ(ma, -1.65e-95);
  EXPECT_EQ(mb, -2.88e-102);
}

TEST_F(VtkTest, NamesAndStops) {
  // 9999 is the largest index accepted here; the next one stops.
  write_vtk(9999, dir);
  soltest::expect_stop([&] { write_vtk(10000, dir); }, "Stopped in output_vtk_legacy", 10000);
  // With ITRANS 0 the name carries no number, so the index 10000 left from the stop does no harm.
  run.ITRANS = 0;
  sol::output_vtk_legacy(sol::cell_result_fields());
  EXPECT_TRUE(fs::exists(dir / "case_ascii.vtk"));
  run.ITRANS = 1;
  // A folder of that name makes opening the file fail.
  fs::create_directory(dir / "case_ascii4.vtk");
  soltest::expect_stop([&] { write_vtk(4, dir); },
                       "\n *** ERROR: unable to open VTK output file named case_ascii4.vtk");
}

// Text is left-aligned and padded with blanks. A number that does not fit, its minus sign counted,
// fills the field with stars: -123 needs four characters, so three give "***".
TEST(NumberText, IntToTextAndDigits) {
  const struct {
    int value;
    std::size_t length;
    const char* text;
  } cases[] = {{-5, 1, "*"},     {123, 2, "**"}, {42, 5, "42   "},        {-7, 3, "-7 "},     {0, 3, "0  "},
               {-123, 4, "-123"}, {-123, 3, "***"}, {2147483647, 10, "2147483647"}, {7, 0, ""}};
  for (const auto& c : cases) {
    std::array<char, 12> field{};
    // The fill makes a write past the field visible: the character just after it must still be x,
    // also for length 0.
    field.fill('x');
    sol::uti_int_to_text(c.value, std::span<char>(field.data(), c.length));
    EXPECT_EQ(std::string(field.data(), c.length), c.text) << c.value << " in " << c.length;
    EXPECT_EQ(field[c.length], 'x');
  }
  EXPECT_EQ(sol::uti_digit_to_char(0), '0');
  EXPECT_EQ(sol::uti_digit_to_char(9), '9');
  EXPECT_EQ(sol::uti_digit_to_char(10), '*');
  EXPECT_EQ(sol::uti_digit_to_char(-1), '*');
}

}  // namespace
