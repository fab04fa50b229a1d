// Text helpers of both programs: upper-casing of a-z only, trimming, the lengths the
// word readers use (last non-blank, first blank), and one word read as a Fortran numeric
// field with blanks ignored: an integer field, or a real field with E, D or Q exponents
// (or a signed exponent without its letter).
#include "common/text.hpp"

#include <cmath>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace zan {

void upcase(std::string& s, std::size_t n) {
  const std::size_t end = n < s.size() ? n : s.size();
  for (std::size_t i = 0; i < end; ++i) s[i] = upcase_char(s[i]);
}

std::string upcased(std::string_view s) {
  std::string u(s);
  upcase(u);
  return u;
}

std::size_t last_nonblank(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::size_t first_blank(std::string_view s) {
  const std::size_t p = s.find(' ');
  return p == std::string_view::npos ? s.size() : p;
}

std::string_view trim_right(std::string_view s) { return s.substr(0, last_nonblank(s)); }

std::string_view trim_left(std::string_view s) {
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}

std::string_view trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Buffer of the real field read_real_field hands to the conversion: on the stack, on the
// heap only for a field of more than 126 characters.
struct FieldText {
  char small[128];
  std::string large;
  char* begin;
  std::size_t n = 0;
  explicit FieldText(std::size_t most) : begin(small) {
    if (most > sizeof small) {
      large.resize(most);
      begin = large.data();
    }
  }
  void push(char c) { begin[n++] = c; }
};

}  // namespace

bool read_int_field(std::string_view s, long long& value) {
  value = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool minus = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
  constexpr long long largest = std::numeric_limits<long long>::max();
  long long v = 0;
  bool digits = false;
  for (; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (d > 9) {
      if (s[i] == ' ') continue;
      return false;
    }
    if (v >= largest / 10 && (v > largest / 10 || d > largest % 10)) return false;
    v = v * 10 + static_cast<long long>(d);
    digits = true;
  }
  if (!digits) return false;
  value = minus ? -v : v;
  return true;
}

bool read_real_field(std::string_view s, double& value) {
  value = 0.0;
  // the field without its blanks, normalised for the conversion: sign only when minus,
  // mantissa, then 'e' and the exponent; a terminating NUL for strtod
  FieldText t(s.size() + 2);
  constexpr int end_of_field = -1;
  std::size_t i = 0;
  const auto next = [&]() -> int {
    while (i < s.size() && s[i] == ' ') ++i;
    return i < s.size() ? s[i] : end_of_field;
  };
  // mantissa: [sign] digits [. digits] with at least one digit
  int c = next();
  if (c == '+' || c == '-') {
    if (c == '-') t.push('-');
    ++i;
    c = next();
  }
  std::size_t digits = 0;
  for (; is_digit(c); ++i, c = next()) t.push(static_cast<char>(c)), ++digits;
  if (c == '.') {
    t.push('.');
    ++i;
    for (c = next(); is_digit(c); ++i, c = next()) t.push(static_cast<char>(c)), ++digits;
  }
  if (digits == 0) return false;
  // exponent: E/D/Q [sign] digits, or a bare sign followed by digits
  if (c != end_of_field) {
    t.push('e');
    const int letter = c >= 'a' && c <= 'z' ? c - 32 : c;
    if (letter == 'E' || letter == 'D' || letter == 'Q') {
      ++i;
      c = next();
    } else if (c != '+' && c != '-') {
      return false;
    }
    if (c == '+' || c == '-') {
      if (c == '-') t.push('-');
      ++i;
      c = next();
    }
    std::size_t exp_digits = 0;
    for (; is_digit(c); ++i, c = next()) t.push(static_cast<char>(c)), ++exp_digits;
    if (exp_digits == 0 || c != end_of_field) return false;
  }
  double v = 0.0;
  const auto [end, ec] = std::from_chars(t.begin, t.begin + t.n, v);
  if (ec == std::errc::result_out_of_range) {
    // underflow gives zero of the sign of the field, as strtod does; overflow gives
    // infinity, which no field of a file can mean
    t.push('\0');
    v = std::strtod(t.begin, nullptr);
    if (!std::isfinite(v)) return false;
  } else if (ec != std::errc{} || end != t.begin + t.n) {
    return false;
  }
  value = v;
  return true;
}

}  // namespace zan
