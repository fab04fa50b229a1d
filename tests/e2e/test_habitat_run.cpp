// A habitat run through both built programs: zan2d_pre writes a channel case from a 2DM mesh
// (70 m by 30 m in squares of 10 m, slope 0.001, Manning n 0.03, the discharge whose normal
// depth is 2 m, from rest at that level), zan2d runs it for 6 minutes to its restart file
// and its ZANC map, and `zan2d habitat_use` analyses that flow field to its end: it writes
// habitat_XSLocation.dat, habitat_Thalweg.dat, habitat_XS.dat, habitat_EdgeLength.dat,
// habitat_ZANC.dat and the lines of habitat_OUT.dat (the whole channel fry habitat), and
// ends with status 0. The files are those the habitat analysis writes in process on the flow
// field the same restart file restores; they hold the uniform flow the solver reached, and
// the depths of the habitat map are those of the solver's own map at the restart file's time. Run again with two habitat
// panels from a 2DM file and the geomorphic corridor from a shapefile, it lists their runs
// of cross sections and their holes and writes habitat_PANEL.dat; with a cover shapefile as
// well it writes habitat_WetCover.dat and habitat_VegCover.2DM, and the cover habitat areas
// of habitat_PANEL.dat are those of the codes and cells of its own habitat map. With the fry
// keyword misspelt the run goes on, naming the line on the screen and in habitat_OUT.dat,
// and the pre-smolt habitat is what it was. A negative speed limit, a text file given for the
// cover shapefile, a cover point that is no number and a panel file of another mesh each end
// the run with a message naming them and a status other than 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/habitat/habitat_main.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/run/solve.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/solver/habitat/shapefile_writer.hpp"

namespace e2etest {
namespace {

constexpr double habitat_slope = 0.001, habitat_manning = 0.03, habitat_depth = 2.0, habitat_width = 30.0;

struct HabitatRunTest : RoundTripTest {
  // Runs `program` with `args` in `folder`, its output in <program>.out and .err there.
  static int run_program(const fs::path& folder, const std::string& program, const std::string& args) {
    const std::string base = (folder / fs::path(program).filename()).string();
    const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + args + " < /dev/null > '" +
                                base + ".out' 2> '" + base + ".err'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string output(const fs::path& folder, const std::string& program, const char* stream) {
    return testsupport::read_file(folder / (fs::path(program).filename().string() + stream));
  }
  static void expect_no_sanitizer_report(const fs::path& folder, const std::string& program) {
    const std::string err = output(folder, program, ".err");
    for (const char* report : {"Sanitizer", "runtime error"})
      EXPECT_EQ(err.find(report), std::string::npos) << program << ":\n" << err;
  }
};

// Points every 5 m along y = `y` from x = 0 to 70, one a line.
std::string habitat_row_file(double y) {
  std::ostringstream s;
  s << "// x y\n";
  for (int x = 0; x <= 70; x += 5) s << x << ' ' << y << '\n';
  return s.str();
}

// The comma-separated fields of a line, without their blanks.
std::vector<std::string> map_fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) {
    field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
    out.push_back(field);
  }
  return out;
}

// The depth column of habitat_ZANC.dat is, cell by cell and as printed, the depth column of
// the solver's own ZANC map written with the restart file at the end of the run.
void expect_depths_of_solver_map(const fs::path& folder) {
  std::vector<fs::path> maps;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("channel_ZANC")) maps.push_back(e.path());
  ASSERT_EQ(maps.size(), 1u);  // the end of the run only
  std::istringstream solver_map(testsupport::read_file(maps[0])), habitat_map(testsupport::read_file(folder / "habitat_ZANC.dat"));
  std::string solver_line, habitat_line;
  ASSERT_TRUE(std::getline(solver_map, solver_line));
  ASSERT_TRUE(std::getline(habitat_map, habitat_line));
  const std::vector<std::string> solver_titles = map_fields(solver_line), habitat_titles = map_fields(habitat_line);
  const auto column = [](const std::vector<std::string>& titles, const std::string& title) {
    return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) - titles.begin());
  };
  const std::size_t solver_depth = column(solver_titles, "Water_Depth_m"), habitat_depth = column(habitat_titles, "WD(m)");
  ASSERT_LT(solver_depth, solver_titles.size()) << solver_line;
  ASSERT_EQ(habitat_depth, 4u) << habitat_line;
  ASSERT_EQ(solver_titles[0], "Point_ID");
  int cells = 0;
  while (std::getline(solver_map, solver_line)) {
    ASSERT_TRUE(std::getline(habitat_map, habitat_line));
    const std::vector<std::string> s = map_fields(solver_line), h = map_fields(habitat_line);
    ASSERT_GT(s.size(), solver_depth);
    ASSERT_EQ(h.size(), 17u);
    EXPECT_EQ(h[0], s[0]);
    EXPECT_EQ(h[habitat_depth], s[solver_depth]) << "cell " << h[0];
    ++cells;
  }
  EXPECT_FALSE(std::getline(habitat_map, habitat_line));
  EXPECT_EQ(cells, 21);
}

TEST_F(HabitatRunTest, ChannelCaseToItsCrossSections) {
  const double q = std::pow(habitat_depth, 5.0 / 3.0) * std::sqrt(habitat_slope) / habitat_manning;  // [m2/s]
  exact::Rectangle r;
  r.LX = 70;
  r.LY = habitat_width;
  r.nx = 7;
  r.ny = 3;
  r.bed = [](double x, double) { return -habitat_slope * x; };
  r.strings.resize(2);
  for (int j = 0; j <= r.ny; ++j) {
    r.strings[0].push_back({0, j});
    r.strings[1].push_back({r.nx, j});
  }
  exact::write_quads_2dm(dir / "channel.2dm", r);
  exact::Case c;
  c.name = "channel";
  c.mesh = "channel.2dm";
  c.dt = 5.0;
  c.hours = 0.1;
  c.zone_levels = {habitat_depth};
  c.manning = habitat_manning;
  std::ostringstream inflow, level;
  inflow.precision(10);
  inflow << q * habitat_width << " SI";
  level.precision(10);
  level << -habitat_slope * r.LX + habitat_depth << " SI";
  c.boundaries = {{"INLET-Q", inflow.str()}, {"EXIT-H", level.str()}};
  testsupport::write_file(dir / "channel_SIF.dat", exact::script(c));
  ASSERT_EQ(run_program(dir, ZAN2D_PRE, "channel"), 0) << output(dir, ZAN2D_PRE, ".out");
  ASSERT_EQ(run_program(dir, ZAN2D, "channel"), 0) << output(dir, ZAN2D, ".out");
  ASSERT_TRUE(fs::exists(dir / "channel_RST1.dat"));

  testsupport::write_file(dir / "left.dat", habitat_row_file(0.0));
  testsupport::write_file(dir / "right.dat", habitat_row_file(habitat_width));
  testsupport::write_file(dir / "center.dat", "-5 15\n15 15\n55 15\n");
  testsupport::write_file(dir / "habitat_input.dat",
                          "RST_FILE channel_RST1.dat\n"
                          "PANEL_FILE NO_PANEL\n"
                          "XS_INFO left.dat right.dat center.dat 10\n"
                          "2D_FORMAT ZANC SI\n"
                          "HAB_FRY 2.0 3.0 10\n"
                          "DIS_TO_COVER NO_COVER\n"
                          "END\n");
  const fs::path inprocess = dir / "inprocess";
  fs::create_directories(inprocess);
  for (const char* file : {"channel.DAT", "channel_RST1.dat", "habitat_input.dat", "left.dat", "right.dat", "center.dat"})
    fs::copy_file(dir / file, inprocess / file);

  EXPECT_EQ(run_program(dir, ZAN2D, "habitat_use"), 0);
  expect_no_sanitizer_report(dir, ZAN2D);
  const std::string shown = output(dir, ZAN2D, ".out");
  const std::string done = "\n ==> HABITAT module is successfully executed\n";
  EXPECT_NE(shown.find(" ==> Start Reading habitat_input.dat file"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" ==> Start Reading Restart File"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" ==> No Distance_to_COVER computation is requested and performed"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(done), std::string::npos) << shown;
  EXPECT_NE(testsupport::read_file(dir / "habitat_DIA.dat").find(done), std::string::npos);
  const std::string progress = testsupport::read_file(dir / "habitat_OUT.dat");
  for (const char* lines : {" ==> Multi-Channel Information along XS",
                            " ===> Panel_ID  Number_of_XS_in_the_Panel:\n       1       5\n",
                            "\n==> Riparian Habitat Area\n", "\n==> Rearing Habitat Areas:\n",
                            "\n   Total Areas(m^2) for DV, C and DVC habitat for Fry:           2.10000E+03",
                            "\n   Total Geomorphic Panel Wet Area(m^2) at this Flow :     2.10000E+03\n"})
    EXPECT_NE(progress.find(lines), std::string::npos) << lines << progress;
  EXPECT_FALSE(fs::exists(dir / "habitat_PANEL.dat"));  // NO_PANEL

  // the same restart file restored in process, and the analysis run on its flow field
  fs::current_path(inprocess);
  const int status = read_case_in_solver("habitat_use", *this, [] {
    sol::prepare_geometry();
    sol::rwtape(1, 2);
    sol::habitat_main(sol::habitat_arrays());
  });
  fs::current_path(dir);
  ASSERT_EQ(status, 0) << screen.str();
  for (const char* file : {"habitat_XSLocation.dat", "habitat_Thalweg.dat", "habitat_XS.dat",
                           "habitat_EdgeLength.dat", "habitat_ZANC.dat"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(dir / file));
    EXPECT_EQ(testsupport::read_file(dir / file), testsupport::read_file(inprocess / file));
  }
  expect_depths_of_solver_map(dir);
  // the uniform flow the solver reached, seen by the cross sections
  ASSERT_EQ(sol::habitat.xs.size(), 5u);
  for (const sol::CrossSection& s : sol::habitat.xs) {
    SCOPED_TRACE(s.Dis_to_Dam);
    EXPECT_EQ(s.N_Channel, 1);
    EXPECT_DOUBLE_EQ(s.Width_XS, 30.5);
    EXPECT_NEAR(s.H_avg / habitat_depth, 1.0, 2e-3);
    EXPECT_NEAR(s.V_avg / (q / habitat_depth), 1.0, 2e-3);
    EXPECT_NEAR(s.SLP_ws / habitat_slope, 1.0, 0.05);
  }

  // two habitat panels, x below and above 40 m; the geomorphic corridor y below 20 m
  const fs::path panels = dir / "panels";
  fs::create_directories(panels);
  for (const char* file : {"channel.DAT", "channel_RST1.dat", "left.dat", "right.dat", "center.dat"})
    fs::copy_file(dir / file, panels / file);
  r.material = [](double x, double) { return x < 40 ? 1 : 2; };
  exact::write_quads_2dm(panels / "panels.2dm", r);
  shptest::write_shp(panels / "corridor.shp",
                     shptest::shp_file({shptest::polygon({shptest::rectangle(-1, -1, 71, 20)})}));
  testsupport::write_file(panels / "habitat_input.dat",
                          "RST_FILE channel_RST1.dat\n"
                          "PANEL_FILE panels.2dm corridor.shp\n"
                          "XS_INFO left.dat right.dat center.dat 10\n"
                          "2D_FORMAT ZANC SI\n"
                          "DIS_TO_COVER NO_COVER\n"
                          "END\n");
  EXPECT_EQ(run_program(panels, ZAN2D, "habitat_use"), 0);
  expect_no_sanitizer_report(panels, ZAN2D);
  const std::string panel_shown = output(panels, ZAN2D, ".out");
  EXPECT_NE(panel_shown.find(" ==> Start Reading Geomorphic Corridor Panel from a shapefile\n"
                             "     Total number of Polygons and Points:          1         5\n"),
            std::string::npos)
      << panel_shown;
  EXPECT_NE(panel_shown.find(" ========== WARNING ==========\n"), std::string::npos) << panel_shown;
  EXPECT_NE(panel_shown.find("\n ==> MAX_MAT_ID in Panel 2DM File (Number of Panels) =    2\n"), std::string::npos)
      << panel_shown;
  EXPECT_EQ(panel_shown.find("Pressure Zone"), std::string::npos) << panel_shown;
  EXPECT_NE(panel_shown.find(done), std::string::npos) << panel_shown;
  // cross sections at x = 15, 25, 35 in panel 1, 45 and 55 in panel 2; the centroids of the
  // corridor's parts, (20, 10) and (55, 10), nearest the first (of two as near) and the last
  const std::string panel_progress = testsupport::read_file(panels / "habitat_OUT.dat");
  for (const char* lines :
       {"\n ==> Total number of Habitat Panels based on the 2DM file input is:    2\n",
        "\n ===> Panel_ID  Number_of_XS_in_the_Panel:\n       1       4\n       2       2\n",
        "\n ===> Number of Holes found:    2\n",
        "\n      Panel_ID  XS_ID(this XS is nearesr to the Centroid of the Panel)\n     1     1\n     2     5\n"})
    EXPECT_NE(panel_progress.find(lines), std::string::npos) << lines << panel_progress;
  const std::string table = testsupport::read_file(panels / "habitat_PANEL.dat");
  EXPECT_EQ(table.substr(0, 30), " Panel   Dis_to_Dam_m    X_Cen");
  EXPECT_NE(table.find("\n    1 "), std::string::npos) << table;

  // a cover square over the centre of the cell (35, 15): fry DV everywhere, pre-smolt nowhere,
  // both within 8 m of cover, which that cell and its four neighbours are (7 m from the
  // square's sides); the map's codes and the panel table's areas agree
  shptest::write_shp(panels / "cover.shp",
                     shptest::shp_file({shptest::polygon({shptest::rectangle(32, 12, 38, 18)})}));
  testsupport::write_file(panels / "habitat_input.dat",
                          "RST_FILE channel_RST1.dat\n"
                          "PANEL_FILE panels.2dm corridor.shp\n"
                          "XS_INFO left.dat right.dat center.dat 10\n"
                          "2D_FORMAT ZANC SI\n"
                          "HAB_FRY 2.0 3.0 8\n"
                          "HAB_PST 1.0 3.0 8\n"
                          "DIS_TO_COVER cover.shp\n"
                          "END\n");
  EXPECT_EQ(run_program(panels, ZAN2D, "habitat_use"), 0);
  expect_no_sanitizer_report(panels, ZAN2D);
  const std::string cover_shown = output(panels, ZAN2D, ".out");
  for (const std::string& lines : std::vector<std::string>{" ==> Start Distance_to_Cover Computation",
                                                            "cells:          1         5\n",
                                                            " ==> Final Distance_to_Cover Computation", done})
    EXPECT_NE(cover_shown.find(lines), std::string::npos) << lines << cover_shown;
  const std::string wet_cover = testsupport::read_file(panels / "habitat_WetCover.dat");
  EXPECT_EQ(std::count(wet_cover.begin(), wet_cover.end(), '\n'), 5) << wet_cover;  // the header and 4 points
  EXPECT_TRUE(fs::exists(panels / "habitat_VegCover.2DM"));

  // the areas of each panel (x below or above 40 m) and code of fry and pre-smolt in the map
  double area[2][2][4] = {};  // [panel - 1][fry, pre-smolt][code]
  std::istringstream map(testsupport::read_file(panels / "habitat_ZANC.dat"));
  std::string line;
  ASSERT_TRUE(std::getline(map, line));
  int covered = 0;
  while (std::getline(map, line)) {
    const std::vector<std::string> f = map_fields(line);
    ASSERT_EQ(f.size(), 17u) << line;
    const int p = std::stod(f[1]) < 40 ? 0 : 1;
    for (int stage = 0; stage < 2; ++stage) {
      const int code = static_cast<int>(std::lround(std::stod(f[8 + static_cast<std::size_t>(stage)])));
      ASSERT_TRUE(code >= 0 && code <= 3) << line;
      area[p][stage][code] += std::stod(f[16]);
    }
    covered += std::stod(f[11]) == 0.0;
  }
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(area[0][0][3], 400.0);  // fry DVC
  EXPECT_EQ(area[1][0][3], 100.0);
  EXPECT_EQ(area[0][1][2], 400.0);  // pre-smolt C
  EXPECT_EQ(area[1][1][2], 100.0);
  std::istringstream rows(testsupport::read_file(panels / "habitat_PANEL.dat"));
  ASSERT_TRUE(std::getline(rows, line));
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p + 1);
    ASSERT_TRUE(std::getline(rows, line));
    std::istringstream in(line);
    std::vector<double> column(37);
    for (double& v : column) in >> v;
    ASSERT_TRUE(in) << line;
    for (int stage = 0; stage < 2; ++stage)
      for (int code = 1; code <= 3; ++code)
        EXPECT_NEAR(column[static_cast<std::size_t>(4 + 3 * stage + code)], area[p][stage][code], 1e-6 * 2100)
            << "stage " << stage << " code " << code;
  }

  // HAB_FRY misspelt: the line is named, and only the fry habitat changes
  const std::string good_input = testsupport::read_file(panels / "habitat_input.dat");
  const std::string good_map = testsupport::read_file(panels / "habitat_ZANC.dat");
  const std::string good_table = testsupport::read_file(panels / "habitat_PANEL.dat");
  std::string misspelt = good_input;
  misspelt.replace(misspelt.find("HAB_FRY"), 7, "HAB_FYR");
  testsupport::write_file(panels / "habitat_input.dat", misspelt);
  EXPECT_EQ(run_program(panels, ZAN2D, "habitat_use"), 0);
  expect_no_sanitizer_report(panels, ZAN2D);
  const std::string named =
      "\n *** WARNING: line 5 of habitat_input.dat is ignored: its first word, HAB_FYR, is no keyword\n"
      "     HAB_FYR 2.0 3.0 8\n"
      "     HAB_FYR resembles the keyword HAB_FRY, which may be shortened to no fewer than 7 letters\n";
  EXPECT_NE(output(panels, ZAN2D, ".out").find(named), std::string::npos) << output(panels, ZAN2D, ".out");
  EXPECT_NE(testsupport::read_file(panels / "habitat_OUT.dat").find(named), std::string::npos);
  // fields first..last of every line, split at commas (the map) or blanks (the panel table)
  const auto fields = [](const std::string& text, std::size_t first, std::size_t last, bool commas) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f = commas ? map_fields(line) : std::vector<std::string>{};
      std::istringstream words(commas ? std::string() : line);
      for (std::string w; words >> w;) f.push_back(w);
      f.resize(std::max(f.size(), last + 1));
      rows.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(first), f.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
    return rows;
  };
  const std::string map_without_fry = testsupport::read_file(panels / "habitat_ZANC.dat");
  const std::string table_without_fry = testsupport::read_file(panels / "habitat_PANEL.dat");
  EXPECT_EQ(fields(map_without_fry, 9, 9, true), fields(good_map, 9, 9, true));     // Hab_PSmolt
  EXPECT_NE(fields(map_without_fry, 8, 8, true), fields(good_map, 8, 8, true));     // Hab_Fry
  EXPECT_EQ(fields(table_without_fry, 8, 10, false), fields(good_table, 8, 10, false));  // pre-smolt DV, C, DVC

  // damaged input ends the run with a message that names it, and a status other than 0
  std::string text = "X,Y,COVER\n";
  for (int i = 0; i < 12; ++i) text += std::to_string(1000 + i) + ".0," + std::to_string(2000 + i) + ".0,1\n";
  testsupport::write_file(panels / "cover.csv", text);
  shptest::ShpFile bad_cover = shptest::shp_file({shptest::polygon({shptest::rectangle(32, 12, 38, 18)})});
  bad_cover.records[0].rings[0][3][1] = std::nan("");
  shptest::write_shp(panels / "bad_cover.shp", bad_cover);
  const struct {
    const char* name;
    std::string from, to, message;
  } damaged[] = {
      {"a negative speed limit", "HAB_FRY 2.0 3.0 8", "HAB_FRY -2.0 3.0 8",
       "HAB_FRY V_max -2.0 is below 0 at line 5 of habitat_input.dat"},
      {"a text file for the cover shapefile", "DIS_TO_COVER cover.shp", "DIS_TO_COVER cover.csv",
       "the shape type of cover.csv is 808464940, and its file code 1479301420 is not the 9994 of a shapefile main "
       "file (.shp)\n*      Error Code is:  808464940\n"},
      {"a cover point that is no number", "DIS_TO_COVER cover.shp", "DIS_TO_COVER bad_cover.shp",
       "ERROR: record 1 of the SHAPEfile bad_cover.shp has point 4 at (38, nan), which is no coordinate"},
      {"a panel file of another mesh", "PANEL_FILE panels.2dm", "PANEL_FILE other.2dm",
       "Stopped in read_2DM.f90 NCELLT error: other.2dm has 15 cells and the mesh of the case 21 cells; the file must "
       "be drawn on the case's mesh\n*      Error Code is:       15\n"},
  };
  exact::Rectangle other = r;  // 50 m of the channel in 15 cells
  other.LX = 50;
  other.nx = 5;
  other.strings.clear();
  exact::write_quads_2dm(panels / "other.2dm", other);
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    std::string input = good_input;
    input.replace(input.find(d.from), d.from.size(), d.to);
    testsupport::write_file(panels / "habitat_input.dat", input);
    EXPECT_NE(run_program(panels, ZAN2D, "habitat_use"), 0);
    expect_no_sanitizer_report(panels, ZAN2D);
    const std::string stopped = output(panels, ZAN2D, ".out");
    EXPECT_NE(stopped.find(d.message), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find("Error Code is: ***"), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find(done), std::string::npos) << stopped;
  }
}

}  // namespace
}  // namespace e2etest
