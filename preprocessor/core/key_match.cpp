// Keyword test with abbreviations (key_match: the word upper-cased, at least nmin letters,
// not longer than the key), a case-insensitive comparison of the first n characters, and
// word_to_real, the real-number twin of word_to_int with the same error flag.
#include "common/text.hpp"
#include "preprocessor/core/wordrd.hpp"

namespace pre {

bool key_match(std::string_view word, std::string_view key, int nmin) {
  const std::size_t wl = zan::first_blank(word);
  const std::size_t kl = zan::last_nonblank(key);
  if (kl < wl) return false;
  for (int i = 0; i < nmin; ++i) {
    char w = static_cast<std::size_t>(i) < wl ? word[i] : ' ';
    if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 32);
    const char k = static_cast<std::size_t>(i) < key.size() ? key[i] : ' ';
    if (w != k) return false;
  }
  return true;
}

bool str_eq_nocase(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    char x = i < a.size() ? a[i] : ' ';
    char y = i < b.size() ? b[i] : ' ';
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

double word_to_real(std::string_view word, int& err) {
  double v = 0.0;
  const bool ok = zan::read_real_field(zan::trim_right(word), v);
  err = ok ? 0 : 1;
  return ok ? v : 0.0;
}

}  // namespace pre
