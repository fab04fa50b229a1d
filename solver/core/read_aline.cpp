// read_aline, match_keyword and rread. A data line is at most 300 characters
// (longer lines are cut), split at blanks, commas and TABs into at most 40 words of up to
// 120 characters; there are no quoted words and no end-of-line comments.
#include "solver/core/read_aline.hpp"

#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

bool is_comment_line(std::string_view line) {
  return line.starts_with("//") || line.starts_with("!") || line.starts_with("***");
}

void split_aline(std::string_view line, int& nw, WordList& words) {
  std::array<zan::WordPlace, max_line_words> places;
  const zan::LineWords found = zan::split_line(line, zan::WordRules::plain, places);
  if (found.overflow) error_stop("more than 40 words in read_aline.f90", 1);
  nw = static_cast<int>(found.count);
  for (std::size_t k = 0; k < found.count; ++k)
    words[k].assign(line.substr(places[k].first, std::min(places[k].size, word_length)));
  for (std::size_t k = found.count; k < words.size(); ++k) words[k].clear();
}

void read_aline(int& nw, WordList& words, int unit, int& ieof) {
  ieof = 0;
  int comments = 0;
  std::string& line = word_reader.line_read;
  for (;;) {
    if (!zan::unit_read_line(unit, line)) {
      ieof = 1;
      return;
    }
    if (line.size() > aline_length) line.resize(aline_length);
    const std::string_view adjusted = zan::trim_left(line);
    if (is_comment_line(adjusted)) {
      if (++comments > max_comment_lines)
        plain_stop("\n *** Program is stopped due to following errors:\n"
                   "     more than 1000 comment lines are used in input file",
                   zan::To::both);
      continue;
    }
    if (adjusted.empty()) continue;
    word_reader.aline.assign(adjusted);
    split_aline(word_reader.aline, nw, words);
    return;
  }
}

bool match_keyword(std::string_view word, std::string_view key, int nmin) {
  if (word.size() > 160) word = word.substr(0, 160);
  const std::size_t n = zan::last_nonblank(word);
  if (n > zan::last_nonblank(key)) return false;
  const std::size_t compared = std::max(n, static_cast<std::size_t>(std::max(nmin, 0)));
  for (std::size_t i = 0; i < compared; ++i) {
    char w = i < n ? word[i] : ' ';
    if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 'a' + 'A');
    const char k = i < key.size() ? key[i] : ' ';
    if (w != k) return false;
  }
  return true;
}

double rread(std::string_view word) {
  double value = 0.0;
  if (!zan::read_real_field(zan::trim_right(word), value))
    plain_stop("\n *** Error in reading input data\n     when RREAD tries to read WORD=" + std::string(word));
  return value;
}

}  // namespace sol
