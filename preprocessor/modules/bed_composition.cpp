// read_bed_composition and read_fixed_bed_composition: the composition answer of one bed
// layer turned into the fractions of the sediment size classes (forms in bed_composition.hpp).
#include "preprocessor/modules/bed_composition.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/channel.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

// Turns one answer about a bed layer into a vector with one volume fraction per sediment size
// class. The two public readers print a prompt, read an answer into the shared word buffer, pick a
// parser by the first word and repeat until a parser returns a vector. Given shares are checked
// and normalised; points of a cumulative curve are checked for order and then interpolated at the
// class bounds. Recoverable mistakes come back as an empty optional, while others end the run. The
// class count and class bounds must be set beforehand, and rock answers also advance the shared
// rock counter.
constexpr double percent = 100.0;
constexpr double fraction_sum_tolerance = 1e-3;  // relative miss of a sum of shares
constexpr std::string_view too_few_points = "At least 2 points are needed for cumulative distribution data!";
constexpr std::string_view no_form = "First Entry should be: FTRACTION CUMULATIVE or ROCK; Stopped in sec_blo";

// The points of a cumulative distribution: d [mm] and P [percent finer].
struct Curve {
  std::vector<double> d, P;
};

void show_point_count(std::size_t n) {
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " *** Number of Diameters in the cumulative distribution data = ", static_cast<long>(n)));
}

// A first diameter of 0 (or about 0) is a small one, so that its logarithm exists. What is
// wrong with the order of the points: a diameter below 0, one that does not increase, a
// percentage outside 0 to 100 or one that decreases, each named with its point; empty when
// the points are in order.
std::string order_fault(Curve& c) {
  // This must come before the loop, which refuses a diameter of 0. The change is made in the
  // caller's curve, so the interpolation later sees 1e-6 as well. The curve must not be empty;
  // both callers check for at least 2 points first.
  if (c.d[0] <= 1e-20 && c.d[0] >= 0.0) c.d[0] = 1e-6;
  const auto point = [&c](std::size_t i) {
    return "point " + std::to_string(i + 1) + " (d = " + fmt::format("{}", c.d[i]) + " mm, P = " +
           fmt::format("{}", c.P[i]) + ")";
  };
  for (std::size_t i = 0; i < c.d.size(); ++i) {
    // The comparisons here and on the percentage are negated so that a NaN, which fails every
    // comparison, is refused too.
    if (!(c.d[i] > 0.0)) return point(i) + " has a diameter that is not above 0";
    if (!(c.P[i] >= 0.0 && c.P[i] <= percent)) return point(i) + " has a percentage outside 0 to 100";
    if (i == 0) continue;
    // Equal diameters are refused because the interpolation divides by the difference of their
    // logarithms. Equal percentages pass: they only mean that nothing lies between the two sizes.
    if (c.d[i] <= c.d[i - 1]) return point(i) + " has a diameter that does not increase from " + point(i - 1);
    if (c.P[i] < c.P[i - 1]) return point(i) + " has a percentage that decreases from " + point(i - 1);
  }
  return {};
}

// CUMULATIVE d1 P1 .. dn Pn: the points of the answer (a last unpaired word is not used), or
// nothing when they were refused. A distribution out of order, or not reaching 99.9 percent,
// ends the run with its report.
std::optional<std::vector<double>> cumulative_answer(const WordBuf& wb) {
  // The keyword is taken off before pairing: 7 words give 3 pairs, and 8 words also give 3 because
  // the integer division drops the odd one.
  const int n = (wb.nwords - 1) / 2;
  if (n < 2) {
    input_error(too_few_points);
    return std::nullopt;
  }
  show_point_count(static_cast<std::size_t>(n));
  // Reads the 2n words after the keyword, so an unpaired last word is not even parsed as a number.
  const auto values = answer_reals(wb, 1, 2 * n, "Wrong entry for the (di Pi) pairs");
  if (!values) return std::nullopt;
  Curve c;
  for (int i = 0; i < n; ++i) {
    // Diameters sit at the even offsets and percentages at the odd ones: pair i = 1 is made of
    // values 2 and 3.
    c.d.push_back((*values)[static_cast<std::size_t>(2 * i)]);
    c.P.push_back((*values)[static_cast<std::size_t>(2 * i + 1)]);
  }
  const std::string fault = order_fault(c);
  const std::string header =
      "\n *** Error in input\n Cumulative distribution needs p from 0 to 100 & d increasing continuously\n";
  // Unlike the refusals above, which let the reader's loop ask again, a fault in the curve itself
  // throws and ends the run.
  if (!fault.empty()) throw zan::Stop(zan::Stop::plain, header + " " + fault);
  // A last percentage from 99.9 to 100 is accepted as it stands. The small remainder is not lost,
  // because cumulative_to_fractions counts everything as finer than a bound at or beyond the last
  // diameter.
  if (c.P.back() < 99.9)
    throw zan::Stop(zan::Stop::plain, header + zan::ffmt("(A,I4,A,1P,E12.4)", " your current last p at ", n, " =",
                                                         c.P.back()));
  return class_fractions(c.d, c.P);
}

// GRADATION file: the curve of a general function file, its last point taken as 100 percent.
std::vector<double> gradation_curve_answer(const WordBuf& wb) {
  // The file must be loaded before the lookup below, which takes the start offset and the point
  // count of the function at N_FUNC from LFUNC and then copies that slice of XFUNC and YFUNC.
  get_func(word(wb, 2));
  const std::array<int, 4>& f = gfunc.LFUNC[static_cast<std::size_t>(gfunc.N_FUNC)];
  const std::size_t first = static_cast<std::size_t>(f[0]), n = static_cast<std::size_t>(f[1]);
  // Too few points in a file stop the run, whereas the same shortage in a typed CUMULATIVE answer
  // is only refused.
  if (n < 2) fatal_stop(too_few_points, static_cast<long>(n));
  show_point_count(n);
  Curve c{{gfunc.XFUNC.begin() + static_cast<std::ptrdiff_t>(first),
           gfunc.XFUNC.begin() + static_cast<std::ptrdiff_t>(first + n)},
          {gfunc.YFUNC.begin() + static_cast<std::ptrdiff_t>(first),
           gfunc.YFUNC.begin() + static_cast<std::ptrdiff_t>(first + n)}};
  // Set before the order check, so the file's own last percentage is never tested: a curve ending
  // at 97 is closed at 100, and no 99.9 test is needed here.
  c.P.back() = 100.0;
  const std::string fault = order_fault(c);
  if (!fault.empty())
    throw zan::Stop(zan::Stop::plain, "\n *** Error in particle gradation input\n"
                                      " diameters and percentages need to increase monotonically\n " +
                                          word(wb, 2) + ": " + fault);
  return class_fractions(c.d, c.P);
}

// ROCK rock_id: the next rock type; nothing when refused.
std::optional<std::vector<double>> rock_answer(const WordBuf& wb) {
  if (wb.nwords != 2) {
    input_error("ROCK rock_id are needed for ROCK option!");
    return std::nullopt;
  }
  // Rock types are stored at entries 1 to max_rock_types, so with 50 already defined there is no
  // entry left for another.
  if (soil.n_rock >= max_rock_types) fatal_stop("n_rock exceeded the maximum 50 allowed SEC_BLO", soil.n_rock);
  const auto id = answer_int(word(wb, 2), "rock_id should start from 1 and consecutive!");
  if (!id) return std::nullopt;
  // With 2 rock types defined only 3 is accepted; repeating 2 or jumping to 4 is refused. One rock
  // type therefore cannot be given to two layers through this answer.
  if (*id != soil.n_rock + 1) {
    input_error("rock_id should start from 1 and consecutive!");
    return std::nullopt;
  }
  // The counter moves only after every check has passed, so a refused answer leaves it unchanged
  // and the same id can be given again.
  soil.n_rock = *id;
  // Rock type 3 gives -3.1 followed by zeros. The sign sets it apart from a FRACTION answer, whose
  // shares cannot be negative, and the added 0.1 keeps the value clear of the whole number, so
  // that cutting off the decimals gives 3 even after rounding.
  std::vector<double> f(static_cast<std::size_t>(pd.sed_nfract), 0.0);
  // the solver reads the rock type back from the single-precision code
  f[0] = -static_cast<double>(static_cast<float>(*id) + 0.1F);
  return f;
}

// Called only once an answer has been accepted, so refused attempts do not reach this echo. In
// zone 1 the label is repeated for each layer read.
void echo_composition(int z, std::string_view label) {
  if (z == 1)
    echo_answer(label);
  else
    echo_line();
}

constexpr std::string_view fraction_label = "// FRACTION V1 V2 ... Vsed_nclass for each bed layer and bed zone";
constexpr std::string_view cumulative_label = "// CUMULATIVE data (di Pi) for each bed layer and bed zone";

const std::vector<std::string> point_lines = {
    "     di  = Sediment diameter in mm",
    "     Pi  = Percentage of sediments smaller than di; Pn=100 is anticipated)",
    "           [up to 19 data points of (di Pi) is allowed]",
};

}  // namespace

std::optional<std::vector<double>> fraction_answer(const WordBuf& wb, int first, std::string_view wrong_count) {
  // `first` counts the words ahead of the shares: with 1 keyword and 5 size classes the answer
  // must have exactly 6 words.
  if (wb.nwords != first + pd.sed_nfract) {
    input_error(wrong_count);
    return std::nullopt;
  }
  const auto v = answer_reals(wb, first, pd.sed_nfract, wrong_count);
  if (!v) return std::nullopt;
  std::string refusal;
  // share_fractions only hands back the reason for a refusal and leaves the reporting to its
  // caller, so it can also serve shares that do not come from a typed answer.
  std::optional<std::vector<double>> f = share_fractions(*v, "the FRACTION values", refusal);
  if (!f) input_error(refusal);
  return f;
}

std::optional<std::vector<double>> share_fractions(std::span<const double> shares, std::string_view what,
                                                   std::string& refusal) {
  double sum = 0.0;
  // The test is negated so that a NaN share is refused here as well and cannot reach the sum.
  for (std::size_t k = 0; k < shares.size(); ++k) {
    // a negative first fraction would mark a rock layer
    if (!(shares[k] >= 0.0)) {
      refusal = std::string(what) + ": the share of size class " + std::to_string(k + 1) + " is " +
                fmt::format("{}", shares[k]) + ", below 0";
      return std::nullopt;
    }
    sum += shares[k];
  }
  // parts of 1 or percentages: a sum further off is a mistake, not a scale
  const double scale = sum > 10.0 ? percent : 1.0;
  // The allowed miss grows with the scale: 0.001 around 1 and 0.1 around 100. So 99.95 passes and
  // 1.002 does not, and a sum of 12 is judged as a percentage and refused. Shares that are all 0
  // fail here too, which keeps the division below from dividing by 0.
  if (!(std::abs(sum - scale) <= fraction_sum_tolerance * scale)) {
    refusal = std::string(what) + " sum to " + fmt::format("{:.8g}", sum) +
              "; fractions sum to 1 (percentages to 100) within 1e-3";
    return std::nullopt;
  }
  // The comparison is exact, so rounding alone can bring the warning: ten shares of 0.1 add up to
  // just under 1, although the message shows the sum as 1.
  if (sum != scale) {
    zan::say("", zan::To::both);
    zan::say(" *** Warning: " + std::string(what) + " sum to " + fmt::format("{:.8g}", sum) +
                 "; each is divided by the sum",
             zan::To::both);
  }
  std::vector<double> f;
  // Dividing by the sum rather than the scale converts percentages and removes the small miss in
  // one step: 49.95 of 99.9 becomes 0.5.
  for (const double x : shares) f.push_back(x / sum);
  return f;
}

std::vector<double> class_fractions(std::span<const double> d, std::span<const double> P) {
  std::vector<double> upper(static_cast<std::size_t>(pd.sed_nfract));
  // The class tables count from 1 and this vector from 0, hence the shift. Only the lower bound of
  // class 1 is passed on, since each later class starts where the one before it ends.
  for (std::size_t k = 0; k < upper.size(); ++k) upper[k] = sed.DIAM_upp[k + 1];
  return cumulative_to_fractions(d, P, sed.DIAM_low[1], upper);
}

std::vector<double> read_bed_composition(WordBuf& wb, int z, int m) {
  std::vector<std::string> prompt = {
      "",
      " ==> SEDIMENT-GRADATION/COMPOSITION-of-the-Bed-Layer",
      "     Enter one of the following options:",
      "        FRACTION    v_1 v_2 ... v_sed_nclass",
      "        CUMULATIVE  d1 P1 d2 P2 ... dn Pn",
      "        GRADATION   CurveFileName",
  };
  // The flag changes only what the prompt shows; the ROCK branch below does not look at it.
  if (pd.hide_flag == 0) prompt.emplace_back("        ROCK        rock_id");
  for (const char* line : {"     WHERE:", "       FRACTION  = Fraction option; v_i = volume fraction for size i",
                           "       CUMULATIVE= Cumulative distribution: diameter~percentage data",
                           "                      (ZAN will obtain v_i based on the cumulative distribution)",
                           "       GRADATION = Cumulative distribution: data in a file named CurveFileName"})
    prompt.emplace_back(line);
  if (pd.hide_flag == 0) prompt.emplace_back("       ROCK      = Erodible bed rock is specified");
  prompt.emplace_back("");
  prompt.emplace_back("     v_i = Volume fraction of i_th sediment size class; SUM of v_i is 1 or 100");
  prompt.insert(prompt.end(), point_lines.begin(), point_lines.end());
  if (pd.hide_flag == 0) {
    prompt.emplace_back("     rock_id = An integer (start from 1) identify the type of rock");
    prompt.emplace_back("               (erodible rock properties for each rock type will be specified later)");
  }
  // In mode 3 the zone and layer are packed above the mode digit: zone 2, layer 1 gives 20103. The
  // layer has two digits, enough for the 10 layers a zone may have.
  const int mode = pd.MODE_TYPE == 3 ? 10000 * z + 100 * m + 3 : pd.MODE_TYPE;
  for (;;) {
    read_answer(wb, "BEDSEDCOMPOSITION", prompt, {.mode = mode});
    // An empty answer is caught first because the code below reads word 1.
    if (wb.nwords == 0) {
      input_error("One of the Material options is needed!");
      continue;
    }
    const std::string& form = word(wb, 1);
    std::optional<std::vector<double>> f;
    std::string_view label;
    if (key_match(form, "FRACTION", 3)) {
      f = fraction_answer(wb, 1, "sed_nclass values are needed!");
      label = fraction_label;
    } else if (key_match(form, "CUMULATIVE", 3)) {
      f = cumulative_answer(wb);
      label = cumulative_label;
    } else if (key_match(form, "GRADATION_CURVE", 9)) {
      if (wb.nwords != 2) {
        input_error("GRADATION CurveFileName is needed!");
        continue;
      }
      // This form has no refusal to pass back: it returns a curve's fractions or ends the run, so
      // f is always set afterwards.
      f = gradation_curve_answer(wb);
      label = "// GRADATION curve filename for each bed layer and bed zone";
    } else if (key_match(form, "ROCK", 4)) {
      f = rock_answer(wb);
      label = "// ROCK rock_id";
    } else {
      // An unknown keyword ends the run, while a known keyword with bad values normally leads to
      // another question.
      fatal_stop(no_form, 1);
    }
    // The parser has already dealt with the message, so the loop just reads the next answer into
    // the same buffer.
    if (!f) continue;
    echo_composition(z, label);
    return *f;
  }
}

std::vector<double> read_fixed_bed_composition(WordBuf& wb, int z) {
  std::vector<std::string> prompt = {
      "",
      " ==> BED-SEDIMENT-COMPOSITION",
      "     Enter one of the following options:",
      "        FRACTION    v_1 v_2 ... v_sed_nclass",
      "        CUMULATIVE  d1 P1 d2 P2 ... dn Pn",
      "     Note: The composition data is used only for cells at INLET where CAPACITY is specified",
      "     WHERE:",
      "       FRACTION   --> Volume fraction (v_i) for each size is given",
      "       CUMULATIVE --> Cumulative distribution, diameter~percentage, is given",
      "                      (ZAN-2D will obtain v_i based on the cumulative distribution)",
      "",
      "     v_i = Volume fraction of i_th sediment size class; SUM of v_i is 100.0",
  };
  prompt.insert(prompt.end(), point_lines.begin(), point_lines.end());
  // A fixed bed has no layers, so only the zone is packed above the mode digit: zone 2 gives 203.
  const int mode = pd.MODE_TYPE == 3 ? 100 * z + 3 : pd.MODE_TYPE;
  for (;;) {
    read_answer(wb, "BEDSEDCOMPOSITION", prompt, {.mode = mode});
    if (wb.nwords == 0) {
      input_error("One of the Material options is needed!");
      continue;
    }
    std::optional<std::vector<double>> f;
    std::string_view label;
    if (key_match(word(wb, 1), "FRACTION", 3)) {
      f = fraction_answer(wb, 1, "sed_nclass values are needed!");
      label = fraction_label;
    } else if (key_match(word(wb, 1), "CUMULATIVE", 3)) {
      f = cumulative_answer(wb);
      label = cumulative_label;
    } else {
      // GRADATION and ROCK also end up here, since a fixed bed tests for neither of them.
      fatal_stop(no_form, 1);
    }
    if (!f) continue;
    echo_composition(z, label);
    return *f;
  }
}

}  // namespace pre
