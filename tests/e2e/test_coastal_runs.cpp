// A coastal run through both built programs as a modeller runs it: a plane beach (400 m from
// a shore 2 m deep to the sea 10 m deep, triangles of 5 m) as an SMS 2DM mesh with an EXIT-H
// nodestring at the sea, answered with --all-options as a COAST case (a JONSWAP spectrum of
// 1 m over 9 directions about the shore normal, no source term, the radiation force on,
// Tecplot maps, a monitor point). zan2d runs it to its end: beach_Monitor.dat holds a line
// every ten steps, the maps a finite wave height, the run summary the wave model's wall time.
// A hot start from the restart file of its middle runs on to the end with the wave field of
// the file. A hot start of a wind sea grown from calm, and of waves breaking on the beach with
// their force on the flow, ends with the maps, restart file and beach_Monitor.dat of the
// uninterrupted run byte for byte. Breaking waves set the water down and up and it comes to
// rest, between walls and between SYMM sides, and on fine triangles, which they stir; still
// water under a constant eddy viscosity stays at rest at long steps; on squares the set-down
// outside the breakers is linear theory's. On a beach that runs dry no wave is higher than its depth carries, and the
// swash stays low and slow. Waves that narrow into a channel run on to twice their height; a
// current shifting them off the frequency grid is booked in the summary; one and three
// frequencies against a current keep their action flux.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <numbers>
#include <utility>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/beach_script.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/map_table.hpp"
#include "tests/e2e/program_runs.hpp"
#include "solver/waves/dispersion.hpp"

namespace e2etest {
namespace {

// A word NaN or Inf (any case) in `text`.
bool holds_no_number(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"nan", "inf"})
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
      const bool after = at + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 3]));
      if (!before && !after) return true;
    }
  return false;
}

// The beach of cells of dx, its sea side a nodestring.
exact::Rectangle beach(double dx) {
  exact::Rectangle r = exact::rectangle(0, 400, 10, dx, 0);
  r.bed = [](double x, double) { return -2.0 - 0.02 * x; };
  r.strings.emplace_back();
  for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({r.nx, j});
  return r;
}

// A strip `length` long and `width` wide of cells of dx, its bed falling from `shore` at x = 0
// at 0.02 seawards, with three nodestrings: the sea side, then the sides at y = 0 and y = width.
exact::Rectangle strip_with_sides(double width, double dx, double shore, double length = 200) {
  exact::Rectangle r = exact::rectangle(0, length, width, dx, 0);
  r.bed = [shore](double x, double) { return shore - 0.02 * x; };
  r.strings.resize(3);
  for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({r.nx, j});
  for (int i = 0; i <= r.nx; ++i) r.strings[1].push_back({i, 0});
  for (int i = r.nx; i >= 0; --i) r.strings[2].push_back({i, r.ny});
  return r;
}

// The script's answer for the sea boundary, which the edits below extend by the sides'.
constexpr const char* sea_answer = "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n0.0 SI\n";

struct CoastalRunTest : ProgramFolderTest {
  void SetUp() override {
    ProgramFolderTest::SetUp();
    exact::write_2dm(dir / "beach.2dm", beach(5.0));
    testsupport::write_file(dir / "beach_SIF.dat", beach_script());
  }
  std::string screen() const { return output(ZAN2D, ".out"); }
  bool ran_surf_zone();
  // The script through the preprocessor and the solver, each ending well.
  void run_both(const std::string& script) {
    testsupport::write_file(dir / "beach_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
    ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
  }
  // The same with the solver writing cell values and a map every 1,000 steps.
  void run_with_cell_values(const std::string& script) {
    ASSERT_FALSE(script.empty());
    testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 1000 VERTEX = 0 /\n");
    run_both(script);
  }
};

TEST_F(CoastalRunTest, PlaneBeachRunsToItsEndAndHotStartsOn) {
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 10 /\n");
  ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(screen().find(" ==> Wall Clock Time (hours) of Coastal = "), std::string::npos) << screen();
  EXPECT_NE(screen().find(" --> Print at monitor point#1 itime =      30"), std::string::npos) << screen();

  // 36 steps of 5 s: a line at steps 10, 20 and 30
  const std::string monitor = testsupport::read_file(dir / "beach_Monitor.dat");
  std::istringstream lines(monitor);
  std::vector<std::string> line;
  for (std::string l; std::getline(lines, l);) line.push_back(l);
  ASSERT_EQ(line.size(), 4u) << monitor;
  EXPECT_EQ(line[0], "   Itime      Hsig(m)       Freq_Peak(Hz) Freq_Mean(Hz)");
  for (std::size_t k = 1; k < 4; ++k) {
    std::istringstream words(line[k]);
    int step = 0;
    double Hs = 0, peak = 0, mean = 0;
    ASSERT_TRUE(words >> step >> Hs >> peak >> mean) << line[k];
    EXPECT_EQ(step, 10 * static_cast<int>(k));
    EXPECT_GT(Hs, 0.8) << line[k];  // the waves have reached the shore
    EXPECT_LT(Hs, 1.6) << line[k];
    EXPECT_GT(mean, 0.05);
  }

  int maps = 0;
  while (fs::exists(dir / ("beach_TEC" + std::to_string(maps + 1) + ".dat"))) ++maps;
  ASSERT_EQ(maps, 2);
  const std::string map = testsupport::read_file(dir / "beach_TEC2.dat");
  EXPECT_NE(map.find("WAVE_H(m)"), std::string::npos);
  EXPECT_FALSE(holds_no_number(map));

  // hot start from the restart file at 90 s (step 18), on to the end
  ASSERT_TRUE(fs::exists(dir / "beach_RST1.dat"));
  testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 10 IREST = 1 /\n");
  ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(screen().find(" ==> Start Reading Restart File"), std::string::npos) << screen();
  EXPECT_NE(screen().find(" ==> Wave field read from the restart file"), std::string::npos) << screen();
  EXPECT_NE(screen().find(" --> Print at monitor point#1 itime =      30"), std::string::npos) << screen();
  EXPECT_FALSE(holds_no_number(testsupport::read_file(dir / "beach_TEC2.dat")));
}

// The script with each `from` replaced by its `to`; false when one is missing.
bool coastal_edited(std::string& script, std::initializer_list<std::pair<const char*, const char*>> edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = script.find(from);
    if (at == std::string::npos) return false;
    script.replace(at, std::string(from).size(), to);
  }
  return true;
}

// The beach script with breaking on (gamma 0.73, alpha 1), flow steps of `step` seconds for
// `hours` (30 s for a quarter of an hour unless given) and a ZANC map at the end; empty where
// the script lacks an answer the edits need.
std::string surf_zone_script(const std::string& step = "30", const std::string& hours = "0.25") {
  std::string script = beach_script();
  const std::string flow_steps = "\n0 " + step + " " + hours + "\n", end = "EMPTY means the end\n" + hours + "\n";
  const bool edited = coastal_edited(script, {{"Wave Breaking: OPTION C1 C2\nINACTIVE", "Wave Breaking: OPTION C1 C2\nACTIVE 0.73 1.0"},
                                              {"\n0 5 0.05\n", flow_steps.c_str()},
                                              {"\nTEC SI\n", "\nZANC SI\n"},
                                              {"EMPTY means the end\n0.025\n", end.c_str()}});
  return edited ? script : std::string();
}

// The surf-zone script answered and run to its end on the folder's mesh; false, with the
// failure added, where either program fails.
bool CoastalRunTest::ran_surf_zone() {
  const std::string script = surf_zone_script();
  if (script.empty()) {
    ADD_FAILURE() << "the beach script lacks an answer the surf zone edits";
    return false;
  }
  testsupport::write_file(dir / "beach_SIF.dat", script);
  if (run(ZAN2D_PRE, "--all-options beach") != 0) {
    ADD_FAILURE() << output(ZAN2D_PRE, ".out");
    return false;
  }
  testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 1000 /\n");
  if (run(ZAN2D, "beach") != 0) {
    ADD_FAILURE() << screen() << output(ZAN2D, ".err");
    return false;
  }
  expect_no_sanitizer_report(ZAN2D);
  return true;
}

struct MapCell {
  double x, level, u, v;
};

// The cells of a ZANC map, by the titles of its columns.
std::vector<MapCell> zanc_cells(const std::filesystem::path& file) {
  const MapTable map = read_map_table(file);
  const std::vector<double> x = map.column("X_meter"), level = map.column("Water_Elev_m"),
                            u = map.column("Vel_X_m_p_s"), v = map.column("Vel_Y_m_p_s");
  std::vector<MapCell> cells;
  for (std::size_t i = 0; i < std::min({x.size(), level.size(), u.size(), v.size()}); ++i)
    cells.push_back({x[i], level[i], u[i], v[i]});
  return cells;
}

// The beach `script` run whole (0.2 h of 30 s steps, wave steps of 5 s, maps and restart
// files every 0.05 h, a monitor line every 10 steps) in one folder, and in another stopped
// at 0.1 h and hot-started from its restart file 2: the maps of the second 0.1 h, the restart
// file of the end and beach_Monitor.dat are the same byte for byte, and the monitor file holds
// its header once.
void expect_same_coastal_continuation(const fs::path& dir, std::string script) {
  ASSERT_TRUE(coastal_edited(script, {{"\n0 5 0.05\n", "\n0 30 0.2\n"},
                              {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.05\n"}}));
  for (const char* part : {"whole", "parts"}) {
    fs::create_directories(dir / part);
    fs::copy_file(dir / "beach.2dm", dir / part / "beach.2dm");
    testsupport::write_file(dir / part / "beach_SIF.dat", script);
  }
  const auto run_in = [&](const char* part, const std::string& program, const std::string& args) {
    const fs::path folder = dir / part;
    const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + args +
                                " < /dev/null > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(testsupport::read_file(folder / "err.txt").find("Sanitizer"), std::string::npos);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto screen = [&](const char* part) { return testsupport::read_file(dir / part / "out.txt"); };
  const auto dip = [&](const char* part, const std::string& values) {
    testsupport::write_file(dir / part / "beach_DIP.dat", "&DATAC ITIME_FREQ = 10 " + values + " /\n");
  };
  for (const char* part : {"whole", "parts"}) ASSERT_EQ(run_in(part, ZAN2D_PRE, "--all-options beach"), 0) << screen(part);
  dip("whole", "");
  ASSERT_EQ(run_in("whole", ZAN2D, "beach"), 0) << screen("whole");
  dip("parts", "NTSTEP = 12");
  ASSERT_EQ(run_in("parts", ZAN2D, "beach"), 0) << screen("parts");
  ASSERT_TRUE(fs::exists(dir / "parts/beach_RST2.dat"));
  dip("parts", "IREST = 2");
  ASSERT_EQ(run_in("parts", ZAN2D, "beach"), 0) << screen("parts");
  EXPECT_NE(screen("parts").find(" ==> Wave field read from the restart file"), std::string::npos) << screen("parts");
  for (const char* file : {"beach_TEC3.dat", "beach_TEC4.dat", "beach_RST4.dat", "beach_Monitor.dat"}) {
    ASSERT_TRUE(fs::exists(dir / "whole" / file)) << file;
    ASSERT_TRUE(fs::exists(dir / "parts" / file)) << file;
    EXPECT_TRUE(testsupport::read_file(dir / "whole" / file) == testsupport::read_file(dir / "parts" / file)) << file;
  }
  const std::string monitor = testsupport::read_file(dir / "parts/beach_Monitor.dat");
  EXPECT_EQ(monitor.find("Hsig(m)"), monitor.rfind("Hsig(m)")) << monitor;
  EXPECT_NE(monitor.find("      20  "), std::string::npos) << monitor;
}

// A wind of 10 m/s blowing onshore over the beach from calm (no boundary spectrum), with
// white-capping and quadruplets: the waves the first 0.1 h grew go on growing after the hot
// start as they did in the uninterrupted run.
TEST_F(CoastalRunTest, WindSeaFromCalmHotStartsOnItsOwnWaves) {
  std::string script = beach_script();
  ASSERT_TRUE(coastal_edited(script, {{"JONSWAP 0.1 0.05 0.3 8 1.0", "NO_WAVE 0.05 0.5 12"},
                              {"WIND: OPTION SPEED DIRECTION\nINACTIVE", "WIND: OPTION SPEED DIRECTION\nACTIVE 10 180"},
                              {"White Capping: OPTION Cwc p n\nINACTIVE", "White Capping: OPTION Cwc p n\nACTIVE 4.1e-5 0.5 4 1"},
                              {"Quadruplet: OPTION \nINACTIVE", "Quadruplet: OPTION \nACTIVE"}}));
  expect_same_coastal_continuation(dir, script);
}

// Fetch-limited growth in a walled channel: a 10 m/s wind along a flat basin 20 km long and
// 50 m deep, 3 km wide (cells of 2 km by 1 km: squares, triangles, and triangles whose inner
// vertices move by up to a fifth of a cell) or 50 m wide (one row of squares of 2 km by 50 m),
// walls all round (the downwind end a WALL nodestring), from a seed of 5 cm, over 9 directions
// in the sector -90 to 90 degrees (the downwind wall returns its waves outside it; the side
// walls return each direction into its image across the channel), 16 frequencies up to 1 Hz,
// white-capping and quadruplets as the dialog offers them, the wave step of an empty answer,
// 3.5 h. From 6 to 16 km the heights lie between JONSWAP's fetch-limited growth (Hasselmann et
// al. 1973, m0 g2/U4 = 1.6e-7 g x/U2) and 1.15 times Kahma and Calkoen's (1992, 5.2e-7
// (g x/U2)^0.9), 1.07 to 0.89 times the latter, as the fetch study of a channel round the
// circle gives; they grow along the fetch and stand alike across it, the walls' rows as the
// middle row. In the channel one cell wide a direction and its image hand each other their
// outflow in one cell: when each pass of a sub-step took the other's whole due, their rates
// swapped from pass to pass and what the last pass owed back made waves: the run stopped as
// diverged at 2.3 h (Hs 5.9 m in the middle of the channel). Returns twice what
// left stop the run as diverged; returns into the bin next to the image, or back into the
// leaving direction, part the walls' rows from the middle by 11 to 15 %.
TEST_F(CoastalRunTest, WindGrowsAlongAWalledChannelAsTheFetchCurvesSay) {
  std::string script = beach_script();
  ASSERT_TRUE(coastal_edited(
      script, {{"// DT_Wave Entry: in second\n5\n", "// DT_Wave Entry: in second\n\n"},
               {"COS2S 180 40 9 60", "HAT 0 90 9"},
               {"JONSWAP 0.1 0.05 0.3 8 1.0", "GAUSSIAN 0.3 0.05 0.05 1.0 16 0.05"},
               {"WIND: OPTION SPEED DIRECTION\nINACTIVE", "WIND: OPTION SPEED DIRECTION\nACTIVE 10 0"},
               {"White Capping: OPTION Cwc p n\nINACTIVE", "White Capping: OPTION Cwc p n\nACTIVE 4.1e-5 0.5 4 1"},
               {"Quadruplet: OPTION \nINACTIVE", "Quadruplet: OPTION \nACTIVE"},
               {"21 4\n", "10000 25\n"},
               {"0 5 0.05\n", "0 600 3.5\n"},
               {"OFF OFF OFF ON\n", "OFF OFF OFF OFF\n"},
               {sea_answer, "WALL\n"},
               {"0.025\n", "3.5\n"}}));
  for (const char* mesh : {"squares", "triangles", "jittered triangles", "one row of squares"}) {
    SCOPED_TRACE(mesh);
    const bool narrow = mesh[0] == 'o';
    exact::Rectangle r;
    r.LX = 20000;
    r.LY = narrow ? 50 : 3000;
    r.nx = 10;
    r.ny = narrow ? 1 : 3;
    r.bed = [](double, double) { return -50.0; };
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({r.nx, j});
    if (mesh[0] == 's' || narrow) {
      exact::write_quads_2dm(dir / "beach.2dm", r);
    } else {
      r.jitter = mesh[0] == 'j' ? 0.2 : 0.0;
      exact::write_2dm(dir / "beach.2dm", r);
    }
    ASSERT_NO_FATAL_FAILURE(run_both(script));
    // the vertices of each column (on the jittered mesh those of the walls)
    const auto map = tecplot_vertex_values(testsupport::read_file(dir / "beach_TEC1.dat"));
    const std::vector<double>&x = map.at("X_meter"), &Hs = map.at("WAVE_H(m)");
    ASSERT_EQ(Hs.size(), static_cast<std::size_t>((r.nx + 1) * (r.ny + 1)));
    const double g = 9.808, U = 10.0;
    double before = 0;
    for (const double at : {6000.0, 8000.0, 10000.0, 12000.0, 14000.0, 16000.0}) {
      double low = 1e30, high = 0;
      for (std::size_t v = 0; v < x.size(); ++v)
        if (std::abs(x[v] - at) < 1) {
          low = std::min(low, Hs[v]);
          high = std::max(high, Hs[v]);
        }
      const double chi = g * at / (U * U), scale = 4 * U * U / g;
      const double jonswap = scale * std::sqrt(1.6e-7 * chi), kahma = scale * std::sqrt(5.2e-7 * std::pow(chi, 0.9));
      EXPECT_GT(low, jonswap) << at;
      EXPECT_LT(high, 1.15 * kahma) << at;
      EXPECT_LT(high - low, 0.01 * low) << at;  // the walls' rows as the middle
      EXPECT_GT(low, before) << at;
      before = high;
    }
  }
}

// Waves of 1 m breaking on the beach with their radiation force setting the water up: the
// hot start takes the wave field and the force of the file, so the flow goes on as it did.
TEST_F(CoastalRunTest, SurfZoneSetUpHotStartsOnItsOwnWavesAndForce) {
  std::string script = beach_script();
  ASSERT_TRUE(coastal_edited(script, {{"Wave Breaking: OPTION C1 C2\nINACTIVE", "Wave Breaking: OPTION C1 C2\nACTIVE 0.73 1.0"}}));
  expect_same_coastal_continuation(dir, script);
}

// Waves of 1 m on the beach (triangles of 5 m) with breaking on, their radiation force
// setting the water down towards the shore: a quarter of an hour of 30 s steps at the
// modeller's defaults (three outer iterations) brings the water to rest, the cells' own
// velocities with it, below 1 mm/s: the force and the surface slope meet in one
// discretisation, so no cell-to-cell mode is left over (it ran at up to 9 cm/s). The shore
// stands 11.43 mm below the sea, held to 2 % (10.51 mm on squares of 5 m; with the depth
// gradient of the Green-Gauss sums, which on these triangles turned the waves towards the
// sides, 12.94 mm).
TEST_F(CoastalRunTest, SurfZoneSetUpComesToRest) {
  ASSERT_TRUE(ran_surf_zone());
  const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
  ASSERT_EQ(cells.size(), 320u);
  double fastest = 0, shore = 0, sea = 0;  // the levels of the cells at either end, summed
  int at_shore = 0, at_sea = 0;
  for (const MapCell& c : cells) {
    fastest = std::max({fastest, std::abs(c.u), std::abs(c.v)});
    if (c.x < 5) shore += c.level, ++at_shore;
    if (c.x > 395) sea += c.level, ++at_sea;
  }
  EXPECT_LT(fastest, 1e-3);
  ASSERT_EQ(at_shore, 4);
  ASSERT_EQ(at_sea, 4);
  EXPECT_NEAR((shore - sea) / 4, -0.01143, 0.02 * 0.01143);
}

// The surf-zone beach on squares, against linear theory made apart from the code: each of
// the boundary spectrum's 72 bins (JONSWAP over 8 frequencies, COS2S 60 over 9 directions, Hs
// 1 m at 10 m) shoaled and refracted on its own, the mean level integrated from the sea by
// d(eta) = -dS_xx/(h + eta), gives a set-down of -6.688 mm at 4 m, outside the breakers. The
// four cells between x = 95 and 105 m (mean depth 4 m) hold it within 5 %, what the set-down
// changes over one cell there: the model puts its shoaled action half a cell shoreward.
// (The alternating triangles of the fixture give 10 % more; docs/verification.md.)
TEST_F(CoastalRunTest, SetDownOutsideTheBreakersAsLinearTheory) {
  exact::write_quads_2dm(dir / "beach.2dm", beach(5.0));
  ASSERT_TRUE(ran_surf_zone());
  const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
  ASSERT_EQ(cells.size(), 160u);
  double level = 0;
  int at_station = 0;
  for (const MapCell& c : cells)
    if (c.x > 95 && c.x < 105) level += c.level, ++at_station;
  ASSERT_EQ(at_station, 4);
  EXPECT_NEAR(level / 4, -0.006688, 0.05 * 0.006688);
}

// The cells of a Tecplot map written with VERTEX = 0 (one FEBLOCK zone: coordinates and bed at
// the vertices, the depth, velocities and wave height at the cells, then the cells' four
// vertices): each cell's centroid x, bed (the mean of its vertices', exact on a plane bed),
// depth, velocity, significant wave height and centroid y.
struct WaveCell {
  double x, bed, depth, u, v, Hs, y;
};
std::vector<WaveCell> tecplot_wave_cells(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the title
  std::getline(in, line);
  std::vector<std::string> names;
  std::istringstream header(line.substr(line.find('=') + 1));
  for (std::string name; header >> name;) names.push_back(name);
  std::getline(in, line);  // the zone
  const std::size_t nv = std::stoul(line.substr(line.find("N=") + 2)), nc = std::stoul(line.substr(line.find("E=") + 2));
  std::getline(in, line);  // the types
  std::getline(in, line);  // VARLOCATION=(k=CELLCENTERED, ...: the columns from k on
  const std::size_t first_cell_column = std::stoul(line.substr(line.find('(') + 1)) - 1;
  while (line.find("CELLCENTERED)") == std::string::npos && std::getline(in, line)) {
  }
  std::map<std::string, std::vector<double>> values;
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::vector<double>& v = values[names[k]];
    const std::size_t n = k < first_cell_column ? nv : nc;
    for (double x; v.size() < n && in >> x;) v.push_back(x);
  }
  std::vector<WaveCell> cells;
  for (std::size_t c = 0; c < nc; ++c) {
    std::vector<int> corner(4);
    for (int& id : corner) in >> id;
    std::sort(corner.begin(), corner.end());
    corner.erase(std::unique(corner.begin(), corner.end()), corner.end());
    double x = 0, y = 0, bed = 0;
    for (const int id : corner) {
      x += values["X_meter"].at(static_cast<std::size_t>(id - 1)) / static_cast<double>(corner.size());
      y += values["Y_meter"].at(static_cast<std::size_t>(id - 1)) / static_cast<double>(corner.size());
      bed += values["Bed_Elev_meter"].at(static_cast<std::size_t>(id - 1)) / static_cast<double>(corner.size());
    }
    cells.push_back({x, bed, values["Water_Depth_m"].at(c), values["Vel_X_m_p_s"].at(c), values["Vel_Y_m_p_s"].at(c),
                     values["WAVE_H(m)"].at(c), y});
  }
  return cells;
}

// A beach that runs dry: 1:30 from the sea 4 m deep (x = 140 m, EXIT-H) to 0.67 m above still
// water at x = 0, 10 m wide, on jittered triangles of 5 m and on squares of 2 m; JONSWAP waves
// of 1.5 m over 9 directions, breaking (gamma 0.73, alpha 1), bed friction, the radiation
// force, 6 minutes of 10 s steps at three outer iterations with wave steps of 5 s. Where the
// depth runs out breaking alone let the waves grow (Hs/h 14 on the triangles, 11 on the
// squares), and their force stood the water 0.63 and 0.66 m above the sea at the top of the
// swash, with currents of 0.89 and 0.94 m/s near the shoreline. No wave is higher than its
// depth can carry now: Hs/h at most 1.1 in every cell the waves reach (1.032), the top of the
// swash at most 0.30 m above still water (0.23 and 0.25 m), the water within 20 m of the
// shoreline slower than 0.5 m/s (6 cm/s).
TEST_F(CoastalRunTest, BeachThatRunsDryKeepsItsWavesWithinTheirDepth) {
  std::string script = beach_script();
  ASSERT_TRUE(coastal_edited(script, {{"JONSWAP 0.1 0.05 0.3 8 1.0", "JONSWAP 0.1 0.05 0.3 8 1.5"},
                                      {"Wave Breaking: OPTION C1 C2\nINACTIVE", "Wave Breaking: OPTION C1 C2\nACTIVE 0.73 1.0"},
                                      {"Friction_Coef\nINACTIVE", "Friction_Coef\nACTIVE 0.038"},
                                      {"\n21 4\n", "\n100 5\n"},
                                      {"\n0 5 0.05\n", "\n0 10 0.1\n"},
                                      {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.1\n"}}));
  const double shoreline = 0.67 * 30.0;  // the still water's edge [m]
  for (const bool squares : {false, true}) {
    SCOPED_TRACE(squares ? "squares of 2 m" : "triangles of 5 m");
    exact::Rectangle r = exact::rectangle(0, 140.1, 10, squares ? 2.0 : 5.0, squares ? 0.0 : 0.2);
    r.bed = [](double x, double) { return 0.67 - x / 30.0; };
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({r.nx, j});
    if (squares)
      exact::write_quads_2dm(dir / "beach.2dm", r);
    else
      exact::write_2dm(dir / "beach.2dm", r);
    testsupport::write_file(dir / "beach_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
    testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 1000 VERTEX = 0 /\n");
    ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
    const std::vector<WaveCell> cells = tecplot_wave_cells(testsupport::read_file(dir / "beach_TEC1.dat"));
    ASSERT_EQ(cells.size(), squares ? 350u : 112u);
    double top = 1e300;  // the x of the wet cell highest up the beach
    for (const WaveCell& c : cells)
      if (c.depth > 0.0015) top = std::min(top, c.x);
    double level = 0, fastest = 0;
    int at_top = 0;
    for (const WaveCell& c : cells) {
      if (!(c.depth > 0.0015)) continue;  // the wave model's wet cells
      EXPECT_LE(c.Hs / c.depth, 1.1) << "x " << c.x << ", depth " << c.depth;
      if (c.x < top + (squares ? 2.0 : 5.0)) level += c.bed + c.depth, ++at_top;
      if (std::abs(c.x - shoreline) <= 20.0) fastest = std::max(fastest, std::hypot(c.u, c.v));
    }
    ASSERT_GT(at_top, 0);
    EXPECT_LT(level / at_top, 0.30);
    EXPECT_GT(level / at_top, 0.1);  // the waves set the water up
    EXPECT_LT(fastest, 0.5);
  }
}

// Waves breaking on the beach on triangles, long wave steps, three minutes from rest: the flow
// stays below 3 cm/s (steps of 1 s give about 0.4 cm/s). A direction that leaves through a
// side wall into one solved before it hands its return over at the rate of a first solve of
// its own, and where that rate is still far from what its second solve lets out the sub-step
// is solved again with the rates found due. When the whole change of the sub-step was settled
// late in the wall cell alone, its force stirred the cells along the wall to 19 cm/s on 2.5 m
// triangles at 5 s; with a single pass after the first one, to 56 cm/s on the 5 m triangles
// at 15 s and 50 cm/s on the 2.5 m ones at 20 s (the waves crossing up to 24 and 65 cells in a
// sub-step).
TEST_F(CoastalRunTest, LongWaveStepsOnFineTrianglesLeaveTheWaterCalm) {
  struct Case {
    double dx;
    const char* step;
    std::size_t cells;
  };
  for (const Case& t : {Case{2.5, "5", 1280u}, Case{5.0, "15", 320u}, Case{2.5, "20", 1280u}}) {
    SCOPED_TRACE(testing::Message() << "cells of " << t.dx << " m, steps of " << t.step << " s");
    exact::write_2dm(dir / "beach.2dm", beach(t.dx));
    std::string script = surf_zone_script(t.step, "0.05");
    const std::string wave_step = std::string("in second\n") + t.step + "\n";
    ASSERT_TRUE(coastal_edited(script, {{"in second\n5\n", wave_step.c_str()}}));
    ASSERT_NO_FATAL_FAILURE(run_both(script));
    const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
    ASSERT_EQ(cells.size(), t.cells);
    double fastest = 0;
    for (const MapCell& c : cells) fastest = std::max({fastest, std::abs(c.u), std::abs(c.v)});
    EXPECT_LT(fastest, 0.03);
  }
}

// Still water over a beach with no radiation force and a constant eddy viscosity of 0.05 m2/s
// (MOD_TURB 1), 30 s steps at the three outer iterations of the default, for a quarter of an
// hour: on the 10 m strip of 5 m squares split into triangles and on a 100 m by 50 m beach of
// jittered triangles it stays at rest, below 1e-6 m/s. The round-off fluxes of its faces turn
// at random: a correction pass whose turned faces took their depth from the other cell, left
// to the closing of the step, doubled the round-off each step, to cm/s.
TEST_F(CoastalRunTest, StillWaterWithAnEddyViscosityStaysAtRestAtLongSteps) {
  exact::Rectangle jittered = exact::rectangle(0, 100, 50, 5.0, 0.2);
  jittered.bed = beach(5.0).bed;
  jittered.strings.emplace_back();
  for (int j = 0; j <= jittered.ny; ++j) jittered.strings[0].push_back({jittered.nx, j});
  for (const exact::Rectangle& r : {beach(5.0), jittered}) {
    SCOPED_TRACE(testing::Message() << r.LX << " m by " << r.LY << " m");
    exact::write_2dm(dir / "beach.2dm", r);
    std::string script = beach_script();
    ASSERT_TRUE(coastal_edited(script, {{"OFF OFF OFF ON\n", "OFF OFF OFF OFF\n"},
                                        {"PARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n",
                                         "ANISOTROPIC CONSTANT CONSTANT\n"},
                                        {"\n0 5 0.05\n", "\n0 30 0.25\n"},
                                        {"\nTEC SI\n", "\nZANC SI\n"},
                                        {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.25\n"}}));
    testsupport::write_file(dir / "beach_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
    testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ANUT = 0.05 /\n");
    ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
    const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(2 * r.nx * r.ny));
    double fastest = 0;
    for (const MapCell& c : cells) fastest = std::max({fastest, std::abs(c.u), std::abs(c.v)});
    EXPECT_LT(fastest, 1e-6);
  }
}

// A beach 200 m long between walls 20 m apart, of 2.5 m squares split into triangles along
// alternating diagonals, from 2 m at its shore wall, waves of 1 m at normal incidence breaking
// on it, twelve minutes of 5 s steps: the water stays below 5 mm/s (1.7 mm/s). The wave step
// takes at a wall face the current uniform over the wall cell, its neighbours and theirs:
// taken over the neighbours alone, which on these triangles all lie in the row along the wall,
// a jet of that row looked uniform, the waves turned on its shear, and it grew (10 mm/s here,
// 10 cm/s within a quarter of an hour on a beach twice as long).
TEST_F(CoastalRunTest, BeachOfTrianglesBetweenWallsStaysAtRest) {
  exact::Rectangle r = strip_with_sides(20, 2.5, -2.0);
  r.strings.resize(1);  // the sides left to the walls of the mesh's edge
  exact::write_2dm(dir / "beach.2dm", r);
  const std::string script = surf_zone_script("5", "0.2");
  ASSERT_FALSE(script.empty());
  ASSERT_NO_FATAL_FAILURE(run_both(script));
  const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
  ASSERT_EQ(cells.size(), 1280u);
  double fastest = 0;
  for (const MapCell& c : cells) fastest = std::max({fastest, std::abs(c.u), std::abs(c.v)});
  EXPECT_LT(fastest, 0.005);
}

// A strip cut out of a longer beach: 200 m by 60 m of 10 m squares split into triangles with
// every diagonal one way, SYMM sides, waves at normal incidence, six minutes of 30 s steps.
// Without the radiation force, waves spread over 60 degrees each side of the normal stay
// uniform alongshore to 0.1 % over the inner vertices of every column; with it, the beach's
// waves stay uniform to 1 % and the water still, below 1 cm/s. (The sides took in their
// cells' own action at their cells' own group speed and gave the depth gradient of their
// cells a tilt across them that turned the waves: one side's triangles took in more than the
// other's, 6 to 7 % apart within a column, and the force drove a current of 6 cm/s. Taken at
// the cells' own group speed alone the sides left the wide spread 0.4 % apart.)
TEST_F(CoastalRunTest, SymmetrySidesKeepTheWavesUniformAlongshore) {
  exact::Rectangle r = strip_with_sides(60, 10.0, -2.0);
  r.one_diagonal = true;
  exact::write_2dm(dir / "beach.2dm", r);
  struct Case {
    const char *directions, *terms;
    double spread, speed;  // the largest share between the heights of a column, the largest |V| [m/s]
  };
  for (const Case& c : {Case{"COS2S 180 60 13 2", "OFF OFF OFF OFF", 0.001, 1e-6},
                        Case{"COS2S 180 40 9 60", "OFF OFF OFF ON", 0.01, 0.01}}) {
    SCOPED_TRACE(std::string(c.directions) + ", coastal terms " + c.terms);
    std::string script = beach_script();
    const std::string sides = std::string(sea_answer) + "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n"
                                                 "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
    const std::string terms = std::string("Radiation\n") + c.terms + "\n";
    ASSERT_TRUE(coastal_edited(script, {{"COS2S 180 40 9 60", c.directions},
                                        {"Radiation\nOFF OFF OFF ON\n", terms.c_str()},
                                        {sea_answer, sides.c_str()},
                                        {"\n0 5 0.05\n", "\n0 30 0.1\n"},
                                        {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.1\n"}}));
    ASSERT_NO_FATAL_FAILURE(run_both(script));
    const auto map = tecplot_vertex_values(testsupport::read_file(dir / "beach_TEC1.dat"));
    const std::vector<double>&x = map.at("X_meter"), &y = map.at("Y_meter"), &Hs = map.at("WAVE_H(m)"),
                           &v = map.at("Vel_Y_m_p_s");
    ASSERT_EQ(x.size(), 147u);
    std::map<long, std::vector<double>> columns;  // the inner vertices' heights by x
    for (std::size_t k = 0; k < x.size(); ++k)
      if (y[k] > 1 && y[k] < 59 && x[k] > 1 && x[k] < 199) columns[std::lround(x[k])].push_back(Hs[k]);
    ASSERT_EQ(columns.size(), 19u);
    for (const auto& [at, heights] : columns) {
      const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
      EXPECT_LE(*high - *low, c.spread * *low) << "x = " << at << " m";
    }
    double fastest = 0;
    for (const double speed : v) fastest = std::max(fastest, std::abs(speed));
    EXPECT_LE(fastest, c.speed);
  }
}

// Waves breaking at normal incidence on a strip cut out of a longer beach: 200 m by 30 m from
// 0.3 m deep at the shore wall to 4.3 m at the sea, 5 m squares split into triangles with
// alternating diagonals, SYMM sides, a quarter of an hour of 30 s steps. The waves are the
// same in every row of triangles, and the water keeps near rest: no cell above 1 cm/s, the
// cells along the sides below 8 mm/s. (A SYMM face took its cell's own stresses, which stand
// for the cell's centre, up or down the coast from the face's midpoint on triangles: the side's
// triangles felt the fall of S_yy towards the shore as pushes across the side, one one way and
// the next the other, and the side cells ran at 14 mm/s.)
TEST_F(CoastalRunTest, NormalIncidenceBetweenSymmetrySidesComesToRest) {
  exact::Rectangle r = strip_with_sides(30, 5.0, -0.3);
  exact::write_2dm(dir / "beach.2dm", r);
  std::string script = surf_zone_script();
  const std::string sides = std::string(sea_answer) + "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n"
                                                      "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  ASSERT_TRUE(coastal_edited(script, {{sea_answer, sides.c_str()}}));
  ASSERT_NO_FATAL_FAILURE(run_both(script));
  const MapTable map = read_map_table(dir / "beach_ZANC1.dat");
  const std::vector<double> y = map.column("Y_meter"), u = map.column("Vel_X_m_p_s"), v = map.column("Vel_Y_m_p_s");
  ASSERT_EQ(y.size(), 480u);
  ASSERT_EQ(u.size(), y.size());
  ASSERT_EQ(v.size(), y.size());
  double fastest = 0, side = 0;
  for (std::size_t k = 0; k < y.size(); ++k) {
    const double speed = std::hypot(u[k], v[k]);
    fastest = std::max(fastest, speed);
    if (y[k] < 2.5 || y[k] > 27.5) side = std::max(side, speed);
  }
  EXPECT_LT(fastest, 0.01);
  EXPECT_LT(side, 0.008);
}

// Breaking waves at normal incidence on a strip of fine triangles: 100 m by 10 m of 1.25 m
// squares split along alternating diagonals, from 0.3 m deep at the shore wall, SYMM sides, six
// minutes of 5 s steps. The breaking waves stir the water, and it stays below 5 mm/s
// (0.2 mm/s). (With the parabolic eddy viscosity alone, next to none where the water is near
// rest, a circulation's shear turned the waves so that they pushed it on: 15 mm/s at six
// minutes, 19 mm/s at a quarter of an hour.)
TEST_F(CoastalRunTest, BreakingWavesOnFineTrianglesComeToRest) {
  exact::write_2dm(dir / "beach.2dm", strip_with_sides(10, 1.25, -0.3, 100));
  std::string script = surf_zone_script("5", "0.1");
  const std::string sides = std::string(sea_answer) + "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n"
                                                      "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  ASSERT_TRUE(coastal_edited(script, {{sea_answer, sides.c_str()}}));
  ASSERT_NO_FATAL_FAILURE(run_both(script));
  const std::vector<MapCell> cells = zanc_cells(dir / "beach_ZANC1.dat");
  ASSERT_EQ(cells.size(), 1280u);
  double fastest = 0;
  for (const MapCell& c : cells) fastest = std::max(fastest, std::hypot(c.u, c.v));
  EXPECT_LT(fastest, 0.005);
}

// Waves at 35 degrees in a sector of 35 degrees each side, in a strip 200 m by 40 m whose
// bed rises from 10 m at its open west end (squares of 10 m): its north side a WALL
// nodestring, its other edges walls without one. No wall can return what reaches it into the
// sector, and the run says so at its start, a line for each wall naming the directions it
// loses and the sector, and at its end how much of the wave energy the walls took: nearly all
// of it (what reaches the shelf of a strip between walls is lost, where a strip between SYMM
// sides refracts as Snell says).
TEST_F(CoastalRunTest, WallsThatLoseTheSectorsWavesSaySo) {
  exact::Rectangle r = exact::rectangle(0, 200, 40, 10.0, 0);
  r.bed = [](double x, double) { return -10.0 + 0.02 * x; };
  r.strings.resize(2);
  for (int j = r.ny; j >= 0; --j) r.strings[0].push_back({0, j});
  for (int i = r.nx; i >= 0; --i) r.strings[1].push_back({i, r.ny});
  exact::write_quads_2dm(dir / "beach.2dm", r);
  std::string script = beach_script();
  const std::string walls = std::string(sea_answer) + "// Boundary Type (INLET-Q EXIT-H etc)\nWALL\n";
  ASSERT_TRUE(coastal_edited(script, {{"COS2S 180 40 9 60", "COS2S 35 35 15 250"},
                                      {sea_answer, walls.c_str()},
                                      {"\n0 5 0.05\n", "\n0 30 0.1\n"},
                                      {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.1\n"}}));
  ASSERT_NO_FATAL_FAILURE(run_both(script));
  const std::string summary = testsupport::read_file(dir / "beach_OUT.dat");
  for (const std::string& text : {screen(), summary}) {
    std::vector<std::string> warnings;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.find("*** Warning") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            " *** Warning: the waves of directions 0 to 70 degrees that reach the walls without a "
                            "nodestring are lost there: their mirror images lie outside the direction sector 0 to 70 "
                            "degrees",
                            " *** Warning: the waves of directions 5 to 70 degrees that reach WALL boundary 2 are lost "
                            "there: their mirror images lie outside the direction sector 0 to 70 degrees"}));
  }
  const std::string share = " Wave energy lost through walls outside the direction sector =";
  const std::size_t at = summary.find(share);
  ASSERT_NE(at, std::string::npos) << summary;
  EXPECT_GT(std::stod(summary.substr(at + share.size(), 8)), 90.0) << summary.substr(at, 160);
  EXPECT_NE(summary.find(" % of the wave energy that came in through EXIT-H faces or was held at the start", at),
            std::string::npos);
}

// Waves of a spectrum about 200 degrees (20 degrees off the shore normal) on a strip 200 m by
// 40 m of 10 m squares, the radiation force on: between SYMM sides, which pass no water, the
// run says at its start, on the screen and in the run summary, that each side blocks the
// current the waves drive along the coast; at normal incidence, or with EXIT-H sides at the
// sea's level, which let the water through, it says nothing of the kind.
TEST_F(CoastalRunTest, ObliqueWavesBetweenSymmetrySidesSayTheSidesBlockTheirCurrent) {
  exact::Rectangle r = strip_with_sides(40, 10.0, -2.0);
  exact::write_quads_2dm(dir / "beach.2dm", r);
  const std::string symmetry = "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  const std::string level =
      "// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n0.0 SI\n";
  struct Case {
    const char* directions;
    std::string sides;
    bool said;
  };
  for (const Case& c : {Case{"COS2S 200 40 9 60", symmetry + symmetry, true},
                        Case{"COS2S 180 40 9 60", symmetry + symmetry, false},
                        Case{"COS2S 200 40 9 60", level + level, false}}) {
    SCOPED_TRACE(std::string(c.directions) + (c.said ? ", SYMM sides" : ""));
    std::string script = beach_script();
    const std::string sides = std::string(sea_answer) + c.sides;
    ASSERT_TRUE(coastal_edited(script, {{"COS2S 180 40 9 60", c.directions},
                                        {sea_answer, sides.c_str()},
                                        {"\n0 5 0.05\n", "\n0 30 0.02\n"},
                                        {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.02\n"}}));
    ASSERT_NO_FATAL_FAILURE(run_both(script));
    for (const std::string& text : {screen(), testsupport::read_file(dir / "beach_OUT.dat")}) {
      std::vector<std::string> said;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
        if (line.find("SYMM boundary") != std::string::npos) said.push_back(line);
      if (!c.said) {
        EXPECT_TRUE(said.empty()) << said.front();
        continue;
      }
      std::vector<std::string> want;
      for (const int side : {2, 3})
        want.push_back(" *** Warning: the waves of the boundary spectrum meet SYMM boundary " + std::to_string(side) +
                       " at 18.5 degrees; it passes no water, so it blocks the current they drive along the coast, and "
                       "the water level tilts along the coast instead");
      EXPECT_EQ(said, want);
    }
  }
}

// Waves of 0.5 m against a current of 1 m/s along a flat channel 2 km by 200 m, 10 m deep, of
// 50 m squares: the current enters at the east (INLET-Q of 2000 m3/s), the waves at the west
// (EXIT-H), 9 minutes of 20 s steps; a spectrum (JONSWAP over 8 frequencies, COS2S 60 over 20
// degrees each side) and one frequency over the full circle. With WALL sides the waves at the
// far end are those between SYMM sides within 5 %, and the wall cells' within 10 % of the
// middle's: a uniform current along a wall gives the wall cells no shear. (The wall cells
// taking the shear of the Green-Gauss sums with the wall face at rest, the waves turned on it
// into the walls: over the spectrum the far end's mean 0.20 m against 0.50 m, the wall cells'
// 0.41 of the middle's; one frequency 0.59 m, made by the shear.)
TEST_F(CoastalRunTest, WavesAgainstACurrentAlongWallsKeepTheirHeight) {
  exact::Rectangle r = exact::rectangle(0, 2000, 200, 50.0, 0);
  r.bed = [](double, double) { return -10.0; };
  const std::string inlet = "// Boundary Type (INLET-Q EXIT-H etc)\nINLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n2000 SI\n";
  const std::string symmetry = "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  struct Spectrum {
    const char *directions, *frequencies;
  };
  for (const Spectrum& w : {Spectrum{"COS2S 0 20 9 60", "JONSWAP 0.1 0.05 0.3 8 0.5"},
                            Spectrum{"COS2S 0 180 37 60", "GAUSSIAN 0.1 0.01 0.1 0.1 1 0.5"}}) {
    SCOPED_TRACE(w.frequencies);
    struct Far {
      double mean, wall, middle;  // Hs [m] over the last 200 m: all cells, the rows at the sides, the middle rows
    };
    std::map<bool, Far> far;
    for (const bool walls : {false, true}) {
      SCOPED_TRACE(walls ? "WALL sides" : "SYMM sides");
      r.strings.assign(walls ? 2 : 4, {});  // without the last two the sides are the walls of the mesh's edge
      for (int j = r.ny; j >= 0; --j) r.strings[0].push_back({0, j});
      for (int j = 0; j <= r.ny; ++j) r.strings[1].push_back({r.nx, j});
      if (!walls) {
        for (int i = 0; i <= r.nx; ++i) r.strings[2].push_back({i, 0});
        for (int i = r.nx; i >= 0; --i) r.strings[3].push_back({i, r.ny});
      }
      exact::write_quads_2dm(dir / "beach.2dm", r);
      std::string script = beach_script();
      const std::string sides = std::string(sea_answer) + inlet + (walls ? "" : symmetry + symmetry);
      ASSERT_TRUE(coastal_edited(script, {{"in second\n5\n", "in second\n20\n"},
                                          {"COS2S 180 40 9 60", w.directions},
                                          {"JONSWAP 0.1 0.05 0.3 8 1.0", w.frequencies},
                                          {"\n0 5 0.05\n", "\n0 20 0.15\n"},
                                          {"U V WSE [TK] [ED] [T]\n0 0 0 SI", "U V WSE [TK] [ED] [T]\n-1 0 0 SI"},
                                          {"Radiation\nOFF OFF OFF ON", "Radiation\nOFF OFF OFF OFF"},
                                          {sea_answer, sides.c_str()},
                                          {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.15\n"}}));
      ASSERT_NO_FATAL_FAILURE(run_with_cell_values(script));
      const std::vector<WaveCell> cells = tecplot_wave_cells(testsupport::read_file(dir / "beach_TEC1.dat"));
      ASSERT_EQ(cells.size(), 160u);
      Far& f = far[walls];
      int n = 0, n_wall = 0, n_middle = 0;
      f = {0, 0, 0};
      for (const WaveCell& c : cells) {
        if (c.x < 1800) continue;
        EXPECT_LT(c.u, -0.95);  // the current runs the whole channel
        f.mean += c.Hs;
        ++n;
        if (c.y < 50 || c.y > 150) {
          f.wall += c.Hs;
          ++n_wall;
        } else {
          f.middle += c.Hs;
          ++n_middle;
        }
      }
      ASSERT_EQ(n, 16);
      f = {f.mean / n, f.wall / n_wall, f.middle / n_middle};
    }
    EXPECT_NEAR(far[true].mean, far[false].mean, 0.05 * far[false].mean);
    EXPECT_NEAR(far[true].wall, far[true].middle, 0.1 * far[true].middle);
  }
}

// The beach with all six source terms ACTIVE: wind of 10 m/s blowing onshore, white-capping,
// quadruplets, triads, breaking and bed friction. The run goes to its end with a finite wave
// field in its maps and its monitor lines.
TEST_F(CoastalRunTest, AllSourceTermsRunToTheEnd) {
  std::string script = beach_script();
  const std::pair<const char*, const char*> terms[] = {
      {"WIND: OPTION SPEED DIRECTION\nINACTIVE", "WIND: OPTION SPEED DIRECTION\nACTIVE 10 180"},
      {"White Capping: OPTION Cwc p n\nINACTIVE", "White Capping: OPTION Cwc p n\nACTIVE 2.36e-5 0.5 4 1"},
      {"Quadruplet: OPTION \nINACTIVE", "Quadruplet: OPTION \nACTIVE"},
      {"Triad: OPTION \nINACTIVE", "Triad: OPTION \nACTIVE"},
      {"Wave Breaking: OPTION C1 C2\nINACTIVE", "Wave Breaking: OPTION C1 C2\nACTIVE 0.73 1.0"},
      {"Bed Friction: OPTION Friction_Coef\nINACTIVE", "Bed Friction: OPTION Friction_Coef\nACTIVE 0.038"}};
  for (const auto& [from, to] : terms) {
    const std::size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, std::string(from).size(), to);
  }
  testsupport::write_file(dir / "beach_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "beach_DIP.dat", "&DATAC ITIME_FREQ = 10 /\n");
  ASSERT_EQ(run(ZAN2D, "beach"), 0) << screen() << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(screen().find(" ==> ZAN is successfully executed"), std::string::npos) << screen();
  const std::string map = testsupport::read_file(dir / "beach_TEC2.dat");
  EXPECT_NE(map.find("WAVE_H(m)"), std::string::npos);
  EXPECT_FALSE(holds_no_number(map));
  EXPECT_FALSE(holds_no_number(testsupport::read_file(dir / "beach_Monitor.dat")));
}

}  // namespace
}  // namespace e2etest

namespace e2etest {
namespace {

// A channel of squares dx long and ny across, 10 m deep, narrowing linearly from w0 to w1
// between 1/3 and 2/3 of its length L; nodestrings at its start (0) and its end (L), and when
// `sides`, along its sides. Along x, or along y when `along_y`.
void write_channel_2dm(const fs::path& file, double L, double dx, int ny, double w0, double w1, bool sides = false,
                       bool along_y = false) {
  const int nx = static_cast<int>(std::lround(L / dx));
  const auto width = [&](double x) {
    const double t = std::clamp((x - L / 3) / (L / 3), 0.0, 1.0);
    return w0 + (w1 - w0) * t;
  };
  const auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  std::ostringstream out;
  out << "MESH2D\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      int c[] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
      if (along_y) std::swap(c[1], c[3]);  // counter-clockwise still
      out << "E4Q " << ++e << ' ' << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << c[3] << " 1\n";
    }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double a = i * dx, b = (static_cast<double>(j) / ny - 0.5) * width(i * dx);
      out << "ND " << id(i, j) << ' ' << (along_y ? b : a) << ' ' << (along_y ? a : b) << " -10\n";
    }
  std::vector<std::vector<int>> strings(2);
  for (int j = 0; j <= ny; ++j) {
    strings[0].push_back(id(0, j));
    strings[1].push_back(id(nx, j));
  }
  if (sides) {
    strings.emplace_back();
    strings.emplace_back();
    for (int i = 0; i <= nx; ++i) {
      strings[2].push_back(id(i, 0));
      strings[3].push_back(id(i, ny));
    }
  }
  // ten nodes a line: the mesh reader takes no more than 40 words a line
  for (const std::vector<int>& ids : strings)
    for (std::size_t k = 0; k < ids.size(); ++k)
      out << (k % 10 == 0 ? "NS " : " ") << (k + 1 == ids.size() ? -ids[k] : ids[k])
          << (k % 10 == 9 || k + 1 == ids.size() ? "\n" : "");
  testsupport::write_file(file, out.str());
}

// The answers of a channel case: waves of `spectrum` entering at the west end (an EXIT-H at
// level 0) towards +x over `directions`, the east end's boundary `east` (type and value
// answers), the water at rest or at `u` m/s, walls along the sides, 30 s steps for `hours`, a
// Tecplot map at the end.
std::string channel_answers(const std::string& directions, const std::string& spectrum, const std::string& east,
                            double u, double hours, double v = 0.0) {
  std::string script = beach_script();
  const std::string west_east = std::string(sea_answer) + "// Boundary Type (INLET-Q EXIT-H etc)\n" + east;
  const std::string start = "\n" + std::to_string(u) + " " + std::to_string(v) + " 0 SI\n";
  const std::string steps = "\n0 30 " + std::to_string(hours) + "\n";
  const std::string out = "EMPTY means the end\n" + std::to_string(hours) + "\n";
  const bool edited = coastal_edited(script, {{"COS2S 180 40 9 60", directions.c_str()},
                                              {"JONSWAP 0.1 0.05 0.3 8 1.0", spectrum.c_str()},
                                              {"in second\n5\n", "in second\n30\n"},
                                              {"beach.2dm SMS", "channel.2dm SMS"},
                                              {"\n0 0 0 SI\n", start.c_str()},
                                              {"\n21 4\n", "\n25 25\n"},
                                              {"OFF OFF OFF ON", "OFF OFF OFF OFF"},
                                              {sea_answer, west_east.c_str()},
                                              {"\n0 5 0.05\n", steps.c_str()},
                                              {"EMPTY means the end\n0.025\n", out.c_str()}});
  return edited ? script : std::string();
}

// The mean significant height of the cells within dx/2 of x.
double column_height(const std::vector<WaveCell>& cells, double x, double dx) {
  double sum = 0;
  int n = 0;
  for (const WaveCell& c : cells)
    if (std::abs(c.x - x) < 0.5 * dx) sum += c.Hs, ++n;
  return n > 0 ? sum / n : -1.0;
}

// A channel 3,000 m long narrowing 4:1 (400 to 100 m over its middle third, 50 m squares 6
// across, walls), 10 m deep, the water at rest: JONSWAP waves of 0.5 m over 8 frequencies
// narrow into the channel to about twice their height (0.995 m where theory keeps the energy
// flux, a little less with the share the oblique walls let out of the sector). The divergence
// bound took twice the boundary's height, 1 m, and stopped the run at 5 min advising a shorter
// wave step "for the source terms" with none on; it takes the highest wave the depth carries
// in its place, and the run goes to its end, with no share off the frequency grid to name.
// Eight frequencies of 0.07 to 0.14 Hz on a current of 1.5 m/s against them in a straight
// channel between SYMM sides shift nothing off the frequency grid: no share is named, and the
// column at the INLET-Q end keeps the boundary's height. (The cells of the open ends took the
// current as the wave level's force works on it, half the current at the EXIT-H end and 0.75
// and 1.25 times it at the INLET-Q end: 18 % of the energy that came in was booked off the
// grid and that column was 0.477 m.) The same waves on a current that grows from 0.4 to 1.5 m/s
// against them as the channel narrows 4:1 have their frequencies raised off the grid's top
// end, which the summary books beside the walls' share.
TEST_F(CoastalRunTest, ConvergingWavesRunAndActionOffTheFrequencyGridIsBooked) {
  write_channel_2dm(dir / "channel.2dm", 3000, 50, 6, 400, 100);
  const std::string level = "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n0.0 SI\n";
  ASSERT_NO_FATAL_FAILURE(run_with_cell_values(channel_answers("COS2S 0 90 19 60", "JONSWAP 0.1 0.05 0.2 8 0.5", level, 0, 0.25)));
  const std::vector<WaveCell> cells = tecplot_wave_cells(testsupport::read_file(dir / "beach_TEC1.dat"));
  ASSERT_EQ(cells.size(), 360u);
  EXPECT_NEAR(column_height(cells, 25, 50), 0.5, 0.025);
  EXPECT_NEAR(column_height(cells, 2975, 50), 0.995, 0.1);
  const std::string grid_line = " Wave energy lost through the ends of the frequency grid =";
  EXPECT_EQ(testsupport::read_file(dir / "beach_OUT.dat").find(grid_line), std::string::npos);

  const std::string symmetry = "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  const auto east = [&](const char* Q) {
    return "INLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n" + std::string(Q) + " SI\n" + symmetry + symmetry;
  };
  const std::string spectrum = "JONSWAP 0.1 0.07 0.14 8 0.5";
  write_channel_2dm(dir / "channel.2dm", 1500, 50, 4, 200, 200, true);
  ASSERT_NO_FATAL_FAILURE(run_with_cell_values(channel_answers("COS2S 0 90 19 60", spectrum, east("3000"), -1.5, 0.25)));
  const std::vector<WaveCell> straight = tecplot_wave_cells(testsupport::read_file(dir / "beach_TEC1.dat"));
  ASSERT_EQ(straight.size(), 120u);
  EXPECT_NEAR(column_height(straight, 1475, 50), 0.5, 0.005);
  // what the current's own gradients shift (it slows by 1 cm/s along the channel), if named
  const std::string straight_summary = testsupport::read_file(dir / "beach_OUT.dat");
  if (const std::size_t at = straight_summary.find(grid_line); at != std::string::npos) {
    EXPECT_LT(std::abs(std::stod(straight_summary.substr(at + grid_line.size(), 8))), 0.1)
        << straight_summary.substr(at, 160);
  }

  write_channel_2dm(dir / "channel.2dm", 3000, 50, 6, 400, 100, true);
  ASSERT_NO_FATAL_FAILURE(run_with_cell_values(channel_answers("COS2S 0 90 19 60", spectrum, east("1500"), -1.0, 0.5)));
  const std::string summary = testsupport::read_file(dir / "beach_OUT.dat");
  const std::size_t at = summary.find(grid_line);
  ASSERT_NE(at, std::string::npos) << summary;
  EXPECT_GT(std::stod(summary.substr(at + grid_line.size(), 8)), 1.0) << summary.substr(at, 160);
  EXPECT_NE(screen().find(grid_line), std::string::npos);
}


// The significant height of waves of frequency f0 [Hz] travelling against a current down a
// strip that narrows between SYMM sides, from a column of speed U0 where they are H0 high to
// one of speed U, both 10 m deep: the absolute frequency sigma - k U is kept, and the action
// N follows d(c_g N) - U dN = 0 along the strip. The current's lateral inflow, du/dx = -dv/dy,
// carries the action of the strip's sides in with it, so the strip's own flux (c_g - U) N is
// not kept (it would give 0.59 m in place of 0.55 m below).
double opposed_height(double f0, double H0, double U0, double U) {
  const double s0 = 2.0 * std::numbers::pi * f0;
  const double omega = s0 - sol::dispersion_at_depth(10.0, s0).k * U0;
  double s = s0, cg = sol::dispersion_at_depth(10.0, s0).cg, lnN = 0.0;
  const int steps = 2000;
  for (int i = 1; i <= steps; ++i) {
    const double Ui = U0 + (U - U0) * i / steps;
    double sn = s;
    for (int k = 0; k < 100; ++k) sn = omega + sol::dispersion_at_depth(10.0, sn).k * Ui;
    const double cgn = sol::dispersion_at_depth(10.0, sn).cg;
    lnN -= (cgn - cg) / (0.5 * (cgn + cg) - Ui);
    s = sn;
    cg = cgn;
  }
  return H0 * std::sqrt(std::exp(lnN) * s / s0);
}

// A channel along y, 1,500 m long, 400 m wide at its south end narrowing to 200 m, 10 m
// deep, SYMM sides: a current of 3,600 m3/s comes in at the north end (0.9 m/s in the wide
// part, 1.8 m/s in the narrow one) against waves of 0.5 m that enter at the south end, at one
// and at three frequencies. Without a frequency grid to shift them on, the waves take the
// energy the current's strain dv/dy gives them as one rate per cell and frequency: the
// boundary's column within 5 % of 0.5 m, the narrow part within 2 % of the height the action
// balance gives (0.55 m; the runs come within 0.3 %). (Weighting the strain dv/dy by cos^2 of
// the direction in place of sin^2, which waves along x cannot tell, leaves them 0.03 m lower.)
// Then the straight channel of 4,000 m by 200 m between walls on a current of 1 m/s against
// one frequency over the full circle: the run goes to its end (each direction's own rate ran
// away within the hour).
TEST_F(CoastalRunTest, FewFrequenciesOnACurrentKeepTheirActionFlux) {
  const std::string symmetry = "// Boundary Type (INLET-Q EXIT-H etc)\nSYMMETRY\n";
  const std::string inflow = "INLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n3600 SI\n";
  write_channel_2dm(dir / "channel.2dm", 1500, 50, 4, 400, 200, true, true);
  for (const char* spectrum : {"JONSWAP 0.1 0.1 0.1 1 0.5", "JONSWAP 0.1 0.09 0.11 3 0.5"}) {
    SCOPED_TRACE(spectrum);
    ASSERT_NO_FATAL_FAILURE(
        run_with_cell_values(channel_answers("COS2S 90 90 19 60", spectrum, inflow + symmetry + symmetry, 0.0, 0.5, -1.2)));
    const std::vector<WaveCell> cells = tecplot_wave_cells(testsupport::read_file(dir / "beach_TEC1.dat"));
    ASSERT_EQ(cells.size(), 120u);
    // the mean height and current of the row of cells about y
    const auto row = [&](double y) {
      double H = 0, v = 0;
      int n = 0;
      for (const WaveCell& c : cells)
        if (std::abs(c.y - y) < 25.0) H += c.Hs, v += c.v, ++n;
      return std::pair<double, double>{H / n, v / n};
    };
    const auto [H0, v0] = row(25);
    const auto [H, v] = row(1425);
    EXPECT_LT(v, -1.7);  // the current the narrowing gives
    EXPECT_NEAR(H0, 0.5, 0.025);
    const double theory = opposed_height(0.1, 0.5, -v0, -v);
    EXPECT_NEAR(theory, 0.55, 0.01);
    EXPECT_NEAR(H, theory, 0.02 * theory);
  }

  write_channel_2dm(dir / "channel.2dm", 4000, 50, 4, 200, 200);
  ASSERT_NO_FATAL_FAILURE(run_with_cell_values(channel_answers(
      "COS2S 0 180 37 60", "JONSWAP 0.1 0.1 0.1 1 0.5",
      "INLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n2000 SI\n", -1.0, 1.0)));
}

}  // namespace
}  // namespace e2etest
