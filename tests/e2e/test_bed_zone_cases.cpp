// The bed of a morphological case set up through the whole dialogue on an irregular mesh of
// two materials: two bed zones from the mesh file, the same zones from survey points, and the
// run's answer echo replayed as a script; the solver reads each case through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

// 20 m by 4 m of jittered triangles, material 1 west of x = 10 m and 2 east of it, an inlet
// up the west side and an exit up the east side.
exact::Rectangle two_material_reach() {
  exact::Rectangle r;
  r.LX = 20;
  r.LY = 4;
  r.nx = 10;
  r.ny = 2;
  r.jitter = 0.2;
  r.bed = [](double x, double) { return 0.01 * (20 - x); };
  r.material = [](double x, double) { return x < 10 ? 1 : 2; };
  r.strings.resize(2);
  for (int j = 0; j <= r.ny; ++j) {
    r.strings[0].push_back({0, j});
    r.strings[1].push_back({r.nx, j});
  }
  return r;
}

// A morphological run with two size classes (0.25-0.5 and 0.5-1 mm) and the soil and bed
// answers `bed`.
std::string morphological_script(const std::string& bed) {
  exact::Case c;
  c.name = "bed";
  c.mesh = "bed.2dm";
  c.hours = 0.01;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", "inflow.dat SI"}, {"EXIT-H", "0.5 SI"}};
  std::string s = exact::script(c);
  const auto insert_after = [&s](const std::string& answer, const std::string& text) {
    const std::size_t at = s.find(answer);
    if (at == std::string::npos) throw std::runtime_error("no answer " + answer + " in the script");
    s.insert(at + answer.size(), text);
  };
  s.replace(s.find("\nFLOW\n"), 6, "\nMORPH\n");
  insert_after("bed.2dm SMS\n", "2.65 2\n0.25 0.5\n0.5 1\nEH\n2\n");
  insert_after("0 0 0.5 SI\n", bed);
  return s;
}

struct BedZoneCaseTest : RoundTripTest {
  // Runs the preprocessor on `script` with the mesh and the inflow; returns <case>.DAT.
  std::string case_of(const std::string& script, const std::string& survey = {}) {
    exact::write_2dm(dir / "bed.2dm", two_material_reach());
    testsupport::write_file(dir / "inflow.dat", "// time(h) Q(m3/s)\n0 0.5\n1 0.5\n");
    if (!survey.empty()) testsupport::write_file(dir / "survey.dat", survey);
    EXPECT_TRUE(run_preprocessor("bed", script)) << screen.str() << error.str();
    return testsupport::read_file(dir / "bed.DAT");
  }
};

TEST_F(BedZoneCaseTest, ZonesFromTheMeshFileAndFromSurveyPoints) {
  const std::string zonal = case_of(morphological_script(
      "ZONAL\n2\nFRACTION 40 60\nCUM 0.25 0 0.5 80 1 100\nbed.2dm 2DM\n"));
  ASSERT_EQ(pre::soil.soil_ntype, 2);
  EXPECT_NEAR(pre::soil.bed_zone_list[2].Composition[2][1], 0.8, 1e-15);
  EXPECT_NE(zonal.find("// Properties for Bed Zone =   2\n// Composition for each bed layer:\n"
                       "   8.00000000E-01   2.00000000E-01\n"),
            std::string::npos)
      << zonal;
  // every cell of material 2 in zone 2
  for (int ic = 1; ic <= pre::msh.NCELLT; ++ic)
    EXPECT_EQ(pre::msh.CELL_SOIL[ic], pre::msh.CELL_TYPE[ic]) << ic;
  expect_case_read("bed", *this);
  expect_same_case();
  const std::string echo = testsupport::read_file(dir / "bed_SOF.dat");

  // the run's answer echo as a script writes the same case file
  SetUp();
  EXPECT_EQ(case_of(echo), zonal);

  // one survey point in each half: the same zones, the same case file
  SetUp();
  const std::string points = case_of(morphological_script("POINT\nsurvey.dat\n"),
                                     "// two survey points\n2 2\n1 5 2 1\n40 60 0 0 2\n2 15 2 1\n0.8 0.2 0 0 2\n");
  EXPECT_EQ(points, zonal);
  EXPECT_TRUE(fs::exists(dir / "bedBed_Gradation_Type_TEC.dat"));
}

}  // namespace
}  // namespace e2etest
