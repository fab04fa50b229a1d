// The INTERNAL nodestring of the boundary dialogue: a line inside the mesh where water
// leaves (Q > 0) or enters (Q < 0) at a constant discharge, a time series of (hours, Q), a
// rating curve of (WSE, Q) or over a weir, kept as one internal structure with the string's
// nodes. PARTIAL mode answers one INTQPARAMS card:
//   DISCHARGE Q|file UNIT | RATING file UNIT [M_ID] | WEIR ZC|crest-file LW UNIT TYPE [CW a b] [HEAD]
// FULL mode reads INTFLOWTYPE and then INTCONSTANTFLOW, INTTSFLOW, INTRCFLOW or INTWEIRFLOW.
// UNIT EN: feet and cubic feet per second; SIDAY, ENDAY: series times in days. SI inside.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/sec_str.hpp"

namespace pre {

namespace {

// The three factors describe one foot: 3.2808333 cubed is 35.31445, and 0.3048006 is the
// reciprocal of 3.2808333. Change them together, because a discharge is converted with cfs_per_cms
// in one place and with the cube of metres_per_foot in another, and both must give the same
// result.
constexpr double cfs_per_cms = 35.31445483391204;
constexpr double feet_per_metre = 3.2808333333333333;
constexpr double metres_per_foot = 0.3048006096012192;

const CrestTexts internal_crest_texts{"ZCrest file INTERNAL does not exist!", "unable to open ZCrest file! bpund_2DM INTERNAL",
                                      "Stopped in bound_2DM INTERNAL: Number of (d Zcrest) data point exceeded 1000",
                                      "Stopped in bound_2DM INTERNAL: number of (D Zcrest) points are less than 2"};

// The word count is tested first, so that an optional word at the end of a card is not looked up
// when the card is too short to hold it.
bool word_is(const WordBuf& wb, int k, const char* key, int nmin) {
  return wb.nwords >= k && key_match(word(wb, k), key, nmin);
}

// Decides the time factor alone. The discharge factor comes from a separate test of the same word,
// since days and cubic feet are independent choices.
bool days_unit(const std::string& unit) { return key_match(unit, "SIDAY", 5) || key_match(unit, "ENDAY", 5); }

// The file name is shown before the stop because the stop text itself does not carry it.
void missing_file(const std::string& name, const char* stop) {
  show({"Data File Name for INTERNAL:" + name});
  fatal_stop(stop, 8);
}

// N_FUNC is taken right after get_func, while the curve just read is still the last one; the
// scaling also addresses the last curve, so no other read may come in between. For EN the factors
// are about 0.3048 for the elevation and 0.0283 for the discharge.
void read_rating(InternalStructure& s, const std::string& file, bool en) {
  get_func(file);
  s.ID_FUNC = gfunc.N_FUNC;
  if (en) scale_last_function(1.0 / feet_per_metre, 1.0 / cfs_per_cms);
}

// The weir of a PARTIAL card; false after a refusal.
bool partial_weir(const WordBuf& wb, InternalStructure& s, int m) {
  // Too few words stop the run here, while an unusable LW, TYPE or coefficient returns false and
  // the card is asked again.
  if (wb.nwords < 5) fatal_stop("Wrong number of entries with WEIR option bound_2dm", wb.nwords);
  const double f = key_match(word(wb, 4), "EN", 2) ? metres_per_foot : 1.0;
  const std::optional<double> lw = answer_real(word(wb, 3), "LW must be a number");
  if (!lw) return false;
  const bool user = key_match(word(wb, 5), "USER", 4);
  const std::optional<std::array<double, 3>> v =
      user ? user_weir_coefficients(wb, 5, "8 input parameters are needed, Try again")
           : named_weir_coefficients(wb, 5, "Wrong weir TYPE is enetred. Try again");
  if (!v) return false;
  // USER is followed by its three numbers in words 6 to 8, so HEAD can only be word 9, as in WEIR
  // 5 20 EN USER 0.5 1.0 1.5 HEAD. A named type has no numbers after it, and HEAD is word 6.
  const bool head = user ? wb.nwords == 9 && key_match(word(wb, 9), "HEAD", 4) : word_is(wb, 6, "HEAD", 4);
  // The crest comes after all the checks that can refuse the card, so a refused card has not yet
  // read a crest file or filled s.crest.
  s.ZC = weir_crest(word(wb, 2), f, s.crest, m, internal_crest_texts);
  // ITVF tells the kinds of discharge apart: 0 for a constant, the series number for a time
  // series, itvf_weir for a weir. A rating curve sets ID_FUNC instead.
  s.ITVF = itvf_weir;
  s.LW = *lw * f;
  s.CW = (*v)[0];
  s.a = (*v)[1];
  s.b = (*v)[2];
  s.HEAD = head ? 1 : 0;
  return true;
}

// A PARTIAL card; false after a refusal.
bool partial_card(const WordBuf& wb, InternalStructure& s, int m) {
  if (wb.nwords < 3) {
    input_error("Wrong number of entries N_VALUE! Try again.");
    return false;
  }
  // WEIR must be sorted out before the number test below, because its second word may be a plain
  // crest elevation that would otherwise be taken as a discharge.
  if (key_match(word(wb, 1), "WEIR", 4)) return partial_weir(wb, s, m);
  const std::string& unit = word(wb, 3);
  int err = 0;
  const double q = zan::word_to_real(word(wb, 2), err);
  if (err == 0) {
    s.ITVF = 0;
    s.Q = english(unit) ? q / cfs_per_cms : q;
    return true;
  }
  const std::string& file = word(wb, 2);
  // Word 2 is not a number at this point, so it has to name a file, and its existence is checked
  // before either reader is called.
  if (!zan::file_exists(file)) missing_file(file, "Time_Series Q file or Rating Curve file does not exist!");
  if (key_match(word(wb, 1), "DISCHARGE", 3)) {
    get_tvf_pre(file, tvf, max_tvf, max_tvf_points);
    s.ITVF = tvf.NTVF;
    // Series times are kept in hours, so a day series gets the factor 24: a time of 1.5 days
    // becomes 36 hours.
    scale_last_series(days_unit(unit) ? 24.0 : 1.0, english_series(unit) ? 1.0 / cfs_per_cms : 1.0);
  } else if (key_match(word(wb, 1), "RATING", 3)) {
    read_rating(s, file, english(unit));
    // A fourth word that gives no integer sets the monitor line to 0 and does not bring the
    // question back.
    if (wb.nwords >= 4) s.ID_monitor = answer_int(word(wb, 4), "M_ID must be an integer").value_or(0);
  } else {
    fatal_stop("Stopped in bound_2DM DISCHARGE or RATING may be used", 3);
  }
  return true;
}

void partial_mode(WordBuf& wb, InternalStructure& s, int m) {
  if (pd.MOD_EROSION >= 2) fatal_stop("Sediment Module not ready for INTERNAL BC in bound_2dm #3", pd.MOD_EROSION);
  const std::vector<std::string> prompt = {
      "",
      "     Enter one of the following three options to compute the discharge:",
      "          (1) DISCHARGE Qvalue UNIT",
      "          (2) RATING    Fname  UNIT [M_ID]",
      "          (3) WEIR ZC LW UNIT TYPE [CW a b] [HEAD]",
      "     Qvalue = constant discharge (> 0 withdrawal, < 0 addition) or a time-series file",
      "              of (time in hours, Q); UNIT = SI or EN (SIDAY, ENDAY: times in days)",
      "     Fname  = rating-curve file of (WSE, Q); M_ID = monitor line of the WSE",
      "     ZC     = crest elevation, or a crest-profile file of (d Zcrest) pairs after // lines",
      "     LW     = weir length; TYPE = PAVED GRAVEL SINGLE DOUBLE SHARP BROAD or USER (CW a b)",
      "     HEAD   = total head is used upstream"};
  // Every new attempt starts from the structure as it was handed in, so nothing from a refused
  // card can mix with the next answer.
  const InternalStructure fresh = s;
  for (;;) {
    read_answer(wb, "INTQPARAMS", prompt);
    if (partial_card(wb, s, m)) break;
    s = fresh;
  }
  echo_answer("// Q-Method: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...");
}

// A FULL card of at least `least` words; its words stay in wb.
void full_card(WordBuf& wb, const char* card, const std::vector<std::string>& prompt, int least, const char* too_few,
               int m) {
  for (;;) {
    // The mode number carries the nodestring: string 12 gives 1203. Only the word count is checked
    // in this loop; the meaning of the words is left to full_mode.
    read_answer(wb, card, prompt, {.mode = 100 * m + 3});
    if (wb.nwords >= least) return;
    input_error(too_few);
  }
}

void full_mode(WordBuf& wb, InternalStructure& s, int m) {
  if (pd.MOD_EROSION >= 2) fatal_stop("Wrong mod_erosion in bound_2dm #3", pd.MOD_EROSION);
  full_card(wb, "INTFLOWTYPE", {"     Enter  flow type  CONSTANT, TIME_SERIES WEIR or RATING:"}, 1,
            "1 input parameter is needed, Try again", m);
  // Copied because the next full_card overwrites wb with the words of another card.
  const std::string kind = word(wb, 1);
  const auto is = [&](const char* key, std::size_t longest) {
    // The length limit turns away words longer than the key. Whatever matches none of the keys,
    // WEIR included, ends in the last branch.
    return kind.size() <= longest && key_match(kind, key, 4);
  };
  const char* label = "// Q UNIT info";
  if (is("CONSTANT", 8)) {
    full_card(wb, "INTCONSTANTFLOW", {"     Enter:  Q UNIT"}, 2, "2 input parameter is needed, Try again", m);
    const double q = answer_real(word(wb, 1), "Q must be a number").value_or(0.0);
    const double f = english(word(wb, 2)) ? metres_per_foot : 1.0;
    s.ITVF = 0;
    // A discharge is a volume per second, so the length factor enters cubed: 100 cubic feet per
    // second become about 2.832 cubic metres per second.
    s.Q = q * f * f * f;
    // The word DISCHARGE in front turns the typed line into a PARTIAL card: 50 SI is echoed as
    // DISCHARGE 50 SI.
    echo_text(label, "DISCHARGE " + std::string(zan::trim_right(pd.line_buf)));
  } else if (is("TIME_SERIES", 11) || is("TIMESERIES", 10)) {
    full_card(wb, "INTTSFLOW", {"     Enter:  TIMESERIES_CURVE UNIT"}, 2, "2 input parameter is needed, Try again", m);
    if (!zan::file_exists(word(wb, 1))) missing_file(word(wb, 1), "Time_Series Q file or Rating Curve file does not exist!");
    get_tvf_pre(word(wb, 1), tvf, max_tvf, max_tvf_points);
    s.ITVF = tvf.NTVF;
    const std::string& unit = word(wb, 2);
    scale_last_series(days_unit(unit) ? 24.0 : 1.0, key_match(unit, "EN", 2) && unit.size() == 2 ? 1.0 / cfs_per_cms : 1.0);
    echo_text(label, "DISCHARGE " + std::string(zan::trim_right(pd.line_buf)));
  } else if (is("RATING", 6)) {
    // The help is shown once, outside full_card, whose own prompt is empty; a retry therefore does
    // not repeat it.
    show({"     Enter:  RATING_CURVE UNIT", "     where:", "        RATING_CURVE = File containing curve",
          "        UNIT = SI or EN (Q in cms if SI, cfs if EN)"});
    full_card(wb, "INTRCFLOW", {}, 2, "2 input parameter is needed, Try again", m);
    if (!zan::file_exists(word(wb, 1))) missing_file(word(wb, 1), "Rating Curve file does not exist!");
    read_rating(s, word(wb, 1), english(word(wb, 2)));
    if (wb.nwords >= 3) s.ID_monitor = answer_int(word(wb, 3), "M_ID must be an integer").value_or(0);
    echo_text(label, "RATING " + std::string(zan::trim_right(pd.line_buf)));
  } else {
    full_card(wb, "INTWEIRFLOW", {"     Enter:  Cw Zb Lw UNIT [T_HEAD]"}, 4,
              "At least 4 input parameter is needed, Try again", m);
    const std::optional<std::vector<double>> v = answer_reals(wb, 0, 3, "Cw Zb Lw must be numbers");
    const double f = english(word(wb, 4)) ? metres_per_foot : 1.0;
    s.ITVF = itvf_weir;
    if (v) {
      s.CW = (*v)[0];
      s.ZC = (*v)[1] * f;
      s.LW = (*v)[2] * f;
    }
    s.HEAD = wb.nwords == 5 && key_match(word(wb, 5), "T_HEAD", 3) ? 1 : 0;
    // echoed in the order of the PARTIAL weir card, so that the answer file replays it
    std::string line = "WEIR " + answer_word(wb, 2) + " " + answer_word(wb, 3) + " " + answer_word(wb, 4) + " USER " +
                       answer_word(wb, 1) + " 1.0 1.5";
    // HEAD becomes the ninth word, where partial_weir looks for it after USER. The answer 0.5 3 20
    // EN T_HEAD is echoed as WEIR 3 20 EN USER 0.5 1.0 1.5 HEAD.
    if (s.HEAD == 1) line += " HEAD";
    echo_text(label, line);
  }
}

}  // namespace

// Counts the structure against its limit before asking anything, lets the mode's dialogue fill the
// hydraulic part, and adds the nodes last. The record joins the list only when complete, so the
// dialogue functions work on a local structure and never on the list.
void internal_nodestring(WordBuf& wb, int m) {
  if (++bnd.N_INTERNAL > max_internal)
    fatal_stop("Stopped in bound_2DM as number of INTERNAL exceeds 200", bnd.N_INTERNAL);
  InternalStructure s;
  if (pd.MODE_TYPE == 3)
    full_mode(wb, s, m);
  else
    partial_mode(wb, s, m);
  s.Npoint = msh.numNodesInString[static_cast<std::size_t>(m)];
  if (s.Npoint > max_structure_nodes) fatal_stop("Stopped in bound_2DM: INTERNAL nodestring exceeds 500 nodes", s.Npoint);
  s.nodes = msh.nodesInString[static_cast<std::size_t>(m)];
  // One entry more than the node count, because nodes are counted from 1 and index Npoint must
  // exist.
  s.nodes.resize(static_cast<std::size_t>(s.Npoint) + 1);
  bnd.internal_list.push_back(std::move(s));
}

}  // namespace pre
