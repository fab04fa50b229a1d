// The preprocessor's keyword test with abbreviations (key_match: the word's leading run,
// upper-cased, at least nmin letters and not longer than the key, compared over its first
// nmin letters) and a case-insensitive comparison of the first n characters.
#include <algorithm>

#include "common/keyword_match.hpp"
#include "common/text.hpp"
#include "preprocessor/core/wordrd.hpp"

namespace pre {

bool key_match(std::string_view word, std::string_view key, int nmin) {
  return zan::keyword_match(word.substr(0, zan::first_blank(word)), key, static_cast<std::size_t>(std::max(nmin, 0)));
}

bool str_eq_nocase(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const char x = i < a.size() ? zan::upcase_char(a[i]) : ' ';
    const char y = i < b.size() ? zan::upcase_char(b[i]) : ' ';
    if (x != y) return false;
  }
  return true;
}

}  // namespace pre
