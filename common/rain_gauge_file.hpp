// The rain-gauge data files of a watershed case, as both programs read them (the
// preprocessor checks them when it is given them, the solver reads them). A file holds the
// series of `gauges` gauges, a data line a row; lines that are blank or begin (after blanks)
// with "//" or "!" are skipped, values are separated by blanks, commas or tabs. The number of
// values on the data lines tells the file's layout, and every data line has that number:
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
// intensity below 0, a time that goes back, a timed file of one data line (its rain holds
// over no interval), and a file without a data line.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zan {

enum class RainLayout { timed, spread };

struct RainGaugeSeries {
  RainLayout layout = RainLayout::spread;
  std::size_t rows = 0;            // data lines
  std::vector<double> time;        // [h] of every data line (timed layout)
  std::vector<double> intensity;   // rows x gauges, row by row, as written (mm/h or in/h)
};

struct RainFileFault {
  long line = 0;     // the line of the file at fault (from 1; 0 for the file as a whole)
  std::string what;  // why
};

// Reads the lines of a file (its text, lines ending at '\n', a '\r' before it dropped) for
// `gauges` gauges (1 or more): the series, or the fault that refuses it (`fault.what`
// empty when the file reads).
RainGaugeSeries read_rain_gauge_text(std::string_view text, std::size_t gauges, RainFileFault& fault);

// The file's name, its line (when not 0) and the fault, for a message:
// "rain gauge file rain.dat, line 4: the intensity -1 is below 0".
std::string rain_fault_message(std::string_view file, const RainFileFault& fault);

// The layouts, for the prompt and the messages.
inline constexpr std::string_view rain_layouts =
    "a time (h) and one intensity per gauge (mm/h, in/h in English units) a line, held to the next line's time; "
    "or one intensity per gauge (in/h) a line, the lines spread evenly over the rain period";

}  // namespace zan
