// Word-to-integer conversion shared by both programs' word readers: the word, without its
// trailing blanks, read as one integer field, with an error flag instead of a stop.
#pragma once
#include <string_view>

namespace zan {

// The word read as a 4-byte integer; err 1 and value 0 when it is not one (no message).
int word_to_int(std::string_view word, int& err);

}  // namespace zan
