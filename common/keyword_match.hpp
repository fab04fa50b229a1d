// The keyword test of both programs: a word, upper-cased, against a keyword written in
// upper case, abbreviations allowed. Each program decides how much of the word takes part:
// the preprocessor's key_match compares the leading run of the word up to the keyword's
// minimum length, the solver's match_keyword the whole word (wordrd.hpp, read_aline.hpp).
#pragma once
#include <cstddef>
#include <string_view>

namespace zan {

// True when `word` is not longer than `key` (the key's trailing blanks not counted) and the
// first `compared` characters of both agree, letters a-z of the word taken in upper case.
// A position beyond the end of either text counts as a blank, so a word shorter than
// `compared` does not match a key that has a letter there. The key is compared as written.
bool keyword_match(std::string_view word, std::string_view key, std::size_t compared);

}  // namespace zan
