// The habitat panels. Panel files are told apart by their names: NO_PANEL (the first eight
// characters), an ending ".2DM" or ".2dm", or ".SHP" or ".shp" (the geomorphic corridor
// only); any other ending, in mixed case too, is refused. A habitat panel 2DM file gives each
// element its panel as its material (0: in no panel; with the panel flag 1 a file whose
// materials start at 0 is shifted by one). The geomorphic corridor counts a cell when the
// geomorphic 2DM gives it any material of 1 or more, or when a shapefile polygon holds its
// centre; an empty geomorphic name makes the whole habitat corridor geomorphic.
// Progress file: the panel counts of the 2DM files (A,I4) and, under " ===> Panel_ID
// Number_of_XS_in_the_Panel:", each panel and the cross sections of its run (2I8).
#include "solver/habitat/panels.hpp"

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "solver/habitat/shapefile.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_2dm.hpp"
#include "solver/input/read_input2.hpp"

namespace sol {

namespace {

bool names_no_panel(std::string_view name) { return name.starts_with("NO_PANEL"); }

bool name_ends_in(std::string_view name, std::string_view upper, std::string_view lower) {
  const std::string_view n = zan::trim_right(name);
  return n.ends_with(upper) || n.ends_with(lower);
}

// Adds geomorphic_code to the codes of the habitat panel cells inside the geomorphic corridor.
void geomorphic_corridor(const HabitatArrays& a, std::span<int> code) {
  const std::string& name = habitat_input.geo_panel_file;
  if (zan::trim_right(name).empty()) {
    for (int& c : code)
      if (c >= 1) c += geomorphic_code;
  } else if (names_no_panel(name)) {
    return;
  } else if (name_ends_in(name, ".2DM", ".2dm")) {
    zan::say("");
    zan::say(" ==> Start Reading Geomorphic Corridor Panel from a 2DM file");
    std::vector<int> geo(code.size());
    int count = 0;
    read_2dm(mode_materials, {}, {}, a.LCLVT1.all(), a.LCLVT2.all(), geo, count, name);
    if (count < 1)
      error_stop("Stopped as number of panels in the Geomorphic Corridor Panel 2DM file is less than 1", count);
    zan::unit_write(unit_inf, "");
    zan::unit_write(
        unit_inf,
        zan::ffmt("(A,I4)", " ==> Total number of Geomorphic Corridor Panels based on the 2DM file input is: ", count));
    if (count != habitat.n_panel)
      error_stop("Number of Geomorphic Panels does not equal that of Habitat Panels; from habitat_module", count);
    for (std::size_t c = 0; c < code.size(); ++c)
      if (code[c] >= 1 && geo[c] >= 1) code[c] += geomorphic_code;
  } else if (name_ends_in(name, ".SHP", ".shp")) {
    zan::say("");
    zan::say(" ==> Start Reading Geomorphic Corridor Panel from a shapefile");
    ShapefileStream shp;
    std::vector<ShpPolygon> polygons;
    read_shapefile(name, shp);
    read_shapefile_polygonz(shp, polygons);
    const double g = run.GSCALE;  // the polygons are in mesh units
    for (int c = 1; c <= a.NCELL; ++c) {
      int& k = code[static_cast<std::size_t>(c - 1)];
      if (k >= 1 && find_polygon(g * a.CELL_X(c), g * a.CELL_Y(c), polygons) >= 1) k += geomorphic_code;
    }
  } else {
    error_stop("Wrong Geomorphic Panel file: use .2DM or .SHP habitat_module: " + name, 2);
  }
}

}  // namespace

void panel_codes(const HabitatArrays& a) {
  const HabitatInput& h = habitat_input;
  const std::span<int> code = a.cell_panel.all().first(static_cast<std::size_t>(a.NCELL));
  int& n_panel = habitat.n_panel;
  const bool no_panel = names_no_panel(h.panel_file);
  if (no_panel) {
    zan::say("");
    zan::say(" ==> No PANEL output is requested");
    zan::say(
        "     NOTE: Some XS and 2D output parameters may not make sense since PANEL is not used (e.g., Topo_dH for "
        "2D)");
    n_panel = 1;
    std::fill(code.begin(), code.end(), 1 + geomorphic_code);
  } else if (name_ends_in(h.panel_file, ".2DM", ".2dm")) {
    zan::say("");
    zan::say(" ==> Start Reading Habitat Corridor Panel from a 2DM file");
    read_2dm(mode_materials, {}, {}, a.LCLVT1.all(), a.LCLVT2.all(), code, n_panel, h.panel_file);
    if (n_panel < 1) error_stop("Stopped as number of panels, n_panel, in the 2DM file is less than 1", n_panel);
    // a panel number beyond it would read as a cell of a lower panel in the geomorphic corridor
    if (n_panel > geomorphic_code) error_stop("Stopped in habitat_module GEOMORPHIC PANEL SIZE", n_panel);
    zan::unit_write(unit_inf, "");
    zan::unit_write(
        unit_inf, zan::ffmt("(A,I4)", " ==> Total number of Habitat Panels based on the 2DM file input is: ", n_panel));
  } else if (name_ends_in(h.panel_file, ".SHP", ".shp")) {
    plain_stop(
        "\n ERROR: Habitat Corridor Panel can only be in 2DM format at present; shapefile is to be done in the "
        "future!");
  } else {
    error_stop("Wrong Habitat Panel file: use .2DM or .SHP habitat_module" +
                   (h.panel_file.empty() ? std::string() : ": " + h.panel_file),
               1);
  }
  // NO_PANEL already puts every cell inside the corridor, whatever the geomorphic name says
  if (!no_panel) geomorphic_corridor(a, code);
  habitat.panel.assign(static_cast<std::size_t>(n_panel), Panel{});
}

void cross_section_panels(const HabitatArrays& a) {
  if (habitat.xs.empty())
    error_stop("Stopped in habitat_module: no cross section lies in the 2D mesh; the panels need at least one", 0);
  for (CrossSection& s : habitat.xs) s.ID_PANEL = 0;
  const MeshView m = habitat_mesh(a);
  for (int k = 1; k <= static_cast<int>(habitat.xs.size()); ++k) {
    CrossSection& s = cross_section(k);
    const int c = find_cell(habitat.cells, m, s.X_center, s.Y_center);
    if (c == 0) error_stop("Stopped in habitat_module: XS Center is not within the 2D Mesh!", k);
    const int code = a.cell_panel(c);
    if (code <= 0) {
      zan::say("");
      zan::say(
          " *** Error Stop: a XS Center is not within a Panel. It maybe due to left-right boundary lines used to "
          "define XS is outside the panel!");
      error_stop(
          "You need to shorten left-right lines to match the habitat panel input and rerun the case! XS_ID is the "
          "error code",
          k);
    }
    s.ID_PANEL = panel_of_code(code);
  }
}

void panel_runs() {
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, " ===> Panel_ID  Number_of_XS_in_the_Panel:");
  const int N = static_cast<int>(habitat.xs.size()), n = habitat.n_panel;
  int fewest = INT_MAX;
  for (int p = 1; p <= n; ++p) {
    int state = 0, first = 0, last = 0;
    for (int k = 1; k <= N && state != 2; ++k) {
      const int id = cross_section(k).ID_PANEL;
      if (state == 0 && id == p) {
        first = k;
        state = 1;
      } else if (p == n && k == N) {
        if (state == 1) {
          last = N;
          state = 2;
        }
      } else if (id == p + 1 && state == 1) {
        last = k;
        state = 2;
      }
    }
    if (state != 2) {
      zan::say("");
      zan::say(" *** Error Message");
      zan::say(zan::ffmt("(A,I4,A)", "     Either less than 2 XSs are found within Panel ID = ", p,
                         " Reduce XS interval & run again"));
      zan::say("     Or your Panel ID is not listed consecutively from upstream to downstream");
      first = last = 0;  // no run: its values stay 0
    }
    Panel& P = panel_record(p);
    P.run_first = first;
    P.run_last = last;
    const int count = state == 2 ? last - first + 1 : 0;
    zan::unit_write(unit_inf, zan::ffmt("(2I8)", p, count));
    panel_run_values(p);
    fewest = std::min(fewest, count);
  }
  if (fewest < 5) {
    zan::say("");
    zan::say(" ========== WARNING ==========");
    zan::say(" Number of Cross Sections contained by a Panel is less than 5 in at least one panel!");
    zan::say(" Some Panel parameters which use XS parameters will not be reliable");
    zan::say(" You are recommended to reduce the XS interval to increase XS accuracy");
  }
}

void panel_setup(const HabitatArrays& a) {
  panel_codes(a);
  cross_section_panels(a);
  panel_runs();
}

}  // namespace sol
