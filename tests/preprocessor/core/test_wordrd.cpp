// Line and word reader: splitting, comments, keyword search with ids, key_match and the
// word-to-number conversions.
#include <gtest/gtest.h>

#include "common/fatal.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

using pre::pd;
using pre::WordBuf;
using pretest::PreTest;
using testsupport::stop_of;

// The words are copied from a fresh buffer and cut at nwords, so a case sees neither leftovers of
// an earlier split nor the unused places of the buffer.
std::vector<std::string> split(const std::string& text, bool* overflow = nullptr) {
  WordBuf wb;
  const bool over = pre::split_words(text, wb);
  if (overflow) *overflow = over;
  return {wb.words.begin(), wb.words.begin() + wb.nwords};
}

// Runs of blanks, tabs and commas count as one separator, so "1,,3" gives two words and no empty
// one between them. A "!" starts a comment only where a word would start: "a!b" stays whole, while
// "a !b" ends after "a". Here "//" is an ordinary word; it is wordrd that skips such lines.
TEST(SplitWords, SeparatorsQuotesAndComments) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    V words;
  } cases[] = {
      {"1,,3", {"1", "3"}},
      {"a\t\tb , c", {"a", "b", "c"}},
      {"\"a b\"c", {"a b", "c"}},
      {"ab\"c d\"", {"ab", "c d"}},
      {"a!b", {"a!b"}},
      {"a !b", {"a"}},
      {"\"x ! y\" z", {"x ! y", "z"}},
      {"! note", {}},
      {"\t,, \t", {}},
      {"\"\"", {}},
      {"\"\" x y", {"x", "y"}},
      {"  // note", {"//", "note"}},
      {"/ /", {"/", "/"}},
      {"\"open quote to the end", {"open quote to the end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.text), c.words) << c.text;
}

TEST(SplitWords, ColumnsExcludeQuotes) {
  WordBuf wb;
  pre::split_words("ab \"c d\"", wb);
  ASSERT_EQ(wb.nwords, 2);
  // Columns count from 1 and include both ends. The opening quote stands in column 4, so the
  // second word runs from 5 to 7.
  EXPECT_EQ(wb.word_cols[0], (std::array<int, 2>{1, 2}));
  EXPECT_EQ(wb.word_cols[1], (std::array<int, 2>{5, 7}));
}

// Which words were given in quotes: a word right after a closing quote or before an
// opening one is plain; a word is quoted even when it needs no quotes; a later split leaves
// no mark behind.
TEST(SplitWords, QuotedWordsAreMarked) {
  WordBuf wb;
  // Six words come out: a b, c, ab, c d, x and open. The empty pair of quotes adds none, and the
  // quote left open still marks its word.
  pre::split_words("\"a b\"c ab\"c d\" \"\" \"x\" \"open", wb);
  ASSERT_EQ(wb.nwords, 6);
  EXPECT_EQ(std::vector<bool>(wb.quoted.begin(), wb.quoted.begin() + 6),
            (std::vector<bool>{true, false, false, true, true, true}));
  pre::split_words("a b", wb);
  // Place 3 lies beyond the two words of this split but was marked by the one before, so the marks
  // must be cleared past nwords too.
  EXPECT_FALSE(wb.quoted[0] || wb.quoted[1] || wb.quoted[3]);
}

TEST(SplitWords, FortyWordsFitTheFortyFirstOverflows) {
  std::string line;
  for (int i = 1; i <= 40; ++i) line += std::to_string(i) + " ";
  bool overflow = true;
  EXPECT_EQ(split(line, &overflow).size(), 40u);
  EXPECT_FALSE(overflow);
  // The word too many is dropped and reported by the return value; the first 40 stay usable.
  EXPECT_EQ(split(line + "41", &overflow).size(), 40u);
  EXPECT_TRUE(overflow);
}

TEST_F(PreTest, SequentialReadSkipsCommentsAndKeepsWordsOnBlankLines) {
  open_script("//\n//x no blank needed\nfirst 2\n\n! note\n");
  WordBuf wb;
  pre::wordrd(2, "00", wb, pre::unit_script);
  ASSERT_EQ(pd.eof_flag, 0);
  ASSERT_EQ(wb.nwords, 2);
  EXPECT_EQ(wb.words[0], "first");
  EXPECT_EQ(pd.line_buf, "first 2");

  // Since words[0] still holds "first" after a blank line, a caller has to go by nwords to see
  // that the answer is empty.
  pre::wordrd(2, "00", wb, pre::unit_script);  // blank line: empty answer, old words stay
  EXPECT_EQ(pd.eof_flag, 0);
  EXPECT_EQ(wb.nwords, 0);
  EXPECT_EQ(wb.words[0], "first");

  pre::wordrd(2, "00", wb, pre::unit_script);  // "!" line: empty answer, words blanked
  EXPECT_EQ(wb.nwords, 0);
  EXPECT_EQ(wb.words[0], "");

  // The end of the file is reported through eof_flag and does not stop the run; the caller decides
  // what follows.
  pre::wordrd(2, "00", wb, pre::unit_script);
  EXPECT_EQ(pd.eof_flag, 1);
}

TEST_F(PreTest, HundredCommentLinesPassTheHundredFirstStops) {
  std::string ok_script, bad_script;
  for (int i = 0; i < 100; ++i) ok_script += "// c\n";
  // Copied before the answer is added to ok_script, so this script has 101 comment lines ahead of
  // its answer.
  bad_script = ok_script + "// one more\nanswer\n";
  ok_script += "answer\n";
  WordBuf wb;
  open_script(ok_script);
  pre::wordrd(2, "00", wb, pre::unit_script);
  EXPECT_EQ(wb.words[0], "answer");

  open_script(bad_script);
  const zan::Stop s = stop_of([&] { pre::wordrd(2, "00", wb, pre::unit_script); });
  EXPECT_STREQ(s.what(), "No more than 100 comment lines allowed");
  EXPECT_EQ(s.code, 1);
}

TEST_F(PreTest, FortyFirstWordStopsWithCodeTwoSequentialAndOneAfterACard) {
  std::string words;
  for (int i = 1; i <= 41; ++i) words += "w ";
  WordBuf wb;
  // The same stop carries a code that tells the two ways of reading apart: 2 for the sequential
  // read (mode 2), 1 for the keyword search (mode 3).
  for (const auto& [script, mode, code] :
       {std::tuple{words + "\n", 2, 2L}, std::tuple{"CARD " + words + "\n", 3, 1L}}) {
    open_script(script);
    const zan::Stop s = stop_of([&] { pre::wordrd(mode, "CARD", wb, pre::unit_script); }, script);
    EXPECT_STREQ(s.what(), "more than 40 words detected in a single line; wordrd");
    EXPECT_EQ(s.code, code);
  }
}

TEST_F(PreTest, KeywordSearchFindsCardsByKeyAndIds) {
  open_script(
      "// BC 3 comment lines never match\n"
      "GRIDUNIT feet\n"
      "GRID mesh.2dm\n"
      "bc x INLET-Q\n"
      "BC 4 EXIT-H 10.0\n"
      "BC 3 INLET-Q \"my file.dat\"\n"
      "STR 2 5 WEIR\n"
      "STR 2 7 GATE\n");
  WordBuf wb;
  // Case is ignored and the key needs to match only the start of the card's name, so the order of
  // cards in the file decides between GRIDUNIT and GRID.
  pre::wordrd(3, "grid", wb, pre::unit_script);  // GRIDUNIT stands first and wins
  ASSERT_EQ(pd.eof_flag, 0);
  EXPECT_EQ(wb.nwords, 1);
  EXPECT_EQ(wb.words[0], "feet");

  // The mode packs the search and the id: 303 is 100 * 3 + 3, a keyword search (3) for id 3. The
  // card "bc x" has no number as its id and is passed over, as is BC 4. Key and id are taken off
  // before the words are returned.
  pre::wordrd(303, "BC", wb, pre::unit_script);
  ASSERT_EQ(pd.eof_flag, 0);
  ASSERT_EQ(wb.nwords, 2);
  EXPECT_EQ(wb.words[0], "INLET-Q");
  EXPECT_EQ(wb.words[1], "my file.dat");
  // The quote mark moves along with its word: the file name is fourth on the card but second once
  // BC and 3 are gone.
  EXPECT_EQ(wb.quoted[1], true);
  // the answer line keeps the quotes, so that its echo reads back as the same two words
  EXPECT_EQ(pd.line_buf, "INLET-Q \"my file.dat\"");

  // BC 4 stands above the BC 3 just found, so a search must not merely go on from where the last
  // one ended.
  pre::wordrd(403, "BC", wb, pre::unit_script);
  EXPECT_EQ(wb.words[0], "EXIT-H");
  EXPECT_EQ(pd.line_buf, "EXIT-H 10.0");

  pre::wordrd(503, "BC", wb, pre::unit_script);
  EXPECT_EQ(pd.eof_flag, 1);

  // With two ids the first is counted in ten thousands: 20703 asks for STR 2 7. STR 2 5 agrees in
  // the first id only and is passed over.
  pre::wordrd(10000 * 2 + 100 * 7 + 3, "STR", wb, pre::unit_script);
  ASSERT_EQ(pd.eof_flag, 0);
  EXPECT_EQ(pd.line_buf, "GATE");

  // a later search clears the flag left by a card that was missing
  pre::wordrd(3, "GRID", wb, pre::unit_script);
  EXPECT_EQ(pd.eof_flag, 0);

  // the unit stands after the card: a sequential read returns the next line
  pre::wordrd(403, "BC", wb, pre::unit_script);
  pre::wordrd(2, "00", wb, pre::unit_script);
  // A sequential read takes nothing off the line, so the card's name and id come back as words.
  EXPECT_EQ(wb.words[0], "BC");
  EXPECT_EQ(wb.words[1], "3");
}

TEST_F(PreTest, KeywordSearchKeepsTheValueAfterATab) {
  open_script("GRID\tmesh.2dm\n");
  WordBuf wb;
  pre::wordrd(3, "GRID", wb, pre::unit_script);
  ASSERT_EQ(wb.nwords, 1);
  EXPECT_EQ(wb.words[0], "mesh.2dm");
}

// A word matches when it is at least nmin letters long, no longer than the key, and equal to it in
// the first nmin letters, whatever the case. Letters after those are not compared: "consxy" passes
// for CONSTANT with 4, but "constants" is one letter too long.
TEST(KeyMatch, AbbreviationsDownToTheMinimum) {
  const struct {
    const char* word;
    const char* key;
    int nmin;
    bool match;
  } cases[] = {
      {"feet", "FEET", 4, true},   {"Feet", "FEET", 4, true},      {"fee", "FEET", 4, false},
      {"feets", "FEET", 4, false}, {"fee", "FEET", 3, true},       {"consxy", "CONSTANT", 4, true},
      {"constants", "CONSTANT", 4, false}, {"", "FEET", 1, false}, {"PART", "PART", 4, true},
      {"pa", "PART", 4, false},    {"Par", "PARTIAL", 3, true},
  };
  for (const auto& c : cases) EXPECT_EQ(pre::key_match(c.word, c.key, c.nmin), c.match) << c.word << " " << c.key;
  EXPECT_TRUE(pre::str_eq_nocase("weir1", "WEIR2", 4));
  EXPECT_FALSE(pre::str_eq_nocase("weir1", "WEIR2", 5));
}

// A refused word gives 0, which is also a valid number, so only err tells them apart. Each call
// sets err anew, and a good word after a bad one brings it back to 0.
TEST(WordToNumber, ValueAndErrorFlag) {
  int err = 0;
  EXPECT_EQ(pre::word_to_int("12", err), 12);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(pre::word_to_int("12.0", err), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(pre::word_to_int("abc", err), 0);
  EXPECT_EQ(err, 1);
  // All digits, but above 2147483647, the largest 32-bit int, so it is refused and not wrapped
  // round.
  EXPECT_EQ(pre::word_to_int("3000000000", err), 0);
  EXPECT_EQ(err, 1);
  EXPECT_DOUBLE_EQ(pre::word_to_real("12", err), 12.0);
  EXPECT_EQ(err, 0);
  // The Fortran exponent letter d is read like e: 1.5d3 is 1.5 * 1000.
  EXPECT_DOUBLE_EQ(pre::word_to_real("1.5d3", err), 1500.0);
  EXPECT_EQ(err, 0);
  EXPECT_DOUBLE_EQ(pre::word_to_real("abc", err), 0.0);
  EXPECT_EQ(err, 1);
  // beyond the range of a double: refused, not taken as infinity
  for (const char* word : {"1e400", "-1d999", "1+999"}) {
    // The word "1+999" has an exponent without a letter, another Fortran form, and must meet the
    // same range test.
    EXPECT_DOUBLE_EQ(pre::word_to_real(word, err), 0.0) << word;
    EXPECT_EQ(err, 1) << word;
  }
}

}  // namespace
