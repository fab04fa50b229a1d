// The word splitter of both programs' word readers: a line is cut into words at blanks,
// commas and tabs (a run of them separates two words once; no empty words). The
// preprocessor's rules add two marks: a double-quoted run is one word without its quotes,
// and a "!" where a word would begin ends the line. Each reader keeps its own line length,
// word count and comment lines; this gives the places of the words, copying nothing.
#pragma once
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace zan {

enum class WordRules {
  plain,  // separators only (the solver's data lines)
  quoted  // double quotes group, "!" between words ends the line (the preprocessor's answers)
};

// Where a word stands in its line.
struct WordPlace {
  std::size_t first = 0;  // position (from 0) of its first character
  std::size_t size = 0;   // its characters; 0 for a quote opened at the end of the line
  bool quoted = false;    // it was given in double quotes (quoted rules)
};

inline constexpr std::size_t no_word_limit = std::numeric_limits<std::size_t>::max();

inline bool is_word_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// Calls take(WordPlace) for each word of `line` as the word ends, in order. Trailing blanks
// are ignored and the end of the line acts as one more blank. With the quoted rules: a
// double quote where a word would begin opens a quoted word at the next character, which a
// double quote closes (separators and "!" inside it are characters of the word); an empty
// pair of quotes is no word; a double quote inside a plain word ends it and opens a quoted
// word; a quoted word without its closing quote takes the rest of the line; a "!" where a
// word would begin ends the scan ("!" inside a word is an ordinary character).
// Returns true, after `max_words` words, when one more word begins (the scan stops there);
// no_word_limit walks every word.
template <class Take>
bool walk_words(std::string_view line, WordRules rules, std::size_t max_words, Take take) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  const char* const c = line.data();
  const bool quoted_rules = rules == WordRules::quoted;
  std::size_t words = 0;
  std::size_t i = 0;
  for (;;) {
    // between words
    while (i < n && is_word_separator(c[i])) ++i;
    if (i == n || (quoted_rules && c[i] == '!')) return false;
    if (words == max_words) return true;
    if (!quoted_rules || c[i] != '"') {
      const std::size_t start = i;
      while (i < n && !is_word_separator(c[i]) && !(quoted_rules && c[i] == '"')) ++i;
      take(WordPlace{start, i - start});
      ++words;
      if (i == n || c[i] != '"') continue;
      if (words == max_words) return true;  // a quote right after a plain word opens the next word
    }
    // a quoted word opened at c[i]
    const std::size_t start = ++i;
    if (i < n && c[i] == '"') {  // an empty pair of quotes
      ++i;
      continue;
    }
    while (i < n && c[i] != '"') ++i;
    if (i == n) {  // no closing quote: the rest of the line
      take(WordPlace{start, n - start, true});
      return false;
    }
    take(WordPlace{start, i - start, true});
    ++words;
    ++i;
  }
}

// The places of at most places.size() words of `line`.
struct LineWords {
  std::size_t count = 0;  // words found
  bool overflow = false;  // one more word began after places.size() (the scan stopped there)
};
LineWords split_line(std::string_view line, WordRules rules, std::span<WordPlace> places);

}  // namespace zan
