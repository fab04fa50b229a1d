// read_aline, match_keyword and rread. A data line is at most 300 characters
// (longer lines are cut), split at blanks, commas and TABs into at most 40 words of up to
// 120 characters; there are no quoted words and no end-of-line comments.
#include "solver/core/read_aline.hpp"

#include "common/console.hpp"
#include "common/keyword_match.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

bool is_comment_line(std::string_view line) {
  return line.starts_with("//") || line.starts_with("!") || line.starts_with("***");
}

// split_line records just the start and size of each word; the text is then copied, so words does
// not depend on line afterwards.
void split_aline(std::string_view line, int& nw, WordList& words) {
  std::array<zan::WordPlace, max_line_words> places;
  const zan::LineWords found = zan::split_line(line, zan::WordRules::plain, places);
  if (found.overflow) error_stop("more than 40 words in read_aline.f90", 1);
  nw = static_cast<int>(found.count);
  for (std::size_t k = 0; k < found.count; ++k)
    words[k].assign(line.substr(places[k].first, std::min(places[k].size, word_length)));
  // Entries past the last word are cleared, or words of an earlier, longer line would remain in
  // them.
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
    // The cut comes before the left trim, so leading blanks use up part of the 300 characters:
    // after 10 blanks, 290 remain for text.
    if (line.size() > aline_length) line.resize(aline_length);
    const std::string_view adjusted = zan::trim_left(line);
    if (is_comment_line(adjusted)) {
      // The count starts at 0 in each call and blank lines neither raise nor reset it, so the
      // 1001st comment before a data line stops the run.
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

// The length passed on is the word's own, raised to nmin: with nmin 3, MANN asks for 4 characters
// and MA for 3. A negative nmin becomes 0 first, as the cast to an unsigned type would make it
// huge.
bool match_keyword(std::string_view word, std::string_view key, int nmin) {
  const std::string_view w = zan::trim_right(word.substr(0, keyword_word_length));
  return zan::keyword_match(w, key, std::max(w.size(), static_cast<std::size_t>(std::max(nmin, 0))));
}

namespace {

[[noreturn]] void unreadable_word(std::string_view reader, std::string_view word, int unit) {
  // Without a unit there is no file position to name, so the message ends after the word.
  const std::string place = unit == no_unit ? std::string{} : zan::unit_place(unit);
  plain_stop("\n *** Error in reading input data\n     when " + std::string(reader) + " tries to read WORD=" +
             std::string(word) + (place.empty() ? "" : "\n     at " + place));
}

}  // namespace

double rread(std::string_view word, int unit) {
  int err = 0;
  const double value = zan::word_to_real(word, err);
  if (err != 0) unreadable_word("RREAD", word, unit);
  return value;
}

int iread(std::string_view word, int unit) {
  int err = 0;
  const int value = zan::word_to_int(word, err);
  if (err != 0) unreadable_word("WORD_TO_INT", word, unit);
  return value;
}

}  // namespace sol
