// What the water brings in at an inflow boundary besides its discharge: the sediment rates
// of the size classes (words of the value card) and the values of the advected
// water-quality variables (one answer line per variable after the boundary faces).
//
// Sediment rate file (read here only to classify and count it; the solver reads the values):
//   comment lines        lines that begin in column 1 with "//" or "!" followed by a blank
//                        or nothing, anywhere among the header lines below
//   [RATING_CURVE | TIME_SERIES]  optional header word (at least RATING or TIME)
//   [DIFFERENT_SIZE_CLASSES]      optional, followed by two lines of its own
//   [MULTIPLICATION_FACTOR ...]   any number of such lines
//   data lines           every further line whose first word is not blank: the time [h]
//                        (or the discharge) and one rate per class, none below 0, the
//                        times (discharges) increasing
// Water-quality series file: rows of OPTION (an even column count, 2 by default) numbers
// whose last two are the time in hours and the value.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/wq_data.hpp"

namespace pre {

namespace {

// The lines of a sediment rate file and the place of the header scan.
struct RateFile {
  std::vector<std::string> lines;
  std::size_t at = 0;  // next line to read

  bool more() const { return at < lines.size(); }
  // The first word of the next line ("" for a blank line).
  std::string first_word() const {
    WordBuf wb;
    const std::string& line = lines[at];
    split_words(std::string_view(line).substr(0, std::min(line.size(), line_length)), wb);
    return wb.nwords > 0 ? wb.words[0] : std::string{};
  }
  void skip_comments() {
    const auto comment = [](const std::string& line, std::string_view mark) {
      return line.starts_with(mark) && (line.size() == mark.size() || line[mark.size()] == ' ');
    };
    while (more() && (comment(lines[at], "//") || comment(lines[at], "!"))) ++at;
  }
};

// The data rows of a rate file from its place on: each a line of numbers, the time [h] (or
// the discharge of a rating curve) and one rate per class (`classes`; 0: a file of its own
// classes, of which a row holds at least one), none below 0, the times (discharges)
// increasing from row to row. The number of rows; a file without one, or a row that breaks
// these rules, stops the run naming the file, the line and the value.
int check_rate_rows(RateFile& f, const std::string& name, bool rating, int classes) {
  const char* what = rating ? "discharge" : "time";
  const auto stop = [&](const std::string& why) {
    fatal_stop("Stopped in bound_2dm: sediment rate file " + name + ", line " + std::to_string(f.at + 1) + ": " + why,
               static_cast<long>(f.at + 1));
  };
  int np = 0;
  double before = 0.0;
  for (; f.more(); ++f.at) {
    if (f.first_word().empty()) continue;
    WordBuf wb;
    split_words(std::string_view(f.lines[f.at]).substr(0, std::min(f.lines[f.at].size(), line_length)), wb);
    if (classes > 0 ? wb.nwords != classes + 1 : wb.nwords < 2)
      stop("a row holds the " + std::string(what) + " and " + (classes > 0 ? std::to_string(classes) : "the") +
           " rates of the size classes; this line holds " + std::to_string(wb.nwords) + " value" +
           (wb.nwords == 1 ? "" : "s"));
    for (int k = 1; k <= wb.nwords; ++k) {
      int err = 0;
      const double v = word_to_real(word(wb, k), err);
      if (err != 0) stop(word(wb, k) + " is not a number");
      if (k >= 2 && v < 0.0) stop("the rate of size class " + std::to_string(k - 1) + " is " + word(wb, k) + ", below 0");
      if (k > 1) continue;
      if (rating && v < 0.0) stop("the discharge " + word(wb, k) + " is below 0");
      // the rows are interpolated in the order of their times (discharges)
      if (np > 0 && !(v > before))
        stop("the " + std::string(what) + " " + word(wb, k) + " is not after the " + what + " " +
             fmt::format("{}", before) + " of the row before; the " + what + "s of the rows must increase");
      before = v;
    }
    ++np;
  }
  if (np < 1) fatal_stop("Stopped in bound_2dm: sediment rate file " + name + " holds no data row", np);
  return np;
}

RateFile read_rate_file(const std::string& name) {
  if (!zan::unit_open(unit_bc_data, name, zan::FileStatus::old)) fatal_stop("unable to open sediment rate file!", 1);
  RateFile f;
  std::string line;
  while (zan::unit_read_line(unit_bc_data, line)) f.lines.push_back(line);
  zan::unit_close(unit_bc_data);
  return f;
}

}  // namespace

void scan_rate_file(SedInlet& rec, const std::string& name, bool english_unit) {
  if (!zan::file_exists(name)) fatal_stop("Sediment rate data file does not exist!", 1);
  RateFile f = read_rate_file(name);
  f.skip_comments();
  std::string header;
  if (f.more()) {
    const std::string w = f.first_word();
    if (key_match(w, "RATING_CURVE", 6) || key_match(w, "TIME_SERIES", 4)) {
      header = w;
      ++f.at;
    }
  }
  f.skip_comments();
  int sign = 1;
  if (f.more() && key_match(f.first_word(), "DIFFERENT_SIZE_CLASSES", 9)) {
    sign = -1;
    f.at += 3;  // its line and the two lines after it
  }
  f.skip_comments();
  while (f.more() && key_match(f.first_word(), "MULTIPLICATION_FACTOR", 19)) ++f.at;
  f.skip_comments();
  const bool rating = key_match(header, "RATING_CURVE", 12) || key_match(header, "RATING-CURVE", 12);
  const int np = check_rate_rows(f, name, rating, sign < 0 ? 0 : pd.sed_nfract);

  const int classes = pd.sed_nfract;
  if (rating) {
    rec.BC_TYPE = 3 * sign;
    bnd.n_func += classes;
    bnd.size_func += classes * np;
  } else {
    rec.BC_TYPE = 2 * sign;
    bnd.n_tvf += classes;
    bnd.size_tvf += classes * np;
  }
  rec.fname = name;
  rec.UNIT = english_unit ? 2 : 1;
}

namespace {

// The unit word of an inlet's card (word w) is one the value cards know: SI or EN, for a
// discharge series also SIDAY, ENDAY, SIS or ENS; another word stops the run naming it.
void check_unit_word(const CardWords& card, int w) {
  const std::string& unit = card[static_cast<std::size_t>(w - 1)];
  for (const char* known : {"SI", "EN", "SIDAY", "ENDAY", "SIS", "ENS"})
    if (key_match(unit, known, static_cast<int>(std::string_view(known).size()))) return;
  fatal_stop("Stopped in bound_2dm: UNIT = " + unit + " of the INLET-Q values is none of SI, EN, SIDAY, ENDAY, SIS, ENS",
             w);
}

constexpr int default_wq_column = 2;

std::vector<std::string> wq_values_intro() {
  return {
      "     Enter Further:  All Advected WQ State Variable values at this Inflow Boundary",
      "           Enter a value per line for each variable [Order is the same as Initial Condition]",
      "        Format:  Name_WQVariable  VALUE [OPTION]",
      "        Where: ",
      "        Name_WQVariable = The advected state variable name (refer to Initial Condition section)",
      "        VALUE    = a Constant or a Time-Series File Name",
      "        [OPTION] = Optional column number in the FileName that represents the state variable",
      "        Note: (1) Column 2 is assumed if [OPTION] is not used",
      "              (2) Only Excel comma-limited .CSV format is Valid if multi-column is used)",
      "              (3) The unit of each variable is fixed; See Manual)",
      zan::ffmt("(A,I3)", "              (4) Total number of Advected State Variable =", wq.N_ADV_STATE_V),
  };
}

// One answer line: the value of an advected variable.
WqBoundaryValue ask_wq_value(WordBuf& wb) {
  for (;;) {
    read_answer(wb, "00", {});
    if (wb.nwords != 2 && wb.nwords != 3) {
      input_error("2 or 3 Entires, Name_Variable VALUE [OPTION], are needed! Try again.");
      continue;
    }
    const std::string& value = word(wb, 2);
    if (key_match(value, "SYMM", 4)) return {wq_symmetric, 0.0};
    int err = 0;
    const double constant = word_to_real(value, err);
    if (err == 0) return {wq_constant, constant};
    const auto column = wb.nwords == 3 ? answer_int(word(wb, 3), "Wrong entry for the Column ID [OPTION]!")
                                       : std::optional<int>(default_wq_column);
    if (!column) continue;
    if (*column < default_wq_column || *column % 2 != 0) {
      input_error("Error in Column ID; must be an even number! Try again.");
      continue;
    }
    if (!zan::file_exists(value)) {
      zan::say("Data File Name = " + value);
      fatal_stop("Time_Series File does not exist!", 6);
    }
    get_tvf2(value, WQ_TVF, *column, max_wq_tvf, max_wq_tvf_points);
    return {WQ_TVF.NTVF, 0.0};
  }
}

}  // namespace

int sediment_inflow(const CardWords& card, int w) {
  if (++bnd.qs_nbd > max_sed_inlets) fatal_stop("Stopped in bound_2dm SED", 1);
  SedInlet rec;
  rec.rates.assign(static_cast<std::size_t>(pd.sed_nfract) + 1, 0.0);
  const int nwords = static_cast<int>(card.size());
  const std::string& qs = card[static_cast<std::size_t>(w - 2)];
  int unit_at = w;
  int err = 0;
  word_to_real(qs, err);
  if (key_match(qs, "CAPACITY", 8)) {
    check_unit_word(card, w);
    rec.BC_TYPE = 1;
  } else if (err == 0) {
    // one rate per size class from word w-1 on; the unit word follows them
    if (nwords < pd.sed_nfract + w - 1) fatal_stop("Wrong no. of enrties at INLET-Q SED_RATE", nwords);
    unit_at = w + pd.sed_nfract - 1;
    check_unit_word(card, unit_at);
    const double f = english(card[static_cast<std::size_t>(unit_at - 1)]) ? zan::cubic_feet_per_cubic_metre : 1.0;
    for (int i = 1; i <= pd.sed_nfract; ++i) {
      const int at = w - 2 + i;  // the word number
      const double rate = word_to_real(card[static_cast<std::size_t>(at - 1)], err);
      if (err != 0) fatal_stop("Wrong entry for the sediment rates at INLET-Q SED_RATE", at);
      if (rate < 0.0)
        fatal_stop("Stopped in bound_2dm: the sediment rate of size class " + std::to_string(i) + " at INLET-Q is " +
                       card[static_cast<std::size_t>(at - 1)] + ", below 0",
                   at);
      rec.rates[static_cast<std::size_t>(i)] = rate / f;
    }
    rec.BC_TYPE = 0;
  } else {
    check_unit_word(card, w);
    scan_rate_file(rec, qs, english(card[static_cast<std::size_t>(w - 1)]));
  }
  bnd.qs_bd.push_back(std::move(rec));
  return unit_at;
}

void ask_wq_inflow_values(WordBuf& wb) {
  const int k = ++bnd.N_BD_having_FixedValues;
  if (k > max_wq_boundaries) fatal_stop("Stopped in bound_2dm: more than 500 water-quality boundaries", k);
  bnd.wq_boundary_of_id[static_cast<std::size_t>(bnd.BD_ID)] = k;
  show(wq_values_intro());
  zan::unit_write(unit_echo, "// WQ BD Values for all Advected State Variable");
  if (wq.wq_bd_value.size() <= static_cast<std::size_t>(k)) wq.wq_bd_value.resize(static_cast<std::size_t>(k) + 1);
  std::vector<WqBoundaryValue>& values = wq.wq_bd_value[static_cast<std::size_t>(k)];
  values.resize(static_cast<std::size_t>(std::max(wq.N_ADV_STATE_V, 0)) + 1);
  for (int i = 1; i <= wq.N_ADV_STATE_V; ++i) {
    values[static_cast<std::size_t>(i)] = ask_wq_value(wb);
    echo_line();
  }
}

}  // namespace pre
