// Green-Ampt infiltration of a step: the first rate of a ponded soil, the infiltrated depth
// of an hour against the closed form and its fall with the step, the cells that do not
// infiltrate, the cap by the water present, and the water kept: the depth (and in the 2-D
// solver the water surface) loses what the infiltrated depth gains.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/run_data.hpp"
#include "solver/watershed/infiltration.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

// K 1 cm/h, psi 10 cm, dtheta 0.3
constexpr double K = 0.01 / zan::seconds_per_hour, psi_dtheta = 0.1 * 0.3;

struct InfiltrationTest : soltest::SolverTest {
  std::vector<int> type, soil;
  std::vector<double> storage, rate, F, WD, WSE;
  std::vector<sol::SoilType> soils;

  void SetUp() override {
    SolverTest::SetUp();
    soils.assign(1, {});
    soils[0].H_COND = K;
    soils[0].S_HEAD = 0.1;
    soils[0].M_DEFICIT = 0.3;
    soils[0].T_END = 1e10;
    run.DT = 10.0;
    run.RUSER[12] = 1.0;
  }
  void cells(std::size_t n, double depth) {
    type.assign(n, 1);
    soil.assign(n, 1);
    storage.assign(n, 0.0);
    rate.assign(n, -1.0);
    F.assign(n, 0.0);
    WD.assign(n, depth);
    WSE.assign(n, 100.0 + depth);
  }
  // The step; `surface` when the water surface is a slice of its own (2-D solver).
  void step(bool surface = false) {
    std::span<double> wse = surface ? std::span<double>(WSE) : std::span<double>(WD);
    sol::infiltration_rate({std::span<const int>(type), std::span<const int>(soil), std::span<const double>(storage),
                            std::span<double>(rate), std::span<double>(F), std::span<double>(WD), wse},
                           soils);
  }
};

// The depth F of a ponded soil after t: K t = F - psi dtheta ln(1 + F / (psi dtheta)).
double closed_form(double t) {
  double F = K * t;
  for (int i = 0; i < 50; ++i) {
    const double g = F - psi_dtheta * std::log(1 + F / psi_dtheta) - K * t;
    F -= g / (1 - psi_dtheta / (psi_dtheta + F));
  }
  return F;
}

TEST_F(InfiltrationTest, FirstRateOfAPondedSoil) {
  cells(1, 1.0);
  step();
  EXPECT_NEAR(rate[0], 1.304958e-4, 5e-11);
  EXPECT_NEAR(F[0], rate[0] * run.DT, 1e-18);
  EXPECT_NEAR(WD[0], 1.0 - F[0], 1e-15);
}

// The explicit step approaches the closed form as the step shrinks: relative errors of
// 2.0e-4, 1.5e-5 and 4.8e-7 at 60, 10 and 1 s.
TEST_F(InfiltrationTest, AnHourAgainstTheClosedForm) {
  const double exact = closed_form(zan::seconds_per_hour);
  EXPECT_NEAR(exact, 0.0315687, 1e-7);
  const struct {
    double dt, error;
  } rows[] = {{60.0, 2.0e-4}, {10.0, 1.5e-5}, {1.0, 4.8e-7}};
  for (const auto& r : rows) {
    run.DT = r.dt;
    cells(1, 10.0);
    const int steps = static_cast<int>(zan::seconds_per_hour / r.dt);
    for (int n = 1; n <= steps; ++n) {
      run.TIME = n * r.dt;
      step();
    }
    EXPECT_NEAR(std::abs(F[0] - exact) / exact, r.error, 0.05 * r.error) << "DT " << r.dt;
  }
}

// Cells that do not infiltrate (rate 0, nothing else changed), the cap by the water present,
// and the factor RUSER(12): 1 within 1e-10 leaves the rate, 0 stops it.
TEST_F(InfiltrationTest, WhichCellsInfiltrateAndHowMuch) {
  const double first = 1.304958e-4;  // [m/s] at DT 10 s, see above
  const struct {
    const char* what;
    int type, soil;
    double depth, storage, T_END, RUSER12;
    int MOD_STORAGE;
    double TIME;
    double rate, depth_after;  // [m/s], [m]; a negative rate: the first rate times -rate
  } rows[] = {
      {"ponded", 1, 1, 1.0, 0.0, 1e10, 1.0, 0, 0, -1.0, 1.0 - first * 10},
      {"factor 1 within 1e-10", 1, 1, 1.0, 0.0, 1e10, 1.0 + 5e-11, 0, 0, -1.0, 1.0 - first * 10},
      {"factor 0.5", 1, 1, 1.0, 0.0, 1e10, 0.5, 0, 0, -0.5, 1.0 - 0.5 * first * 10},
      {"factor 0", 1, 1, 1.0, 0.0, 1e10, 0.0, 0, 0, 0.0, 1.0},
      {"capped by the water", 1, 1, 1e-4, 0.0, 1e10, 1.0, 0, 0, 1e-5, 1e-50},
      {"dry", 1, 1, 0.0, 0.0, 1e10, 1.0, 0, 0, 0.0, 1e-50},
      // a channel cell below 0 holds what the land drew from its channel: no soil water there
      {"channel cell below 0", 2, 1, -0.01, 0.0, 1e10, 1.0, 0, 0, 0.0, -0.01},
      {"blocked", 0, 1, 1.0, 0.0, 1e10, 1.0, 0, 0, 0.0, 1.0},
      {"dry cell of the 2-D solver", -2, 1, 1.0, 0.0, 1e10, 1.0, 0, 0, 0.0, 1.0},
      {"no soil", 1, 0, 1.0, 0.0, 1e10, 1.0, 0, 0, 0.0, 1.0},
      {"storage cell", 1, 1, 1.0, 0.01, 1e10, 1.0, 1, 0, 0.0, 1.0},
      {"storage below 0.01 m", 1, 1, 1.0, 0.0099, 1e10, 1.0, 1, 0, -1.0, 1.0 - first * 10},
      {"storage without MOD_STORAGE", 1, 1, 1.0, 0.5, 1e10, 1.0, 0, 0, -1.0, 1.0 - first * 10},
      {"at T_END", 1, 1, 1.0, 0.0, 2.0, 1.0, 0, 7200, -1.0, 1.0 - first * 10},
      {"after T_END", 1, 1, 1.0, 0.0, 2.0, 1.0, 0, 7200.001, 0.0, 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    cells(1, r.depth);
    type[0] = r.type;
    soil[0] = r.soil;
    storage[0] = r.storage;
    soils[0].T_END = r.T_END;
    run.RUSER[12] = r.RUSER12;
    run.MOD_STORAGE = r.MOD_STORAGE;
    run.TIME = r.TIME;
    step();
    const double expected = r.rate < 0 ? -r.rate * first : r.rate;
    EXPECT_NEAR(rate[0], expected, 5e-11);
    EXPECT_NEAR(WD[0], r.depth_after, 1e-9);
    EXPECT_NEAR(F[0], rate[0] * run.DT, 1e-18);
  }
  SetUp();  // no conductivity
  soils[0].H_COND = 0.0;
  cells(1, 1.0);
  step();
  EXPECT_EQ(rate[0], 0.0);
  EXPECT_EQ(WD[0], 1.0);
}

// The water is kept over many steps: depth + infiltrated depth stay what the cell held, and
// the 2-D solver's water surface follows its depth.
TEST_F(InfiltrationTest, DepthAndWaterSurfaceLoseWhatTheSoilTakes) {
  cells(3, 0.02);
  WD[1] = 0.003;
  WD[2] = 0.0;
  for (std::size_t c = 0; c < 3; ++c) WSE[c] = 100.0 + WD[c];
  const std::vector<double> held = WD;
  for (int n = 1; n <= 200; ++n) {
    run.TIME = n * run.DT;
    step(true);
    for (std::size_t c = 0; c < 3; ++c) {
      const double left = WD[c] == 1e-50 ? 0.0 : WD[c];
      EXPECT_NEAR(left + F[c], held[c], 1e-16) << "cell " << c + 1 << " step " << n;
      EXPECT_NEAR(WSE[c] - 100.0, WD[c], 1e-13) << "cell " << c + 1 << " step " << n;
    }
  }
  EXPECT_EQ(WD[1], 1e-50);  // emptied
  EXPECT_LT(F[2], 1e-45);   // never had water
}

}  // namespace
