// Fortran-style formatted output: single edit descriptors (I, F, E, D, ES, EN, G), whole
// format texts (groups, repeat counts, literals, X/T positioning, '/', kP, format reversion)
// and list-directed output, character for character as the GNU Fortran runtime writes them.
// Writers of large files use the put_* functions, fortran_write and fortran_write_list, which
// append to a caller's buffer; the string-returning functions are conveniences on top of them.
// The parsed formats and their walk serve formatted input too (fortran_read.hpp).
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zan {

// Error code of the Stop thrown for a malformed format text, an item that does not suit its
// descriptor (text under a numeric descriptor or a number under A), or a format that has
// items left but no data descriptor in the part format reversion would reuse.
inline constexpr long format_error_code = 1;

// Deepest nesting of parenthesised groups a format text may use.
inline constexpr int max_group_depth = 32;

// One item of an output list.
using FItem = std::variant<long long, double, std::string>;

// An output item seen without copying (what the format engine consumes).
// A real item under I is rounded to the nearest integer (half away from zero; NaN, infinity
// and values beyond the long long range fill the field with '*'); an integer item under a
// real descriptor is converted to double. Text under a numeric descriptor, or a number under
// A, is a programming error (Stop).
struct FArg {
  enum Kind : unsigned char { integer, real, text };
  Kind kind = integer;
  long long i = 0;
  double r = 0;
  std::string_view s;
};

// The item for one argument; text is viewed, not copied, so the argument must outlive the
// FArg. char is a one-character text; bool is refused at compile time.
template <class T>
FArg farg(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    static_assert(!std::is_same_v<T, bool>, "logical items are not supported");
  } else if constexpr (std::is_same_v<T, char>) {
    return FArg{FArg::text, 0, 0.0, std::string_view(&v, 1)};
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return FArg{FArg::integer, static_cast<long long>(v), 0.0, {}};
  } else if constexpr (std::is_floating_point_v<T>) {
    return FArg{FArg::real, 0, static_cast<double>(v), {}};
  } else if constexpr (std::is_same_v<T, FItem>) {
    if (const auto* p = std::get_if<long long>(&v)) return FArg{FArg::integer, *p, 0.0, {}};
    if (const auto* p = std::get_if<double>(&v)) return FArg{FArg::real, 0, *p, {}};
    return FArg{FArg::text, 0, 0.0, std::get<std::string>(v)};
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "unsupported output item type");
    return FArg{FArg::text, 0, 0.0, std::string_view(v)};
  }
}

// The exponent of a real beyond 99 (or below -99) under a descriptor without an exponent
// width: the runtime drops the letter to keep the width (0.1000+101), which other programs
// cannot parse; the programs keep it, one character wider (0.1000E+101), and a field with no
// blank to spare fills with '*'. exponent_letter false gives the runtime's layout.
struct FormatOptions {
  bool exponent_letter = true;
};
inline FormatOptions format_options;

// ---- Single edit descriptors -------------------------------------------------------------
// w = field width (0 = minimal width for I0 and F0.d), d = digits after the decimal point,
// e = exponent digits (0 = the default form: two digits after the letter, three beyond 99,
// see FormatOptions), scale = the kP factor in effect.

std::string fmt_I(long long v, int w, int m = -1);  // Iw and Iw.m
std::string fmt_F(double v, int w, int d, int scale = 0);
std::string fmt_E(double v, int w, int d, int e = 0, int scale = 0);
std::string fmt_D(double v, int w, int d, int scale = 0);
std::string fmt_ES(double v, int w, int d, int e = 0);
std::string fmt_EN(double v, int w, int d, int e = 0);
std::string fmt_G(double v, int w, int d, int e = 0, int scale = 0);

// The same, appending to `out` (no allocation beyond the growth of `out`).
void put_I(std::string& out, long long v, int w, int m = -1);
void put_F(std::string& out, double v, int w, int d, int scale = 0);
void put_E(std::string& out, double v, int w, int d, int e = 0, int scale = 0);
void put_D(std::string& out, double v, int w, int d, int scale = 0);
void put_ES(std::string& out, double v, int w, int d, int e = 0);
void put_EN(std::string& out, double v, int w, int d, int e = 0);
void put_G(std::string& out, double v, int w, int d, int e = 0, int scale = 0);

// ---- Format texts -------------------------------------------------------------------------

// One step of a parsed format. Groups are kept flat: a group_open node holds the index of
// its group_close and the other way round.
struct FNode {
  enum Op : unsigned char {
    I, F, E, D, ES, EN, G, A,  // data descriptors (repeat = repeat count)
    literal,                   // text[text_begin, text_begin + text_size) of FFormat::text
    skip,                      // nX: n = w
    tab,                       // Tn (column w), TLn (w < 0: left), TRn (right): see kind
    slash,                     // '/' repeat times
    colon,                     // ':' stop here when no item is left
    scale,                     // kP: k = w
    group_open,                // repeat = repeat count, w = index of the matching close
    group_close,               // w = index of the matching open
    blank_null,                // BN: blanks in numeric input fields are ignored (no effect on output)
    blank_zero                 // BZ: blanks in numeric input fields are zeros (no effect on output)
  };
  enum TabKind : unsigned char { to_column, left, right };
  Op op = literal;
  TabKind tab_kind = to_column;
  int repeat = 1;
  int w = -1;  // width (-1 = not given), or the number of X/T, or k of kP, or a group link
  int d = -1;  // digits after the point, or m of Iw.m (-1 = not given)
  int e = 0;   // exponent digits of Ew.dEe (0 = not given)
  std::size_t text_begin = 0, text_size = 0;
};

// A parsed format text. Writers that use one format for many lines may keep one of these;
// the functions taking the text parse it through a per-thread cache keyed by the text
// (emptied when it passes 512 distinct texts).
struct FFormat {
  std::vector<FNode> nodes;      // without the outer parentheses
  std::string text;              // characters of the literal strings
  std::size_t reversion = 0;     // node where format reversion resumes (a group_open or 0)
  bool reverts_to_data = false;  // the part from `reversion` on holds a data descriptor
};

// Parses a format text such as "(1X,I5,1P,3E16.8)": descriptors I, Iw, Iw.m, Fw.d, Ew.d[Ee],
// Dw.d, ESw.d[Ee], ENw.d[Ee], Gw.d[Ee], A, Aw, nX, Tn, TLn, TRn, kP, BN, BZ, '/', ':', quoted
// and nH literals, repeat counts and nested groups (at most 32 deep); commas between items are
// optional; blanks and letter case are insignificant. "I" without a width writes 12
// columns (23 for a value beyond 4 bytes), the default width of compilers that accept it.
// Malformed text → Stop.
FFormat parse_fortran_format(std::string_view format);

// The parsed format of a text, from the per-thread cache (parsed on first use). The cache
// is emptied when it fills, so the reference is for use before the next call.
const FFormat& cached_format(std::string_view format);

// Steps through a parsed format for the record engines of output and input: group brackets
// (nesting and repeat counts) are taken care of, every other node is handed on in turn.
struct FormatWalk {
  struct Group {
    std::size_t open;  // index of the group_open node
    int left;          // repeats still to run, this one included
  };
  const FFormat* format = nullptr;
  std::size_t pc = 0;     // next node
  std::size_t depth = 0;  // groups open
  std::array<Group, max_group_depth + 1> groups{};
};

// The next node that is not a group bracket, or nullptr at the end of the format.
const FNode* next_node(FormatWalk& walk);
// Goes back to where format reversion resumes (the last top-level group, or the start).
void revert(FormatWalk& walk);
// The column (0-based) an nX, Tn, TLn or TRn node moves to from column `pos`; TL stops at
// the first column.
std::size_t column_after(const FNode& n, std::size_t pos);

// Appends the records that WRITE(unit, format) args would produce, joined by '\n' (no final
// newline). When record_starts is given, the offset in `out` of each record is appended to it.
void fortran_write(std::string& out, const FFormat& format, std::span<const FArg> args,
                   std::vector<std::size_t>* record_starts = nullptr);
void fortran_write(std::string& out, std::string_view format, std::span<const FArg> args,
                   std::vector<std::size_t>* record_starts = nullptr);
// The same for a list of numbers as the items (one WRITE of an array), with no table of items.
void fortran_write_list(std::string& out, const FFormat& format, std::span<const int> values);
void fortran_write_list(std::string& out, const FFormat& format, std::span<const double> values);

// The items one pass through the whole format takes, when a long list can be written as
// passes from the start of the format with nothing carried from one to the next (format
// reversion to the start, no scale factor set after a data item): then a list cut after
// any whole number of passes, and the pieces written one after the other on new records,
// gives the same records. 0 for other formats.
std::size_t items_per_pass(const FFormat& format);

// The parsed format of a format text through the per-thread cache; valid until the next
// text is parsed through it.
const FFormat& cached_format(std::string_view text);

// The records (lines) that WRITE(unit, format) items would produce. '/' and format
// reversion start new records.
std::vector<std::string> fortran_records(std::string_view format, std::span<const FItem> items);

// Same, records joined by '\n' (no final newline). Arguments: any integer type → long long,
// float/double → double, strings/char* → text.
template <class... A>
std::string ffmt(std::string_view format, const A&... args) {
  std::string out;
  if constexpr (sizeof...(A) == 0) {
    fortran_write(out, format, std::span<const FArg>());
  } else {
    const FArg list[] = {farg(args)...};
    fortran_write(out, format, std::span<const FArg>(list, sizeof...(A)));
  }
  return out;
}

// ---- List-directed output -----------------------------------------------------------------
// What WRITE(unit,*) items writes, for default (4-byte) INTEGER, DOUBLE PRECISION and
// character items: a blank before the first item, integers as I11 (I20 when the value needs
// 8 bytes), reals as 1PG25.17E3 (the E form with 16 digits after the point, the F form with
// its trailing blanks), text as is; one blank between items except between two consecutive
// text items. No items: an empty record. One record: gfortran does not wrap long ones.

void put_list_directed(std::string& out, std::span<const FArg> args);
std::string list_directed(std::span<const FItem> items);

template <class... A>
std::string ld_write(const A&... args) {
  std::string out;
  if constexpr (sizeof...(A) == 0) {
    put_list_directed(out, std::span<const FArg>());
  } else {
    const FArg list[] = {farg(args)...};
    put_list_directed(out, std::span<const FArg>(list, sizeof...(A)));
  }
  return out;
}

}  // namespace zan
