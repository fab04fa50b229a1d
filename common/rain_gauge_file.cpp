// Reading the rain-gauge data files of both programs (layouts in rain_gauge_file.hpp).
#include "common/rain_gauge_file.hpp"

#include <cmath>

#include <fmt/format.h>

#include "common/text.hpp"
#include "common/word_split.hpp"
#include "common/word_to_number.hpp"

namespace zan {

namespace {

bool comment_or_blank(std::string_view line) {
  const std::string_view t = trim(line);
  return t.empty() || t.starts_with("//") || t.starts_with("!");
}

std::string layouts_of(std::size_t gauges) {
  return fmt::format("{} values (a time and {} intensit{}) or {} (intensit{} alone)", gauges + 1, gauges,
                     gauges == 1 ? "y" : "ies", gauges, gauges == 1 ? "y" : "ies");
}

}  // namespace

RainGaugeSeries read_rain_gauge_text(std::string_view text, std::size_t gauges, RainFileFault& fault) {
  RainGaugeSeries s;
  fault = {};
  const auto refuse = [&](long line, std::string what) {
    fault = {line, std::move(what)};
    return RainGaugeSeries{};
  };
  std::size_t per_line = 0;  // values of the first data line
  long line_no = 0, last_data = 0;
  std::vector<double> row;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (comment_or_blank(line)) continue;
    row.clear();
    std::string bad;
    walk_words(line, WordRules::plain, no_word_limit, [&](WordPlace w) {
      const std::string_view word = line.substr(w.first, w.size);
      int err = 0;
      const double v = word_to_real(word, err);
      if (err != 0 && bad.empty()) bad = not_a_number(word, NumberKind::real);
      row.push_back(v);
    });
    if (!bad.empty()) return refuse(line_no, bad);
    if (per_line == 0) {
      if (row.size() == gauges + 1) {
        s.layout = RainLayout::timed;
      } else if (row.size() == gauges) {
        s.layout = RainLayout::spread;
      } else {
        return refuse(line_no, fmt::format("the line holds {} values; a line of this file holds {}", row.size(),
                                           layouts_of(gauges)));
      }
      per_line = row.size();
    } else if (row.size() != per_line) {
      return refuse(line_no, fmt::format("the line holds {} values, the file's first data line {}", row.size(), per_line));
    }
    const bool timed = s.layout == RainLayout::timed;
    if (timed) {
      if (!s.time.empty() && row[0] < s.time.back())
        return refuse(line_no, fmt::format("the time {} h goes back from {} h on the line before", row[0], s.time.back()));
      s.time.push_back(row[0]);
    }
    for (std::size_t k = timed ? 1 : 0; k < row.size(); ++k) {
      if (row[k] < 0.0) return refuse(line_no, fmt::format("the intensity {} is below 0", row[k]));
      s.intensity.push_back(row[k]);
    }
    ++s.rows;
    last_data = line_no;
  }
  if (s.rows == 0) return refuse(0, "the file holds no data line");
  if (s.layout == RainLayout::timed && s.rows == 1)
    return refuse(last_data, "the file's only data line is timed: its rain holds until the next line's time, and there is none");
  return s;
}

std::string rain_fault_message(std::string_view file, const RainFileFault& fault) {
  if (fault.line == 0) return fmt::format("rain gauge file {}: {}", file, fault.what);
  return fmt::format("rain gauge file {}, line {}: {}", file, fault.line, fault.what);
}

}  // namespace zan
