// The coastal, habitat and watershed guides walked through both programs. Each guide's question
// table is the script of its example: the preprocessor runs it to its end showing the table's
// titles one for one. The solver runs the beach with its waves to the end: the waves shoal and
// break, set the water down and up, the monitor gets its lines, and the progress line reaches
// the error output, a line each tenth of the run, while the screen shows none of it. The
// habitat example's flow run writes the restart file that the habitat run, from the guide's
// habitat_input.dat, analyses into the files and the areas the guide gives. The watershed
// guide's table runs the catchment, its gauge and network tables in place of the rows they name
// run it again, and the outputs it quotes are the run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/guide_tables.hpp"
#include "tests/e2e/map_table.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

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
  std::istringstream monitor(testsupport::read_file(dir / "beach_Monitor.dat"));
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

// The first fenced block of `text` after `heading`.
std::string block_after(const std::string& text, const std::string& heading) {
  const std::size_t at = text.find(heading);
  if (at == std::string::npos) return {};
  const std::size_t open = text.find("```\n", at);
  if (open == std::string::npos) return {};
  const std::size_t close = text.find("```", open + 4);
  return close == std::string::npos ? std::string{} : text.substr(open + 4, close - open - 4);
}

// The guide's beach on a generated mesh: its command file makes the GENERIC mesh, and the
// example's table with the generated mesh's rows in place of its mesh and boundary rows is
// what the preprocessor asks, question by question. The case file has the two SYMM sides and
// the EXIT-H sea of the rows, walls at the shore; the solver runs its first minute and a half
// with the waves shoaling towards the shore between the sides.
TEST_F(GuideTest, CoastalGuideRunsTheBeachOnAGeneratedMesh) {
  const fs::path doc = repository / "docs/coastal-waves.md";
  const std::string guide = testsupport::read_file(doc);
  const std::string commands = block_after(guide, "## The beach on a generated mesh (GENERIC)");
  ASSERT_NE(commands.find("UGRID-GENERATION"), std::string::npos) << commands;
  testsupport::write_file(dir / "beach.txt", commands);
  testsupport::write_file(dir / "keys.txt", "part\n3\nbeach.txt\n");
  ASSERT_EQ(run(ZAN2D_PRE, "", "keys.txt"), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
  ASSERT_TRUE(fs::exists(dir / "beach_GEN.dat"));

  const std::vector<GuideTable> example = guide_tables(doc, "| title | answer | meaning |", 0, 1);
  const std::vector<GuideTable> generated = guide_tables(doc, "| title | generated mesh answer | meaning |", 0, 1);
  ASSERT_EQ(example.size(), 1u);
  ASSERT_EQ(generated.size(), 1u);
  GuideTable table;
  for (const GuideRow& row : example[0]) {
    if (row.title == "ENTER-BOUNDARY-VALUES") continue;
    if (row.title == "IMPORT-MESH-FILE") {
      table.push_back(generated[0].front());
      continue;
    }
    if (row.title == "SPECIFY-BOUNDARY-TYPE-for-the-NodeString: 1") {
      table.insert(table.end(), generated[0].begin() + 1, generated[0].end());
      continue;
    }
    table.push_back(row);
  }
  ASSERT_EQ(table.size(), example[0].size() + generated[0].size() - 3);
  walk(table, "beach", "--all-options ");

  // the boundary rows of the case file: the sea's faces EXIT-H, the sides' SYMM, the shore's walls
  const std::string dat = testsupport::read_file(dir / "beach.DAT");
  const std::size_t rows = dat.find("// LBND : Itype Iface Icell BD_ID\n");
  ASSERT_NE(rows, std::string::npos);
  std::map<int, int> types;
  std::istringstream in(dat.substr(rows + 34, dat.find("// RBND", rows) - rows - 34));
  for (int t, f, c, b; in >> t >> f >> c >> b;) ++types[t];
  EXPECT_GT(types[7], 2) << "EXIT-H";
  EXPECT_GT(types[3], 100) << "SYMM";
  EXPECT_GT(types[9], 2) << "WALL";
  EXPECT_EQ(types.size(), 3u);

  // a minute and a half of the run
  std::string script = testsupport::read_file(dir / "beach_SIF.dat");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n0 5 0.1\n", "\n0 5 0.025\n"},
                                 {"\n0.05\n", "\n0.025\n"}}) {
    const std::size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
  }
  testsupport::write_file(dir / "beach_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "beach"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  const auto map = tecplot_vertex_values(testsupport::read_file(dir / "beach_TEC1.dat"));
  EXPECT_NEAR(largest(map, "WAVE_H(m)", 400, 400), 1.0, 0.02);
  EXPECT_GT(largest(map, "WAVE_H(m)", 60, 100), 1.12);
  EXPECT_NEAR(largest(map, "WAVE_Ang(m)", 100, 400), 180.0, 0.5);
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


// The fenced blocks of a document, each without its fences.
std::vector<std::string> code_blocks(const std::string& doc) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; (at = doc.find("```\n", at)) != std::string::npos;) {
    const std::size_t end = doc.find("```\n", at + 4);
    if (end == std::string::npos) break;
    blocks.push_back(doc.substr(at + 4, end - at - 4));
    at = end + 4;
  }
  return blocks;
}

// The block of `blocks` that holds `what`.
std::string block_with(const std::vector<std::string>& blocks, const std::string& what) {
  for (const std::string& b : blocks)
    if (b.find(what) != std::string::npos) return b;
  ADD_FAILURE() << "the guide shows no block with " << what;
  return {};
}

// Every line of `quoted` but "..." is a line of `file` (blanks at its lines' ends left out).
void expect_lines_of(const std::string& quoted, const std::string& file, const std::string& name) {
  std::istringstream in(file);
  std::string trimmed = "\n";
  for (std::string line; std::getline(in, line);) trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
  std::istringstream q(quoted);
  for (std::string line; std::getline(q, line);) {
    if (line == " ...") continue;
    EXPECT_NE(trimmed.find('\n' + line + '\n'), std::string::npos) << name << " has no line\n" << line;
  }
}

// `table` with its consecutive rows titled `out` replaced by the rows of `in`.
GuideTable with_rows(GuideTable table, const std::vector<std::string>& out, const GuideTable& in) {
  const auto first = std::find_if(table.begin(), table.end(), [&](const GuideRow& r) { return r.title == out[0]; });
  EXPECT_LE(first + static_cast<std::ptrdiff_t>(out.size()), table.end()) << out[0];
  if (first + static_cast<std::ptrdiff_t>(out.size()) > table.end()) return table;
  for (std::size_t k = 0; k < out.size(); ++k) EXPECT_EQ(first[static_cast<std::ptrdiff_t>(k)].title, out[k]);
  const auto at = table.erase(first, first + static_cast<std::ptrdiff_t>(out.size()));
  table.insert(at, in.begin(), in.end());
  return table;
}

// The columns of a hydrograph file, its header line left out.
std::vector<std::vector<double>> hydrograph_columns(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> columns;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::size_t k = 0;
    for (double v; words >> v; ++k) {
      if (columns.size() <= k) columns.emplace_back();
      columns[k].push_back(v);
    }
  }
  return columns;
}

double summary_number(const std::string& summary, const std::string& label) {
  const std::string value = guide_summary_value(summary, label);
  EXPECT_FALSE(value.starts_with("(no ")) << summary;
  return value.starts_with("(no ") ? 0.0 : std::stod(value);
}

TEST_F(GuideTest, WatershedGuideRunsTheCatchment) {
  const fs::path doc = repository / "docs/watershed.md";
  const std::string guide = testsupport::read_file(doc);
  const std::vector<GuideTable> tables = guide_tables(doc, "| title | answer | meaning |", 0, 1);
  ASSERT_EQ(tables.size(), 3u) << "the case, the gauges and the channel network";
  const fs::path input = repository / "examples/v_catchment/input";
  copy_inputs(input);
  EXPECT_EQ(script_answers(guide_script(tables[0])), script_answers(testsupport::read_file(input / "catchment_SIF.dat")))
      << "the guide's table is the example's script";
  // the guide shows the example's rain files as they stand
  for (const char* file : {"rain_timed.dat", "rain_spread.dat"}) {
    const std::string rain = testsupport::read_file(input / file);
    EXPECT_NE(guide.find("```\n" + rain + "```\n"), std::string::npos) << file;
  }

  // one case and its variants in one folder, each under its own name
  const auto run_case = [&](const GuideTable& table, const std::string& name) {
    if (name != "catchment") fs::copy_file(dir / "catchment_DIP.dat", dir / (name + "_DIP.dat"));
    walk(table, name, "--all-options ");
    EXPECT_EQ(run(ZAN2D, name), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
    EXPECT_NE(output(ZAN2D, ".out").find("\n ==> ZAN is successfully executed\n"), std::string::npos) << name;
    return testsupport::read_file(dir / (name + "_OUT.dat"));
  };

  const std::string summary = run_case(tables[0], "catchment");
  const std::vector<std::string> blocks = code_blocks(guide);
  const std::string qw = testsupport::read_file(dir / "catchment_QW.dat");
  expect_lines_of(block_with(blocks, " Total Rainfall Volume (m3) into domain"), summary, "catchment_OUT.dat");
  expect_lines_of(block_with(blocks, " Time(hour)  Q1(cms)  Q2(m2/s)"), qw, "catchment_QW.dat");
  expect_lines_of(block_with(blocks, "     ITIME      Time(Hours)"), testsupport::read_file(dir / "catchment_INF.dat"),
                  "catchment_INF.dat");

  // the outlet hydrograph: a line a step, its peak at the end of the rain, its volume the summary's
  const auto columns = hydrograph_columns(qw);
  ASSERT_EQ(columns.size(), 3u);
  ASSERT_EQ(columns[0].size(), 180u);
  const auto peak = std::max_element(columns[1].begin(), columns[1].end());
  EXPECT_NEAR(columns[0][static_cast<std::size_t>(peak - columns[1].begin())], 0.2, 1e-4);
  const double out = summary_number(summary, " Volume Out of Watershed(m3) V_out");
  EXPECT_NEAR(10.0 * std::accumulate(columns[1].begin(), columns[1].end(), 0.0), out, 1e-3 * out);
  EXPECT_GE(summary_number(summary, " Peak Discharge at Exit(m3/s)"), *peak);
  EXPECT_NEAR(*std::max_element(columns[2].begin(), columns[2].end()), 2.5e-4, 0.05e-4) << "the left plane's sheet flow";
  // the balance: rain on the ground = infiltrated + out + what the cells and channels still hold
  const double rain = summary_number(summary, " Total Rainfall Volume (m3) into domain");
  const double infiltrated = summary_number(summary, " Total Infiltrated Volume (m3) lost from domain");
  EXPECT_NEAR(rain, 68.58 - 12.0, 0.01) << "the rain less the interception stores";
  EXPECT_NEAR(rain - infiltrated - out, 0.25, 0.01);
  const std::string plot = testsupport::read_file(dir / "Output_MISC/Discharge_at_Hydrograph_Points.svg");
  EXPECT_NE(plot.find(">Q1(cms)<"), std::string::npos) << plot;
  EXPECT_NE(plot.find(">Q2(m2/s)<"), std::string::npos) << plot;

  // the gauges in place of the constant rain: either layout the same rain, the same hydrograph
  const GuideTable timed = with_rows(tables[0], {"PRECIPITATION-DATA-INPUT-METHOD", "CONSTANT-RAINFALL-INTENSITY"},
                                     tables[1]);
  GuideTable spread = timed;
  for (GuideRow& row : spread)
    if (row.answer == "rain_timed.dat") row.answer = "rain_spread.dat";
  ASSERT_NE(guide_script(spread), guide_script(timed));
  const std::string timed_summary = run_case(timed, "timed");
  const std::string spread_summary = run_case(spread, "spread");
  EXPECT_EQ(guide_summary_value(timed_summary, " Total Rainfall Volume (m3) into domain"),
            guide_summary_value(summary, " Total Rainfall Volume (m3) into domain"));
  EXPECT_TRUE(testsupport::read_file(dir / "timed_QW.dat") == testsupport::read_file(dir / "spread_QW.dat"))
      << "the two layouts of the same rain give one hydrograph";
  EXPECT_EQ(guide_summary_value(timed_summary, " Volume Out of Watershed(m3) V_out"),
            guide_summary_value(spread_summary, " Volume Out of Watershed(m3) V_out"));
  EXPECT_NEAR(summary_number(timed_summary, " Peak Discharge at Exit(m3/s)"), 0.039, 0.0005) << "lower than 0.043";

  // the channel as a network: the same outlet within 1 %, no water in through its ends
  const GuideTable network =
      with_rows(tables[0],
                {"CHANNEL-NETWORK-SOLVER-SELECTION", "TIME-STEP-for-the-EXPLICIT-1D-CHANNEL-SOLVER",
                 "COUPLING-METHOD-between-1DChannel-2DOverland"},
                tables[2]);
  const std::string network_summary = run_case(network, "network");
  const double peak_reaches = summary_number(summary, " Peak Discharge at Exit(m3/s)");
  EXPECT_NEAR(summary_number(network_summary, " Peak Discharge at Exit(m3/s)"), peak_reaches, 0.01 * peak_reaches);
  EXPECT_NEAR(summary_number(network_summary, " Volume Out of Watershed(m3) V_out"), out, 0.01 * out);
  EXPECT_NEAR(summary_number(network_summary, " Volume Into Channel Network(m3) V_in"), 0.0, 1e-9);
  EXPECT_TRUE(fs::exists(dir / "simplechannel_input_OUT.DAT"));
}

}  // namespace
}  // namespace e2etest
