// Line and word reader of the preprocessor and the text routines around it.
//
// wordrd reads an answer in one of two ways chosen by the reader mode:
//   mode % 100 != 3  sequential: the next line of the unit ("//" lines are comments)
//   3                keyword search: the control-file line that begins with the card key
//   100*id + 3       ... followed by the integer id
//   10000*id1 + 100*id2 + 3  ... followed by the integers id1 and id2
// Either way the answer is split at blanks, commas and tabs into at most 40 words; a
// double-quoted run is one word, and a "!" where a word would begin ends the line.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/word_to_number.hpp"

namespace pre {

inline constexpr int max_words = 40;          // words of one answer line
inline constexpr std::size_t line_length = 400;  // characters of an answer line
inline constexpr int max_comment_lines = 100;   // comment lines in a row before an answer

// Caller-owned result areas of the reader; the question driver owns one set.
struct WordBuf {
  std::array<std::string, max_words> words;            // the words, without quotes; word k at entry k-1 (see word)
  std::array<std::array<int, 2>, max_words> word_cols{};  // first and last column (1-based) of each word
  std::array<bool, max_words> quoted{};                // the word was given in double quotes
  int nwords = 0;                                      // words found, 0 to 40
};

// Word k of `wb`, counted from 1 as the file formats count the words of a line.
inline const std::string& word(const WordBuf& wb, int k) { return wb.words[static_cast<std::size_t>(k - 1)]; }

// Reads one answer into `wb`, pd.line_buf and pd.eof_flag (see the file comment). After a
// keyword search pd.line_buf holds the words after the card keyword and its ids, joined by
// single blanks, each word that the card quoted in its double quotes again, so that the
// line reads back as the same words.
void wordrd(int mode, std::string_view key, WordBuf& wb, int unit);

// Splits `text` (at most 400 characters) into words; returns true on overflow (a 41st word).
bool split_words(std::string_view text, WordBuf& wb);

// True when `word`, upper-cased, gives at least the first `nmin` letters of `key` and is
// not longer than the key; letters beyond nmin are not compared, and the word ends at its
// first blank (zan::keyword_match with the word's leading run compared over nmin places).
bool key_match(std::string_view word, std::string_view key, int nmin);
// True when the first n characters of a and b agree, letter case ignored.
bool str_eq_nocase(std::string_view a, std::string_view b, std::size_t n);

// The word read as an integer (real) field; err 1 and value 0 when it is not a number.
using zan::word_to_int;
using zan::word_to_real;

}  // namespace pre
