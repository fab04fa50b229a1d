// The obstruction step of the structures section, last in it. PARTIAL mode: the count, then
// per obstruction one card CYLINDER XC YC RADIUS Z_BOT HEIGHT UNIT CD POROSITY or HEXAGON
// X1 Y1 .. X4 Y4 Z_BOT HEIGHT UNIT CD POROSITY. FULL mode: NUMDECKOBSTRUCTION decks
// (DECKPARAMS m: W HEIGHT CD POROSITY UNIT, then X Y Z of every point, at least two) and
// NUMPIEROBSTRUCTION piers (PIERPARAMS m: D HEIGHT CD POROSITY UNIT XC YC Z_BOT); the first
// missing card of a list ends it. Decks fill the list first, segment by segment, then the
// piers. Lengths are stored in metres (UNIT EN: feet); CD and POROSITY are kept as given.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/structures/obstructions.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr std::string_view count_label = "// Number of In-Stream Flow Obstructions:";
constexpr std::string_view parameters_label =
    "// Obstruction Parameters: [CYL XC YC RADIUS] or [HEX X1 Y1 X2 Y2 X3 Y3 X4 Y4] + Z_BOT HEIGHT UNIT CD porosity";
constexpr std::string_view eof_line = " end of run.SIF reached. Start on-screen input!";
constexpr double feet_to_metres = 0.3048006096012192;
// the solver codes a cell of two obstructions i and j as j 1000 + i
constexpr int max_obstructions = 999;
constexpr std::string_view too_many = "More than 999 Flow Obstructions: a cell code holds obstruction numbers to 999";
constexpr std::string_view porosity_range = "POROSITY must be a fraction from 0 to 1";

double length_factor(std::string_view word) { return key_match(word, "EN", 2) ? feet_to_metres : 1.0; }

// POROSITY is the share of voids: outside [0, 1] the drag 1 - POROSITY would push the water.
bool porosity_accepted(double p) { return p >= 0.0 && p <= 1.0; }

// ---- PARTIAL mode ----

// The parameter card of one obstruction into `o`; false after a refusal.
bool obstruction_parameters(const WordBuf& wb, ObstructionRecord& o) {
  const std::string_view shape = wb.nwords > 0 ? std::string_view(word(wb, 1)) : std::string_view();
  const bool cylinder = key_match(shape, "CYLINDER", 3);
  if (!cylinder && !key_match(shape, "HEXAGON", 3)) {
    input_error("First entry should be either CYLINDER or HEXAGON");
    return false;
  }
  const int lengths = cylinder ? 5 : 10;  // words 2 .. lengths + 1, then UNIT, CD, POROSITY
  if (wb.nwords < lengths + 4) {
    input_error(cylinder ? "9 input parameters are needed for CYLINDER" : "14 input parameters are needed for HEXAGON");
    return false;
  }
  const std::optional<std::vector<double>> v = answer_reals(wb, 1, lengths, "Obstruction dimensions must be numbers");
  if (!v) return false;
  const std::optional<std::vector<double>> cd_p = answer_reals(wb, lengths + 2, 2, "CD and POROSITY must be numbers");
  if (!cd_p) return false;
  if (!porosity_accepted((*cd_p)[1])) {
    input_error(porosity_range, word(wb, lengths + 4));
    return false;
  }
  const double f = length_factor(word(wb, lengths + 2));
  o = ObstructionRecord{};
  if (cylinder) {
    o.type = 1;
    o.Xc = (*v)[0] * f;
    o.Yc = (*v)[1] * f;
    o.Radius = (*v)[2] * f;
  } else {
    o.type = 2;
    double* corner[8] = {&o.X1, &o.Y1, &o.X2, &o.Y2, &o.X3, &o.Y3, &o.X4, &o.Y4};
    for (std::size_t k = 0; k < 8; ++k) *corner[k] = (*v)[k] * f;
  }
  o.Z_bot = (*v)[static_cast<std::size_t>(lengths - 2)] * f;
  o.Height = (*v)[static_cast<std::size_t>(lengths - 1)] * f;
  o.CD = (*cd_p)[0];
  o.POROSITY = (*cd_p)[1];
  return true;
}

// ---- FULL mode ----

struct Point {
  double x = 0.0, y = 0.0;
};

// A deck or pier card as read: its words after the keyword and the card number.
struct Card {
  std::vector<std::string> words;
  int nwords() const { return static_cast<int>(words.size()); }
};

// Card `key` m of the control file, when present.
std::optional<Card> find_card(WordBuf& wb, const char* key, int m) {
  if (!read_answer(wb, key, {}, {.mode = 100 * m + 3, .optional_card = true})) return std::nullopt;
  Card c;
  for (int k = 1; k <= wb.nwords; ++k) c.words.push_back(word(wb, k));
  return c;
}

// The number word of a count card (NUMDECKOBSTRUCTION, NUMPIEROBSTRUCTION, NOBSTR); 0 when
// the card is absent or empty.
int count_card(WordBuf& wb, const char* key) {
  if (!read_answer(wb, key, {}, {.optional_card = true}) || wb.nwords == 0) return 0;
  return answer_int(word(wb, 1), std::string("Wrong entry for ") + key + "!").value_or(0);
}

// The numbers of a card from word `first` (counted from 1) on, `count` of them; the run stops
// on a word that is no number.
std::vector<double> card_reals(const Card& c, int first, int count, const std::string& card) {
  WordBuf wb;
  wb.nwords = count;
  for (int k = 0; k < count; ++k)
    wb.words[static_cast<std::size_t>(k)] = c.words[static_cast<std::size_t>(first - 1 + k)];
  return answer_reals(wb, 0, count, "Numbers are needed in " + card).value_or(std::vector<double>(count, 0.0));
}

struct Deck {
  double W = 0.0, Height = 0.0, CD = 0.0, POROSITY = 0.0;
  std::string unit;
  std::vector<Point> p;   // the polyline, card units
  std::vector<double> z;  // bottom elevation at each point
};

Deck read_deck(const Card& c, int m) {
  const std::string name = "DECKPARAMS " + std::to_string(m);
  Deck d;
  if (c.nwords() < 5) fatal_stop("5 parameters and the deck points are needed in DECKPARAMS", m);
  const std::vector<double> v = card_reals(c, 1, 4, name);
  d.W = v[0];
  d.Height = v[1];
  d.CD = v[2];
  d.POROSITY = v[3];
  d.unit = c.words[4];
  if (!porosity_accepted(d.POROSITY)) fatal_stop(porosity_range, m);
  const int points = (c.nwords() - 5) / 3;
  const std::vector<double> xyz = card_reals(c, 6, 3 * points, name);
  for (int k = 0; k < points; ++k) {
    const Point p{xyz[static_cast<std::size_t>(3 * k)], xyz[static_cast<std::size_t>(3 * k + 1)]};
    // a segment of no length has no direction to offset its sides from
    if (k > 0 && p.x == d.p.back().x && p.y == d.p.back().y)
      fatal_stop("Two consecutive deck points are equal in DECKPARAMS", m);
    d.p.push_back(p);
    d.z.push_back(xyz[static_cast<std::size_t>(3 * k + 2)]);
  }
  return d;
}

// The two offset lines of a segment, y = m x + c, to its right and its left.
struct OffsetLines {
  Point u;         // unit direction
  double m = 0.0;  // slope
  double c_right = 0.0, c_left = 0.0;
};

OffsetLines offset_lines(Point a, Point b, double h) {
  // the single-precision floors of the deck offsets, as decks have always been cornered
  constexpr double vertical = 1.0000000116860974e-07;
  OffsetLines s;
  const double L = std::hypot(b.x - a.x, b.y - a.y);
  s.u = {(b.x - a.x) / L, (b.y - a.y) / L};
  s.m = std::abs(s.u.x) > vertical ? s.u.y / s.u.x : std::abs(s.u.y) / vertical;
  const Point right{a.x + h * s.u.y, a.y - h * s.u.x}, left{a.x - h * s.u.y, a.y + h * s.u.x};
  s.c_right = right.y - s.m * right.x;
  s.c_left = left.y - s.m * left.x;
  return s;
}

// Where the lines of segments a (earlier) and b (later) on one side meet at their shared
// vertex v; nearly parallel lines take v shifted to that side along b.
Point corner(const OffsetLines& a, const OffsetLines& b, Point v, double h, bool right) {
  constexpr double parallel = 9.999999747378752e-05;
  const double ca = right ? a.c_right : a.c_left, cb = right ? b.c_right : b.c_left;
  if (std::abs(a.m - b.m) < parallel)
    return right ? Point{v.x + h * b.u.y, v.y - h * b.u.x} : Point{v.x - h * b.u.y, v.y + h * b.u.x};
  const double x = (cb - ca) / (a.m - b.m);
  return {x, a.m * x + ca};
}

std::string e16(double v) { return zan::fmt_E(v, 16, 7, 0, 1); }

bool english(const std::string& unit) { return key_match(unit, "EN", 2); }

// One HEXAGON per segment of the deck, appended to the list and echoed.
void deck_records(const Deck& d) {
  const std::size_t P = d.p.size();
  if (P < 2) return;
  const double h = d.W / 2.0, f = length_factor(d.unit);
  std::vector<Point> q;  // the polyline extended by one segment at each end
  q.push_back({2 * d.p[0].x - d.p[1].x, 2 * d.p[0].y - d.p[1].y});
  q.insert(q.end(), d.p.begin(), d.p.end());
  q.push_back({2 * d.p[P - 1].x - d.p[P - 2].x, 2 * d.p[P - 1].y - d.p[P - 2].y});
  std::vector<OffsetLines> seg;  // segment k from q[k] to q[k + 1]
  for (std::size_t k = 0; k + 1 < q.size(); ++k) seg.push_back(offset_lines(q[k], q[k + 1], h));
  for (std::size_t s = 1; s < P; ++s) {  // deck segment s, from q[s] to q[s + 1]
    const Point c[4] = {corner(seg[s - 1], seg[s], q[s], h, true), corner(seg[s], seg[s + 1], q[s + 1], h, true),
                        corner(seg[s], seg[s + 1], q[s + 1], h, false), corner(seg[s - 1], seg[s], q[s], h, false)};
    const double zmean = (d.z[s - 1] + d.z[s]) / 2.0;
    ObstructionRecord o;
    o.type = 2;
    double* xy[8] = {&o.X1, &o.Y1, &o.X2, &o.Y2, &o.X3, &o.Y3, &o.X4, &o.Y4};
    std::string line = "HEX ";
    for (std::size_t k = 0; k < 4; ++k) {
      *xy[2 * k] = c[k].x * f;
      *xy[2 * k + 1] = c[k].y * f;
      line += e16(c[k].x) + e16(c[k].y);
    }
    o.Z_bot = zmean * f;
    o.Height = d.Height * f;
    o.CD = d.CD;
    o.POROSITY = d.POROSITY;
    struc.obstr_list.push_back(o);
    line += e16(zmean) + e16(d.Height) + (english(d.unit) ? " EN " : " SI ") + e16(d.CD) + e16(d.POROSITY);
    echo_text(parameters_label, line);
  }
}

// The CYLINDER of a pier card, appended to the list and echoed.
void pier_record(const Card& c, int m) {
  const std::string name = "PIERPARAMS " + std::to_string(m);
  if (c.nwords() < 8) fatal_stop("8 parameters are needed in PIERPARAMS", m);
  const std::vector<double> v1 = card_reals(c, 1, 4, name), v2 = card_reals(c, 6, 3, name);
  const double D = v1[0], height = v1[1], CD = v1[2], POROSITY = v1[3];
  if (!porosity_accepted(POROSITY)) fatal_stop(porosity_range, m);
  const std::string& unit = c.words[4];
  const double f = length_factor(unit);
  ObstructionRecord o;
  o.type = 1;
  o.Xc = v2[0] * f;
  o.Yc = v2[1] * f;
  o.Radius = D / 2.0 * f;
  o.Z_bot = v2[2] * f;
  o.Height = height * f;
  o.CD = CD;
  o.POROSITY = POROSITY;
  struc.obstr_list.push_back(o);
  echo_text(parameters_label, "CYL " + e16(v2[0]) + e16(v2[1]) + e16(D / 2.0) + e16(v2[2]) + e16(height) +
                                  (english(unit) ? " EN " : " SI ") + e16(CD) + e16(POROSITY));
}

}  // namespace

void obstruction_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> NUMBER-OF-FLOW-OBSTRUCTIONS", "     Press ENTER key if there are no in-stream Flow Obstructions",
      "  or Enter: N_OBSTRUCTION", "     N_OBSTRUCTION = total number of in-stream Flow Obstructions to be simulated"};
  struc.N_OBSTR = 0;
  std::optional<int> count;
  for (;;) {
    count = ask_optional_integer(wb, prompt,
                                 {.empty_label = "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)",
                                  .one_word = "one Integer N_Obstruction is needed",
                                  .key = "NOBSTR"});
    if (!count) return;
    if (*count <= max_obstructions) break;
    input_error(too_many);
  }
  struc.N_OBSTR = *count;
  echo_answer(count_label);
  if (struc.N_OBSTR < 0) fatal_stop("N_OBSTR < 0 coccured in sec_str; try again!", struc.N_OBSTR);
  if (struc.N_OBSTR == 0) return;
  struc.obstr_list.assign(static_cast<std::size_t>(struc.N_OBSTR) + 1, ObstructionRecord{});
  for (int i = 1; i <= struc.N_OBSTR; ++i) {
    const std::vector<std::string> card_prompt = {
        "",
        " --> PARAMETERS-for-InStream-Obstruction = " + zan::fmt_I(i, 6),
        "     Enter one of the following two options",
        "        CYLINDER  XC YC RADIUS Z_BOT HEIGHT UNIT CD POROSITY",
        "        HEXAGON   X1 Y1 X2 Y2 X3 Y3 X4 Y4 Z_BOT HEIGHT UNIT CD POROSITY",
        "     where:",
        "     CYLINDER  = circular cylinder obstruction such as a pier)",
        "     HEXAGON   = hexagon such as a bridge deck or a pile of woods",
        "     XC YC     = plain view horizonal coordinates of the center of the circule (feet or meter)",
        "     RADIUS    = radius of the circule",
        "     X1 Y1 X2 Y2 X3 Y3 X4 Y4 = plain view horizontal coordinates of the FOUR corners",
        "                 of the hexagon (counterclockwise ordering is required looking from top!)",
        "     Z_BOT     = bottom vertical elevation of the obstruction (below bed elevation is OK)",
        "     HEIGHT    = vertical height of the obstruction (measured from Z_BOT)",
        "     UNIT      = EN or SI; EN if dimensions of all above are in FEET; SI for METER",
        "     CD        = drag coefficient (dimensionless) (see Manual for its value)",
        "     POROSITY  = fraction of voids of the obstruction, 0 to 1 (0 means it is a soild)"};
    for (;;) {
      read_answer(wb, "OBSTRPARAMS", card_prompt, {.eof_line = eof_line});
      if (obstruction_parameters(wb, struc.obstr_list[static_cast<std::size_t>(i)])) break;
    }
    echo_answer(parameters_label);
  }
}

void obstruction_cards(WordBuf& wb) {
  struc.N_OBSTR = 0;
  std::vector<Deck> decks;
  const int N_DECK = count_card(wb, "NUMDECKOBSTRUCTION");
  for (int m = 1; m <= N_DECK; ++m) {
    const std::optional<Card> c = find_card(wb, "DECKPARAMS", m);
    if (!c) break;
    decks.push_back(read_deck(*c, m));
    if (decks.back().p.size() >= 2) struc.N_OBSTR += static_cast<int>(decks.back().p.size()) - 1;
  }
  std::vector<Card> piers;
  const int N_PIER = count_card(wb, "NUMPIEROBSTRUCTION");
  for (int m = 1; m <= N_PIER; ++m) {
    std::optional<Card> c = find_card(wb, "PIERPARAMS", m);
    if (!c) break;
    piers.push_back(std::move(*c));
    ++struc.N_OBSTR;
  }
  // a number of obstructions without cards to describe them would leave records unset
  if (const int n = count_card(wb, "NOBSTR"); n != 0)
    fatal_stop("NOBSTR is not taken from a control file: obstructions come from deck and pier cards", n);
  echo_text(count_label, zan::fmt_I(struc.N_OBSTR, 2));
  if (struc.N_OBSTR > max_obstructions) fatal_stop(too_many, struc.N_OBSTR);
  if (struc.N_OBSTR == 0) return;
  struc.obstr_list.assign(1, ObstructionRecord{});
  for (const Deck& d : decks) deck_records(d);
  for (std::size_t m = 0; m < piers.size(); ++m) pier_record(piers[m], static_cast<int>(m + 1));
}

}  // namespace pre
