// sec_str: the structures section. Weirs first: their number (FULL mode: half the WEIR
// strings), the nodestring pair of each with its optional BCDATA strings, and its
// parameter card (crest or crest-profile file, downstream level, width, direction, unit,
// TYPE or USER coefficients, HEAD). Then whether pressure zones come from a file (an empty
// answer: none), the internal links (pairs of LINK strings, the withdrawal and the release
// of each) and the number of flow obstructions (empty or 0: none). Gates, culverts, HY-8
// crossings, pressure zones and obstructions stop with "Not ready in".
#include <optional>
#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr std::string_view obstruction_count_label = "// Number of In-Stream Flow Obstructions:";

void obstruction_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> NUMBER-OF-FLOW-OBSTRUCTIONS", "     Press ENTER key if there are no in-stream Flow Obstructions",
      "  or Enter: N_OBSTRUCTION", "     N_OBSTRUCTION = total number of in-stream Flow Obstructions to be simulated"};
  struc.N_OBSTR = 0;
  const std::optional<int> count =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)",
                            .one_word = "one Integer N_Obstruction is needed",
                            .key = "NOBSTR"});
  if (!count) return;
  struc.N_OBSTR = *count;
  echo_answer(obstruction_count_label);
  if (struc.N_OBSTR < 0) fatal_stop("N_OBSTR < 0 coccured in sec_str; try again!", struc.N_OBSTR);
  if (struc.N_OBSTR > 0) not_ready("sec_str obstructions");
}

// FULL mode: obstructions come from the deck, pier and NOBSTR cards, none of which is needed.
void obstruction_cards(WordBuf& wb) {
  struc.N_OBSTR = 0;
  for (const char* card : {"NUMDECKOBSTRUCTION", "NUMPIEROBSTRUCTION", "NOBSTR"}) {
    if (!read_answer(wb, card, {}, {.optional_card = true}) || wb.nwords == 0) continue;
    if (answer_int(wb.words[0], std::string("Wrong entry for ") + card + "!").value_or(0) > 0)
      not_ready("sec_str obstructions");
  }
  echo_text(obstruction_count_label, zan::fmt_I(struc.N_OBSTR, 2));
}

// ---- steps every structure kind shares ----

constexpr int unit_crest = 36;                        // crest-profile files
constexpr double feet_to_metres = 0.3048006096012192;  // UNIT EN
constexpr int max_structures_of_kind = 100;

// The answer line cut to its first n characters, as the count echo keeps it.
std::string first_characters(std::size_t n) { return pd.line_buf.substr(0, std::min(n, pd.line_buf.size())); }

double length_factor(std::string_view word) { return key_match(word, "EN", 2) ? feet_to_metres : 1.0; }

// The index of the BCDATA label that `word` begins with; the run stops when none does.
int match_bcdata_label(std::string_view word, const char* stop) {
  for (int j = 1; j <= struc.n_bcdata; ++j) {
    const std::string_view label = zan::trim_right(struc.bcdata_label[static_cast<std::size_t>(j)]);
    if (word.size() >= label.size() && str_eq_nocase(word.substr(0, label.size()), label, label.size())) return j;
  }
  fatal_stop(stop, struc.n_bcdata);
}

// The node list of nodestring `id` (entry k node k) and its count; more than 500 stop.
int copy_string(int id, std::vector<int>& nodes, const char* too_many) {
  const int n = msh.numNodesInString[static_cast<std::size_t>(id)];
  if (n > max_structure_nodes) fatal_stop(too_many, n);
  nodes = msh.nodesInString[static_cast<std::size_t>(id)];
  nodes.resize(static_cast<std::size_t>(n) + 1);
  return n;
}

// A nodestring id of a pair card: a whole number naming a nodestring of the mesh.
std::optional<int> string_id(std::string_view word) {
  const std::optional<int> id = answer_int(word, "Nodestring ID must be an integer");
  if (!id) return id;
  if (*id < 1 || *id >= static_cast<int>(msh.numNodesInString.size()) ||
      msh.numNodesInString[static_cast<std::size_t>(*id)] < 1) {
    input_error("No nodestring of this ID in the mesh: ", word);
    return std::nullopt;
  }
  return id;
}

// The BCDATA string that word k names (NO: none) into `nodes`; its node count.
int wse_string(const WordBuf& wb, int k, std::vector<int>& nodes, const char* no_label, const char* too_many) {
  if (wb.nwords < k || key_match(word(wb, k), "NO", 2)) return 0;
  const int j = match_bcdata_label(word(wb, k), no_label);
  return copy_string(struc.bcdata_string[static_cast<std::size_t>(j)], nodes, too_many);
}

}  // namespace

const CrestTexts weir_crest_texts{"ZCrest file does not exist!", "unable to open ZCrest file! sec_str",
                                  "Stopped in sec_str: Number of (d Zcrest) data point exceeded 1000",
                                  "Stopped in sec_str WEIR: number of (D Zcrest) points are less than 2"};

// Reads a crest-profile file: pairs of distance (as given) and crest elevation (times f).
void read_crest_profile(const std::string& name, double f, CrestProfile& crest, int i, const CrestTexts& t) {
  if (!zan::file_exists(name)) {
    show({"", t.name_line + name});
    fatal_stop(t.missing, 6);
  }
  if (!zan::unit_open(unit_crest, name, zan::FileStatus::old)) fatal_stop(t.unopened, i);
  TableFile file{unit_crest, name};
  crest = CrestProfile{};
  crest.d.assign(1, 0.0);
  crest.Zcrest.assign(1, 0.0);
  double pair[2] = {0.0, 0.0};
  if (skip_table_header(file)) {
    while (read_table_row(file, pair)) {
      if (crest.n == max_crest_points) fatal_stop(t.too_many, i);
      ++crest.n;
      crest.d.push_back(pair[0]);
      crest.Zcrest.push_back(pair[1] * f);
    }
  }
  zan::unit_close(unit_crest);
  // one point or none would leave the crest at 0 m
  if (crest.n < 2) fatal_stop(t.too_few, crest.n);
}

namespace {

struct Direction {
  double VX = 0.0, VY = 0.0;
};

// DEF in either word: (0, 0), the boundary normal; otherwise the unit vector of the two.
std::optional<Direction> read_direction(const WordBuf& wb, int k, const char* too_short) {
  if (key_match(word(wb, k), "DEF", 3) || key_match(word(wb, k + 1), "DEF", 3)) return Direction{};
  const std::optional<std::vector<double>> v = answer_reals(wb, k - 1, 2, "VX and VY must be numbers or DEF");
  if (!v) return std::nullopt;
  const double L = std::sqrt((*v)[0] * (*v)[0] + (*v)[1] * (*v)[1]);
  if (L < static_cast<double>(1.0e-10f)) fatal_stop(too_short, 1);
  return Direction{(*v)[0] / L, (*v)[1] / L};
}

struct WeirCoefficients {
  double Cw = 0.0, a = 0.0, b = 0.0;
  int HEAD = 0;
};

// The TYPE word k of a weir card and the words after it; empty after a refusal.
std::optional<WeirCoefficients> weir_coefficients(const WordBuf& wb, int k) {
  struct Row {
    const char* type;
    double Cw, a, b;
  };
  static constexpr Row rows[] = {{"PAVED", 0.544, 16.4, 0.432}, {"GRAVEL", 0.544, 15.4, 0.608},
                                 {"SINGLE", 0.577, 7.25, 0.5},  {"DOUBLE", 0.52, 7.25, 0.5},
                                 {"SHARP", 0.544, 1.5, 0.385},  {"BROAD", 0.544, 7.25, 0.5}};
  const std::string_view type = word(wb, k);
  WeirCoefficients c;
  int last = k;
  if (key_match(type, "USER", 4)) {
    if (wb.nwords < k + 3) {
      input_error("10 input parameters are needed, Try again");
      return std::nullopt;
    }
    const std::optional<std::vector<double>> v = answer_reals(wb, k, 3, "USER CW a b must be numbers");
    if (!v) return std::nullopt;
    // (1 - r^a)^b is no number for an a of 0 or below, and b of 0 or below gives no submergence
    if (!((*v)[1] > 0.0 && (*v)[2] > 0.0)) {
      input_error("USER a and b must be above 0, Try again");
      return std::nullopt;
    }
    c = {(*v)[0], (*v)[1], (*v)[2], 0};
    last = k + 3;
  } else {
    const Row* row = nullptr;
    for (const Row& r : rows)
      if (key_match(type, r.type, 4)) {
        row = &r;
        break;
      }
    if (row == nullptr) {
      input_error("Wrong weir TYPE is enetred. Try again");
      return std::nullopt;
    }
    c = {row->Cw, row->a, row->b, 0};
  }
  if (wb.nwords > last && key_match(word(wb, last + 1), "HEAD", 4)) c.HEAD = 1;
  return c;
}

// ---- pressure zones ----

constexpr double rezi_manning = static_cast<double>(0.02f);  // the ceiling n of a REZIDUZIVU zone

// The length units of a zone's unit word per metre (ceilings given in feet are divided by
// the feet in a metre); 0 for a word that is none of them. METERS is taken only where
// `meters` allows it.
double zone_unit_factor(std::string_view w, bool meters) {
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
    struc.N_PRESS = 0;
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      echo_text("// Pressurized Zone exists? (empty-line or 0 == NO)", " ");
      return 0;
    }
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
    struc.ceiling_file = std::string(word(wb, 1));
    struc.press_list.assign(static_cast<std::size_t>(*zones) + 1, PressRecord{});
    struc.N_PRESS = -*zones;
    echo_answer("// Pressurized Zone specified by files? If Yes, enter FileName N_Zone FORMAT");
    return format;
  }
}

// Nodestring approach: the zone count (FULL mode: half the PRESSURE strings) and the pairs.
void pressure_zone_pairs(WordBuf& wb) {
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
  if (n != strings / 2)
    fatal_stop("Not enough pairs of nodetrsings are specified for all Pressure Flow Zones in sec_str", strings);
  if (n > max_structures_of_kind) fatal_stop("Number of Pressure Zones exceeds 100 in sec_str", n);
  struc.N_PRESS = 0;
  if (n == 0) return;
  const std::string stars(75, '*');
  show({stars, "*  Pressure Flow Zones have been specified using internal nodestrings",
        "*             Number of Zones = " + zan::fmt_I(n, 2), "*  Each ZONE is defined by a pair of nodestrings", stars});
  struc.press_list.assign(static_cast<std::size_t>(n) + 1, PressRecord{});

  std::vector<int> up(static_cast<std::size_t>(n) + 1, 0), dn(up);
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
        read_answer(wb, "PRESSURENODESTRINGS", {}, {.mode = 100 * i + 3});
        if (wb.nwords != 2) {
          input_error("Wrong number of IDs are entered! Try Again");
          continue;
        }
        if (take(i, word(wb, 1), word(wb, 2))) break;
      }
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
      if (wb.nwords != 2 * n) {
        input_error("Wrong number of IDs are entered! Try Again");
        continue;
      }
      bool taken = true;
      for (int i = 1; i <= n && taken; ++i) taken = take(i, word(wb, 2 * i - 1), word(wb, 2 * i));
      if (taken) break;
    }
    echo_answer(pairs_label);
  }
  for (int i = 1; i <= n; ++i) {
    StructurePair& p = struc.press_list[static_cast<std::size_t>(i)].pair;
    p.Number_of_Nodes_Upstream =
        copy_string(up[static_cast<std::size_t>(i)], p.nodes_up, "Number of nodes exceeded 500 in sec_str PRESS_up");
    p.Number_of_Nodes_Downstream =
        copy_string(dn[static_cast<std::size_t>(i)], p.nodes_dn, "Number of nodes exceeded 500 in sec_str PRESS_dn");
  }
  struc.N_PRESS = n;
}

// The ceiling card of zone i; false after a refusal.
bool zone_parameters(const WordBuf& wb, PressRecord& z, bool from_file) {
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
  if (wb.nwords >= 4) {
    const std::optional<double> v = answer_real(word(wb, 3), "ZC must be a number");
    if (!v) return false;
    const double f = zone_unit_factor(word(wb, 4), true);
    if (f == 0.0) fatal_stop("UNIT should be FOOT or METER", 2);
    zc = *v / f;
  }
  z = PressRecord{};
  z.TYPE = type;
  z.Manning = *n;
  z.ZC1 = zc;
  z.Ztop = -999.0;
  return true;
}

void zone_parameter_cards(WordBuf& wb, int format) {
  const int n = std::abs(struc.N_PRESS);
  for (int i = 1; i <= n; ++i) {
    PressRecord& z = struc.press_list[static_cast<std::size_t>(i)];
    if (format == 1) {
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
      if (zone_parameters(wb, z, from_file)) break;
    }
    echo_answer(from_file ? "// Structure: PRESSURE ZONE --> TYPE MANNING [ZC] [UNIT]"
                          : "// Structure: PRESSURE ZONE --> TYPE ZC_1 ZC_2 MANNING UNIT");
  }
}

// The overflow card of zone i; false after a refusal.
bool overflow_parameters(const WordBuf& wb, PressRecord& z, int i) {
  if (wb.nwords < 6) {
    input_error("Number of entries is incorrect; try again: ZCREST LW UNIT TYPE ...");
    return false;
  }
  const bool user = key_match(word(wb, 6), "USER", 4);
  if (user && wb.nwords < 9) {
    input_error("Wrong number of entries: Ztop LW UNIT TYPE CW a b, Try again");
    return false;
  }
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
  const int k0 = user ? 10 : 7;
  int labels = k0, head = 0;
  for (int k = k0; k <= wb.nwords; ++k)
    if (key_match(word(wb, k), "HEAD", 4)) head = 1;
  if (head == 1) labels = k0 + 1;
  z.crest = CrestProfile{};
  int err = 0;
  const double ztop = zan::word_to_real(word(wb, 1), err);
  if (err == 0) {
    z.Ztop = ztop * f;
  } else {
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

void pressure_zones(WordBuf& wb) {
  int format = 0;
  if (struc.N_PRESS > 0)
    pressure_zone_pairs(wb);
  else
    format = pressure_zone_file(wb);
  if (struc.N_PRESS == 0) return;
  zone_parameter_cards(wb, format);
  if (struc.N_PRESS > 0) overflow_cards(wb);
}

// ---- weirs ----

int ask_weir_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {"", " ==> NUMBER-OF-WEIRS",
                                           "     Press  Enter  Key IF there are no in-stream WEIRS to be added",
                                           "  or Enter: N_WEIR",
                                           "    (N_WEIR = total number of in-stream weirs to be simulated)"};
  int n = 0;
  if (pd.MODE_TYPE == 3) {
    show(prompt);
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
  const std::optional<int> up = string_id(wb.words[0]);
  if (!up) return false;
  const std::optional<int> dn = string_id(wb.words[1]);
  if (!dn) return false;
  w.pair.Number_of_Nodes_Upstream = copy_string(*up, w.pair.nodes_up, "Number of nodes exceeded 500 in sec_str WEIR_up");
  w.pair.Number_of_Nodes_Downstream =
      copy_string(*dn, w.pair.nodes_dn, "Number of nodes exceeded 500 in sec_str WEIR_dn");
  return true;
}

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

void weirs(WordBuf& wb) {
  const int n = ask_weir_count(wb);
  struc.weir_list.assign(static_cast<std::size_t>(n) + 1, WeirRecord{});
  if (pd.MODE_TYPE != 3 || n > 0) weir_pair_cards(wb, n);
  struc.N_WEIR = n;
  weir_parameter_cards(wb, n);
}


// ---- internal links ----

constexpr int link_constant = 1, link_series = 2, link_weir = 3, link_rating = 4, link_crossing = 5;
constexpr double cfs_per_cms = 35.31445483391204;       // cubic feet per cubic metre
constexpr double feet_per_metre = 3.2808333333333333;  // for the levels of a rating curve
constexpr double cfs_single = 0.028317016493759155;    // cubic metres per cubic foot as the FULL card takes it

const CrestTexts link_crest_texts{"ZCrest file LINK does not exist!", "unable to open ZCrest file! sec_str LINK",
                                  "Stopped in sec_str LINK: Number of (d Zcrest) data point exceeded 1000",
                                  "Stopped in sec_str LINK: number of (D Zcrest) points are less than 2"};

// The points of the last time-value function and of the last general function.
void scale_last_series(double time_factor, double value_factor) {
  const auto& entry = tvf.LTVF[static_cast<std::size_t>(tvf.NTVF)];
  for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
    tvf.TVFT[static_cast<std::size_t>(k)] *= time_factor;
    tvf.TVFY[static_cast<std::size_t>(k)] *= value_factor;
  }
}
void scale_last_function(double x_factor, double y_factor) {
  const auto& entry = gfunc.LFUNC[static_cast<std::size_t>(gfunc.N_FUNC)];
  for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
    gfunc.XFUNC[static_cast<std::size_t>(k)] *= x_factor;
    gfunc.YFUNC[static_cast<std::size_t>(k)] *= y_factor;
  }
}

bool word_is(const WordBuf& wb, int k, const char* key, int nmin) { return wb.nwords >= k && key_match(word(wb, k), key, nmin); }

int ask_link_count(WordBuf& wb) {
  if (pd.MOD_EROSION > 1) fatal_stop("Not ready with LINK and Sediment in sec_str #3", pd.MOD_EROSION);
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

bool link_strings(const WordBuf& wb, LinkRecord& l, const char* too_many_up, const char* too_many_dn) {
  const std::optional<int> up = string_id(wb.words[0]);
  if (!up) return false;
  const std::optional<int> dn = string_id(wb.words[1]);
  if (!dn) return false;
  l.pair.Number_of_Nodes_Upstream = copy_string(*up, l.pair.nodes_up, too_many_up);
  l.pair.Number_of_Nodes_Downstream = copy_string(*dn, l.pair.nodes_dn, too_many_dn);
  return true;
}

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
  if (struc.N_HY8_TABLE == 0) {
    struc.hy8_file = table;
    struc.N_HY8_TABLE = 1;
    return true;
  }
  const std::string_view kept = zan::trim_right(struc.hy8_file);
  if (kept.size() == table.size() && str_eq_nocase(kept, table, table.size())) return true;
  input_error("one crossing table file per case");
  return false;
}

// The weir words of a LINKFLOWTYPE card; false after a refusal.
bool weir_link_card(const WordBuf& wb, LinkRecord& l, int i) {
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
    c = {*cw, -1.0, 0.0, word_is(wb, 7, "HEAD", 4) ? 1 : 0};
  } else if (key_match(word(wb, 5), "USER", 4)) {
    if (wb.nwords < 8) {
      input_error("8 input parameters are needed, Try again");
      return false;
    }
    const std::optional<std::vector<double>> v = answer_reals(wb, 5, 3, "USER CW a b must be numbers");
    if (!v) return false;
    // (1 - r^a)^b is no number for an a of 0 or below, and b of 0 or below gives no submergence
    if (!((*v)[1] > 0.0 && (*v)[2] > 0.0)) {
      input_error("USER a and b must be above 0, Try again");
      return false;
    }
    c = {(*v)[0], (*v)[1], (*v)[2], word_is(wb, 9, "HEAD", 4) ? 1 : 0};
  } else {
    const std::optional<WeirCoefficients> named = weir_coefficients(wb, 5);
    if (!named) return false;
    c = *named;
  }
  l.crest = CrestProfile{};
  int err = 0;
  const double zc = zan::word_to_real(word(wb, 2), err);
  if (err == 0) {
    l.ZC = zc * f;
  } else {
    l.ZC = 0.0;
    read_crest_profile(word(wb, 2), f, l.crest, i, link_crest_texts);
  }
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
    l.flow_value = tvf.NTVF;
    const bool days = key_match(unit, "SIDAY", 5) || key_match(unit, "ENDAY", 5);
    const bool cfs = unit.size() <= 5 && key_match(unit, "ENDAY", 2);
    scale_last_series(days ? 24.0 : 1.0, cfs ? 1.0 / cfs_per_cms : 1.0);
  } else if (key_match(word(wb, 1), "RATING", 3)) {
    l.flow_kind = link_rating;
    get_func(file);
    l.ID_FUNC = gfunc.N_FUNC;
    if (wb.nwords >= 4) {
      const std::optional<int> id = answer_int(word(wb, 4), "M_ID must be an integer");
      l.ID_monitor = id.value_or(0);
    }
    if (key_match(unit, "EN", 2)) scale_last_function(1.0 / feet_per_metre, 1.0 / cfs_per_cms);
  } else {
    fatal_stop("Stopped in sec_str DISCHARGE or RATING may be used", 3);
  }
}

// The withdrawal card of link i (PARTIAL mode); false after a refusal.
bool link_flow_partial(const WordBuf& wb, LinkRecord& l, int i) {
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
    l.HEAD = word_is(wb, 5, "HEAD", 4) ? 1 : 0;
    l.a = l.b = 0.0;  // free flow
  }
  echo_text("// Upstream lINK Q Info: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...",
            echo_word + std::string(zan::trim_right(pd.line_buf)));
}

// The lag of the release: given in seconds, or LC n / (sqrt(S) (DC/2)^(2/3)) of a conduit of
// length LC, height DC, slope S and roughness n. The exponent keeps the radius DC/2 to the
// power 2/3, as lags computed so far were.
double computed_lag(double LC, double DC, double S, double n) {
  const double lag = LC * n / std::max(std::sqrt(S) * std::pow(DC * 0.5, 0.6666666666666666), 1e-10);
  show({"Computed Time Lag (hour) = " + zan::ffmt("(1P,E13.5)", lag / 3600.0)});
  return lag;
}

// The release card of link i (PARTIAL mode); false after a refusal.
bool link_release_partial(const WordBuf& wb, LinkRecord& l) {
  if (wb.nwords != 3 && wb.nwords != 4 && wb.nwords != 7 && wb.nwords != 8) {
    input_error("3 or 7 input parameters are needed, Try again");
    return false;
  }
  const std::optional<Direction> d = read_direction(wb, 1, "Stopped in sec_str: Downstream LINK velocity vector < 1.0e-10");
  if (!d) return false;
  if (wb.nwords <= 4) {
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
    l.Time_lag = computed_lag((*v)[0] * f, (*v)[1] * f, (*v)[2], (*v)[3]);
    break;
  }
  echo_line();
}

// What the pair card left stays; the rest of the link starts anew.
void reset_link(LinkRecord& l) {
  LinkRecord fresh;
  fresh.pair = l.pair;
  fresh.bcdata = l.bcdata;
  fresh.Multiplier = 1.0;
  l = fresh;
}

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
    std::vector<std::string> prompt = flow_prompt;
    prompt[1] += zan::fmt_I(i, 2);
    for (;;) {
      read_answer(wb, "LINKFLOWTYPE", prompt);
      if (link_flow_partial(wb, l, i)) break;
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

void sec_str(WordBuf& wb) {
  if (struc.N_WEIR > 0) weirs(wb);
  if (struc.N_GATE > 0) not_ready("sec_str gates");
  if (struc.N_CULV > 0) not_ready("sec_str culverts");
  if (struc.N_HY8 > 0) not_ready("sec_str HY-8 crossings");
  pressure_zones(wb);
  if (struc.N_LINKS > 0) links(wb);
  if (pd.MODE_TYPE == 3)
    obstruction_cards(wb);
  else
    obstruction_count(wb);
}

}  // namespace pre
