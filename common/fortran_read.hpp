// Formatted input: READ(text, format) targets, one record read with edit descriptors the way
// the GNU Fortran runtime reads an internal file: I, F, E, D, ES, EN, G, A and Aw fields in
// fixed columns, nX, Tn, TLn, TRn, kP, BN and BZ, repeat counts and groups. Targets are the
// list-directed reader's (int, long long, double, text); nothing is allocated per field.
#pragma once
#include <span>
#include <string_view>

#include "common/fortran_format.hpp"
#include "common/list_read.hpp"

namespace zan {

// What a formatted read did. `items` targets were given a value; after an error or the end
// the failing target is targets[items] and it and the targets after it are left unchanged.
// error: a field that is not a number of its kind (letters, a second point, a bad exponent,
// TABs) or an integer beyond its target's range. end: the format asks for a second record
// ('/' or format reversion before every target has its value); one text has no more.
struct FReadResult {
  ReadStatus status = ReadStatus::ok;
  std::size_t items = 0;
  bool blank_number = false;  // a numeric field was all blank (or past the end of the text): read as 0
  bool non_finite = false;    // a real field read as infinity or NaN (also a number beyond the double range)
};

// Reads one record. Fields follow the runtime's input rules: a field past the end of the
// text is short (the text is padded with blanks, which count as nothing even under BZ);
// blanks inside a numeric field are ignored (BN, the default) or zeros (BZ); a real field
// without a decimal point has d implied decimals, and without an exponent it is divided by
// 10**k under kP; the exponent may be E, D or Q, or a bare sign ("1.5+3"), and the decimal
// exponent it gives (with the implied decimals) must lie within +-9999; Inf, Infinity and
// NaN (also "NaN(chars)") in any case, followed by blanks only. A under Aw gives w
// characters (blank-padded past the end of the text); A without a width takes the rest of
// the text. TLn stops at column 1. Reading stops as soon as every target has its value.
// A target that does not suit its descriptor (I: int or long long, the real descriptors:
// double, A: text), a numeric descriptor without a positive width, or a character string
// in the format is a programming error: Stop with format_error_code. Text fields always
// read, so the result of a read of text fields alone needs no check.
FReadResult fortran_read(std::string_view text, const FFormat& format, std::span<const LdTarget> targets);
FReadResult fortran_read(std::string_view text, std::string_view format, std::span<const LdTarget> targets);

template <class... T>
FReadResult ffread(std::string_view text, std::string_view format, T&... targets) {
  static_assert(sizeof...(T) > 0, "nothing to read");
  const LdTarget list[] = {LdTarget(&targets)...};
  return fortran_read(text, format, std::span<const LdTarget>(list, sizeof...(T)));
}

}  // namespace zan
