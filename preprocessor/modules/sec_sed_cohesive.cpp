// The cohesive sediment types of the sediment section: their number and, per type, the dry
// bulk density on the bed (kg/m3, or lb/ft3 with EN), the fall velocity against concentration
// (the Severn River or kaolinite pairs, or a general function file of g/l and mm/s), the
// erosion rate (four parameters: critical stresses in N/m2 or lb/ft2 and constants in mm/s or
// lb/ft2/hr, held in m/s; or a general function file) and the deposition parameters (N/m2 or
// lb/ft2, g/l). A control file gives at most one type, whose density is the default.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/sec_sed.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

// Asks for the number of cohesive types, then fills one record per type in sed.cohesive_type
// through questions in a fixed order: density, fall velocity, erosion, deposition. The questions
// share the word buffer, which holds the current answer, so each takes its values and unit word
// from it before the next one reads. Values are checked first and converted and stored only once
// accepted, so a refused answer changes no field of the record. The density check and the EN
// erosion conversion divide by or compare with sed.SPEC_GRAV, which must therefore be set before
// this stage runs.
constexpr double default_density = 503.5;  // [kg/m3], the prompt's default
// Applied to the SI erosion constants alone; the fall velocities below stay in mm/s.
constexpr double mm_per_s_to_m_per_s = zan::metres_per_millimetre;

// Fall velocity against concentration: pairs of (g/l, mm/s).
constexpr std::array<double, 4> severn_conc = {0.09, 2.0, 9.0, 90.0}, severn_vel = {0.025, 2.0, 2.2, 0.028};
// Entry k of the concentrations belongs to entry k of the velocities, so the two arrays must be
// edited together, with concentrations rising. The velocity holds at 0.15 mm/s from 6 to 20 g/l
// and falls again by 100 g/l.
constexpr std::array<double, 4> kaolinite_conc = {0.2, 6.0, 20.0, 100.0}, kaolinite_vel = {0.012, 0.15, 0.15, 0.012};
// These are both the numbers the user types and the values stored in Func_ID_FV. A function file
// stores its function number in the same field, so a new built-in choice must not use a number
// that a function can have.
constexpr int fv_severn = 0, fv_kaolinite = -1;

constexpr Keyword en_unit[] = {{"EN", 2, 1}};
// The word count is tested first, so an omitted optional unit reads as SI without touching a word
// that is not there. A word that is neither SI nor EN also gives false, which is why callers run
// unit_refused before relying on this.
bool english(const WordBuf& wb, int k) { return wb.nwords >= k && find_keyword(en_unit, word(wb, k)) != nullptr; }

constexpr std::string_view missing_function = "General FUNCtion data file does not exist! get_func";

// A one-word answer: an integer that `accepted` takes, or the name of a general function
// file, which is read; the integer or the new function's number.
int ask_method_or_file(WordBuf& wb, std::string_view key, const std::vector<std::string>& prompt,
                       std::string_view refusal, bool (*accepted)(int)) {
  // Each refusal goes round to a fresh read; the loop is left only by an accepted integer or a
  // function file that has been read.
  for (;;) {
    read_answer(wb, key, prompt);
    if (wb.nwords != 1) {
      input_error("one ENTRY is needed");
      continue;
    }
    int err = 0;
    // The integer reading is tried first, so a file whose name is a plain integer cannot be
    // chosen: "12" is refused as a method number and is not looked up as a file.
    const int id = word_to_int(word(wb, 1), err);
    if (err == 0) {
      if (accepted(id)) return id;
      input_error(refusal);
      continue;
    }
    // The name must pass this check before get_func, which reads the file and adds to the
    // functions held.
    if (refuse_file_name(word(wb, 1), "FileName too long! upto 300 characters allowed", missing_function)) continue;
    get_func(word(wb, 1));
    // N_FUNC is taken straight after the read, while it still numbers the function just added; a
    // later file would move it on.
    return gfunc.N_FUNC;
  }
}

// The echo of an answer of type t: its label only before the answer of type 1.
void echo_of_type(int t, std::string_view label) {
  if (t == 1)
    echo_answer(label);
  else
    echo_line();
}

int ask_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COHESIVE-SEDIMENT-MODELING?",
      "     ENTER    N_COHESIVE",
      "     WHERE",
      "     N_COHESIVE = 0 means there is no cohesive sediment",
      "                > 0 is the number of cohesive sediment types on the bed",
      "     Note:",
      "     1. Each cohesive type can have its own fall velocity and erosion-deposition",
      "        propertities; it is to be assigned to different bed layers in different zones",
      "     2. Sediment Class #1 is used to represent the cohesive class"};
  constexpr std::string_view label = "// MOD_COHESIVE (0=non-cohesive >0 --> number of cohesive classes)";
  constexpr std::string_view count_refusal = "The netry should be an integer 0 and larger";
  // In this mode the word is not read as a count: "0" gives 0 and another single word gives 1, so
  // even "3" yields one type.
  if (pd.MODE_TYPE == 3) {
    // a control-file card names no type, so it gives at most one
    constexpr Keyword none[] = {{"0", 1, 0}};
    for (;;) {
      read_answer(wb, "COHESIVESEDIMENT", prompt);
      if (wb.nwords == 1) break;
      input_error("Only one entry is needed");
    }
    const int n = find_keyword(none, word(wb, 1)) != nullptr ? 0 : 1;
    echo_text(label, std::to_string(n));
    return n;
  }
  // The same refusal serves a word that is not an integer and one below 0, such as -2. There is no
  // upper limit here.
  return ask_int(wb, {.key = "COHESIVESEDIMENT",
                      .prompt = prompt,
                      .wrong_count = {"Only one entry is needed"},
                      .not_a_number = {count_refusal},
                      .ranges = {{.low = 0, .outside = {count_refusal}}},
                      .label = label});
}

void ask_density(WordBuf& wb, int t, CohesiveType& type) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COHESIVE-SEDIMENT-GENERAL-PROPERTIES type =" + zan::fmt_I(t, 2),
      "     ENTER:   DENSITY_COHESIVE UNIT",
      "     WHERE:",
      "          DENSITY_COHESIVE = Dry Bulk Density of the cohesive type on bed (Default=503.5 kg/m3)",
      "          UNIT             = SI or EN for the unit of the Density; SI-->kg/m3; EN=lb/ft3",
      "     Note: Used for porosity only; porosity=1-Density_cohesive/(spec_gravity*Density_water)"};
  constexpr std::string_view label = "// Cohesive Sediment General Properties: Dry-Bulk-Density UNIT";
  // Set again for each type, with the same value, before either path below.
  sed.mod_consolidation = 0;
  if (pd.MODE_TYPE == 3) {
    // no card gives it: the default, echoed as a script answers it
    type.DENSITY_COHESIVE = default_density;
    // This path returns before ask_real, which would echo the label and answer, so both lines are
    // written here. The text "503.5 SI" must be kept equal to default_density by hand.
    if (t == 1) zan::unit_write(unit_echo, label);
    zan::unit_write(unit_echo, "503.5 SI");
    return;
  }
  // One number is parsed, but two words are required: the unit is not optional here, unlike in the
  // erosion and deposition questions.
  const double density = ask_real(
      wb, {.key = "COHESIVEPROPERTIES",
           .prompt = prompt,
           .count = 1,
           .min_words = 2,
           .wrong_count = {"2 entries are needed"},
           .not_a_number = {.message = "Wrong entry for Density_Cohesive", .stop_code = 1},
           .label = t == 1 ? label : "",
           .accept = [&](std::span<const double> v) {
             if (unit_refused(wb, 2, "DENSITY_COHESIVE")) return false;
             // the bed's solid fraction, bulk over grain density, lies above 0 and below 1
             const double d = english(wb, 2) ? v[0] * zan::cohesive_density_si_per_en : v[0];
             // Specific gravity times 1000 kg/m3 for water. With SPEC_GRAV = 2.65 the limit is
             // 2650 kg/m3, so 503.5 passes and gives a porosity of 1 - 503.5/2650 = 0.81, while
             // 2650 itself is refused because it would leave no pores.
             const double grain_density = sed.SPEC_GRAV * 1000.0;
             if (d > 0.0 && d < grain_density) return true;
             return reject({named_value("DENSITY_COHESIVE", d) + " kg/m3 is not above 0 and below the grain density " +
                            named_value("SPEC_GRAV x 1000", grain_density) + " kg/m3"});
           }});
  // The accept check sees the converted density but hands back the typed one, so the conversion is
  // repeated here. Both places must use the same factor, or the stored value would differ from the
  // one checked.
  type.DENSITY_COHESIVE = english(wb, 2) ? density * zan::cohesive_density_si_per_en : density;
}

void ask_fall_velocity(WordBuf& wb, int t, CohesiveType& type) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COHESIVE-SEDIMENT-FALL-VELOCITY Type =" + zan::fmt_I(t, 2),
      "     ENTER one of the following three options to compute the fall velocity:",
      "       Filename --> Fall_Vel(mm/s) Data versus Conc(g/l) is in the named file",
      "                    File Format: Each row gives two values: Conc(g/l) Fall_Vel(mm/s)",
      "                    Begining rows starting with // are treated as comments & not read",
      "       -1 --> FV ~ Concentration Data is the same as the KAOLINITE as follows:",
      "              [C(g/l);FV(mm/s)] Data --> (0.2;0.012) (6;0.15) (20;0.15) (100;0.012) ",
      "        0 --> FV ~ Concentration Data is the same as the SEVERN River:",
      "              [C(g/l);FV(mm/s)]_Data --> (.09;.025) (2;2) (9;2.2) (90;.028) ",
      "     Note: If unsure, start with multiple of the unhinded fall velocity from Stokes eqn"};
  type.Func_ID_FV = ask_method_or_file(wb, "FALLVELOCITY", prompt, "0 or -1 or a filename should be the input",
                                       [](int id) { return id == fv_severn || id == fv_kaolinite; });
  echo_of_type(t, "// Fall Velocity Method for each cohesive type: Filename, 0  or -1");
  // Cleared first so that a function file leaves the table all zero; Func_ID_FV then tells that
  // the velocities come from the function and not from these pairs.
  type.FV_conc = {};
  type.FV_Vel = {};
  if (type.Func_ID_FV == fv_severn) {
    type.FV_conc = severn_conc;
    type.FV_Vel = severn_vel;
  } else if (type.Func_ID_FV == fv_kaolinite) {
    type.FV_conc = kaolinite_conc;
    type.FV_Vel = kaolinite_vel;
  }
}

// The erosion method; false when a file gives the erosion rate.
bool ask_erosion_method(WordBuf& wb, int t, CohesiveType& type) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COHESIVE-SEDIMENT-EROSION-DATA-OPTION Type =" + zan::fmt_I(t, 2),
      "     ENTER  one of the following two options to compute erosion rate:",
      "       0        --> Four-Parameter Option --> Given Tau_es Tau_em S_s S_m, erosion rate is computed by:",
      "                    Erosion_Rate = S_s + S_m*(Tau/Tau_em-1)             if Tau>Tau_em <-- Tau is bed shear "
      "stress",
      "                    Erosion_Rate = S_s * [(Tau-Tau_es)/(Tau_em-Tau_es)] if Tau_es<Tau<Tau_em",
      "       Filename --> Dataset of Shear_Stress(N/m2) ~ Ero_Rate(kg/m2/hr) is given in the named file",
      "                    File Format: Each row gives two values: Shear_Stress(N/m2)  Ero_Rate(kg/m2/hour)",
      "                    Begining rows starting with // are treated as comment lines & not read)"};
  // Only 0 is taken as a number, so -1, valid for the fall velocity, is refused here.
  type.Func_ID_Ero = ask_method_or_file(wb, "COHESIVEEROSIONRATE", prompt, "0 or a filename should be the input",
                                        [](int id) { return id == 0; });
  echo_of_type(t, "// Erosion Rate Method: 0=4-parameter-method; or a filename");
  if (type.Func_ID_Ero == 0) return true;
  // With a file the four-parameter question is skipped, so the parameters are given a definite
  // value here.
  type.TAU_es = type.TAU_em = type.S_s = type.S_m = 0.0;
  return false;
}

void ask_erosion_parameters(WordBuf& wb, int t, CohesiveType& type) {
  const std::vector<std::string> prompt = {
      "",
      " ==> FOUR-EROSION-RATE-PARAMETERS Type =" + zan::fmt_I(t, 2),
      "     ENTER:  TAU_es TAU_em S_s  S_m  [UNIT]",
      "     WHERE:",
      "          TAU_es  = critical shear stress for surface erosion (N/m2 or lb/ft2)",
      "          TAU_em  = critical shear stress for mass    erosion (N/m2 or lb/ft2)",
      "          S_s S_m = surface and mass erosion constants (mm/s or lb/ft2/hr)",
      "          [UNIT]  = Optional. If SI or omitted --> N/m2, mm/s; EN --> lb/ft2, lb/ft2/hr",
      "     NOTE: Erosion_Rate = S_s + S_m*(TAU/TAU_em-1)             if TAU>TAU_em",
      "           Erosion_Rate = S_s * [(TAU-TAU_es)/(TAU_em-TAU_es)] if TAU_es<TAU<TAU_em",
      "           TAU_em>TAU_es is required! TAU_em cannot be 0"};
  // The words are parsed in two pairs, each with its own refusal, and a failed check rereads the
  // whole line, not just the bad value.
  for (;;) {
    read_answer(wb, "COHESIVEEROSIONPARAMS", prompt);
    // Only the lower limit is tested: a fifth word is taken as the unit, and words after it are
    // ignored.
    if (wb.nwords < 4) {
      input_error("FOUR or FIVE values are needed");
      continue;
    }
    // The second argument counts the words to skip, while unit_refused and english number words
    // from 1. Skipping 0 gives words 1 and 2, skipping 2 gives words 3 and 4, and the unit is word
    // 5.
    const std::optional<std::vector<double>> tau = answer_reals(wb, 0, 2, "Wrong entry for Es or Em!", 1);
    if (!tau) continue;
    // the rate between the two stresses divides by their difference
    if ((*tau)[1] <= (*tau)[0] && refuse_or_stop("TAU_em>Tau_es is rerquired!", 2)) continue;
    const std::optional<std::vector<double>> s = answer_reals(wb, 2, 2, "Wrong entry for Slope_s or Slope_m!", 1);
    if (!s) continue;
    // TAU_em needs no test of its own: it is above TAU_es, so once TAU_es is at least 0, TAU_em is
    // above 0 and can safely divide the shear stress. Zero is allowed for the other three.
    if ((*tau)[0] < 0.0 || (*s)[0] < 0.0 || (*s)[1] < 0.0) {
      // Names only the first offender, in the order the values are typed.
      input_error((*tau)[0] < 0.0   ? named_value("TAU_es", (*tau)[0]) + " is below 0"
                  : (*s)[0] < 0.0 ? named_value("S_s", (*s)[0]) + " is below 0"
                                  : named_value("S_m", (*s)[1]) + " is below 0");
      continue;
    }
    if (wb.nwords >= 5 && unit_refused(wb, 5, "the erosion parameters")) continue;
    const bool en = english(wb, 5);
    const double tau_scale = en ? zan::shear_stress_si_per_en : 1.0;
    // EN constants are a mass rate per hour: to a speed of the sediment
    const double s_scale = en ? zan::erosion_rate_si_per_en / (sed.SPEC_GRAV * 1000.0) : mm_per_s_to_m_per_s;
    type.TAU_es = (*tau)[0] * tau_scale;
    type.TAU_em = (*tau)[1] * tau_scale;
    type.S_s = (*s)[0] * s_scale;
    type.S_m = (*s)[1] * s_scale;
    echo_of_type(t, "// Four Parameters for the 4-Parameter Method: ss_es; ss_em; slope_s; slope_m");
    return;
  }
}

void ask_deposition(WordBuf& wb, int t, CohesiveType& type) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COHESIVE-SEDIMENT-DEPOSITION-RATE-with-3-PARAMETER-OPTION Type =" + zan::fmt_I(t, 2),
      "     ENTER:  TAU_df  TAU_dp  CONC_eq  [UNIT]",
      "     WHERE:",
      "          TAU_df  = critical shear stress for full    deposition (N/m2 or lb/ft2)",
      "          TAU_dp  = critical shear stress for partial deposition (N/m2 or lb/ft2)",
      "          CONC_eq = equilibrium concentration in g/l; maximum Conc allowed in suspention",
      "          [UNIT]  = Optional. If omitted or SI --> N/m2; EN --> lb/ft2",
      "     Note: (1) deposition stops if concentration is below CONC_eq or Tau>Tau_dp",
      "           (2) Deposition-Rate = Fall_vel*(1.0-Tau/Tau_ref)",
      "               Tau_ref=Tau_df*Tau_dp/[r*Tau_df+(1-r)*Tau_dp]; r=MAX[0,1-CONC_eq/CONC]"};
  // The three numbers are required and the unit may follow; any_count lifts the upper limit on
  // words, so those after the fourth are not refused.
  const std::vector<double> v =
      *ask_reals(wb, {.key = "COHESIVEDEPOSITIONPARAMS",
                      .prompt = prompt,
                      .count = 3,
                      .max_words = any_count,
                      .wrong_count = {"THREE or FOUR values are needed"},
                      .not_a_number = {.message = "Wrong entry for CS_SS_DF or _DP or CS_Conc_Eq!", .stop_code = 1},
                      .label = t == 1 ? "// Deposition Rate Parameters: ss_df; ss_dp; conc_eql UNIT" : "",
                      .accept = [&](std::span<const double> v) {
                        constexpr const char* names[] = {"TAU_df", "TAU_dp", "CONC_eq"};
                        // Stops at the first negative value and names it; names must keep the
                        // order in which the values are typed. Zero passes.
                        for (std::size_t k = 0; k < 3; ++k)
                          if (v[k] < 0.0) return reject({named_value(names[k], v[k]) + " is below 0"});
                        // With three words the unit test is skipped and the answer is accepted as
                        // SI. unit_refused reports its own refusal, so returning false is enough.
                        return !(wb.nwords >= 4 && unit_refused(wb, 4, "the deposition parameters"));
                      }});
  const double tau_scale = english(wb, 4) ? zan::shear_stress_si_per_en : 1.0;
  type.TAU_df = v[0] * tau_scale;
  type.TAU_dp = v[1] * tau_scale;
  // Not scaled, because the prompt asks for g/l with either unit; EN changes the two stresses
  // only.
  type.CONC_eq = v[2];
}

}  // namespace

void sec_sed_cohesive(WordBuf& wb) {
  sed.mod_cohesive = ask_count(wb);
  // With no cohesive types the type list is left as it was, so readers must go by mod_cohesive and
  // not by the size of the list.
  if (sed.mod_cohesive == 0) return;
  // a record for each type as it is answered
  sed.cohesive_type.assign(1, CohesiveType{});
  for (int t = 1; t <= sed.mod_cohesive; ++t) {
    // The reference is good only until the next emplace_back, which may move the records; the
    // questions below must not add to this vector while they fill it.
    CohesiveType& type = sed.cohesive_type.emplace_back();
    zan::unit_write(unit_echo, "// Cohesive Sediment Properties for Cohesive Type =" + zan::fmt_I(t, 2));
    ask_density(wb, t, type);
    ask_fall_velocity(wb, t, type);
    // The parameters are asked for only when method 0 was chosen, so the number of answers a
    // script must supply depends on the one before.
    if (ask_erosion_method(wb, t, type)) ask_erosion_parameters(wb, t, type);
    ask_deposition(wb, t, type);
  }
}

}  // namespace pre
