// sec_rain: the rainfall of a watershed run: its period (an empty answer or a period that
// does not end after it starts means no rain), and either one constant intensity or rain
// gauges with their positions and data files (either layout of common/rain_gauge_file.hpp,
// which the prompt describes). Gauge positions are kept in metres. In a control file the card
// of gauge (file) k is "GAGE-LOC k" ("GAGE-FILE k"). check_rain_gauge_files reads the files
// as the solver reads them once the output section has given the case's units.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/rain_bounds.hpp"
#include "common/rain_gauge_file.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

// These codes share pd.MOD_RAIN with the yes or no of the period: ask_period leaves 0 for no rain
// or 1 for rain, and ask_method then replaces that 1 by one of these two. Between the two calls a
// 1 therefore does not yet mean constant rain.
constexpr int rain_constant = 1, rain_gauges = 2;

// The middle number is the length of the short form that the refusal text names: CONST has 5
// letters, GAGE has 4.
constexpr Keyword methods[] = {{"CONSTANT", 5, rain_constant}, {"GAGES", 4, rain_gauges}};
// The value 1 marks feet. ask_gauge_location tests for it to decide whether the coordinates are
// divided down to metres.
constexpr Keyword gauge_units[] = {{"SI", 2, 0}, {"EN", 2, 1}};

// The reader mode of the card of item k: its number follows the card in a control file.
int item_mode(int k) { return pd.MODE_TYPE == 3 ? 100 * k + 3 : pd.MODE_TYPE; }

// Sets RAIN_START, RAIN_END and the first state of pd.MOD_RAIN, on which sec_rain decides whether
// any further rain question is asked.
void ask_period(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PRECIPITATION-DURATION",
      "     Enter  CARRIAGE-RETURN  if there is no precipitation event during simulation",
      "  or Enter: RAIN_START RAIN_END",
      "     where:",
      "        RAIN_START = rainfall start time in hour",
      "        RAIN_END   = rainfall   end time in hour",
      "     NOTE: if RAIN_START>RAIN_END, there is no rainfall!",
      "           Without a rainfall, it is a non-watershed application.",
  };
  // Because empty_taken is set, the result holds no value after an empty answer, so it is tested
  // below before it is read. The other questions of this section do not take an empty answer and
  // use their result directly.
  const std::optional<std::vector<double>> period = ask_reals(
      wb, {.key = "Precip",
           .prompt = prompt,
           .count = 2,
           .wrong_count = {"two entries are needed: Rain_Start Rain_End"},
           .label = "// Precipitation Time Period: Rain_Start Rain_end in hours",
           .empty_taken = true,
           .options = {.eof_line = eof_line_run_save},
           .accept = [](std::span<const double> p) {
             // TSTART is in seconds and the answer in hours, so the comparison is made in hours.
             // With TSTART 7200 the run starts at 2 h: the periods 1 to 5 and 3 to 1 are both
             // refused, while 5 to 3 passes here and is taken below as no rain.
             const double start_hours = pd.TSTART / zan::seconds_per_hour;
             // Both comparisons are strict, so a period that begins exactly when the run starts is
             // taken.
             const bool start_before = p[0] < start_hours, end_before = p[1] < start_hours;
             if (!start_before && !end_before) return true;
             const std::string period = fmt::format("the rain period {:g} to {:g} h", p[0], p[1]);
             const std::string run_start = fmt::format("the simulation, which starts at {:g} h", start_hours);
             if (start_before && end_before)
               return reject({"Both rain_start rain_end < tstart: " + period + " lies before " + run_start});
             if (start_before)
               return reject({"rain_start < tstart: " + period + " begins before " + run_start +
                              fmt::format("; give a RAIN_START of {:g} h or later", start_hours)});
             return reject({"rain_end < tstart: " + period + " ends before " + run_start});
           }});
  if (period) {
    rain.RAIN_START = (*period)[0];
    rain.RAIN_END = (*period)[1];
  } else {
    // The start is put just above the end, so the comparison that sets MOD_RAIN comes out as no
    // rain, and no bounds of an earlier answer stay behind.
    rain.RAIN_START = 1e-20;
    rain.RAIN_END = 0.0;
    // The empty answer gets its label here, in the same words as the label of the question, so
    // that the echo has this line with or without rain.
    echo_answer("// Precipitation Time Period: Rain_Start Rain_end in hours");
  }
  // Equal times give no rain as well: 6 to 6 yields 0, 6 to 7 yields 1.
  pd.MOD_RAIN = rain.RAIN_START < rain.RAIN_END ? 1 : 0;
}

void ask_method(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PRECIPITATION-DATA-INPUT-METHOD",
      "     Enter:  P_METHOD",
      "     P_METHOD = CONSTANT --> Constant intensity during the period",
      "              = GAGES    --> Time Series data from Rainfall gages",
      "                (A data file rainfall data file for all gages as input)",
  };
  // Overwrites the 1 left by ask_period with the method code. It must run only when there is rain,
  // since it would otherwise turn a dry run into a rainy one.
  pd.MOD_RAIN = ask_keyword(wb, {.key = "INPUT_M",
                                 .prompt = prompt,
                                 .keywords = methods,
                                 .max_words = any_count,
                                 .wrong_count = {"1 or 2 entries are needed"},
                                 .no_keyword = {"Wrong input! CONST or GAGE"},
                                 .label = "// Precipitation Data Input Method: Constant, Gage ...",
                                 .options = {.eof_line = eof_line_run_save}})
                    .value;
}

void ask_constant(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> CONSTANT-RAINFALL-INTENSITY",
      "     Enter: RAIN_CONST",
      "        RAIN_CONST = constant rainfall intensity in mm/hour",
  };
  // The intensity is stored as typed, in mm/h, with no conversion. The lower limit is a plain
  // range, while the upper one is checked in accept so that the refusal can show the typed value,
  // the bound and its reason.
  rain.CONST_INTENSITY = ask_real(wb, {.key = "CONST-R",
                                       .prompt = prompt,
                                       .max_words = any_count,
                                       .wrong_count = {"one value is needed: Rain_Const"},
                                       .ranges = {{.low = 0.0, .outside = {"Negative rain_const detected"}}},
                                       .label = "// Constant Rain-Fall intensity (mm/hr)",
                                       .options = {.eof_line = eof_line_run_save},
                                       .accept = [](std::span<const double> v) {
                                         // A value equal to the bound is still taken.
                                         if (v[0] <= zan::rain_bound_mm_per_hour) return true;
                                         const std::string too_heavy =
                                             fmt::format("RAIN_CONST {:g} mm/h is above {:g} mm/h, {}", v[0],
                                                         zan::rain_bound_mm_per_hour, zan::rain_bound_reason);
                                         return reject({too_heavy});
                                       }});
}

void ask_gauge_counts(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> RAINFALL-INTENSITY-DATA-from-RainGage",
      "     Enter: N_GAGE N_FILE",
      "     WHERE",
      "        N_GAGE = number of rain gages",
      "        N_FILE = number of files for the time series data",
      "                (N_FILE=1 or =N_GAGE is required)",
      "     Rainfall File Format:",
      "     Time(hr) Int1(mm/hr) Int2(mm/hr) ... Int_N_GAGE(mm/hr)",
      "     NOTE: piecewise constant interpolation is used between points",
      "           (in/hr in English units; the intensities of a line hold until the next",
      "            line's time, and no rain falls before the first time or after the last)",
      "  or Int1(in/hr) Int2(in/hr) ... Int_N_GAGE(in/hr)",
      "           (no time column: the lines share the rain period evenly, in order)",
  };
  // The counts are checked together: 3 1 and 3 3 are taken, 3 2 is refused. As NFILE can never
  // exceed NGAUGE, a file number is also a valid gauge number, and ask_gauge_file relies on that
  // when it stores the name in the gauge's own entry.
  const std::vector<int> counts =
      *ask_ints(wb, {.key = "GAGE-R",
                     .prompt = prompt,
                     .count = 2,
                     .wrong_count = {"two entries are needed: N_GAGE N_FILE"},
                     .not_a_number = {"Wrong N_gage N_FILE input"},
                     .label = "// Rain_Ngage Rain_Nfile",
                     .options = {.eof_line = eof_line_run_save},
                     .accept = [](std::span<const double> n) {
                       // every file name goes with a gauge, and the solver needs a gauge
                       return (n[0] >= 1 && (n[1] == 1 || n[1] == n[0])) || reject({"Wrong N_gage N_FILE input"});
                     }});
  rain.NGAUGE = counts[0];
  rain.NFILE = counts[1];
  // One entry more than there are gauges, so that gauge k sits at index k and entry 0 stays
  // unused. The assignment also clears gauges of an earlier answer. It has to come before the
  // location and file questions, which index into this vector without growing it.
  rain.rain_gage.assign(static_cast<std::size_t>(rain.NGAUGE) + 1, RainGage{});
}

void ask_gauge_location(WordBuf& wb, int k) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> RAIN-GAGE-LOCATION-INFO for ID=", k),
      "     Enter: Xi Yi UNIT",
      "     WHERE",
      "       Xi Yi are the coordinates of the gauge point",
      "       UNIT = SI or EN for meters or feet",
  };
  // Filled by the accept function below, which captures it by reference. An answer is only taken
  // once accept has found a unit, so the pointer is not null when the scale is chosen.
  const Keyword* unit = nullptr;
  // The answer has three words but only two numbers: count covers X and Y, min_words makes sure
  // that the unit is there, and accept reads it as word 3.
  const std::vector<double> xy =
      *ask_reals(wb, {.key = "GAGE-LOC",
                      .prompt = prompt,
                      .count = 2,
                      .min_words = 3,
                      .wrong_count = {"3 entries are needed: X Y UNIT"},
                      .label = k == 1 ? "// Rain Gage Location Info: (x y) UNIT" : "",
                      .options = {.mode = item_mode(k), .eof_line = eof_line_run_save},
                      .accept = [&](std::span<const double>) {
                        unit = find_keyword(gauge_units, word(wb, 3));
                        return unit != nullptr || reject({"Wrong input! SI or EN is needed"});
                      }});
  // Feet are divided by the feet in a metre, so 328.084 EN is stored as about 100 m. SI values are
  // divided by 1 and stay as typed.
  const double scale = unit->value == 1 ? zan::feet_per_metre : 1.0;
  rain.rain_gage[static_cast<std::size_t>(k)].X = xy[0] / scale;
  rain.rain_gage[static_cast<std::size_t>(k)].Y = xy[1] / scale;
}

void ask_gauge_file(WordBuf& wb, int k) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> RAINFALL-DATA-FILE-NAME for ID=", k),
      "     Enter: FILENAME",
      "     WHERE",
      "     FILENAME is the file containing the rainfall time series data",
  };
  // Only the name is stored here. The file is not opened until check_rain_gauge_files runs,
  // because its reading depends on the units of the case. With one file for all gauges the name
  // lies in entry 1 and the other gauges keep an empty one.
  rain.rain_gage[static_cast<std::size_t>(k)].file = std::string(zan::trim(
      ask_file_name(wb, {.key = "GAGE-FILE",
                         .prompt = prompt,
                         .wrong_count = {"one file name is needed"},
                         .too_long = "FileName too long! upto 300 characters allowed",
                         .label = k == 1 ? "// Rainfall Time Series File Name (data at all rain gages):" : "",
                         .options = {.mode = item_mode(k), .eof_line = eof_line_run_save}})));
}

// A gauge file read as the solver reads it (common/rain_gauge_file.hpp), so that a fault is
// told at set-up, naming the file and the line, and a shape that suggests the other layout,
// or rain outside the rain period, is warned of: one file for all gauges (NFILE 1) holds
// NGAUGE intensities a line, after a time or not; one file per gauge one intensity a line,
// after a time or not.
void check_gauge_file(const std::string& name, std::size_t gauges) {
  // A missing file is told apart from one that exists but cannot be opened, so that the message
  // points to the right cause.
  if (!zan::file_exists(name)) fatal_stop("Stopped in sec_rain: rain gauge file " + name + " does not exist", 1);
  // The whole file is taken as bytes, so line ends reach the reader as they are in the file.
  std::ifstream in(name, std::ios::binary);
  if (!in) fatal_stop("Stopped in sec_rain: unable to open rain gauge file " + name, 1);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  zan::RainFileFault fault;
  // pd.UNIT has to be final by now, as it decides how the intensities are read. The gauges
  // argument is the number of intensities expected on a line.
  const zan::RainGaugeSeries series = zan::read_rain_gauge_text(text, gauges, pd.UNIT == 2, fault);
  // An empty fault.what means the file was read. A fault ends the run before the series is used
  // for the warnings, which are only printed and stop nothing.
  if (!fault.what.empty()) fatal_stop("Stopped in sec_rain: " + zan::rain_fault_message(name, fault), 1);
  for (const std::string& line : zan::rain_file_warnings(name, series, gauges, rain.RAIN_START, rain.RAIN_END))
    zan::say(line, zan::To::both);
}

}  // namespace

// Each step depends on the one before: the period decides whether there is rain, the method
// decides between one intensity and gauges, and the counts size the gauge list before locations
// and files are stored in it. All locations are asked before the first file name, and a script
// must give them in that order.
void sec_rain(WordBuf& wb) {
  ask_period(wb);
  if (pd.MOD_RAIN == 0) return;
  ask_method(wb);
  if (pd.MOD_RAIN == rain_constant) {
    ask_constant(wb);
    return;
  }
  ask_gauge_counts(wb);
  for (int k = 1; k <= rain.NGAUGE; ++k) ask_gauge_location(wb, k);
  for (int k = 1; k <= rain.NFILE; ++k) ask_gauge_file(wb, k);
}

// Does nothing for dry or constant-rain runs, whose gauge list may be empty.
void check_rain_gauge_files() {
  if (pd.MOD_RAIN != rain_gauges) return;
  // One file carries the intensities of all gauges side by side, so with 3 gauges and 1 file it is
  // checked once for 3 values a line. With 3 files each is checked for 1 value. A single gauge
  // takes this branch too, with 1 value a line.
  if (rain.NFILE <= 1) {
    check_gauge_file(rain.rain_gage[1].file, static_cast<std::size_t>(rain.NGAUGE));
    return;
  }
  for (int k = 1; k <= rain.NFILE; ++k) check_gauge_file(rain.rain_gage[static_cast<std::size_t>(k)].file, 1);
}

}  // namespace pre
