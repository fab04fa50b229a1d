// Formatted input checked against what the GNU Fortran runtime reads: every case of
// tests/data/fortran-io/formatted-read.txt, and a table of further cases in the same layout
// (blanks and signs, exponents and their range, scale factors, infinity and NaN, integer
// ranges, positioning, records) whose results came from small gfortran programs; then what
// the runtime cannot show: text targets, the result flags, and formats unfit for input.
#include "common/fortran_read.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "tests/common/fortran_io_fixture.hpp"

namespace {

using fortraniotest::data_dir;

// Checks one case written as: format TAB "text" TAB ios=N, then name=value for every item
// in READ order (i j m integers, k an 8-byte integer, x y reals as ES24.16E3, Infinity or
// NaN, s text between quotes, last on the line). -7 marks an item the read leaves unchanged.
void check_case(const std::string& line) {
  SCOPED_TRACE(line);
  const std::size_t tab = line.find('\t');
  const std::size_t ios_at = line.rfind("\tios=");
  ASSERT_TRUE(tab != std::string::npos && ios_at != std::string::npos && ios_at > tab + 2);
  const std::string format = line.substr(0, tab);
  const std::string text = line.substr(tab + 2, ios_at - tab - 3);  // without the quotes
  char* rest = nullptr;
  const long ios = std::strtol(line.c_str() + ios_at + 5, &rest, 10);

  int ints[3] = {-7, -7, -7};
  long long wide = -7;
  double reals[2] = {-7, -7};
  std::string str = "-7";
  std::vector<zan::LdTarget> targets;
  std::vector<std::string> expected;
  for (const char* p = rest; *p != '\0';) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char name = *p;
    p += 2;  // name and '='
    if (name == 's') {
      const std::string_view v(p);
      expected.emplace_back(v.substr(1, v.size() - 2));
      targets.emplace_back(&str);
      break;
    }
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end != ' ' && *end != '\0') ++end;
    expected.emplace_back(p, end);
    p = end;
    switch (name) {
      case 'i': targets.emplace_back(&ints[0]); break;
      case 'j': targets.emplace_back(&ints[1]); break;
      case 'm': targets.emplace_back(&ints[2]); break;
      case 'k': targets.emplace_back(&wide); break;
      case 'x': targets.emplace_back(&reals[0]); break;
      case 'y': targets.emplace_back(&reals[1]); break;
      default: FAIL() << "unknown item " << name;
    }
  }
  ASSERT_FALSE(targets.empty());

  const zan::FReadResult r = zan::fortran_read(text, format, targets);
  const zan::ReadStatus status =
      ios == 0 ? zan::ReadStatus::ok : ios < 0 ? zan::ReadStatus::end : zan::ReadStatus::error;
  EXPECT_EQ(r.status, status);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const std::string& want = expected[k];
    if (const auto* p = std::get_if<int*>(&targets[k])) {
      EXPECT_EQ(**p, std::stoi(want)) << "item " << k + 1;
    } else if (const auto* q = std::get_if<long long*>(&targets[k])) {
      EXPECT_EQ(**q, std::stoll(want)) << "item " << k + 1;
    } else if (const auto* s = std::get_if<std::string*>(&targets[k])) {
      EXPECT_EQ(**s, want) << "item " << k + 1;
    } else {
      const double v = *std::get<double*>(targets[k]);
      const double w = std::strtod(want.c_str(), nullptr);  // Infinity and NaN too
      if (std::isnan(w)) {
        EXPECT_TRUE(std::isnan(v)) << "item " << k + 1;
      } else {
        EXPECT_EQ(v, w) << "item " << k + 1;
        EXPECT_EQ(std::signbit(v), std::signbit(w)) << "item " << k + 1;
      }
    }
  }
}

TEST(FortranRead, FormattedReadTableFromGfortran) {
  std::ifstream in(data_dir + "formatted-read.txt");
  ASSERT_TRUE(in.good());
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    check_case(line);
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

TEST(FortranRead, FurtherCasesFromGfortran) {
  const char* const cases[] = {
      // signs and blanks in integer fields; the integer ranges of the targets
      "(I5)\t\"  - 3\"\tios=0 i=-3",
      "(I5)\t\"+ 1  \"\tios=0 i=1",
      "(I5)\t\"-    \"\tios=5010 i=-7",
      "(BZ,I5)\t\"-    \"\tios=0 i=0",
      "(I5)\t\"3 -  \"\tios=5010 i=-7",
      "(I5)\t\"1e2\"\tios=5010 i=-7",
      "(I5)\t\"\t12\"\tios=5010 i=-7",
      "(BZ,I5)\t\"12   \"\tios=0 i=12000",
      "(BZ,I5)\t\"12\"\tios=0 i=12",
      "(BZ,I3,BN,I3)\t\"1 21 2\"\tios=0 i=102 j=12",
      "(I12)\t\"  2147483647\"\tios=0 i=2147483647",
      "(I12)\t\"  2147483648\"\tios=5011 i=-7",
      "(I12)\t\" -2147483648\"\tios=0 i=-2147483648",
      "(I12)\t\" -2147483649\"\tios=5011 i=-7",
      "(I20)\t\" 9223372036854775807\"\tios=0 k=9223372036854775807",
      "(I20)\t\" 9223372036854775808\"\tios=5011 k=-7",
      // zeros, signs and points without digits
      "(F5.0)\t\"-    \"\tios=0 x= 0.0000000000000000E+000",
      "(F5.0)\t\" -0  \"\tios=0 x=-0.0000000000000000E+000",
      "(F5.0)\t\"  .  \"\tios=0 x= 0.0000000000000000E+000",
      "(F5.2)\t\"  E5 \"\tios=0 x= 0.0000000000000000E+000",
      "(F30.3)\t\"   - 1.5\"\tios=0 x=-1.5000000000000000E+000",
      "(F30.3)\t\"   1 . 5\"\tios=0 x= 1.5000000000000000E+000",
      "(F30.3)\t\"   e\"\tios=5010 x=-7",
      // exponents: implied decimals still apply, blanks, letters, and what is refused
      "(F8.2)\t\"  15E2  \"\tios=0 x= 1.5000000000000000E+001",
      "(F8.2)\t\"  1.5Q2 \"\tios=0 x= 1.5000000000000000E+002",
      "(F8.2)\t\"  1.5E 2\"\tios=0 x= 1.5000000000000000E+002",
      "(F30.3)\t\"   1.5e3 4\"\tios=0 x= 1.5000000000000001E+034",
      "(BZ,E9.2)\t\"  1.5E 2 \"\tios=0 x= 1.5000000000000000E+020",
      "(BZ,F8.2)\t\"  1.5E+ \"\tios=0 x= 1.5000000000000000E+000",
      "(BZ,F8.2)\t\"1.5E2   \"\tios=0 x=Infinity",
      "(F8.2)\t\"  1.5E  \"\tios=5010 x=-7",
      "(F8.2)\t\"  1.5E+ \"\tios=5010 x=-7",
      "(BZ,F8.2)\t\"  1.5E  \"\tios=5010 x=-7",
      "(F8.2)\t\" 1.5.2  \"\tios=5010 x=-7",
      "(F8.2)\t\"  1,5   \"\tios=5010 x=-7",
      "(F8.2)\t\"1.5e3e2 \"\tios=5010 x=-7",
      "(F8.2)\t\"1.5--3  \"\tios=5010 x=-7",
      "(F8.3)\t\"1.5\t\"\tios=5010 x=-7",
      "(F12.4)\t\"  1.2345E1.2\"\tios=5010 x=-7",
      // the decimal exponent (implied decimals included) may not pass 9999
      "(F30.3)\t\"   1e10002\"\tios=0 x=Infinity",
      "(F30.3)\t\"   1e10003\"\tios=5010 x=-7",
      "(F30.3)\t\"   1e-9996\"\tios=0 x= 0.0000000000000000E+000",
      "(F30.3)\t\"   1e-9997\"\tios=5010 x=-7",
      "(F30.3)\t\"   1.e0009999\"\tios=0 x=Infinity",
      "(F30.3)\t\"   1e99999999999\"\tios=5010 x=-7",
      "(F30.3)\t\"   1.0e-400\"\tios=0 x= 0.0000000000000000E+000",
      "(F30.3)\t\"   -1.0e-400\"\tios=0 x=-0.0000000000000000E+000",
      "(F30.3)\t\"   4.9e-324\"\tios=0 x= 4.9406564584124654E-324",
      "(F60.3)\t\"   123456789012345678901234567890123456789012345678901234\"\tios=0 x= 1.2345678901234569E+050",
      // the scale factor divides a field without an exponent only
      "(1PF10.3)\t\"     12345\"\tios=0 x= 1.2344999999999999E+000",
      "(1PF10.3)\t\"    1.2345\"\tios=0 x= 1.2345000000000000E-001",
      "(-2PF10.3)\t\"    1.2345\"\tios=0 x= 1.2345000000000000E+002",
      "(2PE12.4)\t\"       12345\"\tios=0 x= 1.2345000000000000E-002",
      "(2PE12.4)\t\"   1.2345E01\"\tios=0 x= 1.2345000000000001E+001",
      "(2P,F10.3,0P)\t\"     12345\"\tios=0 x= 1.2345000000000000E-001",
      // every real descriptor reads alike
      "(D10.3)\t\"  1.5D+00 \"\tios=0 x= 1.5000000000000000E+000",
      "(ES10.3)\t\"  12345   \"\tios=0 x= 1.2345000000000001E+001",
      "(EN10.3)\t\"  12345   \"\tios=0 x= 1.2345000000000001E+001",
      "(E10.3E3)\t\"  1.5+300 \"\tios=0 x= 1.5000000000000001E+300",
      // infinity and NaN words
      "(F8.2)\t\" -Inf   \"\tios=0 x=-Infinity",
      "(F8.2)\t\"infinity\"\tios=0 x=Infinity",
      "(F30.3)\t\"   -nan\"\tios=0 x=NaN",
      "(F8.2)\t\"nan(abc)\"\tios=0 x=NaN",
      "(F8.2)\t\"nanx    \"\tios=5010 x=-7",
      "(F8.2)\t\" in     \"\tios=5010 x=-7",
      "(F30.3)\t\"   n a n\"\tios=5010 x=-7",
      "(F30.3)\t\"   nan(a b)\"\tios=5010 x=-7",
      "(BZ,F8.2)\t\"  inf   \"\tios=5010 x=-7",
      // positioning: TL stops at column 1, fields past the end read as blanks
      "(F5.1,TL9,F3.1)\t\"  1.5\"\tios=0 x= 1.5000000000000000E+000 y= 1.0000000000000001E-001",
      "(F5.1,TR2,F3.1)\t\"  1.5  2.5\"\tios=0 x= 1.5000000000000000E+000 y= 2.5000000000000000E+000",
      "(F5.1,T30,F3.1)\t\"  1.5\"\tios=0 x= 1.5000000000000000E+000 y= 0.0000000000000000E+000",
      "(I3,TL5,I3)\t\"123\"\tios=0 i=123 j=123",
      "(X,I2)\t\"12\"\tios=0 i=2",
      // a second record is the end of one text; reading stops after the last item
      "(I2,/,I2)\t\"1 2 \"\tios=-1 i=1 j=-7",
      "(2I2)\t\"1 2 3 4\"\tios=-1 i=1 j=2 m=-7",
      "(I2,(I2,1X))\t\"1 2  3  4\"\tios=-1 i=1 j=2 m=-7",
      "(2(I2,1X))\t\"1  2  3\"\tios=0 i=1 j=2",
      "(I2,:,I2)\t\"1 2 \"\tios=0 i=1 j=2",
      "(I2,/)\t\"12\"\tios=0 i=12",
      "(I2,F3.0)\t\"1 2.5\"\tios=0 i=1 x= 2.5000000000000000E+000",
  };
  for (const char* c : cases) check_case(c);
}

// Digits beyond those a double can tell apart still decide a tie: 1 + 2**-53 lies halfway
// between 1 and the next double, so it rounds to even, and any further non-zero digit,
// however far out, rounds it up (gfortran gives the same two values).
TEST(FortranRead, LongFieldsRoundCorrectly) {
  std::string field = "1.00000000000000011102230246251565404236316680908203125";
  field.resize(1200, ' ');
  double x = -7;
  ASSERT_EQ(zan::ffread(field, "(F1200.0)", x).status, zan::ReadStatus::ok);
  EXPECT_EQ(x, 1.0);
  field[999] = '1';
  ASSERT_EQ(zan::ffread(field, "(F1200.0)", x).status, zan::ReadStatus::ok);
  EXPECT_EQ(x, std::nextafter(1.0, 2.0));
  // integer digits beyond the kept ones still count for the magnitude
  const std::string big = "1" + std::string(1000, '0') + "e-997";
  ASSERT_EQ(zan::ffread(big, "(F1100.0)", x).status, zan::ReadStatus::ok);
  EXPECT_EQ(x, 1000.0);
}

// A text target takes w characters under Aw, blank-padded past the end of the text, and the
// rest of the text under A; the columns it covers are passed for the next field.
TEST(FortranRead, TextFields) {
  std::string a = "x", b = "x";
  int n = -7;
  ASSERT_EQ(zan::ffread("abcdefg", "(A3,A10)", a, b).status, zan::ReadStatus::ok);
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "defg      ");
  ASSERT_EQ(zan::ffread("12 abc  ", "(I2,A)", n, a).status, zan::ReadStatus::ok);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(a, " abc  ");
  ASSERT_EQ(zan::ffread("ab", "(5X,A,T2,A2)", a, b).status, zan::ReadStatus::ok);
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "b ");
  ASSERT_EQ(zan::ffread("abc", "(A,I3)", a, n).status, zan::ReadStatus::ok);
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(n, 0);
}

// The result says how far the read came and flags blank numeric fields and values that are
// not finite, so that callers can refuse them.
TEST(FortranRead, ResultCountsItemsAndFlagsBlankAndNonFiniteFields) {
  int i = -7, j = -7, k = -7;
  zan::FReadResult r = zan::ffread("  1  2  x", "(3I3)", i, j, k);
  EXPECT_EQ(r.status, zan::ReadStatus::error);
  EXPECT_EQ(r.items, 2u);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 2);
  EXPECT_EQ(k, -7);

  r = zan::ffread("       5", "(2I8)", i, j);
  EXPECT_EQ(r.status, zan::ReadStatus::ok);
  EXPECT_EQ(r.items, 2u);
  EXPECT_TRUE(r.blank_number);
  EXPECT_EQ(j, 0);
  EXPECT_FALSE(zan::ffread("       5       0", "(2I8)", i, j).blank_number);

  double x = 0, y = 0;
  EXPECT_FALSE(zan::ffread("  1.5  2.5", "(2F5.1)", x, y).non_finite);
  EXPECT_TRUE(zan::ffread("  1.5  NaN", "(2F5.1)", x, y).non_finite);
  EXPECT_TRUE(zan::ffread("1.0e400", "(F8.1)", x).non_finite);
  std::string s;
  EXPECT_FALSE(zan::ffread("Infinity", "(A)", s).non_finite);
}

// Formats are written in the code, so one that cannot serve a read is a programming error.
TEST(FortranRead, FormatsUnfitForInputStop) {
  int n = 0;
  double x = 0;
  std::string s;
  const auto stops = [](auto read) {
    try {
      read();
    } catch (const zan::Stop& e) {
      EXPECT_EQ(e.code, zan::format_error_code) << e.what();
      return true;
    }
    return false;
  };
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(F5.1)", n); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(I5)", x); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(A)", n); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(I5)", s); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(I)", n); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(F0.2)", x); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "('n=',I5)", n); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(1X)", n); }));
  EXPECT_TRUE(stops([&] { (void)zan::ffread("1", "(BX,I5)", n); }));
  EXPECT_FALSE(stops([&] { (void)zan::ffread("1", "(I5)", n); }));
}

}  // namespace
