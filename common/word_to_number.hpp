// Word-to-number conversion of both programs' word readers: an answer, or a word of a data
// line, read as one Fortran numeric field as wide as the word, with an error flag instead of
// a stop; the caller decides whether a bad word is fatal.
#pragma once
#include <string>
#include <string_view>

namespace zan {

// What a word may hold. Its trailing blanks are dropped and any other blank in it is ignored
// (the quoted answer "1 5" reads as 15); the whole rest is the number.
//   integer  [sign] digits, within the 4-byte range; "1.0", "1e3" and "" are errors.
//   real     [sign] mantissa [exponent]. The mantissa is digits with or without one decimal
//            point, at least one digit ("5", "5.", ".5"); the exponent is a letter E, D or Q
//            in either case with an optional sign and at least one digit, or a sign and digits
//            alone ("1.5e3", "1.5D+3" and "1.5+3" are 1500). A number beyond the range of a
//            double is an error, one below the smallest double reads as 0. There is no Inf or
//            NaN, no repeat count and no separator: "1,5" and "2*3" are errors.
// So a word that converts is a whole, finite number of its kind. The list-directed records
// of common/list_read.hpp hold the same numbers; there a blank, a comma or a slash ends a
// value, "r*value" repeats it and a null value leaves its target as it was.

// The word read as a 4-byte integer; err 1 and value 0 when it is not one (no message).
int word_to_int(std::string_view word, int& err);
// The word read as a real field with no implied decimals ("25" gives 25.0); err 1 and value
// 0 when it is not a number (no message).
double word_to_real(std::string_view word, int& err);

// The kind of number a word or a value was read as.
enum class NumberKind { integer, real };

// The complaint about a word that did not convert, for the readers' messages:
// "1x" is not an integer / "inf" is not a finite number.
std::string not_a_number(std::string_view word, NumberKind kind);

}  // namespace zan
