// Formatted input of one record. Integer fields are accumulated digit by digit against the
// target's range; a real field is rewritten on the stack as its significant digits and one
// decimal exponent (implied decimals, scale factor and exponent folded in) and converted by
// std::from_chars, correctly rounded as the runtime's strtod rounds it. Digits beyond the
// 800th significant one only decide ties, so one non-zero digit stands for all of them.
#include "common/fortran_read.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "common/fatal.hpp"

namespace zan {

namespace {

constexpr int max_digits = 800;    // significant digits kept of a real field
constexpr int max_exponent = 9999;  // largest decimal exponent a real field may give
constexpr long long exponent_cap = 1000000;  // an exponent field is read no further than this

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void read_format_stop(std::string message) {
  throw Stop(Stop::fatal, std::move(message), {}, format_error_code);
}

std::size_t skip_blanks(std::string_view f, std::size_t i) {
  while (i < f.size() && f[i] == ' ') ++i;
  return i;
}

// Takes the sign at f[i] when there is one; true for a minus.
bool take_sign(std::string_view f, std::size_t& i) {
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) return f[i++] == '-';
  return false;
}

// Hands every digit of f from i on to take(digit), blanks skipped (BN) or taken as zeros
// (BZ); returns the number of digits, or -1 at any other character.
template <class Take>
int take_digits(std::string_view f, std::size_t i, bool blank_zero, Take take) {
  int digits = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') {
      if (!blank_zero) continue;
      c = '0';
    }
    if (!is_digit(c)) return -1;
    take(static_cast<unsigned>(c - '0'));
    ++digits;
  }
  return digits;
}

// Iw (a field not all blank): optional sign and at least one digit; blanks skipped (BN) or
// zeros (BZ); the value must lie in [low, high].
bool read_integer(std::string_view f, bool blank_zero, long long low, long long high, long long& value) {
  std::size_t i = skip_blanks(f, 0);
  const bool minus = take_sign(f, i);
  const unsigned long long limit =
      minus ? 0ULL - static_cast<unsigned long long>(low) : static_cast<unsigned long long>(high);
  unsigned long long v = 0;
  bool in_range = true;
  const int digits = take_digits(f, i, blank_zero, [&](unsigned d) {
    if (v > (limit - d) / 10) in_range = false;
    if (in_range) v = v * 10 + d;
  });
  if (digits <= 0 || !in_range) return false;
  value = minus ? static_cast<long long>(0ULL - v) : static_cast<long long>(v);
  return true;
}

// Inf, Infinity, NaN or NaN(letters and digits), the sign already taken; blanks may follow
// under BN only (under BZ they are zeros, which no word takes).
bool read_inf_nan(std::string_view t, bool minus, bool blank_zero, double& value) {
  std::size_t k = 0;
  char word[9];
  while (k < t.size() && k < sizeof word && lower(t[k]) >= 'a' && lower(t[k]) <= 'z') {
    word[k] = lower(t[k]);
    ++k;
  }
  const std::string_view w(word, k);
  if (w == "inf" || w == "infinity") {
    value = minus ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  } else if (w == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
    if (k < t.size() && t[k] == '(') {
      ++k;
      while (k < t.size() && (is_digit(t[k]) || (lower(t[k]) >= 'a' && lower(t[k]) <= 'z'))) ++k;
      if (k == t.size() || t[k] != ')') return false;
      ++k;
    }
  } else {
    return false;
  }
  for (; k < t.size(); ++k)
    if (t[k] != ' ' || blank_zero) return false;
  return true;
}

// The exponent from f[i] on (after its letter, or at its bare sign): optional sign and at
// least one digit; blanks before the sign skipped, blanks after it skipped (BN) or zeros (BZ).
bool read_exponent(std::string_view f, std::size_t i, bool blank_zero, long long& exponent) {
  i = skip_blanks(f, i);
  if (i == f.size()) return false;
  const bool minus = take_sign(f, i);
  long long e = 0;
  const int digits = take_digits(f, i, blank_zero, [&](unsigned d) { e = std::min(e * 10 + d, exponent_cap); });
  exponent = minus ? -e : e;
  return digits > 0;
}

// Fw.d, Ew.d, Dw.d, Gw.d, ESw.d, ENw.d (a field not all blank): [sign] digits [. digits]
// [exponent], or Inf/NaN. Without a point the last d digits are decimals; without an
// exponent the value is divided by 10**scale.
bool read_real(std::string_view f, int d, int scale, bool blank_zero, double& value) {
  std::size_t i = skip_blanks(f, 0);
  const bool minus = take_sign(f, i);
  i = skip_blanks(f, i);
  if (i == f.size()) {  // a sign alone
    value = 0.0;
    return true;
  }
  const char first = lower(f[i]);
  if (first == 'i' || first == 'n') return read_inf_nan(f.substr(i), minus, blank_zero, value);

  // value = digits * 10**shift, leading zeros dropped
  std::array<char, max_digits + 2 + 24> buf;
  int n = 0;
  bool sticky = false;  // a non-zero digit beyond the kept ones
  long long shift = 0;
  bool point = false;
  bool exponent_given = false;
  long long exponent = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') {
      if (!blank_zero) continue;
      c = '0';
    }
    if (is_digit(c)) {
      if (n == 0 && c == '0') {
        if (point) --shift;
      } else if (n < max_digits) {
        buf[static_cast<std::size_t>(n++)] = c;
        if (point) --shift;
      } else {
        if (!point) ++shift;
        if (c != '0') sticky = true;
      }
    } else if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c == '+' || c == '-' || lower(c) == 'e' || lower(c) == 'd' || lower(c) == 'q') {
      if (!read_exponent(f, c == '+' || c == '-' ? i : i + 1, blank_zero, exponent)) return false;
      exponent_given = true;
      break;
    } else {
      return false;
    }
  }
  const long long given = (exponent_given ? exponent : -scale) - (point ? 0 : d);
  if (given > max_exponent || given < -max_exponent) return false;
  if (n == 0) {
    value = minus ? -0.0 : 0.0;
    return true;
  }
  if (sticky) {
    buf[static_cast<std::size_t>(n++)] = '1';
    --shift;
  }
  const long long decimal_exponent = shift + given;
  char* end = buf.data() + n;
  *end++ = 'e';
  end = std::to_chars(end, buf.data() + buf.size(), decimal_exponent).ptr;
  double v = 0.0;
  if (std::from_chars(buf.data(), end, v, std::chars_format::scientific).ec == std::errc::result_out_of_range) {
    // beyond the double range: infinity when large, zero when tiny
    v = n + decimal_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  value = minus ? -v : v;
  return true;
}

[[noreturn]] void item_stop(std::size_t index, std::string_view expected) {
  read_format_stop(fmt::format("input item {} does not suit its edit descriptor ({} expected)", index + 1, expected));
}

// The columns [pos, pos + w) of the text, shorter (or empty) past its end.
std::string_view field_at(std::string_view text, std::size_t pos, std::size_t w) {
  return pos >= text.size() ? std::string_view() : text.substr(pos, w);
}

// Reads the field of one data descriptor at `pos` into the target and moves `pos` past it;
// false when the field does not read (the target is left unchanged).
bool read_field(std::string_view text, std::size_t& pos, const FNode& n, const LdTarget& target, std::size_t index,
                int scale, bool blank_zero, FReadResult& r) {
  if (n.op == FNode::A) {
    auto* const* s = std::get_if<std::string*>(&target);
    if (s == nullptr) item_stop(index, "text");
    if (n.w < 0) {
      (*s)->assign(field_at(text, pos, text.size()));
      pos = std::max(pos, text.size());
    } else {
      const std::size_t w = static_cast<std::size_t>(n.w);
      (*s)->assign(field_at(text, pos, w));
      (*s)->resize(w, ' ');
      pos += w;
    }
    return true;
  }
  if (n.w <= 0) read_format_stop("a numeric input field needs a positive width");
  const std::string_view f = field_at(text, pos, static_cast<std::size_t>(n.w));
  pos += static_cast<std::size_t>(n.w);
  const bool blank = skip_blanks(f, 0) == f.size();  // read as 0
  if (blank) r.blank_number = true;
  if (n.op == FNode::I) {
    long long v = 0;
    if (auto* const* p = std::get_if<int*>(&target)) {
      if (!blank && !read_integer(f, blank_zero, INT_MIN, INT_MAX, v)) return false;
      **p = static_cast<int>(v);
    } else if (auto* const* q = std::get_if<long long*>(&target)) {
      if (!blank && !read_integer(f, blank_zero, LLONG_MIN, LLONG_MAX, v)) return false;
      **q = v;
    } else {
      item_stop(index, "an integer");
    }
    return true;
  }
  auto* const* p = std::get_if<double*>(&target);
  if (p == nullptr) item_stop(index, "a real");
  double v = 0.0;
  if (!blank && !read_real(f, n.d, scale, blank_zero, v)) return false;
  **p = v;
  if (!std::isfinite(v)) r.non_finite = true;
  return true;
}

}  // namespace

FReadResult fortran_read(std::string_view text, const FFormat& format, std::span<const LdTarget> targets) {
  FReadResult r;
  if (targets.empty()) return r;
  FormatWalk walk{&format};
  std::size_t pos = 0;  // column (0-based) in the text
  int scale = 0;
  bool blank_zero = false;
  for (;;) {
    const FNode* n = next_node(walk);
    if (n == nullptr) {
      if (!format.reverts_to_data) read_format_stop("format has items left but no data edit descriptor to reuse");
      r.status = ReadStatus::end;  // format reversion asks for the next record
      return r;
    }
    switch (n->op) {
      case FNode::literal:
        read_format_stop("a character string in a format used for input");
      case FNode::skip:
      case FNode::tab:
        pos = column_after(*n, pos);
        break;
      case FNode::slash:
        r.status = ReadStatus::end;
        return r;
      case FNode::colon:  // targets are left: go on
        break;
      case FNode::scale:
        scale = n->w;
        break;
      case FNode::blank_null:
      case FNode::blank_zero:
        blank_zero = n->op == FNode::blank_zero;
        break;
      default:  // data descriptors
        for (int k = 0; k < n->repeat; ++k) {
          if (!read_field(text, pos, *n, targets[r.items], r.items, scale, blank_zero, r)) {
            r.status = ReadStatus::error;
            return r;
          }
          if (++r.items == targets.size()) return r;
        }
        break;
    }
  }
}

FReadResult fortran_read(std::string_view text, std::string_view format, std::span<const LdTarget> targets) {
  return fortran_read(text, cached_format(format), targets);
}

}  // namespace zan
