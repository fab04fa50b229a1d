// Watershed erosion through the run driver: a plane of 10 m squares, 60 m by 40 m, falling
// 0.01 along x towards a channel in its last column (bottom 1 m, bank-full 0.5 m, side slope
// 1, n 0.03) whose only exit is its outlet, and 0.01 along y towards the outlet, under 50
// mm/h of rain, in flow steps of 2 s and channel steps of 1 s, with the explicit and the
// implicit overland solver (three iterations), regular and jittered. Two size classes (0.0625-0.125 and 0.125-0.25 mm) under the
// Kilinc-Richardson capacity: the soil eroded is, per class and after every step, what is
// suspended and deposited on the land and in the channel and what left through the outlet,
// to 1e-9 of it; with a capacity of 0 and clear water everything stays 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/watershed_sediment_volumes.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace watershed_erosion_tests {

using sol::run;
using sol::sed;

// The sediment block of the plane's `ncell` cells: one bed zone of two layers holding half of
// each class, water at 20 C.
void sediment_block(int ncell) {
  run.MOD_EROSION = 20;
  run.MSED_NFRACT = 2;  // the boundary rows of the classes
  sed.ncell = ncell;
  sed.sed_nfract = 2;
  sed.nlay_max = 1;
  sed.SPEC_GRAV = 2.65;
  sed.sed_water_temp = 20.0;
  sed.DIAM_low = {0.0625e-3, 0.125e-3};
  sed.DIAM_upp = {0.125e-3, 0.25e-3};
  sed.DIAM_medium = {std::sqrt(0.0625e-3 * 0.125e-3), std::sqrt(0.125e-3 * 0.25e-3)};
  const std::size_t cells = static_cast<std::size_t>(ncell) * 2;
  for (std::vector<double>* v : {&sed.sed_conc, &sed.sed_load_old, &sed.sed_dep, &sed.sed_ero}) v->assign(cells, 0.0);
  sed.P_bed.assign(cells, 0.0);
  sed.conc_tot.assign(static_cast<std::size_t>(ncell), 0.0);
  sed.cell_d50.assign(static_cast<std::size_t>(ncell), 0.0);
  sed.mod_sed_cap = {31, 0};
  sed.bed_zone.assign(1, sol::BedZone{});
  sed.bed_zone[0].nlay = 2;
  sed.bed_zone[0].composition[1] = {0.5, 0.5};
  sed.CELL_SOIL.assign(static_cast<std::size_t>(ncell), 1);
}

struct ErosionPlaneTest : soltest::SolverTest {
  // The plane started for the overland step `solver` (1 explicit, 2 implicit), its soil of
  // Kilinc-Richardson capacity with erodibility `kusle`.
  void start(int solver, double jitter, double kusle) {
    wscase::Plane p;
    p.solver = solver;
    p.nx = 6;
    p.ny = 4;
    p.dx = 10.0;
    p.triangles = false;
    p.jitter = jitter;
    p.cross_slope = 0.01;
    p.channel = true;
    p.DT = 2.0;
    p.dt_chan = 1.0;
    sediment_block(p.nx * p.ny);
    ASSERT_TRUE(wscase::start_plane(p, dir));
    sol::case_data.soil_type.assign(1, {});
    sol::case_data.soil_type[0].cap_formula = 1;
    sol::case_data.soil_type[0].KUSLE = kusle;
    sol::case_data.landuse_class[0].CUSLE = 0.5;
    sol::case_data.landuse_class[0].PUSLE = 1.0;
    for (int& k : sol::islice(sol::pool.is.cell_soil)) k = 1;
  }
  static sol::WatershedSedimentVolumes volumes() {
    return sol::watershed_sediment_volumes(sol::int_view(sol::pool.is.cell_type), sol::real_view(sol::pool.rs.VOL));
  }
};

TEST_F(ErosionPlaneTest, BudgetClosesPerClassAtEveryStep) {
  const struct {
    int solver;
    double jitter;
  } cases[] = {{1, 0.0}, {1, 0.2}, {2, 0.0}, {2, 0.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.solver == 1 ? "explicit, " : "implicit, ") + (c.jitter > 0 ? "jittered" : "regular"));
    SetUp();
    start(c.solver, c.jitter, 0.3);
    double worst = 0.0;
    for (int step = 1; step <= 450; ++step) {
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << step;
      const sol::WatershedSedimentVolumes v = volumes();
      for (int k = 0; k < 2; ++k) {
        const double where = v.land_suspended[k] + v.land_deposited[k] + v.channel_suspended[k] +
                             v.channel_deposited[k] + v.out[k];
        if (v.eroded[k] > 0.0) worst = std::max(worst, std::abs(where - v.eroded[k]) / v.eroded[k]);
      }
      for (double c : sed.chan_sed_conc) ASSERT_GE(c, 0.0) << step;
      for (double c : sed.sed_conc) ASSERT_GE(c, 0.0) << step;
    }
    EXPECT_LT(worst, 1e-9);
    const sol::WatershedSedimentVolumes v = volumes();
    for (int k = 0; k < 2; ++k) {
      EXPECT_GT(v.eroded[k], 0.0) << k;
      EXPECT_GT(v.out[k], 0.0) << k;
    }
    EXPECT_GT(v.channel_deposited[1], 0.0);  // the coarser class settles in the channel
  }
}

TEST_F(ErosionPlaneTest, NoCapacityAndClearWaterLeaveAllAtZero) {
  start(1, 0.2, 0.0);
  for (int step = 1; step <= 100; ++step) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << step;
  EXPECT_GT(sol::channel_network.watershed_exit.vol_out, 0.0);  // the water ran
  for (const std::vector<double>* v : {&sed.sed_conc, &sed.sed_dep, &sed.sed_ero, &sed.chan_sed_conc})
    for (double x : *v) ASSERT_EQ(x, 0.0);
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  EXPECT_EQ(e.vs_out[0], 0.0);
  EXPECT_EQ(e.vs_out[1], 0.0);
}

}  // namespace watershed_erosion_tests
