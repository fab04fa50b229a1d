// Text helpers of both programs: upper-casing of a-z only, trimming, the lengths the
// word readers use (last non-blank, first blank), and one word read as a Fortran numeric
// field with blanks ignored: an integer field, or a real field with E, D or Q exponents
// (or a signed exponent without its letter).
#include "common/text.hpp"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdlib>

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

// The text without blanks (Fortran ignores blanks inside a numeric input field).
std::string squeeze(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool read_int_field(std::string_view s, long long& value) {
  value = 0;
  const std::string t = squeeze(s);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!is_digit(t[k])) return false;
  long long v = 0;
  const char* first = t.data() + i;
  const auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc{} || ptr != t.data() + t.size()) return false;
  value = t[0] == '-' ? -v : v;
  return true;
}

bool read_real_field(std::string_view s, double& value) {
  value = 0.0;
  std::string t = squeeze(s);
  // mantissa: [sign] digits [. digits] with at least one digit
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // exponent: E/D/Q [sign] digits, or a bare sign followed by digits
  if (i < t.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    if (c == 'E' || c == 'D' || c == 'Q') {
      t[i] = 'E';
      ++i;
    } else if (c == '+' || c == '-') {
      t.insert(i, 1, 'E');
      ++i;
    } else {
      return false;
    }
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0 || i != t.size()) return false;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // beyond the range of a double strtod gives infinity, which no field of a file can mean
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace zan
