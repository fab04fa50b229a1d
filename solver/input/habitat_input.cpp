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
// plain " *** ERROR" line naming it. A line whose first word is no keyword is ignored with a
// warning naming the line and the keywords the word resembles, on the screen and (once it
// is open) in the progress file habitat_OUT.dat.
#include "solver/input/habitat_input.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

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

// The keywords of habitat_input.dat with their minimum letters, in the order they are tested;
// the minimums keep any word from matching two of them.
struct HabitatKeyword {
  const char* word;
  int nmin;
};
enum HabitatKey { key_none = -1, key_rst, key_panel, key_xs, key_format, key_fry, key_pst, key_adult, key_riparian,
                  key_topo, key_cover, key_end };
constexpr HabitatKeyword habitat_keywords[] = {{"RST_FILE", 3},  {"PANEL_FILE", 7}, {"XS_INFO", 7},
                                               {"2D_FORMAT", 7}, {"HAB_FRY", 7},    {"HAB_PST", 7},
                                               {"HAB_ADULT", 6}, {"RIPARIAN", 3},   {"TOPO_FEATURES", 7},
                                               {"DIS_TO_COVER", 10}, {"END", 3}};

int keyword_of(const std::string& first_word) {
  for (int k = 0; k < static_cast<int>(std::size(habitat_keywords)); ++k)
    if (match_keyword(first_word, habitat_keywords[k].word, habitat_keywords[k].nmin)) return k;
  return key_none;
}

// The fewest insertions, deletions, replacements and swaps of two neighbouring letters that
// turn a into b (HAB_FYR is one swap from HAB_FRY).
std::size_t spelling_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The keywords a word that matches none is nearest to: by its spelling against the whole
// keyword, or against as many of the keyword's first letters as the word has (a keyword cut
// below its minimum). A word of 3 letters or fewer must be such a cut exactly; longer ones
// may be one letter away, and from 6 letters on two. Nearest first; ties in table order.
std::vector<const HabitatKeyword*> keywords_resembling(std::string_view word) {
  const std::string w = zan::upcased(word);
  const std::size_t allowed = w.size() <= 3 ? 0 : w.size() <= 5 ? 1 : 2;
  std::vector<const HabitatKeyword*> nearest;
  std::size_t best = allowed + 1;
  for (const HabitatKeyword& k : habitat_keywords) {
    const std::string_view key = k.word;
    std::size_t d = spelling_distance(w, key);
    if (w.size() < key.size()) d = std::min(d, spelling_distance(w, key.substr(0, w.size())));
    if (d > allowed || d > best) continue;
    if (d < best) nearest.clear();
    best = d;
    nearest.push_back(&k);
  }
  return nearest;
}

// A line whose first word is no keyword is ignored, as the file's rules say, but not without
// a word: a misspelt keyword would otherwise leave its values at 0 (no fry habitat, say)
// and the run would end as if all were well. The warning goes to the screen now and to the
// progress file once it is open.
void ignored_line(const std::string& first_word) {
  std::vector<std::string>& out = habitat_input.warnings;
  const std::size_t first = out.size();
  out.push_back("");
  out.push_back(" *** WARNING: " + zan::unit_place(unit) + " is ignored: its first word, " + first_word +
                ", is no keyword");
  out.push_back("     " + std::string(zan::trim(word_reader.aline)));
  const std::vector<const HabitatKeyword*> near = keywords_resembling(first_word);
  if (!near.empty()) {
    std::string words, letters;
    for (std::size_t i = 0; i < near.size(); ++i) {
      const char* joint = i == 0 ? "" : i + 1 == near.size() ? " and " : ", ";
      words += joint + std::string(near[i]->word);
      letters += joint + std::to_string(near[i]->nmin);
    }
    out.push_back("     " + first_word + (near.size() == 1 ? " resembles the keyword " : " resembles the keywords ") +
                  words + ", which may be shortened to no fewer than " + letters + " letters");
  }
  for (std::size_t i = first; i < out.size(); ++i) zan::say(out[i]);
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
    const int k = keyword_of(w[0]);
    switch (k) {
      case key_none:
        ignored_line(w[0]);
        break;
      case key_rst:
        rst_files(n, w);
        break;
      case key_panel:
        panel_file(n, w);
        break;
      case key_xs:
        xs_info(n, w);
        break;
      case key_format:
        map_format(n, w);
        break;
      case key_fry:
        fish_limits(n, w, h.fry, "HAB_FRY V_max H_max D_Cover_Max are needed", "D_Cover_Max");
        break;
      case key_pst:
        fish_limits(n, w, h.pst, "HAB_PST V_max H_max D_Cover_max are needed", "D_Cover_max");
        break;
      case key_adult:
        if (n < 3) error_stop("HAB_ADULT H UNIT are needed", n);
        h.adult_H =
            length_in_metres(not_negative(w, 2, n, "H", "the depth of adult habitat is 0 or above"), word(w, 3));
        break;
      case key_riparian:
        if (n < 4) error_stop("RIPARIAN H1 H2 UNIT are needed", n);
        h.riparian_H1 = length_in_metres(real_word(w, 2), word(w, 4));
        h.riparian_H2 = length_in_metres(real_word(w, 3), word(w, 4));
        if (h.riparian_H1 > h.riparian_H2)
          error_stop(word(w, 1) + " H1 " + word(w, 2) + " lies above H2 " + word(w, 3) + " at " +
                         zan::unit_place(unit) + ": the riparian band runs from H1 up to H2 above the water surface",
                     n);
        break;
      case key_topo:
        if (n < 3) error_stop("TOPO_FEATURE DIS UNIT are needed", n);
        h.topo_DIS = length_in_metres(
            not_negative(w, 2, n, "DIS", "the distance of a dry bank cell to a cross section is 0 or above"),
            word(w, 3));
        break;
      case key_cover:
        dis_to_cover(n, w);
        break;
      case key_end:
        break;
      default:
        error_stop("Stopped in read_habitat_input KEYWORD", k);
    }
    if (k == key_end) break;
  }
  zan::unit_close(unit);
  refuse_missing_keywords();
  // the panel 2DM readers shift panel ids that start at 0 when the flag is 1
  case_data.panel_zero_shift = h.panel_flag;
}

void write_habitat_input_warnings(int unit_out) {
  for (const std::string& line : habitat_input.warnings) zan::unit_write(unit_out, line);
}

}  // namespace sol
