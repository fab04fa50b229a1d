// The implicit overland solver on small valleys (valley_case.hpp) through both built programs,
// against the explicit one at steps of 2 s: its runoff does not grow with its step, as the
// soil takes its share of the water a cell receives within the step, as the rain falls over
// it, and the land beside the channel cells holds at any step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/valley_case.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

struct ValleyTest : ProgramFolderTest {
  struct Outcome {
    int status = -1;
    double out = 0.0, peak = 0.0, rain = 0.0, error = 0.0;  // [m3], [m3/s], [m3], [m3]
    double infiltrated = 0.0;                                // [m3]
    std::string shown;
  };
  // The valley through both programs in a fresh folder, the gauges' file `rain`.
  Outcome run_valley(const Valley& v, const std::string& rain = valley_rain()) {
    SetUp();
    testsupport::write_file(dir / "valley.2dm", valley_mesh(v));
    testsupport::write_file(dir / "rain.dat", rain);
    testsupport::write_file(dir / "valley_SIF.dat", valley_script(v));
    EXPECT_EQ(run(ZAN2D_PRE, "--all-options valley"), 0) << output(ZAN2D_PRE, ".out");
    Outcome o;
    o.status = run(ZAN2D, "valley");
    expect_no_sanitizer_report(ZAN2D);
    o.shown = output(ZAN2D, ".out");
    if (o.status == 0) {
      const std::string summary = testsupport::read_file(dir / "valley_OUT.dat");
      o.out = value_after(summary, " Volume Out of Watershed(m3) V_out ...... =");
      o.peak = value_after(summary, " Peak Discharge at Exit(m3/s) ........... =");
      o.rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
      o.error = value_after(summary, " Mass Conservation Error in Volume (m3)");
      const std::string infiltrated = " Total Infiltrated Volume (m3) lost from domain";  // with soils only
      if (summary.find(infiltrated) != std::string::npos) o.infiltrated = value_after(summary, infiltrated);
    }
    TearDown();
    return o;
  }
};

// The valley of 3 columns a side and 8 rows (112 triangles, or 56 squares), its soils and
// without, for 1.5 h: the implicit step at 60 and 300 s lets out the volume of the explicit
// step at 2 s within 5 % (without soils 2 %) and its peak within 10 and 25 %. When the soil
// took only what the flow had left at the end of the step, the rain of a long step ran down
// the valley before the soil could take it: on the triangles +11.5 % at 60 s and +97 % at
// 300 s (peak +117 %), on the squares +11.6 and +101 %.
TEST_F(ValleyTest, RunoffDoesNotGrowWithTheStep) {
  const struct {
    const char* what;
    bool triangles, soils;
    double volume;  // the share of the volume out within which the steps agree
  } rows[] = {{"triangles", true, true, 0.05}, {"squares", false, true, 0.05}, {"no soils", true, false, 0.02}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Valley v;
    v.triangles = r.triangles;
    v.soils = r.soils;
    v.solver = "DIFF_EX";
    v.dt = 2.0;
    const Outcome reference = run_valley(v);
    ASSERT_EQ(reference.status, 0) << reference.shown;
    ASSERT_GT(reference.out, 0.05 * reference.rain);
    for (const double dt : {60.0, 300.0}) {
      SCOPED_TRACE(dt);
      v.solver = "DIFF_IM";
      v.dt = dt;
      const Outcome o = run_valley(v);
      ASSERT_EQ(o.status, 0) << o.shown;
      EXPECT_LT(std::abs(o.error), 1e-9 * o.rain);
      EXPECT_NEAR(o.out, reference.out, r.volume * reference.out);
      EXPECT_NEAR(o.peak, reference.peak, (dt <= 60.0 ? 0.10 : 0.25) * reference.peak);
    }
  }
}

// Rain in blocks of 0.1 h, light (8 and 6 mm/h at the two gauges) and heavy (60 and 50) by
// turns, on the small valley for the half hour it rains: the water its soils leave on the
// ground, the rain less what they took, is at steps of 225 and 300 s of the implicit solver
// within 3 % of what the explicit one at 2 s leaves, on triangles and on squares. The steps
// span the blocks' ends, and the soil, near ponding, takes all of a light block and not all
// of the heavy one after it; when the soil took its share of the step's rain as though it
// fell evenly over the step, it left 7.1 to 7.6 % less.
TEST_F(ValleyTest, SoilTakesTheRainAsItFallsWithinTheStep) {
  const std::string rain = "// time(h) gauge1 gauge2 (mm/h)\n0 0 0\n0.1 8 6\n0.2 60 50\n0.3 8 6\n0.4 60 50\n0.5 8 6\n";
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    Valley v;
    v.triangles = triangles;
    v.hours = 0.5;
    v.solver = "DIFF_EX";
    v.dt = 2.0;
    const Outcome reference = run_valley(v, rain);
    ASSERT_EQ(reference.status, 0) << reference.shown;
    const double left = reference.rain - reference.infiltrated;
    ASSERT_GT(left, 0.1 * reference.rain);
    ASSERT_GT(reference.infiltrated, 0.5 * reference.rain);
    for (const double dt : {225.0, 300.0}) {
      SCOPED_TRACE(dt);
      v.solver = "DIFF_IM";
      v.dt = dt;
      const Outcome o = run_valley(v, rain);
      ASSERT_EQ(o.status, 0) << o.shown;
      EXPECT_NEAR(o.rain, reference.rain, 1e-9 * reference.rain);
      EXPECT_LT(std::abs(o.error), 1e-9 * o.rain);
      EXPECT_NEAR(o.rain - o.infiltrated, left, 0.03 * left);
    }
  }
}

// The valley of 3 columns a side and 12 rows of triangles, for half an hour: at 10, 60 and
// 300 s the implicit step ends with status 0 and its balance closed. The land cell 145 beside
// the channel went to 7.6e12 m of water at 10 s (0.31 h, "Implicit Solution Diverged"): its
// iterations took the depth of a face from a neighbour emptied to 1e-50 m by the soil where
// the face's cross part sent the cell's own water up to it, and a soil that took only what
// the flow had left emptied such cells in every step.
TEST_F(ValleyTest, LandBesideTheChannelHoldsAtAnyStep) {
  Valley v;
  v.rows = 12;
  v.hours = 0.5;
  for (const double dt : {10.0, 60.0, 300.0}) {
    SCOPED_TRACE(dt);
    v.dt = dt;
    const Outcome o = run_valley(v);
    ASSERT_EQ(o.status, 0) << o.shown;
    EXPECT_EQ(o.shown.find("Diverged"), std::string::npos) << o.shown;
    EXPECT_GT(o.rain, 5000.0);
    EXPECT_LT(std::abs(o.error), 1e-9 * o.rain);
  }
}

}  // namespace
}  // namespace e2etest
