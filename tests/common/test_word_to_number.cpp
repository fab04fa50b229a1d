// Words of answers and data lines read as numbers: a word converts only when it is a whole,
// finite number of its kind, and a list-directed value takes the same numbers; the complaint
// names the word.
#include "common/word_to_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "common/list_read.hpp"
#include "common/text.hpp"

namespace {

struct WordCase {
  const char* word;
  std::optional<int> integer;   // none: refused as an integer
  std::optional<double> real;   // none: refused as a real
};

TEST(WordToNumber, OnlyWholeFiniteNumbersConvert) {
  const WordCase cases[] = {
      {"1.5E3", std::nullopt, 1500.0}, {"1.5d3", std::nullopt, 1500.0}, {"-0", 0, -0.0},
      {"+2", 2, 2.0},                  {"25  ", 25, 25.0},              {".5", std::nullopt, 0.5},
      {"1e-400", std::nullopt, 0.0},   {"9x.85", std::nullopt, std::nullopt},
      {"1x", std::nullopt, std::nullopt}, {"+", std::nullopt, std::nullopt},
      {"3*", std::nullopt, std::nullopt}, {"inf", std::nullopt, std::nullopt},
      {"-Infinity", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt}, {"-1d999", std::nullopt, std::nullopt},
      {"2147483648", std::nullopt, 2147483648.0}, {"", std::nullopt, std::nullopt},
  };
  for (const WordCase& c : cases) {
    int err_int = -1, err_real = -1;
    const int i = zan::word_to_int(c.word, err_int);
    const double r = zan::word_to_real(c.word, err_real);
    EXPECT_EQ(err_int, c.integer ? 0 : 1) << c.word;
    EXPECT_EQ(i, c.integer.value_or(0)) << c.word;
    EXPECT_EQ(err_real, c.real ? 0 : 1) << c.word;
    EXPECT_EQ(r, c.real.value_or(0.0)) << c.word;
    EXPECT_EQ(std::signbit(r), std::signbit(c.real.value_or(0.0))) << c.word;

    // the same word as a list-directed value, where "3*" is three null values instead
    const std::string_view word = zan::trim_right(c.word);
    if (word.empty() || word == "3*") continue;
    int li = -7;
    double lr = -7.0;
    EXPECT_EQ(zan::ld_read_text(word, li) == zan::ReadStatus::ok, c.integer.has_value()) << c.word;
    EXPECT_EQ(zan::ld_read_text(word, lr) == zan::ReadStatus::ok, c.real.has_value()) << c.word;
    EXPECT_EQ(li, c.integer.value_or(-7)) << c.word;
    EXPECT_EQ(lr, c.real.value_or(-7.0)) << c.word;
  }
}

TEST(WordToNumber, TheComplaintNamesTheWord) {
  EXPECT_EQ(zan::not_a_number("1x  ", zan::NumberKind::integer), "\"1x\" is not an integer");
  EXPECT_EQ(zan::not_a_number("inf", zan::NumberKind::real), "\"inf\" is not a finite number");
}

}  // namespace
