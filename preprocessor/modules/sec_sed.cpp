// sec_sed: the sediment section of a morphological (MOD_EROSION 1), mobile-bed (2) or
// three-dimensional (3, 4) run. Here: the specific gravity (or the densities of water and
// sediment) and the size classes, bounds in mm touching each other from small to large with an
// optional dry bulk density (kg/m3, or lb/ft3 with EN); the per-class transport mode, fall
// velocity (m/s) and capacity formula; the one capacity formula, or a mixture of two split at a
// class; the coefficient cards of the formulas chosen. Then the run parameters and the
// cohesive types (sec_sed_params.cpp, sec_sed_cohesive.cpp). A control file gives the specific
// gravity and every class bound on its GENSEDPARAMS card.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sec_sed.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

// Every formula the capacity question takes, in the order a word is matched against them.
constexpr Keyword capacity_formulas[] = {
    {"EH", 2, cap_eh},          {"PARKER", 4, cap_parker},     {"WILCOCK", 4, cap_wilcock},
    {"MPM", 3, cap_mpm},        {"YANG73", 6, cap_yang73},     {"YANG79", 6, cap_yang79},
    {"WU", 2, cap_wu},          {"TRINITY", 3, cap_trinity},   {"BAGNOLD", 3, cap_bagnold},
    {"KUO", 3, cap_kuo},        {"AW", 2, cap_aw},             {"RIJN", 4, cap_rijn},
    {"SEMINARA", 4, cap_seminara}, {"USER", 4, cap_user},      {"GARCIA", 3, cap_garcia},
    {"WRIGHT", 3, cap_wright},  {"ZYSERMAN", 3, cap_zyserman}, {"KILINC", 3, cap_kilinc},
    {"MIXED", 3, cap_mixed},
};
// The formulas one class may have, and SAME.
constexpr Keyword class_formulas[] = {
    {"EH", 2, cap_eh},          {"PARKER", 4, cap_parker},     {"WILCOCK", 4, cap_wilcock},
    {"MPM", 3, cap_mpm},        {"YANG73", 6, cap_yang73},     {"YANG79", 6, cap_yang79},
    {"WU", 2, cap_wu},          {"TRINITY", 3, cap_trinity},   {"BAGNOLD", 3, cap_bagnold},
    {"KUO", 3, cap_kuo},        {"AW", 2, cap_aw},             {"RIJN", 4, cap_rijn},
    {"SEMINARA", 4, cap_seminara}, {"GARCIA", 3, cap_garcia},  {"WRIGHT", 3, cap_wright},
    {"ZYSERMAN", 3, cap_zyserman}, {"SAME", 4, cap_same},
};
// The formulas of either part of a mixture.
constexpr Keyword mixture_formulas[] = {
    {"EH", 2, cap_eh},          {"PARKER", 4, cap_parker}, {"WILCOCK", 4, cap_wilcock}, {"MPM", 3, cap_mpm},
    {"YANG73", 6, cap_yang73},  {"YANG79", 6, cap_yang79}, {"WU", 2, cap_wu},
};
// The codes kept in Transport_Mode: 2 for suspended load, 1 for bedload and 0 for mixed.
constexpr Keyword transport_modes[] = {{"SUSPENDED", 3, 2}, {"BEDLOAD", 3, 1}, {"MIXED", 3, 0}};
constexpr Keyword yes_no[] = {{"YES", 3, 1}, {"NO", 2, 0}};

// The refusals and labels below are shared by the control-file card and the question-by-question
// input, so that both ways report and echo in the same words.
constexpr std::string_view class_count_refusal = "SED_NCLASS<0 or >20 occurred! Modify and try again";
constexpr std::string_view bounds_refusal = "D_upp<=D_low or D_low(i)/=D_upp(i-1) occurred!";
constexpr std::string_view size_refusal = "D_low<=0 occurred! Size classes are above 0 mm";
constexpr std::string_view class_label =
    "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]";
constexpr std::string_view general_label_sg = "// General Sediment Parameters: spec_grav sed_nclass";
constexpr std::string_view general_label_densities =
    "// General Sediment Parameters: Density_Water Density_Sediment Sed_NClass";

// Two class bounds touch when they differ by less than the single-precision 1.0e-6.
constexpr double touching_bounds = 9.999999974752427e-7;
// The HUGE class: its upper bound is this over its lower bound, its mean size 12000 mm.
constexpr double huge_bound_product = 1.44e8;  // [mm2]
// The square root of huge_bound_product, so the mean agrees with the geometric mean of the two
// bounds, whatever the lower one is.
constexpr double huge_mean_size = 12000.0;     // [mm]
constexpr double water_density = 1000.0;       // [kg/m3]: grain density is SPEC_GRAV times it
// No deposit of sediment is looser than this dry bulk density [kg/m3] (a porosity of 0.96 at a
// specific gravity of 2.65): a density typed in t/m3 or g/cm3 falls below it.
constexpr double least_bulk_density = 100.0;
// The solid fractions (bulk over grain density) of the beds of sand, gravel and mud; a class
// outside them is taken with a warning.
constexpr double loosest_usual_packing = 0.1, densest_usual_packing = 0.8;
// Wu's critical Shields number: taken from 0 to the highest, the usual range without a word
constexpr double highest_critical_shields = 0.2;
constexpr double usual_critical_shields_low = 0.01, usual_critical_shields_high = 0.07;

// Decides the form of the general answer: these runs give the densities of water and sediment, the
// others give the specific gravity itself.
bool three_dimensional() { return pd.MOD_EROSION > 2; }

// A legal but unusual answer: on the screen and in the run summary.
void warn(const std::string& text) {
  zan::say("", zan::To::both);
  zan::say(" *** Warning: " + text, zan::To::both);
}

// Grains no heavier than water never settle: the fall velocity and the submerged weight of
// the solver divide by SPEC_GRAV - 1. True when the specific gravity was refused.
bool gravity_refused(bool densities) {
  // A value of exactly 1 is refused, and so is one that is not a number, since the comparison is
  // then false. SPEC_GRAV must be set before the call, and with densities true both densities as
  // well, because the message shows them.
  if (sed.SPEC_GRAV > 1.0) return false;
  input_error(densities ? named_value("Density_Sediment", sed.Density_Sed) + " is not above " +
                              named_value("Density_Water", sed.Density_Water) + "; sediment must be heavier than water"
                        : named_value("SPEC_GRAV", sed.SPEC_GRAV) + " is not above 1; sediment must be heavier than water");
  return true;
}

// A value of the control-file echo: in the field the answer file gives it, or with every
// digit when that field would change it, so that the echo replays as the same number.
std::string echo_value(double v, int w, int d) {
  // The field is read back and compared with the value. With width 5 and 2 decimals, 2.65 comes
  // back unchanged and keeps its field, but 2.655 does not, so it is written as 2.655 with all its
  // digits, padded to the same width.
  const std::string fixed = zan::fmt_F(v, w, d);
  int err = 0;
  // The conversion stands first because it sets err, which the second test reads. A field that
  // cannot be read back as a number therefore also falls through to the full digits.
  if (word_to_real(zan::trim(fixed), err) == v && err == 0) return fixed;
  return fmt::format("{:>{}}", fmt::format("{}", v), w);
}

// Classes are numbered from 1. The mean size is the geometric mean, so bounds of 2 and 8 mm give 4
// mm. The lower bound must already be checked to be above 0, and a den_bulk of 0 leaves the
// density to the solver's default.
void store_class(int n, double low, double upp, double den_bulk) {
  sed.DIAM_low[n] = low;
  sed.DIAM_upp[n] = upp;
  sed.DIAM_medium[n] = std::sqrt(low * upp);
  sed.DEN_Bulk[n] = den_bulk;
}

// The first lines follow the same test as take_general_answer, so the prompt asks for as many
// words as are then demanded.
std::vector<std::string> general_prompt() {
  std::vector<std::string> prompt = {"", " ==> SEDIMENT-GENERAL-PARAMETERS"};
  if (three_dimensional()) {
    prompt.insert(prompt.end(), {"     ENTER:   Density_Water  Density_Sediment  SED_NCLASS",
                                 "          Density_Water   : Water    Density in kg/m^3",
                                 "          Density_Sediment: Sediment Density in kg/m^3"});
  } else {
    prompt.insert(prompt.end(),
                  {"     ENTER:   SPEC_GRAV   SED_NCLASS",
                   "          SPEC_GRAV : Specific gravity of all sediments (Default is 2.65 if DEF is the input)"});
  }
  prompt.insert(prompt.end(),
                {"          SED_NCLASS: Number of sediment size classes used (1 means uniform sediment)",
                 "     Note: 1. Large SED_NCLASS increased computing time significantly! no more than 7 is suggested)",
                 "           2. If cohesive option is used, All cohesive ones are lumped into SizeClass #1)"});
  // The line on bedrock appears only when hide_flag is 0, the same flag that opens the per-class
  // questions in sec_sed.
  if (pd.hide_flag == 0)
    prompt.emplace_back("           3. Erodible bedrock, to be specified later, is not part of the size classes)");
  return prompt;
}

// The answer of a script or the keyboard: the specific gravity (or the two densities) and the
// number of classes. False when refused on the keyboard.
bool take_general_answer(const WordBuf& wb) {
  // This number is both the count of words demanded and the position of the class count, which
  // comes last: word 2 in 2.65 5, word 3 in 1000 2650 5.
  const int nwords = three_dimensional() ? 3 : 2;
  if (wb.nwords != nwords) {
    input_error("Number of entires wrong. Try Again");
    return false;
  }
  if (three_dimensional()) {
    // The number after wb is how many words are skipped and the next how many are read, so this
    // takes words 1 and 2.
    const std::optional<std::vector<double>> d =
        answer_reals(wb, 0, 2, "Wrong entry for Density_water and Sediment!", 1);
    if (!d) return false;
    // a density of 0 or below would give no specific gravity
    if (((*d)[0] <= 0.0 || (*d)[1] <= 0.0) && refuse_or_stop("Wrong entry for Density_water and Sediment!"))
      return false;
    // The densities are stored before the ratio is checked, since the refusal shows them.
    // Densities of 1000 and 2650 give a specific gravity of 2.65.
    sed.Density_Water = (*d)[0];
    sed.Density_Sed = (*d)[1];
    sed.SPEC_GRAV = sed.Density_Sed / sed.Density_Water;
  } else if (!key_match(word(wb, 1), "DEF", 3)) {
    const std::optional<double> sg = answer_real(word(wb, 1), "Wrong entry for SPEC_GRAV; check the value!", 1);
    if (!sg) return false;
    sed.SPEC_GRAV = *sg;
  }
  // Both input forms meet here, so one check covers a typed specific gravity, the default and the
  // ratio of two densities.
  if (gravity_refused(three_dimensional())) return false;
  // Only a warning: a value of 1.5 or 3.2 is shown as unusual and still taken.
  if (sed.SPEC_GRAV < 2.0 || sed.SPEC_GRAV > 3.0) show({"", "*** Warning: 2<SPEC_GRAV<3 is the entry; Are you sure?"});
  const std::optional<int> n = answer_int(word(wb, nwords), "Wrong entry for SED_NFRACT!", 1);
  if (!n) return false;
  // a run of sediment needs a class
  if (*n < 1 || *n > max_sed_classes) {
    // The count is limited to max_sed_classes because the class loops below run up to it and index
    // the per-class arrays with it.
    input_error(class_count_refusal);
    return false;
  }
  // Stored only after every check has passed, so a refused answer leaves the number of classes as
  // it was.
  pd.sed_nfract = *n;
  echo_answer(three_dimensional() ? general_label_densities : general_label_sg);
  return true;
}

// The control-file card: the specific gravity and the bounds of every class, consecutive
// classes sharing a bound. Echoed as a script gives them, so that the answer file replays.
bool take_general_card(const WordBuf& wb) {
  // The card holds the specific gravity and one bound more than there are classes, so the count
  // follows from its length. 2.65 0.0625 0.25 1 4 has five words and gives three classes: 0.0625
  // to 0.25, 0.25 to 1 and 1 to 4 mm.
  const int nclass = wb.nwords - 2;
  // The count is checked before the bounds are read, so at least two bounds are asked of
  // answer_reals below.
  if ((nclass < 1 || nclass > max_sed_classes) && refuse_or_stop(class_count_refusal)) return false;
  const std::optional<double> sg = answer_real(word(wb, 1), "Wrong entry for SPEC_GRAV!", 1);
  if (!sg) return false;
  // Word 1, the specific gravity, is skipped, so bounds[0] is word 2 of the card.
  const std::optional<std::vector<double>> bounds =
      answer_reals(wb, 1, nclass + 1, "Wrong entry for D_LOW and D_HIGH!", 1);
  if (!bounds) return false;
  // Testing the first bound is enough, because the loop below demands that each bound lies above
  // the one before it.
  if ((*bounds)[0] <= 0.0 && refuse_or_stop(size_refusal)) return false;
  for (int n = 1; n <= nclass; ++n)
    if ((*bounds)[n] <= (*bounds)[n - 1] && refuse_or_stop(bounds_refusal)) return false;

  sed.SPEC_GRAV = *sg;
  // The card gives the specific gravity even for a three-dimensional run, so the message speaks of
  // SPEC_GRAV and not of densities.
  if (gravity_refused(false)) return false;
  pd.sed_nfract = nclass;
  // Class n lies between bounds n-1 and n, so neighbours touch exactly and need no tolerance. The
  // card has no place for a bulk density, hence the 0 that leaves it to the solver.
  for (int n = 1; n <= nclass; ++n) store_class(n, (*bounds)[n - 1], (*bounds)[n], 0.0);
  if (three_dimensional()) {
    // the three-dimensional runs carry the specific gravity as the two densities
    sed.Density_Water = 1000.0;
    // A specific gravity of 2.65 becomes 2650 kg/m3 over water of 1000, which gives the same ratio
    // when the echo is read as a script.
    sed.Density_Sed = sed.SPEC_GRAV * sed.Density_Water;
    // Three values are echoed, in the order in which take_general_answer expects them from a
    // three-dimensional run.
    echo_text(general_label_densities, fmt::format("{} {} {}", sed.Density_Water, sed.Density_Sed, nclass));
  } else {
    echo_text(general_label_sg, echo_value(sed.SPEC_GRAV, 5, 2) + zan::fmt_I(nclass, 5));
  }
  // ask_classes is not called for a control file, so the class lines are written here: the label
  // once, then one line of two bounds per class.
  zan::unit_write(unit_echo, class_label);
  for (int n = 1; n <= nclass; ++n)
    zan::unit_write(unit_echo, echo_value(sed.DIAM_low[n], 15, 4) + echo_value(sed.DIAM_upp[n], 15, 4));
  return true;
}

void ask_general(WordBuf& wb) {
  const std::vector<std::string> prompt = general_prompt();
  for (;;) {
    read_answer(wb, "GENSEDPARAMS", prompt);
    // Set anew on each turn, so that DEF means 2.65 even after a refused answer. If 0.9 is typed
    // and refused, it is still in SPEC_GRAV until this line replaces it.
    sed.SPEC_GRAV = 2.65;
    if (pd.MODE_TYPE == 3 ? take_general_card(wb) : take_general_answer(wb)) return;
  }
}

std::vector<std::string> class_prompt(int n) {
  // The shorter prompt leaves out the bulk density and its unit. take_class reads a third and
  // fourth word whichever prompt was shown.
  if (pd.MOD_EROSION == 1)
    return {"",
            " ==> SEDIMENT-DIAMETER-FOR-EACH-SIZE-CLASS#" + zan::fmt_I(n, 2),
            "     ENTER:  D_Low  D_Up",
            "     Note: The order is important! List size from small to large consecutively!",
            "     WHERE:",
            "          D_Low: Lower bound of sediment diameter in mm",
            "          D_Up : Upper bound of sediment diameter in mm",
            "          Medium Diameter=SQRT(D_Low*D_Up) is computed by ZAN-2D"};
  return {"",
          " ==> SEDIMENT-DIAMETER-and-BULK-DENSITY-for-SIZE-CLASS#" + zan::fmt_I(n, 2),
          "     ENTER: D_Low  D_Up  [DEN_Bulk]  [UNIT]",
          "     NOTE: The order is important! List size from small to large consecutively!",
          "     WHERE:",
          "          D_Low:    Lower bound of sediment diameter in mm",
          "          D_Up :    Upper bound of sediment diameter in mm",
          "                    SQRT(D_Low*D_Up) is the mean size of the class used",
          "          DEN_Bulk: Optional; = Dry Bulk Density, for computing porosity only",
          "          UNIT    : Optional; = Unit of DEN_Bulk. UNIT = SI or EN; SI-->kg/m3; EN-->lb/ft3",
          "     NOTEs:",
          "          1. For cohesive class, DEN_Bulk is the dry bulk density in suspension (water column)",
          "          2. If both DEN_Bulk and UNIT are omitted, following are used by ZAN by default:",
          "             DEN_Bulk=1590kg/m3 for noncohesive,leading to porosity=0.4",
          "             DEN_Bulk= 500kg/m3 for cohesive,   leading to porosity=0.81"};
}

// One class answer. False when refused on the keyboard.
bool take_class(const WordBuf& wb, int n) {
  // HUGE stands in place of both bounds. It needs a class before it, because its lower bound is
  // that class's upper bound, and it must be the last, because its upper bound is not a real size
  // that another class could start from.
  if (wb.nwords >= 1 && key_match(word(wb, 1), "HUGE", 4)) {
    // the open-ended coarsest class
    if (!(n == pd.sed_nfract && n > 1) && refuse_or_stop("HUGE should be the last size calss!")) return false;
    const double low = sed.DIAM_upp[n - 1];
    // With a lower bound of 64 mm the upper one becomes 2250000 mm, which keeps the product of the
    // two at 1.44e8.
    store_class(n, low, huge_bound_product / low, 0.0);
    // store_class has just computed the same mean as a square root. Setting it outright frees it
    // of rounding.
    sed.DIAM_medium[n] = huge_mean_size;
    return true;
  }
  if (wb.nwords < 2) {
    input_error("At least 2 values are needed for lower and upper Diameters");
    return false;
  }
  const std::optional<std::vector<double>> d = answer_reals(wb, 0, 2, "Wrong entry for D_LOW and D_HIGH!", 1);
  if (!d) return false;
  const double low = (*d)[0], upp = (*d)[1];
  // The first class may start at any size, and the test on n also keeps entry 0 from being read.
  // After a class that ends at 0.25 mm, 0.25 passes, 0.2500005 still counts as touching and 0.3 is
  // refused as a gap. Overlaps are refused in the same way.
  if (upp <= low || (n > 1 && std::abs(low - sed.DIAM_upp[n - 1]) > touching_bounds)) {
    input_error(bounds_refusal);
    return false;
  }
  if (low <= 0.0) {
    input_error(size_refusal);
    return false;
  }
  // This 0 stays when only two words are given, and the class then takes the solver's default
  // without a warning.
  double den_bulk = 0.0;
  if (wb.nwords >= 3) {
    const std::optional<double> den = answer_real(word(wb, 3), "Wrong entry for DEN_BULK!", 1);
    if (!den) return false;
    // Without a fourth word the density is taken as kg/m3.
    if (wb.nwords >= 4 && unit_refused(wb, 4, "DEN_Bulk of size class " + std::to_string(n))) return false;
    den_bulk = *den;
    const bool english = wb.nwords >= 4 && key_match(word(wb, 4), "EN", 2);
    // Converted before the checks, so that all limits below are compared in kg/m3. A typed 100 EN
    // is about 1602 kg/m3, a solid fraction of about 0.6 for grains of 2650 kg/m3.
    if (english) den_bulk *= zan::bulk_density_si_per_en;
    // 0 asks for the solver's default; the bed's solid fraction, bulk over grain density,
    // lies below 1, and above what the loosest deposit holds
    const double grain_density = sed.SPEC_GRAV * water_density;
    // Built once for the refusal and both warnings. It shows the converted value, and with EN also
    // the word that was typed, so that the modeller recognises the entry.
    const std::string value = named_value("DEN_Bulk", den_bulk) + " kg/m3" +
                              (english ? " (" + word(wb, 3) + " lb/ft3)" : "") + " of size class " +
                              std::to_string(n);
    // With a specific gravity of 2.65, 0 is taken, 1.59 is refused as below 100, and 2650 is
    // refused as equal to the grain density, which would leave no pores.
    if (den_bulk < 0.0 || (den_bulk > 0.0 && den_bulk < least_bulk_density) || den_bulk >= grain_density) {
      input_error(value + " is not 0 (the default) or from " + fmt::format("{}", least_bulk_density) +
                  " kg/m3 to below the grain density " + named_value("SPEC_GRAV x 1000", grain_density) +
                  " kg/m3; a dry bulk density in t/m3 or g/cm3 is 1000 times that in kg/m3");
      return false;
    }
    // 1590 over 2650 is 0.6 and passes in silence, while 200 gives about 0.075 and 2200 about
    // 0.83, and both are taken with a warning. The test for 0 has to come first below, because a
    // density of 0 also has a packing below the usual range.
    const double packing = den_bulk / grain_density;
    if (den_bulk == 0.0)
      warn(value + " takes the solver's default: 1590 kg/m3 (porosity 0.4), 503.5 kg/m3 for a cohesive class");
    else if (packing < loosest_usual_packing || packing > densest_usual_packing)
      warn(value + " gives the bed a solid fraction (1-porosity) of " + fmt::format("{:.3g}", packing) +
           ", outside the usual " + fmt::format("{}", loosest_usual_packing) + " to " +
           fmt::format("{}", densest_usual_packing));
  }
  store_class(n, low, upp, den_bulk);
  return true;
}

// The classes must be asked in rising order, since take_class compares each lower bound with the
// upper bound stored for the class before. A refused answer repeats the same class, so no gap is
// left in the numbering.
void ask_classes(WordBuf& wb) {
  for (int n = 1; n <= pd.sed_nfract; ++n) {
    const std::vector<std::string> prompt = class_prompt(n);
    for (;;) {
      read_answer(wb, "SEDCLASSPARAMS", prompt);
      if (take_class(wb, n)) break;
    }
    // Only the first class carries the label in the echo, and the lines of the others follow it
    // bare.
    if (n == 1)
      echo_answer(class_label);
    else
      echo_line();
  }
}

// The option lines of the formulas for one class (all_lines: those of the one formula too).
std::vector<std::string> formula_lines(bool one_formula) {
  // These lines only inform: which words are taken is decided by the keyword table of the
  // question. This test comes first, so for these solver modes the question for the one formula
  // shows the short list even when MOD_EROSION is 3.
  if (one_formula && (pd.MOD_SOLVER == 1 || pd.MOD_SOLVER == 2))
    return {"          KILINC --> Kilinc-Richardson Equation",
            "          Other options for watershed erosion are to be added"};
  // A run of this kind is shown the three suspended-load and turbidity formulas alone, in both
  // questions.
  if (pd.MOD_EROSION == 3)
    return {"          Zyserman --> Zyserman-Fredsoe(1994) for Suspended-Load",
            "          Garcia   --> Garcia-Parker(1993) for turbidity current",
            "          Wright   --> Wright-Parker(2004) for turbidity current"};
  std::vector<std::string> lines = {
      one_formula ? "          EH      --> Engelund-Hansen(1972) Total-Load(1)"
                  : "          EH      --> Engelund-Hansen(1972) Total-Load",
      "          MPM     --> Meyer-Peter-Muller(1948) but modified by Wong-Parker(2006) Bedload(4)",
      "          PARKER  --> Parker(1990) Bedload(2)",
      "          WILCOCK --> Wilcock-Crowe(2003) Bedload(3)",
      "          WU      --> Wu-et-al(2000) Bed Material Load(7)",
      "          YANG73  --> Yang 1973 Sand + 1984 Gravel Total Load Equations(5)",
      "          YANG79  --> Yang 1979 Sand + 1984 Gravel Total Load Equations(6)"};
  // The longer list is held back only from the question for the one formula, and only when
  // hide_flag is not 0.
  if (pd.hide_flag == 0 || !one_formula)
    lines.insert(lines.end(), {"          AW      --> Ackers-White(1973) Total Load(14)",
                               "          RIJN    --> van Rijn(1984) Bedload(15)",
                               "          SEMI    --> Seminara et al(2002) (16)",
                               "          BAGNOLD --> Bagnold(1980) Bedload(12)",
                               "          TRINITY --> Gaeuman-et-al(2009) Bedload(11)",
                               "          KUO     --> Kuo-et-al(1984-1988) Bedload(13)"});
  if (pd.MOD_TURBIDITY > 0)
    lines.insert(lines.end(), {"          Garcia  --> Garcia-Parker equation for turbidity current",
                               "          Wright  --> Wright-Parker equation for turbidity current"});
  // MIXED belongs to the one-formula question alone, as the table for single classes has no such
  // word.
  if (one_formula)
    lines.emplace_back(
        "          MIXED   --> A combination f the above two: one for fine and another for coarse sediments (defined "
        "next)");
  return lines;
}

// The short form leaves out the formulas that formula_lines holds back when hide_flag is set, so
// that the advice does not name a formula missing from the list above it.
std::vector<std::string> guideline_lines(bool all) {
  if (all)
    return {"     Guidelines:", "          Sandy Bed  --> EH WU YANG73 YANG79 AW RIJN",
            "          Gravel Bed --> MPM PARKER WILCOCK TRINITY WU YANG73 YANG79 BAGNOLD KUO AW RIJN",
            "          Mixed Bed  --> PARKER WILCOCK TRINITY WU"};
  return {"     Guidelines:", "          Sandy Bed  --> EH WU YANG73 YANG79",
          "          Gravel Bed --> MPM PARKER WILCOCK WU YANG73 YANG79", "          Mixed Bed  --> PARKER WILCOCK WU"};
}

// Asks one class until all three words are valid. Nothing is stored before that, so a refused
// answer cannot leave a class half changed.
void ask_class_properties(WordBuf& wb, int n) {
  std::vector<std::string> prompt = {
      "",
      " ==> EXTRA-PROPERTIES-for-SIZE-CLASS#" + zan::fmt_I(n, 2),
      "     ENTER:   MODE  FALL-VELOCITY  CAPACITY",
      "          MODE          = SUS, BED or MIX      --> SUS=Suspended Load; BED=Bedload; MIX=Mixed",
      "          FALL-VELOCITY = AUTO or a real value --> AUTO if computed automatically; a real value is the fall "
      "velocity in m/s",
      "          CAPACITY      = transport capacity option selected for the class (see below for options))",
      "     CAPACITY can be one of the following options:",
      "          SAME    --> If size class 1 uses SAME, the same Capacity is used for all classes that will be "
      "specified later"};
  const std::vector<std::string> formulas = formula_lines(false);
  prompt.insert(prompt.end(), formulas.begin(), formulas.end());
  if (pd.MOD_EROSION != 3) {
    const std::vector<std::string> guidelines = guideline_lines(true);
    prompt.insert(prompt.end(), guidelines.begin(), guidelines.end());
  }
  for (;;) {
    // in a control file every class reads the one card
    read_answer(wb, "EXTRASEDPARAMS", prompt);
    if (wb.nwords < 3) {
      input_error("At least 3 entries are needed for FALL-V CAPACITY and MODE");
      continue;
    }
    const Keyword* mode = find_keyword(transport_modes, word(wb, 1));
    if (mode == nullptr) {
      input_error("Wrong Entry! SUS, BED, or MIX is needed");
      continue;
    }
    // The marker for a velocity that is computed automatically. It is replaced only by a typed
    // number above 0.
    double fall_velocity = fall_velocity_auto;
    if (!key_match(word(wb, 2), "AUTOMATIC", 4)) {
      const std::optional<double> v =
          answer_real(word(wb, 2), "Wrong entry for FALL-VELOCITY! AUTO or a value in m/s is needed");
      if (!v) continue;
      // Written as a negation so that a value that is not a number is refused along with 0 and
      // negative ones.
      if (!(*v > 0.0)) {
        input_error(named_value("FALL-VELOCITY", *v) + " m/s of size class " + std::to_string(n) +
                    " is not above 0; AUTO or a value in m/s is needed");
        continue;
      }
      fall_velocity = *v;
    }
    // The table of this question has SAME but not USER, KILINC or MIXED, so those three can only
    // be chosen for the run as a whole.
    const Keyword* formula = find_keyword(class_formulas, word(wb, 3));
    if (formula == nullptr) {
      input_error("Wrong selection for SEDIMENT CAPACITY FORMULA");
      continue;
    }
    sed.Transport_Mode[n] = mode->value;
    sed.Fall_Velocity[n] = fall_velocity;
    // The code is stored with its plain sign. ask_extra_properties turns the sign of entry 1 once
    // all classes are in.
    sed.mod_sed_cap[n] = formula->value;
    if (n == 1)
      echo_answer(
          "// Extra Properties of the Size Class: MODE(SUS NED MIX) FALL-VEL(AUTO real-valuein-m/s) "
          "CAPACITY(SAME Capacity-Option)");
    else
      echo_line();
    return;
  }
}

// Per-class transport mode, fall velocity and formula, when the modeller wants them.
void ask_extra_properties(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SPECIFY-DIFFERENT-PROPERTIES-for-DIFFERENT-SIZE-CLASSES?",
      "     ENTER    YES or NO",
      "     (1) If YES, each size class may have different Fall-Velocity, Capacity, and Transport-Mode",
      "     (2) If NO, Fall-Velocity and Transport-Mode are computed automatically by ZAN (see Manual)",
      "         The same Transport Capacity equation is chosen for all non-cohesive size classes"};
  // The answer is the value in the table, 1 for YES and 0 for NO.
  const int yes = ask_keyword(wb, {.key = "USEEXTRASEDPARAMS",
                                   .prompt = prompt,
                                   .keywords = yes_no,
                                   .wrong_count = {"Only YES or NO should be the input"},
                                   .no_keyword = {"Wrong Entry! YES or NO is needed"},
                                   .label = "// Are You Specifying Fall-Velocity, Transport-Capacity and/or Mode "
                                            "differently for each Size Class? (YES or NO)"})
                      .value;
  if (yes == 0) return;
  sed.mod_transport_mode = -1;
  sed.mod_fall_velocity = 1;
  for (int n = 1; n <= pd.sed_nfract; ++n) ask_class_properties(wb, n);
  // class 1 with a formula of its own makes entry 1 negative: every class carries its code
  sed.mod_sed_cap[1] = -sed.mod_sed_cap[1];
}

// Turns MIXED into one formula code per class. Since it fills all entries, entry 1 included, the
// code for MIXED itself does not remain, and formulas given earlier for single classes are
// replaced.
void ask_mixture(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> MIXED-CAPACITY-INPUT",
      "     ENTER:  SIZE_CUT CAPACITY1 CAPACITY2",
      "     WHERE:",
      "          SIZE_CUT  --> The sediment size class ID above which CAPACITY2 is used",
      "          CAPACITY1 --> The capacity used for size class <= SIZE_CUT",
      "          CAPACITY2 --> the capacity used for size class >  SIZE_CUT",
      "     Note: CAPACITY name is the same as the previous list, e.g., EH, MPM, WILCOCK, etc"};
  constexpr std::string_view cut_refusal =
      "SIZE_CUT has to be from 1 to toal number of size classes for MIXED capacity";
  for (;;) {
    read_answer(wb, "MIXEDSEDPARAMS", prompt);
    if (wb.nwords != 3) {
      input_error("Three parameters are needed for MIXED capacity");
      continue;
    }
    const std::optional<int> cut = answer_int(word(wb, 1), cut_refusal);
    if (!cut) continue;
    // A cut equal to the number of classes is allowed. All classes then take CAPACITY1, and
    // CAPACITY2 must still be a valid word although no class uses it.
    if (*cut < 1 || *cut > pd.sed_nfract) {
      input_error(cut_refusal);
      continue;
    }
    const Keyword* fine = find_keyword(mixture_formulas, word(wb, 2));
    if (fine == nullptr) {
      input_error("Wrong selection for CAPACITY1");
      continue;
    }
    const Keyword* coarse = find_keyword(mixture_formulas, word(wb, 3));
    if (coarse == nullptr) {
      input_error("Wrong selection for CAPACITY2");
      continue;
    }
    // The class at the cut belongs to the fine part. With five classes, 2 EH WU gives EH to
    // classes 1 and 2 and WU to classes 3 to 5.
    for (int n = 1; n <= pd.sed_nfract; ++n) sed.mod_sed_cap[n] = n <= *cut ? fine->value : coarse->value;
    // The negative sign on entry 1 says that each class carries its own code, the same mark that
    // ask_extra_properties leaves.
    sed.mod_sed_cap[1] = -sed.mod_sed_cap[1];
    echo_answer("// Parameters for Mixed Capacity (size_cut capacity_1 capacity_2");
    return;
  }
}

void ask_equation(WordBuf& wb) {
  std::vector<std::string> prompt = {"", " ==> SEDIMENT-TRANSPORT-CAPACITY-EQUATION-for-Non-Cohesive-Size-Classes",
                                     "     ENTER:  SEDIMENT_CAPACITY",
                                     "     WHERE   SEDIMENT_CAPACITY is one of the following options:"};
  const std::vector<std::string> formulas = formula_lines(true);
  prompt.insert(prompt.end(), formulas.begin(), formulas.end());
  // Advice on bed types is given only for solver mode 3, and not when MOD_EROSION is 3, where the
  // short formula list is shown.
  if (pd.MOD_SOLVER == 3 && pd.MOD_EROSION != 3) {
    const std::vector<std::string> guidelines = guideline_lines(pd.hide_flag == 0);
    prompt.insert(prompt.end(), guidelines.begin(), guidelines.end());
  }
  // Only entry 1 is written, as the formula of the run. The other entries keep 0, or the codes
  // given class by class when class 1 asked for the same formula for all.
  sed.mod_sed_cap[1] =
      ask_keyword(wb, {.key = "SEDEQUATION",
                       .prompt = prompt,
                       .keywords = capacity_formulas,
                       .wrong_count = {"one STRING needed for SEDIMENT CAPACITY FORMULA"},
                       .no_keyword = {"Wrong selection for SEDIMENT CAPACITY FORMULA"},
                       .label = "// Sediment Capacity Eqn (EH MPM PARK WILC WU YANG73 YANG79 TRI BAG KUO AW RIJN "
                                "USER GAR WRI MIX ZYS"})
          .value;
  // Clears the coefficients before the cards of the chosen formulas fill their entries, so an
  // entry that no card sets stays at its initial value.
  sed.cap_params = {};
  // The formula must be stored first, as this test reads it back from entry 1.
  if (sed.mod_sed_cap[1] == cap_mixed) ask_mixture(wb);
}

// A coefficient card: the numbers it takes and where they go.
struct CoefficientCard {
  std::string_view key = {};
  std::vector<std::string> prompt = {};
  std::string_view label = {};
  std::vector<int> entries = {};      // the cap_params entry of word k
  std::vector<double> defaults = {};  // of an empty answer; none: the card needs its numbers
  double d_sand_scale = 1.0;          // word 3 in mm, stored in m
  std::string_view count_refusal = {};
  std::vector<std::string_view> not_a_number = {};  // the conversion message of word k
  // the typed values' check: false refuses them (it has said why); empty: any values
  std::function<bool(const std::vector<double>&)> accept = {};
};

// One loop serves all coefficient cards; the card says how many numbers are needed and where they
// go. Defaults, where given, must be as many as the entries, since the final copy takes one entry
// for each value.
void ask_coefficients(WordBuf& wb, const CoefficientCard& card) {
  const int count = static_cast<int>(card.entries.size());
  for (;;) {
    read_answer(wb, card.key, card.prompt);
    std::vector<double> values = card.defaults;
    // An empty answer keeps the defaults if the card has them. A card without defaults goes on to
    // the count test, where an empty answer fails like any other wrong count.
    if (wb.nwords != 0 || card.defaults.empty()) {
      if (wb.nwords != count) {
        input_error(card.count_refusal);
        continue;
      }
      values.clear();
      for (int k = 1; k <= count; ++k) {
        const std::optional<double> v = answer_real(word(wb, k), card.not_a_number[static_cast<std::size_t>(k - 1)], 1);
        // Leaves only the inner loop. The values are then too few, and the test after the loop
        // sends the whole card back to be asked again.
        if (!v) break;
        // Only typed numbers are scaled: 2 mm becomes 0.002 m, while the defaults are already
        // written in metres. Cards whose third number is not a size keep the scale of 1.
        values.push_back(k == 3 ? *v * card.d_sand_scale : *v);
      }
      if (static_cast<int>(values.size()) != count) continue;
      // The check sees the converted values, and only typed ones: defaults are stored without
      // passing through it.
      if (card.accept && !card.accept(values)) continue;
    }
    // The entry number need not equal the word number. The hiding-factor card has a single word
    // and puts it in entry 2.
    for (std::size_t k = 0; k < values.size(); ++k)
      sed.cap_params[static_cast<std::size_t>(card.entries[k])] = values[k];
    echo_answer(card.label);
    return;
  }
}

bool some_class_has(int code) {
  for (int n = 1; n <= pd.sed_nfract; ++n)
    if (sed.mod_sed_cap[n] == code) return true;
  return false;
}

// An empty press line is left out, which suits a card that has no defaults to take with the ENTER
// key. The lines in after are indented here, while heading, press and enter bring their own
// spacing.
std::vector<std::string> card_prompt(std::string_view heading, std::string_view press, std::string_view enter,
                                     std::initializer_list<std::string_view> after) {
  std::vector<std::string> prompt = {"", std::string(heading)};
  if (!press.empty()) prompt.emplace_back(press);
  prompt.emplace_back(enter);
  for (std::string_view line : after) prompt.emplace_back("          " + std::string(line));
  return prompt;
}

// Wilcock-Crowe and Gaeuman: the reference Shields number of gravel and sand, and the size
// below which the bed is sand.
CoefficientCard sand_gravel_card(std::string_view key, std::string_view heading, std::string_view label,
                                 std::string_view fs_line, std::vector<double> defaults,
                                 std::string_view default_line) {
  // The key and label are kept as views, so the caller must pass text that outlives the card, such
  // as literals. The prompt lines are copied. The third default must be in metres, although the
  // prompt and the typed value are in millimetres.
  return {.key = key,
          .prompt = card_prompt(heading, "     Press   ENTER key if default values are used",
                                "  or ENTER:  T1  T2  D_SAND",
                                {fs_line, "D_SAND: diameter in mm below which all are counted as sand", default_line}),
          .label = label,
          .entries = {1, 2, 3},
          .defaults = std::move(defaults),
          .d_sand_scale = zan::metres_per_millimetre,
          .count_refusal = "3 values are needed T1 T2 D_sand",
          .not_a_number = {"Wrong entry for Coef1 2 3!", "Wrong entry for Coef1 2 3!", "Wrong entry for Coef1 2 3!"}};
}

// Wu's critical Shields number: above 0 (at or below it there is no threshold, and the formula
// carries nothing) and at most the highest, above which no bed of sand or gravel moves in a
// river; outside the usual range it is taken with a warning.
bool accept_critical_shields(const std::vector<double>& v) {
  const std::string value = named_value("THETA_CRI", v[0]) + " (dimensionless)";
  // 0.03 is taken in silence, 0.1 with a warning, and 0 and 0.3 are refused. A value that is not a
  // number fails both comparisons and is refused too.
  if (!(v[0] > 0.0 && v[0] <= highest_critical_shields)) {
    input_error(value + " is not above 0 and at most " + fmt::format("{}", highest_critical_shields) +
                "; Wu's critical Shields number is usually " + fmt::format("{}", usual_critical_shields_low) +
                " to " + fmt::format("{}", usual_critical_shields_high));
    return false;
  }
  if (v[0] < usual_critical_shields_low || v[0] > usual_critical_shields_high)
    warn(value + " is outside " + fmt::format("{}", usual_critical_shields_low) + " to " +
         fmt::format("{}", usual_critical_shields_high) + ", the usual range of Wu's critical Shields number");
  return true;
}

// Asks for the coefficients in a fixed order, which a script has to follow. One run can bring
// several cards, because different classes may use different formulas. The formula codes must be
// final by now, so this runs after the per-class, equation and mixture questions.
void ask_coefficient_cards(WordBuf& wb) {
  if (some_class_has(cap_parker) || some_class_has(cap_seminara))
    ask_coefficients(
        wb, {.key = "SEDCAPACITYCOEFF",
             .prompt = card_prompt(" ==> SEDIMENT-CAPACITY-EQUATION-COEFFICIENTS:",
                                   "     Press   ENTER key if defaults are used", "  or ENTER:  THETA  HF",
                                   {"WHERE:", "THETA:  Reference Shields Parameter",
                                    "HF:  Hiding Coefficeint; THETA will be divided by: (di/d50)**HF if HF is non-zero",
                                    "Default Values: (0.04 0.65) by ZAN-2D; (0.0386 0.905) by Parker (1990)"}),
             .label = "// Capacity Equation Coefficients for Parker and/or Seminara (Theta_Critial Hiding Factor)",
             .entries = {1, 2},
             .defaults = {0.04, 0.65},
             .count_refusal = "2 values are needed for Parker or Seminara equations",
             .not_a_number = {"Wrong entry for Coef1 Coef2!", "Wrong entry for Coef1 Coef2!"}});
  // The third default, 0.001, is in metres and is the 1.0 mm named in the prompt.
  if (some_class_has(cap_wilcock))
    ask_coefficients(wb, sand_gravel_card("WILCOCKCOEFF", " ==> WILCOCK-EQUATION-COEFFICIENTS:",
                                          "// Wicock Capacity Equation Coefficients: T1 T2 d_sand; "
                                          "Theta=T1+(T2-T1)*Exp(-20F_s)",
                                          "T1 T2: used to compute Theta_Ref=T1+(T2-T1)*Exp(-20F_s); F_s=fraction of "
                                          "sand on surface",
                                          {0.021, 0.036, 0.001}, "Default: T1=0.021, T2=0.036, D_sand=1.0 mm"));
  // Its sand limit is 0.002 m, twice that of the card above, and the second reference value
  // differs slightly as well.
  if (some_class_has(cap_trinity))
    ask_coefficients(wb, sand_gravel_card("TRINITYCOEFF", " ==> TRINITY-EQUATION-COEFFICIENTS:",
                                          "// Trinity Equation Coefficients: T1 T2 d_sand; "
                                          "Theta=T1+(T2-T1)*Exp(-20F_s)",
                                          "T1 T2: used as Theta_Ref=T1+(T2-T1)*Exp(-20F_s); F_s=fraction of sand of "
                                          "surface layer",
                                          {0.021, 0.0365, 0.002}, "Default: T1=0.021, T2=0.0365, D_sand=2.0 mm"));
  // The only card with a check of its values, as a threshold at or below 0 or far too high would
  // otherwise go unnoticed.
  if (some_class_has(cap_wu))
    ask_coefficients(wb, {.key = "CRITSHIELDSPARAM",
                          .prompt = card_prompt(" ==> CRITICAL-SHIELDS-PARAMETER-for-Capacity-Equation",
                                                "     Press   ENTER key if default is used", "  or ENTER:  THETA_CRI",
                                                {"THETA_CRI: critical Shields parameter used by the capacity equation",
                                                 "Default:   THETA_CRI=0.03 for WU Equation)"}),
                          .label = "// Wu Capacity Equation Critical Shields Number(0.01 to 0.07)",
                          .entries = {1},
                          .defaults = {0.03},
                          .count_refusal = "THETA_REF is needed. Try again",
                          .not_a_number = {"Wrong entry for Coef1!"},
                          .accept = accept_critical_shields});
  const int code1 = sed.mod_sed_cap[1];
  // Such runs have no hiding-factor or user-formula card, so both questions below are passed over.
  if (pd.MOD_EROSION == 3) return;
  // This looks at entry 1 alone, so the hiding factor belongs to a formula chosen for the run as a
  // whole. After a mixture entry 1 is negative and the question does not come.
  if (code1 == cap_mpm || code1 == cap_aw || code1 == cap_rijn)
    ask_coefficients(wb, {.key = "CAPACITYHIDINGFACTOR",
                          .prompt = card_prompt(" ==> CAPACITY-EQUATION-HIDING-FACTOR:",
                                                "     Press   ENTER key if default is used", "  or ENTER:  HF",
                                                {"HF:      used to divide the critical shear stress by: (di/d50)**HF",
                                                 "Default: HF=0.0 means no hiding effect is incorporated",
                                                 "Note:    HF from 0.0 to 0.9 may be used"}),
                          .label = "// Capacity Equation Hiding Factor (0 to 0.9)",
                          .entries = {2},
                          .defaults = {0.0},
                          .count_refusal = "HF is needed. Try again",
                          .not_a_number = {"Wrong entry for Coef2!"}});
  // No defaults are given, so all four numbers must be typed; an empty answer is refused and the
  // card asked again.
  if (code1 == cap_user)
    ask_coefficients(wb, {.key = "USERCAPACITYPARAMS",
                          .prompt = card_prompt(" ==> USER-CAPACITY-EQUATION-4-PARAMETERS:", "",
                                                "     ENTER:  a1 a2 a3 a4",
                                                {"WHERE the capacity equation is:", "qs = a1 *h**a2 *v**a3 * sf**a4",
                                                 "qs = sediment capacity in m2/s; h = water depth in meter;)",
                                                 "v = flow velocity in m/s;      sf= water surface slope.)"}),
                          .label = "// User Supplied Capacity Equation Parameters",
                          .entries = {1, 2, 3, 4},
                          .count_refusal = "4 values are needed",
                          .not_a_number = {"Wrong entry for Coef1 or Coef2!", "Wrong entry for Coef1 or Coef2!",
                                           "Wrong entry for Coef3 or Coef4!", "Wrong entry for Coef3 or Coef4!"}});
}

}  // namespace

// Returns true whenever it returns, so callers can write a condition, then this call, then return
// false. An answer that is not typed at the keyboard cannot be corrected, so it ends the run with
// the given code instead.
bool refuse_or_stop(std::string_view message, long code) {
  if (!pd.answer_from_keyboard) fatal_stop(message, code);
  input_error(message);
  return true;
}

// Writes the value with as many digits as are needed to tell it apart, so a refusal shows
// 0.9999999 and not a rounded 1.
std::string named_value(std::string_view name, double value) {
  return std::string(name) + " = " + fmt::format("{}", value);
}

// True means refused, after the message has been shown, so a caller gives up its answer on true.
// Only the presence of the word in the table counts here; the codes are not passed on, and the
// caller tests for EN itself.
bool unit_refused(const WordBuf& wb, int k, std::string_view what) {
  constexpr Keyword units[] = {{"SI", 2, 1}, {"EN", 2, 2}};
  if (find_keyword(units, word(wb, k)) != nullptr) return false;
  input_error("UNIT = " + word(wb, k) + " of " + std::string(what) + " is neither SI nor EN");
  return true;
}

// DEF is tested first because it would fail as a number. The default is returned as it is, with no
// check, and an empty result means that the word was refused.
std::optional<double> real_or_default(const WordBuf& wb, int k, double dflt, std::string_view message) {
  if (key_match(word(wb, k), "DEF", 3)) return dflt;
  return answer_real(word(wb, k), message, 1);
}

// The general parameters come first, since they set the specific gravity against which bulk
// densities are checked and the class count over which the later steps loop. The size classes
// follow, then the formulas and, once these are known, their coefficients.
void sec_sed(WordBuf& wb) {
  ask_general(wb);
  // A control file has already stored and echoed its classes with the general card.
  if (pd.MODE_TYPE != 3) ask_classes(wb);
  show({"", " --> Section to Enter Parameters for Non-Cohesive Size Classes"});
  // All formulas start from 0, so that entry 1 can be tested below whether or not the per-class
  // questions are asked.
  std::fill(sed.mod_sed_cap.begin(), sed.mod_sed_cap.end(), 0);
  sed.mod_transport_mode = 0;
  sed.mod_fall_velocity = 0;
  // The per-class question comes only with hide_flag 0 and MOD_EROSION of 2 or more. Other runs go
  // straight to the one formula.
  if (pd.hide_flag == 0 && pd.MOD_EROSION >= 2) ask_extra_properties(wb);
  // A negative entry 1 means that the classes already carry their own formulas. At 0 or above one
  // formula is still wanted, and the answer overwrites this entry.
  if (sed.mod_sed_cap[1] >= 0) ask_equation(wb);
  ask_coefficient_cards(wb);
  // The cohesive questions follow only when the run parameters report that they are needed.
  if (sec_sed_run_parameters(wb)) sec_sed_cohesive(wb);
}

}  // namespace pre
