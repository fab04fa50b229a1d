// The solver's word reader: the next data line of a free-format text file cut into words,
// a keyword test that accepts abbreviations, and word-to-number conversions. Comment lines
// begin with "//", "!" or "***" after leading blanks; blank lines are skipped.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/word_split.hpp"

namespace sol {

inline constexpr int max_line_words = 40;            // words of one data line
inline constexpr std::size_t aline_length = 300;     // characters of a data line
inline constexpr std::size_t word_length = 120;      // characters kept of a word
inline constexpr std::size_t keyword_word_length = 160;  // characters of a word a keyword test looks at
inline constexpr int max_comment_lines = 1000;       // comment lines in a row before a data line

using WordList = std::array<std::string, max_line_words>;

// The reader's shared buffers: the last data line, left-adjusted, and its words.
struct WordReaderData {
  std::string aline;
  WordList word_list;
  std::string line_read;  // the line read last as it stands in the file (kept to reuse its storage)
};

inline WordReaderData word_reader;

// Reads to the next data line of `unit` and splits it at blanks, commas and TABs into
// `words` (nw of them; the rest blank). ieof = 1 at the end of the file, leaving nw and
// words as they were.
void read_aline(int& nw, WordList& words, int unit, int& ieof);

// True for a comment line ("//", "!" or "***" first, the line already left-adjusted).
bool is_comment_line(std::string_view line);

// Calls take(word) for every word of the line, words being cut at blanks, commas and TABs.
template <class Take>
void for_each_word(std::string_view line, Take take) {
  zan::walk_words(line, zan::WordRules::plain, zan::no_word_limit,
                  [&](zan::WordPlace w) { take(line.substr(w.first, w.size)); });
}

// Splits one line at blanks, commas and TABs into `words` as read_aline does.
void split_aline(std::string_view line, int& nw, WordList& words);

// True when `word`, upper-cased, is a prefix of `key` (upper case) of at least nmin
// characters and not longer than the key; every character of the word (up to its trailing
// blanks, leading blanks included) is compared (zan::keyword_match).
bool match_keyword(std::string_view word, std::string_view key, int nmin);

inline constexpr int no_unit = -1;

// The word read as a real field with no implied decimals ("25" gives 25.0); a word that is
// not a whole, finite number stops the run with the reader's message (the grammar of
// zan::word_to_real), which names the file and the line when the word comes from the line
// of `unit` read last.
double rread(std::string_view word, int unit = no_unit);
// The word read as an integer (zan::word_to_int); a word that is not one stops the run as
// rread does.
int iread(std::string_view word, int unit = no_unit);

}  // namespace sol
