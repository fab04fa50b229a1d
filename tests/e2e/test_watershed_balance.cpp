// The water of watershed runs, through both built programs (cases in watershed_balance_case.hpp):
// the V-catchment with the implicit overland solver beside its channel cells at steps of 50 to
// 500 s, its balance closed and its outlet at i A before the rain stops; the explicit solver
// past its stable step stopping as diverged and naming a step that holds, and going on under
// rain that comes and goes every step; a burst on a narrow channel whose channel sub-steps are
// shortened; rain-gauge files in both layouts and both unit systems giving the rain they
// state; and on the strip with its one-dimensional network: a network without rain, two
// rivers at a junction, the summary's outflow and inflow lines, a DIFUSSIVE flood that leaves
// no two-section mode, and network files that are no network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/watershed_balance_case.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

struct WatershedBalanceTest : ProgramFolderTest {
  // The V-catchment's answers (with `from` replaced by `to`, run for `hours`) through both
  // programs; the solver's exit status.
  int run_v(const std::string& solver, double dt, const std::string& from = {}, const std::string& to = {},
            double hours = 3.0) {
    testsupport::write_file(dir / "v.ras", v_catchment_raster());
    std::string script = v_catchment_script(solver, dt, hours);
    if (!from.empty()) script.replace(script.find(from), from.size(), to);
    testsupport::write_file(dir / "v_SIF.dat", script);
    EXPECT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
    const int status = run(ZAN2D, "v");
    expect_no_sanitizer_report(ZAN2D);
    return status;
  }
  int run_strip(const Strip& p) {
    testsupport::write_file(dir / "v.ras", strip_raster(p));
    testsupport::write_file(dir / "v_SIF.dat", strip_script(p));
    testsupport::write_file(dir / "simplechannel_input.dat", strip_control(p));
    testsupport::write_file(dir / "geometry.dat", strip_geometry(p));
    EXPECT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
    const int status = run(ZAN2D, "v");
    expect_no_sanitizer_report(ZAN2D);
    return status;
  }
  std::string summary() const { return testsupport::read_file(dir / "v_OUT.dat"); }
  double error() const { return value_after(summary(), " Mass Conservation Error in Volume (m3)"); }
  // The outlet's discharges in _QW.dat: (hours, m3/s) of every line.
  std::vector<std::pair<double, double>> outlet() const {
    std::istringstream in(testsupport::read_file(dir / "v_QW.dat"));
    std::string header;
    std::getline(in, header);
    std::vector<std::pair<double, double>> series;
    for (double t = 0, q = 0; in >> t >> q;) series.emplace_back(t, q);
    return series;
  }
  // The outlet's discharge at the first line at or after `hours`.
  double outlet_at(double hours) const {
    for (const auto& [t, q] : outlet())
      if (t >= hours - 1e-9) return q;
    return -1.0;
  }
};

// The implicit step beside the channel cells at 50, 100, 250 and 500 s: every run keeps its
// water to round-off, its outlet rises to i A and never above it, and at 50 and 100 s carries
// i A at 90 min within 2 %. Without the land's outflow growth on its diagonal the iterations
// swung between a full and an empty land cell at the channel: the outlet swung to 1.30 and
// 1.45 m3/s at 100 and 250 s and never passed 0.2 at 500 s (and the balance lost 4,535 of
// 5,314 m3 at 100 s before the step ended with its face discharges).
TEST_F(WatershedBalanceTest, VCatchmentImplicitBesideItsChannel) {
  for (const double dt : {50.0, 100.0, 250.0, 500.0}) {
    SCOPED_TRACE(dt);
    SetUp();
    ASSERT_EQ(run_v("DIFF_IM", dt), 0) << output(ZAN2D, ".out");
    const double rain = value_after(summary(), " Total Rainfall Volume (m3) into domain");
    EXPECT_GT(rain, 4900.0);
    EXPECT_LT(std::abs(error()), 1e-6 * rain) << summary();
    double highest = 0.0;
    for (const auto& [t, q] : outlet()) highest = std::max(highest, q);
    EXPECT_GT(highest, 0.98 * v_catchment_iA);
    EXPECT_LT(highest, 1.001 * v_catchment_iA);
    if (dt <= 100.0) {
      EXPECT_NEAR(outlet_at(1.5), v_catchment_iA, 0.02 * v_catchment_iA);
    }
    TearDown();
  }
}

// The explicit step at 55 and 60 s, past the step it holds: the depths of the land cells
// beside the outlet rise and fall in turn, and the run stops as diverged, naming the
// explicit solution, the swinging cell and the step it estimated, with a non-zero status and
// no completion line. (At 55 s the run went to "successfully executed" with its outlet
// swinging by 1.5 % from step to step.) At the step named the run goes on past the end of the
// rain with an outlet that does not swing and a peak of i A, as at 10 s.
TEST_F(WatershedBalanceTest, ExplicitStepThatSwingsStopsNamingAStepThatHolds) {
  for (const double dt : {55.0, 60.0}) {
    SCOPED_TRACE(dt);
    SetUp();
    EXPECT_EQ(run_v("DIFF_EX", dt), 1);
    const std::string shown = output(ZAN2D, ".out");
    EXPECT_NE(shown.find(" *** FATAL ERROR\n     Explicit Solution Diverged at ITIME="), std::string::npos) << shown;
    EXPECT_NE(shown.find(" swings: its depth rose and fell in turn over the last 4 steps, by"), std::string::npos)
        << shown;
    const std::string at = "The explicit overland step is stable up to about";
    const std::size_t k = shown.find(at);
    ASSERT_NE(k, std::string::npos) << shown;
    EXPECT_EQ(shown.find("successfully executed"), std::string::npos) << shown;
    EXPECT_NE(summary().find("Explicit Solution Diverged at ITIME="), std::string::npos);
    const double named = std::stod(shown.substr(k + at.size(), 11));
    EXPECT_LT(named, 0.6 * dt);
    TearDown();

    SetUp();
    ASSERT_EQ(run_v("DIFF_EX", named, {}, {}, 1.6), 0) << output(ZAN2D, ".out");
    const std::vector<std::pair<double, double>> q = outlet();
    double highest = 0.0;
    for (std::size_t n = 1; n + 1 < q.size(); ++n) {
      highest = std::max(highest, q[n].second);
      const double swing = (q[n].second - q[n - 1].second) * (q[n + 1].second - q[n].second) < 0.0
                               ? std::abs(q[n].second - 0.5 * (q[n - 1].second + q[n + 1].second))
                               : 0.0;
      EXPECT_LT(swing, 1e-3 * q[n].second) << q[n].first << " h";
    }
    EXPECT_NEAR(highest, v_catchment_iA, 0.02 * v_catchment_iA);
    EXPECT_NEAR(value_after(summary(), " Peak Discharge at Exit(m3/s) ........... ="), v_catchment_iA,
                0.02 * v_catchment_iA);
    TearDown();
  }
}

// Rain that comes and goes every step (a tipping-bucket record: 21.6 mm/h over one 40 s and
// none over the next, for 1.5 h) on the V-catchment, explicit at 40 s, past the step the
// explicit step estimates it holds (about 32 s): the depths rise and fall with the rain, and
// the run goes to its end with its water out and its peak within 3 % of the same rain at 5 s.
// (The swing check stopped it at 0.44 h: "Explicit Solution Diverged".)
TEST_F(WatershedBalanceTest, RainOnAndOffEveryStepIsNoSwing) {
  std::string file;
  char line[64];
  for (int k = 0; k < 135; ++k) {
    std::snprintf(line, sizeof line, "%.8f %g\n", k * 40.0 / 3600.0, k % 2 == 0 ? 21.6 : 0.0);
    file += line;
  }
  file += "1.5 0\n";
  const std::string gauge = "0 1.5\n// Method\nGAGES\n// Rain_Ngage Rain_Nfile\n1 1\n// gauge\n820 100 SI\n// file\nrain.dat\n";
  double out[2], peak[2];
  for (const int k : {0, 1}) {
    SCOPED_TRACE(k == 0 ? "5 s" : "40 s");
    SetUp();
    testsupport::write_file(dir / "rain.dat", file);
    ASSERT_EQ(run_v("DIFF_EX", k == 0 ? 5.0 : 40.0, "0 1.5\n// Method\nCONSTANT\n10.8\n", gauge, 1.6), 0)
        << output(ZAN2D, ".out");
    const std::string text = summary();
    out[k] = value_after(text, " Volume Out of Watershed(m3) V_out ...... =");
    peak[k] = value_after(text, " Peak Discharge at Exit(m3/s) ........... =");
    EXPECT_LT(std::abs(error()), 1e-9 * value_after(text, " Total Rainfall Volume (m3) into domain")) << text;
    TearDown();
  }
  EXPECT_GT(out[0], 0.0);
  EXPECT_NEAR(out[1], out[0], 0.03 * out[0]);
  EXPECT_NEAR(peak[1], peak[0], 0.03 * peak[0]);
}

// A burst of 300 mm/h for a quarter hour on the V-catchment with a narrow, smooth channel
// (2 m wide, bank-full 0.5 m, n 0.02), channel steps of 5 s: a channel cell cannot pass its
// water in them, and the sub-steps are shortened, said on the screen and in the summary with
// the cell; the run keeps its water and its outlet holds the same run's at channel steps of
// 0.5 s: the peak and the water out within 0.5 %, every step's discharge within 1 % of the
// peak. (It stopped: "Stopped in chan_flux_manning FLUX>water available".)
TEST_F(WatershedBalanceTest, ChannelSubstepsShortenedForABurst) {
  std::vector<std::pair<double, double>> q[2];
  double out[2], peak[2];
  for (const int k : {0, 1}) {
    SCOPED_TRACE(k == 0 ? "DT_CHAN 0.5 s" : "DT_CHAN 5 s");
    SetUp();
    testsupport::write_file(dir / "v.ras", v_catchment_raster());
    std::string script = v_catchment_script("DIFF_IM", 50.0, 0.5);
    const auto replace = [&script](const std::string& from, const std::string& to) {
      for (std::size_t at = script.find(from); at != std::string::npos; at = script.find(from, at + to.size()))
        script.replace(at, from.size(), to);
    };
    replace("0 1.5\n// Method\nCONSTANT\n10.8\n", "0 0.25\n// Method\nCONSTANT\n300\n");
    replace(" 1 20 1 0 0.15 1\n", " 1 2 0.5 1 0.02 1\n");
    if (k == 0) replace("// dt_chan(s)\n5\n", "// dt_chan(s)\n0.5\n");
    testsupport::write_file(dir / "v_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
    ASSERT_EQ(run(ZAN2D, "v"), 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    const std::string text = summary();
    const std::string said = " *** Channel sub-steps shortened at ITIME=";
    if (k == 1) {
      EXPECT_NE(output(ZAN2D, ".out").find(said), std::string::npos) << output(ZAN2D, ".out");
      EXPECT_NE(text.find(" cannot pass its water in a sub-step above"), std::string::npos) << text;
      EXPECT_NE(text.find(" Channel sub-steps shortened in "), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find(said), std::string::npos) << text;
    }
    const double rain = value_after(text, " Total Rainfall Volume (m3) into domain");
    EXPECT_NEAR(rain, 0.3 / 4.0 * 328000.0, 1e-6 * rain);
    EXPECT_LT(std::abs(error()), 1e-9 * rain) << text;
    out[k] = value_after(text, " Volume Out of Watershed(m3) V_out ...... =");
    peak[k] = value_after(text, " Peak Discharge at Exit(m3/s) ........... =");
    q[k] = outlet();
    TearDown();
  }
  EXPECT_NEAR(out[1], out[0], 0.005 * out[0]);
  EXPECT_NEAR(peak[1], peak[0], 0.005 * peak[0]);
  ASSERT_EQ(q[1].size(), q[0].size());
  for (std::size_t n = 0; n < q[0].size(); ++n) EXPECT_NEAR(q[1][n].second, q[0][n].second, 0.01 * peak[0]) << q[0][n].first;
}

// A gauge file in either layout gives the rain it states on the V-catchment's 328,000 m2 (no
// interception, no infiltration) over its half hour of rain: 20 mm/h held from 0 to 0.5 h in
// an SI case, 0.5 in/h in an English one; 1 in/h spread over the rain period, or two lines of
// which the second is dry; a timed line after the period adds nothing.
TEST_F(WatershedBalanceTest, RainGaugeFilesInBothLayouts) {
  const struct {
    const char* file;
    const char* units;
    double depth;  // [m] of rain
  } cases[] = {{"0 20\n0.5 0\n", "TEC SI", 0.01},
               {"// time (h) and in/h\n0 0.5\n0.5 0\n2 9\n", "TEC EN", 0.5 * 0.0254 * 0.5},
               {"1\n", "TEC SI", 0.0254 * 0.5},
               {"1\n0\n", "TEC EN", 0.0254 * 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    testsupport::write_file(dir / "rain.dat", c.file);
    std::string script = v_catchment_script("DIFF_IM", 100.0, 0.5);
    const auto replace = [&script](const std::string& from, const std::string& to) {
      script.replace(script.find(from), from.size(), to);
    };
    replace("0 1.5\n// Method\nCONSTANT\n10.8\n",
            "0 0.5\n// Method\nGAGES\n// Rain_Ngage Rain_Nfile\n1 1\n// gauge\n820 100 SI\n// file\nrain.dat\n");
    replace("TEC SI", c.units);
    testsupport::write_file(dir / "v.ras", v_catchment_raster());
    testsupport::write_file(dir / "v_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
    ASSERT_EQ(run(ZAN2D, "v"), 0) << output(ZAN2D, ".out");
    EXPECT_NEAR(value_after(summary(), " Total Rainfall Volume (m3) into domain"), c.depth * 328000.0, 1e-6);
    TearDown();
  }
}

// A network without rain fed 1 m3/s for an hour runs to its end with its balance closed to
// 1e-6 of the inflow; the summary's outflow is what left through the rating curve, the inflow
// a line of its own, and every progress line's error is round-off. (The divergence check's
// reference left the network's inflow out: the run stopped at step 1.)
TEST_F(WatershedBalanceTest, NetworkWithoutRain) {
  ASSERT_EQ(run_strip(Strip{}), 0) << output(ZAN2D, ".out");
  const std::string text = summary();
  const double in = value_after(text, " Volume Into Channel Network(m3) V_in ... =");
  const double out = value_after(text, " Volume Out of Watershed(m3) V_out ...... =");
  EXPECT_NEAR(in, 3600.0, 1e-6);
  EXPECT_GT(out, 0.0);
  EXPECT_LT(out, in);
  EXPECT_LT(std::abs(error()), 1e-6 * in) << text;
  std::istringstream progress(testsupport::read_file(dir / "v_INF.dat"));
  std::string line;
  std::getline(progress, line);
  int lines = 0;
  for (double itime, hours, net, step, cumulative; progress >> itime >> hours >> net >> step >> cumulative;) {
    progress.ignore(100, '\n');
    EXPECT_LT(step, 1e-9) << itime;
    ++lines;
  }
  EXPECT_GT(lines, 0);
}

// Two rivers of 20 and 21 sections meeting at a junction under rain (every section wet from
// the first step): the run keeps its water to 1e-9 of the water that came in. (River 1's end,
// above the lower second river, was drawn below empty by the junction's stage row and made
// water at each step it wetted again.)
TEST_F(WatershedBalanceTest, TwoRiversAtAJunctionUnderRain) {
  Strip p;
  p.cells = 41;
  p.rivers = {20, 21};
  p.rain = true;
  ASSERT_EQ(run_strip(p), 0) << output(ZAN2D, ".out");
  const std::string text = summary();
  const double came_in = value_after(text, " Volume Into Channel Network(m3) V_in ... =") +
                         value_after(text, " Total Rainfall Volume (m3) into domain");
  EXPECT_LT(std::abs(error()), 1e-9 * came_in) << text;
}

// The summary of a network fed a little (0.05 m3/s) under rain that it does not all let out
// within the hour: the outflow is what left, the inflow its own line, and the share of what
// left to the rain is shown.
TEST_F(WatershedBalanceTest, NetworkSummaryLines) {
  Strip p;
  p.rain = true;
  p.series = {{0.0, 0.05}};
  ASSERT_EQ(run_strip(p), 0) << output(ZAN2D, ".out");
  const std::string text = summary();
  const double rain = value_after(text, " Total Rainfall Volume (m3) into domain");
  const double in = value_after(text, " Volume Into Channel Network(m3) V_in ... =");
  const double out = value_after(text, " Volume Out of Watershed(m3) V_out ...... =");
  EXPECT_NEAR(in, 180.0, 1e-6);
  EXPECT_GT(out, 0.0);
  EXPECT_NEAR(value_after(text, " Percentage of V_exit to V_rain ........... ="), 100.0 * out / rain, 0.01);
  EXPECT_LT(std::abs(error()), 1e-6 * (rain + in)) << text;
}

// A flood (1 to 3 m3/s over an hour) through 10 km of DIFUSSIVE sections 250 m apart at steps
// of 60 s: in the network's last table (11 h) no discharge lies 1e-3 of the flow off the mean
// of its neighbours (faces carrying the mean of their two sides left 5e-3).
TEST_F(WatershedBalanceTest, DifussiveFloodLeavesNoTwoSectionMode) {
  Strip p;
  p.cells = 41;
  p.dx = 250.0;
  p.flow = "DIFUSSIVE";
  p.dt = 60.0;
  p.dt_network = 60.0;
  p.hours = 11.0;
  p.series = {{0.0, 1.0}, {7200.0, 1.0}, {9000.0, 3.0}, {10800.0, 1.0}};
  ASSERT_EQ(run_strip(p), 0) << output(ZAN2D, ".out");
  std::istringstream table(testsupport::read_file(dir / "simplechannel_input_OUT.DAT"));
  std::string line;
  std::vector<double> last;
  double last_time = -1.0;
  while (std::getline(table, line)) {
    std::vector<double> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      try {
        fields.push_back(std::stod(field));
      } catch (...) {
        break;
      }
    }
    if (fields.size() < 9) continue;
    if (fields[0] != last_time) last.clear();
    last_time = fields[0];
    last.push_back(fields[8]);  // q
  }
  ASSERT_EQ(last.size(), 41u);
  EXPECT_NEAR(last_time, 39600.0, 1e-6);
  double worst = 0.0;
  for (std::size_t k = 1; k + 1 < last.size(); ++k)
    worst = std::max(worst, std::abs(last[k] - 0.5 * (last[k - 1] + last[k + 1])));
  EXPECT_LT(worst, 1e-3);
}

// Network files that are no network, each refused by the solver naming the line, with a
// non-zero status: a trapezoid of negative width, a flow series drawing water out, rivers
// that run round a loop, a control file that ends before its seven lines, two flow series of
// one id (the readers' tests have the rest).
TEST_F(WatershedBalanceTest, NetworkFilesThatAreNoNetwork) {
  const Strip p;
  Strip loop = p;  // two rivers, each listing the other's end at its own upstream end
  loop.rivers = {10, 11};
  std::string looped = strip_geometry(loop);
  looped.replace(looped.find("UJN 0"), 5, "UJN 2 -1");
  looped.replace(looped.find("DJN 0"), 5, "DJN 2 -1");
  const struct {
    const char* file;
    std::string from, to, report;
  } rows[] = {
      {"geometry.dat", "2 1.5 1 0.03\nXST", "-2 1.5 1 0.03\nXST",
       "ERROR in: channel_read subroutine: negative bottom width of cross section at line: \n    5.00000"},
      {"simplechannel_input.dat", "BCF 0 1\n", "BCF 0 -1\n",
       "ERROR in: channel_read subroutine: negative discharge of b.c. series at line: \n    10.0000"},
      {"geometry.dat", "", looped, "ERROR in: channel_read subroutine: rivers form a loop at junction at line: "},
      {"simplechannel_input.dat", "10\nDRY", "",
       "ERROR in: channel_read subroutine: channel input file ends before its time step at line: \n    6.00000"},
      // a second discharge series of the same id took the first one's place
      {"simplechannel_input.dat", "BCT 75 25 3 1", "BCT 75 525 2 1\nBCF 0 2\nBCT 75 25 3 1",
       "ERROR in: channel_read subroutine: flow series id 1 given twice, at lines: \n    9.00000    ,    11.0000    , "},
  };
  testsupport::write_file(dir / "v.ras", strip_raster(p));
  testsupport::write_file(dir / "v_SIF.dat", strip_script(p));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.report);
    testsupport::write_file(dir / "simplechannel_input.dat", strip_control(p));
    testsupport::write_file(dir / "geometry.dat", strip_geometry(p));
    std::string text = testsupport::read_file(dir / r.file);
    if (r.from.empty()) {
      text = r.to;  // the whole file
    } else {
      const std::size_t at = text.find(r.from);
      ASSERT_NE(at, std::string::npos) << r.from;
      // an empty `to` cuts the file there
      text = text.substr(0, at) + r.to + (r.to.empty() ? std::string() : text.substr(at + r.from.size()));
    }
    testsupport::write_file(dir / r.file, text);
    EXPECT_NE(run(ZAN2D, "v"), 0);
    const std::string errors = testsupport::read_file(dir / "simplechannel_input_ERR.DAT");
    EXPECT_NE(errors.find(r.report), std::string::npos) << errors;
    EXPECT_EQ(output(ZAN2D, ".out").find("successfully executed"), std::string::npos);
    expect_no_sanitizer_report(ZAN2D);
  }
}

}  // namespace
}  // namespace e2etest
