// sec_str: the structures section. Weirs first: their number (FULL mode: half the WEIR
// strings), the nodestring pair of each with its optional BCDATA strings, and its
// parameter card (crest or crest-profile file, downstream level, width, direction, unit,
// TYPE or USER coefficients, HEAD). Then whether pressure zones come from a file (an empty
// answer: none) and the flow obstructions (obstructions.hpp). Gates, culverts, HY-8
// crossings, pressure zones and internal links stop with "Not ready in".
#include <optional>
#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/obstructions.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

void pressure_zone_file(WordBuf& wb) {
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
  struc.N_PRESS = 0;
  for (;;) {
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      echo_text("// Pressurized Zone exists? (empty-line or 0 == NO)", " ");
      return;
    }
    if (wb.nwords != 3) {
      input_error("3 entries are needed: FNAME N_ZONE FORMAT");
      continue;
    }
    not_ready("sec_str pressure zones");
  }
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

// Reads a crest-profile file: pairs of distance (as given) and crest elevation (times f).
void read_crest_profile(const std::string& name, double f, CrestProfile& crest, int i) {
  if (!zan::file_exists(name)) {
    show({"", "ZCrest Data File Name = " + name});
    fatal_stop("ZCrest file does not exist!", 6);
  }
  if (!zan::unit_open(unit_crest, name, zan::FileStatus::old)) fatal_stop("unable to open ZCrest file! sec_str", i);
  TableFile file{unit_crest, name};
  crest = CrestProfile{};
  crest.d.assign(1, 0.0);
  crest.Zcrest.assign(1, 0.0);
  double pair[2] = {0.0, 0.0};
  if (skip_table_header(file)) {
    while (read_table_row(file, pair)) {
      if (crest.n == max_crest_points)
        fatal_stop("Stopped in sec_str: Number of (d Zcrest) data point exceeded 1000", i);
      ++crest.n;
      crest.d.push_back(pair[0]);
      crest.Zcrest.push_back(pair[1] * f);
    }
  }
  zan::unit_close(unit_crest);
  // one point or none would leave the crest at 0 m
  if (crest.n < 2) fatal_stop("Stopped in sec_str WEIR: number of (D Zcrest) points are less than 2", crest.n);
}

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

}  // namespace

void sec_str(WordBuf& wb) {
  if (struc.N_WEIR > 0) weirs(wb);
  if (struc.N_GATE > 0) not_ready("sec_str gates");
  if (struc.N_CULV > 0) not_ready("sec_str culverts");
  if (struc.N_HY8 > 0) not_ready("sec_str HY-8 crossings");
  if (struc.N_PRESS > 0) not_ready("sec_str pressure zones");
  pressure_zone_file(wb);
  if (struc.N_LINKS > 0) not_ready("sec_str internal links");
  if (pd.MODE_TYPE == 3)
    obstruction_cards(wb);
  else
    obstruction_count(wb);
}

}  // namespace pre
