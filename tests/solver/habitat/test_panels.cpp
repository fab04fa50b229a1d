// The panel codes of the cells from the panel files (NO_PANEL, 2DM files with the panel
// flag, the geomorphic corridor from a 2DM file or a shapefile) and their refusals; the panel
// of every cross section; the runs of cross sections with their printed lines, and the
// values of a run: slope, sinuosity, crossings of the centre line, chord.
#include <gtest/gtest.h>

#include <functional>

#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "solver/habitat/panels.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"
#include "tests/solver/habitat/shapefile_writer.hpp"

namespace {

using habtest::HabitatTest;

// On the channel of 7 by 3 squares of 10 m, cell c is square i = (c - 1) % 7 along x and
// j = (c - 1) / 7 along y, its centre at (10 i + 5, 10 j + 5).
int column_of(int c) { return (c - 1) % 7; }
int row_of(int c) { return (c - 1) / 7; }

TEST_F(HabitatTest, PanelCodesOfTheCells) {
  constexpr int G = sol::geomorphic_code;
  const auto halves = [](int c) { return column_of(c) < 4 ? 1 : 2; };
  const struct {
    const char* name;
    std::string panel, geo;
    int flag;
    std::function<int(int)> panel_material, geo_material;  // the 2DM files written; none: no file
    bool corridor_shapefile;  // corridor.shp: x below 30 m
    int n_panel;
    std::function<int(int)> code;
  } cases[] = {
      {"NO_PANEL", "NO_PANEL", "NO_PANEL", 1, {}, {}, false, 1, [](int) { return 1 + G; }},
      {"a name that begins with NO_PANEL", "NO_PANEL_old.2dm", "", 1, [](int) { return 3; }, {}, false, 1,
       [](int) { return 1 + G; }},
      {"materials 0 to 4, flag 1", "panels.2dm", "", 1, [](int c) { return std::min(column_of(c), 4); }, {}, false, 5,
       [](int c) { return std::min(column_of(c), 4) + 1 + G; }},
      {"materials 0 to 4, flag 0", "panels.2dm", "", 0, [](int c) { return std::min(column_of(c), 4); }, {}, false, 4,
       [](int c) { return column_of(c) == 0 ? 0 : std::min(column_of(c), 4) + G; }},
      {"a geomorphic 2DM over two rows", "panels.2DM", "corridor.2DM", 0, halves,
       [](int c) { return row_of(c) >= 1 ? 2 : 0; }, false, 2,
       [&](int c) { return halves(c) + (row_of(c) >= 1 ? G : 0); }},
      {"a geomorphic 2DM with a material 0 under flag 1", "panels.2dm", "corridor.2dm", 1, halves,
       [](int c) { return row_of(c) >= 1 ? 1 : 0; }, false, 2, [&](int c) { return halves(c) + G; }},
      {"no geomorphic corridor", "panels.2dm", "NO_PANEL", 0, halves, {}, false, 2, halves},
      {"a geomorphic shapefile", "panels.2dm", "corridor.shp", 0, halves, {}, true, 2,
       [&](int c) { return halves(c) + (column_of(c) <= 2 ? G : 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start(habtest::channel());
    sol::run.GSCALE = 2.0;  // the shapefile is in mesh units
    sol::habitat_input.panel_file = c.panel;
    sol::habitat_input.geo_panel_file = c.geo;
    sol::case_data.panel_zero_shift = c.flag;
    if (c.panel_material) write_materials_2dm(c.panel, c.panel_material);
    if (c.geo_material) write_materials_2dm(c.geo, c.geo_material);
    if (c.corridor_shapefile)
      shptest::write_shp(dir / "corridor.shp",
                         shptest::shp_file({shptest::polygon({shptest::rectangle(0, 0, 60, 60)})}));
    sol::panel_codes(a);
    EXPECT_EQ(sol::habitat.n_panel, c.n_panel);
    EXPECT_EQ(sol::habitat.panel.size(), static_cast<std::size_t>(c.n_panel));
    for (int cell = 1; cell <= a.NCELL; ++cell) EXPECT_EQ(a.cell_panel(cell), c.code(cell)) << cell;
  }
  EXPECT_NE(progress().find("\n ==> Total number of Habitat Panels based on the 2DM file input is:    2\n"),
            std::string::npos)
      << progress();
  EXPECT_TRUE(shown("     Total number of Polygons and Points:          1         5\n")) << screen.str();
}

TEST_F(HabitatTest, PanelFilesRefused) {
  const std::string wrong_habitat = "Wrong Habitat Panel file: use .2DM or .SHP habitat_module";
  const struct {
    const char* name;
    std::string panel, geo;
    std::function<int(int)> panel_material, geo_material;
    std::string message;
    long code;
  } cases[] = {
      {"a mixed-case habitat extension", "panels.2Dm", "", [](int) { return 1; }, {}, wrong_habitat + ": panels.2Dm", 1},
      {"no habitat panel file", "", "", {}, {}, wrong_habitat, 1},
      {"a mixed-case geomorphic extension", "panels.2dm", "corridor.Shp", [](int) { return 1; }, [](int) { return 1; },
       "Wrong Geomorphic Panel file: use .2DM or .SHP habitat_module: corridor.Shp", 2},
      {"a habitat shapefile", "panels.shp", "", {}, {},
       "\n ERROR: Habitat Corridor Panel can only be in 2DM format at present; shapefile is to be done in the "
       "future!",
       -999},
      {"no panel", "panels.2dm", "", [](int) { return 0; }, {},
       "Stopped as number of panels, n_panel, in the 2DM file is less than 1", 0},
      {"a panel number beyond the geomorphic code", "panels.2dm", "", [](int c) { return c == 5 ? 100001 : 1; }, {},
       "Stopped in habitat_module GEOMORPHIC PANEL SIZE", 100001},
      {"no geomorphic panel", "panels.2dm", "corridor.2dm", [](int) { return 1; }, [](int) { return 0; },
       "Stopped as number of panels in the Geomorphic Corridor Panel 2DM file is less than 1", 0},
      {"more geomorphic panels", "panels.2dm", "corridor.2dm", [](int) { return 1; },
       [](int c) { return row_of(c) + 1; },
       "Number of Geomorphic Panels does not equal that of Habitat Panels; from habitat_module", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start(habtest::channel());
    sol::habitat_input.panel_file = c.panel;
    sol::habitat_input.geo_panel_file = c.geo;
    sol::case_data.panel_zero_shift = 0;
    if (c.panel_material) write_materials_2dm(c.panel, c.panel_material);
    if (c.geo_material) write_materials_2dm(c.geo, c.geo_material);
    soltest::expect_stop([&] { sol::panel_codes(a); }, c.message, c.code);
  }
}

// Each cross section takes the panel of the cell that holds its centre, less the geomorphic
// code; a centre in a cell of no panel stops the run naming the cross section.
TEST_F(HabitatTest, CrossSectionPanels) {
  start(habtest::channel());
  sol::habitat_input.panel_file = "panels.2dm";
  sol::habitat_input.geo_panel_file = "corridor.2dm";
  sol::case_data.panel_zero_shift = 0;
  write_materials_2dm("panels.2dm", [](int c) { return column_of(c) < 4 ? 1 : 2; });
  write_materials_2dm("corridor.2dm", [](int c) { return row_of(c) != 1 ? 0 : column_of(c) < 4 ? 1 : 2; });
  lay();  // centres (15, 15) .. (55, 15): x = 15, 25, 35 in panel 1, 45, 55 in panel 2
  sol::panel_codes(a);
  EXPECT_EQ(a.cell_panel(10), 1 + sol::geomorphic_code);  // inside the corridor
  EXPECT_EQ(a.cell_panel(3), 1);                          // outside it
  sol::cross_section_panels(a);
  std::vector<int> ids;
  for (const sol::CrossSection& s : sol::habitat.xs) ids.push_back(s.ID_PANEL);
  EXPECT_EQ(ids, (std::vector<int>{1, 1, 1, 2, 2}));

  // the centre of cross section 3 (35, 15) in a cell of no panel
  a.cell_panel(11) = 0;
  soltest::expect_stop([&] { sol::cross_section_panels(a); },
                       "You need to shorten left-right lines to match the habitat panel input and rerun the case! "
                       "XS_ID is the error code",
                       3);
  EXPECT_TRUE(shown(" *** Error Stop: a XS Center is not within a Panel.")) << screen.str();

  // no cross section at all: nothing to give a panel its run
  sol::habitat.xs.clear();
  soltest::expect_stop([&] { sol::cross_section_panels(a); },
                       "Stopped in habitat_module: no cross section lies in the 2D mesh; the panels need at least one",
                       0);
}

// Cross sections at stations 0, 10, 20, ... along y = 15, their thalweg on the centre line.
void cross_sections_of_panels(const std::vector<int>& ids) {
  sol::habitat.xs.clear();
  for (std::size_t k = 0; k < ids.size(); ++k) {
    sol::CrossSection& s = sol::habitat.xs.emplace_back();
    s.Dis_to_Dam = 10.0 * static_cast<double>(k);
    s.X_center = s.X_thalweg = 5.0 + s.Dis_to_Dam;
    s.Y_center = s.Y_thalweg = 15.0;
    s.N_Channel = 1;
    s.ID_PANEL = ids[k];
  }
}

TEST_F(HabitatTest, PanelRuns) {
  const std::string unclosed = " *** Error Message\n     Either less than 2 XSs are found within Panel ID = ";
  const struct {
    const char* name;
    std::vector<int> ids;
    int n_panel;
    std::vector<std::array<int, 2>> runs;  // first and last cross section of each panel
    std::string lines;                     // the progress lines of the runs
    std::vector<int> unclosed;             // panels reported on the screen
    bool warned;
  } cases[] = {
      {"in order", {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}, 2, {{1, 6}, {6, 11}}, "       1       6\n       2       6\n", {},
       false},
      {"fewer than 5", {1, 1, 2, 2, 2, 2, 2, 2}, 2, {{1, 3}, {3, 8}}, "       1       3\n       2       6\n", {}, true},
      {"one panel", {1, 1, 1, 1, 1}, 1, {{1, 5}}, "       1       5\n", {}, false},
      {"panel 3 after panel 1", {1, 1, 1, 1, 1, 3, 3, 3, 3, 3}, 3, {{0, 0}, {0, 0}, {6, 10}},
       "       1       0\n       2       0\n       3       5\n", {1, 2}, true},
      {"the last panel in the last cross section only", {1, 1, 1, 1, 1, 2}, 2, {{1, 6}, {0, 0}},
       "       1       6\n       2       0\n", {2}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sol::habitat.n_panel = c.n_panel;
    sol::habitat.panel.assign(static_cast<std::size_t>(c.n_panel), {});
    cross_sections_of_panels(c.ids);
    sol::panel_runs();
    for (int p = 1; p <= c.n_panel; ++p) {
      EXPECT_EQ(sol::panel_record(p).run_first, c.runs[static_cast<std::size_t>(p - 1)][0]) << p;
      EXPECT_EQ(sol::panel_record(p).run_last, c.runs[static_cast<std::size_t>(p - 1)][1]) << p;
    }
    EXPECT_NE(progress().find("\n ===> Panel_ID  Number_of_XS_in_the_Panel:\n" + c.lines), std::string::npos)
        << progress();
    for (int p = 1; p <= c.n_panel; ++p) {
      const bool reported = std::find(c.unclosed.begin(), c.unclosed.end(), p) != c.unclosed.end();
      EXPECT_EQ(shown(unclosed + zan::fmt_I(p, 4) + " Reduce XS interval & run again\n"
                      "     Or your Panel ID is not listed consecutively from upstream to downstream\n"),
                reported)
          << p << screen.str();
    }
    EXPECT_EQ(shown(" ========== WARNING ==========\n Number of Cross Sections contained by a Panel is less than 5 "
                    "in at least one panel!\n"),
              c.warned)
        << screen.str();
  }
}

// The values of a run: the water-surface slope between its ends, the thalweg length over the
// run's length, the thalweg's changes of side of the centre line, the chord.
TEST_F(HabitatTest, ValuesOfARun) {
  using namespace sol::panel_col;
  const struct {
    const char* name;
    std::vector<double> y_thalweg;  // of cross sections 1 .. 5
    int dry;                        // a cross section without channels; 0 none
    int first, last;                // the run
    double sinuosity, crossings, slope;
  } cases[] = {
      {"the thalweg on the centre line", {15, 15, 15, 15, 15}, 0, 1, 5, 1.0, 0, 0.001},
      {"a thalweg switching sides", {18, 12, 12, 18, 18}, 0, 1, 5, (20 + 2 * std::hypot(10.0, 6.0)) / 40, 2, 0.001},
      {"the last cross section", {15, 15, 15, 12, 18}, 0, 2, 5,
       (10 + std::hypot(10.0, 3.0) + std::hypot(10.0, 6.0)) / 30, 1, 0.001},
      {"a dry last cross section", {15, 15, 15, 15, 15}, 5, 1, 5, 1.0, 0, 0.001},
      {"an unclosed run", {18, 12, 12, 18, 18}, 0, 0, 0, 0.0, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    cross_sections_of_panels({1, 1, 1, 1, 1});
    for (int k = 1; k <= 5; ++k) {
      sol::CrossSection& s = sol::cross_section(k);
      s.Y_thalweg = c.y_thalweg[static_cast<std::size_t>(k - 1)];
      s.WSE_avg = 10.0 - 0.001 * s.Dis_to_Dam;
      if (k == c.dry) {
        s.N_Channel = 0;
        s.WSE_avg = 0.0;
      }
    }
    sol::habitat.n_panel = 1;
    sol::habitat.panel.assign(1, {});
    sol::Panel& P = sol::panel_record(1);
    P.run_first = c.first;
    P.run_last = c.last;
    sol::panel_run_values(1);
    EXPECT_NEAR(P.col(Sinuosity), c.sinuosity, 1e-14);
    EXPECT_EQ(P.col(Crossover), c.crossings);
    EXPECT_NEAR(P.col(WSE_slp), c.slope, 1e-15);
    if (c.first > 0 && c.last > c.first) {
      EXPECT_EQ(P.chord_dx, 10.0 * (c.last - c.first));
      const auto y = [&](int k) { return c.y_thalweg[static_cast<std::size_t>(k - 1)]; };
      EXPECT_EQ(P.chord_dy, y(c.last) - y(c.first));
    } else {
      EXPECT_EQ(P.chord_dx, 0.0);
      EXPECT_EQ(P.chord_dy, 0.0);
    }
  }
  // a run of no length: equal stations
  SetUp();
  cross_sections_of_panels({1, 1, 1});
  for (sol::CrossSection& s : sol::habitat.xs) {
    s.Dis_to_Dam = 0.0;
    s.WSE_avg = 5.0;
  }
  sol::habitat.n_panel = 1;
  sol::habitat.panel.assign(1, {});
  sol::panel_record(1).run_first = 1;
  sol::panel_record(1).run_last = 3;
  sol::panel_run_values(1);
  EXPECT_EQ(sol::panel_record(1).col(WSE_slp), 0.0);
  EXPECT_EQ(sol::panel_record(1).col(Sinuosity), 0.0);
}

}  // namespace
