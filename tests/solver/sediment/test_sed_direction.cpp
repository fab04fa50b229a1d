// The three stages of the bed-load direction on a fixture of three cells: face 1 between
// the wet cells 1 and 2 (weight 0.25 of cell 2), face 2 between cell 2 and the dry cell 3,
// face 3 a boundary face of cell 1. The guarded angle, the secondary-flow deviation with its
// friction term and limit, the bed-slope turn against hand values, the faces that keep their
// angle, and the calling order with its switches.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/sed_direction.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double pi = 3.1415926535898;

TEST(GuardedAngle, QuadrantsAndTheZeroComponent) {
  struct Case {
    double a, b, angle;
  };
  const Case cases[] = {
      {0.0, 1.0, std::atan(1e10)},  // just below pi/2: x counts as +1e-10
      {-1.0, 0.0, pi},              // pi as written, not the closest double
      {1.0, 1.0, std::numbers::pi / 4},
      {-1.0, -1.0, std::numbers::pi / 4 + pi},
      {-1.0, 1.0, -std::numbers::pi / 4 + pi},
      {1.0, -1.0, -std::numbers::pi / 4},
      {0.0, -2.0, std::atan(-2e10)},
      {-1e-12, 1.0, std::atan(-1e10) + pi},
  };
  for (const Case& c : cases) EXPECT_EQ(sol::guarded_angle(c.a, c.b), c.angle) << c.a << ", " << c.b;
  EXPECT_LT(sol::guarded_angle(0.0, 1.0), std::numbers::pi / 2);
  EXPECT_GT(sol::guarded_angle(0.0, 1.0), std::numbers::pi / 2 - 1.1e-10);
}

struct DirectionTest : soltest::SolverTest {
  std::vector<int> LFCCL{1, 2, 2, 3, 1, 1}, wet{1, 1, 0};
  std::vector<double> WTF{0.25, 0.5, 0.0};
  std::vector<double> FACE_U{1.0, 1.0, 1.0}, FACE_V{0.0, 0.0, 0.0};
  std::vector<double> WD{2.0, 2.0, 2.0}, N_MANN{0.03, 0.03, 0.03}, inv_radius{0.01, 0.01, 0.01};
  std::vector<double> ustar{0.1, 0.1, 0.1}, SLP_BEDX{0.0, 0.0, 0.0}, SLP_BEDY{0.01, 0.01, 0.01};
  sol::MeshView m;

  void SetUp() override {
    SolverTest::SetUp();
    m.NCELL = 3;
    m.NFACE = 3;
    m.LFCCL = std::span<int>(LFCCL);
    m.WTF = std::span<double>(WTF);
    // two classes of 1 mm; class 2 fully suspended where the test says
    sol::nsed_allocate(3, 3, 0, 1, 2, 0, 0, 0, 0, 0, 0);
    sed.DIAM_medium = {0.001, 0.001};
    sed.SPEC_GRAV = 2.65;
    run.C_SPIR = 1.0;
    run.C_GRAV1 = 0.75;
    run.mod_transport_mode = 0;
  }
  sol::Table2<double> angle() { return {sed.bedload_dir.data(), 3, 2}; }
  sol::Table2<double> susp() { return sol::cell_class(sed.susp_frac); }
  template <class T>
  static sol::OneBased<const T> view(const std::vector<T>& v) {
    return std::span<const T>(v);
  }
  void init() { sol::sed_direction_init(view(FACE_U), view(FACE_V), angle()); }
  void secondary() {
    sol::sed_secondary_flow(m, view(wet), view(N_MANN), view(WD), view(inv_radius), susp(), sol::cell_class(sed.Ve),
                            angle());
  }
  void gravity() {
    sol::sed_gravity_struiksma(m, view(wet), view(ustar), view(SLP_BEDX), view(SLP_BEDY), susp(),
                               sol::cell_class(sed.Ve), sol::cell_class(sed.Vd), angle());
  }
  void direction() {
    sol::sed_direction(m, {view(FACE_U), view(FACE_V), view(wet), view(WD), view(N_MANN), view(ustar), view(SLP_BEDX),
                           view(SLP_BEDY), view(inv_radius)});
  }
};

TEST_F(DirectionTest, FlowDirectionForEveryClass) {
  FACE_U = {0.0, -2.0, 3.0};
  FACE_V = {0.5, 0.0, -3.0};
  init();
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(angle()(1, k), std::atan(0.5e10));
    EXPECT_EQ(angle()(2, k), pi);
    EXPECT_EQ(angle()(3, k), -std::numbers::pi / 4);
  }
}

// h 2 m, n 0.03: F = 0.79586; 1/Rc 0.01 1/m gives delta = atan(0.18938) = 0.18716 rad, 0.05
// gives atan(0.94689), cut to 0.5236; the deviation has the sign of 1/Rc, and a cell too
// shallow and rough for it (F < 0) gets none.
TEST_F(DirectionTest, SecondaryFlowDeviation) {
  struct Case {
    const char* what;
    double inv_rc, h, n;
    double delta;  // [rad]
    double tol;
  };
  const Case cases[] = {
      {"1/Rc 0.01", 0.01, 2.0, 0.03, 0.18716, 5e-6},
      {"1/Rc -0.01", -0.01, 2.0, 0.03, -0.18716, 5e-6},
      {"1/Rc 0.05: at most 0.5236", 0.05, 2.0, 0.03, 0.5236, 0.0},
      {"1/Rc -0.05", -0.05, 2.0, 0.03, -0.5236, 0.0},
      {"F < 0", 0.05, 0.01, 0.1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    inv_radius.assign(3, c.inv_rc);
    WD.assign(3, c.h);
    N_MANN.assign(3, c.n);
    sed.susp_frac.assign(6, 0.0);
    init();
    secondary();
    EXPECT_NEAR(angle()(1, 1), c.delta, c.tol) << c.what;
    EXPECT_NEAR(angle()(1, 2), c.delta, c.tol) << c.what;
    EXPECT_EQ(angle()(2, 1), 0.0) << c.what << ": face of a dry cell";
    EXPECT_EQ(angle()(3, 1), 0.0) << c.what << ": boundary face";
  }
  const double F = 1.0 - std::sqrt(9.807) / 0.41 * 0.03 / std::pow(2.0, 1.0 / 6.0);
  EXPECT_NEAR(F, 0.79586, 5e-6);
  // A face between two deviations takes WTF of the second; a suspended share takes its part
  inv_radius = {0.01, -0.01, 0.0};
  WD.assign(3, 2.0);
  N_MANN.assign(3, 0.03);
  sed.susp_frac = {0.0, 0.0, 0.0, 1.0, 0.5, 0.0};
  init();
  secondary();
  const double delta = std::atan(2.0 / (0.41 * 0.41) * 2.0 * 0.01 * F);
  EXPECT_NEAR(angle()(1, 1), 0.75 * delta - 0.25 * delta, 1e-15);
  EXPECT_NEAR(angle()(1, 2), -0.25 * 0.5 * delta, 1e-15) << "cell 1 all suspended, cell 2 half";
  // every class suspended: no bed load to turn
  run.mod_transport_mode = 2;
  sed.susp_frac.assign(6, 0.0);
  init();
  secondary();
  EXPECT_EQ(angle()(1, 1), 0.0);
}

// u* 0.1 m/s, s 2.65, 1 mm: sqrt(theta) = 0.78612; C_GRAV1 0.75 and a bed rising 0.01 in y give
// gy = -0.011224, and a face of angle 0 turns to -0.0112237 rad. A fully suspended class and
// the faces of a dry cell or the boundary keep their angle, brought back into range.
TEST_F(DirectionTest, BedSlopeTurn) {
  sed.susp_frac = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
  init();
  angle()(2, 1) = angle()(3, 1) = 2 * std::numbers::pi + 0.1;
  angle()(3, 2) = -std::numbers::pi + 0.2;
  gravity();
  const double s_k = std::sqrt(0.01 / ((2.65 - 1.0) * 9.807 * 0.001));
  EXPECT_NEAR(s_k, 0.78612, 5e-6);
  EXPECT_NEAR(sol::cell_class(sed.Vd)(1, 1), -0.011224, 5e-7);
  EXPECT_EQ(sol::cell_class(sed.Ve)(1, 1), 0.0);
  EXPECT_NEAR(angle()(1, 1), -0.0112237, 5e-8);
  EXPECT_EQ(angle()(1, 2), 0.0) << "fully suspended";
  EXPECT_NEAR(angle()(2, 1), 0.1, 1e-14) << "face of a dry cell";
  EXPECT_NEAR(angle()(3, 1), 0.1, 1e-14) << "boundary face";
  EXPECT_NEAR(angle()(3, 2), std::numbers::pi + 0.2, 1e-14);
  // the sign follows the slope; the x gradient acts on the x component
  struct Case {
    double sx, sy;
  };
  sed.susp_frac.assign(6, 0.0);
  for (const Case c : {Case{0.0, -0.01}, Case{0.01, 0.0}, Case{-0.01, 0.01}}) {
    SLP_BEDX.assign(3, c.sx);
    SLP_BEDY.assign(3, c.sy);
    init();
    gravity();
    const double g = 0.75 / 0.85 / s_k;
    EXPECT_NEAR(angle()(1, 1), std::atan2(-g * c.sy, 1.0 - g * c.sx), 1e-15) << c.sx << ", " << c.sy;
  }
  // no shear: the square root of the Shields number is held at 1e-20 and the bed load runs
  // almost straight down the slope
  ustar.assign(3, 0.0);
  SLP_BEDX.assign(3, 0.0);
  SLP_BEDY.assign(3, 0.01);
  init();
  gravity();
  EXPECT_NEAR(angle()(1, 1), -std::numbers::pi / 2, 1e-15);
  run.mod_transport_mode = 2;
  init();
  gravity();
  EXPECT_EQ(angle()(1, 1), 0.0);
}

// SECONDARY_FLOW 1 with GRAVITY_EFFECT 0 runs both corrections and leaves GRAVITY_EFFECT 1;
// GRAVITY_EFFECT 2 stops after the first stages, with or without secondary flow.
TEST_F(DirectionTest, CallingOrder) {
  sed.susp_frac.assign(6, 0.0);
  struct Case {
    int secondary, gravity;
    double angle;  // of face 1, class 1
    int gravity_after;
  };
  const double delta = 0.18716069342007743, gy = -0.011224122487105009;
  const Case cases[] = {
      {0, 0, 0.0, 0},
      {1, 0, std::atan2(std::sin(delta) + gy, std::cos(delta)), 1},
      {1, 1, std::atan2(std::sin(delta) + gy, std::cos(delta)), 1},
      {0, 1, std::atan2(gy, 1.0), 1},
  };
  for (const Case& c : cases) {
    run.mod_secondary_flow = c.secondary;
    run.mod_gravity_effect = c.gravity;
    direction();
    EXPECT_NEAR(angle()(1, 1), c.angle, 1e-14) << c.secondary << " " << c.gravity;
    EXPECT_EQ(run.mod_gravity_effect, c.gravity_after);
  }
  for (const int secondary : {0, 1}) {
    run.mod_secondary_flow = secondary;
    run.mod_gravity_effect = 2;
    soltest::expect_stop([this] { direction(); }, "Not ready for Wu nsed_solver", 1);
  }
}

}  // namespace
