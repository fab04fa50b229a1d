// The solver's word reader: comment and blank lines, separators, the word and comment
// limits, keyword abbreviations and the number conversions.
#include <gtest/gtest.h>

#include "common/word_to_number.hpp"
#include "solver/core/read_aline.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using soltest::SolverTest;
using soltest::write_file;

constexpr int unit_in = 45;

// The counters start at -1, which no test expects, so a value the reader failed to set shows up.
// The word list lives across calls of next(), as the end-of-file test needs.
struct WordReaderTest : SolverTest {
  sol::WordList words;
  int nw = -1, ieof = -1;
  void open(const std::string& text) {
    write_file(dir / "in.txt", text);
    ASSERT_TRUE(zan::unit_open(unit_in, dir / "in.txt", zan::FileStatus::old));
  }
  void next() { sol::read_aline(nw, words, unit_in, ieof); }
};

// Only the start of a line makes it a comment: a later // is a word, and two stars are data where
// three are not. Runs of separators give no empty words, so "1.5,,2" yields two.
TEST_F(WordReaderTest, LinesAndWordsTable) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } rows[] = {
      {"   // comment\nEXIT 3 4\n", {"EXIT", "3", "4"}},
      {"EXIT // 4\n", {"EXIT", "//", "4"}},
      {"*** three stars\n** two\n", {"**", "two"}},
      {"! bang\n\n   \n1.5,,2\n", {"1.5", "2"}},
      {"a\t\tb\n", {"a", "b"}},
      {"a ,\tb\n", {"a", "b"}},
      {"  left  adjusted  \n", {"left", "adjusted"}},
  };
  for (const auto& r : rows) {
    SetUp();
    open(r.text);
    next();
    EXPECT_EQ(ieof, 0) << r.text;
    ASSERT_EQ(nw, static_cast<int>(r.words.size())) << r.text;
    for (std::size_t k = 0; k < r.words.size(); ++k) EXPECT_EQ(words[k], r.words[k]) << r.text;
    // The slot after the last word must be blank, so a caller may look one past the count on a
    // short line.
    EXPECT_TRUE(words[r.words.size()].empty());
    TearDown();
  }
}

TEST_F(WordReaderTest, LongLinesAreCutAt300AndWordsAt120) {
  // 150 w, a blank, 148 x and the y fill columns 1 to 300, so TAIL is dropped. The second word has
  // 149 characters and loses its y at 120, hence the check of the y in the stored line.
  open(std::string(150, 'w') + " " + std::string(148, 'x') + "y" + "TAIL\n");
  next();
  ASSERT_EQ(nw, 2);
  EXPECT_EQ(words[0], std::string(120, 'w'));
  EXPECT_EQ(words[1].size(), 120u);  // the second word ends at column 300, then is cut at 120
  EXPECT_EQ(sol::word_reader.aline.size(), 300u);
  EXPECT_EQ(sol::word_reader.aline.back(), 'y');
}

// At the end of the file the count and words of the previous line remain, so a caller must test
// ieof before using them.
TEST_F(WordReaderTest, EndOfFileLeavesTheWordsAlone) {
  open("one two\n");
  next();
  next();
  EXPECT_EQ(ieof, 1);
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(words[1], "two");
  SetUp();
  open("");
  next();
  EXPECT_EQ(ieof, 1);
}

TEST_F(WordReaderTest, CommentLimitCountsOnlyCommentLines) {
  std::string text;
  // Even k adds a comment, odd k a comment and a blank line: 1000 comments, exactly the limit, and
  // 500 blanks that do not count.
  for (int k = 0; k < 1000; ++k) text += k % 2 ? "// c\n\n" : "! c\n";
  open(text + "data\n");
  next();
  EXPECT_EQ(words[0], "data");

  SetUp();
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "x_OUT.dat", zan::FileStatus::unknown));
  open(text + "\n*** one more\ndata\n");
  // No write_stop runs here, so the reader itself must have written the message before throwing.
  EXPECT_THROW(next(), zan::Stop);
  const std::string said = "\n *** Program is stopped due to following errors:\n"
                           "     more than 1000 comment lines are used in input file\n";
  EXPECT_EQ(screen.str(), said);
  zan::unit_close(zan::unit_summary);
  EXPECT_EQ(soltest::read_file(dir / "x_OUT.dat"), said);
}

TEST_F(WordReaderTest, FortyWordsPassAndTheFortyFirstStops) {
  std::string forty;
  for (int k = 0; k < 40; ++k) forty += "w ";
  // The blank after the fortieth word does not count as another word.
  open(forty + "\n" + forty + "extra\n");
  next();
  EXPECT_EQ(nw, 40);
  soltest::expect_stop([&] { next(); }, "more than 40 words in read_aline.f90", 1);
}

// A word matches when, ignoring case and trailing blanks, it is a leading part of the key with at
// least nmin characters.
TEST(MatchKeywordTest, AbbreviationsTable) {
  const struct {
    const char* word;
    const char* key;
    int nmin;
    bool match;
  } rows[] = {{"exi", "EXIT", 3, true},   {"Exit", "EXIT", 3, true}, {"EXIT", "EXIT", 3, true},
              {"ex", "EXIT", 3, false},   {"EXITS", "EXIT", 3, false}, {"exi", "EXIT", 4, false},
              {"", "EXIT", 1, false},     {" exit", "EXIT", 1, false}, {"wu", "WU", 2, true},
              {"w", "WU", 2, false},      {"nous", "NOUSE", 2, true}, {"mix", "MIXED", 3, true},
              {"mi", "MIXED", 3, false},  {"exit  ", "EXIT", 4, true}};
  for (const auto& r : rows) EXPECT_EQ(sol::match_keyword(r.word, r.key, r.nmin), r.match) << r.word << " " << r.key;
}

TEST_F(SolverTest, NumberConversions) {
  EXPECT_DOUBLE_EQ(sol::rread("25"), 25.0);
  EXPECT_DOUBLE_EQ(sol::rread("1.5E3"), 1500.0);
  EXPECT_DOUBLE_EQ(sol::rread("-2.5d-1"), -0.25);
  EXPECT_THROW(sol::rread("abc"), zan::Stop);
  EXPECT_EQ(screen.str(), "\n *** Error in reading input data\n     when RREAD tries to read WORD=abc\n");
  // Unlike rread, a failed conversion here does not throw: it returns 0, so only err tells it from
  // a real zero.
  int err = -1;
  EXPECT_EQ(zan::word_to_int("42", err), 42);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(zan::word_to_int("4.2", err), 0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(zan::word_to_int("99999999999", err), 0);
  EXPECT_EQ(err, 1);
}

}  // namespace
