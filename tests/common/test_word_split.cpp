// The shared word splitter: the same lines under the solver's plain rules and the
// preprocessor's quoted rules, the places it gives, and where a word beyond the table
// counts as an overflow.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/word_split.hpp"

namespace {

using Words = std::vector<std::string>;

struct Split {
  Words words;
  bool overflow = false;
};

template <std::size_t N = 40>
Split split(std::string_view line, zan::WordRules rules) {
  std::array<zan::WordPlace, N> places;
  const zan::LineWords found = zan::split_line(line, rules, places);
  Split s{{}, found.overflow};
  for (std::size_t k = 0; k < found.count; ++k) s.words.emplace_back(line.substr(places[k].first, places[k].size));
  return s;
}

TEST(WordSplit, PlainAndQuotedRulesOnTheSameLines) {
  const struct {
    const char* line;
    Words plain, quoted;
  } cases[] = {
      {"ND 1,,2.5\t\t3 ", {"ND", "1", "2.5", "3"}, {"ND", "1", "2.5", "3"}},
      {"NS 1 -4 \"in flow\"", {"NS", "1", "-4", "\"in", "flow\""}, {"NS", "1", "-4", "in flow"}},
      {"1 ! note", {"1", "!", "note"}, {"1"}},
      {"a!b \"\" c", {"a!b", "\"\"", "c"}, {"a!b", "c"}},
      {"ab\"c d\"e", {"ab\"c", "d\"e"}, {"ab", "c d", "e"}},
      {"\"unclosed, to the end  ", {"\"unclosed", "to", "the", "end"}, {"unclosed, to the end"}},
      {"x \"", {"x", "\""}, {"x", ""}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.line, zan::WordRules::plain).words, c.plain) << c.line;
    EXPECT_EQ(split(c.line, zan::WordRules::quoted).words, c.quoted) << c.line;
  }
}

TEST(WordSplit, PlacesCountFromZeroWithoutTheQuotes) {
  std::array<zan::WordPlace, 4> places;
  const zan::LineWords found = zan::split_line(" E3T,\"a b\"", zan::WordRules::quoted, places);
  ASSERT_EQ(found.count, 2u);
  EXPECT_EQ(places[0].first, 1u);
  EXPECT_EQ(places[0].size, 3u);
  EXPECT_EQ(places[1].first, 6u);
  EXPECT_EQ(places[1].size, 3u);
}

// The table holds three words: a fourth that begins overflows, however it begins; an empty
// pair of quotes or a "!" after the third word is no word.
TEST(WordSplit, AWordBeyondTheTableOverflows) {
  const struct {
    const char* line;
    zan::WordRules rules;
    bool overflow;
  } cases[] = {
      {"a b c", zan::WordRules::plain, false},
      {"a b c d", zan::WordRules::plain, true},
      {"a b c\"d\"", zan::WordRules::quoted, true},
      {"a b c \"d\"", zan::WordRules::quoted, true},
      {"a b c \"\"", zan::WordRules::quoted, true},
      {"a b c ! d", zan::WordRules::quoted, false},
      {"a \"\" b c", zan::WordRules::quoted, false},
  };
  for (const auto& c : cases) {
    const Split s = split<3>(c.line, c.rules);
    EXPECT_EQ(s.overflow, c.overflow) << c.line;
    EXPECT_EQ(s.words.size(), 3u) << c.line;
  }
}

}  // namespace
