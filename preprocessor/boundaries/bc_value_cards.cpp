// The value cards of the flow boundaries of a nodestring mesh and what they store. Words
// after the card keyword (FULL mode: after the keyword and the nodestring number):
//   IQPARAMS      INLET-Q, INOUT-Q   Q UNIT [V_DIS]; with temperature Q SC UNIT [V_DIS]; on a
//                                    mobile bed Q QS UNIT [V_DIS], QS being CAPACITY, a
//                                    sediment rate file or one rate per size class [m3/s, ft3/s]
//   EWSPARAMS     EXIT-H, FIX-H      W UNIT                 (EXIT-RIO: then the bed slope)
//   EQPARAMS      EXIT-Q             DISCHARGE Qvalue UNIT | RATING Fname UNIT [M_ID] | WEIR ZC LW CW UNIT [HEAD]
//   EQSPECIALPARAMS EXIT-Q-SPECIAL   Q Z_base Z_top Multiplier Z_min Z_max Exponent UNIT
//   EQGATEPARAMS  EXIT-Q-GATE        DISCHARGE|RATING Qvalue|Fname Z_sill Z_top UNIT [M_ID]
//   ISUPCRPARAMS  INLET-SC           Q W UNIT [V_DIS]; with temperature Q W SC UNIT [V_DIS]; on
//                                    a mobile bed Q W QS UNIT [V_DIS]
//   NDPARAMS      EXIT-ND            LOCATION BED_SLOPE [WSE_MIN]
// Q in m3/s (ft3/s with the unit word EN), W, ZC, LW and elevations in m (ft); a Q or W that
// is not a number names a file: a time series (time in hours, value) or a rating curve
// (water surface and discharge for exits; discharge and water surface for a W file that
// begins with RATING_CURVE or RC_INLETQ). ENDAY and SIDAY give series times in days, ENS and
// SIS water-surface series times in seconds; on a time series ENS and ENDAY are English units
// like EN, elsewhere only EN itself is. V_DIS: V velocity, Q v*h, C conveyance, P profile.
// SC, the inflow temperature of INLET-Q and INLET-SC (INOUT-Q does not use it), is a
// constant in Celsius (Fahrenheit with EN) or a time series of temperatures.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

constexpr double largest_bed_slope = 0.5;
constexpr double quasi_unsteady_threshold = 1.0e-10;  // interval [s] above which a run is quasi-unsteady

bool sediment() { return pd.MOD_EROSION >= 2; }
bool temperature() { return pd.MOD_TEMPERATURE >= 1; }
bool is(const BcType& type, BcWord id) { return type.id == id; }
bool discharge_exit(const BcType& type) {
  return is(type, BcWord::EXIT_Q) || is(type, BcWord::EXIT_Q_SPECIAL) || is(type, BcWord::EXIT_Q_GATE);
}
bool has_discharge(const BcType& type) {
  return discharge_exit(type) || is(type, BcWord::INLET_Q) || is(type, BcWord::INOUT_Q) || is(type, BcWord::INLET_SC);
}

// The word at entry i read as a real; card_numbers_read has checked it.
double real_word(const CardWords& card, std::size_t i) {
  int err = 0;
  return word_to_real(card[i], err);
}

// Checks the words of a value card that must be numbers (the weir and gate levels and
// coefficients, and the monitor-line id M_ID after a rating curve), so that a card is
// refused as a whole before anything of it is stored. False when a word is refused
// (answer_real, answer_int). A Q or W word is a number or names a file, and is not checked.
bool card_numbers_read(const BcType& type, const WordBuf& wb, int w) {
  const bool option_word = is(type, BcWord::EXIT_Q) || is(type, BcWord::EXIT_Q_GATE);
  std::vector<int> reals;
  if (is(type, BcWord::EXIT_Q_SPECIAL))
    reals = {1, 2, 3, 4, 5, 6};
  else if (option_word && key_match(wb.words[0], "WEIR", 4))
    reals = {1, 2, 3};
  else if (is(type, BcWord::EXIT_Q_GATE))
    reals = {2, 3};
  for (const int i : reals)
    if (i < wb.nwords && !answer_real(wb.words[static_cast<std::size_t>(i)], "Wrong entry for the boundary values!"))
      return false;
  if (option_word && key_match(wb.words[0], "RATING", 3) && wb.nwords == w + 1)
    return answer_int(wb.words[static_cast<std::size_t>(w)], "Wrong entry for M_ID!").has_value();
  return true;
}

// The inflow temperature [C] a card of an INLET-Q or INLET-SC gives as a number (SC, the
// word before the unit word; Fahrenheit with EN) in a temperature run; none otherwise.
std::optional<double> constant_inflow_temperature(const BcType& type, const WordBuf& wb, int w) {
  if (!temperature() || !(is(type, BcWord::INLET_Q) || is(type, BcWord::INLET_SC))) return std::nullopt;
  int err = 0;
  const double t = word_to_real(wb.words[static_cast<std::size_t>(w - 2)], err);
  if (err != 0) return std::nullopt;
  return key_match(wb.words[static_cast<std::size_t>(w - 1)], "EN", 2) ? zan::celsius_of_fahrenheit(t) : t;
}

std::string inflow_of(int m) { return "inflow temperature of nodestring " + std::to_string(m); }

// The unit word: the last of the w words a card of its type needs.
const std::string& unit_word(const CardWords& card, int w) { return card[static_cast<std::size_t>(w - 1)]; }

// Words the card must have; the unit word is the last of them.
int min_words(const BcType& type) {
  switch (type.id) {
    case BcWord::INLET_Q:
    case BcWord::INOUT_Q:
      return sediment() || temperature() ? 3 : 2;
    case BcWord::INLET_SC:
      return sediment() || temperature() ? 4 : 3;
    case BcWord::EXIT_Q:
      return 3;
    case BcWord::EXIT_Q_SPECIAL:
      return 8;
    case BcWord::EXIT_Q_GATE:
      return 5;
    default:
      return 2;
  }
}

const char* card_key(const BcType& type) {
  switch (type.id) {
    case BcWord::INLET_Q:
    case BcWord::INOUT_Q:
      return "IQPARAMS";
    case BcWord::EXIT_Q:
      return "EQPARAMS";
    case BcWord::EXIT_Q_SPECIAL:
      return "EQSPECIALPARAMS";
    case BcWord::EXIT_Q_GATE:
      return "EQGATEPARAMS";
    case BcWord::INLET_SC:
      return "ISUPCRPARAMS";
    default:
      return "EWSPARAMS";
  }
}

int card_mode(int m) { return pd.MODE_TYPE == 3 ? 100 * m + 3 : -1; }

// Combinations of modules that the inflow cards cannot serve.
void check_modules(const BcType& type) {
  if ((is(type, BcWord::INLET_Q) || is(type, BcWord::INOUT_Q)) && sediment() && temperature())
    fatal_stop(" Sediment with Temperature or WQ module is not ready; bound_2dm #1", 1);
  if (is(type, BcWord::INLET_SC)) {
    if (pd.MOD_EROSION < 0 || pd.MOD_EROSION > 3) fatal_stop("Wrong mod_erosion in bound_2dm #3", pd.MOD_EROSION);
    if (sediment() && temperature())
      fatal_stop("Sediment with Temperature or SCalar module is not ready; bound_2dm #2", 1);
  }
}

// Points of the last function of a set, for their conversion.
struct Points {
  std::vector<double>& x;
  std::vector<double>& y;
  int first, count;
};
Points last_series() {
  const auto& entry = tvf.LTVF[tvf.NTVF];
  return {tvf.TVFT, tvf.TVFY, entry[0], entry[1]};
}
Points last_function() {
  const auto& entry = gfunc.LFUNC[gfunc.N_FUNC];
  return {gfunc.XFUNC, gfunc.YFUNC, entry[0], entry[1]};
}
void scale(Points p, double fx, double fy) {
  for (int k = p.first; k < p.first + p.count; ++k) {
    p.x[k] *= fx;
    p.y[k] *= fy;
  }
}
void make_negative(Points p) {
  for (int k = p.first; k < p.first + p.count; ++k) p.y[k] = -std::abs(p.y[k]);
}

// V_DIS, the last word of a card longer than its minimum.
int velocity_distribution(const std::string& word, int default_value) {
  if (key_match(word, "VELOCITY", 1)) return 1;
  if (key_match(word, "Q", 1)) return 2;
  if (key_match(word, "CONVEYANCE", 1)) return 3;
  if (key_match(word, "PROFFILE", 1)) return 4;
  return default_value;
}

void discharge(const BcType& type, const CardWords& card, int w) {
  const int n = ++bnd.N_inletQ;
  if (n > max_inlets) fatal_stop("Stopped in bound_2dm n_inlet_q", n);
  bnd.inlet_of_id[bnd.BD_ID] = n;
  InletQ rec;
  rec.v_dist = pd.TWOD != 0 ? 3 : 1;
  if (static_cast<int>(card.size()) > w) rec.v_dist = velocity_distribution(card.back(), rec.v_dist);
  const std::string& unit = unit_word(card, w);
  const bool option_word = is(type, BcWord::EXIT_Q) || is(type, BcWord::EXIT_Q_GATE);
  const std::string& q_word = card[option_word ? 1 : 0];

  int err = 0;
  const double q = word_to_real(q_word, err);
  if (err == 0 && option_word && key_match(card[0], "WEIR", 4)) {
    if (card.size() < 5) fatal_stop("5 Entries are needed for WEIR ZC LW CW UNIT", static_cast<long>(card.size()));
    rec.weir = card.size() >= 6 && key_match(card[5], "HEAD", 4) ? 1 : -1;
    const double f = english(card[4]) ? zan::metres_per_foot : 1.0;
    rec.ZC = real_word(card, 1) * f;
    rec.LW = real_word(card, 2) * f;
    rec.CW = real_word(card, 3);
  } else if (err == 0) {
    const double value = english(unit) ? q / zan::cubic_feet_per_cubic_metre : q;
    // an inlet keeps its sign, as its time series do: a negative discharge is a withdrawal
    const bool signed_q = is(type, BcWord::INOUT_Q) || is(type, BcWord::INLET_Q);
    rec.Q = signed_q ? value : discharge_exit(type) ? -std::abs(value) : std::abs(value);
  } else {
    if (!zan::file_exists(q_word)) {
      zan::say("Data File Name = " + q_word);
      fatal_stop("Time_Series Q file or Rating Curve file does not exist!", 6);
    }
    bool rating = false;
    if (option_word) {
      rating = key_match(card[0], "RATING", 3);
      if (!rating && !key_match(card[0], "DISCHARGE", 3))
        fatal_stop("Stopped in bound_2DM Only DISCHARGE or RATING may come here", 1);
    }
    if (rating) {
      get_func(q_word);
      rec.ID_FUNC = gfunc.N_FUNC;
      if (static_cast<int>(card.size()) == w + 1) rec.ID_monitor = word_to_int(card[static_cast<std::size_t>(w)], err);
      if (english(unit)) scale(last_function(), zan::metres_per_foot, 1.0 / zan::cubic_feet_per_cubic_metre);
      make_negative(last_function());
    } else {
      get_tvf_pre(q_word, tvf, max_tvf, max_tvf_points);
      rec.ID_TS_Q = pd.quasi_uns_time_interval > quasi_unsteady_threshold ? -tvf.NTVF : tvf.NTVF;
      scale(last_series(), days(unit) ? zan::hours_per_day : 1.0, english_series(unit) ? 1.0 / zan::cubic_feet_per_cubic_metre : 1.0);
      if (discharge_exit(type)) make_negative(last_series());
    }
  }
  bnd.INLET_Q.push_back(rec);
}

void special_exit(const BcType& type, const CardWords& card, int w) {
  const int n = ++bnd.n_exitQ_special;
  if (n > max_exit_q_special) fatal_stop("number of exitQ_special boundaries exceeds 20 boundar_2dm", n);
  const bool special = is(type, BcWord::EXIT_Q_SPECIAL);
  ExitQSpecial rec;
  rec.type = special ? 2 : 3;
  rec.inlet = bnd.N_inletQ;
  if (key_match(card[0], "WEIR", 4)) {
    const double f = english(card[4]) ? zan::metres_per_foot : 1.0;
    rec.weir_coef = real_word(card, 1);
    rec.Z_base = real_word(card, 2) * f;
    rec.weir_length = real_word(card, 3) * f;
    rec.HEAD = card.size() > 5 && key_match(card[5], "HEAD", 4) ? 1 : 0;
  } else {
    const std::size_t b = special ? 1 : 2;
    const double f = english(unit_word(card, w)) ? zan::metres_per_foot : 1.0;
    rec.Z_base = real_word(card, b) * f;
    rec.Z_top = real_word(card, b + 1) * f;
  }
  if (special) {
    const double f = english(card[7]) ? zan::metres_per_foot : 1.0;
    rec.Multiplier = real_word(card, 3);
    rec.Z_min = real_word(card, 4) * f;
    rec.Z_max = real_word(card, 5) * f;
    rec.Exponent = real_word(card, 6);
  }
  bnd.exitQ_special.push_back(rec);
}

void add_tdbc(int IVAR, int ID_TVF) {
  ++bnd.N_tdbc;
  bnd.Ltdbc.push_back({bnd.BD_ID, IVAR, ID_TVF});
}

// A constant W [m], or 0 with the series or rating curve of a W file in the tables.
double water_surface(const std::string& word, const std::string& unit) {
  int err = 0;
  const double w = word_to_real(word, err);
  if (err == 0) return english(unit) ? w / zan::feet_per_metre : w;

  if (!zan::file_exists(word)) fatal_stop("Data file for W file does not exist!", 1);
  if (!zan::unit_open(unit_bc_data, word, zan::FileStatus::old)) fatal_stop("unable to open W data file! bound_2dm", 1);
  WordBuf first;  // first line that is not a comment
  wordrd(2, "00", first, unit_bc_data);
  zan::unit_close(unit_bc_data);
  const std::string& head = first.words[0];
  const bool rc_inletq = key_match(head, "RC_INLETQ", 9);
  if (first.nwords > 0 && (rc_inletq || key_match(head, "RATING_CURVE", 12) || key_match(head, "RATING-CURVE", 12))) {
    get_func(word);
    int option = -1;  // discharge taken at the exit itself
    if (first.nwords >= 2 && pd.hide_flag == 0) option = rc_inletq ? 0 : word_to_int(first.words[1], err);
    add_tdbc(option, gfunc.N_FUNC);
    if (english(unit)) scale(last_function(), 1.0 / zan::cubic_feet_per_cubic_metre, zan::metres_per_foot);
  } else {
    get_tvf_pre(word, tvf, max_tvf, max_tvf_points);
    add_tdbc(-999, tvf.NTVF);
    const double time_factor = days(unit) ? zan::hours_per_day : seconds(unit) ? 1.0 / zan::seconds_per_hour : 1.0;
    scale(last_series(), time_factor, english_series(unit) ? zan::metres_per_foot : 1.0);
  }
  return 0.0;
}

double bed_slope(double slope) {
  if (slope < 0.0 || slope > largest_bed_slope) fatal_stop("Bed Slope is outside the range of 0 and 0.5", 2);
  return slope;
}

void ask_rio_slope(WordBuf& wb) {
  for (;;) {
    read_answer(wb, "00",
                {"  Enter the bed_slope at the exit: SLOPE",
                 "     SLOPE is positive; and it is at least the intended slope for mobile bed."});
    if (wb.nwords != 1) {
      input_error("One entry is needed for the bed_SLOPE! Try again.");
      continue;
    }
    const auto slope = answer_real(wb.words[0], "Wrong entry for the bed_SLOPE!");
    if (!slope) continue;
    echo_answer("// Intended Bed_slope at the exit");
    ++bnd.n_EXIT_NORMAL;
    bnd.exit_normal.push_back({-bnd.BD_ID, 0, bed_slope(*slope), -1.0});
    return;
  }
}

}  // namespace

bool english(const std::string& unit) { return key_match(unit, "EN", 2); }
bool english_series(const std::string& unit) { return key_match(unit, "ENDAY", 2); }
bool days(const std::string& unit) { return key_match(unit, "ENDAY", 5) || key_match(unit, "SIDAY", 5); }
bool seconds(const std::string& unit) { return key_match(unit, "ENS", 3) || key_match(unit, "SIS", 3); }

void inflow_temperature(const CardWords& card, int w) {
  InletQ& rec = bnd.INLET_Q.back();
  const std::string& sc = card[static_cast<std::size_t>(w - 2)];
  const std::string& unit = unit_word(card, w);
  int err = 0;
  const double t = word_to_real(sc, err);
  if (err == 0) {
    rec.t_value = english(unit) ? zan::celsius_of_fahrenheit(t) : t;
    return;
  }
  get_tvf_pre(sc, tvf, max_tvf, max_tvf_points);
  rec.t_series = tvf.NTVF;
  // every boundary reads its own copy of a file, so each point is converted once
  const Points p = last_series();
  bool warned = false;
  for (int k = p.first; k < p.first + p.count; ++k) {
    if (days(unit)) p.x[k] *= zan::hours_per_day;
    if (english_series(unit)) p.y[k] = zan::celsius_of_fahrenheit(p.y[k]);
    // the series' times are in hours here
    char at[64];
    std::snprintf(at, sizeof at, "%g", p.x[k]);
    const std::string place = "at " + std::string(at) + " h in " + sc;
    const std::string refusal = water_temperature_refusal(p.y[k], "inflow temperature", place);
    if (!refusal.empty()) fatal_stop(refusal, k - p.first + 1);
    if (!warned && p.y[k] > warm_water) {
      warn_warm_water(p.y[k], "inflow temperature", place);
      warned = true;
    }
  }
}

CardWords ask_value_card(WordBuf& wb, int m, const BcType& type) {
  check_modules(type);
  const int w = min_words(type);
  const std::vector<std::string> prompt = value_card_prompt(type);
  for (;;) {
    read_answer(wb, card_key(type), prompt, {.mode = card_mode(m)});
    if (wb.nwords < w) {
      input_error("Wrong number of entries N_VALUE! Try again.");
      continue;
    }
    if (!card_numbers_read(type, wb, w)) continue;
    const std::string place = answer_place();
    const std::optional<double> t = constant_inflow_temperature(type, wb, w);
    if (t) {
      const std::string refusal = water_temperature_refusal(*t, inflow_of(m), place);
      if (!refusal.empty()) {
        input_error(refusal);
        continue;
      }
    }
    echo_answer("// Boundary Values (Q W QS TEM H_rough etc)");
    if (t) warn_warm_water(*t, inflow_of(m), place);
    return CardWords(wb.words.begin(), wb.words.begin() + wb.nwords);
  }
}

double store_flow_values(WordBuf& wb, const BcType& type, const CardWords& card) {
  const bool inflow = is(type, BcWord::INLET_Q) || is(type, BcWord::INOUT_Q) || is(type, BcWord::INLET_SC);
  // constant sediment rates move the unit word, and the words after it, behind them
  const int w = inflow && sediment() ? sediment_inflow(card, min_words(type)) : min_words(type);
  if (has_discharge(type)) discharge(type, card, w);
  if (is(type, BcWord::EXIT_Q_SPECIAL) || is(type, BcWord::EXIT_Q_GATE)) special_exit(type, card, w);
  if (temperature()) {
    if (is(type, BcWord::INLET_Q) || is(type, BcWord::INLET_SC)) inflow_temperature(card, w);
    if (is(type, BcWord::EXIT_Q) || is(type, BcWord::EXIT_Q_SPECIAL)) bnd.INLET_Q.back().t_series = -9999;
  }
  double W = 0.0;
  const std::string& unit = unit_word(card, w);
  if (is(type, BcWord::EXIT_H) || is(type, BcWord::FIX_H) || is(type, BcWord::EXIT_RIO))
    W = water_surface(card[0], unit);
  if (is(type, BcWord::INLET_SC)) W = water_surface(card[1], unit);
  if (is(type, BcWord::EXIT_RIO)) ask_rio_slope(wb);
  return W;
}

void ask_normal_depth(WordBuf& wb, int m) {
  const std::vector<std::string> prompt = {
      "",
      "  Enter:  LOCATION  BED_SLOPE  [WSE_MIN]",
      "     LOCATION = Specify the location where the discharge Q is used to compute the Normal Depth",
      "                 0 --> Q at the first INLET_Q boundary used",
      "                >0 --> Q at a Monitor Line: LOCATION = the Monitor Line ID (Nodestring ID))",
      "                <0 --> Q is computed locally at the Exit (less stable numerically)",
      "     BED_SLOPE = Bed Slope at the exit; expected ultimate slope for mobilebed cases; 0.01 means 1% slope",
      "     [WSE_MIN] = Optional. If given, it is the Minimum Water Elevation Expected at the Exit",
      "                 Note: 1) WSE_Min > the minimum Zb at the exit; 2) The unit is the same as mesh file",
  };
  for (;;) {
    read_answer(wb, "NDPARAMS", prompt, {.mode = card_mode(m)});
    if (wb.nwords < 2) {
      input_error("At least 2 entries are needed: Q_method BED_SLOPE [WSE_MIN]! Try again.");
      continue;
    }
    const char* refused = "Wrong entry for LOCATION BED_SLOPE [WSE_MIN]!";
    const auto location = answer_int(wb.words[0], refused);
    if (!location) continue;
    const auto slope = answer_real(wb.words[1], refused);
    if (!slope) continue;
    const auto wse_min = wb.nwords >= 3 ? answer_real(wb.words[2], refused) : std::optional<double>(0.0);
    if (!wse_min) continue;
    echo_answer("// EXIT-ND Parameters: LOCATION(0_at_INLET_Q; >0_at_monitor; <0_locally) BED_SLOPE [WSE_MIN]");
    ExitNormal rec;
    rec.IDBD = bnd.BD_ID;
    rec.MONITOR = *location;
    rec.BEDSLOPE = bed_slope(*slope);
    if (wb.nwords >= 3) rec.WSE_MIN = *wse_min / pd.GSCALE;
    ++bnd.n_EXIT_NORMAL;
    bnd.exit_normal.push_back(rec);
    return;
  }
}

}  // namespace pre
