// sec_tem: the questions of the water-temperature module, after the output section: the
// first day of the modelled period (none: no solar and atmospheric radiation, and the site,
// shade, shading, solar, wind and meteorological questions are skipped with their
// defaults), the site, the shade file, the shaded-water and in-water solar fractions, the
// wind function, the meteorological file, the bed conduction lengths and the initial
// temperature (empty, one constant for the whole domain, or a file of points).
//
// Shade file (unit 36): lines 1 to 3 are ignored; from line 4 one row per line of six
// numbers X Y AZI H D W (X Y H D W in feet with the unit word EN, AZI in degrees).
// Initial-temperature file (unit 36): leading lines that begin with "//" or "!", then one
// row per line of three numbers X Y TEM (X Y in feet with EN, TEM in Celsius).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/temperature_data.hpp"

namespace pre {

namespace {

// Bounds of the range checks, the single-precision values of the decimals the messages name.
constexpr double above_zero = 1.000000013351432e-10;  // 1.0e-10: latitude, longitude and fog lift above 0
// The single-precision value of 0.05 lies slightly above the double 0.05. It bounds answers that
// are typed; numbers_or_defaults returns the default of 0.05 without a range check.
constexpr double least_extinction = 0.05000000074505806;
// Upper bound shared by AA and BB. The pair the prompt suggests, 3.0e-9 and 1.4e-9, lies under it.
constexpr double largest_wind_coef = 9.99999993922529e-09;  // 1.0e-8

// The initial-temperature count of the temperature block has four digits.
constexpr int max_init_tem_points = 9999;

// Used by both the shade and the initial-temperature question. The limit itself is max_file_name,
// so the number in this text has to change together with that constant.
constexpr std::string_view too_long_name = "FileName too long! up to 300 characters allowed";

// The questions answered with numbers through ask_ints and ask_reals use sif_eof; the two that can
// name a file, shade and initial temperature, use run_sif_eof.
const AnswerOptions sif_eof{.eof_line = eof_line_sif};
const AnswerOptions run_sif_eof{.eof_line = eof_line_run_sif};

// Century years are leap years when 400 divides them: 2000 is one, 1900 is not, and 2012 passes by
// the rule of four.
bool gregorian_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Day of the year of MONTH DAY YEAR, January 1 being day 1.
int day_of_year(int month, int day, int year) {
  // January and February come before any leap day, so the year plays no part here: February 3
  // gives 31 * 1 + 3 = 34.
  if (month <= 2) return 31 * (month - 1) + day;
  return 30 * month + month / 2 + day - 32 + (gregorian_leap_year(year) ? 1 : 0);
}

// The unit word of a file answer: EN (feet) or SI (metres), in full; false when it is neither.
bool unit_word(const std::string& word, bool& english) {
  // english is written on each call and is false both for SI and for an unknown word. A caller
  // must therefore test the return value before it trusts english, or a mistyped unit would be
  // read as metres.
  english = key_match(word, "EN", 2);
  return english || key_match(word, "SI", 2);
}

// The numbers of a question that an empty answer gives its defaults, which it echoes as a
// line of blanks under `empty_label`.
std::vector<double> numbers_or_defaults(WordBuf& wb, NumbersQuestion q, std::string_view empty_label,
                                        std::vector<double> defaults) {
  // These two settings replace whatever the caller put in q, so the callers leave them out of
  // their question. Without empty_taken, the empty answer that selects the defaults would not be
  // asked for.
  q.empty_taken = true;
  q.options = sif_eof;
  // No value here means the answer was empty. An answer with numbers returns at once, so the echo
  // under empty_label belongs to the defaults alone.
  if (std::optional<std::vector<double>> v = ask_reals(wb, q)) return *v;
  echo_text(empty_label, "   ");
  // The defaults go back as they came, without passing q.ranges. Callers index the result
  // directly, so they must supply as many defaults as q.count.
  return defaults;
}

// ---- start day -----------------------------------------------------------------------------

void ask_start_day(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> FIRST-DAY-OF-THE-TEMPERATURE-MODELING-PERIOD",
      "     Press ENTER key to bypass if ZERO Solar & Atmospheric Radiations",
      "  or Enter: MONTH DAY YEAR",
      "     MONTH=1 to 12; DAY=1 to 31; YEAR=4-digits such as 2010",
      "     TSTART inputed earlier is interpreted as the start hour of the day, 12 being NOON",
  };
  // One entry per number, in the order MONTH DAY YEAR. The lower bounds of 1 matter beyond the
  // message: they keep the computed start day at 1 or more, clear of the 0 that stands for no
  // radiation.
  const std::vector<Range> dates = {{.low = 1, .high = 12, .outside = {"MONTH=1 to 12 and DAY=1 to 31 are needed"}},
                                     {.low = 1, .high = 31, .outside = {"MONTH=1 to 12 and DAY=1 to 31 are needed"}},
                                     {}};
  const std::optional<std::vector<int>> date = ask_ints(wb, {.prompt = prompt,
                                                              .count = 3,
                                                              .wrong_count = {"Three entries for MONTH DAY YEAR are needed"},
                                                              .not_a_number = {"Wrong entry for MONTH DAY YEAR!"},
                                                              .ranges = dates,
                                                              .label = "// Start MONTH DAY YEAR of Temperature Module",
                                                              .empty_taken = true,
                                                              .options = sif_eof});
  if (!date) {
    // Zero is the marker that sec_tem tests to skip the radiation questions. No real date yields
    // it, since January 1 is already day 1.
    tem_param.start_day = 0.0;
    echo_text("// Start MONTH DAY YEAR of Temperature Module (Empty=ZERO Solar & Atmospheric Raditions)", "   ");
    return;
  }
  tem_param.start_day = day_of_year((*date)[0], (*date)[1], (*date)[2]);
}

// ---- site ----------------------------------------------------------------------------------

void ask_site(WordBuf& wb) {
  // This question does not set empty_taken, unlike the others asked when there is a start day, and
  // the optional result is dereferenced without a test. If an empty answer were ever allowed here,
  // that dereference would need a guard first.
  const std::vector<std::string> prompt = {
      "",
      " ==> RIVER-SITE-PARAMETERS:",
      "     Enter:  LATITUDE LONGITUDE FOG_LIFT    for computing solar radiation",
      "     LATITUDE:  site latitude  in degree (38d34N Sacramento;34d03N LosAngeles;38d89N DC)",
      "     LONGITUDE: site longitude in degree (121d29W Sacramento;77d03W DC)",
      "     FOG_LIFT:  the hour for morning fog lift at the site (between 5 to 12)",
  };
  // a longitude outside the range (a western one typed negative, say) would move the sun
  const std::vector<double> site =
      *ask_reals(wb, {.prompt = prompt,
                      .count = 3,
                      .wrong_count = {"Three inputs are needed for LATITUDE LONGITUDE FOG_LIFT"},
                      .not_a_number = {"Wrong entry for LATITUDE LONGITUDE FOG_LIFT!"},
                      .ranges = {{above_zero, 90.0, {"0<latitude<90 is required!", {}, 1}},
                                 {above_zero, 360.0, {"0<longitude<360 is required!", {}, 1}},
                                 {above_zero, 12.0, {"0<fog_lift<12 is required!", {}, 1}}},
                      .label = "// Latitude(deg) Longitue(deg) Fog_lift_time(hr)",
                      .options = sif_eof});
  tem_param.LATITUDE = site[0];
  tem_param.LONGITUDE = site[1];
  tem_param.FOG_LIFT = site[2];
}

// ---- shade ---------------------------------------------------------------------------------

void read_shade_file(const std::string& name, bool english) {
  // A failure to open ends in fatal_stop, not in a new prompt, although the call comes from the
  // accept step of the question.
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) fatal_stop("unable to open SHADE file " + name, 1);
  TableFile f{unit_series, name};
  std::string line;
  // Four reads pass the three ignored lines and fetch the first data row, so a file with three
  // lines or fewer stops here. f.line is counted by hand because these reads bypass
  // read_table_line.
  for (int k = 1; k <= 4; ++k) {
    if (!zan::unit_read_line(unit_series, line)) fatal_stop("No data rows in SHADE file " + name, 0);
    ++f.line;
  }
  WordBuf first;
  // The row is cut to line_length before it is split, so words beyond that column do not count.
  // std::min keeps the cut right for shorter lines.
  split_words(std::string_view(line).substr(0, std::min(line.size(), line_length)), first);
  if (first.nwords != 6) fatal_stop("number of data is not 6 in SHADE file", first.nwords, zan::unit_place(unit_series));
  // The first row was read just to count its words. Stepping back lets the loop below read it
  // again as data, and f.line drops from 4 to 3 with it, so that line numbers in later messages
  // stay true.
  zan::unit_backspace(unit_series);
  --f.line;

  // Element 0 is a placeholder, which makes the points run from 1 to n_shade. The assign also
  // discards points from an earlier read.
  tem_param.shade_pt.assign(1, ShadePoint{});
  std::array<double, 6> row{};
  while (read_table_line(f, row)) {
    // The size includes the placeholder, so it is one more than the points stored. With a limit of
    // 10000, the last permitted row arrives at size 10000 and passes; one more row finds size
    // 10001 and stops the run.
    if (static_cast<int>(tem_param.shade_pt.size()) > max_tem_points)
      fatal_stop("Too many points in SHADE file; 10000 is maximum", max_tem_points);
    // Coordinates, H, D and W are divided, but AZI in row[2] is an angle and is kept as read. With
    // EN, an H of 33 feet becomes about 10 metres.
    const double per_metre = english ? zan::feet_per_metre : 1.0;  // lengths in feet divided as every EN length
    const ShadePoint p{row[0] / per_metre, row[1] / per_metre, row[2], row[3] / per_metre, row[4] / per_metre,
                       row[5] / per_metre};
    // the shade of a cell is weighed against the river width
    if (p.W <= 0.0)
      fatal_stop("Stopped in sec_tem: the river width W must be above 0 in SHADE file " + name + " (line " +
                     std::to_string(f.line) + ")",
                 f.line);
    tem_param.shade_pt.push_back(p);
  }
  // The unit has to be released here because read_init_tem_file later opens the same unit_series.
  zan::unit_close(unit_series);
  // The placeholder at element 0 is not a point, hence the minus 1. A file with three data rows
  // gives size 4 and n_shade 3.
  tem_param.n_shade = static_cast<int>(tem_param.shade_pt.size()) - 1;
}

// Asks for the shade file and loads it within the accept callback, so the answer counts as
// accepted once the points are already in tem_param. An empty answer means no shade.
void ask_shade(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SHADE/VEGETATION-ALONG-RIVER",
      "     Press ENTER key to bypass if no SHADE to block sunlight",
      "  or Enter:  FILE_NAME  UNIT",
      "     FILE_NAME: name of the shade file",
      "     UNIT:      units of X Y H D W --> EN for foot and SI for meter",
      "     Shade file contains shade data as follows:",
      "        1st 3 rows  :  comment lines which are ignored",
      "        4th row & up:  X  Y  AZI  H  D  W",
      "     X Y: coordinates of the point",
      "     AZI: azimuth in degree measured clockwise from NORTH to river axis",
      "       H: shade height (top to water surface)",
      "       D: shade distance (shade center to river bank)",
      "       W: river width at the river cross section",
  };
  const std::string name = ask_file_name(
      wb, {.prompt = prompt,
           .min_words = 2,
           .max_words = 2,
           .wrong_count = {" Wrong input for FileName of shade data", " Two entries, FileName UNIT, are needed! Try again."},
           .too_long = too_long_name,
           .missing = {"Shade data file does not exist!", {}, 6},
           .label = "// Shade data along River: file_name UNIT",
           .empty_taken = true,
           .options = run_sif_eof,
           .accept = [](const WordBuf& answer) {
             bool english = false;
             // The unit is tested before the file is opened, so a wrong unit word rejects the
             // answer and leaves tem_param unchanged.
             if (!unit_word(word(answer, 2), english)) return reject({"Wrong UNIT input!"});
             read_shade_file(word(answer, 1), english);
             return true;
           }});
  if (name.empty()) {
    // An empty name comes from an empty answer, for which no file was read; shade_pt is left alone
    // and the count of 0 states that there are no points.
    tem_param.n_shade = 0;
    echo_text("// Shade data along River (empty = NO SHADE", "   ");
  }
}

// ---- shaded water, solar within the water, wind function -------------------------------------

void ask_shaded_water(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PARAMETERS-FOR-SHADED-WATER-AREA",
      "     Press ENTER key to bypass (default used)",
      "  or Enter:      FR_SOLAR  FR_AIR_T",
      "     FR_SOLAR = fraction of solar flux absorbed in shaded water (Deafult=0.2)",
      "     FR_AIR_T = air temperature reduction in shaded water (between 0 to 1)",
      "               (Default=0.0; 0=no reduction; 1=reduce to dewpoint temperature)",
  };
  // The pair 0.2 and 0.0 is repeated in no_radiation_defaults, for runs that skip this question.
  // Change both places together, or the two kinds of run will start from different defaults.
  const std::vector<double> v = numbers_or_defaults(
      wb,
      {.prompt = prompt,
       .count = 2,
       .wrong_count = {"Two inputs are needed for FR_Solar FR_Air_T"},
       .not_a_number = {"Wrong entry for FR_Solar FR_Air_T!"},
       .ranges = {{0.0, 1.0, {"0<FR_Solar<1.0 is required!", {}, 1}}, {0.0, 1.0, {"0<FR_Air_T<1.0 is required!", {}, 2}}},
       .label = "// FR_Solar FR_Air_t for solar & air-temperature reduction at shaded area"},
      "// Fraction of Solar and Air Temperature reduction at shaded area (Emptymeans 0.2 0.0 are used)", {0.2, 0.0});
  tem_param.FR_SOLAR = v[0];
  tem_param.FR_AIR_T = v[1];
}

void ask_solar_in_water(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SOLAR-PARAMETERS-WITHIN-WATER",
      "     Press ENTER key if default values are used)",
      "  or Enter:      FR_TOP  FR_BED  EXTINC",
      "     FR_TOP = fraction of solar flux absorbed in top 0.6m water (Deafult=0.4 )",
      "     FR_BED = fraction of solar flux reflected back from bed    (Default=0.25)",
      "     EXTINC = light extinction coefficient (1/m) (0.05 for clear water; 0.27 for turbid water; Default=0.05)",
  };
  // Values come back in prompt order: FR_TOP, FR_BED, EXTINC. Their defaults 0.4, 0.25 and 0.05
  // appear again in no_radiation_defaults and must agree with it.
  const std::vector<double> v = numbers_or_defaults(
      wb,
      {.prompt = prompt,
       .count = 3,
       .wrong_count = {"Three inputs are needed for FR_Top FR_Bed Extinc"},
       .not_a_number = {"Wrong entry for FR_Top FR_Bed Extinc!"},
       .ranges = {{0.0, 1.0, {"0<FR_Top<1.0 is required!", {}, 1}},
                  {0.0, 1.0, {"0<FR_Bed<1.0 is required!", {}, 2}},
                  {least_extinction, 1.0, {"0.05<Extinc<1.0 is required!", {}, 3}}},
       .label = "// FR_Top0.6m FR_Bed_albedo Extinc_coef"},
      "// FR_Top0.6m  FR_Bed_albedo  Extinc_coef (Empty=Defualt Are Used)", {0.4, 0.25, 0.05});
  tem_param.FR_TOP = v[0];
  tem_param.FR_BED = v[1];
  tem_param.EXTINC = v[2];
}

// Sets the two coefficients of AA + BB * Cloud_Cover. With the suggested 3.0e-9 and 1.4e-9, a
// cloud cover of 0.5 gives 3.7e-9. An empty answer sets both to zero, which makes the whole
// function zero.
void ask_wind_function(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WIND-FUNCTION-for-EVAPORATION-and-CONDUCTION-to-Air",
      "     Press ENTER key to bypass (zero evaporation and conduction)",
      "  or Enter:      AA BB",
      "     [wind function = (AA+BB*Cloud_Cover); Use AA=3.0e-9 BB=1.4e-9 if unsure]",
  };
  const std::vector<double> v = numbers_or_defaults(
      wb,
      {.prompt = prompt,
       .count = 2,
       .wrong_count = {"Two entries are needed for AA BB"},
       .not_a_number = {"Wrong entry for AA BB!"},
       .ranges = {{0.0, largest_wind_coef, {"0<AA<1.e-8 is required!", {}, 1}},
                  {0.0, largest_wind_coef, {"0<BB<1.e-8 is required!", {}, 2}}},
       .label = "// Wind Function Coefficients: AA BB"},
      "// Wind Function Coefficients: AA BB (Empty=No Evaporation)", {0.0, 0.0});
  tem_param.AA = v[0];
  tem_param.BB = v[1];
}

// ---- bed thickness and initial temperature -------------------------------------------------

void ask_bed_thickness(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> BED-THICKNESS-FOR-HEAT-STORAGE-for-BED-CONDUCTION",
      "     Press ENTER key to bypass (zero bed-water heat conduction)",
      "  or Enter:      BED_THK_TOP  BED_THK_BOT",
      "     BED_THK_TOP = Top layer thickness in cm",
      "     BED_THK-BOT = Bottom layer thickness in cm",
      "     Note: A 2-layer model is used; results may be sensitive to these two parameters",
  };
  // Asked with or without a start day, since bed conduction does not hang on radiation. An empty
  // answer gives 0 for both layers, meaning no conduction; the thicknesses are stored in
  // centimetres with no conversion here.
  const std::vector<double> v =
      numbers_or_defaults(wb,
                          {.prompt = prompt,
                           .count = 2,
                           .wrong_count = {"Two inputs are needed for THK_TOP THK_BOT"},
                           .not_a_number = {"Wrong entry for THK_TOP THK_BOT!"},
                           .label = "// Bed_Thk_Top Bed_Thk_Bottom in cm"},
                          "// BED-CONDUCTION: Bed_Thk_Top Bed_Thk_Bottom in cm (Empty=No CONDUCTION)", {0.0, 0.0});
  tem_param.BED_THK_TOP = v[0];
  tem_param.BED_THK_BOT = v[1];
}

// Loads the points into tem_param in the same pattern as read_shade_file: check the word count of
// the first row, step back, then read all rows. The header length varies here, so
// skip_table_header finds the first row instead of a fixed count.
void read_init_tem_file(const std::string& name, bool english) {
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) {
    zan::say("");
    zan::say("Data File Name:" + name);
    fatal_stop("unable to open the data file in sec_tem!", 1);
  }
  TableFile f{unit_series, name};
  std::string line;
  // The order of the two tests matters: the data row is read after the header has been skipped. A
  // file with nothing but comment lines ends in the fatal stop.
  if (!skip_table_header(f) || !zan::unit_read_line(unit_series, line))
    fatal_stop("No data rows in Initial Temperature file " + name, 0);
  WordBuf first;
  split_words(std::string_view(line).substr(0, std::min(line.size(), line_length)), first);
  if (first.nwords != 3)
    fatal_stop("number of data is not 3 in Initial Temperature file", first.nwords, zan::unit_place(unit_series));
  // Undoes the read above, so the first row is not lost to the loop. That read did not raise
  // f.line, so nothing is taken off it here, unlike in read_shade_file.
  zan::unit_backspace(unit_series);

  // Element 0 is again a placeholder, and the points run from 1 to n_init_tem.
  tem_param.init_tem_pt.assign(1, InitTemPoint{});
  std::array<double, 3> row{};
  while (read_table_line(f, row)) {
    // Counting the placeholder, 9999 stored points make a size of 10000, so it is the 10000th row
    // that stops the run.
    if (static_cast<int>(tem_param.init_tem_pt.size()) > max_init_tem_points)
      fatal_stop("Too many points in Initial Temperature file; 9999 is maximum", max_init_tem_points);
    const double per_metre = english ? zan::feet_per_metre : 1.0;
    // The unit word governs X and Y alone; row[2] is a temperature in Celsius and is stored as
    // read.
    tem_param.init_tem_pt.push_back({row[0] / per_metre, row[1] / per_metre, row[2]});
  }
  zan::unit_close(unit_series);
  tem_param.n_init_tem = static_cast<int>(tem_param.init_tem_pt.size()) - 1;
}

// The number of words decides the meaning: none leaves the temperature to another source, one is a
// constant, two are a file and its unit. zone1_temperature is written in the constant case alone;
// otherwise the caller's value stands.
void ask_initial_temperature(WordBuf& wb, double& zone1_temperature) {
  const std::vector<std::string> prompt = {
      "",
      " ==> INITIAL-TEMPERATURE-DISTRIBUTION-ALONG-RIVER",
      "     Press ENTER key if it is from RST setup",
      "  or Enter:      TEMPERATURE         if temperature is constant over solution domain",
      "  or Enter:      FILE_NAME  UNIT     if temperature is spatially distributed",
      "     TEMPERATURE = water temperature in the river in Celsius",
      "     FILE_NAME = the file that contains temperature data",
      "     UNIT      = units of X Y: EN for foot; SI for meter",
      "     The file contains Initial Temperature data as follows:",
      "        Initial lines are comments which are ignored",
      "        The rest of lines:  X  Y  TEM",
      "     X Y: coordinates of the point",
      "     TEM: water temperature in Celsius",
  };
  // Each refused answer continues to the top and shows the whole prompt again; the loop is left by
  // a return once an answer is accepted.
  for (;;) {
    read_answer(wb, "00", prompt, run_sif_eof);
    // Cleared on each pass, so the empty and constant answers leave a count of 0. A file answer
    // sets it again at the end of read_init_tem_file.
    tem_param.n_init_tem = 0;
    if (wb.nwords == 0) {
      echo_text("// Initial temperature along River (Empty = uniform or from RST", "   ");
      return;
    }
    if (wb.nwords == 1) {
      // a file name without its unit word is refused here, not taken as 0 C
      const auto t = answer_real(word(wb, 1), "Wrong entry for the initial TEMPERATURE (Celsius)!");
      if (!t) continue;
      // Refusal comes before the warning, so a value beyond the limits gets one message. A typed
      // 120 is refused and asked again, while 68 is accepted with a warning because it lies
      // between 40 and 100.
      const std::string refusal = water_temperature_refusal(*t, "initial temperature", answer_place());
      if (!refusal.empty()) {
        input_error(refusal);
        continue;
      }
      warn_warm_water(*t, "initial temperature", answer_place());
      zone1_temperature = *t;
      echo_answer("// Initial Temperature in the river (CONSTANT value is used below in Celsius)");
      return;
    }
    // When complain_or_stop returns true the question is asked again. Otherwise control falls
    // through, and the first two words are used as name and unit.
    if (wb.nwords >= 3) {
      if (complain_or_stop(" Two entries, FileName UNIT, are needed! Try again.",
                           " Wrong input for FileName of initial temperature data"))
        continue;
    }
    const std::string name = word(wb, 1);
    if (name.size() > max_file_name) {
      input_error(too_long_name);
      continue;
    }
    // A missing file stops the run, whereas an overlong name or a wrong unit word leads to a new
    // prompt.
    if (!zan::file_exists(name)) fatal_stop("Initial temperature data file does not exist!", 6);
    bool english = false;
    if (!unit_word(word(wb, 2), english)) {
      input_error("Wrong UNIT input!");
      continue;
    }
    // The answer is echoed before the file is read, so the echo comes ahead of any fatal stop
    // caused by the file's contents.
    echo_answer("// Initial Temperature data file name & unit");
    read_init_tem_file(name, english);
    return;
  }
}

// Values of the questions a run without a start day does not ask.
void no_radiation_defaults() {
  // These values stand in for ask_site, which is skipped. The further ones repeat what an empty
  // answer to each skipped question would give, so both lists must be kept in step.
  tem_param.LATITUDE = 38.0;
  tem_param.LONGITUDE = 120.0;
  tem_param.FOG_LIFT = 1.0;
  tem_param.n_shade = 0;
  tem_param.FR_SOLAR = 0.2;
  tem_param.FR_AIR_T = 0.0;
  tem_param.FR_TOP = 0.4;
  tem_param.FR_BED = 0.25;
  tem_param.EXTINC = 0.05;
  tem_param.AA = tem_param.BB = 0.0;
  // rd_meteo_input is not called on this path, so the table references it would deal with are
  // zeroed here.
  tem_param.met_tvf.fill(0);
}

// The %g form keeps up to six significant digits and drops trailing zeros, so 120.0 prints as 120
// where std::to_string would give 120.000000. Its output fits well within the 32 characters.
std::string degrees_text(double T) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", T);
  return text;
}

// Brings its own leading space and brackets, so a message reads properly with or without a place
// and callers add no spacing around it.
std::string at_place(std::string_view place) { return place.empty() ? std::string() : " (" + std::string(place) + ")"; }

}  // namespace

// An empty result means the temperature is acceptable; otherwise it is the message to show, and
// the caller decides whether to ask again or stop. Both limits are inclusive, and a NaN is refused
// because it fails both comparisons.
std::string water_temperature_refusal(double T, std::string_view what, std::string_view place) {
  if (T >= coldest_water && T <= hottest_water) return {};
  return "The " + std::string(what) + at_place(place) + " is " + degrees_text(T) +
         " C: no temperature of water (-2 to 100 C); temperatures are in Celsius, or in Fahrenheit with EN";
}

// Warns without refusing or changing the value, so callers use T afterwards as it is. The
// comparison is strict: a temperature exactly at warm_water gives no warning. It does not test the
// upper limit, which is the task of water_temperature_refusal.
void warn_warm_water(double T, std::string_view what, std::string_view place) {
  if (!(T > warm_water)) return;
  zan::say(" *** WARNING: the " + std::string(what) + at_place(place) + " is " + degrees_text(T) +
               " C, above 40 C: is it in Fahrenheit (EN)?",
           zan::To::both);
}

// A typed answer has no file position, so the place is empty and at_place then leaves the brackets
// out. For answers from an input file it names the position in pd.unit_in.
std::string answer_place() { return pd.answer_from_keyboard ? std::string() : zan::unit_place(pd.unit_in); }

// Runs the questions in a fixed order, which an input file of answers must follow. The start day
// comes first because it decides which of the others are asked; each step leaves its result in the
// shared tem_param, and a constant initial temperature goes out through zone1_temperature.
void sec_tem(WordBuf& wb, double& zone1_temperature) {
  show({"", "*********************************************************",
        "*         START TEMPERATURE MODULE INPUTS               *",
        "*********************************************************"});
  // Must precede the first question: it clears points and counts from any earlier pass, and the
  // steps below then fill the fresh block.
  tem_param = TemParam{};
  ask_start_day(wb);
  // start_day is a double holding either 0 or a day number from 1 up, so 0.5 separates the two
  // cases without an equality test on floating point.
  if (tem_param.start_day < 0.5) {
    no_radiation_defaults();
  } else {
    ask_site(wb);
    ask_shade(wb);
    ask_shaded_water(wb);
    ask_solar_in_water(wb);
    ask_wind_function(wb);
    rd_meteo_input(wb);
  }
  ask_bed_thickness(wb);
  ask_initial_temperature(wb, zone1_temperature);
}

}  // namespace pre
