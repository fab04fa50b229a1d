// Small text helpers shared by both programs: upper-casing, trimming, and reading a word
// as one Fortran numeric field (an integer field, or a real field with no implied decimals).
#pragma once
#include <string>
#include <string_view>

namespace zan {

// The letter c in upper case when it is one of a-z; any other character as it is.
constexpr char upcase_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Letters a-z of the first n characters (all when n is omitted) to upper case.
void upcase(std::string& s, std::size_t n = std::string::npos);
std::string upcased(std::string_view s);

// Position (1-based) of the last non-blank character; 0 for an all-blank text.
std::size_t last_nonblank(std::string_view s);
// Number of characters before the first blank; the whole length when there is none.
std::size_t first_blank(std::string_view s);

std::string_view trim(std::string_view s);        // blanks and tabs off both ends
std::string_view trim_right(std::string_view s);  // blanks off the end
std::string_view trim_left(std::string_view s);   // blanks off the front

// The whole text read as an integer field: optional sign and digits, blanks ignored.
// False (value 0) for anything else, including an empty text. These two fields are the
// grammar of answers and words (common/word_to_number.hpp states it in full).
bool read_int_field(std::string_view s, long long& value);
// The whole text read as a real field: optional sign, digits with or without a decimal
// point, optional exponent (E, D or Q with optional sign, or a bare sign). Blanks ignored.
// False (value 0) for anything else, including an empty text and a number beyond the range
// of a double.
bool read_real_field(std::string_view s, double& value);

}  // namespace zan
