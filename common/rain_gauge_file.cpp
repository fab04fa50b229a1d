// Reading the rain-gauge data files of both programs (layouts in rain_gauge_file.hpp).
#include "common/rain_gauge_file.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "common/conversions.hpp"
#include "common/text.hpp"
#include "common/word_split.hpp"
#include "common/word_to_number.hpp"

namespace zan {

namespace {

bool comment_or_blank(std::string_view line) {
  const std::string_view t = trim(line);
  return t.empty() || t.starts_with("//") || t.starts_with("!");
}

// Gives "1 intensity" or "2 intensities".
std::string intensities(std::size_t n) { return fmt::format("{} intensit{}", n, n == 1 ? "y" : "ies"); }

std::string layouts_of(std::size_t gauges) {
  return fmt::format("{} values (a time and {}) or {} (intensit{} alone)", gauges + 1, intensities(gauges), gauges,
                     gauges == 1 ? "y" : "ies");
}

// The unit of the file's intensities.
bool in_inches(const RainGaugeSeries& s) { return s.layout == RainLayout::spread || s.english; }

// The bound in the unit the file is written in, with the mm/h figure beside it when that unit is
// in/h.
std::string bound_text(bool inches) {
  if (!inches) return fmt::format("{:g} mm/h", rain_bound_mm_per_hour);
  return fmt::format("{:.3g} in/h ({:g} mm/h)", rain_bound_mm_per_hour / (millimetres_per_metre * metres_per_inch),
                     rain_bound_mm_per_hour);
}

// Why a file read in its layout looks like one of the other layout, or nothing.
std::vector<std::string> layout_doubts(const RainGaugeSeries& s, std::size_t gauges, double start_h, double end_h) {
  // Expects a series that read_rain_gauge_text accepted: with no rows, front() and rows - 1 below
  // would have nothing to stand on.
  std::vector<std::string> why;
  if (s.layout == RainLayout::spread) {
    // a timed file with a gauge's column missing: its times become gauge 1's intensities
    bool falls = false;
    // Intensities lie row by row, so p * gauges is the first gauge's value on line p.
    for (std::size_t p = 1; p < s.rows; ++p) falls = falls || s.intensity[p * gauges] < s.intensity[(p - 1) * gauges];
    const double first = s.intensity.front(), last = s.intensity[(s.rows - 1) * gauges];
    // A first column of 0, 0.5, 1 is suspected. A constant one, such as a gauge that stays dry,
    // never falls either, but is not taken for a clock because last must exceed first.
    if (s.rows >= 2 && !falls && last > first)
      why.push_back(fmt::format("its first column never falls ({:g} to {:g} over {} lines), as the times of the timed "
                                "layout do: is a gauge's column missing?",
                                first, last, s.rows));
    return why;
  }
  // a spread file with a column too many: its first column taken for times, its last line dropped
  const std::size_t last = (s.rows - 1) * gauges;
  // Looks at the last row only, the one rain_gauge_depths never uses in the timed layout.
  if (std::any_of(s.intensity.begin() + static_cast<std::ptrdiff_t>(last), s.intensity.end(),
                  [](double r) { return r > 0.0; }))
    why.push_back("its last line holds rain, which the timed layout drops (the rain of a line holds until the next "
                  "line's time): is it a spread file with a column too many?");
  // Whether some line holds rain over an interval longer than zero. Without this test a file of no
  // rain at all would have zero depths and be blamed for missing the period.
  bool rains = false;
  for (std::size_t p = 0; p + 1 < s.rows && !rains; ++p)
    for (std::size_t j = 0; j < gauges && !rains; ++j) rains = s.time[p + 1] > s.time[p] && s.intensity[p * gauges + j] > 0.0;
  const std::vector<double> depths = rain_gauge_depths(s, gauges, start_h, end_h);
  if (rains && std::all_of(depths.begin(), depths.end(), [](double d) { return d == 0.0; }))
    why.push_back(fmt::format("none of its rain falls within the rain period {:g} to {:g} h (its times run from {:g} to "
                              "{:g} h): is its first column a time?",
                              start_h, end_h, s.time.front(), s.time.back()));
  return why;
}

// "Read as the timed layout (...), it gives the gauges 1, 2 mm of rain over the rain period 0 to 0.2 h."
std::string rain_read_as(const RainGaugeSeries& s, std::size_t gauges, double start_h, double end_h) {
  // The unit follows the layout as well as the case, so the depths below are inches for a spread
  // file even in an SI case.
  const bool inches = in_inches(s);
  const std::string read_as =
      s.layout == RainLayout::timed
          ? fmt::format("the timed layout (a time (h) and {} in {} a line)", intensities(gauges), inches ? "in/h" : "mm/h")
          : fmt::format("the spread layout ({} in in/h a line, no time)", intensities(gauges));
  std::string depths;
  for (const double d : rain_gauge_depths(s, gauges, start_h, end_h))
    depths += fmt::format("{}{:.4g}", depths.empty() ? "" : ", ", d);
  return fmt::format("     Read as {}, it gives the gauge{} {} {} of rain over the rain period {:g} to {:g} h.", read_as,
                     gauges == 1 ? "" : "s", depths, inches ? "in" : "mm", start_h, end_h);
}

}  // namespace

// Goes through the text once. The first data line settles the layout, the number of values a line
// and the unit of the bound, and later lines are held to these. The first fault ends the reading,
// and the caller tells success by an empty fault.what.
RainGaugeSeries read_rain_gauge_text(std::string_view text, std::size_t gauges, bool english, RainFileFault& fault) {
  RainGaugeSeries s;
  s.english = english;
  fault = {};
  // Returns a fresh, empty series, so that the rows read before the fault never reach the caller.
  const auto refuse = [&](long line, std::string what) {
    fault = {line, std::move(what)};
    return RainGaugeSeries{};
  };
  std::size_t per_line = 0;  // values of the first data line
  long line_no = 0, last_data = 0;
  std::vector<double> row;
  // Starts in mm/h and is converted once, on the first data line, if the file turns out to be in
  // in/h.
  double bound = rain_bound_mm_per_hour;
  // `from` moves past the '\n', so a text ending in one gives no extra empty line, and a last line
  // without one is still read.
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    // Counted before comments and blank lines are skipped, so the number in a message is the
    // line's place in the file.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (comment_or_blank(line)) continue;
    row.clear();
    std::string bad;
    walk_words(line, WordRules::plain, no_word_limit, [&](WordPlace w) {
      const std::string_view word = line.substr(w.first, w.size);
      int err = 0;
      const double v = word_to_real(word, err);
      // The walk goes on after a bad word, but only the first is kept for the message; the row is
      // then refused as a whole.
      if (err != 0 && bad.empty()) bad = not_a_number(word, NumberKind::real);
      row.push_back(v);
    });
    // Comes before the count of values, so a line with a word that is no number is refused for
    // that word even if its count is wrong too.
    if (!bad.empty()) return refuse(line_no, bad);
    if (per_line == 0) {
      // With 2 gauges, 3 values make the file timed and 2 make it spread.
      if (row.size() == gauges + 1) {
        s.layout = RainLayout::timed;
      } else if (row.size() == gauges) {
        s.layout = RainLayout::spread;
      } else {
        return refuse(line_no, fmt::format("the line holds {} values; a line of this file holds {}", row.size(),
                                           layouts_of(gauges)));
      }
      per_line = row.size();
      // Must follow the choice of layout, since in_inches depends on it: a spread file is in
      // inches whatever the case's units.
      if (in_inches(s)) bound /= millimetres_per_metre * metres_per_inch;
    } else if (row.size() != per_line) {
      return refuse(line_no, fmt::format("the line holds {} values, the file's first data line {} (a line of this "
                                         "file holds {})",
                                         row.size(), per_line, layouts_of(gauges)));
    }
    const bool timed = s.layout == RainLayout::timed;
    if (timed) {
      // Equal times pass here; a file in which all of them are equal is refused after the loop.
      if (!s.time.empty() && row[0] < s.time.back())
        return refuse(line_no, fmt::format("the time {} h goes back from {} h on the line before", row[0], s.time.back()));
      s.time.push_back(row[0]);
    }
    // Skips the time in a timed row, which keeps the intensities at exactly `gauges` a row and the
    // time out of the rain bounds.
    for (std::size_t k = timed ? 1 : 0; k < row.size(); ++k) {
      if (row[k] < 0.0) return refuse(line_no, fmt::format("the intensity {} is below 0", row[k]));
      // An intensity equal to the bound is accepted.
      if (row[k] > bound)
        return refuse(line_no, fmt::format("the intensity {} {} is above {}, {}", row[k], in_inches(s) ? "in/h" : "mm/h",
                                           bound_text(in_inches(s)), rain_bound_reason));
      s.intensity.push_back(row[k]);
    }
    ++s.rows;
    // Remembered for the faults found only after the loop, which then name the last data line
    // instead of a trailing comment.
    last_data = line_no;
  }
  if (s.rows == 0) return refuse(0, "the file holds no data line");
  if (s.layout == RainLayout::timed && s.rows == 1)
    return refuse(last_data, "the file's only data line is timed: its rain holds until the next line's time, and there is none");
  // a time column pasted down: every line's rain holds until a next time that never comes
  if (s.layout == RainLayout::timed && s.time.back() == s.time.front())
    return refuse(last_data, fmt::format("the times never rise: all {} data lines hold the time {} h, and a line's rain "
                                         "holds until the next line's time, so the file gives no rain",
                                         s.rows, s.time.front()));
  return s;
}

std::string rain_fault_message(std::string_view file, const RainFileFault& fault) {
  if (fault.line == 0) return fmt::format("rain gauge file {}: {}", file, fault.what);
  return fmt::format("rain gauge file {}, line {}: {}", file, fault.line, fault.what);
}

std::vector<double> rain_gauge_depths(const RainGaugeSeries& s, std::size_t gauges, double start_h, double end_h) {
  std::vector<double> depth(gauges, 0.0);
  // Written as a negation so that a NaN in either end of the period also gives zero depths.
  if (s.rows == 0 || !(end_h > start_h)) return depth;
  if (s.layout == RainLayout::spread) {
    // Hours each line holds: 4 lines over a period of 0 to 2 h get 0.5 h each, so 1 in/h on one
    // line adds 0.5 in.
    const double share = (end_h - start_h) / static_cast<double>(s.rows);
    for (std::size_t p = 0; p < s.rows; ++p)
      for (std::size_t j = 0; j < gauges; ++j) depth[j] += s.intensity[p * gauges + j] * share;
    return depth;
  }
  // Stops one line short, since a line needs the next one's time to end its interval.
  for (std::size_t p = 0; p + 1 < s.rows; ++p) {
    // The overlap of the line's interval with the rain period: from 1 to 3 h in a period of 2 to 6
    // h it is 3 - 2 = 1 h. It is zero or negative when the two do not meet or two times are equal,
    // and the line then adds nothing.
    const double held = std::min(s.time[p + 1], end_h) - std::max(s.time[p], start_h);
    if (held <= 0.0) continue;
    for (std::size_t j = 0; j < gauges; ++j) depth[j] += s.intensity[p * gauges + j] * held;
  }
  return depth;
}

std::vector<std::string> rain_layout_warning(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                             double start_h, double end_h) {
  const std::vector<std::string> why = layout_doubts(s, gauges, start_h, end_h);
  if (why.empty()) return {};
  std::string reasons;
  for (const std::string& w : why) reasons += (reasons.empty() ? "" : "; ") + w;
  return {fmt::format(" *** WARNING: rain gauge file {} may be of the other layout: {}", file, reasons),
          rain_read_as(s, gauges, start_h, end_h)};
}

std::vector<std::string> rain_period_warning(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                             double start_h, double end_h) {
  // A spread file is stretched over the period by definition, so none of its rain can fall
  // outside.
  if (s.layout != RainLayout::timed || s.rows < 2) return {};
  // Adds up the gauges, so the share outside is that of all gauges together, not of the worst one.
  const auto sum = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
  // With the file's own time range as the period, no interval is cut and the sum is all the rain
  // it holds.
  const double all = sum(rain_gauge_depths(s, gauges, s.time.front(), s.time.back()));
  const double within = sum(rain_gauge_depths(s, gauges, start_h, end_h));
  // a file of no rain, or none of whose rain falls within the period, is rain_layout_warning's
  if (!(all > 0.0) || !(within > 0.0)) return {};
  // With 4 mm in all and 3 mm within, the share is 0.25, shown as 25 %.
  const double outside = (all - within) / all;
  if (!(outside > rain_outside_warned)) return {};
  return {fmt::format(" *** WARNING: rain gauge file {} runs from {:g} to {:g} h, beyond the rain period {:g} to {:g} h: "
                      "{:.3g} % of its rain falls outside the period and is not used (are its times hours on the run's "
                      "clock?)",
                      file, s.time.front(), s.time.back(), start_h, end_h, 100.0 * outside),
          rain_read_as(s, gauges, start_h, end_h)};
}

std::vector<std::string> rain_file_warnings(std::string_view file, const RainGaugeSeries& s, std::size_t gauges,
                                            double start_h, double end_h) {
  std::vector<std::string> lines;
  // The two can both appear, as when a timed file's last line holds rain and part of its other
  // rain falls outside the period.
  for (const std::vector<std::string>& warning :
       {rain_layout_warning(file, s, gauges, start_h, end_h), rain_period_warning(file, s, gauges, start_h, end_h)}) {
    if (warning.empty()) continue;
    // The empty line goes in only with a warning, so a file without one adds nothing to the
    // output.
    lines.emplace_back();
    lines.insert(lines.end(), warning.begin(), warning.end());
  }
  return lines;
}

}  // namespace zan
