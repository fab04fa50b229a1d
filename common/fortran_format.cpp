// Fortran-style formatted output. Numbers are printed correctly rounded by std::to_chars
// (round to nearest, ties to even on the exact binary value, as the C library does for
// gfortran) and the digits are then laid out in the field, in place, the way the GNU
// Fortran runtime lays them out: optional leading zero, sign of negative zero, exponent
// forms, G selection, '*' overflow.
// Also the format-text parser, its per-thread cache, the record engine and list-directed output.
#include "common/fortran_format.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "common/fatal.hpp"

namespace zan {

namespace {

// ---- Real numbers -------------------------------------------------------------------------

enum class RealKind { F, E, D, ES, EN };

// Largest number of digits after the point a field may ask for; more would only be noise
// (a double has at most 767 significant decimal digits) and would overrun the digit buffer.
constexpr int max_precision = 800;

[[noreturn]] void format_stop(std::string message) {
  throw Stop(Stop::fatal, std::move(message), {}, format_error_code);
}

// Digits of a magnitude as printed with a given precision, without sign or point.
struct Digits {
  std::array<char, 1200> buf;  // 309 integer digits + max_precision + room
  int count = 0;               // number of digits
  int before = 0;              // fixed form: digits before the point ("0" counts for m < 1)
  int exponent = 0;            // exponential form: exponent of d.ddd
};

// m rounded to `precision` digits after the point (printf "%.*f").
void fixed_digits(Digits& g, double m, int precision) {
  char* const b = g.buf.data();
  const char* end = std::to_chars(b, b + g.buf.size(), m, std::chars_format::fixed, precision).ptr;
  const int n = static_cast<int>(end - b);
  const char* dot = static_cast<const char*>(std::memchr(b, '.', static_cast<std::size_t>(n)));
  if (dot == nullptr) {
    g.count = n;
    g.before = n;
  } else {
    g.before = static_cast<int>(dot - b);
    std::memmove(b + g.before, dot + 1, static_cast<std::size_t>(n - g.before - 1));
    g.count = n - 1;
  }
}

// The exponent of a number printed in the exponential form ("d.ddde+xx"), from its 'e'.
int printed_exponent(const char* e, const char* end) {
  int x = 0;
  for (const char* q = e + 2; q < end; ++q) x = x * 10 + (*q - '0');
  return e[1] == '-' ? -x : x;
}

// m rounded to precision + 1 significant digits (printf "%.*e").
void exp_digits(Digits& g, double m, int precision) {
  char* const b = g.buf.data();
  const char* end = std::to_chars(b, b + g.buf.size(), m, std::chars_format::scientific, precision).ptr;
  const char* e = static_cast<const char*>(std::memchr(b, 'e', static_cast<std::size_t>(end - b)));
  g.exponent = printed_exponent(e, end);
  g.count = static_cast<int>(e - b);
  if (precision > 0) {  // the digits without the point after the first
    std::memmove(b + 1, b + 2, static_cast<std::size_t>(g.count - 2));
    --g.count;
  }
}

// Keeps the first `keep` digits of g (rounded to nearest, ties to even) and zeroes the rest
// of its integer part; g.before grows by one when the rounding carries into a new digit.
void round_digits(Digits& g, int keep) {
  bool up = false;
  if (keep >= 0 && keep < g.count) {
    const char c = g.buf[keep];
    if (c > '5') {
      up = true;
    } else if (c == '5') {
      bool rest = false;
      for (int i = keep + 1; i < g.count; ++i)
        if (g.buf[i] != '0') rest = true;
      up = rest || (keep > 0 && (g.buf[keep - 1] - '0') % 2 == 1);
    }
  }
  const int n = keep < 0 ? 0 : keep;
  for (int i = n; i < g.before; ++i) g.buf[i] = '0';
  g.count = g.before;
  if (!up) return;
  int i = n - 1;
  for (; i >= 0 && g.buf[i] == '9'; --i) g.buf[i] = '0';
  if (i >= 0) {
    ++g.buf[i];
  } else {
    std::memmove(g.buf.data() + 1, g.buf.data(), static_cast<std::size_t>(g.count));
    g.buf[0] = '1';
    ++g.before;
    ++g.count;
  }
}

void put_infnan(std::string& out, double v, int w) {
  const bool nan = std::isnan(v);
  const bool neg = std::signbit(v);
  int nb = w;
  if (nb <= 0) nb = nan ? 3 : (neg ? 4 : 3);
  if (nb < 3) {
    out.append(static_cast<std::size_t>(nb), '*');
    return;
  }
  if (nan) {
    out.append(static_cast<std::size_t>(nb - 3), ' ');
    out += "NaN";
  } else if (neg) {
    if (nb == 3) {
      out += "***";
    } else if (nb > 8) {
      out.append(static_cast<std::size_t>(nb - 9), ' ');
      out += "-Infinity";
    } else {
      out.append(static_cast<std::size_t>(nb - 4), ' ');
      out += "-Inf";
    }
  } else if (nb > 7) {
    out.append(static_cast<std::size_t>(nb - 8), ' ');
    out += "Infinity";
  } else {
    out.append(static_cast<std::size_t>(nb - 3), ' ');
    out += "Inf";
  }
}

// Exponential forms: the significant digits needed. EN keeps 1 to 3 digits before the point
// on top of d, chosen from the exact decimal exponent of the value (17 significant digits
// identify a double, so that rounding never reaches the next power of ten).
int exp_precision(RealKind kind, double m, int d, int p) {
  switch (kind) {
    case RealKind::E:
    case RealKind::D:
      return p <= 0 ? d + p - 1 : d;
    case RealKind::ES:
      return d;
    case RealKind::EN: {
      if (m == 0.0) return d;
      char tmp[40];
      const char* end = std::to_chars(tmp, tmp + sizeof tmp, m, std::chars_format::scientific, 16).ptr;
      const char* e = static_cast<const char*>(std::memchr(tmp, 'e', static_cast<std::size_t>(end - tmp)));
      const int x = printed_exponent(e, end);
      const int before = x >= 0 ? x % 3 : (3 - (-x) % 3) % 3;
      return d + before;
    }
    case RealKind::F:
      break;
  }
  return d;
}

// One finite real in a field. `espec` is the number of exponent digits (<= 0: default),
// `p` the scale factor, `npad` trailing blanks added after the field (G's F form).
void put_real(std::string& out, double v, RealKind kind, int w, int d, int espec, int p, int npad = 0) {
  if (!std::isfinite(v)) {
    put_infnan(out, v, w + npad);
    return;
  }
  if (d < 0 || d > max_precision || w < 0) format_stop("unsupported width or digits in a real edit descriptor");
  const bool sign_bit = std::signbit(v);
  double m = std::fabs(v);
  bool zero = (m == 0.0);

  Digits g;
  int nbefore = 0, nzero = 0, nafter = d, e = 0;
  char expchar = 0;

  if (kind == RealKind::F) {
    const int precision = d + p;
    if (precision > max_precision) format_stop("too many digits in an F edit descriptor");
    if (precision >= 0) {
      fixed_digits(g, m, precision);
    } else {
      // A negative scale factor larger than d: round the printed digits (20 guard digits)
      // ourselves at the 10**-precision place, to nearest with ties to even.
      fixed_digits(g, m, precision + 20 > 0 ? precision + 20 : 0);
      round_digits(g, g.before + precision);
    }
    nbefore = g.before;
    if (p > 0) {
      nbefore += p;
    } else if (p < 0) {
      if (nbefore + p >= 0) {
        nbefore += p;
      } else {
        nzero = std::min(-(nbefore + p), d);
        nafter = d - nzero;
        nbefore = 0;
      }
    }
  } else {
    if (kind == RealKind::E || kind == RealKind::D) {
      if (p <= -d || p >= d + 2) format_stop("scale factor out of range for an E or D edit descriptor");
    }
    const int precision = exp_precision(kind, m, d, p);
    if (precision > max_precision) format_stop("too many digits in an E edit descriptor");
    exp_digits(g, m, precision);
    e = zero ? 0 : g.exponent + 1;
    switch (kind) {
      case RealKind::E:
      case RealKind::D:
        if (!zero) e -= p;
        if (p < 0) {
          nbefore = 0;
          nzero = -p;
          nafter = d + p;
        } else if (p > 0) {
          nbefore = p;
          nafter = d - p + 1;
        } else {
          nbefore = 0;
          nafter = d;
        }
        expchar = kind == RealKind::E ? 'E' : 'D';
        break;
      case RealKind::EN: {
        if (!zero) --e;
        int before = e >= 0 ? e % 3 : (3 - (-e) % 3) % 3;
        e -= before;
        nbefore = before + 1;
        nafter = d;
        expchar = 'E';
        break;
      }
      case RealKind::ES:
        if (!zero) --e;
        nbefore = 1;
        nafter = d;
        expchar = 'E';
        break;
      case RealKind::F:
        break;
    }
  }

  const char* digits = g.buf.data();
  int ndigits = g.count;
  if (kind == RealKind::F) {
    while (nbefore > 0 && ndigits > 0 && digits[0] == '0') {
      ++digits;
      --nbefore;
      --ndigits;
    }
  }

  // Exponent field: letter + sign + digits.
  int edigits = 0;
  if (expchar != 0) {
    int n = 1;
    for (int i = std::abs(e); i >= 10; i /= 10) ++n;
    if (espec <= 0) {
      if (e > 999 || e < -999) {
        edigits = -1;
      } else {
        edigits = 4;
        if (e > 99 || e < -99) {
          if (format_options.exponent_letter)
            edigits = 5;
          else
            expchar = ' ';
        }
      }
    } else {
      edigits = n > espec ? -1 : espec + 2;
    }
  }

  // A value that rounds to zero prints as zero, keeping the sign of the value.
  bool all_zero = true;
  for (int i = 0; i < ndigits; ++i)
    if (digits[i] != '0') {
      all_zero = false;
      break;
    }
  if (all_zero) zero = true;
  const bool minus = sign_bit;

  if (w == 0) {
    if (zero) {
      w = d + (minus ? 2 : 1) + (d == 0 ? 1 : 0);
    } else {
      w = nbefore + nzero + nafter + (minus ? 2 : 1);
      if (w == 1) w = 2;
    }
  }

  int nblanks = w - (nbefore + nzero + nafter + edigits + 1) - (minus ? 1 : 0);
  bool leadzero = false;
  if (nbefore == 0 && nblanks > 0) {
    leadzero = true;
    --nblanks;
  }
  if (nblanks < 0 || edigits == -1 || w == 1 || (w == 2 && minus)) {
    out.append(static_cast<std::size_t>(w + npad), '*');
    return;
  }

  // the field laid out in place: blanks (and G's trailing blanks) first, the rest over them
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w + npad), ' ');
  char* f = out.data() + at + nblanks;
  if (minus) *f++ = '-';
  if (leadzero) *f++ = '0';
  if (nbefore > 0) {
    const int n = std::min(nbefore, ndigits);
    f = std::copy_n(digits, n, f);
    f = std::fill_n(f, nbefore - n, '0');
    digits += n;
    ndigits -= n;
  }
  *f++ = '.';
  f = std::fill_n(f, nzero, '0');
  if (nafter > 0) {
    const int n = std::min(nafter, ndigits);
    f = std::copy_n(digits, n, f);
    f = std::fill_n(f, nafter - n, '0');
  }
  if (expchar != 0) {
    int ew = edigits;
    if (expchar != ' ') {
      *f++ = expchar;
      --ew;
    }
    // sign and the exponent's digits, zero-filled to ew characters
    char tmp[16];
    const char* end = std::to_chars(tmp, tmp + sizeof tmp, std::abs(e)).ptr;
    const int nd = static_cast<int>(end - tmp);
    *f++ = e < 0 ? '-' : '+';
    if (ew - 1 > nd) f = std::fill_n(f, ew - 1 - nd, '0');
    std::copy_n(tmp, nd, f);
  }
}

// 10**d the way the runtime computes it (repeated products), so that G chooses its form at
// exactly the same boundaries.
double power_of_ten(int d) {
  double r = 1.0;
  for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
  return d >= 0 ? r : 1.0 / r;
}

// Gw.dEe: the F form (with the exponent field left blank) when the value rounded to d
// significant digits lies in [0.1, 10**d), otherwise Ew.dEe. comp_d = 1 takes one digit
// off the E form (list-directed output).
void put_g(std::string& out, double v, int w, int d, int espec, int p, int comp_d) {
  if (!std::isfinite(v)) {
    put_infnan(out, v, w);
    return;
  }
  if (w <= 0 || d < 0) format_stop("G edit descriptor needs a positive width and digits");
  const double m = std::fabs(v);
  const double r = 0.5;
  const double exp_d = power_of_ten(d);
  const double r_sc = 1 - r / exp_d;
  const double low_limit = 0.1 * r_sc;
  if ((m > 0.0 && (m < low_limit || r >= exp_d - m)) || d == 0) {
    put_real(out, v, RealKind::E, w, d - comp_d, espec, p);
    return;
  }
  int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
  while (low <= high) {
    mid = (low + high) / 2;
    const double temp = power_of_ten(mid - 1) * r_sc;
    if (m < temp) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = espec <= 0 ? 4 : espec + 2;
  if (npad >= w) npad = w - 1;
  const int fd = m == 0.0 ? d - 1 : -(mid - d - 1);
  put_real(out, v, RealKind::F, w - npad, fd, -1, 0, npad);
}

// ---- Integers -----------------------------------------------------------------------------

void put_int(std::string& out, long long v, int w, int m) {
  if (m == 0 && v == 0) {
    out.append(static_cast<std::size_t>(w == 0 ? 1 : w), ' ');
    return;
  }
  const bool neg = v < 0;
  const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char tmp[24];
  const char* end = std::to_chars(tmp, tmp + sizeof tmp, a).ptr;
  const int digits = static_cast<int>(end - tmp);
  const int nsign = neg ? 1 : 0;
  if (w == 0) w = (digits < m ? m : digits) + nsign;
  const int nzero = digits < m ? m - digits : 0;
  const int nblank = w - (nsign + nzero + digits);
  if (nblank < 0) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w), ' ');
  char* p = out.data() + at + nblank;
  if (neg) *p++ = '-';
  p = std::fill_n(p, nzero, '0');
  std::copy_n(tmp, digits, p);
}

}  // namespace

// ---- Single edit descriptors -------------------------------------------------------------

void put_I(std::string& out, long long v, int w, int m) {
  if (w < 0 || (w > 0 && m > w)) format_stop("I edit descriptor with a negative width or more digits than its width");
  put_int(out, v, w, m);
}
void put_F(std::string& out, double v, int w, int d, int scale) {
  put_real(out, v, RealKind::F, w, d, -1, scale);
}
void put_E(std::string& out, double v, int w, int d, int e, int scale) {
  put_real(out, v, RealKind::E, w, d, e, scale);
}
void put_D(std::string& out, double v, int w, int d, int scale) {
  put_real(out, v, RealKind::D, w, d, -1, scale);
}
void put_ES(std::string& out, double v, int w, int d, int e) { put_real(out, v, RealKind::ES, w, d, e, 0); }
void put_EN(std::string& out, double v, int w, int d, int e) { put_real(out, v, RealKind::EN, w, d, e, 0); }
void put_G(std::string& out, double v, int w, int d, int e, int scale) { put_g(out, v, w, d, e, scale, 0); }

std::string fmt_I(long long v, int w, int m) {
  std::string s;
  put_I(s, v, w, m);
  return s;
}
std::string fmt_F(double v, int w, int d, int scale) {
  std::string s;
  put_F(s, v, w, d, scale);
  return s;
}
std::string fmt_E(double v, int w, int d, int e, int scale) {
  std::string s;
  put_E(s, v, w, d, e, scale);
  return s;
}
std::string fmt_D(double v, int w, int d, int scale) {
  std::string s;
  put_D(s, v, w, d, scale);
  return s;
}
std::string fmt_ES(double v, int w, int d, int e) {
  std::string s;
  put_ES(s, v, w, d, e);
  return s;
}
std::string fmt_EN(double v, int w, int d, int e) {
  std::string s;
  put_EN(s, v, w, d, e);
  return s;
}
std::string fmt_G(double v, int w, int d, int e, int scale) {
  std::string s;
  put_G(s, v, w, d, e, scale);
  return s;
}

// ---- Format text parser -------------------------------------------------------------------

namespace {

struct Parser {
  std::string_view s;
  std::size_t i = 0;
  FFormat& f;

  [[noreturn]] void fail(std::string_view why) const {
    format_stop(fmt::format("format error: {} at character {} of \"{}\"", why, i + 1, s));
  }
  void blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Next significant character (upper case), or '\0' at the end.
  char peek() {
    blanks();
    if (i >= s.size()) return '\0';
    const char c = s[i];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  bool digit_next() {
    const char c = peek();
    return c >= '0' && c <= '9';
  }
  // Unsigned number (blanks between digits are insignificant); -1 when none.
  int number() {
    if (!digit_next()) return -1;
    long long n = 0;
    while (digit_next()) {
      n = n * 10 + (s[i] - '0');
      if (n > 1000000) fail("number too large");
      ++i;
    }
    return static_cast<int>(n);
  }
  int required_number(std::string_view what) {
    const int n = number();
    if (n < 0) fail(fmt::format("{} expected", what));
    return n;
  }
  void add(const FNode& n) { f.nodes.push_back(n); }

  void literal(char quote) {
    ++i;  // opening quote
    FNode n;
    n.op = FNode::literal;
    n.text_begin = f.text.size();
    for (;;) {
      if (i >= s.size()) fail("unterminated character string");
      if (s[i] == quote) {
        if (i + 1 < s.size() && s[i + 1] == quote) {
          f.text += quote;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      f.text += s[i++];
    }
    n.text_size = f.text.size() - n.text_begin;
    add(n);
  }

  // Real descriptors: w.d, optionally Ee.
  void real_descriptor(FNode::Op op, int repeat, bool allow_zero_width, bool allow_exponent) {
    FNode n;
    n.op = op;
    n.repeat = repeat;
    n.w = required_number("field width");
    if (n.w == 0 && !allow_zero_width) fail("positive field width required");
    if (peek() != '.') fail("'.' and number of digits expected");
    ++i;
    n.d = required_number("number of digits");
    if (n.d > max_precision) fail("too many digits");
    if (allow_exponent && peek() == 'E') {
      const std::size_t save = i;
      ++i;
      if (digit_next()) {
        n.e = number();
        if (n.e == 0) fail("positive exponent width required");
      } else {
        i = save;  // an E descriptor without a comma before it
      }
    }
    add(n);
  }

  // Items up to the closing parenthesis of the current level (not consumed).
  void list(int depth) {
    for (;;) {
      char c = peek();
      if (c == '\0') fail("missing ')'");
      if (c == ')') return;
      if (c == ',') {
        ++i;
        continue;
      }
      const std::size_t start = i;
      bool negative = false;
      if (c == '-' || c == '+') {
        negative = c == '-';
        ++i;
        if (!digit_next()) fail("number expected after sign");
      }
      const int r = number();
      c = peek();
      if ((negative || s[start] == '+') && c != 'P') fail("a sign is only allowed before P");
      if (c == '\0') fail("missing ')'");
      if (c != '(' && c != '\'' && c != '"') ++i;
      switch (c) {
        case '(': {
          if (r == 0) fail("zero repeat count");
          if (depth >= max_group_depth) fail("groups nested too deeply");
          ++i;
          FNode open;
          open.op = FNode::group_open;
          open.repeat = r < 0 ? 1 : r;
          const std::size_t open_index = f.nodes.size();
          if (depth == 0) f.reversion = open_index;
          f.nodes.push_back(open);
          list(depth + 1);
          ++i;  // ')'
          FNode close;
          close.op = FNode::group_close;
          close.w = static_cast<int>(open_index);
          f.nodes[open_index].w = static_cast<int>(f.nodes.size());
          f.nodes.push_back(close);
          break;
        }
        case '\'':
        case '"':
          if (r >= 0) fail("repeat count before a character string");
          literal(c);
          break;
        case 'P': {
          if (r < 0) fail("scale factor expected before P");
          FNode n;
          n.op = FNode::scale;
          n.w = negative ? -r : r;
          add(n);
          break;
        }
        case 'X': {
          FNode n;
          n.op = FNode::skip;
          n.w = r < 0 ? 1 : r;
          add(n);
          break;
        }
        case '/': {
          if (r == 0) fail("zero repeat count");
          FNode n;
          n.op = FNode::slash;
          n.repeat = r < 0 ? 1 : r;
          add(n);
          break;
        }
        case 'B': {
          if (r >= 0) fail("repeat count before BN or BZ");
          FNode n;
          const char k = peek();
          if (k == 'N') {
            n.op = FNode::blank_null;
          } else if (k == 'Z') {
            n.op = FNode::blank_zero;
          } else {
            fail("BN or BZ expected");
          }
          ++i;
          add(n);
          break;
        }
        case ':': {
          if (r >= 0) fail("repeat count before ':'");
          FNode n;
          n.op = FNode::colon;
          add(n);
          break;
        }
        case 'H': {
          if (r <= 0) fail("character count expected before H");
          if (i + static_cast<std::size_t>(r) > s.size()) fail("Hollerith text runs past the end");
          FNode n;
          n.op = FNode::literal;
          n.text_begin = f.text.size();
          f.text.append(s.substr(i, static_cast<std::size_t>(r)));
          n.text_size = static_cast<std::size_t>(r);
          i += static_cast<std::size_t>(r);
          add(n);
          break;
        }
        case 'T': {
          if (r >= 0) fail("repeat count before T");
          FNode n;
          n.op = FNode::tab;
          const char k = peek();
          if (k == 'L' || k == 'R') {
            n.tab_kind = k == 'L' ? FNode::left : FNode::right;
            ++i;
          }
          n.w = required_number("tab position");
          if (n.tab_kind == FNode::to_column && n.w < 1) fail("tab position must be positive");
          add(n);
          break;
        }
        default: {
          if (r == 0) fail("zero repeat count");
          const int rep = r < 0 ? 1 : r;
          switch (c) {
            case 'I': {
              FNode n;
              n.op = FNode::I;
              n.repeat = rep;
              n.w = number();  // -1: "I" alone, default width
              if (peek() == '.') {
                ++i;
                n.d = required_number("minimum number of digits");
                if (n.w < 0) fail("field width expected before '.'");
                if (n.w > 0 && n.d > n.w) fail("more minimum digits than the field width");
              }
              add(n);
              break;
            }
            case 'F':
              real_descriptor(FNode::F, rep, true, false);
              break;
            case 'D':
              real_descriptor(FNode::D, rep, false, false);
              break;
            case 'G':
              real_descriptor(FNode::G, rep, false, true);
              break;
            case 'E': {
              const char k = peek();
              if (k == 'S') {
                ++i;
                real_descriptor(FNode::ES, rep, false, true);
              } else if (k == 'N') {
                ++i;
                real_descriptor(FNode::EN, rep, false, true);
              } else {
                real_descriptor(FNode::E, rep, false, true);
              }
              break;
            }
            case 'A': {
              FNode n;
              n.op = FNode::A;
              n.repeat = rep;
              n.w = number();
              if (n.w == 0) fail("positive width required for A");
              add(n);
              break;
            }
            default:
              --i;
              fail(fmt::format("unsupported edit descriptor '{}'", c));
          }
        }
      }
    }
  }
};

}  // namespace

FFormat parse_fortran_format(std::string_view format) {
  FFormat f;
  Parser p{format, 0, f};
  if (p.peek() != '(') p.fail("format must start with '('");
  ++p.i;
  p.list(0);
  ++p.i;
  if (p.peek() != '\0') p.fail("text after the closing ')'");
  for (std::size_t k = f.reversion; k < f.nodes.size(); ++k)
    if (f.nodes[k].op <= FNode::A) f.reverts_to_data = true;
  return f;
}

// ---- Record engine ------------------------------------------------------------------------

namespace {

struct Writer {
  std::string& out;
  std::vector<std::size_t>* starts;
  std::size_t rec_begin = 0;
  std::size_t pos = 0;  // column (0-based) in the current record
  std::string scratch;  // for output placed before the end of the record (after TL / T)

  std::size_t length() const { return out.size() - rec_begin; }

  void new_record() {
    out += '\n';
    rec_begin = out.size();
    pos = 0;
    if (starts != nullptr) starts->push_back(rec_begin);
  }
  // True when output can be appended to `out` directly (pending blanks written first).
  bool at_end() {
    const std::size_t len = length();
    if (pos < len) return false;
    out.append(pos - len, ' ');
    return true;
  }
  // Places text at the current column, replacing what a tab went back over.
  void place(std::string_view t) {
    if (at_end()) {
      out.append(t);
    } else {
      const std::size_t at = rec_begin + pos;
      const std::size_t over = std::min(t.size(), out.size() - at);
      out.replace(at, over, t);
    }
    pos += t.size();
  }
};

[[noreturn]] void item_stop(std::size_t index, std::string_view expected) {
  format_stop(fmt::format("output item {} does not suit its edit descriptor ({} expected)", index + 1, expected));
}

void put_item(std::string& out, const FNode& n, const FArg& a, std::size_t index, int scale) {
  if (n.op == FNode::A) {
    if (a.kind != FArg::text) item_stop(index, "text");
    if (n.w < 0) {
      out.append(a.s);
    } else {
      const std::size_t w = static_cast<std::size_t>(n.w);
      if (a.s.size() < w) {
        out.append(w - a.s.size(), ' ');
        out.append(a.s);
      } else {
        out.append(a.s.substr(0, w));
      }
    }
    return;
  }
  if (a.kind == FArg::text) item_stop(index, "a number");
  if (n.op == FNode::I) {
    const bool integral = a.kind != FArg::real || (std::isfinite(a.r) && std::fabs(a.r) < 9.2e18);
    const long long v = a.kind != FArg::real ? a.i : integral ? std::llround(a.r) : 0;
    // "I" without a width: 12 columns for a 4-byte value, 23 beyond (NaN and infinity too).
    const int w = n.w >= 0 ? n.w : (integral && v >= INT_MIN && v <= INT_MAX ? 12 : 23);
    if (!integral) {
      out.append(static_cast<std::size_t>(w > 0 ? w : 1), '*');
      return;
    }
    put_int(out, v, w, n.d);
    return;
  }
  const double v = a.kind == FArg::real ? a.r : static_cast<double>(a.i);
  switch (n.op) {
    case FNode::F:
      put_real(out, v, RealKind::F, n.w, n.d, -1, scale);
      break;
    case FNode::E:
      put_real(out, v, RealKind::E, n.w, n.d, n.e, scale);
      break;
    case FNode::D:
      put_real(out, v, RealKind::D, n.w, n.d, -1, scale);
      break;
    case FNode::ES:
      put_real(out, v, RealKind::ES, n.w, n.d, n.e, scale);
      break;
    case FNode::EN:
      put_real(out, v, RealKind::EN, n.w, n.d, n.e, scale);
      break;
    case FNode::G:
      put_g(out, v, n.w, n.d, n.e, scale, 0);
      break;
    default:
      break;
  }
}

}  // namespace

const FNode* next_node(FormatWalk& walk) {
  const std::vector<FNode>& nodes = walk.format->nodes;
  while (walk.pc < nodes.size()) {
    const FNode& n = nodes[walk.pc];
    if (n.op == FNode::group_open) {
      walk.groups[walk.depth++] = {walk.pc, n.repeat};
      ++walk.pc;
    } else if (n.op == FNode::group_close) {
      FormatWalk::Group& g = walk.groups[walk.depth - 1];
      if (--g.left > 0) {
        walk.pc = g.open + 1;
      } else {
        --walk.depth;
        ++walk.pc;
      }
    } else {
      ++walk.pc;
      return &n;
    }
  }
  return nullptr;
}

void revert(FormatWalk& walk) {
  walk.pc = walk.format->reversion;
  walk.depth = 0;
}

std::size_t column_after(const FNode& n, std::size_t pos) {
  const std::size_t w = static_cast<std::size_t>(n.w);
  if (n.op == FNode::skip || n.tab_kind == FNode::right) return pos + w;
  if (n.tab_kind == FNode::to_column) return w - 1;
  return pos > w ? pos - w : 0;
}

namespace {

// The record engine over `count` items, item k given by item_at(k) as an FArg, so that a
// list of numbers is written without a table of items.
template <class ItemAt>
void write_records(std::string& out, const FFormat& format, std::size_t count, ItemAt item_at,
                   std::vector<std::size_t>* record_starts) {
  Writer wr{out, record_starts, out.size(), 0, {}};
  if (record_starts != nullptr) record_starts->push_back(wr.rec_begin);

  FormatWalk walk{&format};
  std::size_t item = 0;
  int scale = 0;
  for (;;) {
    const FNode* n = next_node(walk);
    if (n == nullptr) {
      if (item == count) return;
      if (!format.reverts_to_data) format_stop("format has items left but no data edit descriptor to reuse");
      wr.new_record();
      revert(walk);
      continue;
    }
    switch (n->op) {
      case FNode::literal:
        wr.place(std::string_view(format.text).substr(n->text_begin, n->text_size));
        break;
      case FNode::skip:
      case FNode::tab:
        wr.pos = column_after(*n, wr.pos);
        break;
      case FNode::slash:
        for (int k = 0; k < n->repeat; ++k) wr.new_record();
        break;
      case FNode::colon:
        if (item == count) return;
        break;
      case FNode::scale:
        scale = n->w;
        break;
      case FNode::blank_null:
      case FNode::blank_zero:
        break;
      default:  // data descriptors
        for (int k = 0; k < n->repeat; ++k) {
          if (item == count) return;
          if (wr.at_end()) {
            const std::size_t before = out.size();
            put_item(out, *n, item_at(item), item, scale);
            wr.pos += out.size() - before;
          } else {
            wr.scratch.clear();
            put_item(wr.scratch, *n, item_at(item), item, scale);
            wr.place(wr.scratch);
          }
          ++item;
        }
        break;
    }
  }
}

template <class T>
void write_values(std::string& out, const FFormat& format, std::span<const T> values) {
  write_records(out, format, values.size(), [values](std::size_t k) { return farg(values[k]); }, nullptr);
}

}  // namespace

void fortran_write(std::string& out, const FFormat& format, std::span<const FArg> args,
                   std::vector<std::size_t>* record_starts) {
  write_records(out, format, args.size(), [args](std::size_t k) -> const FArg& { return args[k]; }, record_starts);
}

void fortran_write_list(std::string& out, const FFormat& format, std::span<const int> values) {
  write_values(out, format, values);
}

void fortran_write_list(std::string& out, const FFormat& format, std::span<const double> values) {
  write_values(out, format, values);
}

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// Parsed formats by their text. Emptied when it grows past a few hundred distinct texts
// (formats built at run time with varying widths would otherwise accumulate).
const FFormat& cached_format(std::string_view text) {
  thread_local std::unordered_map<std::string, FFormat, TextHash, std::equal_to<>> cache;
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  FFormat parsed = parse_fortran_format(text);
  if (cache.size() >= 512) cache.clear();
  return cache.emplace(std::string(text), std::move(parsed)).first->second;
}

std::size_t items_per_pass(const FFormat& format) {
  if (format.reversion != 0 || !format.reverts_to_data) return 0;
  std::array<std::size_t, max_group_depth + 1> times{};  // passes of each enclosing group
  times[0] = 1;
  std::size_t depth = 0, items = 0;
  for (const FNode& n : format.nodes) {
    if (n.op == FNode::group_open) {
      times[depth + 1] = times[depth] * static_cast<std::size_t>(n.repeat);
      ++depth;
    } else if (n.op == FNode::group_close) {
      --depth;
    } else if (n.op == FNode::scale) {
      if (items > 0) return 0;  // a pass would begin with the factor the one before set
    } else if (n.op <= FNode::A) {
      items += times[depth] * static_cast<std::size_t>(n.repeat);
    }
  }
  return items;
}

void fortran_write(std::string& out, std::string_view format, std::span<const FArg> args,
                   std::vector<std::size_t>* record_starts) {
  fortran_write(out, cached_format(format), args, record_starts);
}


std::vector<std::string> fortran_records(std::string_view format, std::span<const FItem> items) {
  std::vector<FArg> args;
  args.reserve(items.size());
  for (const FItem& it : items) args.push_back(farg(it));
  std::string out;
  std::vector<std::size_t> starts;
  fortran_write(out, format, args, &starts);
  std::vector<std::string> records;
  records.reserve(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 1 : out.size();
    records.emplace_back(out, starts[k], end - starts[k]);
  }
  return records;
}

// ---- List-directed output -----------------------------------------------------------------

void put_list_directed(std::string& out, std::span<const FArg> args) {
  bool previous_text = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const FArg& a = args[k];
    if (k == 0 || !(a.kind == FArg::text && previous_text)) out += ' ';
    switch (a.kind) {
      case FArg::integer:
        put_int(out, a.i, (a.i >= INT_MIN && a.i <= INT_MAX) ? 11 : 20, -1);
        break;
      case FArg::real:
        put_g(out, a.r, 25, 17, 3, 1, 1);
        break;
      case FArg::text:
        out.append(a.s);
        break;
    }
    previous_text = a.kind == FArg::text;
  }
}

std::string list_directed(std::span<const FItem> items) {
  std::vector<FArg> args;
  args.reserve(items.size());
  for (const FItem& it : items) args.push_back(farg(it));
  std::string out;
  put_list_directed(out, args);
  return out;
}

}  // namespace zan
