// word_to_int and word_to_real of both programs' word readers: the word without its
// trailing blanks read as one integer or real field; a word that is not a number gives 0
// and the error flag, and the caller decides whether that is fatal.
#include "common/word_to_number.hpp"

#include <limits>

#include "common/text.hpp"

namespace zan {

int word_to_int(std::string_view word, int& err) {
  long long v = 0;
  const bool ok = read_int_field(trim_right(word), v) && v >= std::numeric_limits<int>::min() &&
                  v <= std::numeric_limits<int>::max();
  err = ok ? 0 : 1;
  return ok ? static_cast<int>(v) : 0;
}

double word_to_real(std::string_view word, int& err) {
  double v = 0.0;
  const bool ok = read_real_field(trim_right(word), v);
  err = ok ? 0 : 1;
  return v;
}

std::string not_a_number(std::string_view word, NumberKind kind) {
  const char* what = kind == NumberKind::integer ? "\" is not an integer" : "\" is not a finite number";
  return "\"" + std::string(trim(word)) + what;
}

}  // namespace zan
