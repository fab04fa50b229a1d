// read_habitat_input: habitat_input.dat, one keyword line after the other up to END (the rest
// is never read) or the end of the file; words split at blanks, commas and TABs; comment lines
// begin with "//", "!" or "***". A keyword may be cut down to its minimum letters, any case:
//   RST_FILE (3)       name1 [name2 ...]            restart files, each must exist
//   PANEL_FILE (7)     NO_PANEL | habitat [geomorphic [flag 0/1]]
//   XS_INFO (7)        SAME D_interval | left right center D_interval   (D_interval [m] > 0)
//   2D_FORMAT (7)      TEC|ZANC  SI|EN
//   HAB_FRY (7), HAB_PST (7)  V_max [m/s] H_max [m] D_Cover_Max [m], none below 0
//   HAB_ADULT (6) H unit, RIPARIAN (3) H1 H2 unit, TOPO_FEATURES (7) DIS unit: FT, FEET or
//                      FOOT divide by the feet per metre, any other word is metres; H and
//                      DIS not below 0, H1 not above H2
//   DIS_TO_COVER (10)  NO_COVER | shapefile [2DM file]
//   END (3)
// Too few words, and values out of their range, stop the run naming the keyword (code the
// word count), the latter with the value and the line; a missing file stops it with the
// plain " *** ERROR" line naming it.
#include "solver/input/habitat_input.hpp"

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/read_aline.hpp"

namespace sol {

namespace {

constexpr int unit = unit_habitat_input;

const std::string& word(const WordList& w, int k) { return w[static_cast<std::size_t>(k - 1)]; }

double real_word(const WordList& w, int k) { return rread(word(w, k), unit); }

// A length read with its unit word: FT, FEET or FOOT (exactly, any case) mean feet.
double length_in_metres(double value, const std::string& unit_word) {
  const std::string u = zan::upcased(unit_word);
  return u == "FT" || u == "FEET" || u == "FOOT" ? value / zan::feet_per_metre : value;
}

void rst_files(int n, const WordList& w) {
  if (n < 2) error_stop("RST_FILES: at least 1 RST file is needed", n);
  for (int k = 2; k <= n; ++k) {
    std::string& name = habitat_input.RST_FILES[static_cast<std::size_t>(k - 2)];
    name = word(w, k);
    if (!zan::file_exists(name)) plain_stop("\n *** ERROR: RST file does not exist! name: " + name);
  }
}

void panel_file(int n, const WordList& w) {
  HabitatInput& h = habitat_input;
  if (n < 2) error_stop("One or two entries are needed after PANEL_FILE", n);
  h.panel_flag = 1;
  if (match_keyword(word(w, 2), "NO_PANEL", 6)) {
    h.panel_file = h.geo_panel_file = "NO_PANEL";
    return;
  }
  h.panel_file = word(w, 2);
  if (!zan::file_exists(h.panel_file))
    plain_stop(" *** ERROR: Habitat Panel file does not exist! name: " + h.panel_file);
  h.geo_panel_file.clear();
  if (n >= 3) {
    h.geo_panel_file = word(w, 3);
    if (!zan::file_exists(h.geo_panel_file))
      plain_stop(" *** ERROR: Geomorphic Panel File does not exist! name: " + h.geo_panel_file);
  }
  if (n >= 4) {
    int err = 0;
    h.panel_flag = zan::word_to_int(word(w, 4), err);
    if (h.panel_flag != 0 && h.panel_flag != 1)
      error_stop("0 or 1 should be appended to the panel file name", h.panel_flag);
  }
}

// The data lines of a line file (comment and blank lines do not count).
int count_points(const std::string& name, const char* side, const char* side_name) {
  if (!zan::file_exists(name))
    plain_stop("\n *** ERROR: The " + std::string(side) + "_filename for channel " + side_name +
               " data does not exist! name: " + name);
  if (!zan::unit_open(unit_habitat_file, name, zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open Channel " + std::string(side) + " file");
  WordList w;
  int nw = 0, ieof = 0, points = 0;
  for (;;) {
    read_aline(nw, w, unit_habitat_file, ieof);
    if (ieof == 1) break;
    ++points;
  }
  zan::unit_close(unit_habitat_file);
  return points;
}

void xs_info(int n, const WordList& w) {
  HabitatInput& h = habitat_input;
  if (n < 3) error_stop("XS_INFO  FILE_NAME  INTERVAL are needed", n);
  // a spacing of 0 or less would lay cross sections without end
  const auto spacing = [&](int k) {
    h.D_interval = real_word(w, k);
    if (!(h.D_interval > 0.0)) error_stop("XS_INFO: the interval D_interval must be above 0", n);
  };
  if (match_keyword(word(w, 2), "SAME", 4)) {
    h.xs_mode = xs_mode_same;
    spacing(3);
    return;
  }
  h.xs_mode = xs_mode_files;
  if (n < 5) error_stop("XS_INFO Left_filename Right_filename Center_filename D_interval are needed", n);
  h.Left_filename = word(w, 2);
  h.Right_filename = word(w, 3);
  h.Center_filename = word(w, 4);
  spacing(5);
  h.np_left = count_points(h.Left_filename, "LEFT", "left edge");
  h.np_right = count_points(h.Right_filename, "RIGHT", "right edge");
  h.np_center = count_points(h.Center_filename, "CENTER", "center line");
}

void map_format(int n, const WordList& w) {
  HabitatInput& h = habitat_input;
  if (n < 3) error_stop("2D_FORMAT FORM UNIT are needed", n);
  if (match_keyword(word(w, 2), "TECPLOT", 3))
    h.map_form = habitat_map_tec;
  else if (match_keyword(word(w, 2), "ZANC", 4))
    h.map_form = habitat_map_zanc;
  else
    error_stop("TEC or ZANC is needed for the 2D FORMAT", n);
  if (match_keyword(word(w, 3), "SI", 2))
    h.unit_system = habitat_unit_si;
  else if (match_keyword(word(w, 3), "ENGLISH", 2))
    h.unit_system = habitat_unit_english;
  else
    error_stop("SI or EN is needed for the UNIT #3", n);
}

// Value k of the line, which must not be negative: a negative limit, depth or distance would
// leave no cell to count, and the run would report 0 m2 without a word.
double not_negative(const WordList& w, int k, int n, const std::string& what, const char* rule) {
  const double v = real_word(w, k);
  if (v < 0.0)
    error_stop(word(w, 1) + " " + what + " " + word(w, k) + " is below 0 at " + zan::unit_place(unit) + ": " + rule,
               n);
  return v;
}

void fish_limits(int n, const WordList& w, FishLimits& limits, const char* message, const char* cover) {
  if (n < 4) error_stop(message, n);
  constexpr const char* rule = "the speed, depth and cover distance limits of a life stage are 0 or above";
  limits.V_max = not_negative(w, 2, n, "V_max", rule);
  limits.H_max = not_negative(w, 3, n, "H_max", rule);
  limits.D_Cover_Max = not_negative(w, 4, n, cover, rule);
}

void dis_to_cover(int n, const WordList& w) {
  HabitatInput& h = habitat_input;
  if (n < 2) error_stop("NO_COVER or one to two additional entries are needed", n);
  h.cover_shapefile = "NO_COVER";
  h.cover_2dm = "NO_USE";
  if (match_keyword(word(w, 2), "NO_COVER", 6)) return;
  h.cover_shapefile = word(w, 2);
  if (!zan::file_exists(h.cover_shapefile))
    plain_stop("\n *** ERROR: The SHAPEfile for Distance_to_Cover computation does not exist! name: " +
               h.cover_shapefile);
  if (n >= 3) {
    h.cover_2dm = word(w, 3);
    if (!zan::file_exists(h.cover_2dm))
      plain_stop(" *** ERROR: The 2DM file for Vegetation Cover does not exist! name: " + h.cover_2dm);
  }
}

// Every run needs these keywords: without them it would fail only after the cross sections
// were written (the panel step, the cover step, or the map file, leaving an empty map behind).
void refuse_missing_keywords() {
  const HabitatInput& h = habitat_input;
  if (h.panel_file.empty()) error_stop("One or two entries are needed after PANEL_FILE", 0);
  if (h.D_interval == -1.0) error_stop("XS_INFO  FILE_NAME  INTERVAL are needed", 0);
  if (h.unit_system == 0) error_stop("2D_FORMAT FORM UNIT are needed", 0);
  if (h.cover_shapefile.empty()) error_stop("NO_COVER or one to two additional entries are needed", 0);
}

}  // namespace

void read_habitat_input() {
  zan::say("");
  zan::say(" ==> Start Reading habitat_input.dat file");
  if (!zan::unit_open(unit, "habitat_input.dat", zan::FileStatus::old))
    plain_stop("\n *** ERROR: unable to open habitat_input.dat file");
  HabitatInput& h = habitat_input;
  h = HabitatInput{};
  WordList w;
  int n = 0, ieof = 0;
  for (;;) {
    read_aline(n, w, unit, ieof);
    if (ieof == 1) break;
    const std::string& key = w[0];
    if (match_keyword(key, "RST_FILE", 3)) rst_files(n, w);
    if (match_keyword(key, "PANEL_FILE", 7)) panel_file(n, w);
    if (match_keyword(key, "XS_INFO", 7)) xs_info(n, w);
    if (match_keyword(key, "2D_FORMAT", 7)) map_format(n, w);
    if (match_keyword(key, "HAB_FRY", 7))
      fish_limits(n, w, h.fry, "HAB_FRY V_max H_max D_Cover_Max are needed", "D_Cover_Max");
    if (match_keyword(key, "HAB_PST", 7))
      fish_limits(n, w, h.pst, "HAB_PST V_max H_max D_Cover_max are needed", "D_Cover_max");
    if (match_keyword(key, "HAB_ADULT", 6)) {
      if (n < 3) error_stop("HAB_ADULT H UNIT are needed", n);
      h.adult_H = length_in_metres(not_negative(w, 2, n, "H", "the depth of adult habitat is 0 or above"), word(w, 3));
    }
    if (match_keyword(key, "RIPARIAN", 3)) {
      if (n < 4) error_stop("RIPARIAN H1 H2 UNIT are needed", n);
      h.riparian_H1 = length_in_metres(real_word(w, 2), word(w, 4));
      h.riparian_H2 = length_in_metres(real_word(w, 3), word(w, 4));
      if (h.riparian_H1 > h.riparian_H2)
        error_stop(word(w, 1) + " H1 " + word(w, 2) + " lies above H2 " + word(w, 3) + " at " + zan::unit_place(unit) +
                       ": the riparian band runs from H1 up to H2 above the water surface",
                   n);
    }
    if (match_keyword(key, "TOPO_FEATURES", 7)) {
      if (n < 3) error_stop("TOPO_FEATURE DIS UNIT are needed", n);
      h.topo_DIS = length_in_metres(
          not_negative(w, 2, n, "DIS", "the distance of a dry bank cell to a cross section is 0 or above"), word(w, 3));
    }
    if (match_keyword(key, "DIS_TO_COVER", 10)) dis_to_cover(n, w);
    if (match_keyword(key, "END", 3)) break;
  }
  zan::unit_close(unit);
  refuse_missing_keywords();
  // the panel 2DM readers shift panel ids that start at 0 when the flag is 1
  case_data.panel_zero_shift = h.panel_flag;
}

}  // namespace sol
