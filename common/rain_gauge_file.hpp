// The rain-gauge data files of a watershed case, as both programs read them (the
// preprocessor checks them once the case's units are known, the solver reads them). A file
// holds the series of `gauges` gauges, a data line a row; lines that are blank or begin (after
// blanks) with "//" or "!" are skipped, values are separated by blanks, commas or tabs. The
// number of values on the data lines tells the file's layout, and every data line has that
// number:
//   timed   gauges + 1 values: a time in hours (the run's clock, as RAIN_START and RAIN_END),
//           then one intensity per gauge in gauge order, in mm/h in an SI case and in in/h in
//           an English one. The intensities of a line hold from its time to the next line's
//           time; before the first time and after the last no rain falls, so the last line
//           ends the series (its intensities are read and checked, and fall on no interval).
//           The times do not go back; two lines of the same time give an empty interval.
//   spread  gauges values: one intensity per gauge in in/h, no time column; the m data lines
//           share the rain period RAIN_START .. RAIN_END evenly, line p holding over the p-th
//           of the m intervals.
// With one gauge a line of one value is of the spread layout and a line of two the timed
// one. Refused, naming the line: a data line with another number of values than the first
// data line (or, on the first, than either layout), a value that is no finite number, an
// intensity below 0 or above the bound of rain (2,500 mm/h, 98.4 in/h), a time that goes
// back, a timed file of one data line or whose times never rise (its rain holds over no
// interval: a time column pasted down), and a file without a data line.
//
// The two layouts differ by one column, so a file with a gauge's column missing or one too
// many fits the other layout. The shapes that betray such a file are told, with the rain each
// gauge then gets (rain_layout_warning): a spread file whose first column never falls and
// rises (a clock: a timed file with a gauge's column missing), and a timed file whose last
// line holds rain (which the timed layout drops: a spread line with a column too many) or
// whose rain all falls outside the rain period. A timed file whose rain falls partly outside
// the rain period (times in minutes read as hours run sixty times too far) is told too, with
// its time range and the share of its rain the run does not use (rain_period_warning).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/rain_bounds.hpp"

namespace zan {

enum class RainLayout { timed, spread };

struct RainGaugeSeries {
  RainLayout layout = RainLayout::spread;
  bool english = false;            // timed intensities in in/h (else mm/h); spread ones always are
  std::size_t rows = 0;            // data lines
  std::vector<double> time;        // [h] of every data line (timed layout)
  std::vector<double> intensity;   // rows x gauges, row by row, as written (mm/h or in/h)
};

struct RainFileFault {
  long line = 0;     // the line of the file at fault (from 1; 0 for the file as a whole)
  std::string what;  // why
};

// Reads the lines of a file (its text, lines ending at '\n', a '\r' before it dropped) for
// `gauges` gauges (1 or more) of a case in English units or not: the series, or the fault
// that refuses it (`fault.what` empty when the file reads).
RainGaugeSeries read_rain_gauge_text(std::string_view text, std::size_t gauges, bool english, RainFileFault& fault);

// The file's name, its line (when not 0) and the fault, for a message:
// "rain gauge file rain.dat, line 4: the intensity -1 is below 0".
std::string rain_fault_message(std::string_view file, const RainFileFault& fault);

// The depth of rain each gauge gets from the series over the rain period start_h .. end_h
// [h], in the depth unit of its intensities (mm for mm/h, in for in/h).
std::vector<double> rain_gauge_depths(const RainGaugeSeries& s, std::size_t gauges, double start_h, double end_h);

// The warning for a file whose shape suggests the other layout (the lines to show, the first
// beginning " *** WARNING:"), naming the file, why it looks so and the rain each gauge gets as
// the file is read; empty when nothing suggests it.
std::vector<std::string> rain_layout_warning(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                             double start_h, double end_h);

// The share of a timed file's rain that may fall outside the rain period unwarned.
inline constexpr double rain_outside_warned = 0.01;

// The warning for a timed file more than rain_outside_warned of whose rain falls outside the
// rain period, some of it within (the lines to show, the first beginning " *** WARNING:"):
// naming the file, its time range against the rain period, the share of its rain outside and
// the rain each gauge gets; empty otherwise.
std::vector<std::string> rain_period_warning(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                             double start_h, double end_h);

// Both warnings of a file that reads, each after an empty line: the lines to show on the
// screen and in the run summary; empty when neither is given.
std::vector<std::string> rain_file_warnings(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                            double start_h, double end_h);

}  // namespace zan
