// The three question shapes: a keyword, a counted list of numbers in their ranges, a file
// name. On the keyboard each refused answer gets its own complaint and the question again,
// and only the accepted answer is echoed; from a script a refusal ends the run in the way the
// question's refusal names (answer frame, fatal frame with its code, or the question's own
// keyboard complaint and a fatal stop).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/core/ask.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

using pre::pd;
using pre::WordBuf;
using testsupport::stop_of;

constexpr pre::Keyword models[] = {{"ZERO", 4, 0}, {"GREEN", 5, 1}};

// The complaint of a refused keyboard answer with no detail.
std::string complaint(const std::string& message) { return "\n *** " + message + "      Try Again!\n"; }

struct AskTest : pretest::PreTest {
  WordBuf wb;
  void SetUp() override {
    PreTest::SetUp();
    pd.MODE_TYPE = 2;
    ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "case_SOF.dat", zan::FileStatus::unknown));
  }
  std::string echo() const {
    zan::unit_flush(pre::unit_echo);
    return pretest::read_file(dir / "case_SOF.dat");
  }
  // The screen without the prompts ("Q" lines and the blank lines before them).
  std::string complaints() const {
    std::string s = screen.str(), out;
    for (std::size_t at = 0; (at = s.find(" *** ", at)) != std::string::npos; at = s.find('\n', at))
      out += "\n" + s.substr(at, s.find('\n', at) - at + 1);
    return out;
  }
  pre::KeywordQuestion infiltration() const {
    return {.prompt = {" ==> Q"},
            .keywords = models,
            .wrong_count = {"one word is needed"},
            .no_keyword = {"ZERO or GREEN"},
            .label = "// Infiltration"};
  }
};

TEST_F(AskTest, KeywordQuestionAsksUntilAWordOfItsTableComes) {
  pd.unit_in = pre::unit_keyboard;
  int seen = 0;
  pre::KeywordQuestion q = infiltration();
  q.accept = [&seen](const pre::Keyword& k) { return ++seen > 1 || pre::reject({"not yet " + std::string(k.key)}); };
  type("\nzero green\nGREE\nGReen\nGReen\n");
  EXPECT_EQ(pre::ask_keyword(wb, q).value, 1);
  EXPECT_EQ(complaints(), complaint("one word is needed") + complaint("one word is needed") + complaint("ZERO or GREEN") +
                              complaint("not yet GREEN"));
  EXPECT_EQ(echo(), "// Infiltration\nGReen\n");

  // any number of words from the fewest on, the keyword taken from the word the question names
  q = infiltration();
  q.min_words = 2;
  q.max_words = pre::any_count;
  q.word = 2;
  q.label = "";  // the answer line alone
  open_script("ZERO\nx zero y z\n");
  EXPECT_STREQ(stop_of([&] { pre::ask_keyword(wb, q); }).what(), "one word is needed");
  open_script("x zero y z\n");
  EXPECT_EQ(pre::ask_keyword(wb, q).value, 0);
  EXPECT_EQ(echo(), "// Infiltration\nGReen\nx zero y z\n");
}

// Every way of refusing, from a script: input_error's answer frame, the question's own
// keyboard complaint with its fatal stop, the fatal stop with a code even on the keyboard.
TEST_F(AskTest, RefusalsOfAScript) {
  pre::KeywordQuestion q = infiltration();
  open_script("bogus\n");
  const zan::Stop answer = stop_of([&] { pre::ask_keyword(wb, q); });
  EXPECT_EQ(answer.kind, zan::Stop::answer);
  EXPECT_STREQ(answer.what(), "ZERO or GREEN");

  q.wrong_count = {" Wrong input", " One entry is needed! Try again.", 7};
  open_script("zero zero\n");
  const zan::Stop own = stop_of([&] { pre::ask_keyword(wb, q); });
  EXPECT_EQ(own.kind, zan::Stop::fatal);
  EXPECT_STREQ(own.what(), " Wrong input");
  EXPECT_EQ(own.code, 7);
  pd.unit_in = pre::unit_keyboard;
  type("zero zero\nzero\n");
  EXPECT_EQ(pre::ask_keyword(wb, q).value, 0);
  EXPECT_TRUE(shown(" One entry is needed! Try again.\n"));

  q.no_keyword = {"0<latitude<90 is required!", {}, 3};
  type("bogus\n");
  const zan::Stop fatal = stop_of([&] { pre::ask_keyword(wb, q); });
  EXPECT_EQ(fatal.kind, zan::Stop::fatal);
  EXPECT_EQ(fatal.code, 3);
  EXPECT_EQ(echo(), "// Infiltration\nzero\n");
}

// Answers of a question of two whole numbers, the first 1 to 12, the second at least 1 (the
// last range stands for the numbers after it): the count, each word a number, each number in
// its range, in this order; an empty answer the question takes returns nothing, unechoed.
TEST_F(AskTest, CountedNumbersInTheirRanges) {
  const pre::NumbersQuestion q = {.prompt = {" ==> Q"},
                                  .count = 2,
                                  .max_words = 3,
                                  .wrong_count = {"two or three entries"},
                                  .not_a_number = {"MONTH DAY as numbers"},
                                  .ranges = {{1, 12, {"MONTH=1 to 12"}}, {.low = 1, .outside = {"DAY>0"}}},
                                  .label = "// Month Day",
                                  .empty_taken = true};
  pd.unit_in = pre::unit_keyboard;
  type("1\n1 2 3 4\n1.5 2\n13 2\n12 0\n12 31 ignored\n\n");
  EXPECT_EQ(pre::ask_ints(wb, q), (std::vector<int>{12, 31}));
  EXPECT_EQ(complaints(), complaint("two or three entries") + complaint("two or three entries") +
                              "\n *** MONTH DAY as numbers    \"1.5\" is not an integer Try Again!\n" +
                              complaint("MONTH=1 to 12") + complaint("DAY>0"));
  EXPECT_EQ(pre::ask_ints(wb, q), std::nullopt);
  EXPECT_EQ(echo(), "// Month Day\n12 31 ignored\n");

  // one real above 0, below 100 by the question's own check
  type("0\n150\n1.5\n");
  EXPECT_EQ(pre::ask_real(wb, {.prompt = {" ==> DT"},
                               .wrong_count = {"one value"},
                               .ranges = {{.low = pre::smallest_positive, .outside = {"DT above 0"}}},
                               .label = "// DT",
                               .accept = [](std::span<const double> dt) {
                                 return dt[0] < 100 || pre::reject({"DT below 100"});
                               }}),
            1.5);
}

TEST_F(AskTest, FileNameOfAnExistingFile) {
  pretest::write_file(dir / "series.dat", "1 2\n");
  std::filesystem::create_directory(dir / "folder");
  bool english = false;
  const pre::FileQuestion q = {.prompt = {" ==> FILE"},
                               .min_words = 2,
                               .max_words = 2,
                               .wrong_count = {"FILE UNIT"},
                               .too_long = "FileName too long!",
                               .missing = {"file does not exist"},
                               .label = "// File Unit",
                               .accept = [&english](const WordBuf& answer) {
                                 english = pre::key_match(pre::word(answer, 2), "EN", 2);
                                 return english || pre::key_match(pre::word(answer, 2), "SI", 2) ||
                                        pre::reject({"SI or EN"});
                               }};
  pd.unit_in = pre::unit_keyboard;
  type("series.dat\n" + std::string(301, 'a') + " SI\nnone.dat SI\nfolder SI\nseries.dat FT\n\"series.dat\" EN\n");
  EXPECT_EQ(pre::ask_file_name(wb, q), "series.dat");
  EXPECT_TRUE(english);
  EXPECT_EQ(complaints(), complaint("FILE UNIT") + complaint("FileName too long!") + complaint("file does not exist") +
                              complaint("file does not exist") + complaint("SI or EN"));
  EXPECT_EQ(echo(), "// File Unit\n\"series.dat\" EN\n");  // the answer line as given
}

}  // namespace
