// The run parameters of the sediment section. A morphological run: the reference diameter (a
// constant in mm, the d50 of the bed, or the d of a percentage finer), the water temperature
// being 25 C. A mobile bed: the water temperature (C), the start of the sediment solver (h,
// held in s), the adaptation coefficients of suspended load, the adaptation length of bed load
// (m), the bed dynamics and the active-layer thickness (m, or a multiple of d90).
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/conversions.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/sec_sed.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

// These are the fallbacks for an empty answer. The temperature also goes to a morphological run,
// which is not asked for one, and the two coefficients are stored before the adaptation questions
// so that a run that skips them still has values. Prompts and echo labels spell the numbers out as
// text, so a change here has to be made there too.
constexpr double default_water_temp = 25.0;  // [deg C]
constexpr double default_alphad = 0.25, default_alphas = 1.0;
constexpr double default_lb_const = 1.0e-6;  // [m]

// Codes as held in sed.dmethod, one below what the user types: 1, 2 and 3 become 0, 1 and 2. The
// middle code (D50) has no name here because it needs no further question.
constexpr int dmethod_constant = 0, dmethod_percent = 2;

// Kind 1: how the reference diameter is found. Ends the section.
void ask_reference_diameter(WordBuf& wb) {
  const std::vector<std::string> method_prompt = {
      "",
      " ==> SELECT-REFERENCE-SEDIMENT-DIAMETER",
      "     ENTER: D_REF_METHOD",
      "     WHERE:",
      "          D_REF_METHOD = 1 --> a constant D_REF is given by a user.",
      "                       = 2 --> D_REF uses D50 computed from bed gradation input.",
      "                       = 3 --> D_REF uses Dnn computed from bed gradation input.",
      "                               (nn ranges from 1 to 99 to be chosen by a user.",
      "     NOTE: D_REF is the reference sediment diameter used to compute the",
      "           Shields parameter & critical velocity for incipent motion.",
      ""};
  constexpr std::string_view method_refusal = "Only 1, 2 or 3 may be the input! Try Again.";
  // The range is checked on the typed number and 1 is taken off afterwards. Typing 3 therefore
  // stores 2, which is dmethod_percent and leads on to the question for NN.
  sed.dmethod = ask_int(wb, {.key = "SEDREFDIAMETERMETHOD",
                             .prompt = method_prompt,
                             .min_words = 1,
                             .max_words = any_count,
                             .wrong_count = {"One integer is needed as the input"},
                             .not_a_number = {method_refusal},
                             .ranges = {{.low = 1, .high = 3, .outside = {method_refusal}}},
                             .label = "// Method to compute reference sediment diamater (1=constant;2=D50;3=Dnn)"}) -
                1;
  if (sed.dmethod == dmethod_constant) {
    const std::vector<std::string> prompt = {
        "", " ==> CONSTANT-REFERENCE-DIAMETER", "     ENTER: D_REF", "     WHERE:",
        "          D_REF --> the constant D_REF in millimeter used to compute Shields_Para & V_Yang"};
    // The diameter is stored in millimetres as typed, with no conversion here. The lower bound is
    // smallest_positive rather than 0, so that a diameter of 0 is refused along with the negative
    // ones.
    sed.diam_ref = ask_real(
        wb, {.key = "CONSTANTREFDIAMETER",
             .prompt = prompt,
             .min_words = 1,
             .max_words = any_count,
             .wrong_count = {"One real cvalue is needed as the input"},
             .not_a_number = {.message = "Wrong entry for DIAM_Ref!", .stop_code = 1},
             .ranges = {{.low = smallest_positive, .outside = {"The diameter cannot be negative! Try Again."}}},
             .label = "// User-Given Constant Reference Diameter in mm"});
  } else if (sed.dmethod == dmethod_percent) {
    const std::vector<std::string> prompt = {
        "",
        " ==> PERCENTAGE-USED-TO-COMPUTE-D_REF",
        "     ENTER:   NN",
        "     WHERE:     ",
        "          NN --> is the percentage used to computer D_REF. NN ranges from",
        "                 1 to 99, and NN% of the sediments are smaller than D_REF in diameter.",
        "                 e.g.: NN=50 gives D_REF = D50."};
    // NN is read as a real number and kept as a percentage, not a fraction: 84.5 is stored as
    // 84.5.
    sed.dmm = ask_real(wb, {.key = "PERCENTREFDIAMETER",
                            .prompt = prompt,
                            .min_words = 1,
                            .max_words = any_count,
                            .wrong_count = {"One value is needed as the input"},
                            .not_a_number = {.message = "Wrong entry for Dmm!", .stop_code = 1},
                            .ranges = {{.low = 1, .high = 99, .outside = {"NN has to be between 1 to 99! Try Again."}}},
                            .label = "// The Percentage used to computer D_REF"});
  }
}

void ask_water_temperature(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> WATER-TEMPERATURE", "     Press ENTER Key if 25 deg Celsius is used", "  or ENTER: TEMPERATURE",
      "     TEMPERATURE = Water temperature in Celsius; used only to compute viscosity impacting fall velocity"};
  constexpr std::string_view label = "// Water Temperature (Celsius):";
  // With empty_taken set, pressing Enter is a valid answer and comes back as no value, which is
  // how the default is told apart from a typed 25.
  const std::optional<std::vector<double>> t =
      ask_reals(wb, {.key = "WATERTEMPERATURE",
                     .prompt = prompt,
                     .wrong_count = {"One value is needed for Temperature"},
                     .not_a_number = {.message = "Wrong entry for Temperature!", .stop_code = 1},
                     // the solver's viscosity and fall-velocity tables end at 0 and 40 C
                     .ranges = {{.low = 0.0, .high = 40.0, .outside = {"TEMPERATURE should be from 0 to 40 C"}}},
                     .label = label,
                     .empty_taken = true});
  sed.sed_water_temp = t ? t->front() : default_water_temp;
  // The default is echoed under the same label as a typed temperature, so the answer line appears
  // whichever way the question was answered.
  if (!t) echo_answer(label);
}

// The end of an unsteady run [s], or an infinite one where it is not known: a run of steps
// of a size the solver may change, or a quasi-unsteady run.
double run_end() {
  // This test has to stay ahead of the next one. Swapped, a quasi-unsteady run that also has a
  // positive TOTAL_SIMU_TIME would get a finite end, and ask_start_time would refuse start times
  // beyond it.
  if (pd.quasi_uns_time_interval > 0.0) return std::numeric_limits<double>::infinity();
  if (pd.TOTAL_SIMU_TIME > 0.0) return pd.TOTAL_SIMU_TIME;
  return std::numeric_limits<double>::infinity();
}

// Hours are asked and seconds are stored: 2.5 becomes 9000. The caller puts TSTART into
// time_start_sed first, and an empty answer leaves that value standing.
void ask_start_time(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> START-TIME-FOR-the-SEDIMENT-MODULE",
      "     Press ENTER key if the same as the flow solver (i.e., TSTART)",
      "  or ENTER:  START_TIME_SED",
      "     WHERE:",
      "          START_TIME_SED = start time in hours)",
      "     Note: flow-only simulation is carried out from TSTART to START_TIME_SED"};
  constexpr std::string_view label = "// Start Time in hours for the Sediment Solver";
  const std::optional<std::vector<double>> t =
      ask_reals(wb, {.key = "SEDIMENTSTARTTIME",
                     .prompt = prompt,
                     .wrong_count = {"One value is needed for TIME_START_SED"},
                     .not_a_number = {.message = "Wrong entry for Time_start_sed!", .stop_code = 1},
                     .label = label,
                     .empty_taken = true,
                     .accept = [](std::span<const double> v) {
                       // a start after the end would leave the mobile bed without a sediment step
                       const double end = run_end();
                       // The limit is compared in seconds and reported in hours. With a run end of
                       // 36000 s, an answer of 12 gives 43200 and is refused with an end of 10 h
                       // in the message, while 10 is accepted because a start exactly at the end
                       // is allowed. An infinite run_end lets every finite start time through.
                       if (!(v[0] * zan::seconds_per_hour > end)) return true;
                       const std::string message = named_value("START_TIME_SED", v[0]) +
                                                   " h is after the end of the run at " +
                                                   fmt::format("{}", end / zan::seconds_per_hour) + " h";
                       return reject({message});
                     }});
  if (t)
    sed.time_start_sed = t->front() * zan::seconds_per_hour;
  else
    echo_answer(label);
}

// Asks for the pair of coefficients. It must run after alphad and alphas have been given their
// defaults, because an empty answer writes neither of them and goes straight to the echo.
void ask_suspended_adaptation(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> ADAPTATION-COEFFICIENTS-FOR-SUSPENDED-LOAD",
      "     Press ENTER Key if defaut values are used (A_DEP=0.25 A_ERO=1.0)",
      "  or ENTER: A_DEP  A_ERO",
      "     WHERE:",
      "          A_DEP A_ERO: DEPosition and EROsion coefficients",
      "          DEF may be enetered if default is assigned"};
  // A refused answer goes back to the read. Both members are written together after the last
  // check, so a pair with one bad value never replaces half of the defaults.
  for (;;) {
    read_answer(wb, "SUSLOADADAPTATIONCOEFF", prompt);
    if (wb.nwords != 0) {
      if (wb.nwords != 2) {
        input_error("2 values are needed for Sediment Parameters");
        continue;
      }
      // Each word has its own default, so DEF, which the prompt offers, can stand for one of the
      // two: DEF 0.5 is meant as 0.25 and 0.5.
      const std::optional<double> d = real_or_default(wb, 1, default_alphad, "Wrong entry for Alphad!");
      if (!d) continue;
      const std::optional<double> s = real_or_default(wb, 2, default_alphas, "Wrong entry for Alphas!");
      if (!s) continue;
      // the load adapts to the capacity at these multiples of the fall velocity: 0 or below
      // never deposits (or erodes), or turns deposition into erosion
      if (!(*d > 0.0 && *s > 0.0)) {
        // The message names the first value that fails. For 0.25 -1 the deposition value passes,
        // so A_ERO and -1 are reported; for 0 -1 it is A_DEP and 0.
        input_error(named_value(*d > 0.0 ? "A_ERO" : "A_DEP", *d > 0.0 ? *s : *d) + " is not above 0");
        continue;
      }
      sed.alphad = *d;
      sed.alphas = *s;
    }
    echo_answer("// Adaptation Coefs for Suspended Load: A_DEP A_ERO (0.25 1.0 are defaults)");
    return;
  }
}

// Stores a formula number and, for formula 0 alone, a constant length. An answer of 1 to 4 leaves
// lb_const as it was and ignores any further words.
void ask_bedload_adaptation(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> ADAPTATION-LENGTH-FOR-BEDLOAD-TRANSPORT",
      "     Press   ENTER Key if defaut is used (mod_adap_lng=0 lbmin=1.e-6)",
      "  or ENTER:  MOD_ADAP_LNG  LENGTH",
      "     WHERE:",
      "          MOD_ADAP_LNG: 0 --> constant LENGTH is used",
      "                        1 --> Philips-Sutherland Saltation Length Formula: 4000(SH-SHcri)*d50",
      "                        2 --> van Rijn Sand Dune Formula: 7.3*water_depth",
      "                        3 --> van Rijn Saltation Length Formula",
      "                        4 --> Seminara et al.(2002) Formunla",
      "          LENGTH:  Constant Adaptation Length in METER if MOD_ADAP_LNG=0 is used",
      "                   LENGTH is ignored (dummy) for other options",
      "     Guidelines:",
      "          (1) Option 0 is recommended for gravel bed (LENGTH=1 to 5 channel width)",
      "          (2) Option 1 is recommended for sandy bed"};
  constexpr std::string_view method_refusal = "0 to 4 should be used for mod_adap_lng";
  for (;;) {
    read_answer(wb, "BEDLOADADAPTATIONLENGTH", prompt);
    // Pressing Enter sets both members outright, since the caller stores no bed-load defaults
    // beforehand as it does for suspended load.
    if (wb.nwords == 0) {
      sed.mod_adap_lng = 0;
      sed.lb_const = default_lb_const;
    } else {
      const std::optional<int> method = answer_int(word(wb, 1), method_refusal);
      if (!method) continue;
      if (*method < 0 || *method > 4) {
        input_error(method_refusal);
        continue;
      }
      // Only the constant-length option reads a second word, so 0 alone is refused while 2 alone
      // is complete.
      if (*method == 0) {
        if (wb.nwords < 2) {
          input_error("2 entires, mod_adap_lng LB are needed");
          continue;
        }
        const std::optional<double> length = real_or_default(wb, 2, default_lb_const, "Wrong entry for Lbmin!");
        if (!length) continue;
        // A length of exactly 0 is let through; just the negative ones are refused.
        if (*length < 0.0) {
          input_error(named_value("LENGTH", *length) + " m is below 0");
          continue;
        }
        sed.lb_const = *length;
      }
      // The method is stored after the length has passed, so a refused line such as 0 -5 changes
      // neither member.
      sed.mod_adap_lng = *method;
    }
    echo_answer(
        "// Bedload Adaptation Length: MOD_ADAP_LNG LENGTH(meter) (0=const;1=Sutherland; 2/3=van Rijn; 4=Seminara)");
    return;
  }
}

// Kind 3: the bed dynamics option.
int ask_bed_dynamics(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SUBSURFACE-BED-DYNAMICS-OPTION",
      "     ENTER:   OPTION",
      "     WHERE: OPTION is one of the following",
      "           1 --> Full Bed dynamics Simulated",
      "          -2 --> No bed dynamics: zero sediment exchange with bed",
      "          -1 --> No bed dynamics: unlimited sediment supply from bed",
      "           0 --> No bed dynamics: initially zero sediment on bed (deposition allowed)"};
  constexpr std::string_view option_refusal = "OPTION should be 1 -2 -1 or 0";
  // The four options are consecutive integers, so the single range -2 to 1 covers them exactly.
  // The number is returned unchanged, and the caller relies on its sign: only 1 is above 0.
  return ask_int(wb, {.key = "BEDDYNAMICS",
                      .prompt = prompt,
                      .wrong_count = {"One integer -2 to 1 is needed"},
                      .not_a_number = {option_refusal},
                      .ranges = {{.low = -2, .high = 1, .outside = {option_refusal}}},
                      .label = "// mod_bed_dynamics: 1=Yes; -2=No-with-zero-exchange; -1=No with unlimited supply; "
                               "0=No with 0 supply"});
}

// Takes exactly two words and has no default, so an empty line is refused like any other wrong
// count. Nothing is stored until both words have passed.
void ask_active_layer(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> ACTIVE-LAYER-THICKNESS-INPUT",
      "     ENTER:   MOD_AL  T_PARA",
      "     WHERE:",
      "          MOD_AL: Option --> 1 if Constant Thickness; 2 if thickness=T_PARA*d90",
      "                  (d90 = the diameter at which 90% of sediments are finer)",
      "          T_PARA: Thickness = T_PARA in meter if MOD_AL=1",
      "                  Thickness = T_PARA*d90      if MOD_AL=2",
      "     Guidelines:",
      "          1 to 3 d90 for gravels; 4 to 14 d90 for sands",
      "          With silt/clay, a constant thickness method is recommended"};
  constexpr std::string_view method_refusal = "MOD_ALayer should be 1 or 2";
  for (;;) {
    read_answer(wb, "ACTIVELAYERTHICKNESS", prompt);
    if (wb.nwords != 2) {
      input_error("two parameters are needed for MOD_ALayer NALT");
      continue;
    }
    const std::optional<int> method = answer_int(word(wb, 1), method_refusal);
    if (!method) continue;
    if (*method != 1 && *method != 2) {
      input_error(method_refusal);
      continue;
    }
    const std::optional<double> nalt = answer_real(word(wb, 2), "Wrong entry for Nalt!", 1);
    if (!nalt) continue;
    // without an active layer of some thickness the bed never exchanges sediment
    if (!(*nalt > 0.0)) {
      // The unit in the message follows the method, because the same number is metres under method
      // 1 and a multiple of d90 under method 2: a refused 2 -3 is reported with d90.
      input_error(named_value("T_PARA", *nalt) + (*method == 1 ? " m" : " d90") + " is not above 0");
      continue;
    }
    // nalt is stored as typed and means nothing without mod_alayer beside it. With 2 and 3.0 the
    // layer is three times d90, with 1 and 3.0 it is 3 m thick.
    sed.mod_alayer = *method;
    sed.nalt = *nalt;
    echo_answer("// Active Layer Thickness: MOD_ALayer NALT (1=const;2=Nalt*d90)");
    return;
  }
}

// The adaptation cards do not apply to a turbidity-current formula of a turbidity run, to a
// three-dimensional turbidity current, nor to watershed erosion.
bool adaptation_applies() {
  // The capacity code may carry either sign, so the two turbidity formulas are matched as both
  // plus and minus their code. The Kilinc code is matched with its plain sign.
  const int code1 = sed.mod_sed_cap[1];
  const bool turbidity_formula =
      code1 == cap_garcia || code1 == cap_wright || code1 == -cap_garcia || code1 == -cap_wright;
  // A turbidity formula switches the cards off only while MOD_TURBIDITY is above 0; in a run
  // without turbidity the same code still gets the questions. The other two conditions switch them
  // off on their own.
  return !(pd.MOD_TURBIDITY > 0 && turbidity_formula) && pd.MOD_EROSION != 3 && code1 != cap_kilinc;
}

}  // namespace

// Asks the questions in a fixed order set by MOD_EROSION, and stores defaults before each group
// that may be skipped or answered with Enter. The result is true only when the active layer has
// been asked and MOD_TURBIDITY is not 1; each earlier exit returns false. mod_sed_cap must already
// be filled, since adaptation_applies reads it.
bool sec_sed_run_parameters(WordBuf& wb) {
  // A morphological run needs no start time, adaptation or active layer, so it leaves here with a
  // fixed temperature and its reference diameter.
  if (pd.MOD_EROSION == 1) {
    sed.sed_water_temp = default_water_temp;
    ask_reference_diameter(wb);
    return false;
  }
  ask_water_temperature(wb);
  // Set ahead of the question because ask_start_time writes nothing on an empty answer, and
  // because runs other than MOD_EROSION 2 are not asked at all.
  sed.time_start_sed = pd.TSTART;
  if (pd.MOD_EROSION == 2) ask_start_time(wb);
  sed.alphad = default_alphad;
  sed.alphas = default_alphas;
  if (adaptation_applies()) {
    // The suspended-load pair is asked only for MOD_EROSION 2, the bed-load length for each run
    // that gets this far.
    if (pd.MOD_EROSION == 2) ask_suspended_adaptation(wb);
    ask_bedload_adaptation(wb);
  }

  if (pd.MOD_EROSION == 3) {
    sed.mod_bed_dynamics = ask_bed_dynamics(wb);
    sed.mod_cohesive = 0;
    // Options -2, -1 and 0 all mean no bed dynamics, so there is no active layer to ask about.
    // Only option 1 goes on.
    if (sed.mod_bed_dynamics <= 0) return false;
  } else if (pd.MOD_EROSION == 2 && pd.MOD_SOLVER != 3) {
    // the diffusive solvers carry no bed layers
    sed.mod_bed_dynamics = -1;
    // This branch leaves before ask_active_layer, so mod_alayer and nalt are not set here for such
    // a run.
    sed.mod_cohesive = 0;
    return false;
  } else {
    sed.mod_bed_dynamics = 1;
    sed.mod_cohesive = 0;
  }
  ask_active_layer(wb);
  return pd.MOD_TURBIDITY != 1;
}

}  // namespace pre
