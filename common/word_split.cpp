// split_line: the word places of one line into a caller's fixed table, for the word readers
// that keep a limited number of words (40 in both programs); see word_split.hpp.
#include "common/word_split.hpp"

namespace zan {

LineWords split_line(std::string_view line, WordRules rules, std::span<WordPlace> places) {
  LineWords found;
  found.overflow = walk_words(line, rules, places.size(), [&](WordPlace w) { places[found.count++] = w; });
  return found;
}

}  // namespace zan
