// Solver settings by mode: variable numbering, boundary widths, wet/dry depth, active
// equations, linear solvers, relaxation, residual columns and turbulence constants; the
// solver checks before the run.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/set_parameter.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

struct SetParameterTest : ::testing::Test {
  void SetUp() override { soltest::fresh_module_data(); }
};

TEST_F(SetParameterTest, SolverModesTable) {
  const struct {
    int solver, turb, temperature, igform, erosion, nfract, rain, itrans, niter;
    int NVU, NVT, NRBD;
    double WD_MIN;
    int n_res;
    int solver_h, sweep_h, sweep_other;
    double rlx_h, rlx_vis, urf_u;
    int user5, user7, user12;
    double cmu;
  } rows[] = {
      // laminar dynamic wave, unstructured, steady: ResH ResU ResV
      {3, 0, 0, 4, 0, 0, 0, 0, 10, 2, 8, 7, 0.001, 3, 2, 200, 50, 0.75, 0.2, 1.0, 0, 1, 1, 0.09},
      // the same unsteady: time accurate, neither the momentum nor the level relaxed, and the
      // upwind depth change linearised per metre of level
      {3, 0, 0, 4, 0, 0, 0, 1, 3, 2, 8, 7, 0.001, 3, 2, 200, 50, 1.0, 0.2, 0.0, 1, 1, 1, 0.09},
      // k-epsilon with temperature on a structured mesh, one iteration per step (relaxed)
      {3, 3, 2, 1, 0, 0, 0, 1, 1, 2, 8, 8, 0.001, 5, 4, 30, 8, 0.5, 0.1, 1.0, 0, 0, 1, 0.09},
      // RNG, unsteady
      {3, 4, 0, 4, 0, 0, 0, 1, 5, 2, 8, 7, 0.001, 5, 2, 200, 50, 1.0, 0.2, 0.0, 1, 1, 1, 0.085},
      // implicit overland without rain, structured
      {2, 0, 0, 1, 0, 0, 0, 1, 3, 5, 11, 3, 0.0001, 1, 4, 60, 8, 1.0, 1.0, 0.0, 0, 1, 1, 0.09},
      // explicit overland watershed erosion with rain and 3 size classes; code 5 turbulence
      {1, 5, 0, 1, 20, 3, 2, 1, 1, 5, 11, 6, 1e-10, 1, 2, 200, 50, 1.0, 1.0, 0.0, 0, 0, 2, 0.09},
  };
  for (const auto& r : rows) {
    soltest::fresh_module_data();
    run.MOD_SOLVER = r.solver, run.MOD_TURB = r.turb, run.MOD_TEMPERATURE = r.temperature, run.IGFORM = r.igform;
    run.MOD_EROSION = r.erosion, run.MSED_NFRACT = r.nfract, run.MOD_RAIN = r.rain, run.NITER = r.niter;
    run.ITRANS = r.itrans;
    sol::set_parameter();
    SCOPED_TRACE(testing::Message() << "MOD_SOLVER " << r.solver << " MOD_TURB " << r.turb << " ITRANS " << r.itrans);
    EXPECT_EQ(run.NVH, 1);
    EXPECT_EQ(run.NVU, r.NVU);
    EXPECT_EQ(run.NVT, r.NVT);
    EXPECT_EQ(run.NRBD, r.NRBD);
    EXPECT_EQ(run.NIBD, 5);
    EXPECT_DOUBLE_EQ(run.WD_MIN, r.WD_MIN);
    EXPECT_EQ(run.n_res, r.n_res);
    EXPECT_EQ(run.SOLVER_VAR[1], r.solver_h);
    EXPECT_EQ(run.MAXSWEEP_VAR[1], r.sweep_h);
    EXPECT_EQ(run.MAXSWEEP_VAR[2], r.sweep_other);
    EXPECT_DOUBLE_EQ(run.RLX_VAR[run.NVH], r.rlx_h);
    EXPECT_DOUBLE_EQ(run.RLX_VAR[run.NVVIS], r.rlx_vis);
    EXPECT_DOUBLE_EQ(run.URF_VAR[run.NVU], r.urf_u);
    EXPECT_EQ(run.USER[5], r.user5);
    EXPECT_EQ(run.USER[7], r.user7);
    EXPECT_EQ(run.USER[12], r.user12);
    EXPECT_DOUBLE_EQ(run.CMU, r.cmu);
    EXPECT_EQ(run.ACTIVE_VAR[run.NVK], r.solver == 3 && r.turb >= 3 ? 1 : 0);
    EXPECT_EQ(run.ACTIVE_VAR[run.NVT], r.solver == 3 && r.temperature > 0 ? 1 : 0);
    EXPECT_EQ(run.SCHEME_MAX, 2);
  }
}

TEST_F(SetParameterTest, OverlandNumberingAndResidualLabels) {
  run.MOD_SOLVER = 2;
  sol::set_parameter();
  EXPECT_EQ((std::vector<int>{run.NVH, run.NVHB, run.NVZB, run.NVVIS, run.NVU, run.NVV, run.NVK, run.NVE, run.NVHH,
                              run.NVWD, run.NVT}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(run.res_label[0], "ResH  ");

  soltest::fresh_module_data();
  run.MOD_TURB = 3;
  sol::set_parameter();
  EXPECT_EQ((std::vector<std::string>(run.res_label.begin(), run.res_label.end())),
            (std::vector<std::string>{"ResH  ", "ResU  ", "ResV  ", "ResK  ", "ResE  "}));
  EXPECT_EQ(run.res_code[3], run.NVK);
}

TEST_F(SetParameterTest, TurbulenceAboveFiveStops) {
  run.MOD_TURB = 6;
  soltest::expect_stop([&] { sol::set_parameter(); }, "Stopped in set_parameter.f90", 2);
}

TEST_F(SetParameterTest, SolverChecksBeforeTheRun) {
  run.NBDF = 2;
  run.NCELL = 3;
  const std::vector<int> lbnd{9, 1, 0, 1, 1, 8, 2, 0, 2, 2};
  const std::vector<int> lcell{1, 2, 3};
  sol::set_parameter();
  sol::check_solver_setup(lbnd, {});
  EXPECT_EQ(run.exit_ad_flag, 1);

  run.SOLVER_VAR[run.NVU] = 4;  // LSIP on an unstructured mesh
  soltest::expect_stop([&] { sol::check_solver_setup(lbnd, {}); }, "Lsip solver cannot be used");
  run.IGFORM = 1;
  sol::check_solver_setup(lbnd, lcell);
  const std::vector<int> shuffled{1, 3, 2};
  soltest::expect_stop([&] { sol::check_solver_setup(lbnd, shuffled); }, "Lcell /= ijk is detected");
}

TEST_F(SetParameterTest, DefaultsFromSinglePrecisionConstants) {
  EXPECT_EQ(run.A_TURB, 0.699999988079071);
  EXPECT_EQ(run.SIGT, 0.009999999776482582);
  EXPECT_EQ(run.rho_air, 1.2799999713897705);
  EXPECT_EQ(run.USER[2], 2);
  EXPECT_EQ(run.USER[20], 2);
  EXPECT_DOUBLE_EQ(run.RUSER[10], 1000.0);
  EXPECT_EQ(run.SCHEME_VAR[3], 2);
  EXPECT_EQ(run.SCHEME_VAR[4], 1);
}

}  // namespace
