// The suspended share by the Rouse number and the bed-load velocity ratio, on fixtures of a
// few cells: the limits of the share (dry cells, fine classes, R = 20, the cap at 1), the two
// split routines over the same cells, the ratio against a hand value and its caps, and the
// per-class summaries with the step they are written at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/sed_mode_split.hpp"
#include "solver/sediment/sed_velocity_ratio.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double mm = 0.001;  // [m]

template <class T>
sol::OneBased<const T> view(const std::vector<T>& v) {
  return std::span<const T>(v);
}

TEST(SuspendedShare, ByRouseNumber) {
  const double ustar = 0.1, d = 1 * mm;
  const double at_20 = 20.0 * 0.41 * ustar;  // the fall velocity of R = 20
  struct Case {
    const char* what;
    int wet;
    double d, ws, ustar;
    double share;
  };
  const Case cases[] = {
      {"dry cell", 0, d, 0.1, ustar, 1.0},
      {"0.05 mm, fully suspended", 1, 0.05 * mm, 0.1, ustar, 1.0},
      {"R = 2", 1, d, 2.0 * 0.41 * ustar, ustar, 2.5 * std::exp(-2.0)},
      {"R = 20", 1, d, at_20, ustar, 2.5 * std::exp(-20.0)},
      {"R just above 20", 1, d, at_20 * (1.0 + 1e-9), ustar, 0.0},
      {"R = 0.95, just above ln 2.5", 1, d, 0.95 * 0.41 * ustar, ustar, 2.5 * std::exp(-0.95)},
      {"R = 0.9, below ln 2.5: capped", 1, d, 0.9 * 0.41 * ustar, ustar, 1.0},
      {"no shear: R infinite", 1, d, 0.1, 0.0, 0.0},
      {"no settling, no shear", 1, d, 0.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const double share = sol::suspended_share(c.wet, c.d, c.ws, c.ustar);
    if (c.share == 0.0 || c.share == 1.0)
      EXPECT_EQ(share, c.share) << c.what;
    else
      EXPECT_NEAR(share / c.share, 1.0, 1e-12) << c.what;
  }
  EXPECT_LT(sol::suspended_share(1, 0.1 * mm, 0.0092, 0.01), 0.3) << "0.1 mm is not fully suspended";
}

// Four cells (wet, wet, dry, wet) and two classes, 0.05 mm and 1 mm; u* 0.05 m/s. The 1 mm
// class has R = 2 in cell 1, R > 20 in cell 2, R = 2 in cell 4.
struct ModeSplitTest : soltest::SolverTest {
  const std::vector<int> wet{1, 1, 0, 1};
  const std::vector<double> ustar{0.05, 0.05, 0.05, 0.05};
  std::vector<double> fall_vel, susp_frac;

  void SetUp() override {
    SolverTest::SetUp();
    sed.ncell = 4;
    sed.sed_nfract = 2;
    sed.DIAM_medium = {0.05 * mm, 1 * mm};
    const double R2 = 2.0 * 0.41 * 0.05;
    fall_vel = {0.002, 0.002, 0.002, 0.002, R2, 1.0, R2, R2};
    susp_frac.assign(8, -1.0);
  }
  void split(int NTSTEP = 0) {
    sol::sed_mode_split_mixed(view(wet), view(ustar), sol::cell_class(fall_vel), sol::cell_class(susp_frac), NTSTEP);
  }
};

TEST_F(ModeSplitTest, MixedAndPerClassRoutinesAgree) {
  split();
  const double R2 = 2.5 * std::exp(-2.0);
  const std::vector<double> expected{1, 1, 1, 1, R2, 0, 1, R2};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(susp_frac[i], expected[i], 1e-15) << i;
  std::vector<double> column(4, -1.0);
  const sol::Table2<const double> w = sol::cell_class(fall_vel);
  sol::sed_mode_split_rouse(view(wet), 1 * mm, view(ustar), std::span<double>(column), w.column(2));
  EXPECT_EQ(column, std::vector<double>(expected.begin() + 4, expected.end()));
}

// The summary of the mixed split at the first sediment step, never after it at IPRT 0 with
// no step count, at the last of NTSTEP steps and at every step with IPRT >= 1; the mean of a
// step without wet cells is 0.
TEST_F(ModeSplitTest, SummaryLinesAndWhenTheyAreWritten) {
  open_summary();
  const std::string heading = "\n ==> Sediment Transport Mode for all size classes (0=bedload 1=suspended load):\n";
  const std::string report = heading +
                             "     Size F_avg F_min F_max =  1 1.0000 1.0000 1.0000\n"
                             "     Size F_avg F_min F_max =  2 0.2256 0.0000 0.3383\n";
  struct Step {
    int count, IPRT, NTSTEP;
    bool written;
  };
  std::string expected;
  for (const Step s : {Step{1, 0, 0, true}, Step{2, 0, 0, false}, Step{40, 0, -1, false}, Step{4, 0, 5, false},
                       Step{5, 0, 5, true}, Step{3, 1, 0, true}, Step{-1, 0, 0, true}}) {
    run.sed_step_count = s.count;
    run.IPRT = s.IPRT;
    split(s.NTSTEP);
    if (s.written) expected += report;
    EXPECT_EQ(summary(), expected) << "step " << s.count << " IPRT " << s.IPRT << " NTSTEP " << s.NTSTEP;
  }
  std::vector<int> dry(4, 0);
  run.sed_step_count = 1;
  sol::sed_mode_split_mixed(view(dry), view(ustar), sol::cell_class(fall_vel), sol::cell_class(susp_frac), 0);
  EXPECT_EQ(summary(), expected + heading +
                           "     Size F_avg F_min F_max =  1 0.0000 1.0000 0.0000\n"
                           "     Size F_avg F_min F_max =  2 0.0000 1.0000 0.0000\n");
}

// Cells: 1 the hand case (u* 0.05, |V| 1), 2 u* / |V| = 0.4, 3 u* / |V| = 0.2, 4 still water,
// 5 dry, 6 no shear, 7 fast flow. Class 1 cohesive (0.01 mm), class 2 1 mm, class 3 0.1 mm.
struct VelocityRatioTest : soltest::SolverTest {
  const std::vector<int> wet{1, 1, 1, 1, 0, 1, 1};
  const std::vector<double> ustar{0.05, 0.02, 0.02, 0.02, 0.05, 0.0, 0.3};
  const std::vector<double> U{0.6, 0.05, 0.0, 0.0, 1.0, 1.0, 3.0}, V{0.8, 0.0, -0.1, 0.0, 0.0, 0.0, 0.0};
  std::vector<double> ratio;

  void SetUp() override {
    SolverTest::SetUp();
    sed.ncell = 7;
    sed.sed_nfract = 3;
    sed.SPEC_GRAV = 2.65;
    sed.ncls_cohesive = 1;
    sed.DIAM_medium = {0.01 * mm, 1 * mm, 0.1 * mm};
    ratio.assign(21, -1.0);
  }
  void compute(int NTSTEP = 0) {
    sol::sed_velocity_ratio(sol::cell_class(ratio), view(ustar), view(U), view(V), view(wet), NTSTEP);
  }
  double r(int c, int k) const { return sol::cell_class(ratio)(c, k); }
};

TEST_F(VelocityRatioTest, HandValueAndItsLimits) {
  compute();
  EXPECT_NEAR(r(1, 2), 0.3197619, 1e-7) << "theta 0.1545, T 3.433";
  // u* / |V| above 0.2 counts as 0.2, and so does a still cell
  EXPECT_EQ(r(2, 2), r(4, 2));
  EXPECT_NEAR(r(2, 2), r(3, 2), 1e-15);
  EXPECT_GT(r(3, 2), 0.5);
  EXPECT_LT(r(3, 2), 1.0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(r(5, k), 0.0) << "dry cell, class " << k;
  for (const int c : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(r(c, 1), 1.0) << "cohesive class, cell " << c;
  EXPECT_EQ(r(6, 2), 0.0) << "no shear";
  EXPECT_EQ(r(7, 3), 1.0) << "fast flow over fine sediment";
  run.mod_transport_mode = 2;
  open_summary();
  compute();
  EXPECT_EQ(ratio, std::vector<double>(21, 1.0));
  EXPECT_EQ(summary(), "");
}

TEST_F(VelocityRatioTest, Summary) {
  open_summary();
  sed.sed_nfract = 2;  // cells 1, 5 and 6: the hand case, a dry cell and no shear
  sed.ncell = 3;
  const std::vector<int> w{1, 0, 1};
  const std::vector<double> us{0.05, 0.05, 0.0}, u{0.6, 1.0, 1.0}, v{0.8, 0.0, 0.0};
  ratio.assign(6, -1.0);
  run.sed_step_count = 12;
  run.IPRT = 1;
  sol::sed_velocity_ratio(sol::cell_class(ratio), view(us), view(u), view(v), view(w), 0);
  const std::string report =
      "\n ==> Sediment_to_Flow Velocity Ratio for all size classes: itime_sed=      12\n"
      "     Size B_avg B_min B_max =  1 1.0000 1.0000 1.0000\n"
      "     Size B_avg B_min B_max =  2 0.1599 0.0000 0.3198\n";
  EXPECT_EQ(summary(), report);
  run.IPRT = 0;
  sol::sed_velocity_ratio(sol::cell_class(ratio), view(us), view(u), view(v), view(w), 0);
  EXPECT_EQ(summary(), report) << "no summary at step 12";
}

}  // namespace
