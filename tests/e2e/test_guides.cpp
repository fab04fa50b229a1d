// The coastal and habitat guides walked through both programs. Each guide's question table
// is the script of its example: the preprocessor runs it to its end showing the table's
// titles one for one. The solver runs the beach with its waves to the end: the waves shoal
// and break, set the water down and up, the monitor gets its lines, and the progress line
// reaches the error output, a line each tenth of the run, while the screen shows none of
// it. The habitat example's flow run writes the restart file that the habitat run, from the
// guide's habitat_input.dat, analyses into the files and the areas the guide gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/guide_tables.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

// The vertex values of a Tecplot map of one FEBLOCK zone, by variable name.
std::map<std::string, std::vector<double>> tecplot_vertex_values(const std::string& text) {
  std::istringstream in(text);
  std::string line, title;
  std::getline(in, title);
  std::getline(in, line);
  std::vector<std::string> names;
  std::istringstream header(line.substr(line.find('=') + 1));
  for (std::string name; header >> name;) names.push_back(name);
  std::getline(in, line);  // the zone
  const std::size_t n = std::stoul(line.substr(line.find("N=") + 2));
  std::getline(in, line);  // the types
  std::map<std::string, std::vector<double>> values;
  for (const std::string& name : names) {
    std::vector<double>& v = values[name];
    for (double x; v.size() < n && in >> x;) v.push_back(x);
  }
  return values;
}

// The largest value of `what` over the vertices whose x lies in [x0, x1].
double largest(const std::map<std::string, std::vector<double>>& map, const std::string& what, double x0, double x1) {
  double m = -1e300;
  const std::vector<double>& x = map.at("X_meter");
  for (std::size_t k = 0; k < x.size(); ++k)
    if (x[k] >= x0 && x[k] <= x1) m = std::max(m, map.at(what)[k]);
  return m;
}

TEST_F(GuideTest, CoastalGuideRunsTheBeach) {
  const std::vector<GuideTable> tables =
      guide_tables(repository / "docs/coastal-waves.md", "| title | answer | meaning |", 0, 1);
  ASSERT_EQ(tables.size(), 1u);
  const fs::path input = repository / "examples/coastal_beach/input";
  copy_inputs(input);
  EXPECT_EQ(script_answers(guide_script(tables[0])),
            script_answers(testsupport::read_file(input / "beach_SIF.dat")))
      << "the guide's table is the example's script";
  walk(tables[0], "beach", "--all-options ");

  ASSERT_EQ(run(ZAN2D, "beach"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  const std::string screen = output(ZAN2D, ".out");
  EXPECT_NE(screen.find(" ==> Wall Clock Time (hours) of Coastal = "), std::string::npos) << screen;

  // the monitor point 100 m from the shore, every 12 of the 72 steps
  std::istringstream monitor(testsupport::read_file(dir / "Monitor.dat"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(monitor, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "   Itime      Hsig(m)       Freq_Peak(Hz) Freq_Mean(Hz)");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::istringstream words(lines[k]);
    int step = 0;
    double Hs = 0;
    ASSERT_TRUE(words >> step >> Hs) << lines[k];
    EXPECT_EQ(step, 12 * static_cast<int>(k));
    EXPECT_GT(Hs, 1.05) << lines[k];  // shoaled past the 1 m of the sea
    EXPECT_LT(Hs, 1.3) << lines[k];
  }

  // the map at the end: 1 m at the sea, shoaling, broken at the shore; set-down and set-up
  const auto map = tecplot_vertex_values(testsupport::read_file(dir / "beach_TEC2.dat"));
  EXPECT_NEAR(largest(map, "WAVE_H(m)", 400, 400), 1.0, 0.02);
  EXPECT_GT(largest(map, "WAVE_H(m)", 60, 100), 1.12);
  EXPECT_LT(largest(map, "WAVE_H(m)", 0, 0), 0.6);
  EXPECT_NEAR(largest(map, "WAVE_Ang(m)", 100, 400), 180.0, 0.5);
  EXPECT_GT(largest(map, "Water_Elev_m", 0, 0), 0.03);
  EXPECT_LT(largest(map, "Water_Elev_m", 80, 80), -0.005);

  // the progress line: a line at each tenth of the 72 steps on the error output, none on the screen
  std::istringstream err(output(ZAN2D, ".err"));
  const std::regex progress(R"(zan2d: \d\.\d{3} h of 0\.100 h simulated, step (\d+) \((\d+) %\), \d+:\d\d:\d\d elapsed, )"
                            R"((about \d+:\d\d:\d\d left|time left not known yet))");
  std::vector<int> shares;
  for (std::string l; std::getline(err, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, progress)) continue;
    shares.push_back(std::stoi(m[2]));
  }
  ASSERT_EQ(shares.size(), 10u) << output(ZAN2D, ".err");
  for (std::size_t k = 0; k < shares.size(); ++k) {
    EXPECT_GE(shares[k], 10 * static_cast<int>(k + 1));
    EXPECT_LT(shares[k], 10 * static_cast<int>(k + 1) + 10);
  }
  EXPECT_EQ(shares.back(), 100);
  EXPECT_EQ(screen.find("zan2d: "), std::string::npos);
  EXPECT_EQ(screen.find('\r'), std::string::npos);
}

// The text between the first `from` and the end of its line.
std::string rest_of_line(const std::string& text, const std::string& from) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return "(no " + from + ")";
  const std::size_t begin = at + from.size();
  return text.substr(begin, text.find('\n', begin) - begin);
}

TEST_F(GuideTest, HabitatGuideRunsTheReach) {
  const fs::path doc = repository / "docs/habitat.md";
  const std::vector<GuideTable> tables = guide_tables(doc, "| title | answer | meaning |", 0, 1);
  ASSERT_EQ(tables.size(), 1u);
  const fs::path input = repository / "examples/habitat_reach/input";
  copy_inputs(input);
  EXPECT_EQ(script_answers(guide_script(tables[0])), script_answers(testsupport::read_file(input / "reach_SIF.dat")))
      << "the guide's table is the example's script";
  // the guide shows the example's habitat_input.dat as it stands
  const std::string control = testsupport::read_file(input / "habitat_input.dat");
  EXPECT_NE(testsupport::read_file(doc).find("```\n" + control + "```\n"), std::string::npos) << control;
  walk(tables[0], "reach");
  ASSERT_EQ(run(ZAN2D, "reach"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  ASSERT_TRUE(fs::exists(dir / "reach_RST2.dat"));

  ASSERT_EQ(run(ZAN2D, "habitat_use"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(output(ZAN2D, ".out").find("\n ==> HABITAT module is successfully executed\n"), std::string::npos);
  EXPECT_EQ(output(ZAN2D, ".err").find("zan2d habitat: "), std::string::npos) << "a run of a few seconds shows no progress";
  const std::string report = testsupport::read_file(dir / "habitat_OUT.dat");
  EXPECT_EQ(rest_of_line(report, " ==> Number of XS & Total Channel Center Line Length(meter):"),
            "     11    1.000000000E+02");
  EXPECT_NE(report.find(" ===> Panel_ID  Number_of_XS_in_the_Panel:\n       1       7\n       2       5\n"),
            std::string::npos) << report;
  EXPECT_EQ(rest_of_line(report, " ===> Number of Holes found:"), "    2");
  EXPECT_EQ(rest_of_line(report, "   Total Areas(m^2) for DV, C and DVC habitat for Fry:"),
            "           8.50000E+02    2.50000E+02    1.25000E+02    at time(hour) =    2.00000E-01");
  EXPECT_EQ(rest_of_line(report, "   Total Areas(m^2) for DV, C and DVC habitat for Pre-Smolt:"),
            "     1.82500E+03    0.00000E+00    6.50000E+02    at time(hour) =    2.00000E-01");
  EXPECT_EQ(rest_of_line(report, "   Total Area(m^2) between H1 & H2 above the mainstem water elevation:"),
            "     5.00000E+02    at time(hour) =    2.00000E-01");
  EXPECT_EQ(rest_of_line(report, "   Total Geomorphic Panel Wet Area(m^2) at this Flow :"), "     2.47500E+03");

  // every file the guide names, with its rows: 11 cross sections, 240 cells, 2 panels
  const auto rows = [&](const char* file) {
    std::istringstream in(testsupport::read_file(dir / file));
    int n = -1;  // the header line
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  };
  EXPECT_EQ(rows("habitat_XSLocation.dat"), 33);
  EXPECT_EQ(rows("habitat_Thalweg.dat"), 11);
  EXPECT_EQ(rows("habitat_XS.dat"), 11);
  EXPECT_EQ(rows("habitat_ZANC.dat"), 240);
  EXPECT_EQ(rows("habitat_PANEL.dat"), 2);
  EXPECT_GT(rows("habitat_EdgeLength.dat"), 0);
  EXPECT_GT(rows("habitat_WetCover.dat"), 0);
  EXPECT_TRUE(fs::exists(dir / "habitat_VegCover.2DM"));
  EXPECT_NE(testsupport::read_file(dir / "habitat_DIA.dat").find(" ==> HABITAT module is successfully executed"),
            std::string::npos);
}

}  // namespace
}  // namespace e2etest
