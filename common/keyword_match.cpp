// keyword_match: the word's characters, upper-cased, against the key's, position by
// position over the compared length; positions past either text are blanks.
#include "common/keyword_match.hpp"

#include "common/text.hpp"

namespace zan {

bool keyword_match(std::string_view word, std::string_view key, std::size_t compared) {
  if (word.size() > last_nonblank(key)) return false;
  for (std::size_t i = 0; i < compared; ++i) {
    const char w = i < word.size() ? upcase_char(word[i]) : ' ';
    const char k = i < key.size() ? key[i] : ' ';
    if (w != k) return false;
  }
  return true;
}

}  // namespace zan
