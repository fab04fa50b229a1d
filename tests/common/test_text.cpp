// Text helpers: words read as Fortran integer and real fields (signs, points, exponent
// letters, blanks, refusals), the lengths the word readers use, trimming and
// upper-casing of the first n characters.
#include <gtest/gtest.h>

#include "common/text.hpp"

namespace {

struct RealFieldCase {
  const char* text;
  bool ok;
  double value;
};

TEST(TextFields, RealFieldsReadLikeFortran) {
  const RealFieldCase cases[] = {
      {"15", true, 15.0},     {"1.5e3", true, 1500.0}, {"1.5D3", true, 1500.0}, {"-.5", true, -0.5},
      {"+4", true, 4.0},      {"5.", true, 5.0},       {"1.5+3", true, 1500.0}, {"2.5E-2", true, 0.025},
      {"1.5q1", true, 15.0},  {"", false, 0.0},        {"abc", false, 0.0},     {"1.5e", false, 0.0},
      {"1..5", false, 0.0},   {".", false, 0.0},       {"1,5", false, 0.0},     {"1.5e3x", false, 0.0},
      {"inf", false, 0.0},    {"-", false, 0.0},
      // beyond the range of a double: refused; below it: zero
      {"1e400", false, 0.0},  {"-1d999", false, 0.0},  {"1+999", false, 0.0},  {"1e-400", true, 0.0},
  };
  for (const RealFieldCase& c : cases) {
    double v = -99.0;
    EXPECT_EQ(zan::read_real_field(c.text, v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST(TextFields, IntegerFieldsRefusePointsAndExponents) {
  const struct {
    const char* text;
    bool ok;
    long long value;
  } cases[] = {{"12", true, 12},   {"-7", true, -7},    {"+3", true, 3},   {"12.0", false, 0},
               {"1e3", false, 0},  {"", false, 0},      {"-", false, 0},   {"1 2", true, 12},
               {"x1", false, 0},   {"99999999999999999999999", false, 0}};
  for (const auto& c : cases) {
    long long v = -99;
    EXPECT_EQ(zan::read_int_field(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(TextHelpers, LengthsAndTrimming) {
  EXPECT_EQ(zan::last_nonblank("ab  "), 2u);
  EXPECT_EQ(zan::last_nonblank("    "), 0u);
  EXPECT_EQ(zan::first_blank("abc def"), 3u);
  EXPECT_EQ(zan::first_blank(" abc"), 0u);
  EXPECT_EQ(zan::first_blank("abc"), 3u);
  EXPECT_EQ(zan::trim(" \tab c \t"), "ab c");
  EXPECT_EQ(zan::trim_left("  x "), "x ");
  EXPECT_EQ(zan::upcased("aZ-b9"), "AZ-B9");
  std::string s = "abcd";
  zan::upcase(s, 2);
  EXPECT_EQ(s, "ABcd");
}

}  // namespace
