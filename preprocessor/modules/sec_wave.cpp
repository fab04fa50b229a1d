// sec_wave: the spectral wave model of a coastal run, asked right after the module family
// in place of the run type: the wave time step, the direction space with its initial
// energy distribution, the frequency space with the initial and boundary spectrum (or a
// user spectrum file, which the solver reads), and whether each of the six source terms
// is used, with its coefficients. Values are stored as answered. An empty wave time step
// leaves dt_wave 0, which the time parameters asked later replace (wave_step_for_empty_answer).
// Refused, as the solver would refuse them: node counts below 1, an even number of angle
// nodes (the middle node is Ang_Mean), an angle domain of no width, frequency ends not
// above 0 or not increasing, a peak frequency or standard deviation not above 0 where used,
// a peak frequency outside the frequency range of several nodes, a single frequency node
// without a peak frequency, negative heights, spreading parameters and coefficients, a
// breaker index not above 0, a user spectrum file of fewer than 2 or more than 500 data lines
// (each a frequency and a density not below 0, the frequencies increasing) or whose peak lies
// off the frequency grid, an angle domain wider than the circle, waves higher than any sea
// holds (zan::largest_wave_height, of the answer or the file), the quadruplet term with fewer
// than 4 frequency nodes and the triad term with a single angle node. A refusal for a value
// of a file or of a term names the line or the term and the value.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/wave_spectrum.hpp"
#include "common/wind_sea.hpp"
#include "common/word_to_number.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wave_data.hpp"

namespace pre {

namespace {

constexpr double default_spreading = 250.0;  // S_Para of a COS2S answer without its fifth word

constexpr Keyword direction_types[] = {{"HAT", 3, 0}, {"COS2S", 3, 1}};
constexpr std::size_t max_spectrum_lines = 500;  // the solver's capacity

constexpr int no_wave = 0, gaussian = 1, jonswap = 2, user_spectrum = 10;
// tested in this order
constexpr Keyword frequency_types[] = {
    {"NO_WAVE", 5, no_wave}, {"GAUSSIAN", 5, gaussian}, {"JONSWAP", 7, jonswap}, {"USER", 4, user_spectrum}};

void ask_time_step(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WAVE-MODULE-TIME-STEP",
      "     Enter: DT_Wave",
      "     Where:",
      "        DT_Wave = time step in second used by the wave module",
      "     OR: press ENTER key if it is the same as the Flow Module time step",
      "         (with the wind term ACTIVE, ENTER takes the shorter of the flow time step and the step",
      "          at which the wind growth stays stable: half the inverse of its largest rate, 46 s for",
      "          10 m/s up to 1 Hz)",
  };
  const std::optional<std::vector<double>> dt =
      ask_reals(wb, {.prompt = prompt,
                     .wrong_count = {"One entry is needed! DT_Wave"},
                     .not_a_number = {"Wrong entry for DT_Wave!"},
                     // the flow step is divided into wave steps
                     .ranges = {{.low = smallest_positive, .outside = {"DT_Wave must be above 0!"}}},
                     .label = "// DT_Wave Entry: in second",
                     .empty_taken = true});
  wave_param.dt_wave = dt ? dt->front() : 0.0;
  if (!dt) echo_text("// DT_Wave Entry: Empty means the same as flow DT", "");
}

void ask_direction_space(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WAVE-ANGLE-SPACE-PARAMETERS",
      "     Enter following parameters:",
      "        TYPE  Ang_Mean  Ang_Half  N_nodes  [S_Para]",
      "     Where:",
      "        TYPE     = HAT or COS2S --> initial energy distribution function in angle space",
      "        Ang_Mean = Mean/Peak Wave Propogation Angle in deg (relative to X-axis)",
      "        Ang_Half = Half Angle of the domain (deg); Angle domain = Ang_mean-Ang_half to Ang_mean+Ang_half",
      "        N_nodes  = Number of mesh points in the Angle Space",
      "        [S_Para] = S parameter used if COS(2S) distribution is chosen S_Para=250 by default",
  };
  constexpr std::string_view wrong = "Wrong entry for Ang_Mean Ang_Half N_nodes [S_Para]!";
  ask_keyword(wb, {.prompt = prompt,
                   .keywords = direction_types,
                   .min_words = 4,
                   .max_words = any_count,
                   .wrong_count = {"At least 4 entries are needed!"},
                   .no_keyword = {"HAT or CONS2S must be the 1st entry; try again"},
                   .label = "// Coast: Angle Space parameters: TYPE Ang_mean(deg) Ang_Half(deg) N_nodes [S_Para]",
                   .accept = [&wb, wrong](const Keyword& type) {
                     const auto angles = answer_reals(wb, 1, 2, wrong);
                     if (!angles) return false;
                     const auto nodes = answer_int(word(wb, 4), wrong);
                     if (!nodes) return false;
                     std::optional<double> spreading = default_spreading;
                     if (type.value == 1 && wb.nwords >= 5) spreading = answer_real(word(wb, 5), wrong);
                     if (!spreading) return false;
                     if (*nodes < 1) return reject({"N_nodes must be above 0!"});
                     if (*nodes % 2 == 0) return reject({"N_nodes must be odd: the middle node is Ang_Mean!"});
                     if (*nodes > 1 && !((*angles)[1] > 0.0)) return reject({"Ang_Half must be above 0!"});
                     // the directions of the grid, Ang_Mean - Ang_Half to Ang_Mean + Ang_Half
                     if (*nodes > 1 && (*angles)[1] > 180.0) {
                       input_error("Ang_Half must not be above 180: the angle domain is at most the whole circle!",
                                   fmt::format("Ang_Half = {} deg", (*angles)[1]));
                       return false;
                     }
                     if (*spreading < 0.0) return reject({"S_Para must not be negative!"});
                     WaveParam& w = wave_param;
                     w.Ang_Mean = (*angles)[0];
                     w.ang_min = w.Ang_Mean - (*angles)[1];
                     w.ang_max = w.Ang_Mean + (*angles)[1];
                     w.n_theta = *nodes;
                     w.ang_type = type.value;
                     if (type.value == 1) w.S_Para = *spreading;
                     return true;
                   }});
}

// What is wrong with the user spectrum file `name` for the solver, with the line and value or
// the figures that show it, or nothing: it holds 2 to 500 data lines (comment lines begin with
// "//" or "!" after blanks, blank lines are skipped), each a frequency [Hz] and a variance
// density [m2/Hz] not below 0, the frequencies increasing (the solver looks its frequencies up
// between them); its peak, unless every density is 0, lies on the frequency grid `low` to
// `high` [Hz] (a spectrum off the grid holds none of its energy there), and its significant
// height is one a sea can hold.
struct SpectrumFault {
  std::string message, detail;
};

SpectrumFault spectrum_file_fault(const std::string& name, double low, double high) {
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) return {"The wave spectrum file does not exist!", {}};
  std::string line;
  std::size_t lines = 0, line_no = 0;
  std::vector<double> f, E;
  std::vector<std::size_t> at;  // the line of each data line
  SpectrumFault fault;
  const auto at_line = [&](const std::string& what) { return fmt::format("{} line {}: {}", name, line_no, what); };
  while (fault.message.empty() && zan::unit_read_line(unit_series, line)) {
    ++line_no;
    const std::string_view text = zan::trim(line);
    if (text.empty() || text.starts_with("//") || text.starts_with("!")) continue;
    double fj = std::numeric_limits<double>::quiet_NaN(), Ej = fj;  // a value the line leaves out stays NaN
    const zan::LdTarget pair[] = {&fj, &Ej};
    zan::ReadFault wrong;
    const zan::ReadStatus status = zan::list_read_text(text, pair, &wrong);
    if (status == zan::ReadStatus::error)
      fault = {"A data line of the wave spectrum file is not a frequency and a density!",
               at_line(zan::not_a_number(wrong.value, wrong.kind))};
    else if (status != zan::ReadStatus::ok || std::isnan(fj) || std::isnan(Ej))
      fault = {"A data line of the wave spectrum file is not a frequency and a density!",
               at_line(fmt::format("\"{}\" holds fewer than two numbers", text))};
    else if (Ej < 0.0)
      fault = {"The wave spectrum file holds a negative density!", at_line(fmt::format("{} m2/Hz", Ej))};
    else if (++lines > max_spectrum_lines)
      fault = {"The wave spectrum file holds more than 500 data lines!", {}};
    else if (!f.empty() && !(fj > f.back()))
      fault = {fmt::format("The frequencies of the wave spectrum file must increase: {} Hz after {} Hz at line {}!",
                           fj, f.back(), line_no),
               {}};
    f.push_back(fj);
    E.push_back(Ej);
    at.push_back(line_no);
  }
  zan::unit_close(unit_series);
  if (!fault.message.empty()) return fault;
  if (lines < 2) return {"The wave spectrum file needs at least 2 data lines!", {}};
  const zan::SpectrumFigures figures = zan::spectrum_figures(f, E);
  if (!(figures.height <= zan::largest_wave_height))
    return {fmt::format("The wave spectrum file holds waves of {:.4g} m: no sea holds waves above {} m!",
                        figures.height, zan::largest_wave_height),
            fmt::format("{} line {}: a density of {} m2/Hz at {} Hz", name, at[figures.at], figures.largest,
                        figures.peak)};
  if (figures.largest > 0.0 && (figures.peak < low || figures.peak > high))
    return {"The peak of the wave spectrum file must lie between Freq_Min and Freq_Max!",
            fmt::format("{} peaks at {} Hz, its frequencies run from {} to {} Hz; Freq_Min {} Hz, Freq_Max {} Hz",
                        name, figures.peak, f.front(), f.back(), low, high)};
  return {};
}

void ask_frequency_space(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WAVE-FREQUENCY-SPACE-PARAMETERS",
      "     Enter one of the following options:",
      "        GAUSSIAN  Freq_Peak Freq_STD Freq_Min Freq_Max N_nodes Wave_Height",
      "        JONSWAP   Freq_Peak          Freq_Min Freq_Max N_nodes Wave_Height",
      "        USER      Filename           Freq_Min Freq_Max N_nodes",
      "        NO_WAVE                      Freq_Min Freq_Max N_nodes",
      "     Where:",
      "        Freq_Peak = Peak or Mean Frequency (Hz) of the Wave Energy Spectrum",
      "        Freq_STD  = Standard Deviation (Hz) of the Wave Gaussian Spectrum",
      "        Freq_Min  = Minimum  frequency (Hz) of the spectrum",
      "        Freq_Max  = Maximum  frequency (Hz) of the spectrum",
      "        N_nodes   = Number of mesh points in the Frequency Space",
      "        Wave_Height = Significant Wave Height (m) for the incoming wave at open boundaries",
      "     GAUSSIAN or JONSWAP --> The distribution function used for Initial and/or Boundary Condition ",
      "     USER                --> User provide a file, Filename, that contains Freq ~ E_wave data set",
      "         Format: initial lines starting with // are comments; followeded by pair of (Freq W_wave) data",
      "         Freq = Frequency in Hz; W_wave = Wave energy variance density in m2/Hz",
      "     NO_WAVE             --> No wave is present initially",
  };
  constexpr std::string_view wrong = "Wrong entry for the frequency space parameters!";
  constexpr std::string_view no_type = "NO_WAVE, GAUSSIAN or JONSWAP must be the 1st entry; try again";
  ask_keyword(wb, {.prompt = prompt,
                   .keywords = frequency_types,
                   .max_words = any_count,
                   .wrong_count = {no_type},
                   .no_keyword = {no_type},
                   .label = "// Coast Frequency Space parameters: TYPE [F_peak] [F_std] F_min F_max N_sigma [Wave_Height(m)]",
                   .accept = [&wb, wrong](const Keyword& type) {
                     WaveParam& w = wave_param;
                     w.spectrum_file = "NO_USE";
                     // the words after the type (after the file name of USER): the reals before
                     // the node count, the count, the reals after it
                     int reals_before = 2, reals_after = 0;
                     const char* too_few = "At least 4 entries are needed!";
                     if (type.value == gaussian) {
                       reals_before = 4;
                       reals_after = 1;
                       too_few = "At least 7 entries are needed!";
                     } else if (type.value == jonswap) {
                       reals_before = 3;
                       reals_after = 1;
                       too_few = "At least 6 entries are needed!";
                     } else if (type.value == user_spectrum) {
                       too_few = "At least 5 entries are needed!";
                     }
                     const int first = type.value == user_spectrum ? 2 : 1;  // USER: word 2 is the file
                     if (wb.nwords < first + reals_before + 1 + reals_after) return reject({too_few});
                     const auto before = answer_reals(wb, first, reals_before, wrong);
                     if (!before) return false;
                     const auto nodes = answer_int(word(wb, first + reals_before + 1), wrong);
                     if (!nodes) return false;
                     const auto after = answer_reals(wb, first + reals_before + 1, reals_after, wrong);
                     if (!after) return false;
                     const std::vector<double>& b = *before;
                     const double low = b[b.size() - 2], high = b[b.size() - 1];
                     const int n = *nodes;
                     if (n < 1) return reject({"N_nodes must be above 0!"});
                     if (n > 1 && !(low > 0.0)) return reject({"Freq_Min must be above 0!"});
                     if (n > 1 && !(low < high)) return reject({"Freq_Min must be below Freq_Max!"});
                     const bool peak = type.value == gaussian || type.value == jonswap;
                     if (n == 1 && !peak)
                       return reject({"One frequency node is the peak frequency: GAUSSIAN or JONSWAP is needed!"});
                     if (peak && !(b[0] > 0.0)) return reject({"Freq_Peak must be above 0!"});
                     if (type.value == gaussian && !(b[1] > 0.0)) return reject({"Freq_STD must be above 0!"});
                     // the spectrum of a peak outside the grid has no energy on it
                     if (peak && n > 1 && (b[0] < low || b[0] > high))
                       return reject({"Freq_Peak must lie between Freq_Min and Freq_Max!"});
                     if (reals_after > 0 && (*after)[0] < 0.0) return reject({"Wave_Height must not be negative!"});
                     if (reals_after > 0 && (*after)[0] > zan::largest_wave_height) {
                       input_error(fmt::format("Wave_Height must not be above {} m: no sea holds higher waves!",
                                               zan::largest_wave_height),
                                   fmt::format("Wave_Height = {} m", (*after)[0]));
                       return false;
                     }
                     if (type.value == user_spectrum) {
                       const std::string name(zan::trim(word(wb, 2)));
                       if (refuse_file_name(name, "FileName too long! up to 300 characters allowed",
                                            "The wave spectrum file does not exist!"))
                         return false;
                       if (const SpectrumFault fault = spectrum_file_fault(name, low, high); !fault.message.empty()) {
                         if (fault.detail.empty()) return reject({fault.message});
                         input_error(fault.message, fault.detail);
                         return false;
                       }
                       w.spectrum_file = name;
                     }
                     w.freq_type = type.value;
                     w.Freq_Peak = w.Freq_STD = w.Wave_Height = 0.0;
                     if (type.value == gaussian) {
                       w.Freq_Peak = b[0];
                       w.Freq_STD = b[1];
                     } else if (type.value == jonswap) {
                       w.Freq_Peak = b[0];
                     }
                     w.Freq_Min = low;
                     w.Freq_Max = high;
                     w.n_sigma = n;
                     if (reals_after > 0) w.Wave_Height = (*after)[0];
                     return true;
                   }});
}

// One source term: its switch and the coefficients an ACTIVE answer gives.
struct SourceTerm {
  const char* heading;
  const char* option_line;
  std::vector<std::string> notes;
  int& on;
  std::vector<double*> coefficients;  // words 2 onward of an ACTIVE answer
  std::vector<const char*> names;     // and their names
  std::vector<double> inactive;       // what INACTIVE sets them to (fewer: the rest unchanged)
  const char* too_few;
  const char* label;
  std::size_t not_negative = 0;       // the first coefficients that may not be negative
  const char* cannot = nullptr;       // set: why the term cannot be ACTIVE with these grids
  const char* zero_refused = nullptr;  // set: the first coefficient must be above 0, and why not
};

constexpr Keyword switches[] = {{"ACTIVE", 6, 1}, {"INACTIVE", 4, 0}};

void ask_source_term(WordBuf& wb, const SourceTerm& term) {
  std::vector<std::string> prompt = {"", term.heading, "     Enter one of the following options:", term.option_line,
                                     "     Where:"};
  prompt.insert(prompt.end(), term.notes.begin(), term.notes.end());
  constexpr std::string_view no_option = "ACTIVE or INACTIVE must be the 1st entry; try again";
  term.on = ask_keyword(wb, {.prompt = prompt,
                             .keywords = switches,
                             .max_words = any_count,
                             .wrong_count = {no_option},
                             .no_keyword = {no_option},
                             .label = term.label,
                             .accept = [&wb, &term](const Keyword& option) {
                               const int n = static_cast<int>(term.coefficients.size());
                               if (option.value == 0) {
                                 for (std::size_t k = 0; k < term.inactive.size(); ++k)
                                   *term.coefficients[k] = term.inactive[k];
                                 return true;
                               }
                               if (term.cannot != nullptr) return reject({term.cannot});
                               if (wb.nwords < n + 1) return reject({term.too_few});
                               const auto v = answer_reals(wb, 1, n, "Wrong entry for the coefficients of the term!");
                               if (!v) return false;
                               for (std::size_t k = 0; k < term.not_negative; ++k)
                                 if ((*v)[k] < 0.0) {
                                   input_error("The coefficients of the term must not be negative!",
                                               fmt::format("{} = {} ({})", term.names[k], (*v)[k],
                                                           std::string_view(term.heading).substr(5)));
                                   return false;
                                 }
                               if (term.zero_refused != nullptr && !((*v)[0] > 0.0))
                                 return reject({term.zero_refused});
                               for (int k = 0; k < n; ++k)
                                 *term.coefficients[static_cast<std::size_t>(k)] = (*v)[static_cast<std::size_t>(k)];
                               return true;
                             }})
                .value;
}

void ask_source_terms(WordBuf& wb) {
  WaveParam& w = wave_param;
  const std::string active = "        OPTION = ACTIVE or INACTIVE for if the term is used or not used";
  const SourceTerm terms[] = {
      {" ==> WIND-INDUCED-WAVE-GENERATION-TERM",
       "        OPTION  [WIND_SPEED]  [WIND_DIRECTION]  ",
       {active, "        WIND_SPEED     = Wind Speed (m/s) measured 10 m above the sea surface",
        "        WIND_DIRECTION = Wind Direction (Deg) relative to the X axis",
        "     WIND_SPEED and WIND_DIRECTION are used only if OPTION=ACTIVE "},
       w.wind_on,
       {&w.WIND_SPEED, &w.WIND_DIRECTION},
       {"WIND_SPEED", "WIND_DIRECTION"},
       {0.0, 0.0},
       "At least 3 entries are needed!",
       "// WAVE balance equation source terms: WIND: OPTION SPEED DIRECTION",
       1},
      {" ==> WHITE-CAPPING-DISSIPATION-TERM",
       "        OPTION  WC_COEF  WC_Del  WC_p  WC_n",
       {active + "; If used, 3 parameters below",
        "        WC_COEF = Constant in the Hasselmann equation (4.1e-5 by default)",
        "        WC_Del  = Constant in the Hasselmann equation (0.5 by default; 0, 0.5 or 1.0 may be used)",
        "        WC_p    = Exponent in the Hasselmann equation (4.0 by default)",
        "        WC_n    = a coefficient in the Hasselmann equation (1 by default; 0 or 1 may be used)"},
       w.wc_on,
       {&w.WC_COEF, &w.WC_Del, &w.WC_p, &w.WC_n},
       {"WC_COEF", "WC_Del", "WC_p", "WC_n"},
       {0.0, 0.5, 1.0},
       "At least 5 entries are needed!",
       "// WAVE balance equation source terms: White Capping: OPTION Cwc p n",
       4},
      {" ==> Quadruplet-Wave-Interaction-Term",
       "        OPTION  ",
       {"        OPTION = ACTIVE or INACTIVE for if the term is activated"},
       w.quad_on,
       {},
       {},
       {},
       "",
       "// WAVE balance equation source terms: Quadruplet: OPTION ",
       0,
       // its frequencies run past the grid by the grid's own ratio
       w.n_sigma < 4 ? "The quadruplet term needs 4 or more frequency nodes!" : nullptr},
      {" ==> Triad-Wave-Interaction-Term",
       "        OPTION  ",
       {"        OPTION = ACTIVE or INACTIVE with the Triad term"},
       w.triad_on,
       {},
       {},
       {},
       "",
       "// WAVE balance equation source terms: Triad: OPTION ",
       0,
       w.n_theta < 2 ? "The triad term needs 2 or more angle nodes!" : nullptr},
      {" ==> BREAKING-WAVE-DISSIPATION-TERM",
       "        OPTION  [BREAK_C1]  [BREAK_C2]  ",
       {active, "        BREAK_C1 = Coefficient #1 in the wave breaking equation (0.73)",
        "        BREAK_C2 = Coefficient #2 in the wave breaking equation (1.0)"},
       w.break_on,
       {&w.BREAK_C1, &w.BREAK_C2},
       {"BREAK_C1", "BREAK_C2"},
       {0.73, 1.0},
       "At least 3 entries are needed!",
       "// WAVE balance equation source terms: Wave Breaking: OPTION C1 C2",
       2,
       nullptr,
       "BREAK_C1 must be above 0: INACTIVE turns breaking off!"},
      {" ==> BED-FRICTION-DISSIPATION-TERM",
       "        OPTION  [FRIC_COEF]",
       {active, "        FRIC_COEF = Bed friction coefficient (0.03 to 0.16 m^2/s^3; Mean=0.038)"},
       w.fric_on,
       {&w.FRIC_COEF},
       {"FRIC_COEF"},
       {0.038},
       "At least 2 entries are needed!",
       "// WAVE balance equation source terms: Bed Friction: OPTION Friction_Coef",
       1},
  };
  show({"", " * Following is the options to choose the wave balance equation source terms"});
  for (const SourceTerm& term : terms) ask_source_term(wb, term);
}

}  // namespace

double wave_step_for_empty_answer(const WaveParam& w, double DT) {
  if (w.wind_on != 1) return DT;
  return std::min(DT, zan::stable_wind_wave_step(w.WIND_SPEED, w.n_sigma > 1 ? w.Freq_Max : w.Freq_Peak));
}

void sec_wave(WordBuf& wb) {
  ask_time_step(wb);
  ask_direction_space(wb);
  ask_frequency_space(wb);
  ask_source_terms(wb);
}

}  // namespace pre
