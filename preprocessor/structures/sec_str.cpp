// sec_str: the structures section. Weirs first: their number (FULL mode: half the WEIR
// strings), the nodestring pair of each with its optional BCDATA strings, and its
// parameter card (crest or crest-profile file, downstream level, width, direction, unit,
// TYPE or USER coefficients, HEAD). Gates next (geometry and coefficients, or a rating-curve
// file of stage and discharge), then bridges and culverts (barrel card and overtopping card,
// constant crest or crest-profile file), then the culvert crossings of the outside culvert
// program: their table or project file, the program's location (live mode), their number
// and one parameter card each. Then the pressure zones (PRESSURE nodestring pairs with
// their ceilings and overflow weirs, or a ceiling file; an empty answer: none), the
// internal links (pairs of LINK strings, the withdrawal and the release of each) and the
// flow obstructions (obstructions.hpp).
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"

#include <cmath>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/obstructions.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

// ---- steps every structure kind shares ----

constexpr int unit_crest = 36;                        // crest-profile files
// The reciprocal of 3.2808333333333333, the feet-per-metre value used further down for crossing
// levels and link rating curves. Lengths given in feet are multiplied by this one: 10 ft become
// 3.048006 m. Keep the two constants consistent, or the same level given on two kinds of card
// would end at different metres.
constexpr double feet_to_metres = 0.3048006096012192;  // UNIT EN
// A higher count stops the run. The cap is applied to weirs, gates, culverts, HY8 crossings and
// the pressure zones made of nodestring pairs.
constexpr int max_structures_of_kind = 100;

// The answer line cut to its first n characters, as the count echo keeps it.
std::string first_characters(std::size_t n) { return pd.line_buf.substr(0, std::min(n, pd.line_buf.size())); }

// The unit word is not refused here: a word that is not taken as EN gives the factor 1, so the
// lengths of the card stay as typed and count as metres. The factor multiplies, whereas the result
// of zone_unit_factor divides.
double length_factor(std::string_view word) { return key_match(word, "EN", 2) ? feet_to_metres : 1.0; }

// The index of the BCDATA label that `word` begins with; the run stops when none does.
int match_bcdata_label(std::string_view word, const char* stop) {
  // Labels are tried in their stored order and the first one that the word begins with wins. The
  // word may therefore run on after the label, but a label that is itself the beginning of a later
  // label is found first.
  for (int j = 1; j <= struc.n_bcdata; ++j) {
    const std::string_view label = zan::trim_right(struc.bcdata_label[static_cast<std::size_t>(j)]);
    if (word.size() >= label.size() && str_eq_nocase(word.substr(0, label.size()), label, label.size())) return j;
  }
  // fatal_stop does not come back, which is why no value is returned on this path. A wrong label
  // ends the run instead of asking again, unlike a wrong nodestring ID.
  fatal_stop(stop, struc.n_bcdata);
}

// The node list of nodestring `id` (entry k node k) and its count; more than 500 stop.
int copy_string(int id, std::vector<int>& nodes, const char* too_many) {
  // The id is used as an index without a test, so it must already be known to be a valid string;
  // string_id makes that test for the IDs typed on cards.
  const int n = msh.numNodesInString[static_cast<std::size_t>(id)];
  if (n > max_structure_nodes) fatal_stop(too_many, n);
  nodes = msh.nodesInString[static_cast<std::size_t>(id)];
  // Cuts the copy to entries 0..n, with entry 0 unused, so that the length of the list agrees with
  // the returned count: a string of 12 nodes leaves 13 entries.
  nodes.resize(static_cast<std::size_t>(n) + 1);
  return n;
}

// A nodestring id of a pair card: a whole number naming a nodestring of the mesh.
std::optional<int> string_id(std::string_view word) {
  // An empty result means that a message has been shown and the caller should read the card again.
  // A string without nodes is refused as well, because its average water level or flow could not
  // be formed from no nodes.
  const std::optional<int> id = answer_int(word, "Nodestring ID must be an integer");
  if (!id) return id;
  // Entry 0 of the table is unused, so the highest ID is the size less one: with 6 entries the IDs
  // 1 to 5 pass this test. The range is tested before the entry is looked up, and that order keeps
  // the index inside the table.
  if (*id < 1 || *id >= static_cast<int>(msh.numNodesInString.size()) ||
      msh.numNodesInString[static_cast<std::size_t>(*id)] < 1) {
    input_error("No nodestring of this ID in the mesh: ", word);
    return std::nullopt;
  }
  return id;
}

// The BCDATA string that word k names (NO: none) into `nodes`; its node count.
int wse_string(const WordBuf& wb, int k, std::vector<int>& nodes, const char* no_label, const char* too_many) {
  // A missing word and NO both return 0 and leave `nodes` as it was. Callers therefore empty their
  // BcDataLists first; otherwise the list of an earlier card could remain beside a count of 0.
  if (wb.nwords < k || key_match(word(wb, k), "NO", 2)) return 0;
  const int j = match_bcdata_label(word(wb, k), no_label);
  return copy_string(struc.bcdata_string[static_cast<std::size_t>(j)], nodes, too_many);
}

}  // namespace

const CrestTexts weir_crest_texts{"ZCrest file does not exist!", "unable to open ZCrest file! sec_str",
                                  "Stopped in sec_str: Number of (d Zcrest) data point exceeded 1000",
                                  "Stopped in sec_str WEIR: number of (D Zcrest) points are less than 2"};

// Reads a crest-profile file: pairs of distance (as given) and crest elevation (times f).
double weir_crest(const std::string& word, double f, CrestProfile& crest, int i, const CrestTexts& t) {
  // The profile is emptied first, so a plain number leaves no points behind. The word is tried as
  // a number before it is tried as a file name, so a file whose name reads as a number cannot be
  // given. With a profile the returned constant is 0 and the elevations are in `crest`.
  crest = CrestProfile{};
  int err = 0;
  const double zc = zan::word_to_real(word, err);
  if (err == 0) return zc * f;
  read_crest_profile(word, f, crest, i, t);
  return 0.0;
}

// Word k names the type, and the result is in the order Cw, a, b. The last two enter the
// submergence factor (1 - r^a)^b: for SHARP and r = 0.5 this is (1 - 0.5^1.5)^0.385, about 0.845.
std::optional<std::array<double, 3>> named_weir_coefficients(const WordBuf& wb, int k, std::string_view wrong_type) {
  struct Row {
    const char* type;
    std::array<double, 3> Cw_a_b;
  };
  static constexpr Row rows[] = {{"PAVED", {0.544, 16.4, 0.432}}, {"GRAVEL", {0.544, 15.4, 0.608}},
                                 {"SINGLE", {0.577, 7.25, 0.5}},  {"DOUBLE", {0.52, 7.25, 0.5}},
                                 {"SHARP", {0.544, 1.5, 0.385}},  {"BROAD", {0.544, 7.25, 0.5}}};
  // Four letters are the least that is accepted for a type, and the rows are tried from the top. A
  // new type has to differ from the others within its first four letters to stay reachable.
  for (const Row& r : rows)
    if (key_match(word(wb, k), r.type, 4)) return r.Cw_a_b;
  input_error(wrong_type);
  return std::nullopt;
}

// Word k is USER itself, and the three numbers follow it at k+1 to k+3. The caller passes the
// refusal text because the number of words needed depends on where TYPE stands: 10 on a weir card
// with k = 7, 8 on a link card with k = 5.
std::optional<std::array<double, 3>> user_weir_coefficients(const WordBuf& wb, int k, std::string_view too_few) {
  if (wb.nwords < k + 3) {
    input_error(too_few);
    return std::nullopt;
  }
  // The second argument of answer_reals is the number of words to skip, not the first word to
  // read: with k = 7 it reads words 8, 9 and 10. The same holds for every call of it in this
  // section.
  const std::optional<std::vector<double>> v = answer_reals(wb, k, 3, "USER CW a b must be numbers");
  if (!v) return std::nullopt;
  // (1 - r^a)^b is no number for an a of 0 or below, and b of 0 or below gives no submergence
  if (!((*v)[1] > 0.0 && (*v)[2] > 0.0)) {
    // The condition is written as "not both above 0", so a value that is not a number is refused
    // along with zero and negative ones.
    input_error("USER a and b must be above 0, Try again");
    return std::nullopt;
  }
  return std::array<double, 3>{(*v)[0], (*v)[1], (*v)[2]};
}

// Fills `crest` with the points of the file from entry 1 on. Only the elevations are multiplied by
// f; the distances stay as the file gives them. Every failure here stops the run, so a caller that
// gets control back has at least two points.
void read_crest_profile(const std::string& name, double f, CrestProfile& crest, int i, const CrestTexts& t) {
  if (!zan::file_exists(name)) {
    show({"", t.name_line + name});
    fatal_stop(t.missing, 6);
  }
  if (!zan::unit_open(unit_crest, name, zan::FileStatus::old)) fatal_stop(t.unopened, i);
  TableFile file{unit_crest, name};
  crest = CrestProfile{};
  // Entry 0 is a filler of 0, which keeps point k at entry k. Anything that searches the
  // elevations has to begin at entry 1, or the filler would count as a crest at 0 m.
  crest.d.assign(1, 0.0);
  crest.Zcrest.assign(1, 0.0);
  double pair[2] = {0.0, 0.0};
  // A file without rows after its header leaves the count at 0 and so ends in the same stop as a
  // file with a single point.
  if (skip_table_header(file)) {
    while (read_table_row(file, pair)) {
      // Tested before the point is added, so a file with exactly max_crest_points rows is accepted
      // and the next row stops the run.
      if (crest.n == max_crest_points) fatal_stop(t.too_many, i);
      ++crest.n;
      crest.d.push_back(pair[0]);
      crest.Zcrest.push_back(pair[1] * f);
    }
  }
  // The unit is closed before the count is judged, since the same unit number serves the profile
  // of the next structure.
  zan::unit_close(unit_crest);
  // one point or none would leave the crest at 0 m
  if (crest.n < 2) fatal_stop(t.too_few, crest.n);
}

namespace {

// Either a unit vector or the zero vector, which stands for the boundary normal. The two cannot be
// confused: read_direction stops the run for two numbers whose length is near zero, so (0, 0)
// comes only from DEF.
struct Direction {
  double VX = 0.0, VY = 0.0;
};

// DEF in either word: (0, 0), the boundary normal; otherwise the unit vector of the two.
std::optional<Direction> read_direction(const WordBuf& wb, int k, const char* too_short) {
  // The direction takes words k and k+1, and one DEF is enough to choose the normal, whatever the
  // other word says. The answer_reals call below skips k-1 words for that reason.
  if (key_match(word(wb, k), "DEF", 3) || key_match(word(wb, k + 1), "DEF", 3)) return Direction{};
  const std::optional<std::vector<double>> v = answer_reals(wb, k - 1, 2, "VX and VY must be numbers or DEF");
  if (!v) return std::nullopt;
  // Only the direction of the two numbers counts, not their size: 3 and 4 have the length 5 and
  // give (0.6, 0.8). A length below 1e-10 stops the run because the division below would have no
  // meaningful result, whereas words that are not numbers lead to another question.
  const double L = std::sqrt((*v)[0] * (*v)[0] + (*v)[1] * (*v)[1]);
  if (L < static_cast<double>(1.0e-10f)) fatal_stop(too_short, 1);
  return Direction{(*v)[0] / L, (*v)[1] / L};
}

// The discharge coefficient, the two submergence parameters and the total-head switch of one
// weir-type law, gathered so that a card can be checked completely before its record is changed.
struct WeirCoefficients {
  double Cw = 0.0, a = 0.0, b = 0.0;
  int HEAD = 0;
};

// The TYPE word k of a weir card and the words after it; empty after a refusal.
std::optional<WeirCoefficients> weir_coefficients(const WordBuf& wb, int k,
                                                  const char* wrong_type = "Wrong weir TYPE is enetred. Try again") {
  // USER takes its numbers from the card, any other word is looked up in the table of types. The
  // default refusal texts fit the weir card; a card with another layout checks its word count
  // itself before it calls this.
  const bool user = key_match(word(wb, k), "USER", 4);
  const std::optional<std::array<double, 3>> v =
      user ? user_weir_coefficients(wb, k, "10 input parameters are needed, Try again")
           : named_weir_coefficients(wb, k, wrong_type);
  if (!v) return std::nullopt;
  WeirCoefficients c = {(*v)[0], (*v)[1], (*v)[2], 0};
  // HEAD is looked for only directly behind the type or its three numbers. On a weir card with
  // TYPE at word 7 that is word 8, or word 11 after USER.
  const int last = user ? k + 3 : k;
  if (wb.nwords > last && key_match(word(wb, last + 1), "HEAD", 4)) c.HEAD = 1;
  return c;
}

// ---- pressure zones ----

constexpr double rezi_manning = static_cast<double>(0.02f);  // the ceiling n of a REZIDUZIVU zone

// The length units of a zone's unit word per metre (ceilings given in feet are divided by
// the feet in a metre); 0 for a word that is none of them. METERS is taken only where
// `meters` allows it.
double zone_unit_factor(std::string_view w, bool meters) {
  // The result is a divisor: an elevation in feet divided by it gives metres. A factor of 0 cannot
  // belong to a unit, so the callers use it as the sign of an unknown word and stop before they
  // divide.
  if (key_match(w, "FOOT", 4) || key_match(w, "FEET", 4) || key_match(w, "EN", 2)) return zan::feet_per_metre;
  if (key_match(w, "METER", 5) || key_match(w, "SI", 2) || (meters && key_match(w, "METERS", 5))) return 1.0;
  return 0.0;
}

// File approach: returns the ceiling-file format (1 REZIDUZIVU, 2 2DM) and sets N_PRESS to
// minus the zone count, or leaves it 0 after an empty answer.
int pressure_zone_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PRESSURE-ZONE-SETUP_BY-FILE",
      "     Press  ENTER key if NO Pressure Zones will be set up using File Approach",
      "     or Enter 3 entires:",
      "        FNAME  N_ZONE  FORMAT",
      "     where:",
      "        FNAME  = a REZIduzivu file (cell ids with the ceiling elevation at the cell centre and the zone id)",
      "                 or a 2DM mesh file whose cell material ids are zone ids",
      "        N_ZONE = number of zones in the file",
      "        FORMAT = REZIDUZIVU or 2DM",
      "     Note: material ids 0 or above N_ZONE are free-surface cells;",
      "           the Z values of a 2DM file may serve as ceiling elevations",
  };
  for (;;) {
    // Set back to 0 on each pass, so that an empty answer after a refused one still leaves no
    // pressure zones.
    struc.N_PRESS = 0;
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      echo_text("// Pressurized Zone exists? (empty-line or 0 == NO)", " ");
      return 0;
    }
    // All three entries are needed: the count sizes the zone list, and the format decides which
    // questions follow.
    if (wb.nwords != 3) {
      input_error("3 entries are needed: FNAME N_ZONE FORMAT");
      continue;
    }
    const std::optional<int> zones = answer_int(word(wb, 2), "N_ZONE must be an integer");
    if (!zones) continue;
    // no zone, or a negative count that would read as zones of nodestrings without nodes
    if (*zones < 1) {
      input_error("N_ZONE must be 1 or more");
      continue;
    }
    if (refuse_file_name(word(wb, 1), "FileName too long! up to 300 characters allowed",
                         "The REZIduzivu or 2DM file does not exist! sec_str"))
      continue;
    // the format word is a beginning of REZIDUZIVU of 4 letters or more, or 2DM
    int format = 0;
    if (key_match(word(wb, 3), "REZIDUZIVU", 4)) format = 1;
    if (key_match(word(wb, 3), "2DM", 3)) format = 2;
    // without a format the zones would have no question to describe them
    if (format == 0) {
      input_error("FORMAT should be REZIDUZIVU or 2DM");
      continue;
    }
    // The case's record is filled only from here on, after every entry has passed, so a refused
    // card leaves neither a file name nor a zone list behind.
    struc.ceiling_file = std::string(word(wb, 1));
    struc.press_list.assign(static_cast<std::size_t>(*zones) + 1, PressRecord{});
    // The sign tells later steps where the zones came from. zone_parameter_cards takes the
    // absolute value as its count, and pressure_zones asks for overflow weirs only when the number
    // is positive: 3 zones from a file are kept as -3 and get no overflow question.
    struc.N_PRESS = -*zones;
    echo_answer("// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT");
    return format;
  }
}

// Nodestring approach: the zone count (FULL mode: half the PRESSURE strings) and the pairs.
void pressure_zone_pairs(WordBuf& wb) {
  // On entry N_PRESS counts the nodestrings of type PRESSURE, on return it counts zones. The entry
  // value is put aside here because it is needed for the comparison with the answer after N_PRESS
  // has been given its new meaning.
  const int strings = struc.N_PRESS;
  const std::vector<std::string> prompt = {"", " ==> NUMBER-OF-PRESSURE-FLOW-ZONES",
                                           "     Press ENTER Key IF there are no in-stream Pressure Zones",
                                           "  or Enter: N_PRESS",
                                           "    (N_PRESS = total number of Pressure Zones matching the PRESSURE pairs))"};
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    show(prompt);
    n = strings / 2;
    echo_text("// Number of In-Stream Pressure Zones:", zan::fmt_I(n, 2));
    if (n < 1) fatal_stop("N_PRESS <= 0 coccured in sec_str; try again!", n);
  } else {
    for (;;) {
      read_answer(wb, "NPRESSUREZONES", prompt, {.eof_line = eof_line_run_sif});
      if (wb.nwords == 0) {
        echo_text("// Any In-Stream Pressure Flow Zones? (empty-line or 0 = NO)", " ");
        break;
      }
      if (wb.nwords > 1) {
        input_error("one Integer N_PRESS is needed");
        continue;
      }
      const std::optional<int> count = answer_int(wb.words[0], "one Integer N_PRESS is needed");
      if (!count) continue;
      n = *count;
      echo_answer("// Number of In-Stream Pressure Zones:");
      if (n < 1) fatal_stop("N_PRESS <= 0 coccured in sec_str; try again!", n);
      break;
    }
  }
  // Two strings make one zone, so 4 strings require an answer of 2. An empty answer leaves n at 0
  // and is held against the strings as well.
  if (n != strings / 2)
    fatal_stop("Not enough pairs of nodetrsings are specified for all Pressure Flow Zones in sec_str", strings);
  if (n > max_structures_of_kind) fatal_stop("Number of Pressure Zones exceeds 100 in sec_str", n);
  // Zero while the pairs are being read; the zone count is put in at the very end, once the node
  // lists of all zones exist.
  struc.N_PRESS = 0;
  if (n == 0) return;
  const std::string stars(75, '*');
  show({stars, "*  Pressure Flow Zones have been specified using internal nodestrings",
        "*             Number of Zones = " + zan::fmt_I(n, 2), "*  Each ZONE is defined by a pair of nodestrings", stars});
  // One entry more than there are zones, because zone i is kept at entry i. The list is built
  // anew, so nothing from an earlier setup remains in it.
  struc.press_list.assign(static_cast<std::size_t>(n) + 1, PressRecord{});

  std::vector<int> up(static_cast<std::size_t>(n) + 1, 0), dn(up);
  // Takes the two IDs of zone i and stores them only when both name a string of the mesh. Only the
  // numbers are kept at this point; the nodes are copied after the whole set has been accepted.
  const auto take = [&](int i, std::string_view a, std::string_view b) {
    const std::optional<int> u = string_id(a);
    if (!u) return false;
    const std::optional<int> d = string_id(b);
    if (!d) return false;
    up[static_cast<std::size_t>(i)] = *u;
    dn[static_cast<std::size_t>(i)] = *d;
    return true;
  };
  const char* pairs_label = "// Pressure Flow ZONE: Nodestring ID Pairs of each zone (Toe_ID Top_ID ...)";
  if (pd.MODE_TYPE == 3) {
    show({"", " ==> DEFINE-Each-Pressure-Flow_ZONE-with-a-Pair-of-Nodestrings"});
    std::string pair_line;
    for (int i = 1; i <= n; ++i) {
      for (;;) {
        // The mode packs the zone number together with the 3 of FULL mode: zone 2 is asked with
        // 203. The other FULL-mode cards of this section use the same form for their structure
        // number.
        read_answer(wb, "PRESSURENODESTRINGS", {}, {.mode = 100 * i + 3});
        if (wb.nwords != 2) {
          input_error("Wrong number of IDs are entered! Try Again");
          continue;
        }
        if (take(i, word(wb, 1), word(wb, 2))) break;
      }
      // The FULL-mode cards hold one pair each, while PARTIAL mode takes all pairs on one line.
      // Joining them writes the echo in the PARTIAL layout: Up_1 Dn_1 Up_2 Dn_2 and so on.
      if (!pair_line.empty()) pair_line += "  ";
      pair_line += zan::trim_right(pd.line_buf);
    }
    echo_text(pairs_label, pair_line);
  } else {
    const std::vector<std::string> pair_prompt = {
        "",
        " ==> DEFINE-Pairs-of-Nodestrings-Forming-the-Pressure-Zone",
        "     Enter: Up_ID1 Dn_ID1   Up_ID2 Dn_ID2 ...",
        "     where:",
        "     Up_IDi Dn_IDi = Upstream & Downstream NodeString IDs of the pressure ZONE",
        "     NOTE: (1) The number of pairs has to be " + zan::fmt_I(n, 2),
        "           (2) Direction of the nodestring direction: follow the right-hand rule"};
    for (;;) {
      read_answer(wb, "PRESSURENODESTRINGPAIRS", pair_prompt);
      // All pairs stand on one line, so the count must be exact: 3 zones need 6 words. Pair i is
      // at words 2i-1 and 2i, which puts zone 2 at words 3 and 4.
      if (wb.nwords != 2 * n) {
        input_error("Wrong number of IDs are entered! Try Again");
        continue;
      }
      bool taken = true;
      // The loop ends at the first refused ID and the whole line is asked again. Pairs taken
      // before it are overwritten by the next answer.
      for (int i = 1; i <= n && taken; ++i) taken = take(i, word(wb, 2 * i - 1), word(wb, 2 * i));
      if (taken) break;
    }
    echo_answer(pairs_label);
  }
  // Node lists are copied in a separate pass, after every pair is known. A string that is too long
  // stops the run here.
  for (int i = 1; i <= n; ++i) {
    StructurePair& p = struc.press_list[static_cast<std::size_t>(i)].pair;
    p.Number_of_Nodes_Upstream =
        copy_string(up[static_cast<std::size_t>(i)], p.nodes_up, "Number of nodes exceeded 500 in sec_str PRESS_up");
    p.Number_of_Nodes_Downstream =
        copy_string(dn[static_cast<std::size_t>(i)], p.nodes_dn, "Number of nodes exceeded 500 in sec_str PRESS_dn");
  }
  // From here on N_PRESS is the number of zones, positive for zones made of nodestrings.
  struc.N_PRESS = n;
}

// The ceiling card of zone i; false after a refusal.
bool zone_parameters(const WordBuf& wb, PressRecord& z, bool from_file) {
  // The two approaches have different cards. Zones from nodestrings need TYPE ZC1 ZC2 MANNING
  // UNIT, zones from a 2DM file need only TYPE and MANNING, with a ceiling and its unit as an
  // optional addition.
  if (wb.nwords < (from_file ? 2 : 5)) {
    input_error("Wrong number of input parameters; Try again");
    return false;
  }
  int type = 0;
  if (key_match(word(wb, 1), "FLAT", 4)) type = 1;
  if (key_match(word(wb, 1), "PARA", 4)) type = 2;
  if (key_match(word(wb, 1), "2DM", 3)) type = 3;
  if (type == 0) {
    input_error("FLAT, PARA or 2DM should be the 1st entry");
    return false;
  }
  if (!from_file) {
    const std::optional<std::vector<double>> v = answer_reals(wb, 1, 3, "ZC1 ZC2 MANNING must be numbers");
    if (!v) return false;
    // The plural METERS is not taken on this card, though it is on the card of a zone from a file.
    // An unknown unit stops the run, while a word that is not a number only brings the question
    // back.
    const double f = zone_unit_factor(word(wb, 5), false);
    if (f == 0.0) fatal_stop("UNIT should be FOOT or METER", 1);
    z.TYPE = type;
    z.ZC1 = (*v)[0] / f;
    z.ZC2 = (*v)[1] / f;
    z.Manning = (*v)[2];
    return true;
  }
  const std::optional<double> n = answer_real(word(wb, 2), "MANNING must be a number");
  if (!n) return false;
  double zc = 0.0;
  // The ceiling is read only together with its unit, which is why four words are needed. Without
  // them ZC1 stays 0.
  if (wb.nwords >= 4) {
    const std::optional<double> v = answer_real(word(wb, 3), "ZC must be a number");
    if (!v) return false;
    const double f = zone_unit_factor(word(wb, 4), true);
    if (f == 0.0) fatal_stop("UNIT should be FOOT or METER", 2);
    zc = *v / f;
  }
  // Cleared only after the last possible refusal, so a refused card changes nothing. The Ztop of
  // -999 below marks a zone without an overflow weir.
  z = PressRecord{};
  z.TYPE = type;
  z.Manning = *n;
  z.ZC1 = zc;
  z.Ztop = -999.0;
  return true;
}

// Fills the records of all zones. Format 0 means zones from nodestrings, 1 a REZIDUZIVU file and 2
// a 2DM file; N_PRESS and press_list must have been set by the step before.
void zone_parameter_cards(WordBuf& wb, int format) {
  const int n = std::abs(struc.N_PRESS);
  for (int i = 1; i <= n; ++i) {
    PressRecord& z = struc.press_list[static_cast<std::size_t>(i)];
    if (format == 1) {
      // A REZIDUZIVU zone gets no question: type 4 and a fixed roughness are set for it. The file
      // carries the ceiling of each cell, as its prompt explains.
      z = PressRecord{};
      z.TYPE = 4;
      z.Manning = rezi_manning;
      z.Ztop = -999.0;
      continue;
    }
    const bool from_file = format == 2;
    std::vector<std::string> prompt = {"", " --> PRESSURE-ZONE-PARAMETERS for Zone = " + zan::fmt_I(i, 2)};
    if (from_file) {
      prompt.insert(prompt.end(), {"     Enter:  TYPE  MANNING  [ZC] [UNIT]",
                                   "     TYPE    = FLAT (ceiling ZC everywhere) or 2DM (ceiling from the Z values of the file)",
                                   "     ZC UNIT = ceiling elevation and its unit (FOOT or METER) for FLAT"});
    } else {
      prompt.insert(prompt.end(), {"     Enter:  TYPE  ZC1  ZC2  MANNING  UNIT",
                                   "     TYPE    = FLAT: ceiling from ZC1 at the upstream to ZC2 at the downstream nodestring",
                                   "               PARA: arch with ZC1 at the two ends and ZC2 in the middle",
                                   "     UNIT    = FOOT or METER for ZC1 and ZC2"});
    }
    prompt.emplace_back("     MANNING = Manning Roughness Coefficient (n) along the Ceiling");
    for (;;) {
      read_answer(wb, "PRESSUREPARAMS", prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = eof_line_run_sif});
      // The record is written by zone_parameters itself. The loop only repeats the question until
      // the card is accepted, and the echo below then writes that accepted answer.
      if (zone_parameters(wb, z, from_file)) break;
    }
    echo_answer(from_file ? "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]"
                          : "// Structure: PRESSURE ZONE --> TYPE ZC_1 ZC_2 MANNING UNIT");
  }
}

// The overflow card of zone i; false after a refusal.
bool overflow_parameters(const WordBuf& wb, PressRecord& z, int i) {
  // The layout is ZC LW VX VY UNIT TYPE at words 1 to 6, then CW a b after USER, then HEAD, then
  // the two BCDATA words. Here LW comes right after the crest, since this card has no downstream
  // elevation ZD.
  if (wb.nwords < 6) {
    input_error("Number of entries is incorrect; try again: ZCREST LW UNIT TYPE ...");
    return false;
  }
  const bool user = key_match(word(wb, 6), "USER", 4);
  if (user && wb.nwords < 9) {
    input_error("Wrong number of entries: Ztop LW UNIT TYPE CW a b, Try again");
    return false;
  }
  // Unlike length_factor this tests the metric words too, so an unknown unit stops the run instead
  // of being read as metres.
  double f = 1.0;
  if (key_match(word(wb, 5), "FOOT", 4) || key_match(word(wb, 5), "FEET", 4) || key_match(word(wb, 5), "EN", 2))
    f = feet_to_metres;
  else if (!key_match(word(wb, 5), "METER", 5) && !key_match(word(wb, 5), "SI", 2))
    fatal_stop("UNIT should be EN or SI", 1);
  const std::optional<double> lw = answer_real(word(wb, 2), "LW must be a number");
  if (!lw) return false;
  const std::optional<Direction> direction =
      read_direction(wb, 3, "Stopped in sec_str: Downstream 2DPressureZone velocity vector < 1.0e-10");
  if (!direction) return false;
  const std::optional<WeirCoefficients> c = weir_coefficients(wb, 6);
  if (!c) return false;
  // The first word behind the type: 7 for a named type, 10 after USER with its three numbers.
  const int k0 = user ? 10 : 7;
  int labels = k0, head = 0;
  for (int k = k0; k <= wb.nwords; ++k)
    if (key_match(word(wb, k), "HEAD", 4)) head = 1;
  // HEAD moves the two BCDATA words on by one, so it has to stand directly in front of them. With
  // a named type the words are 7 and 8 without HEAD, 8 and 9 with it; after USER they are 10 and
  // 11, or 11 and 12.
  if (head == 1) labels = k0 + 1;
  // No refusal is possible from this line on: the card is either taken completely or the run
  // stops. The record is therefore changed only from here.
  z.crest = CrestProfile{};
  int err = 0;
  const double ztop = zan::word_to_real(word(wb, 1), err);
  if (err == 0) {
    z.Ztop = ztop * f;
  } else {
    // With a profile the constant crest is 0 and the elevations are in z.crest. The 0 also
    // replaces the -999 that would mean no overflow.
    z.Ztop = 0.0;
    read_crest_profile(std::string(word(wb, 1)), f, z.crest, i,
                       {"ZCrest file for Pressure Zone does not exist!", "unable to open ZCrest file! sec_str PRESS",
                        "Stopped in sec_str PRESS: Number of (d Zcrest) data point exceeded 1000",
                        "Stopped in sec_str PRESS: number of (D Zcrest) points are less than 2",
                        "ZCrest Data File Name 2DP = "});
  }
  z.LW = *lw * f;
  z.VX = direction->VX;
  z.VY = direction->VY;
  z.CW = c->Cw;
  z.a = c->a;
  z.b = c->b;
  z.HEAD = head;
  z.bcdata.N_Up = wse_string(wb, labels, z.bcdata.up, "Stopped in sec_str: upstream BCDATA Label cannot be matched PRESS",
                             "Number of nodes exceeded 500 in sec_str WSE_up PRESS");
  z.bcdata.N_Dn = wse_string(wb, labels + 1, z.bcdata.dn,
                             "Stopped in sec_str: Downstream BCDATA Label cannot be matched PRESS",
                             "Number of nodes exceeded 500 in sec_str WSE_down PRESS");
  return true;
}

// Called only for zones made of nodestrings, since N_PRESS is negative for zones from a file and
// the loop would not run. Each zone starts without an overflow, so a zone that is skipped keeps
// Ztop at -999, no crest points and no BCDATA strings.
void overflow_cards(WordBuf& wb) {
  for (int i = 1; i <= struc.N_PRESS; ++i) {
    PressRecord& z = struc.press_list[static_cast<std::size_t>(i)];
    z.bcdata = BcDataLists{};
    z.crest = CrestProfile{};
    z.Ztop = -999.0;
    z.LW = z.CW = z.a = z.b = 0.0;
    z.ID_Monitor = z.HEAD = 0;
    z.VX = z.VY = 0.0;
    if (pd.MODE_TYPE == 3) {
      // In FULL mode a first card tells whether the zone has an overflow. A missing card, a card
      // that does not hold exactly one word and the word 0 all mean that it has none, and the
      // parameter card is then not read.
      const bool asked = read_answer(wb, "PRESSOVERTOP", {}, {.mode = 100 * i + 3, .optional_card = true}) &&
                         wb.nwords == 1 && word(wb, 1) != "0";
      if (!asked) {
        echo_text("// Structure: 2D Pressure Zone Overtop WEIR Parameters: ZTOP DOWN VX VY LW UNIT TYPE [Cw a b] [HEAD] "
                  "(empty=NO_OverTop)",
                  "");
        continue;
      }
    }
    const std::vector<std::string> prompt = {
        "",
        " --> ENTER-WEIR-PARAMETERS-if-OVERFLOW-is-SIMULATED-over-the-Pressure-Zone ID=" + zan::fmt_I(i, 2),
        "     Press ENTER Key if Overtop Flow is not simulated; Or Enter the following:",
        "           ZC LW VX VY UNIT TYPE [CW a b] [HEAD] [UP_WSE DN_WSE]",
        "     ZC    = crest elevation of the overflow above the zone, or a crest-profile file name",
        "     LW    = weir width",
        "     VX VY = downstream velocity direction; DEF for the boundary normal",
        "     UNIT  = EN or SI for ZC and LW",
        "     TYPE  = PAVED GRAVEL SINGLE DOUBLE SHARP BROAD USER; USER is followed by CW a b",
        "     HEAD  = optional: total head is used upstream",
        "     UP_WSE DN_WSE = NO or BCDATA labels of the strings the levels are taken on"};
    bool overflow = false;
    for (;;) {
      z.Ztop = -999.0;
      read_answer(wb, "PRESSWEIRPARAMS", prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      // An empty answer is valid and ends the question without an overflow. It must be caught
      // before overflow_parameters, which would refuse it for having too few words.
      if (wb.nwords == 0) break;
      if (overflow_parameters(wb, z, i)) {
        overflow = true;
        break;
      }
    }
    if (!overflow) {
      if (pd.MODE_TYPE != 3) echo_text("// Structure Pressure Zone: No  Overtop is used", " ");
      continue;
    }
    // the overflow is a structure discharge of the time steps, which a steady run skips
    if (pd.ITRANS != 1) fatal_stop("Stopped in structure_pressure_flow: an overflow weir needs an unsteady run", pd.ITRANS);
    echo_answer(
        "// Structure 2D Pressure Zone: Overflow WEIR Parameters: ZTOP ZD LW VX VY UNIT TYPE [Cw a b] [HEAD] [UP_WSE "
        "DN_WSE]");
  }
}

// Runs in every case, with or without PRESSURE strings: a positive count means that zones are
// defined by pairs, otherwise the file question gives the user the chance to name a file.
void pressure_zones(WordBuf& wb) {
  int format = 0;
  if (struc.N_PRESS > 0)
    pressure_zone_pairs(wb);
  else
    format = pressure_zone_file(wb);
  // No zones were chosen, so there is neither a list nor a parameter card to work on.
  if (struc.N_PRESS == 0) return;
  zone_parameter_cards(wb, format);
  if (struc.N_PRESS > 0) overflow_cards(wb);
}

// ---- weirs ----

int ask_weir_count(WordBuf& wb) {
  // On entry struc.N_WEIR still counts the nodestrings typed as WEIR. The function returns the
  // number of weirs and leaves the stored value alone; weirs() replaces it afterwards.
  const std::vector<std::string> prompt = {"", " ==> NUMBER-OF-WEIRS",
                                           "     Press  Enter  Key IF there are no in-stream WEIRS to be added",
                                           "  or Enter: N_WEIR",
                                           "    (N_WEIR = total number of in-stream weirs to be simulated)"};
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    show(prompt);
    // FULL mode has no count card, the number follows from the strings: 6 strings are 3 weirs. A
    // single string gives 0 and stops the run two lines below.
    n = struc.N_WEIR / 2;
    echo_text("// Number of In-Stream WEIRs:", zan::fmt_I(n, 2));
    if (n < 1) fatal_stop("N_WEIR <= 0 coccured in sec_str; try again!", n);
  } else {
    for (;;) {
      read_answer(wb, "NWEIR", prompt, {.eof_line = eof_line_run_sif});
      if (wb.nwords == 0) {
        echo_text("// Any In-Stream WEIRs? (empty-line or 0 == NO)", " ");
        break;
      }
      if (wb.nwords > 1) {
        input_error("one Integer N_WEIR is needed");
        continue;
      }
      const std::optional<int> count = answer_int(wb.words[0], "one Integer N_WEIR is needed");
      if (!count) continue;
      n = *count;
      echo_text("// Number of In-Stream WEIRs:", first_characters(80));
      if (n < 1) fatal_stop("N_WEIR <= 0 coccured in sec_str; try again!", n);
      break;
    }
  }
  // In PARTIAL mode the answer has to agree with the mesh's strings. An empty answer counts as 0
  // and is compared too, so it does not switch off weirs whose strings are already there.
  if (n != struc.N_WEIR / 2) fatal_stop("Not enough pairs of nodetrsings are specified as WEIRs sec_str", struc.N_WEIR);
  if (n > max_structures_of_kind) fatal_stop("Number of WEIRs exceeds 100 in sec_str", n);
  if (n > 0 && pd.ITRANS != 1) fatal_stop("Stopped in structure_init: structures need an unsteady run", pd.ITRANS);
  if (n > 0) {
    const std::string stars(75, '*');
    show({"", stars, "*  1D WEIRs are present: Number of WEIRs = " + zan::fmt_I(n, 4),
          "*  Each 1D WEIR is defined by a pair of WEIR BD strings", stars});
  }
  return n;
}

// The two nodestrings of weir i from words 1 and 2; empty after a refusal.
bool weir_strings(const WordBuf& wb, WeirRecord& w) {
  // Both IDs are checked before either node list is copied. A card with one wrong ID thus leaves
  // the pair as it was, and the caller reads the card again.
  const std::optional<int> up = string_id(wb.words[0]);
  if (!up) return false;
  const std::optional<int> dn = string_id(wb.words[1]);
  if (!dn) return false;
  w.pair.Number_of_Nodes_Upstream = copy_string(*up, w.pair.nodes_up, "Number of nodes exceeded 500 in sec_str WEIR_up");
  w.pair.Number_of_Nodes_Downstream =
      copy_string(*dn, w.pair.nodes_dn, "Number of nodes exceeded 500 in sec_str WEIR_dn");
  return true;
}

// In FULL mode the card holds the two IDs and nothing else. In PARTIAL mode words 3 and 4 may name
// BCDATA strings on which the water level is averaged. The list must already have n+1 entries.
void weir_pair_cards(WordBuf& wb, int n) {
  if (pd.MODE_TYPE == 3) {
    show({"", " ==> Reading weir nodestring definitions (up and down stream)"});
    // one pair a line, so that the echo replays as the answers of a script
    std::vector<std::string> pairs;
    for (int i = 1; i <= n; ++i) {
      WeirRecord& w = struc.weir_list[static_cast<std::size_t>(i)];
      for (;;) {
        read_answer(wb, "WEIRNODESTRINGS", {}, {.mode = 100 * i + 3});
        if (wb.nwords != 2) {
          input_error("Wrong number of IDs are entered!");
          continue;
        }
        if (weir_strings(wb, w)) break;
      }
      pairs.emplace_back(zan::trim_right(pd.line_buf));
    }
    zan::unit_write(unit_echo, "// Structure WEIR: Nodestring ID Pairs of each weir (Toe_ID Top_ID ...)");
    for (const std::string& pair : pairs) zan::unit_write(unit_echo, pair);
    return;
  }
  zan::unit_write(unit_echo, "// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID");
  for (int i = 1; i <= n; ++i) {
    WeirRecord& w = struc.weir_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        " ==> WEIR-DEFINITION-for-WEIR =" + zan::fmt_I(i, 4),
        "     Enter: UP_Weir DOWN_Weir [UP_WSE DOWN_WSE]",
        "     UP_Weir and DOWN_Weir: the pair of WEIR nodestrings that bound the zone representing",
        "                            the weir (no flow is simulated inside the zone)",
        "     UP_WSE and DOWN_WSE: NO or a BCDATA label; NO uses the weir-defining string itself",
        "                          for the average water surface; a BCDATA string may lie",
        "                          upstream of the weir-defining string"};
    for (;;) {
      read_answer(wb, "WEIRNODESTRINGS", prompt);
      if (wb.nwords < 2) {
        input_error("At least 2 entries are needed! Try Again");
        continue;
      }
      if (weir_strings(wb, w)) break;
    }
    // Emptied after the pair is accepted and before the two optional words are read, because
    // wse_string does not touch the lists when a word is missing or NO.
    w.bcdata = BcDataLists{};
    w.bcdata.N_Up = wse_string(wb, 3, w.bcdata.up, "Stopped in sec_str: upstream BCDATA Label cannot be matched",
                               "Number of nodes exceeded 500 in sec_str WSE_up");
    w.bcdata.N_Dn = wse_string(wb, 4, w.bcdata.dn, "Stopped in sec_str: Downstream BCDATA Label cannot be matched",
                               "Number of nodes exceeded 500 in sec_str WSE_down");
    echo_line();
  }
}

// The parameter card of weir i; false after a refusal.
bool weir_parameters(const WordBuf& wb, WeirRecord& w, int i) {
  // Seven words are ZC ZD LW VX VY UNIT TYPE; CW a b follow USER, and HEAD may end the card.
  // Numbers, direction and type are all checked before the record is touched.
  if (wb.nwords < 7) {
    input_error("A minimum of 7 input parameters are needed");
    return false;
  }
  const double f = length_factor(word(wb, 6));
  const std::optional<std::vector<double>> zd_lw = answer_reals(wb, 1, 2, "ZD and LW must be numbers");
  if (!zd_lw) return false;
  const std::optional<Direction> direction =
      read_direction(wb, 4, "Stopped in sec_str: Downstream weir velocity vector < 1.0e-10");
  if (!direction) return false;
  const std::optional<WeirCoefficients> c = weir_coefficients(wb, 7);
  if (!c) return false;
  // The refusals are behind us here. Clearing the profile first means that a numeric crest leaves
  // no points, which is what separates a constant crest from one read out of a file.
  w.crest = CrestProfile{};
  int err = 0;
  const double zc = zan::word_to_real(word(wb, 1), err);
  if (err == 0) {
    w.Zc = zc * f;
  } else {
    w.Zc = 0.0;
    read_crest_profile(word(wb, 1), f, w.crest, i);
  }
  const double ZD = (*zd_lw)[0];
  // -999 means that the downstream string lies inside the mesh, and it must not be converted:
  // times the feet factor it would become about -304.5 and pass for a real elevation. The limit
  // -998.99 leaves room for rounding in the number.
  w.ZD = ZD > -998.99 ? ZD * f : ZD;
  w.Lw = (*zd_lw)[1] * f;
  w.VX = direction->VX;
  w.VY = direction->VY;
  w.Cw = c->Cw;
  w.a = c->a;
  w.b = c->b;
  w.HEAD = c->HEAD;
  return true;
}

// Asks each weir's card until weir_parameters takes it. FULL mode names the card by the weir
// number; in the other modes the prompt is shown and the next answer is read.
void weir_parameter_cards(WordBuf& wb, int n) {
  for (int i = 1; i <= n; ++i) {
    WeirRecord& w = struc.weir_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        " --> PARAMETERS-for-InStream-Weirs =" + zan::fmt_I(i, 4),
        "     Enter these Parameters: ZC ZD LW VX VY UNIT TYPE [CW] [a] [b] [HEAD] ",
        "     ZC   = crest elevation, or the name of a crest-profile file of (d Zcrest) pairs",
        "     ZD   = downstream water elevation if the downstream string is on the mesh boundary;",
        "            -999 if the downstream string is inside the mesh",
        "     LW   = weir width (the crest spans the nodestrings: the solver uses their wet length)",
        "     VX VY= downstream velocity direction; DEF for the boundary normal",
        "     UNIT = EN or SI for ZC, ZD, LW and the crest elevations of the file",
        "     TYPE = PAVED GRAVEL SINGLE DOUBLE SHARP BROAD USER",
        "     CW a b = USER only: free-flow discharge coefficient (0.54 recommended) and the two",
        "            submergence parameters, both above 0",
        "     HEAD = optional: total head is used upstream"};
    for (;;) {
      read_answer(wb, "WEIRPARAMS", prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      if (weir_parameters(wb, w, i)) break;
    }
    echo_answer("// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]");
  }
}

// Order matters: the count is compared with the strings while N_WEIR still holds them, the list
// gets its size before the pair cards write into it, and only then does N_WEIR become the number
// of weirs.
void weirs(WordBuf& wb) {
  const int n = ask_weir_count(wb);
  struc.weir_list.assign(static_cast<std::size_t>(n) + 1, WeirRecord{});
  // Outside FULL mode the step is also run for n = 0, since it writes the heading of the pairs
  // into the echo.
  if (pd.MODE_TYPE != 3 || n > 0) weir_pair_cards(wb, n);
  struc.N_WEIR = n;
  weir_parameter_cards(wb, n);
}

// ---- gates and culverts: the count and pair steps with the texts of each kind ----

struct CountTexts {
  std::vector<std::string> prompt;
  const char* key;
  const char* bad_answer;
  const char* empty_label;  // the echo of an empty answer
  const char* count_label;  // the echo of a count
  const char* not_positive;
  const char* not_enough;
  const char* kind;  // in the stop for more than 100
};

// The number of structures of a kind whose nodestrings the boundary section typed as
// `strings`; banner(n) goes to the screen when there are any.
int ask_structure_count(WordBuf& wb, const CountTexts& t, int strings, const std::vector<std::string>& banner) {
  // The common form of the count question, used for gates and for culverts. `strings` is the
  // number of nodestrings of the kind, twice the number of structures expected. The caller stores
  // the returned count.
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    show(t.prompt);
    n = strings / 2;
    echo_text(t.count_label, zan::fmt_I(n, 2));
    if (n < 1) fatal_stop(t.not_positive, n);
  } else {
    for (;;) {
      read_answer(wb, t.key, t.prompt, {.eof_line = eof_line_run_sif});
      if (wb.nwords == 0) {
        echo_text(t.empty_label, " ");
        break;
      }
      if (wb.nwords > 1) {
        input_error(t.bad_answer);
        continue;
      }
      const std::optional<int> count = answer_int(wb.words[0], t.bad_answer);
      if (!count) continue;
      n = *count;
      echo_text(t.count_label, first_characters(80));
      if (n < 1) fatal_stop(t.not_positive, n);
      break;
    }
  }
  // The comparison comes before the limit and the unsteady-run test, so a wrong count is reported
  // first. The banner is shown only after all three have passed, which is why callers may write
  // strings / 2 into it.
  if (n != strings / 2) fatal_stop(t.not_enough, strings);
  if (n > max_structures_of_kind) fatal_stop(std::string("Number of ") + t.kind + " exceeds 100 in sec_str", n);
  if (n > 0 && pd.ITRANS != 1) fatal_stop("Stopped in structure_init: structures need an unsteady run", pd.ITRANS);
  if (n > 0) {
    const std::string stars(75, '*');
    std::vector<std::string> lines = {"", stars};
    lines.insert(lines.end(), banner.begin(), banner.end());
    lines.push_back(stars);
    show(lines);
  }
  return n;
}

// Texts and card name for the pair step of one kind of structure. The stop messages differ by kind
// so that the user can tell whose string was too long or whose label was not found.
struct PairTexts {
  const char* key;
  const char* partial_label;  // the echo before the first PARTIAL-mode card
  const char* title;          // the prompt's first line, the structure number after it
  const char* enter;
  const char* full_banner;
  const char* full_label;  // the echo of the joined FULL-mode cards
  const char* up_too_many;
  const char* dn_too_many;
  const char* wse_up_too_many;
  const char* wse_dn_too_many;
  const char* up_label;  // no BCDATA label matches word 3
  const char* dn_label;  // nor word 4
};

// Works for any record with a `pair` member of two node lists and their counts; it is used with
// GateRecord and CulvertRecord. As with weirs, both IDs are tested before a list is changed.
template <class Record>
bool pair_strings(const WordBuf& wb, Record& r, const PairTexts& t) {
  const std::optional<int> up = string_id(wb.words[0]);
  if (!up) return false;
  const std::optional<int> dn = string_id(wb.words[1]);
  if (!dn) return false;
  r.pair.Number_of_Nodes_Upstream = copy_string(*up, r.pair.nodes_up, t.up_too_many);
  r.pair.Number_of_Nodes_Downstream = copy_string(*dn, r.pair.nodes_dn, t.dn_too_many);
  return true;
}

// The nodestring pair of structures 1..n of `list` with their optional BCDATA strings.
template <class Record>
void read_pair_cards(WordBuf& wb, int n, std::vector<Record>& list, const PairTexts& t) {
  // FULL mode collects the accepted cards and writes them after its heading, one pair a line.
  // BCDATA words belong to the PARTIAL card only, so in FULL mode r.bcdata is not touched.
  if (pd.MODE_TYPE == 3) {
    show({"", t.full_banner});
    std::vector<std::string> pairs;
    for (int i = 1; i <= n; ++i) {
      for (;;) {
        read_answer(wb, t.key, {}, {.mode = 100 * i + 3});
        if (wb.nwords != 2) {
          input_error("Wrong number of IDs are entered!");
          continue;
        }
        if (pair_strings(wb, list[static_cast<std::size_t>(i)], t)) break;
      }
      pairs.emplace_back(zan::trim_right(pd.line_buf));
    }
    zan::unit_write(unit_echo, t.full_label);
    for (const std::string& pair : pairs) zan::unit_write(unit_echo, pair);
    return;
  }
  zan::unit_write(unit_echo, t.partial_label);
  for (int i = 1; i <= n; ++i) {
    Record& r = list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        t.title + zan::fmt_I(i, 4),
        t.enter,
        "     the pair of nodestrings bounds the zone that represents the structure",
        "     (no flow is simulated inside the zone)",
        "     UP_WSE and DOWN_WSE: NO or a BCDATA label; NO uses the structure-defining string itself",
        "                          for the average water surface; a BCDATA string may lie",
        "                          upstream of the structure-defining string"};
    for (;;) {
      read_answer(wb, t.key, prompt);
      if (wb.nwords < 2) {
        input_error("At least 2 entries are needed! Try Again");
        continue;
      }
      if (pair_strings(wb, r, t)) break;
    }
    // The optional words are read once the pair has been accepted. A label that does not match
    // stops the run, so this part never leads back to the question.
    r.bcdata = BcDataLists{};
    r.bcdata.N_Up = wse_string(wb, 3, r.bcdata.up, t.up_label, t.wse_up_too_many);
    r.bcdata.N_Dn = wse_string(wb, 4, r.bcdata.dn, t.dn_label, t.wse_dn_too_many);
    echo_line();
  }
}

// ---- gates ----

// Form 2: a rating-curve file of (stage, discharge) points read as the next general
// function, converted from feet and cfs with UNIT EN; false after a refusal.
bool rating_gate(const WordBuf& wb, GateRecord& g) {
  // The card is FILE_NAME VX VY UNIT. The direction is the only thing that can be refused, and it
  // is read before the file: a repeated question therefore does not add the same curve twice.
  const std::optional<Direction> direction =
      read_direction(wb, 2, "Stopped in sec_str: Downstream gate velocity vector < 1.0e-10");
  if (!direction) return false;
  const std::string rating_file_name(word(wb, 1));
  if (!zan::file_exists(rating_file_name)) fatal_stop("Data file does not exist!", 1);
  get_func(rating_file_name);
  // The curve just read is the last general function, so its number is the current count. The gate
  // keeps this number in ID_FUNC.
  const int n = gfunc.N_FUNC;
  if (key_match(word(wb, 4), "EN", 2)) {
    // The first two entries of LFUNC are used as the index of the curve's first point and its
    // number of points: with 11 and 5 the points 11 to 15 are converted. Curves read earlier lie
    // outside this range and stay unchanged.
    const std::array<int, 4>& f = gfunc.LFUNC[static_cast<std::size_t>(n)];
    for (int k = f[0]; k < f[0] + f[1]; ++k) {
      gfunc.XFUNC[static_cast<std::size_t>(k)] /= zan::feet_per_metre;
      gfunc.YFUNC[static_cast<std::size_t>(k)] /= zan::cubic_feet_per_cubic_metre;
    }
  }
  // The pair step ran before this card, so its results are put aside while the rest of the record
  // is cleared of values from another gate form.
  const StructurePair pair = g.pair;
  const BcDataLists bcdata = g.bcdata;
  g = GateRecord{};
  g.pair = pair;
  g.bcdata = bcdata;
  g.ID_FUNC = n;
  g.VX = direction->VX;
  g.VY = direction->VY;
  return true;
}

// Form 1: ZC ZD Hg Wg VX VY UNIT Cgc TYPE [CW a b] [HEAD]; false after a refusal.
bool formula_gate(const WordBuf& wb, GateRecord& g) {
  // Words 1 to 4 are ZC ZD Hg Wg, 5 and 6 the direction, 7 the unit, 8 Cgc and 9 the type. Cards
  // of 5 to 8 words also arrive here and are refused.
  if (wb.nwords < 9) {
    input_error("A minimum of 9 input parameters are needed");
    return false;
  }
  const double f = length_factor(word(wb, 7));
  const std::optional<std::vector<double>> v = answer_reals(wb, 0, 4, "ZC ZD Hg and Wg must be numbers");
  if (!v) return false;
  const std::optional<Direction> direction =
      read_direction(wb, 5, "Stopped in sec_str: Downstream gate velocity vector < 1.0e-10");
  if (!direction) return false;
  const std::optional<double> Cgc = answer_real(word(wb, 8), "Cgc must be a number");
  if (!Cgc) return false;
  // a lip at or below the sill, no width or no contraction pass nothing, or water backwards
  if (!((*v)[2] > 0.0 && (*v)[3] > 0.0 && *Cgc > 0.0)) {
    // As the message says, Hg is the height of the opening over the sill and not the elevation of
    // the lip. A user who types the elevation would get an opening that is too high, not a
    // refusal.
    input_error("Hg, Wg and Cgc must be above 0 (the gate lip above its sill), Try again");
    return false;
  }
  // the jet under the gate is at most as deep as the opening
  if (*Cgc > 1.0) {
    input_error("Cgc = " + word(wb, 8) + " is above 1; the contraction coefficient lies above 0 and at most 1, Try again");
    return false;
  }
  // USER needs words 10 to 12. The count is tested here because weir_coefficients would otherwise
  // answer with the number of words that a weir card needs.
  if (key_match(word(wb, 9), "USER", 4) && wb.nwords < 12) {
    input_error("At least 12 input parameters are needed, Try again");
    return false;
  }
  const std::optional<WeirCoefficients> c = weir_coefficients(wb, 9, "Wrong gate TYPE is enetred. Try again");
  if (!c) return false;
  // A negative number marks a gate computed from its geometry. rating_gate stores the number of
  // its curve instead.
  g.ID_FUNC = -10;
  g.ZC = (*v)[0] * f;
  // The marker -999 for an inner downstream string passes unscaled, as on the weir card. ZH and
  // LW, being plain lengths, are always multiplied by the unit factor.
  g.ZD = (*v)[1] > -998.99 ? (*v)[1] * f : (*v)[1];
  g.ZH = (*v)[2] * f;
  g.LW = (*v)[3] * f;
  g.VX = direction->VX;
  g.VY = direction->VY;
  g.Cgc = *Cgc;
  g.CW = c->Cw;
  g.a = c->a;
  g.b = c->b;
  g.HEAD = c->HEAD;
  return true;
}

void gate_parameter_cards(WordBuf& wb, int n) {
  for (int i = 1; i <= n; ++i) {
    GateRecord& g = struc.gate_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        " --> PARAMETERS-for-InStream-GATEs = " + zan::fmt_I(i, 4),
        "     Enter: One of the following two options:",
        "        (1) ZC ZD Hg Wg VX VY UNIT Cgc TYPE [CW] [a] [b] [HEAD] ",
        "        (2) FILE_NAME VX VY UINT       <-- It allows user-specified Rating Cuvre (Stage Q)",
        "     ZC   = gate crest (sill) elevation",
        "     ZD   = downstream water elevation if the downstream string is on the mesh boundary;",
        "            -999 if the downstream string is inside the mesh",
        "     Hg   = height of the gate opening above ZC",
        "     Wg   = width of the gate opening",
        "     VX VY= downstream velocity direction; DEF for the boundary normal",
        "     UNIT = EN or SI for ZC, ZD, Hg and Wg (form 1), or for the stages and discharges",
        "            of the rating-curve file (form 2)",
        "     Cgc  = contraction coefficient of the flow under the gate, between 0.6 tp 1.0",
        "     TYPE = PAVED GRAVEL SINGLE DOUBLE SHARP BROAD USER: the flow over the gate",
        "     CW a b = USER only: free-flow discharge coefficient (0.54 recommended) and the two",
        "            submergence parameters, both above 0",
        "     HEAD = optional: total head is used upstream",
        "     FILE_NAME = rating-curve file of (stage discharge) pairs"};
    for (;;) {
      read_answer(wb, "GATEPARAMS", prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      // Four words are the shortest valid card. The word count alone chooses the form: exactly
      // four mean a rating-curve file, anything longer is read as geometry with its coefficients.
      if (wb.nwords < 4) {
        input_error("A minimum of 4 input parameters are needed");
        continue;
      }
      if (wb.nwords == 4 ? rating_gate(wb, g) : formula_gate(wb, g)) break;
    }
    echo_answer("// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]");
  }
}

// Keeps the number of GATE strings before N_GATE turns into the number of gates. The steps are
// those of the weirs: count, list, pairs, stored count, parameter cards.
void gates(WordBuf& wb) {
  const int strings = struc.N_GATE;
  const CountTexts count{{"", " ==> NUMBER-OF-GATES", "     Press  Enter  Key IF there are no more in-stream GATES to be added",
                          "  or Enter: N_GATE", "    (N_GATE = total number of in-stream gates to be simulated)"},
                         "NGATE",
                         "one Integer N_GATE is needed",
                         "// Any In-Stream GATEs? (empty-line or 0 = NO)",
                         "// Number of In-Stream GATEs:",
                         "N_GATE <= 0 coccured in sec_str; try again!",
                         "Not enough pairs of nodetrsings are specified as GATEs in sec_str",
                         "GATEs"};
  const int n = ask_structure_count(wb, count, strings,
                                    {"*  1D GATEs are present: Number of 1D GATEs = " + zan::fmt_I(strings / 2, 4),
                                     "*  Each GATE is defined by a pair of internal BD strongs"});
  struc.gate_list.assign(static_cast<std::size_t>(n) + 1, GateRecord{});
  const PairTexts pairs{"GATENODESTRINGS",
                        "// Structure GATE: BD String IDs & BCDATA for each Gate: UP_ID DN_ID [UP_WSE DN_WSE]",
                        " ==> GATE-DEFINITION-for-GATE =",
                        "     Enter: UP_Gate DOWN_Gate [UP_WSE DOWN_WSE]",
                        " ==> Reading gate nodestring definitions (up and down stream)",
                        "// Structure GATE: Nodestring ID Pairs of each gate (Toe_ID Top_ID ...)",
                        "Number of nodes exceeded 500 in sec_str GATE_up",
                        "Number of nodes exceeded 500 in sec_str GATE_dn",
                        "Number of nodes exceeded 500 in sec_str WSE_up GATE",
                        "Number of nodes exceeded 500 in sec_str WSE_down Gate",
                        "Stopped in sec_str: upstream BCDATA Label cannot be matched GATE",
                        "Stopped in sec_str: Downstream BCDATA Label cannot be matched Gate"};
  if (pd.MODE_TYPE != 3 || n > 0) read_pair_cards(wb, n, struc.gate_list, pairs);
  struc.N_GATE = n;
  gate_parameter_cards(wb, n);
}

// ---- bridges and culverts ----

// The barrel card: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]; false
// after a refusal. The unit factor f of the card is returned for the overtopping card.
bool barrel_card(const WordBuf& wb, CulvertRecord& c, double& f) {
  // Words 1 to 7 are the geometry, 8 and 9 the direction, 10 the unit and 11 to 18 the hydraulic
  // coefficients. HEAD may follow as word 19.
  if (wb.nwords < 18) {
    input_error("A minimum of 18 input parameters are needed");
    return false;
  }
  // Handed back through the reference because the overtopping card has no unit word and uses the
  // one given here. It is set even when the card is refused later; the next accepted card sets it
  // again.
  f = length_factor(word(wb, 10));
  const std::optional<std::vector<double>> geometry = answer_reals(wb, 0, 7, "ZI ZD Dc Lc Ac Rc and Slp must be numbers");
  if (!geometry) return false;
  const std::optional<Direction> direction =
      read_direction(wb, 8, "Stopped in sec_str: Downstream Bridge velocity vector < 1.0e-10");
  if (!direction) return false;
  const std::optional<std::vector<double>> k = answer_reals(wb, 10, 8, "Nc m_in K_p M C_p Y Ke and nc must be numbers");
  if (!k) return false;
  const std::vector<double>& v = *geometry;
  // the barrel laws divide by these or raise them to powers
  if (!(v[2] > 0.0 && v[3] > 0.0 && v[4] > 0.0 && v[5] > 0.0 && (*k)[0] > 0.0 && (*k)[2] > 0.0 && (*k)[3] > 0.0 &&
        (*k)[4] > 0.0)) {
    input_error("Nc Ac Dc Lc Rc K_p M and C_p must be above 0, Try again");
    return false;
  }
  c.ZI = v[0] * f;
  c.ZD = v[1] > -998.99 ? v[1] * f : v[1];
  c.Dc = v[2] * f;
  c.Lc = v[3] * f;
  // An area needs the factor twice: 100 square feet become about 9.29 square metres. The slope,
  // the barrel count and the inlet coefficients carry no length and are stored as typed.
  c.Ac = v[4] * f * f;
  c.Rc = v[5] * f;
  c.Slp = v[6];
  c.VX = direction->VX;
  c.VY = direction->VY;
  c.Nc = (*k)[0];
  c.m_in = (*k)[1];
  c.K_p = (*k)[2];
  c.M = (*k)[3];
  c.C_p = (*k)[4];
  c.Y = (*k)[5];
  c.Ke = (*k)[6];
  c.nc = (*k)[7];
  c.HEAD = wb.nwords > 18 && key_match(word(wb, 19), "HEAD", 4) ? 1 : 0;
  return true;
}

// A deck crest below the barrels' top would be overtopped while the barrels still run part
// full. The values are in metres; the margin lets a crest given at the top in feet pass.
bool deck_below_barrel(double crest, double ZI, double Dc) {
  // The barrel top is a sum of two converted numbers, while the crest is converted as one, so the
  // last digits may differ for equal input. With ZI = 100 m and Dc = 2 m the margin is about 1e-10
  // m, far below any real difference in height.
  return crest < ZI + Dc - 1e-12 * (std::fabs(ZI) + std::fabs(Dc));
}

const CrestTexts culvert_crest_texts{"ZCrest file does not exist!", "unable to open ZCrest file! sec_str CULV",
                                     "Stopped in sec_str: Number of (d Zcrest) data point exceeded 1000 CULV",
                                     "Stopped in sec_str BRIDGE: number of (D Zcrest) points are less than 2",
                                     "ZCrest Data File Name CULV = "};

// The overtopping card: empty (no overtopping) or ZC LW TYPE [CW a b]; false after a refusal.
bool overtop_card(const WordBuf& wb, CulvertRecord& c, double f, int i) {
  // An empty card is a complete answer: the culvert gets no overtopping, marked by -999. The crest
  // points are cleared as well, so none remain from a card refused before.
  if (wb.nwords == 0) {
    c.Ztop = -999.0;
    c.LW = c.CW = c.a = c.b = 0.0;
    c.crest = CrestProfile{};
    return true;
  }
  if (wb.nwords < 3) {
    input_error("A minimum of 3 input parameters are needed");
    return false;
  }
  const std::optional<double> LW = answer_real(word(wb, 2), "LW must be a number");
  if (!LW) return false;
  // With USER the card must have exactly six words. HEAD is not given here, it belongs to the
  // barrel card.
  if (key_match(word(wb, 3), "USER", 4) && wb.nwords != 6) {
    input_error("6 entries, Ztop LW TYPE CW a b, are needed, Try again");
    return false;
  }
  const std::optional<WeirCoefficients> w = weir_coefficients(wb, 3);
  if (!w) return false;
  c.crest = CrestProfile{};
  int err = 0;
  const double zc = zan::word_to_real(word(wb, 1), err);
  if (err == 0) {
    c.Ztop = zc * f;
    // A constant crest is marked by one point, although no entry is added to the list. A profile
    // from a file has at least two points, so n == 1 identifies the constant form here.
    c.crest.n = 1;
  } else {
    c.Ztop = 0.0;
    read_crest_profile(word(wb, 1), f, c.crest, i, culvert_crest_texts);
  }
  // The lowest point of the deck decides. The search starts at entry 1 because entry 0 is a filler
  // of 0 and would win whenever the deck lies above 0 m.
  const double lowest = c.crest.n == 1 ? c.Ztop : *std::min_element(c.crest.Zcrest.begin() + 1, c.crest.Zcrest.end());
  if (deck_below_barrel(lowest, c.ZI, c.Dc)) {
    input_error(fmt::format("The deck crest ZC {:.6g} m lies below the barrel top ZI + Dc = {:.6g} m; it must be at or "
                            "above it, Try again",
                            lowest, c.ZI + c.Dc));
    // The profile has already been loaded at this point, so it is removed before the question is
    // asked again.
    c.crest = CrestProfile{};
    return false;
  }
  c.LW = *LW * f;
  c.CW = w->Cw;
  c.a = w->a;
  c.b = w->b;
  return true;
}

// The barrel card has to come first: overtop_card uses the unit factor of that card and compares
// the deck with the stored ZI and Dc.
void culvert_parameter_cards(WordBuf& wb, int n) {
  for (int i = 1; i <= n; ++i) {
    CulvertRecord& c = struc.culvert_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> barrel_prompt = {
        "",
        " --> PARAMETERS-for-BRIDGE/CULVERT = " + zan::fmt_I(i, 4),
        "     Enter Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]",
        "     ZI   = invert elevation of the culvert entrance",
        "     ZD   = downstream water elevation if the downstream string is on the mesh boundary;",
        "            -999 if the downstream string is inside the mesh",
        "     Dc   = interior height of a barrel",
        "     Lc   = barrel length",
        "     Ac   = full cross-section area of a barrel",
        "     Rc   = hydraulic radius of a full barrel",
        "     Slp  = barrel slope",
        "     VX VY= downstream velocity direction; DEF for the boundary normal",
        "     UNIT = EN or SI for ZI, ZD, Dc, Lc, Ac (square feet or metres) and Rc",
        "     Nc   = number of identical barrels",
        "     m_in = slope coefficient of the submerged inlet: 0.7 for a mitred inlet, -0.5 for others",
        "     K_p M = unsubmerged inlet control: HW/Dc = K_p (Q/(Nc Ac sqrt(g Dc)))^M",
        "     C_p Y = submerged inlet control:   HW/Dc = C_p (Q/(Nc Ac sqrt(g Dc)))^2 + Y + m_in Slp",
        "            the relations are dimensionless; from published inlet tables in foot units",
        "            (HW/D = K (Q/(A D^0.5))^M and HW/D = c (Q/(A D^0.5))^2 + Y) take",
        "            K_p = K 5.672^M and C_p = 32.17 c",
        "     Ke   = entrance loss coefficient under outlet control",
        "     nc   = Manning roughness of a barrel",
        "     HEAD = optional: total head is used upstream"};
    double f = 1.0;
    for (;;) {
      read_answer(wb, "CULVERTPARAMS", barrel_prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      if (barrel_card(wb, c, f)) break;
    }
    echo_answer("// Structure CULVERT Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]");
    const std::vector<std::string> overtop_prompt = {
        "",
        " --> OVERTOP-INPUTS-if-Bridge/Culvert-Overtop-is-simulated BRIDGE = " + zan::fmt_I(i, 4),
        "     Press Enter Key if Culvert/Bridge Overtop is not simulated; Or enter the following:",
        "           ZC LW TYPE [CW  a  b] ",
        "     ZC   = crest elevation of the road or deck, or the name of a crest-profile file",
        "            of (d Zcrest) pairs",
        "     LW   = width of the deck across the flow",
        "     TYPE = PAVED GRAVEL SINGLE DOUBLE SHARP BROAD USER",
        "     CW a b = USER only: free-flow discharge coefficient and the two submergence",
        "            parameters, both above 0",
        "     the unit is that of the barrel card"};
    for (;;) {
      read_answer(wb, "CULVERTWEIRPARAMS", overtop_prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      if (overtop_card(wb, c, f, i)) break;
    }
    // wb still holds the accepted overtopping card, so its word count tells whether there was one.
    // The two echo calls differ because an empty answer has no text of its own to repeat.
    if (wb.nwords > 0)
      echo_answer("// Structure Bridge/Culvert: Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw a b] (empty=NO_OverTop)");
    else if (pd.MODE_TYPE != 3)
      echo_text("// Structure: Culvert - Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw] [a] [b] (empty=NO_OverTop)",
                " ");
  }
}

// N_CULV follows the same change of meaning as the other counts, from nodestrings on entry to
// culverts after the pairs are read.
void culverts(WordBuf& wb) {
  const int strings = struc.N_CULV;
  const CountTexts count{{"", " ==> NUMBER-OF-BRIDGE/CULVERT", "     Press  Enter Key IF there are no more BRIDGEs/CULVERTs to be added",
                          "  or Enter: N_BRIDGE",
                          "     where  N_BRIDGE = total number of Bridges/Culverts(Non-Hy8) to be simulated"},
                         "NCULVERT",
                         "one Integer N_CULVERT is needed",
                         "// InStream CULVERTs/BRIDGEs? (new or more) (empty-line or 0 MEANs NO)",
                         "// Number of InStream CULVERTs/Bridges:",
                         "Error: N_CULVERT<=0 occured in sec_str; try again!",
                         "Not enough pairs of nodetrsings are specified as CULVERTs in sec_str",
                         "CULVERTs"};
  const int n = ask_structure_count(
      wb, count, strings,
      {"*  Non-HY8 CULVERTs/BRIDGEs are present! (specified with internal nodestring pairs",
       "*             Number of CULVERTs/Bridges = " + zan::fmt_I(strings / 2, 4),
       "*  Each CULVERT is defined by a pair of internal culvert nodestrings"});
  struc.culvert_list.assign(static_cast<std::size_t>(n) + 1, CulvertRecord{});
  const PairTexts pairs{"CULVERTNODESTRINGS",
                        "// Structure BRIDGE/CULVERT: BD String IDs and Optional BCDATA: UP_ID DN_ID [UP_WSE DN_WSE]",
                        " ==> BRIDGE/CULVERT-DEFINITION-for-BRIDGE =",
                        "     Enter: UP_Bridge DOWN_Bridge [UP_WSE DOWN_WSE]",
                        " ==> Reading culvert nodestring definitions (up and down stream)",
                        "// Structure CULVERT: Nodestring ID Pairs of each culvert (Toe_ID Top_ID ...)",
                        "Number of nodes exceeded 500 in sec_str BRIDGE_up",
                        "Number of nodes exceeded 500 in sec_str BRIDGE_dn",
                        "Number of nodes exceeded 500 in sec_str WSE_up BRIDGE",
                        "Number of nodes exceeded 500 in sec_str WSE_down BRIDGE",
                        "Stopped in sec_str: upstream BCDATA Label cannot be matched BRIDGE",
                        "Stopped in sec_str: Downstream BCDATA Label cannot be matched BRIDGE"};
  if (pd.MODE_TYPE != 3 || n > 0) read_pair_cards(wb, n, struc.culvert_list, pairs);
  struc.N_CULV = n;
  culvert_parameter_cards(wb, n);
}

// ---- culvert crossings of the outside culvert program ----

constexpr double feet_per_metre_hy8 = 3.2808333333333333;  // WSE_DOWN given in feet

// A table file's name with its extension replaced by "table": the last point of the file
// name (not of a folder above it) starts the extension; without one a point is appended.
std::string table_file_name(std::string_view given) {
  // Examples: "culvert.hy8" and "culvert" both become "culvert.table". In "run.v2/culvert" the
  // last point belongs to the folder, since it lies before the last slash, so the ending is
  // appended and the folder name stays whole. Both kinds of slash are recognised.
  std::string name(zan::trim_right(given));
  const std::size_t point = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("/\\");
  if (point == std::string::npos || (slash != std::string::npos && point < slash))
    name += ".";
  else
    name.resize(point + 1);
  return name + "table";
}

// The crossing file and its mode (HY8FILE): a table file (the default) or the program's
// project file (DYNAMIC, 3 letters).
void hy8_file_question(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> HY8-CROSSING-FLOW-DATA-FILE",
      "     Enter:  FILENAME [MODE]",
      "     FILENAME = the file of all HY8 crossings, generated by SMS; .TABLE is the default extension",
      "     MODE     = DYNAMIC: FILENAME is an .HY8 project file and HY8.exe is used directly",
      "                (discouraged); by default a pre-generated discharge table of headwater",
      "                and tailwater is used",
      "     Example Entry: C:\\program\\hy8\\samples\\culvert.table"};
  for (;;) {
    // 0 stands for the live mode with a project file and 1 for a table. The value decides later
    // whether the program's location is asked for and whether the crossing names are read from the
    // file.
    struc.N_HY8_TABLE = 0;
    read_answer(wb, "HY8FILE", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      if (complain_or_stop(" At least one entry is needed! Try again", " Error in the entry of FILENAME [MODE]",
                           wb.nwords))
        continue;
    }
    if (word(wb, 1).size() > max_file_name) {
      input_error("FileName too long! upto 300 characters allowed");
      continue;
    }
    const bool dynamic = wb.nwords >= 2 && key_match(word(wb, 2), "DYNAMIC", 3);
    // Only a table name gets the table ending. The name of a project file is used exactly as
    // typed, since its extension must be kept.
    const std::string name = dynamic ? word(wb, 1) : table_file_name(word(wb, 1));
    if (!zan::file_exists(name)) {
      input_error("HY8 Input File does not exist");
      show({" ==> The file name read-in is: " + name});
      continue;
    }
    struc.N_HY8_TABLE = dynamic ? 0 : 1;
    struc.hy8_file = name;
    echo_text("// HY8: Crossing Flow Data File Name (Table) [DYNAMIC Mode is discouraged]",
              "\"" + name + "\"  " + (dynamic ? word(wb, 2) : std::string()));
    return;
  }
}

// The program's location (HY8EXELOC): the program file itself, or the folder holding hy8.exe.
void hy8_program_question(WordBuf& wb) {
  // The neutral value stays in table mode, where the program is not run. Despite its name the
  // field receives the full path of the program file in live mode, not just the folder.
  struc.hy8_folder = "NO_USE";
  if (struc.N_HY8_TABLE != 0) return;
  const std::vector<std::string> prompt = {"", " ==> HY8-Structure: HY-8 Executable Location",
                                           "     Enter the LOCATION where the HY8 executable, named hy8.exe, resides",
                                           "     An example: C:\\program\\hy8"};
  for (;;) {
    read_answer(wb, "HY8EXELOC", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      if (complain_or_stop(" FileName is needed ! Try again", " Filename is needed", wb.nwords)) continue;
    }
    if (word(wb, 1).size() > max_file_name) {
      input_error("FileName/path too long! up to 300 characters allowed");
      continue;
    }
    std::filesystem::path program(word(wb, 1));
    // The answer may be the program file or its folder. A folder, and also a name that was not
    // found, is tried once more with hy8.exe added: "tools/hy8" becomes "tools/hy8/hy8.exe". Only
    // when that is missing too is the question repeated.
    if (!zan::file_exists(program) || std::filesystem::is_directory(program)) {
      program /= "hy8.exe";
      if (!zan::file_exists(program)) {
        input_error("Specified HY8 exe does not exist");
        show({" ==> The executable name read-in is: " + program.string()});
        continue;
      }
    }
    struc.hy8_folder = program.string();
    echo_text("// HY8 Executable Location", "\"" + std::string(zan::trim_right(pd.line_buf)) + "\"");
    return;
  }
}

// Returns the number of crossings while struc.N_HY8 still counts nodestrings. An empty answer
// gives 0 at once, before the count is held against the strings, so crossings can be declined here
// even though their strings exist.
int hy8_count_question(WordBuf& wb) {
  const std::vector<std::string> prompt = {"", " ==> NUMBER-OF-HY8-CULVERT-CROSSINGS", "     Enter: N_HY8",
                                           "     N_HY8 = total number of HY8 Culvert Crossings to be simulated"};
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    n = struc.N_HY8 / 2;
  } else {
    for (;;) {
      read_answer(wb, "NCULVERT", prompt, {.eof_line = eof_line_run_sif});
      if (wb.nwords == 0) {
        echo_text("// Any InStream HY8 Culverts? (empty-line or 0 = NO)", " ");
        return 0;
      }
      if (wb.nwords > 1) {
        input_error("one Integer N_HY8 is needed");
        continue;
      }
      const std::optional<int> count = answer_int(wb.words[0], "one Integer N_HY8 is needed");
      if (!count) continue;
      n = *count;
      if (n <= 0) fatal_stop("N_HY8<=0 occured in sec_str; try again!", n);
      if (n != struc.N_HY8 / 2)
        fatal_stop("Not enough pairs of nodetrsings are specified as HY8 crossings! sec_str", struc.N_HY8);
      break;
    }
  }
  echo_text("// HY8: Number of HY8 culvert crossings:", zan::fmt_I(n, 4));
  if (n > max_structures_of_kind) fatal_stop("Number of HY8 crossings exceeds 100 in sec_str", n);
  if (n > 0) {
    const std::string stars(75, '*');
    show({"", stars, "*  HY8 crossings are specified using pairs of internal nodestrings",
          "*             Number of HY8 crossings = " + zan::fmt_I(n, 2),
          "*  Each crossing is defined by a pair of internal HY8 nodestrings", stars});
  }
  return n;
}

// The optional words of a crossing card from word `first` on: HEAD anywhere; in PARTIAL
// mode the first two others are UP_WSE and DN_WSE (NO or a BCDATA label).
void hy8_optional_words(const WordBuf& wb, int first, Hy8Record& h) {
  // Sorts the words behind the fixed part of the card. HEAD may stand at any place and does not
  // count as one of the two labels. For "NO WSE2 HEAD" the upstream side uses no BCDATA string,
  // the downstream side uses WSE2 and the total head is switched on.
  h.HEAD = 0;
  int taken = 0;
  for (int k = first; k <= wb.nwords; ++k) {
    if (key_match(word(wb, k), "HEAD", 4)) {
      h.HEAD = 1;
      continue;
    }
    if (pd.MODE_TYPE == 3) continue;
    if (taken == 2) fatal_stop("Stopped in sec_str HY8: more than 2 entries [UP_WSE DN_WSE] are detected!", wb.nwords);
    // A first label that is also the last word has no partner. Stopping here avoids guessing
    // whether it was meant for the upstream or the downstream side.
    if (taken == 0 && k == wb.nwords)
      fatal_stop("Stopped in sec_str HY8: 2 entries, UP_WSE DN_WSE, are needed for each HY8", wb.nwords);
    const bool up = taken == 0;
    // Counted before the test for NO, so that a NO for the upstream side still moves the next word
    // to the downstream side.
    ++taken;
    if (key_match(word(wb, k), "NO", 2)) continue;
    const int j = match_bcdata_label(word(wb, k), up ? "Stopped in sec_str: upstream BCDATA Label cannot be matched HY8"
                                                     : "Stopped in sec_str: Downstream BCDATA Label cannot be matched HY8");
    const int id = struc.bcdata_string[static_cast<std::size_t>(j)];
    if (up)
      h.bcdata.N_Up = copy_string(id, h.bcdata.up, "Number of nodes exceeded 500 in sec_str WSE_up HY8");
    else
      h.bcdata.N_Dn = copy_string(id, h.bcdata.dn, "Number of nodes exceeded 500 in sec_str WSE_down HY8");
  }
}

// The parameter card of crossing i; false after a refusal. The pair comes from words 1 and
// 2 in PARTIAL mode, from `pair` in FULL mode.
bool hy8_parameters(const WordBuf& wb, Hy8Record& h, std::optional<std::pair<int, int>> pair) {
  const bool full = pd.MODE_TYPE == 3;
  // In PARTIAL mode the card starts with the two IDs, then name, elevation, direction and unit. In
  // FULL mode the IDs came on a card of their own, and the elevation, unit and name are words 1, 2
  // and 3.
  if (wb.nwords < (full ? 4 : 7)) {
    input_error("Not enough values entered");
    return false;
  }
  if (!full) {
    const std::optional<int> up = string_id(word(wb, 1));
    if (!up) return false;
    const std::optional<int> dn = string_id(word(wb, 2));
    if (!dn) return false;
    pair = std::pair{*up, *dn};
  }
  const std::string_view unit = word(wb, full ? 2 : 7);
  const std::optional<double> wse = answer_real(word(wb, full ? 1 : 4), "WSE_DOWN must be a number");
  if (!wse) return false;
  double WSE_DN = *wse;
  // The unit matters only for a real elevation: -999 is kept as it is and its unit word is not
  // checked. From this block on WSE_DN is in metres.
  if (WSE_DN > -998.99 && !key_match(unit, "SI", 2)) {
    if (!key_match(unit, "ENGLISH", 2)) {
      input_error("UNIT should be SI or EN for WSE_DOWN entry! Try Again");
      return false;
    }
    WSE_DN /= feet_per_metre_hy8;
  }
  const std::optional<Direction> direction =
      read_direction(wb, 5, "Stopped in sec_str: Downstream HY8 velocity vector < 1.0e-10");
  if (!direction) return false;
  // The last refusal lies above, so the record is changed only by a card that is accepted, or the
  // run stops on a string with too many nodes.
  h.pair.Number_of_Nodes_Upstream =
      copy_string(pair->first, h.pair.nodes_up, "Number of nodes exceeded 500 in sec_str HY8_up");
  h.pair.Number_of_Nodes_Downstream =
      copy_string(pair->second, h.pair.nodes_dn, "Number of nodes exceeded 500 in sec_str HY8_dn");
  h.WSE_DN = WSE_DN;
  // Two letters are kept, which makes EN out of ENGLISH. The crossing name below is cut to 36
  // characters, the same length that hy8_read and the link card allow.
  h.UNIT = std::string(unit.substr(0, std::min<std::size_t>(2, unit.size())));
  h.VX = direction->VX;
  h.VY = direction->VY;
  const std::string& name = word(wb, 3);
  h.crossing_name = name.substr(0, std::min(name.size(), std::size_t{36}));
  hy8_optional_words(wb, full ? 5 : 8, h);
  // In FULL mode the information came on two cards, so one echo line is put together from the pair
  // and the record. In PARTIAL mode the typed line already holds everything.
  if (full) {
    zan::unit_write(unit_echo, zan::fmt_I(pair->first, 4) + " " + zan::fmt_I(pair->second, 4) + "  \"" +
                                   std::string(zan::trim_right(h.crossing_name)) + "\" " + zan::fmt_F(h.WSE_DN, 8, 0) +
                                   " " + h.UNIT + (h.HEAD == 1 ? " HEAD" : ""));
  } else {
    echo_line();
  }
  return true;
}

// FULL mode: the pair of crossing i (HY8NODESTRINGS i); a card of fewer than two words
// turns the rest of the run to questions on the keyboard.
std::optional<std::pair<int, int>> hy8_pair_card(WordBuf& wb, int i) {
  read_answer(wb, "HY8NODESTRINGS", {}, {.mode = 100 * i + 3});
  if (wb.nwords < 2) {
    show({" error in **.dododude. Switching to interactive!"});
    // The card file is given up here: the input unit is closed and the keyboard takes its place.
    // MODE_TYPE changes with it, so all later questions of the run are asked in the interactive
    // way.
    zan::unit_close(pd.unit_in);
    pd.MODE_TYPE = 2;
    pd.unit_in = unit_keyboard;
    return std::nullopt;
  }
  const std::optional<int> up = string_id(word(wb, 1));
  // The second ID is looked at only if the first was good, so a bad card brings one message and
  // not two.
  const std::optional<int> dn = up ? string_id(word(wb, 2)) : std::nullopt;
  if (!up || !dn) return std::nullopt;
  return std::pair{*up, *dn};
}

void hy8_crossing_cards(WordBuf& wb, int n) {
  for (int i = 1; i <= n; ++i) {
    Hy8Record& h = struc.hy8_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        " --> HY8-PARAMETERS-for-HY8-ID = " + zan::fmt_I(i, 4),
        "     Enter:  ID_UP ID_DN CROSSING_NAME WSE_DOWN VX VY UNIT [HEAD] [UP_WSE DN_WSE]",
        "     ID_UP ID_DN   = the pair of HY8 nodestrings bounding the crossing's zone (no flow inside)",
        "     CROSSING_NAME = the crossing's name in double quotes, as on the fifth line of the .TABLE file",
        "     WSE_DOWN      = downstream water elevation; -999 when the downstream string is internal",
        "     VX VY         = downstream flow direction; DEF for the unit normal of the string",
        "     UNIT          = SI or EN",
        "     HEAD          = optional: the total head is used upstream",
        "     UP_WSE DN_WSE = NO or BCDATA labels; recommended when the run diverges"};
    for (;;) {
      // Done on each pass, so a card without BCDATA labels ends with empty lists and counts of 0.
      h.bcdata = BcDataLists{};
      std::optional<std::pair<int, int>> pair;
      // The mode is tested inside the loop because hy8_pair_card may have changed it. After such a
      // change the next pass asks for the full card with both IDs.
      if (pd.MODE_TYPE == 3) {
        pair = hy8_pair_card(wb, i);
        if (!pair) continue;
      }
      read_answer(wb, "HY8PARAMS", prompt,
                  {.mode = pd.MODE_TYPE == 3 ? 100 * i + 3 : -1, .eof_line = " end of run.SIF reached. Start on-screen input!"});
      if (hy8_parameters(wb, h, pair)) break;
    }
  }
}

// The file question comes first because its mode decides about the program question. The list and
// N_HY8 must be set before hy8_read, which writes into the list and compares the number of
// crossings it finds with N_HY8.
void hy8_crossings(WordBuf& wb) {
  hy8_file_question(wb);
  hy8_program_question(wb);
  const int n = hy8_count_question(wb);
  struc.hy8_list.assign(static_cast<std::size_t>(n) + 1, Hy8Record{});
  struc.N_HY8 = n;
  for (int i = 1; i <= n; ++i) {
    Hy8Record& h = struc.hy8_list[static_cast<std::size_t>(i)];
    h.crossing_name = "NO_USE";
    h.WSE_DN = -999.0;
    h.UNIT = "SI";
  }
  // In live mode the project file provides the names at first. The crossing cards that follow put
  // in the name typed there.
  if (struc.N_HY8_TABLE == 0 && n > 0) hy8_read(wb);
  if (n == 0) return;
  zan::unit_write(unit_echo, "// Structure HY8: BD String IDs & BCDATA for each Culvert: UP_ID DN_ID [UP_WSE DN_WSE]");
  hy8_crossing_cards(wb, n);
}

// ---- internal links ----

constexpr int link_constant = 1, link_series = 2, link_weir = 3, link_rating = 4, link_crossing = 5;
// This is the cube of the feet-per-metre value below, so levels and discharges of a rating curve
// are converted with the same foot. A discharge of 35.31445 cubic feet per second becomes 1 cubic
// metre per second.
constexpr double cfs_per_cms = 35.31445483391204;       // cubic feet per cubic metre
constexpr double feet_per_metre = 3.2808333333333333;  // for the levels of a rating curve
// Agrees with the reciprocal of cfs_per_cms to at least nine digits. It multiplies the discharges
// of a FULL-mode time series, where the PARTIAL card divides by the constant above.
constexpr double cfs_single = 0.028317016493759155;    // cubic metres per cubic foot as the FULL card takes it

const CrestTexts link_crest_texts{"ZCrest file LINK does not exist!", "unable to open ZCrest file! sec_str LINK",
                                  "Stopped in sec_str LINK: Number of (d Zcrest) data point exceeded 1000",
                                  "Stopped in sec_str LINK: number of (D Zcrest) points are less than 2"};


// Tests the word count before it looks at the word, so it may be asked for optional words at the
// end of a card.
bool word_is(const WordBuf& wb, int k, const char* key, int nmin) { return wb.nwords >= k && key_match(word(wb, k), key, nmin); }

// On a mobile bed a link passes the sediment of the water it moves within the step: the
// water of a lagged release, which comes back later, would come back clear.
constexpr double least_lag = 1e-10;  // [s]; a longer lag holds the water back
constexpr const char* lagged_sediment =
    "A LINK on a mobile bed gives its water back without a lag (TIME_Lag 0): its sediment cannot wait";

// Called only when LINK strings exist, and it requires a number: an empty line is refused here,
// whereas the other structure counts accept it as none. The answer must be half the number of
// strings.
int ask_link_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> NUMBER-OF-LINKed-INTERNAL-BOUNDARY-PAIRs", "     Enter: N_LINKS",
      "     N_LINKS = total number of pairs of Internal LINKs specified in BC-TYPE"};
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    show(prompt);
    n = struc.N_LINKS / 2;
    echo_text("// Number of Internal Links:", zan::fmt_I(n, 2));
  } else {
    for (;;) {
      read_answer(wb, "NLINKS", prompt, {.eof_line = eof_line_run_sif});
      if (wb.nwords != 1) {
        input_error("one Integer N_LINKS is needed");
        continue;
      }
      const std::optional<int> count = answer_int(wb.words[0], "one Integer N_LINKS is needed");
      if (!count) continue;
      n = *count;
      echo_answer("// Number of Internal Links:");
      break;
    }
  }
  if (n < 1) fatal_stop("N_LINK <= 0 occured in sec_str; try again!", n);
  if (n != struc.N_LINKS / 2)
    fatal_stop("Not enough pairs of nodetrsings are specified for all internal links in sec_str", struc.N_LINKS);
  const std::string stars(75, '*');
  show({stars, "*  Internal LINKs have been specified using LINK Type with Nodestrings    *",
        "*             Number of LINK Pairs = " + zan::fmt_I(n, 2), "*  Each link is defined by a pair of boundary strings                     *",
        stars});
  return n;
}

// The stop texts come in as arguments because the FULL and the PARTIAL cards report a string that
// is too long in different words. Neither node list changes unless both IDs are good.
bool link_strings(const WordBuf& wb, LinkRecord& l, const char* too_many_up, const char* too_many_dn) {
  const std::optional<int> up = string_id(wb.words[0]);
  if (!up) return false;
  const std::optional<int> dn = string_id(wb.words[1]);
  if (!dn) return false;
  l.pair.Number_of_Nodes_Upstream = copy_string(*up, l.pair.nodes_up, too_many_up);
  l.pair.Number_of_Nodes_Downstream = copy_string(*dn, l.pair.nodes_dn, too_many_dn);
  return true;
}

// The first string of a pair is where water is withdrawn, the second where it is released. BCDATA
// labels can be added on the PARTIAL card only, as words 3 and 4.
void link_pair_cards(WordBuf& wb, int n) {
  if (pd.MODE_TYPE == 3) {
    show({"", " ==> DEFINE-INTERNAL-LINK-Pairs-by-Nodestrings"});
    std::vector<std::string> pairs;
    for (int i = 1; i <= n; ++i) {
      LinkRecord& l = struc.link_list[static_cast<std::size_t>(i)];
      for (;;) {
        read_answer(wb, "LINKNODESTRINGS", {}, {.mode = 100 * i + 3});
        if (wb.nwords != 2) {
          input_error("Wrong number of IDs are entered! Try Again");
          continue;
        }
        if (link_strings(wb, l, "Number of nodes exceeded 500 in sec_str INTERNAL_up",
                         "Number of nodes exceeded 500 in sec_str INTERNAL_dn"))
          break;
      }
      pairs.emplace_back(zan::trim_right(pd.line_buf));
    }
    zan::unit_write(unit_echo, "// Internal Link: Nodestring ID Pairs of each link (Up_ID Down_ID ...)");
    for (const std::string& pair : pairs) zan::unit_write(unit_echo, pair);
    return;
  }
  zan::unit_write(unit_echo, "// Structure LINK: BD String IDs & BCDATA for each Weir: UP_ID DN_ID [UP_WSE DN_WSE]");
  for (int i = 1; i <= n; ++i) {
    LinkRecord& l = struc.link_list[static_cast<std::size_t>(i)];
    const std::vector<std::string> prompt = {
        "",
        " ==> LINK-PAIR-DEFINITION-for-Link =" + zan::fmt_I(i, 4),
        "     Enter: UP_Link DOWN_Link [UP_WSE DOWN_WSE]",
        "     UP_Link and DOWN_Link: the LINK nodestrings where water is withdrawn and released",
        "     UP_WSE and DOWN_WSE: NO or a BCDATA label; NO uses the link nodestring itself",
        "                          for the average water surface"};
    for (;;) {
      read_answer(wb, "LINKNODESTRINGS", prompt);
      if (wb.nwords < 2) {
        input_error("At least 2 entries are needed! Try Again");
        continue;
      }
      if (link_strings(wb, l, "Number of nodes exceeded 500 in sec_str LINK_up",
                       "Number of nodes exceeded 500 in sec_str LINK_dn"))
        break;
    }
    // Emptied before the optional words are read. reset_link later carries these lists over, so
    // they survive the clearing of the link's flow data.
    l.bcdata = BcDataLists{};
    l.bcdata.N_Up = wse_string(wb, 3, l.bcdata.up, "Stopped in sec_str: upstream BCDATA Label cannot be matched LINK",
                               "Number of nodes exceeded 500 in sec_str WSE_up LINK");
    l.bcdata.N_Dn = wse_string(wb, 4, l.bcdata.dn, "Stopped in sec_str: Downstream BCDATA Label cannot be matched LINK2",
                               "Number of nodes exceeded 500 in sec_str WSE_down LINK2");
    echo_line();
  }
}

// A crossing table of a link. The case file carries one table name: a link may name the
// table the crossings or an earlier link named, not another, and crossings of the live
// mode have no table to share.
bool link_crossing_table(const std::string& table) {
  if (!zan::file_exists(table)) {
    if (pd.unit_in == unit_keyboard) show({" ==> The file name read-in is: " + table});
    input_error("HY8 TABLE File does not exist");
    return false;
  }
  if (struc.N_HY8 > 0 && struc.N_HY8_TABLE == 0)
    fatal_stop("Stopped in sec_str: LINK HY8 cannot join HY8 crossings computed by the HY8 program", struc.N_HY8);
  // No table is in use yet, so this link's file becomes the table of the case and the flag is set.
  // After a first link with "a.table", a second link may write "A.TABLE" but is refused with
  // "b.table".
  if (struc.N_HY8_TABLE == 0) {
    struc.hy8_file = table;
    struc.N_HY8_TABLE = 1;
    return true;
  }
  const std::string_view kept = zan::trim_right(struc.hy8_file);
  // Both the length and the letters must agree, ignoring case. The link's name is compared as
  // typed, without the change of extension that the crossing question makes, so it has to be
  // written out with its ending.
  if (kept.size() == table.size() && str_eq_nocase(kept, table, table.size())) return true;
  input_error("one crossing table file per case");
  return false;
}

// The weir words of a LINKFLOWTYPE card; false after a refusal.
bool weir_link_card(const WordBuf& wb, LinkRecord& l, int i) {
  // The words are WEIR ZC LW UNIT TYPE, followed by the numbers of the type. Too few words stop
  // the run, while wrong values bring the question back.
  if (wb.nwords < 5) fatal_stop("Wrong number of entries with WEIR option sec_str", wb.nwords);
  const double f = length_factor(word(wb, 4));
  const std::optional<double> lw = answer_real(word(wb, 3), "LW must be a number");
  if (!lw) return false;
  WeirCoefficients c;
  if (key_match(word(wb, 5), "WELL", 4)) {
    if (wb.nwords < 6) {
      input_error("6 input parameters are needed, Try again");
      return false;
    }
    const std::optional<double> cw = answer_real(word(wb, 6), "CW must be a number");
    if (!cw) return false;
    // WELL is a free weir with a given coefficient. It is stored with a = -1 and b = 0, values
    // that a USER card cannot produce because it refuses both unless they are above 0. HEAD is
    // then word 7; after USER it is word 9.
    c = {*cw, -1.0, 0.0, word_is(wb, 7, "HEAD", 4) ? 1 : 0};
  } else if (key_match(word(wb, 5), "USER", 4)) {
    const std::optional<std::array<double, 3>> v =
        user_weir_coefficients(wb, 5, "8 input parameters are needed, Try again");
    if (!v) return false;
    c = {(*v)[0], (*v)[1], (*v)[2], word_is(wb, 9, "HEAD", 4) ? 1 : 0};
  } else {
    const std::optional<WeirCoefficients> named = weir_coefficients(wb, 5);
    if (!named) return false;
    c = *named;
  }
  // The crest comes last because loading a profile writes into the record. Every refusal of this
  // card lies above this line.
  l.ZC = weir_crest(word(wb, 2), f, l.crest, i, link_crest_texts);
  l.flow_kind = link_weir;
  l.LW = *lw * f;
  l.CW = c.Cw;
  l.a = c.a;
  l.b = c.b;
  l.HEAD = c.HEAD;
  return true;
}

// A constant, a time series or a rating curve: word 2 a number or a file.
void link_discharge(const WordBuf& wb, LinkRecord& l) {
  // Word 2 is tried as a number first, which makes the discharge constant whichever of the two
  // keywords stands in word 1. Only a word that is not a number is taken as a file name.
  int err = 0;
  const double q = zan::word_to_real(word(wb, 2), err);
  const std::string& unit = word(wb, 3);
  if (err == 0) {
    l.flow_kind = link_constant;
    l.Q = key_match(unit, "EN", 2) ? q / cfs_per_cms : q;
    return;
  }
  const std::string& file = word(wb, 2);
  if (!zan::file_exists(file)) {
    show({"", "Data File Name for LINK:" + file});
    fatal_stop("Time_Series Q file or Rating Curve file does not exist!", 8);
  }
  if (key_match(word(wb, 1), "DISCHARGE", 3)) {
    l.flow_kind = link_series;
    get_tvf_pre(file, tvf, max_tvf, max_tvf_points);
    // The series just read is the last one, so the current count is its number. scale_last_series
    // below works on that same series and has to be called before another one is read.
    l.flow_value = tvf.NTVF;
    const bool days = key_match(unit, "SIDAY", 5) || key_match(unit, "ENDAY", 5);
    const bool cfs = unit.size() <= 5 && key_match(unit, "ENDAY", 2);
    // Times are kept in hours: 1.5 days become 36. Discharges in cubic feet per second are brought
    // to cubic metres with the second factor. The two conversions are independent, so SIDAY
    // changes the times only.
    scale_last_series(days ? 24.0 : 1.0, cfs ? 1.0 / cfs_per_cms : 1.0);
  } else if (key_match(word(wb, 1), "RATING", 3)) {
    l.flow_kind = link_rating;
    get_func(file);
    l.ID_FUNC = gfunc.N_FUNC;
    if (wb.nwords >= 4) {
      // The optional monitor line supplies the water level for the curve. A word that is not an
      // integer is reported and leaves 0, it does not repeat the card.
      const std::optional<int> id = answer_int(word(wb, 4), "M_ID must be an integer");
      l.ID_monitor = id.value_or(0);
    }
    // The first factor converts the levels of the curve and the second its discharges. Like the
    // series it acts on the last function read.
    if (key_match(unit, "EN", 2)) scale_last_function(1.0 / feet_per_metre, 1.0 / cfs_per_cms);
  } else {
    fatal_stop("Stopped in sec_str DISCHARGE or RATING may be used", 3);
  }
}

// The withdrawal card of link i (PARTIAL mode); false after a refusal.
bool link_flow_partial(const WordBuf& wb, LinkRecord& l, int i) {
  // Word 1 selects the branch. HY8 and WEIR have their own layouts; everything else goes to
  // link_discharge, which stops the run for a file with an unknown keyword.
  if (wb.nwords < 3) {
    input_error("Wrong number of entries N_VALUE! Try again.");
    return false;
  }
  if (key_match(word(wb, 1), "HY8", 3)) {
    const std::string table = word(wb, 3);
    if (!link_crossing_table(table)) return false;
    l.flow_kind = link_crossing;
    l.crossing_name = word(wb, 2).substr(0, 36);
    l.HEAD = word_is(wb, 4, "HEAD", 4) ? 1 : 0;
    return true;
  }
  if (key_match(word(wb, 1), "WEIR", 4)) return weir_link_card(wb, l, i);
  link_discharge(wb, l);
  return true;
}

// The withdrawal cards of link i (FULL mode): the flow type, then its parameter card.
void link_flow_full(WordBuf& wb, LinkRecord& l, int i) {
  // FULL mode spreads the withdrawal over two cards: the first names the flow type, the second,
  // whose name depends on the type, carries the values. The codes are the same as those set by the
  // PARTIAL card.
  static constexpr Keyword kinds[] = {{"CONSTANT", 4, link_constant},
                                      {"TIMESERIES", 4, link_series},
                                      {"WEIR", 4, link_weir},
                                      {"RATING", 4, link_rating}};
  int kind = 0;
  for (;;) {
    read_answer(wb, "LINKFLOWTYPE",
                {"", " --> INTERNAL-LINK-FLOW-TYPE: for Link = " + zan::fmt_I(i, 2), "     Enter:  QTYPE", "     where:",
                 "     QTYPE = CONSTANT, Time_Series, RATING or WEIR"},
                {.mode = 100 * i + 3});
    if (wb.nwords < 1) {
      input_error("1 input parameter is needed, Try again");
      continue;
    }
    const Keyword* k = find_keyword(kinds, word(wb, 1));
    if (k == nullptr) {
      input_error("CONSTANT, TIMESERIES or WEIR should be used");
      continue;
    }
    kind = k->value;
    break;
  }
  const char* card = kind == link_constant ? "LINKCONSTANTFLOW"
                     : kind == link_series ? "LINKTIMESERIESFLOW"
                     : kind == link_rating ? "LINKRCFLOW"
                                           : "LINKWEIRFLOW";
  const char* layout = kind == link_constant ? "     Enter:  Q UNIT"
                       : kind == link_series ? "     Enter:  TIMESERIES_CURVE UNIT"
                       : kind == link_rating ? "     Enter:  RATING_CURVE UNIT"
                                             : "     Enter:  Cw Zb Lw UNIT [HEAD]";
  // A weir card needs Cw Zb Lw UNIT; the other types need a value or file and its unit.
  const int least = kind == link_weir ? 4 : 2;
  for (;;) {
    read_answer(wb, card, {"", " --> INTERNAL-LINK-FLOW-PARAMETERS: for Link = " + zan::fmt_I(i, 2), layout},
                {.mode = 100 * i + 3});
    if (wb.nwords < least) {
      input_error(kind == link_weir ? "At least 4 input parameter is needed, Try again"
                                    : "2 input parameter is needed, Try again");
      continue;
    }
    break;
  }
  l.flow_kind = kind;
  const std::string& unit = word(wb, 2);
  const bool en = key_match(unit, "EN", 2);
  std::string echo_word = "DISCHARGE ";
  if (kind == link_constant) {
    const std::optional<double> q = answer_real(word(wb, 1), "Q must be a number");
    // A cubic foot is the length factor taken three times, so 100 cubic feet per second become
    // about 2.83 cubic metres per second.
    const double f = en ? feet_to_metres : 1.0;
    l.Q = q.value_or(0.0) * f * f * f;
  } else if (kind == link_series) {
    if (!zan::file_exists(word(wb, 1))) {
      show({"", "Data File Name for LINK:" + word(wb, 1)});
      fatal_stop("Time_Series Q file or Rating Curve file does not exist!", 8);
    }
    get_tvf_pre(word(wb, 1), tvf, max_tvf, max_tvf_points);
    l.flow_value = tvf.NTVF;
    const bool days = key_match(unit, "SIDAY", 5) || key_match(unit, "ENDAY", 5);
    scale_last_series(days ? 24.0 : 1.0, en ? cfs_single : 1.0);
  } else if (kind == link_rating) {
    echo_word = "RATING ";
    if (!zan::file_exists(word(wb, 1))) {
      show({"", "Data File Name for LINK:" + word(wb, 1)});
      fatal_stop("Rating Curve file does not exist!", 8);
    }
    get_func(word(wb, 1));
    l.ID_FUNC = gfunc.N_FUNC;
    if (wb.nwords >= 4) l.ID_monitor = answer_int(word(wb, 4), "M_ID must be an integer").value_or(0);
    if (en) scale_last_function(1.0 / feet_per_metre, 1.0 / cfs_per_cms);
  } else {
    echo_word = "WEIR ";
    const std::optional<std::vector<double>> v = answer_reals(wb, 0, 3, "Cw Zb Lw must be numbers");
    const double f = length_factor(word(wb, 4));
    if (v) {
      l.CW = (*v)[0];
      l.ZC = (*v)[1] * f;
      l.LW = (*v)[2] * f;
    }
    // This card has no TYPE word: the coefficient is always given directly and HEAD may follow as
    // word 5. The weir is treated as free, with no submergence parameters and a constant crest.
    l.HEAD = word_is(wb, 5, "HEAD", 4) ? 1 : 0;
    l.a = l.b = 0.0;  // free flow
  }
  // The echo puts the flow type in front of the parameter card, because the type was read from an
  // earlier card that the current answer line no longer holds.
  echo_text("// Upstream lINK Q Info: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...",
            echo_word + std::string(zan::trim_right(pd.line_buf)));
}

// The lag of the release: given in seconds, or LC n / (sqrt(S) (DC/2)^(2/3)) of a conduit of
// length LC, height DC, slope S and roughness n. The exponent keeps the radius DC/2 to the
// power 2/3, as lags computed so far were.
double computed_lag(double LC, double DC, double S, double n) {
  // The lag is the conduit length over a Manning velocity. For LC = 100 m, DC = 2 m, S = 0.01 and
  // n = 0.013 it is 100 * 0.013 / (0.1 * 1) = 13 s. The lower limit of 1e-10 avoids a division by
  // zero for a level conduit, which then gets an extremely long lag. Lengths must already be in
  // metres, and callers refuse a negative slope.
  const double lag = LC * n / std::max(std::sqrt(S) * std::pow(DC * 0.5, 0.6666666666666666), 1e-10);
  show({"Computed Time Lag (hour) = " + zan::ffmt("(1P,E13.5)", lag / 3600.0)});
  return lag;
}

// The release card of link i (PARTIAL mode); false after a refusal.
bool link_release_partial(const WordBuf& wb, LinkRecord& l) {
  // The number of words selects the form: 3 or 4 give the lag directly, 7 or 8 describe a conduit.
  // In both forms the extra last word is a multiplier, and without it the 1 set by reset_link
  // applies.
  if (wb.nwords != 3 && wb.nwords != 4 && wb.nwords != 7 && wb.nwords != 8) {
    input_error("3 or 7 input parameters are needed, Try again");
    return false;
  }
  const std::optional<Direction> d = read_direction(wb, 1, "Stopped in sec_str: Downstream LINK velocity vector < 1.0e-10");
  if (!d) return false;
  if (wb.nwords <= 4) {
    // Skips the direction and reads one or two numbers, the lag and possibly the multiplier,
    // depending on the word count.
    const std::optional<std::vector<double>> v = answer_reals(wb, 2, wb.nwords - 2, "TIME_Lag must be a number");
    if (!v) return false;
    l.Time_lag = (*v)[0];
    if (wb.nwords == 4) l.Multiplier = (*v)[1];
  } else {
    const std::optional<std::vector<double>> v = answer_reals(wb, 2, 4, "LC DC SLP N must be numbers");
    if (!v) return false;
    // the square root of a falling conduit is no number
    if ((*v)[2] < 0.0) {
      input_error("SLP must be 0 or above, Try again");
      return false;
    }
    const double f = length_factor(word(wb, 7));
    l.Time_lag = computed_lag((*v)[0] * f, (*v)[1] * f, (*v)[2], (*v)[3]);
    if (wb.nwords == 8) {
      const std::optional<double> m = answer_real(word(wb, 8), "Multiplier must be a number");
      if (!m) return false;
      l.Multiplier = *m;
    }
  }
  // Tested on the final lag, so that a computed one is covered as well. Here the user may answer
  // again; the FULL-mode cards stop the run for the same condition.
  if (pd.MOD_EROSION > 1 && l.Time_lag > least_lag) {
    input_error(lagged_sediment);
    return false;
  }
  l.VX = d->VX;
  l.VY = d->VY;
  return true;
}

// The release cards of link i (FULL mode): the method with the direction, then the lag.
void link_release_full(WordBuf& wb, LinkRecord& l, int i) {
  bool computed = false;
  for (;;) {
    read_answer(wb, "LINKLAGTIMEMETHOD",
                {"", " --> INTERNAL-LINK-DOWNSTREAM-PARAMTERS for Link = " + zan::fmt_I(i, 2), "     Enter:  METHOD VX VY",
                 "     METHOD = SPECIFIED or COMPUTED time lag", "     VX VY  = direction of the released flow; DEF DEF for the normal"},
                {.mode = 100 * i + 3});
    if (wb.nwords < 3) {
      input_error("3 input parameters are needed");
      continue;
    }
    const std::optional<Direction> d = read_direction(wb, 2, "Stopped in sec_str: Downstream LINK velocity vector < 1.0e-10");
    if (!d) continue;
    // Any word other than COMPUTED leads to the card with a specified lag. The direction is stored
    // right away, since the lag card that follows does not carry it.
    computed = key_match(word(wb, 1), "COMPUTED", 4);
    l.VX = d->VX;
    l.VY = d->VY;
    break;
  }
  const std::string heading = " --> INTERNAL-LINK-LAG-PARAMETERS: for Link = " + zan::fmt_I(i, 2);
  if (!computed) {
    for (;;) {
      read_answer(wb, "LINKSPECIFIEDLAGTIME", {"", heading, "     Enter:  TIME", "     where:", "        TIME    = lag time in seconds"},
                  {.mode = 100 * i + 3});
      if (wb.nwords < 1) {
        input_error("1 input parameter is needed");
        continue;
      }
      const std::optional<double> t = answer_real(word(wb, 1), "TIME must be a number");
      if (!t) continue;
      l.Time_lag = *t;
      break;
    }
    echo_answer("// Downstream Link Time Lag Info (Time or Computed)");
    // The lag comes from a prepared card file in FULL mode, and a lag on a mobile bed ends the run
    // there instead of asking for another value.
    if (pd.MOD_EROSION > 1 && l.Time_lag > least_lag) fatal_stop(lagged_sediment, i);
    return;
  }
  for (;;) {
    read_answer(wb, "LINKCOMPUTEDLAGTIME", {"", heading, "     Enter:  Lc Dc S N UNITS"}, {.mode = 100 * i + 3});
    if (wb.nwords < 5) {
      input_error("5 input parameters are needed");
      continue;
    }
    const std::optional<std::vector<double>> v = answer_reals(wb, 0, 4, "Lc Dc S N must be numbers");
    if (!v) continue;
    if ((*v)[2] < 0.0) {
      input_error("S must be 0 or above");
      continue;
    }
    const double f = length_factor(word(wb, 5));
    // The lengths are converted before the call because the Manning relation expects metres. Slope
    // and roughness are passed as given.
    l.Time_lag = computed_lag((*v)[0] * f, (*v)[1] * f, (*v)[2], (*v)[3]);
    break;
  }
  echo_line();
  if (pd.MOD_EROSION > 1 && l.Time_lag > least_lag) fatal_stop(lagged_sediment, i);
}

// What the pair card left stays; the rest of the link starts anew.
void reset_link(LinkRecord& l) {
  // The pair card is read before the flow cards, so its node lists and BCDATA strings have to
  // survive. The multiplier begins at 1, which releases the water unchanged when the card gives
  // none.
  LinkRecord fresh;
  fresh.pair = l.pair;
  fresh.bcdata = l.bcdata;
  fresh.Multiplier = 1.0;
  l = fresh;
}

// N_LINKS is compared with the answer first, as a number of nodestrings, and becomes the number of
// links after the pairs are read. Each link then gets its withdrawal before its release.
void links(WordBuf& wb) {
  const int n = ask_link_count(wb);
  struc.link_list.assign(static_cast<std::size_t>(n) + 1, LinkRecord{});
  link_pair_cards(wb, n);
  struc.N_LINKS = n;
  const std::vector<std::string> flow_prompt = {
      "",
      " --> UPSTREAM-LINK-DISCHARGE-TYPE-and-RELATED-DATA LINK-PAIR-ID = ",
      "     Enter one of the following options to compute the discharge at the upstream:",
      "          (1) DISCHARGE Qvalue UNIT",
      "          (2) RATING    Fname  UNIT [M_ID]",
      "          (3) WEIR ZC LW UNIT TYPE [CW] [a b] [HEAD]",
      "          (4) HY8  CROSSING_NAME  TABLE_NAME  [HEAD]",
      "     Qvalue = a constant discharge or a time-series file of (time in hours, Q)",
      "     Fname  = a rating-curve file of (WSE, Q); M_ID = monitor line of the WSE",
      "     ZC     = crest elevation or a crest-profile file of (d Zcrest); LW = weir length",
      "     UNIT   = SI or EN (SIDAY, ENDAY: series times in days)",
      "     TYPE   = WELL (free weir with CW given), USER (CW a b given), PAVED GRAVEL SINGLE",
      "              DOUBLE SHARP BROAD",
      "     Files start with // comment lines"};
  const std::vector<std::string> lag_prompt = {
      "",
      " --> DOWNSTREAM-LINK-INPUT-PARAMETERS Linked-PAIR = ",
      "     Enter:  One of the Following Two Options",
      "        (1) VX VY TIME_Lag",
      "        (2) VX VY LC DC SLP N UNITS",
      "     VX VY = direction of the released flow; DEF DEF for the normal of the nodestring",
      "     TIME_Lag in seconds; LC DC SLP N: length, height, slope and Manning n of a conduit",
      "     Note: TIME_Lag=LC*n/(DC/2)**(2/3)/Sqrt(S) is computed with Option 2"};
  for (int i = 1; i <= n; ++i) {
    LinkRecord& l = struc.link_list[static_cast<std::size_t>(i)];
    reset_link(l);
    if (pd.MODE_TYPE == 3) {
      link_flow_full(wb, l, i);
      link_release_full(wb, l, i);
      continue;
    }
    // A fresh copy for each link, because the number is appended to the heading; adding it to the
    // shared text would pile up the numbers of all links.
    std::vector<std::string> prompt = flow_prompt;
    prompt[1] += zan::fmt_I(i, 2);
    for (;;) {
      read_answer(wb, "LINKFLOWTYPE", prompt);
      if (link_flow_partial(wb, l, i)) break;
      // A refused card may already have changed part of the record, so the link goes back to the
      // state after its pair card before the next attempt.
      reset_link(l);
    }
    echo_answer("// Upstream lINK Q Method: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...");
    prompt = lag_prompt;
    prompt[1] += zan::fmt_I(i, 2);
    for (;;) {
      read_answer(wb, "LINKLAGTIMEPARAMETERS", prompt, {.eof_line = eof_line_run_sif});
      if (link_release_partial(wb, l)) break;
    }
    echo_answer("// Downstream Link Parameters: VX VY + Time Lag Info (Time or Computed)");
  }
}

}  // namespace

// The counts tested here are numbers of nodestrings set by the boundary section, and each step
// turns its own into a number of structures. Crossings have to come before links, since a link may
// share their table. Pressure zones are always visited because they can also come from a file
// without any strings.
void sec_str(WordBuf& wb) {
  if (struc.N_WEIR > 0) weirs(wb);
  if (struc.N_GATE > 0) gates(wb);
  if (struc.N_CULV > 0) culverts(wb);
  if (struc.N_HY8 > 0) hy8_crossings(wb);
  pressure_zones(wb);
  if (struc.N_LINKS > 0) links(wb);
  if (pd.MODE_TYPE == 3)
    obstruction_cards(wb);
  else
    obstruction_count(wb);
}

// Collects the crossing names of a project file in the order in which they appear. The list must
// have its N_HY8 + 1 entries before the call; hy8_crossings takes care of that.
void hy8_read(WordBuf& wb) {
  if (!zan::unit_open(unit_aux, struc.hy8_file, zan::FileStatus::old))
    fatal_stop("Error in reading HY8 input file in hy8_read", 1);
  int taken = 0;
  for (;;) {
    wordrd(2, "", wb, unit_aux);
    if (pd.eof_flag == 1) break;
    // Only lines beginning with CROSSGUID count, and their second word is the name. Once N_HY8
    // names are taken further ones are passed over, so a file with more crossings is accepted and
    // one with fewer stops the run below.
    if (wb.nwords < 1 || !key_match(word(wb, 1), "CROSSGUID", 9) || taken >= struc.N_HY8) continue;
    ++taken;
    const std::string name = wb.nwords >= 2 ? word(wb, 2) : std::string();
    struc.hy8_list[static_cast<std::size_t>(taken)].crossing_name = name.substr(0, std::min(name.size(), std::size_t{36}));
  }
  zan::unit_close(unit_aux);
  // Reading to the end of this file has set the common end-of-file flag. It is cleared so that the
  // next question does not take it for the end of the answers.
  pd.eof_flag = 0;
  if (taken != struc.N_HY8) fatal_stop("Stopped in hy8_read N_HY8", taken);
}


}  // namespace pre
