// habitat_input.dat, the control file of a habitat run, and what it holds: the restart files
// (the first is the flow field analysed and names the case), the panel files, the cross-section
// lines and their spacing, the map file's form and units, the fish limits, the riparian band,
// the terrain distance and the cover files. Read once, before any other file of the run.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace sol {

inline constexpr int max_rst_files = 40;     // restart file names of RST_FILE
inline constexpr int xs_mode_files = 3;      // LEFT, RIGHT and CENTER line files
inline constexpr int xs_mode_same = 4;       // the first three nodestrings of the habitat panel 2DM file
inline constexpr int habitat_map_zanc = 1;   // habitat_ZANC.dat
inline constexpr int habitat_map_tec = 2;    // habitat_TEC.dat
inline constexpr int habitat_unit_si = 1;
inline constexpr int habitat_unit_english = 2;

// Speed, depth and cover limits of a life stage.
struct FishLimits {
  double V_max = 0.0;        // largest velocity [m/s]
  double H_max = 0.0;        // largest depth [m]
  double D_Cover_Max = 0.0;  // largest distance to cover [m]
};

struct HabitatInput {
  std::array<std::string, max_rst_files> RST_FILES;  // restart files, left-adjusted; blank: none
  std::string panel_file;      // habitat panel file, or "NO_PANEL"; empty: PANEL_FILE not given
  std::string geo_panel_file;  // geomorphic panel file; blank with one name; "NO_PANEL"
  int panel_flag = 0;          // 1: panel ids of the 2DM file may start at 0 (1 once PANEL_FILE is given)
  int xs_mode = xs_mode_same;
  std::string Left_filename, Right_filename, Center_filename;  // line files of xs_mode 3
  int np_left = 0, np_right = 0, np_center = 0;  // data lines of the three line files
  double D_interval = -1.0;    // spacing of the cross sections along the CENTER line [m]
  int map_form = habitat_map_zanc;
  int unit_system = 0;         // 1 SI, 2 English; 0 while 2D_FORMAT is not read
  FishLimits fry, pst;         // fry and pre-smolt
  double adult_H = 0.0;        // adult habitat depth [m]
  double riparian_H1 = 0.0, riparian_H2 = 0.0;  // riparian band heights [m]
  double topo_DIS = 0.0;       // topographic distance [m]
  std::string cover_shapefile;  // "NO_COVER" once DIS_TO_COVER is given; empty: not given
  std::string cover_2dm;        // "NO_USE" once DIS_TO_COVER is given
  // The lines read_habitat_input wrote to the screen about lines it ignored, whose first word
  // is no keyword; the progress file takes them as soon as it is open.
  std::vector<std::string> warnings;
};

inline HabitatInput habitat_input;

inline constexpr int unit_habitat_input = 91;  // habitat_input.dat while it is read
inline constexpr int unit_habitat_file = 92;   // line files and habitat files, one at a time

// Reads habitat_input.dat of the working folder, keyword lines up to END or the end of the file
// (keywords abbreviated down to their minimum, any case); every named file must exist. A file
// that leaves out XS_INFO, 2D_FORMAT, PANEL_FILE or DIS_TO_COVER, or gives a spacing of 0 or
// less, is refused: the analysis could not finish without them. A line whose first word is
// no keyword is ignored with a warning that names it and the keywords its word resembles.
void read_habitat_input();

// Writes the warnings of read_habitat_input to `unit` (the progress file habitat_OUT.dat).
void write_habitat_input_warnings(int unit);

}  // namespace sol
