// The two built programs run as a modeller runs them, one after the other in one case folder:
// zan2d_pre on a script, then zan2d on the case file it wrote. The preprocessor must finish,
// and the solver must get through both passes over the case file (the input summary closed
// in <case>_OUT.dat, the run log opened) before it stops at the first step it does not run;
// neither may leave a sanitizer report. With the size of their files limited, each must
// stop naming the file it could not write, with a non-zero exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/e2e/morphology_case.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/scripts.hpp"
#include "tests/e2e/temperature_case.hpp"

namespace e2etest {
namespace {

// The numbers of a line of a comma-separated map.
std::vector<double> comma_values(const std::string& line) {
  std::vector<double> v;
  for (std::size_t at = 0; at != std::string::npos; at = line.find(',', at), at += at != std::string::npos)
    v.push_back(std::stod(line.substr(at)));
  return v;
}

struct ProgramsTest : ProgramFolderTest {
  // Runs `program` on case `name` in the folder, no keyboard input, with every file it writes
  // limited to `limit` bytes (set in the child between fork and exec; the file-size signal
  // at its default, so that only the program's own handling keeps it alive). Its screen and
  // error output come back through a pipe, which the limit does not cut. Returns the exit
  // status (-1 when it did not exit).
  int run_limited(const std::string& program, const std::string& name, rlim_t limit, std::string& output) const {
    const std::string folder = dir.string();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      const int keyboard = open("/dev/null", O_RDONLY);
      const rlimit file_size{limit, limit};
      if (chdir(folder.c_str()) != 0 || keyboard < 0 || dup2(keyboard, 0) < 0 || dup2(pipe_ends[1], 1) < 0 ||
          dup2(pipe_ends[1], 2) < 0 || setrlimit(RLIMIT_FSIZE, &file_size) != 0)
        _exit(126);
      close(keyboard);
      close(pipe_ends[0]);
      close(pipe_ends[1]);
      std::signal(SIGXFSZ, SIG_DFL);
      execl(program.c_str(), program.c_str(), name.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
    output.clear();
    char piece[4096];
    for (ssize_t n; (n = read(pipe_ends[0], piece, sizeof piece)) > 0;)
      output.append(piece, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Both programs on case `name`, the preprocessor with `options` before the name, the solver
  // for three time steps (with the further parameters `dip`): its last one writes the
  // results, unless the run stops with `stop`.
  void expect_both_programs(const std::string& name, const std::string& stop = "", const std::string& options = "",
                            const std::string& dip = "") const {
    EXPECT_EQ(run(ZAN2D_PRE, options + name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    ASSERT_TRUE(fs::exists(dir / (name + ".DAT"))) << name;
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC NTSTEP = 3 " + dip + "/\n");
    EXPECT_EQ(run(ZAN2D, name), stop.empty() ? 0 : 1) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    const std::string expected = stop.empty() ? " ==> ZAN is successfully executed" : stop;
    EXPECT_NE(output(ZAN2D, ".out").find(expected), std::string::npos) << output(ZAN2D, ".out");
    const std::string summary = testsupport::read_file(dir / (name + "_OUT.dat"));
    EXPECT_NE(summary.find(" *       End of Input Parameters and Variables Summary      *"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / (name + "_INF.dat"))) << output(ZAN2D, ".out");
    if (stop.empty()) {
      for (const char* file : {"_RES.dat", "_RST1.dat", "_TSO.dat"}) {
        EXPECT_TRUE(fs::exists(dir / (name + file))) << name + file << output(ZAN2D, ".out");
      }
    }
    expect_no_sanitizer_report(ZAN2D_PRE);
    expect_no_sanitizer_report(ZAN2D);
  }
};

TEST_F(ProgramsTest, TheExample) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  expect_both_programs("river_reach");
}

// The example reach as a temperature case: the case file the preprocessor writes for it,
// turned to the unsteady temperature module with an inflow at 18 C, three more series (air
// and dew-point temperature, solar radiation), the temperature selected for the maps, and a
// temperature block written by hand after it (the sun of a June day, a shade point, two bed
// layers, two initial points). The solver runs it to its end; the map holds the temperature
// column, every cell between the coldest and the warmest water it could have.
TEST_F(ProgramsTest, TheExampleWithWaterTemperature) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
  const std::string text = example_with_temperature(testsupport::read_file(dir / "river_reach.DAT"));
  testsupport::write_file(dir / "river_reach.DAT", text);
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 30 /\n");
  ASSERT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_TRUE(fs::exists(dir / "river_reach_RST1.dat"));
  std::istringstream map(testsupport::read_file(dir / "river_reach_ZANC1.dat"));
  std::string line;
  ASSERT_TRUE(std::getline(map, line));
  EXPECT_NE(line.find("B_Stress_n_p_m2,      Temperature_C,"), std::string::npos) << line;
  int cells = 0, wet = 0;
  double low = 1e30, high = -1e30;
  while (std::getline(map, line)) {
    ++cells;
    const std::vector<double> v = comma_values(line);
    ASSERT_EQ(v.size(), 12u) << line;
    if (v[4] == -999.0) continue;  // a dry cell (its temperature shows 0)
    ++wet;
    low = std::min(low, v[11]);
    high = std::max(high, v[11]);
  }
  EXPECT_EQ(cells, 160);
  EXPECT_GT(wet, 100);
  EXPECT_GT(low, 13.9);  // the cold initial water, warmed by the sun and the air
  EXPECT_LT(high, 18.1);  // the inflow
  EXPECT_GT(high - low, 0.5);
}

// The example reach as a morphological case (its case file turned to MOD_EROSION 1 with two
// bed types and a sediment block written by hand): the solver runs it to its end. Every cell
// of the map holds its bed type's d50, every wet one a critical grain size, a Shields number
// and a critical velocity, the first two from one bed shear (their ratio 9807 D_ref /
// 0.39232 with D_ref 0.5 mm); a monitor point the d50 of its cell. With the capacity selected
// (Engelund-Hansen) the maps gain its column: 0 in the dry cells, and a load in the wet ones
// that move the sand.
TEST_F(ProgramsTest, TheExampleAsAMorphologicalCase) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
  const std::string written = testsupport::read_file(dir / "river_reach.DAT");
  testsupport::write_file(dir / "river_reach.DAT", example_as_morphological(written, false));
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 30 ITIME_FREQ = 10 /\n");
  ASSERT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "river_reach_OUT.dat");
  EXPECT_NE(summary.find("   Spatially Distributed with array CELL_BTYPE"), std::string::npos);
  std::istringstream map(testsupport::read_file(dir / "river_reach_ZANC1.dat"));
  std::string line;
  ASSERT_TRUE(std::getline(map, line));
  EXPECT_NE(line.find("B_Stress_n_p_m2,         D50_Cri_mm,       Shields_Para,    Vcri_Yang_m_p_s,             D50_mm,"),
            std::string::npos)
      << line;
  int cells = 0, wet = 0;
  while (std::getline(map, line)) {
    ++cells;
    const std::vector<double> v = comma_values(line);
    ASSERT_EQ(v.size(), 15u) << line;
    EXPECT_NEAR(v[14], cells <= 80 ? morphology_d50_type1 : morphology_d50_type2, 1e-8) << line;
    if (v[4] == -999.0) continue;  // a dry cell
    ++wet;
    EXPECT_GT(v[11], 0.0) << line;
    EXPECT_GT(v[13], 0.0) << line;
    const double diam_ref = 0.5 * static_cast<double>(0.001f);  // as the block's millimetres are read
    EXPECT_NEAR(v[11], v[12] * 9807.0 * diam_ref / 0.39231998443603516, 1e-8) << line;  // to the 9 decimals
  }
  EXPECT_EQ(cells, 160);
  EXPECT_GT(wet, 100);
  std::istringstream point(testsupport::read_file(dir / "Output_MISC/river_reach_PT1.dat"));
  ASSERT_TRUE(std::getline(point, line));
  EXPECT_NE(line.find("D50_mm"), std::string::npos) << line;
  int rows = 0;
  while (std::getline(point, line)) {
    std::istringstream words(line);
    std::vector<double> v;
    for (double x; words >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 12u) << line;
    const double d50 = v.back();
    EXPECT_TRUE(std::abs(d50 - morphology_d50_type1) < 1e-7 || std::abs(d50 - morphology_d50_type2) < 1e-7) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 3);

  testsupport::write_file(dir / "river_reach.DAT", example_as_morphological(written, true));
  fs::remove(dir / "river_reach_ZANC1.dat");
  ASSERT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  std::istringstream with_capacity(testsupport::read_file(dir / "river_reach_ZANC1.dat"));
  ASSERT_TRUE(std::getline(with_capacity, line));
  EXPECT_NE(line.find("B_Stress_n_p_m2,      CAP_Q_kg_p_ms,         D50_Cri_mm,"), std::string::npos) << line;
  int moving = 0;
  wet = 0;
  while (std::getline(with_capacity, line)) {
    const std::vector<double> v = comma_values(line);
    ASSERT_EQ(v.size(), 16u) << line;
    if (v[4] == -999.0) {
      EXPECT_EQ(v[11], 0.0) << line;
      continue;
    }
    ++wet;
    EXPECT_GE(v[11], 0.0) << line;
    moving += v[11] > 0.0;
  }
  EXPECT_GT(wet, 100);
  EXPECT_GT(moving, wet / 2);
}

// The example with each text map format and the face velocities appended to its output
// answer: both programs run to the end, and the last step leaves its map and its
// face-velocity file.
TEST_F(ProgramsTest, TheExampleWithTheTextMapsAndFaceVelocities) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  const std::size_t answer = script.find("\nZANC SI\n");
  ASSERT_NE(answer, std::string::npos);
  const struct {
    const char* format;
    const char* map;
  } formats[] = {{"TEC", "river_reach_TEC1.dat"}, {"ZANN", "river_reach_ZANN1.dat"}, {"PARA", "river_reach_ascii1.vtk"}};
  for (const auto& f : formats) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
    std::string edited = script;
    edited.replace(answer, 9, std::string("\n") + f.format + " SI FACE\n");
    testsupport::write_file(dir / "river_reach_SIF.dat", edited);
    expect_both_programs("river_reach");
    EXPECT_GT(fs::file_size(dir / f.map), 10000u) << f.format;
    EXPECT_GT(fs::file_size(dir / "river_reach_faceV1.dat"), 10000u) << f.format;
  }
}

// The example's mesh with every cell given clockwise (its vertices listed in reverse, as a
// mesh editor that walks the other way writes them): the preprocessor turns the cells and
// says how many, and both programs run to the end with the results of the mesh as given.
TEST_F(ProgramsTest, AMeshOfClockwiseCellsGivesTheResultsOfItsCounterClockwiseCopy) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  // the files of the run that hold results, by name
  const auto results = [&] {
    std::map<std::string, std::string> files;
    for (const auto& file : fs::recursive_directory_iterator(dir)) {
      const std::string name = fs::relative(file.path(), dir).string();
      if (!file.is_regular_file() || name.ends_with("_OUT.dat") || name.ends_with(".out") || name.ends_with(".err"))
        continue;
      files[name] = testsupport::read_file(file.path());
    }
    return files;
  };
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  expect_both_programs("river_reach");
  const std::map<std::string, std::string> given = results();
  EXPECT_EQ(output(ZAN2D_PRE, ".out").find("clockwise"), std::string::npos);

  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  std::istringstream mesh(testsupport::read_file(input / "river_reach.2dm"));
  std::string turned;
  int cells = 0;
  for (std::string line; std::getline(mesh, line);) {
    std::istringstream words(line);
    std::string card;
    int id = 0, material = 0;
    words >> card;
    const int corners = card == "E3T" ? 3 : card == "E4Q" ? 4 : 0;
    if (corners > 0) {
      std::vector<int> v(static_cast<std::size_t>(corners));
      words >> id;
      for (int& k : v) words >> k;
      words >> material;
      line = card + " " + std::to_string(id);
      for (auto k = v.rbegin(); k != v.rend(); ++k) line += " " + std::to_string(*k);
      line += " " + std::to_string(material);
      ++cells;
    }
    turned += line + "\n";
  }
  ASSERT_EQ(cells, 160);
  testsupport::write_file(dir / "river_reach.2dm", turned);
  expect_both_programs("river_reach");
  EXPECT_NE(output(ZAN2D_PRE, ".out")
                .find(" *** 160 of the 160 cells in the 2DM mesh file are given clockwise; they are turned "
                      "counter-clockwise\n"),
            std::string::npos)
      << output(ZAN2D_PRE, ".out");
  // the maps, monitor files and run log as written; the case file lists each cell from
  // another vertex and the restart file holds the values to the last bit, where the order of
  // the sums over a cell's faces may differ
  std::map<std::string, std::string> from_turned = results();
  EXPECT_EQ(from_turned.size(), given.size());
  for (const auto& [name, text] : given) {
    if (name == "river_reach.2dm") continue;
    if (name.ends_with(".DAT") || name.ends_with("_RST1.dat"))
      EXPECT_EQ(from_turned[name].size(), text.size()) << name;
    else
      EXPECT_TRUE(from_turned[name] == text) << name << " differs";
  }
  EXPECT_GT(given.at("river_reach_ZANC1.dat").size(), 10000u);
}

// The example's inlet hydrograph turning negative after the reach has filled: an INLET-Q
// boundary whose series gives a negative discharge draws the water out there (+ for in, -
// for out), its balance closed at every progress line, until its cells no longer hold what a
// step takes out: then the run stops naming the boundary and the time.
TEST_F(ProgramsTest, AnInletWhoseSeriesTurnsNegativeKeepsItsBalanceClosed) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  testsupport::write_file(dir / "river_reach_inflow.dat",
                          "// time (hours) and discharge (m3/s)\n0 60\n0.1 60\n0.12 -40\n0.3 -40\n");
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 540 ITIME_FREQ = 10 /\n");  // 0.3 hours
  ASSERT_EQ(run(ZAN2D, "river_reach"), 1) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  const std::string shown = output(ZAN2D, ".out");
  EXPECT_NE(shown.find("*    Stopped in bc_mdot2.f90: discharge boundary 1 (boundary id 1) cannot withdraw "),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(" m3 and its cells hold "), std::string::npos) << shown;
  // the progress lines: step, time, net outflow over the discharge scale, the step's and the
  // cumulative mass error, the wet cells
  std::istringstream lines(testsupport::read_file(dir / "river_reach_INF.dat"));
  std::string header;
  std::getline(lines, header);
  int rows = 0, wet = 0;
  double hours = 0;
  for (std::string line; std::getline(lines, line); ++rows) {
    std::istringstream words(line);
    double step = 0, net = 0, imbalance = 0, cumulative = 0;
    ASSERT_TRUE(words >> step >> hours >> net >> imbalance >> cumulative >> wet) << line;
    EXPECT_LT(cumulative, 1e-6) << line;
  }
  EXPECT_GT(hours, 0.112) << "water was withdrawn before the stop";  // the series turns negative at 0.112 h
}

// `text` with `from` (which must occur) replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

// The example with the k-epsilon model in place of the parabolic one (the zone's initial k
// and epsilon given with it) runs its two hours to the end. The preprocessor offers no eddy
// viscosity in the maps, so the case file is given that column (position 20) by hand. Every
// cell of every map holds a finite k, epsilon and viscosity, within the bounds of the model.
TEST_F(ProgramsTest, TheExampleWithKEpsilonRunsToItsEnd) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const char* file : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / file, dir / file);
  std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  script = replaced(script, "PARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n", "KE\n");
  script = replaced(script, "\n0 0 10.2 SI\n", "\n0 0 10.2 SI 0.001 0.0001\n");
  testsupport::write_file(dir / "river_reach_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");

  std::string dat = testsupport::read_file(dir / "river_reach.DAT");
  dat = replaced(dat, "\n  1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 1 1 0", "\n  1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 1 1 1");
  dat = replaced(dat, "\n      12       5\n", "\n      13       5\n");
  dat = replaced(dat, "    T_DR_m2_p_s3\n  1.00000000E+00", "    T_DR_m2_p_s3    T_VIS_m2_p_s\n  1.00000000E+00  1.00000000E+00");
  testsupport::write_file(dir / "river_reach.DAT", dat);
  EXPECT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");
  EXPECT_NE(output(ZAN2D, ".out").find(" ==> ZAN is successfully executed"), std::string::npos);
  expect_no_sanitizer_report(ZAN2D);

  int maps = 0;
  for (; fs::exists(dir / ("river_reach_ZANC" + std::to_string(maps + 1) + ".dat")); ++maps) {
    SCOPED_TRACE(maps + 1);
    std::istringstream lines(testsupport::read_file(dir / ("river_reach_ZANC" + std::to_string(maps + 1) + ".dat")));
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("T_KE_m2_p_s2,       T_DR_m2_p_s3,       T_VIS_m2_p_s,"), std::string::npos) << line;
    int cells = 0;
    while (std::getline(lines, line)) {
      std::vector<double> v;
      std::istringstream fields(line);
      for (std::string f; std::getline(fields, f, ',');) v.push_back(std::strtod(f.c_str(), nullptr));
      ASSERT_GE(v.size(), 14u) << line;
      const double k = v[11], eps = v[12], vis = v[13];
      EXPECT_TRUE(std::isfinite(k) && std::isfinite(eps) && std::isfinite(vis)) << line;
      EXPECT_GE(k, 0.0) << line;
      EXPECT_GE(eps, 0.0) << line;
      EXPECT_TRUE(vis >= 0.0 && vis <= 1.0 + 1e-6) << line;
      ++cells;
    }
    EXPECT_EQ(cells, 160);
  }
  EXPECT_EQ(maps, 4);  // every half hour
}

// The example set up from its control file, with the standard input closed: the questions
// without a card take their empty answer (no maxima file, no pressure zones), the run ends
// with the case file, and that case file is the one of the example's script with the same
// answers (its maxima answer empty), and the one the control-file run's answer echo gives
// as a script. The solver reads it through.
TEST_F(ProgramsTest, TheExampleFromItsControlFileWithoutAKeyboard) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const auto fresh_example = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  };
  fresh_example();
  ASSERT_EQ(run_without_input(ZAN2D_PRE, "3 river_reach.dododude"), 0) << output(ZAN2D_PRE, ".out")
                                                                        << output(ZAN2D_PRE, ".err");
  const std::string shown = output(ZAN2D_PRE, ".out");
  for (const char* title : {"OUTPUT-MAXIMUM-VARIABLES", "PRESSURE-ZONE-SETUP_BY-FILE"})
    EXPECT_NE(shown.find(std::string(" *** No control-file card answers the question ") + title +
                         ": its empty answer is taken"),
              std::string::npos)
        << shown;
  expect_no_sanitizer_report(ZAN2D_PRE);
  const std::string from_cards = testsupport::read_file(dir / "river_reach.DAT");
  const std::string echo = testsupport::read_file(dir / "river_reach_SOF.dat");
  EXPECT_NE(echo.find("// Output File _MAX.dat is requested? (empty means NO)\n\n"), std::string::npos) << echo;
  // the solver reads the case through
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 3 /\n");
  EXPECT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");

  std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  const std::string maxima = "// Output File _MAX.dat is requested: Time_Start(hr) Time_End(hr)\n0 2\n";
  ASSERT_NE(script.find(maxima), std::string::npos);
  script.replace(script.find(maxima), maxima.size(), "// Output File _MAX.dat is requested? (empty means NO)\n\n");
  const struct {
    const char* what;
    std::string script;
  } scripts[] = {{"the example's script", script}, {"the control-file run's answer echo", echo}};
  for (const auto& s : scripts) {
    fresh_example();
    testsupport::write_file(dir / "river_reach_SIF.dat", s.script);
    ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << s.what << output(ZAN2D_PRE, ".err");
    EXPECT_EQ(testsupport::read_file(dir / "river_reach.DAT"), from_cards) << s.what;
  }
}

// A control-file run without a keyboard stops at a question without a card that refuses
// the empty answer, naming the question: the bed slope of an EXIT-RIO exit.
TEST_F(ProgramsTest, AQuestionWithoutCardThatNeedsAnAnswerStopsAControlFileRun) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  std::string control = testsupport::read_file(dir / "river_reach.dododude");
  control.replace(control.find("BC 2 EXIT-H"), 11, "BC 2 EXIT-RIO");
  testsupport::write_file(dir / "river_reach.dododude", control);
  EXPECT_EQ(run_without_input(ZAN2D_PRE, "3 river_reach.dododude"), 1);
  EXPECT_NE(output(ZAN2D_PRE, ".err")
                .find("*    No control-file card answers the question Enter the bed_slope at the exit: SLOPE and it "
                      "has no empty answer: One entry is needed for the bed_SLOPE! Try again."),
            std::string::npos)
      << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
  EXPECT_FALSE(fs::exists(dir / "river_reach.DAT"));
  expect_no_sanitizer_report(ZAN2D_PRE);
}

// Files of the folder (below it too) that hold a number a reader could not take: NaN,
// Infinity, or a field of asterisks on a line of figures (banners have no digits).
std::vector<std::string> files_with_bad_numbers(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || ext == ".out" || ext == ".err") continue;  // the programs' screens
    std::istringstream lines(testsupport::read_file(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      const bool figures = std::any_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (line.find("NaN") != std::string::npos || line.find("Infinity") != std::string::npos ||
          line.find("nan") == 0 || (figures && line.find("**") != std::string::npos)) {
        found.push_back(entry.path().filename().string() + ": " + line);
        break;
      }
    }
  }
  return found;
}

// The mesh of a 2DM file with its coordinates turned into degrees of latitude and longitude
// (as a mesh made in geographic coordinates is given), read as metres all the same.
std::string in_degrees(const std::string& mesh) {
  std::istringstream in(mesh);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string card, id;
    double x = 0, y = 0;
    if (words >> card >> id >> x >> y && card == "ND") {
      std::string rest;
      std::getline(words, rest);
      line = fmt::format("ND {} {:.15g} {:.15g}{}", id, x / 111320.0, y / 111320.0, rest);
    }
    out += line + "\n";
  }
  return out;
}

// The example with an inflow 1,000 times its own, on its mesh given in degrees, and in steps
// of 20,000 s (its water kilometres deep, its exit feeding it): each run stops as diverged,
// with a non-zero exit status and the step and hour of the stop on the screen and in the run
// summary, and leaves no file holding a number that is none. (A step 100 times its own runs
// to its end: large steps hold.)
TEST_F(ProgramsTest, ARunThatDivergesStopsAndLeavesNoBadNumber) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  std::string inflow = testsupport::read_file(input / "river_reach_inflow.dat");
  for (const char* q : {"  20.0\n", "  60.0\n", "  40.0\n"})
    while (inflow.find(q) != std::string::npos) inflow.replace(inflow.find(q), 7, std::string(q).insert(4, "000"));
  const std::string own_inflow = testsupport::read_file(input / "river_reach_inflow.dat");
  const std::string own_mesh = testsupport::read_file(input / "river_reach.2dm");
  const auto degrees = [](double v) { return fmt::format("{:.15g}", v / 111320.0); };
  // 20 h in steps of 20,000 s, maps every 10 h: the exit feeds a run gone wrong and its
  // balance closes, so only its depths and speeds can tell
  const std::string long_steps =
      replaced(replaced(replaced(script, "\n0 2 2\n", "\n0 20000 20\n"), "\n0 2\n", "\n0 20\n"), "\n0.5\n", "\n10\n");
  const struct {
    const char* what;
    std::string script, inflow, mesh;
  } cases[] = {
      {"an inflow of 20,000 m3/s", script, inflow, own_mesh},
      {"a mesh in degrees",
       replaced(script, "\n52.0 18.0 157.0 24.0\n",
                "\n" + degrees(52) + " " + degrees(18) + " " + degrees(157) + " " + degrees(24) + "\n"),
       own_inflow, in_degrees(own_mesh)},
      {"steps of 20,000 s", long_steps, own_inflow, own_mesh}};
  ASSERT_NE(inflow.find("  60000.0\n"), std::string::npos) << inflow;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
    testsupport::write_file(dir / "river_reach_SIF.dat", c.script);
    testsupport::write_file(dir / "river_reach_inflow.dat", c.inflow);
    testsupport::write_file(dir / "river_reach.2dm", c.mesh);
    ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");
    EXPECT_EQ(run(ZAN2D, "river_reach"), 1) << output(ZAN2D, ".out");
    const std::string shown = output(ZAN2D, ".out");
    EXPECT_NE(shown.find(" *** FATAL ERROR\n     Implicit Solution Diverged at ITIME="), std::string::npos) << shown;
    EXPECT_EQ(shown.find("successfully executed"), std::string::npos) << shown;
    EXPECT_NE(testsupport::read_file(dir / "river_reach_OUT.dat").find("Implicit Solution Diverged at ITIME="),
              std::string::npos);
    EXPECT_EQ(files_with_bad_numbers(dir), std::vector<std::string>{});
    expect_no_sanitizer_report(ZAN2D);
  }
}

// The example from 10.2 m with a time step of `DT` s over its two hours (NTSTEP steps when
// given): the exit status of the solver, its screen and run summary, and its map at 2 h.
struct LongStepRun {
  int status = -1;
  std::string screen, summary, map;
};

// The largest difference of the levels of two ZANC maps over the cells wet in both [m].
double largest_level_difference(const std::string& a, const std::string& b) {
  std::istringstream la(a), lb(b);
  std::string x, y;
  std::getline(la, x);
  std::getline(lb, y);
  double worst = 0.0;
  int cells = 0;
  while (std::getline(la, x) && std::getline(lb, y)) {
    const std::vector<double> u = comma_values(x), v = comma_values(y);
    ++cells;
    if (u.at(4) > -998.0 && v.at(4) > -998.0 && u.at(5) > 0.0 && v.at(5) > 0.0)
      worst = std::max(worst, std::abs(u.at(4) - v.at(4)));
  }
  EXPECT_GT(cells, 100);
  return worst;
}

// Time steps of 600 s put the example's Courant number in the hundreds. From 10.2 m at three
// outer iterations it runs to its end, its levels at 2 h within 1.5 m of those of the run at
// 60 s steps (1.27 m measured; a cell wetted beside a dry one, its outflow closed, once took
// in more in a step than its storage and its correction grew without bound); at 200 s steps
// it runs to its end too, and its summary and screen count the steps whose outer iterations
// stalled, with the worst and the advice; at 2 s steps none stalls.
TEST_F(ProgramsTest, TheExampleAtLongStepsRunsToItsEndAndSaysHowItConverged) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  const auto at = [&](int DT, int steps) {
    SetUp();
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
    testsupport::write_file(dir / "river_reach_SIF.dat", replaced(script, "\n0 2 2\n", fmt::format("\n0 {} 2\n", DT)));
    if (steps > 0) testsupport::write_file(dir / "river_reach_DIP.dat", fmt::format("&DATAC NTSTEP = {} /\n", steps));
    LongStepRun r;
    EXPECT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");
    r.status = run(ZAN2D, "river_reach");
    r.screen = output(ZAN2D, ".out");
    r.summary = testsupport::read_file(dir / "river_reach_OUT.dat");
    if (fs::exists(dir / "river_reach_ZANC4.dat")) r.map = testsupport::read_file(dir / "river_reach_ZANC4.dat");
    expect_no_sanitizer_report(ZAN2D);
    return r;
  };
  const LongStepRun short_steps = at(60, 0), long_steps = at(600, 0);
  ASSERT_EQ(short_steps.status, 0) << short_steps.screen;
  ASSERT_EQ(long_steps.status, 0) << long_steps.screen;
  EXPECT_LT(largest_level_difference(long_steps.map, short_steps.map), 1.5);

  const LongStepRun stalled = at(200, 0);
  ASSERT_EQ(stalled.status, 0) << stalled.screen;
  const std::string count = " Time steps whose outer iterations did not converge =";
  for (const std::string* text : {&stalled.summary, &stalled.screen}) {
    const std::size_t p = text->find(count);
    ASSERT_NE(p, std::string::npos) << *text;
    const int n = std::stoi(text->substr(p + count.size(), 10));
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 36);
    EXPECT_EQ(text->substr(p + count.size() + 10, 13), " of        36");
    EXPECT_NE(text->find(" Worst: step", p), std::string::npos);
    EXPECT_NE(text->find("     More outer iterations (NITER) or a smaller time step (DT) would help them converge.", p),
              std::string::npos);
  }
  EXPECT_NE(stalled.screen.find(" ==> ZAN is successfully executed"), std::string::npos);

  const LongStepRun converging = at(2, 300);
  ASSERT_EQ(converging.status, 0) << converging.screen;
  for (const std::string* text : {&converging.summary, &converging.screen}) {
    EXPECT_NE(text->find(" Time steps whose outer iterations did not converge: none"), std::string::npos) << *text;
  }
}

// Complete lines of `file` (those its writer ended), the title line included.
std::vector<std::string> complete_lines(const fs::path& file) {
  const std::string text = fs::exists(file) ? testsupport::read_file(file) : std::string();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << file << " ends in a cut line";
  return lines;
}

// The example killed (SIGKILL: nothing of the program runs after it) once its run log shows
// three progress lines: the run log, the monitor-point and monitor-line files and the run
// summary hold every line up to then, whole.
TEST_F(ProgramsTest, AKilledRunLeavesItsProgressLines) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");
  const std::string folder = dir.string();
  const pid_t child = fork();
  if (child == 0) {
    const int keyboard = open("/dev/null", O_RDONLY);
    const int shown = open((folder + "/zan2d.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(folder.c_str()) != 0 || keyboard < 0 || shown < 0 || dup2(keyboard, 0) < 0 || dup2(shown, 1) < 0 ||
        dup2(shown, 2) < 0)
      _exit(126);
    execl(ZAN2D, ZAN2D, "river_reach", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  const fs::path log = dir / "river_reach_INF.dat";
  bool seen = false;
  for (int tries = 0; tries < 6000 && !seen; ++tries) {  // at most ten minutes
    if (fs::exists(log)) {
      const std::string text = testsupport::read_file(log);
      seen = std::count(text.begin(), text.end(), '\n') >= 4;  // the title and three lines
    }
    if (!seen) usleep(100000);
    int status = 0;
    if (!seen && waitpid(child, &status, WNOHANG) == child) FAIL() << "the run ended before its third progress line";
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(seen) << output(ZAN2D, ".out");
  EXPECT_TRUE(WIFSIGNALED(status));

  const std::vector<std::string> progress = complete_lines(log);
  ASSERT_GE(progress.size(), 4u);
  const double last_hour = std::stod(progress.back().substr(10, 16));
  for (const char* monitor : {"river_reach_PT1.dat", "river_reach_PT2.dat", "river_reach_LN1.dat"}) {
    SCOPED_TRACE(monitor);
    const std::vector<std::string> lines = complete_lines(dir / "Output_MISC" / monitor);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_GE(std::stod(lines.back().substr(0, 16)), last_hour * (1 - 1e-4)) << lines.back();  // five digits in the log
  }
  const std::string summary = testsupport::read_file(dir / "river_reach_OUT.dat");
  EXPECT_NE(summary.find(" *       End of Input Parameters and Variables Summary      *"), std::string::npos);
  EXPECT_NE(output(ZAN2D, ".out").find(" ==> ZAN is running"), std::string::npos) << output(ZAN2D, ".out");
}

// The framed stop of a file that passed the file-size limit.
std::string write_stop_block(const std::string& file) {
  return "********************************************\n*  Program stopped due to the following: \n"
         "*    unable to write file! name: " +
         file + " (File too large)\n*      Error Code is:        1\n********************************************\n";
}

// The case file of the channel (about 19 KiB) passes an 8 KiB limit. With a 16 KiB limit the
// example's restart file of its first output time (about 56 KiB) stops the solver. The
// restart file that could not be written whole is removed, and the index does not name it.
TEST_F(ProgramsTest, AFileSizeLimitStopsEachProgramNamingTheFile) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  testsupport::write_file(dir / "channel_SIF.dat", channel_script());
  std::string pre_shown, solver_shown;
  EXPECT_EQ(run_limited(ZAN2D_PRE, "channel", 8 * 1024, pre_shown), 1) << pre_shown;
  EXPECT_NE(pre_shown.find(write_stop_block("channel.DAT")), std::string::npos) << pre_shown;
  EXPECT_EQ(pre_shown.find("successfully executed"), std::string::npos) << pre_shown;

  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
  EXPECT_EQ(run_limited(ZAN2D, "river_reach", 16 * 1024, solver_shown), 1) << solver_shown;
  EXPECT_NE(solver_shown.find(write_stop_block("river_reach_RST1.dat")), std::string::npos) << solver_shown;
  EXPECT_NE(testsupport::read_file(dir / "river_reach_OUT.dat").find("river_reach_RST1.dat (File too large)"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "river_reach_RST1.dat"));
  const fs::path index = dir / "river_reach_TSO.dat";
  if (fs::exists(index)) {
    EXPECT_EQ(testsupport::read_file(index).find("i_Index"), std::string::npos);
  }
  for (const std::string& shown : {pre_shown, solver_shown})
    for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(shown.find(report), std::string::npos) << shown;
}

// The example under file-size limits that stop it at different files: at 24 KiB its first
// restart file, at 64 KiB, with the monitor files and the progress and residual lines written
// every step, one of those files. Either way the run ends with the framed stop naming the
// file, and leaves no file cut short: no restart file or map under its temporary name, and
// every text file of the run ending with a whole line.
TEST_F(ProgramsTest, AFileSystemThatFillsUpLeavesNoCutFile) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
  for (const auto& [limit, parameters] :
       {std::pair{rlim_t{24 * 1024}, ""}, std::pair{rlim_t{64 * 1024}, "ITIME_FREQ = 1"}}) {
    SCOPED_TRACE(limit);
    testsupport::write_file(dir / "river_reach_DIP.dat", std::string("&DATAC ") + parameters + " /\n");
    std::string shown;
    EXPECT_EQ(run_limited(ZAN2D, "river_reach", limit, shown), 1) << shown;
    EXPECT_NE(shown.find("*    unable to write file! name: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" (File too large)\n*      Error Code is:        1\n"), std::string::npos) << shown;
    for (const fs::path& folder : {dir, dir / "Output_MISC"})
      for (const auto& f : fs::directory_iterator(folder)) {
        const std::string name = f.path().filename().string();
        EXPECT_FALSE(name.ends_with(".part")) << name;
        if (!f.is_regular_file() || name.find("_RST") != std::string::npos) continue;
        const std::string text = testsupport::read_file(f.path());
        EXPECT_TRUE(text.empty() || text.back() == '\n') << name << " ends in a cut line";
      }
    for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(shown.find(report), std::string::npos) << shown;
  }
}

// A plain file where the solver makes its Output_MISC folder stops the run naming the folder;
// the file is left as it was.
TEST_F(ProgramsTest, APlainFileNamedOutputMiscStopsTheSolver) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  testsupport::write_file(dir / "channel_SIF.dat", channel_script());
  ASSERT_EQ(run(ZAN2D_PRE, "channel"), 0) << output(ZAN2D_PRE, ".err");
  testsupport::write_file(dir / "Output_MISC", "a modeller's notes\n");
  EXPECT_EQ(run(ZAN2D, "channel"), 1) << output(ZAN2D, ".err");
  const std::string shown = output(ZAN2D, ".out");
  EXPECT_NE(shown.find("unable to create folder! name: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Output_MISC"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Not ready in"), std::string::npos) << shown;
  EXPECT_EQ(testsupport::read_file(dir / "Output_MISC"), "a modeller's notes\n");
}

TEST_F(ProgramsTest, CasesOnTheSimpleChannel) {
  // Both run their three steps to the end: the inlet on its hydrograph with the exit at a
  // constant level, and with the exit on a rating curve taken at a monitor line.
  const struct {
    std::string name, script;
    std::vector<std::string> inputs;
    std::string stop;
  } cases[] = {{"channel", channel_script(), channel_inputs, ""}, {"rating", rating_script(), rating_inputs, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const std::string& f : c.inputs)
      fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
    testsupport::write_file(dir / (c.name + "_SIF.dat"), c.script);
    expect_both_programs(c.name, c.stop);
  }
  EXPECT_TRUE(fs::exists(dir / "Output_MISC" / "rating_EXITH_RC1.dat"));
}

// The simple channel started dry, in half-second steps, through the filling and past the
// moment its wet front reaches the exit: the exit opens, so that by step 120 every cell is
// wet and the exit carries the inflow (Net_Q/INLET_Q, outflow less inflow over inflow, far
// from -1, which is no outflow at all); no step loses or makes water.
TEST_F(ProgramsTest, TheChannelExitOpensWhenTheWetFrontReachesIt) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  std::string script = channel_script();
  const std::string steps = "0 5 2\n";
  ASSERT_NE(script.find(steps), std::string::npos);
  script.replace(script.find(steps), steps.size(), "0 0.5 2\n");
  testsupport::write_file(dir / "channel_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "channel"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "channel_DIP.dat", "&DATAC NTSTEP = 120 ITIME_FREQ = 1 /\n");
  ASSERT_EQ(run(ZAN2D, "channel"), 0) << output(ZAN2D, ".out");

  const std::vector<std::string> lines = complete_lines(dir / "channel_INF.dat");
  ASSERT_EQ(lines.size(), 121u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    int step = 0, wet = 0;
    double hours = 0, net = 0, error = 0, cumulative = 0;
    ASSERT_TRUE(in >> step >> hours >> net >> error >> cumulative >> wet) << lines[i];
    EXPECT_LT(std::abs(cumulative), 1e-6) << lines[i];
    if (step < 120) continue;
    EXPECT_EQ(wet, 77) << lines[i];
    EXPECT_LT(std::abs(net), 0.5) << lines[i];
  }
  expect_no_sanitizer_report(ZAN2D);
}

// The simple channel started dry with its hydrograph for a quarter of an hour at steps of
// 1, 5 and 10 s (Courant about 10 on the wave speed at 5 s): each run goes to its end
// without losing water, once full its exit passes what its inlet brings within 0.5 %, and
// the levels at its three monitor points stay within 2 cm of the 1 s run.
TEST_F(ProgramsTest, TheChannelStartedDryHoldsAtLargeSteps) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  std::string script = channel_script();
  const auto replace = [&](const std::string& from, const std::string& to) {
    ASSERT_NE(script.find(from), std::string::npos) << from;
    script.replace(script.find(from), from.size(), to);
  };
  replace("1\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n12 2.5\n",
          "3\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n4 2.5 10 2.5 16 2.5\n");
  replace("0 5 2\n", "0 STEP 0.25\n");
  std::map<int, std::vector<std::vector<double>>> levels;  // per step: the levels of the points by time
  for (const int step : {1, 5, 10}) {
    SCOPED_TRACE(testing::Message() << step << " s");
    std::string s = script;
    s.replace(s.find("STEP"), 4, std::to_string(step));
    fs::remove_all(dir / "Output_MISC");
    testsupport::write_file(dir / "channel_SIF.dat", s);
    ASSERT_EQ(run(ZAN2D_PRE, "channel"), 0) << output(ZAN2D_PRE, ".out");
    testsupport::write_file(dir / "channel_DIP.dat", "&DATAC ITIME_FREQ = 1 /\n");
    ASSERT_EQ(run(ZAN2D, "channel"), 0) << output(ZAN2D, ".out");
    const std::vector<std::string> lines = complete_lines(dir / "channel_INF.dat");
    ASSERT_EQ(lines.size(), 900u / step + 1);
    double net = 0, cumulative = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::istringstream in(lines[i]);
      int number = 0, wet = 0;
      double hours = 0, error = 0;
      ASSERT_TRUE(in >> number >> hours >> net >> error >> cumulative >> wet) << lines[i];
      EXPECT_LT(std::abs(cumulative), 1e-6) << lines[i];
    }
    EXPECT_LT(std::abs(net), 0.005);
    for (int n = 1; n <= 3; ++n) {
      std::vector<std::vector<double>>& series = levels[n];
      const std::vector<std::string> rows = complete_lines(dir / "Output_MISC" / ("channel_PT" + std::to_string(n) + ".dat"));
      if (step == 1) series.assign(901, {});
      for (std::size_t i = 1; i < rows.size(); ++i) {
        std::string row = rows[i];
        std::replace(row.begin(), row.end(), ',', ' ');
        std::istringstream in(row);
        double hours = 0, x = 0, y = 0, bed = 0, wse = 0;
        ASSERT_TRUE(in >> hours >> x >> y >> bed >> wse) << rows[i];
        const long second = std::lround(hours * 3600);
        if (step == 1) {
          series[static_cast<std::size_t>(second)] = {wse};
        } else if (second >= 300 && wse > -998 && !series[static_cast<std::size_t>(second)].empty() &&
                   series[static_cast<std::size_t>(second)][0] > -998) {
          EXPECT_NEAR(wse, series[static_cast<std::size_t>(second)][0], 0.02) << "point " << n << " at " << second << " s";
        }
      }
    }
  }
}

// The example reach with its exit on a normal-depth level (the discharge taken at the exit),
// on a rating curve (the discharge at the exit, or with --all-options at the inlet), or drawn
// down as the outlet of a reservoir (--all-options): both programs run, and the exit's log
// holds its header and a line for every step (ITIME_FREQ 1).
TEST_F(ProgramsTest, ExitsThatFindTheirLevelOnTheExampleReach) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const std::string example = testsupport::read_file(input / "river_reach_SIF.dat");
  const auto with_exit = [&](const std::string& exit) {
    const std::string given_level = "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n10.2 SI\n";
    std::string script = example;
    const std::size_t at = script.find(given_level);
    if (at != std::string::npos) script.replace(at, given_level.size(), exit);
    return script;
  };
  // --all-options asks the module family after the description
  const auto with_module = [](std::string script) {
    const std::size_t at = script.find("// Solver Selection");
    if (at != std::string::npos) script.insert(at, "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\n");
    return script;
  };
  const std::string drawdown =
      "// Simulation Description (not used by ZAN):\n\"Drawdown of the reach\"\n"
      "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\nFLOW\n0\nUNSTEADY\n0 2 2\nPARA\n0.7\n"
      "METER\nriver_reach.2dm SMS\nZONAL\n1\n0 0 10.2 SI\nVARY\n2\n0.03\n0.06\n"
      "// special options: no sources or infiltration; one drawdown exit\n1\n\n\n1\n1\n"
      "1 1 2 storage.dat SI discharge.dat SI 9.5 SI\nOFF OFF OFF OFF\n"  // the level of cell 1 upstream
      "INLET-Q\nriver_reach_inflow.dat SI\nEXIT-Q\nDISCHARGE 1 SI\nMONITOR\n\n\n\nZANC SI\n\n0.5\n";
  const struct {
    std::string name, script, options, log, header;
  } cases[] = {
      {"normal", with_exit("EXIT-ND\n// EXIT-ND Parameters\n-1 0.001\n"), "", "Output_MISC/normal_NormalD1.dat",
       "//\n// Output at the EXIT_NORMAL boundary\n//\n"
       " Time(hours)   Discharge(cms)  Water-Elevation(m) Z_MIN(m) Z_MAX(m)\n"},
      {"rating", with_exit("EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\nreach_rating.dat SI\n"), "",
       "Output_MISC/rating_EXITH_RC1.dat",
       "//\n// Output at the exit boundary where Rating Curve is given as boundary condition\n//\n"
       " Time(hours)   Discharge(cms)  Water-Elevation(meter)\n"},
      {"inlet", with_module(with_exit("EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\ninlet_rating.dat SI\n")),
       "--all-options ", "Output_MISC/inlet_EXITH_RC1.dat",
       "//\n// Output at the exit boundary where Rating Curve is given as boundary condition\n//\n"
       " Time(hours)   Discharge(cms)  Water-Elevation(meter)\n"},
      {"drawdown", drawdown, "--all-options ", "drawdown_DD1.dat",
       "    Time(hr)    q_out_desired(cms) q_dis_cap(cms) wse_reserv(m)   q_inflow(cms) dd_rate(m/day) \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const char* f : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / f, dir / f);
    const std::string rating = "// discharge (m3/s)  water surface (m)\n0 9.85\n20 10.45\n60 10.9\n200 11.8\n";
    testsupport::write_file(dir / "reach_rating.dat", "RATING_CURVE\n" + rating);
    testsupport::write_file(dir / "inlet_rating.dat", "RATING_CURVE 0\n" + rating);
    testsupport::write_file(dir / "storage.dat", "// volume (m3) level (m)\n0 9.0\n5e4 10.0\n2e5 11.0\n");
    testsupport::write_file(dir / "discharge.dat", "! discharge (m3/s) level (m)\n0 9.0\n30 10.0\n80 11.0\n");
    testsupport::write_file(dir / (c.name + "_SIF.dat"), c.script);
    expect_both_programs(c.name, "", c.options, "ITIME_FREQ = 1 ");
    const std::string log = testsupport::read_file(dir / c.log);
    EXPECT_EQ(log.substr(0, c.header.size()), c.header) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(c.header.begin(), c.header.end(), '\n') + 3)
        << log;
  }
}

}  // namespace
}  // namespace e2etest
