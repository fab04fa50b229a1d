// The temperature block after the second pass, on the two-triangle case with six series and
// a block written by hand in the case-file writer's layout: the values with their units,
// the nearest shade point of each cell, a block without shade points, and the refusals.
#include <gtest/gtest.h>

#include "common/units.hpp"
#include "solver/input/read_temp_param.hpp"
#include "solver/input/record_reader.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::SolverTest;

const double cm = static_cast<double>(0.01f);  // the single-precision factor of the bed lengths [m/cm]

// The three shade rows of the fixture.
const std::string shade_rows =
    "       3\n"
    "   0.00000000E+00   1.00000000E+00   9.00000000E+01   1.00000000E+01   2.00000000E+00   2.00000000E+01\n"
    "   1.00000000E+00   0.00000000E+00   1.80000000E+02   1.20000000E+01   3.00000000E+00   2.50000000E+01\n"
    "   1.00000000E+00   0.00000000E+00   2.70000000E+02   1.40000000E+01   4.00000000E+00   3.00000000E+01\n";

struct ReadTempParamTest : SolverTest {
  // Both passes and the block over the fixture with `edits`; false when a stop ended them.
  bool read(const soltest::Edits& edits = {}) {
    soltest::write_file(dir / "case.DAT", soltest::edited_fixture("temperature.DAT", edits));
    return runs([] {
      soltest::read_both_passes("case");
      sol::read_temp_param();
    });
  }
};

TEST_F(ReadTempParamTest, TheBlockWithItsUnits) {
  ASSERT_TRUE(read()) << stop_message;
  const sol::TemperatureBlock& tb = case_data.temperature;
  EXPECT_EQ(tb.start_day, 172.0);
  EXPECT_EQ(tb.Latitude, 45.0 * run.PI / 180.0);
  EXPECT_EQ(tb.Longitude, -97.5);  // kept in degrees
  EXPECT_EQ(tb.Time_Fog_Lift, 7.0);
  ASSERT_EQ(tb.shade_point.size(), 3u);
  EXPECT_EQ(tb.shade_point[1].Azi, 180.0 * run.PI / 180.0);
  EXPECT_EQ(tb.shade_point[2].Shade_Height, 14.0);
  EXPECT_EQ(tb.shade_point[2].Distance, 4.0);
  EXPECT_EQ(tb.shade_point[2].river_width, 30.0);
  EXPECT_EQ(tb.Shade_solar, 0.2);
  EXPECT_EQ(tb.Shade_air_temperature, 0.3);
  EXPECT_EQ(tb.bed_top_sol, 0.4);
  EXPECT_EQ(tb.bed_albedo, 0.25);
  EXPECT_EQ(tb.bed_extinc, 0.05);
  EXPECT_EQ(tb.bed_thk_top, 10.0 * cm);  // 0.1 m as the single-precision product gives it
  EXPECT_NE(tb.bed_thk_top, 0.1);
  EXPECT_EQ(tb.bed_thk_deep, 50.0 * cm);
  EXPECT_EQ(tb.AA, 1.5e-9);
  EXPECT_EQ(tb.BB, 1.0e-9);
  EXPECT_EQ(tb.met_id, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(tb.initial_point.size(), 2u);
  EXPECT_EQ(tb.initial_point[1].X, 1.0);
  EXPECT_EQ(tb.initial_point[1].TEM, 16.0);
  // cell 1 (vertices 1 2 3) centred at (2/3, 1/3) lies as near to point 2 as to point 3, at
  // (1, 0) both; cell 2 (1 3 4) at (1/3, 2/3) nearest point 1 at (0, 1)
  EXPECT_NEAR(sol::rslice(sol::pool.rs.CELL_X)[0], 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(sol::rslice(sol::pool.rs.CELL_Y)[1], 2.0 / 3.0, 1e-15);
  EXPECT_EQ(tb.cell_shade_point, (std::vector<int>{2, 1}));
  EXPECT_EQ(tb.bed_temp_top, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(tb.bed_temp_deep.size(), 2u);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_case));
}

// N_point 0: no rows read and no cell values; the block reads on.
TEST_F(ReadTempParamTest, NoShadePoints) {
  ASSERT_TRUE(read({{shade_rows, "       0\n"}})) << stop_message;
  const sol::TemperatureBlock& tb = case_data.temperature;
  EXPECT_TRUE(tb.shade_point.empty());
  EXPECT_TRUE(tb.cell_shade_point.empty());
  EXPECT_EQ(tb.Shade_solar, 0.2);
  EXPECT_EQ(tb.initial_point.size(), 2u);
}

// Without the solar and loss terms (start day below 0.5) the air, dew-point and solar series
// are not needed.
TEST_F(ReadTempParamTest, SeriesAStartDayOfZeroDoesNotNeed) {
  ASSERT_TRUE(read({{"   1.72000000E+02\n", "   0.00000000E+00\n"}, {"   1   2   3   4   5   6\n", "   0   0   0   0   0   0\n"}}))
      << stop_message;
  EXPECT_EQ(case_data.temperature.met_id, (std::array<int, 6>{}));
}

TEST_F(ReadTempParamTest, Refusals) {
  const struct {
    soltest::Edits edits;
    std::string message;
    long code;
  } cases[] = {
      {{{"   3.00000000E+00   2.50000000E+01\n", "   3.00000000E+00   0.00000000E+00\n"}},
       "Stopped in read_temp_param: river_width of shade point 2 is not above 0",
       2},
      {{{"   1   2   3   4   5   6\n", "   1   2   3   4   7   6\n"}},
       "Stopped in read_temp_param: the wind speed series 7 is not a time-value function of the case file",
       7},
      {{{"   1   2   3   4   5   6\n", "   1   0   3   4   5   6\n"}},
       "Stopped in read_temp_param: the solar and surface-loss terms need the air temperature series (a start day "
       "of 0.5 or more)",
       2},
      {{{"   1   2   3   4   5   6\n", "   1   2  -3   4   5   6\n"}},
       "Stopped in read_temp_param: the solar and surface-loss terms need the dew-point temperature series (a "
       "start day of 0.5 or more)",
       3},
      {{{"   1   2   3   4   5   6\n", "   1   2   3   4   5   0\n"}},
       "Stopped in read_temp_param: the solar and surface-loss terms need the solar radiation series (a start "
       "day of 0.5 or more)",
       6},
      {{{"          7         4         2         2\n", "          1         4         2         2\n"}},
       "Stopped in read_temp_param: the temperature equation has no FIX-H boundary; boundary id 2, face 4",
       2},
      {{{"          9         5         2         0\n", "         10         5         2         0\n"}},
       "Stopped in read_temp_param: the temperature equation has no BLOCK-FACE boundary; boundary id 0, face 5",
       0},
      {{{"   1.00000000E+00   1.00000000E+00   1.60000000E+01\n", ""}},
       "Stopped in read_temp_param: end of file in case.DAT at line 131 after label // Initial Temperature along "
       "river: np X(m) Y(m) TEM(C)",
       131},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_FALSE(read(c.edits)) << c.message;
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
  }
}

// The temperature arrays live in the pools of the full 2-D solver only.
TEST_F(ReadTempParamTest, OutsideTheFullSolver) {
  soltest::write_file(dir / "case.DAT", soltest::read_file(soltest::fixture("temperature.DAT")));
  soltest::read_both_passes("case");
  run.MOD_SOLVER = 2;
  soltest::expect_stop([] { sol::read_temp_param(); }, "Stopped in solve_temp.f90; mod_solver/=3", 2);
}

}  // namespace
