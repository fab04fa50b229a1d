// Fall velocity against hand values: the viscosity, Stokes' law, the fine-grain fit, the
// table rows and columns with their edges, the coarse law; then nsed_fall_velocity over a
// small module: user values, the cohesive curves that only raise a velocity, and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double mm = 0.001;  // [m]
constexpr double s = 2.65;

TEST(FallVelocity, HandValues) {
  EXPECT_NEAR(sol::water_viscosity(20.0), 1.017026e-6, 5e-13);
  EXPECT_NEAR(sol::water_viscosity(0.0), 1.792e-6, 1e-20);
  struct Case {
    const char* what;
    double d, T;
    bool fit;
    double w;     // [m/s]
    double tol;   // relative
  };
  const double g = (s - 1.0) * 9.807;
  const Case cases[] = {
      {"Stokes 0.05 mm", 0.05 * mm, 20.0, false, 2.20981e-3, 5e-6},
      {"Stokes 0.06 mm, below the table", 0.06 * mm, 20.0, false, g * 0.06e-3 * 0.06e-3 / (18 * 1.017026e-6), 1e-6},
      {"fine-grain fit 0.03 mm", 0.03 * mm, 20.0, true, 8.02666e-4, 5e-6},
      {"table row 0.1 mm at 20 C", 0.1 * mm, 20.0, false, 0.0092, 1e-14},
      {"table 0.1 mm at 40 C: that column alone", 0.1 * mm, 40.0, false, 0.0126, 1e-14},
      {"log-log 0.08 mm at 0 C", 0.08 * mm, 0.0, false, 4.02086e-3, 5e-6},
      {"between columns 0.3 mm at 25 C", 0.3 * mm, 25.0, false, 0.0430576, 5e-6},
      {"last row 10 mm at 0 C", 10.0 * mm, 0.0, false, 0.45, 1e-14},
      {"last row 10 mm at 33 C", 10.0 * mm, 33.0, false, 0.45, 1e-14},
      {"coarse 10.001 mm", 10.001 * mm, 20.0, false, 0.442511, 5e-6},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sol::automatic_fall_velocity(c.d, s, c.T, c.fit) / c.w, 1.0, c.tol) << c.what;
  // 0.0625 mm is the table's, between the 0.06 and 0.1 mm rows, not Stokes'
  const double edge = sol::automatic_fall_velocity(0.0625 * mm, s, 20.0, false);
  EXPECT_EQ(edge, sol::fall_velocity_table(0.0625, 20.0));
  EXPECT_GT(edge, 0.004);
  EXPECT_LT(edge, 0.0092);
  EXPECT_NEAR(sol::fall_velocity_table(0.4, 10.0), 0.053, 1e-15);
}

// The watershed sediment's own law: its viscosity, gravity 9.808, and the limits of the table
// taken from the table at both ends.
struct WatershedFallVelocityTest : soltest::SolverTest {};

TEST_F(WatershedFallVelocityTest, HandValues) {
  EXPECT_NEAR(sol::water_viscosity_2(20.0), 1.0167953e-6, 5e-14);
  EXPECT_NEAR(sol::water_viscosity_2(0.0), 1.792e-6, 1e-20);
  sed.SPEC_GRAV = s;
  const struct {
    const char* what;
    double d_mm, T, w, tol;  // w [m/s], tol relative
  } cases[] = {
      {"table node 0.2 mm", 0.2, 20.0, 0.025, 1e-14},
      {"table node 0.1 mm", 0.1, 20.0, 0.0092, 1e-14},
      {"Stokes just below the table", 0.0624, 20.0, 3.44292e-3, 5e-6},
      {"table from 0.0625 mm", 0.0625, 20.0, 4.27530e-3, 5e-6},
      {"last row at 10 mm", 10.0, 20.0, 0.45, 1e-14},
      {"square-root law above 10 mm", 10.01, 20.0, 0.442733, 5e-6},
      {"between columns", 0.3, 25.0, 0.0430576, 5e-6},
      {"log-log between rows at 0 C", 0.08, 0.0, 4.02086e-3, 5e-6},
      {"the last column alone at 40 C", 0.1, 40.0, 0.0126, 1e-14},
  };
  for (const auto& c : cases) EXPECT_NEAR(sol::fall_velocity(c.d_mm * mm, c.T) / c.w, 1.0, c.tol) << c.what;
}

// Two cells and two classes: 0.1 mm and 20 mm.
struct NsedFallVelocityTest : soltest::SolverTest {
  std::vector<double> conc = std::vector<double>(4, 0.0);

  void SetUp() override {
    SolverTest::SetUp();
    sed.ncell = 2;
    sed.sed_nfract = 2;
    sed.SPEC_GRAV = sed.spec_grav_copy = s;
    sed.sed_water_temp = 20.0;
    sed.DIAM_medium = {0.1 * mm, 20.0 * mm};
    sed.fall_vel.assign(4, -1.0);
  }
  void fall(int mode = 1) { sol::nsed_fall_velocity(mode, sol::cell_class(sed.fall_vel), sol::cell_class(conc), 10); }
  double w(int c, int k) const { return sed.fall_vel[static_cast<std::size_t>(c - 1 + 2 * (k - 1))]; }
};

TEST_F(NsedFallVelocityTest, AutomaticAndUserValues) {
  const double coarse = 1.1 * std::sqrt((s - 1.0) * 9.807 * 0.02);
  fall();
  for (int c = 1; c <= 2; ++c) {
    EXPECT_NEAR(w(c, 1), 0.0092, 1e-15);
    EXPECT_NEAR(w(c, 2), coarse, 1e-15);
  }
  sed.mod_fall_velocity = 1;
  sed.user_fall_vel = {-999.0, 0.05};  // -999 keeps the computed value; 0.05 replaces it
  fall();
  EXPECT_NEAR(w(2, 1), 0.0092, 1e-15);
  EXPECT_EQ(w(1, 2), 0.05);
  EXPECT_EQ(w(2, 2), 0.05);
  // a mode other than 1 leaves the velocities as they are
  sed.fall_vel.assign(4, 0.5);
  fall(2);
  EXPECT_EQ(sed.fall_vel, std::vector<double>(4, 0.5));
}

// A fall velocity that is no number or not above 0 stops the run before the sediment moves,
// naming the class and what made it: a given value, or the diameter, specific gravity and
// temperature of the computed one.
TEST_F(NsedFallVelocityTest, NoVelocityAbove0Stops) {
  sed.mod_fall_velocity = 1;
  sed.user_fall_vel = {-999.0, 0.0};
  soltest::expect_stop([this] { fall(); },
                       "Stopped in nsed_fall_velocity: size class  2 is given the fall velocity  0.0000E+00 m/s "
                       "(Fall_Velocity), which is not above 0",
                       2);
  SetUp();
  sed.SPEC_GRAV = 1.0;  // grains as heavy as water do not settle
  sed.DIAM_medium = {0.05 * mm, 20.0 * mm};
  soltest::expect_stop([this] { fall(); },
                       "Stopped in nsed_fall_velocity: size class  1 has no fall velocity above 0 from its diameter  "
                       "5.0000E-05 m, SPEC_GRAV  1.0000E+00 and water temperature  2.0000E+01 C",
                       1);
  SetUp();
  sed.DIAM_medium = {0.1 * mm, std::nan("")};  // the mean of a negative and a positive bound
  soltest::expect_stop([this] { fall(); },
                       "Stopped in nsed_fall_velocity: size class  2 has no fall velocity above 0 from its diameter "
                       "no number m, SPEC_GRAV  2.6500E+00 and water temperature  2.0000E+01 C",
                       2);
}

// Class 1, of 0.005 mm (0.0221 mm/s by Stokes' law), cohesive in cell 1 only, its type's
// curve through (0.1, 0.01), (1, 0.1), (10, 1) and (100, 2): g/l against mm/s. The curve
// raises the velocity, never lowers it.
TEST_F(NsedFallVelocityTest, CohesiveCurveOnlyRaises) {
  sed.DIAM_medium[0] = 0.005 * mm;
  const double stokes = sol::automatic_fall_velocity(0.005 * mm, s, 20.0, false);
  sed.mod_cohesive = sed.ncls_cohesive = 1;
  sed.cohesive_type.assign(2 * sol::max_bed_layers, 0);
  sed.cohesive_type[0] = 1;  // cell 1, layer 1
  sol::CohesiveProp t;
  t.FV_conc = {0.1, 1.0, 10.0, 100.0};
  t.FV_Vel = {0.01, 0.1, 1.0, 2.0};
  sed.cohesive_prop = {t};
  struct Case {
    double C;    // [g/l]
    double W;    // [mm/s] of the curve
  };
  for (const Case c : {Case{0.01, 0.01}, Case{10.0, 1.0}, Case{1000.0, 2.0}, Case{std::sqrt(10.0), std::sqrt(0.1)},
                       Case{50.0, std::pow(10.0, std::log10(2.0) * std::log10(5.0))}}) {
    conc[0] = conc[1] = c.C / (1000.0 * s);  // both cells, as a volume fraction
    fall();
    EXPECT_NEAR(w(1, 1), std::max(stokes, 0.001 * c.W), 1e-15) << c.C;
    EXPECT_EQ(w(2, 1), stokes) << "a cell without a cohesive active layer";
  }
  EXPECT_GT(stokes, 0.001 * 0.01);  // the first row left the computed velocity
  // a general function of the sediment block in place of the four points
  sed.cohesive_prop[0].Func_ID_FV = 1;
  sed.LFUNC = {1, 2, 1};
  sed.XFUNC = {1.0, 3.0};
  sed.YFUNC = {20.0, 40.0};
  conc[0] = 2.0 / (1000.0 * s);
  fall();
  EXPECT_NEAR(w(1, 1), 0.030, 1e-15);  // linear between the function's points
  sed.cohesive_prop[0].Func_ID_FV = -999;
  soltest::expect_stop([this] { fall(); }, "Stopped in nsed_fall_velocity", -999);
}

// The report goes to the sediment log of a mobile-bed run at its first sub-step and its last,
// or at every call with IPRT >= 1.
TEST_F(NsedFallVelocityTest, ReportLines) {
  open_summary();
  run.MOD_EROSION = 1;
  run.sed_step_count = 1;
  fall();
  EXPECT_EQ(summary(), "");
  run.MOD_EROSION = 2;
  run.sed_step_count = 5;
  fall();
  EXPECT_EQ(summary(), "");
  run.sed_step_count = 1;
  fall();
  const std::string report =
      "\n ==> Fall Velocity (m/s) for all size classes:\n"
      "     Size V_avg V_min V_max =  1   9.200E-03   9.200E-03   9.200E-03\n"
      "     Size V_avg V_min V_max =  2   6.258E-01   6.258E-01   6.258E-01\n";
  EXPECT_EQ(summary(), report);
  run.sed_step_count = 10;  // the last of NTSTEP 10
  fall();
  run.sed_step_count = 5;
  run.IPRT = 1;
  fall();
  EXPECT_EQ(summary(), report + report + report);
}

}  // namespace
