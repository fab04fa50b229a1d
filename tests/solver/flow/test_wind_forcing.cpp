// Wind forcing: the wind of the wind-shear term at a time from the wind table (held before
// the first and after the last point, interpolated between, directions along the shorter
// arc), the constant wind of a case without a data file, and the drag law of the wave
// model's wind input at its worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/flow/wind_forcing.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::SolverTest;

TEST_F(SolverTest, WindAtTime) {
  sol::WindRecord& w = case_data.wind;
  w.NP = 5;  // room for more points than the file kept
  w.wind_ltvf = {{{1, 3}, {4, 3}}};
  w.wind_time = {0, 600, 1800, 0, 600, 1800};
  w.wind_value = {2, 8, 5, 0, 90, 180};
  const struct {
    double t, speed, degrees;
  } rows[] = {{-60, 2, 0}, {0, 2, 0}, {300, 5, 45}, {600, 8, 90}, {1200, 6.5, 135}, {1800, 5, 180}, {9e9, 5, 180}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    run.TIME = r.t;
    sol::wind_at_time();
    EXPECT_DOUBLE_EQ(w.WSpeed, r.speed);
    EXPECT_DOUBLE_EQ(w.Angle, r.degrees * std::numbers::pi / 180.0);
  }

  // a wind veering through north turns along the shorter arc: 350 to 10 degrees passes 0
  // (not 180), and back again
  w.wind_time = {0, 600, 1200, 0, 600, 1200};
  w.wind_value = {4, 4, 4, 350, 10, 340};
  const struct {
    double t, degrees;
  } turns[] = {{150, 355}, {300, 0}, {450, 5}, {900, 355}, {1050, 347.5}};
  for (const auto& r : turns) {
    SCOPED_TRACE(r.t);
    run.TIME = r.t;
    sol::wind_at_time();
    EXPECT_NEAR(w.Angle, r.degrees * std::numbers::pi / 180.0, 1e-12);
  }

  w.NP = 0;  // a constant wind keeps the case file's values
  w.WSpeed = 3.0;
  w.Angle = 1.0;
  run.TIME = 600;
  sol::wind_at_time();
  EXPECT_EQ(w.WSpeed, 3.0);
  EXPECT_EQ(w.Angle, 1.0);
}

// Cd = (u_star / U10)^2; at U10 = 0 the coefficient 0.00055000004 stands just above the floor.
TEST(WindFriction, DragLaw) {
  const struct {
    double U10;
    int ITIME;
    double Cd, u_star, U_w;
  } rows[] = {
      {0.0, 1, 0.0, 0.0, 0.0},
      {10.0, 1, 0.0013427, 0.36643, 9.0383},
      {10.0, 2, 0.0013427, 0.36643, 10.0},  // the reference-speed law only in the first step
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.U10);
    const sol::WindFriction w = sol::coast_wind_friction(r.U10, r.ITIME);
    if (r.U10 > 0) {
      EXPECT_NEAR(std::pow(w.u_star / r.U10, 2), r.Cd, 1e-7);
    }
    EXPECT_NEAR(w.u_star, r.u_star, 1e-5);
    EXPECT_NEAR(w.U_w, r.U_w, 1e-4);
  }
  // the coefficient falls below the floor at about 62.79 m/s
  soltest::expect_stop([] { sol::coast_wind_friction(62.8, 1); },
                       "CD is too small in coast_wave_solver:: coast_wind_friction()", 2);
  EXPECT_NO_THROW(sol::coast_wind_friction(62.7, 1));
}

}  // namespace
