// Formatted output checked against what the GNU Fortran runtime writes: every row of the
// reference files in tests/data/fortran-io, plus tables of edge cases (negative zero, ties,
// optional zero, NaN/Infinity, scale factors, G selection, positioning, reversion) whose
// expected text was produced by small gfortran programs.
#include "common/fortran_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "tests/common/fortran_io_fixture.hpp"

namespace {

using fortraniotest::data_dir;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The runtime's own layout of exponents beyond 99 (no letter) while it lives, as the
// reference files of gfortran hold them.
struct RuntimeExponents {
  RuntimeExponents() { zan::format_options.exponent_letter = false; }
  ~RuntimeExponents() { zan::format_options.exponent_letter = true; }
  RuntimeExponents(const RuntimeExponents&) = delete;
  RuntimeExponents& operator=(const RuntimeExponents&) = delete;
};

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Field width of a one-descriptor format such as "(1PE12.4)" or "(I5.3)".
int field_width(const std::string& format) {
  std::size_t k = 1;
  while (k < format.size() && (std::isdigit(static_cast<unsigned char>(format[k])) || format[k] == '-')) ++k;
  if (k < format.size() && format[k] == 'P') ++k;
  while (k < format.size() && std::isalpha(static_cast<unsigned char>(format[k]))) ++k;
  return std::atoi(format.c_str() + k);
}

// The same descriptor through the single-descriptor functions, to show they agree with the
// format engine.
std::string single(const std::string& format, double v) {
  int scale = 0;
  std::size_t k = 1;
  if (format.find('P') != std::string::npos) {
    scale = std::atoi(format.c_str() + 1);
    k = format.find('P') + 1;
  }
  std::string kind;
  while (std::isalpha(static_cast<unsigned char>(format[k]))) kind += format[k++];
  const int w = std::atoi(format.c_str() + k);
  const int d = std::atoi(format.c_str() + format.find('.') + 1);
  if (kind == "F") return zan::fmt_F(v, w, d, scale);
  if (kind == "E") return zan::fmt_E(v, w, d, 0, scale);
  if (kind == "ES") return zan::fmt_ES(v, w, d);
  if (kind == "EN") return zan::fmt_EN(v, w, d);
  if (kind == "G") return zan::fmt_G(v, w, d, 0, scale);
  if (kind == "I") {
    const std::size_t dot = format.find('.');
    return zan::fmt_I(static_cast<long long>(v), w, dot == std::string::npos ? -1 : d);
  }
  ADD_FAILURE() << "unexpected descriptor " << format;
  return {};
}

// The file quotes each output without its trailing blanks (G's F form ends in blanks):
// the expected field is the quoted text padded to the field width.
TEST(FortranFormat, EditDescriptorTableFromGfortran) {
  const RuntimeExponents runtime_layout;
  const auto lines = read_lines(data_dir + "edit-descriptors.tsv");
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = line.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string::npos) << line;
    const std::string format = line.substr(0, t1);
    const std::string value = line.substr(t1 + 1, t2 - t1 - 1);
    std::string expected = line.substr(t2 + 2, line.size() - t2 - 3);
    const int w = field_width(format);
    ASSERT_LE(expected.size(), static_cast<std::size_t>(w)) << line;
    expected.resize(static_cast<std::size_t>(w), ' ');

    std::string got;
    double v = 0;
    if (format[1] == 'I') {
      const long long i = std::stoll(value);
      got = zan::ffmt(format, i);
      v = static_cast<double>(i);
    } else {
      v = std::strtod(value.c_str(), nullptr);
      got = zan::ffmt(format, v);
    }
    EXPECT_EQ(got, expected) << format << " of " << value;
    EXPECT_EQ(single(format, v), expected) << format << " of " << value << " (single descriptor)";
  }
}

// Items as the reference file describes them: integers, reals, quoted strings, "a..b"
// ranges; words in parentheses are comments. "and N values" stands for 1.1, 2.2, ... as the
// expected line shows.
std::vector<zan::FItem> parse_items(const std::string& text) {
  std::vector<zan::FItem> items;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (word[0] == '(') break;
    if (word == "and") {
      int n = 0;
      in >> n;
      for (int k = 1; k <= n; ++k) items.emplace_back(1.1 * k);
      break;
    }
    if (word[0] == '"') {
      items.emplace_back(word.substr(1, word.size() - 2));
    } else if (const auto dots = word.find(".."); dots != std::string::npos) {
      for (long long k = std::stoll(word.substr(0, dots)); k <= std::stoll(word.substr(dots + 2)); ++k)
        items.emplace_back(k);
    } else if (word.find_first_of(".eE") != std::string::npos) {
      items.emplace_back(std::stod(word));
    } else {
      items.emplace_back(std::stoll(word));
    }
  }
  return items;
}

TEST(FortranFormat, CompositeFormatsFromGfortran) {
  const RuntimeExponents runtime_layout;
  const auto lines = read_lines(data_dir + "composite-formats.txt");
  ASSERT_FALSE(lines.empty());
  for (std::size_t k = 0; k < lines.size();) {
    ASSERT_EQ(lines[k][0], '#') << "line " << k + 1;
    const std::size_t tab = lines[k].find('\t');
    const std::string format = lines[k].substr(1, tab - 1);
    const auto items = parse_items(lines[k].substr(tab + 1));
    std::vector<std::string> expected;
    for (++k; k < lines.size() && (lines[k].empty() || lines[k][0] != '#'); ++k) expected.push_back(lines[k]);
    EXPECT_EQ(zan::fortran_records(format, items), expected) << format;
  }
}

struct RealCase {
  const char* format;
  double value;
  const char* expected;
};

// Expected texts written by gfortran 12 for the same format and value.
TEST(FortranFormat, RealEdgeCasesMatchGfortran) {
  const RuntimeExponents runtime_layout;
  double denormal;
  const long long one = 1;
  std::memcpy(&denormal, &one, sizeof denormal);
  const double huge = std::numeric_limits<double>::max();
  const RealCase cases[] = {
      // negative zero, also after rounding
      {"(F6.3)", -0.0, "-0.000"},
      {"(E12.4)", -0.0, " -0.0000E+00"},
      {"(ES12.4)", -0.0, " -0.0000E+00"},
      {"(G12.4)", -0.0, "  -0.000    "},
      {"(EN12.3)", -0.0, "  -0.000E+00"},
      {"(F3.0)", -0.4, "-0."},
      {"(F2.0)", -0.0, "**"},
      // ties go to even on the exact binary value
      {"(F5.2)", 0.125, " 0.12"},
      {"(F5.2)", 0.375, " 0.38"},
      {"(F25.20)", 0.1, "   0.10000000000000000555"},
      {"(F30.0)", 1e25, "   10000000000000000905969664."},
      // the optional zero before the point
      {"(F4.3)", 0.5, ".500"},
      {"(F5.3)", -0.5, "-.500"},
      {"(F6.3)", -0.5, "-0.500"},
      {"(F3.1)", 0.96, "1.0"},
      {"(F3.1)", 0.94, "0.9"},
      {"(F2.0)", 0.0, "0."},
      {"(F2.0)", -1.0, "**"},
      {"(F1.0)", 0.0, "*"},
      {"(E8.3)", 1.0, ".100E+01"},
      {"(E7.3)", 1.0, "*******"},
      {"(E8.3)", -1.0, "********"},
      {"(E10.3)", 0.99995, " 0.100E+01"},
      // Infinity and NaN
      {"(F8.0)", inf, "Infinity"},
      {"(F7.0)", inf, "    Inf"},
      {"(F3.0)", inf, "Inf"},
      {"(F8.0)", -inf, "    -Inf"},
      {"(F9.0)", -inf, "-Infinity"},
      {"(F4.0)", -inf, "-Inf"},
      {"(F3.0)", -inf, "***"},
      {"(F3.0)", nan, "NaN"},
      {"(F2.0)", nan, "**"},
      {"(E12.4)", inf, "    Infinity"},
      {"(G12.4)", -inf, "   -Infinity"},
      {"(ES12.4)", nan, "         NaN"},
      // exponent widths
      {"(E12.4E3)", 1.5e-20, " 0.1500E-019"},
      {"(E12.3E3)", 1e100, "  0.100E+101"},
      {"(E9.2E1)", 1e10, "*********"},
      {"(ES12.4E1)", 1e9, "   1.0000E+9"},
      {"(EN14.3E3)", 1.5e-20, "   15.000E-021"},
      {"(D12.4)", 1.5, "  0.1500D+01"},
      {"(D12.4)", 1e-200, "  0.1000-199"},
      // extremes
      {"(ES12.4)", denormal, "  4.9407-324"},
      {"(E12.4)", denormal, "  0.4941-323"},
      {"(F10.3)", denormal, "     0.000"},
      {"(G12.4)", denormal, "  0.4941-323"},
      {"(E12.4)", huge, "  0.1798+309"},
      {"(ES12.4)", -huge, " -1.7977+308"},
      {"(G12.4)", 2.2250738585072014e-308, "  0.2225-307"},
      // scale factors
      {"(1PE12.4)", 1234.56, "  1.2346E+03"},
      {"(2PE12.4)", 1234.56, "  12.346E+02"},
      {"(-1PE12.4)", 1234.56, "  0.0123E+05"},
      {"(-3PE12.4)", 1234.56, "  0.0001E+07"},
      {"(5PE12.4)", 1234.56, "  12346.E-01"},
      {"(1PF10.3)", 1.5, "    15.000"},
      {"(-1PF10.3)", 1.0, "     0.100"},
      {"(2PF10.3)", -0.0123456, "    -1.235"},
      {"(-2PF10.1)", 2345.0, "      23.4"},
      {"(1PG12.4)", 1e-5, "  1.0000E-05"},
      {"(1PG12.4)", 1.5, "   1.500    "},
      {"(2PG12.4)", 1e10, "  10.000E+09"},
      // G: F form while the rounded value fits, its blanks standing for the exponent
      {"(G12.4E3)", 1.5, "  1.500     "},
      {"(G12.4E3)", 1.5e10, " 0.1500E+011"},
      {"(G12.4)", 9999.5, "  0.1000E+05"},
      {"(G12.4)", 9999.4, "   9999.    "},
      {"(G10.3)", 0.09996, " 0.100    "},
      {"(G10.3)", 0.0999, " 0.999E-01"},
      {"(G5.1)", 1.5, "*****"},
      {"(G6.1)", 0.5, ".5    "},
      {"(G3.1)", 5.0, "***"},
      // EN: the exponent follows the rounded value
      {"(EN12.3)", 999.9996, "   1.000E+03"},
      {"(EN12.0)", 99.5, "    100.E+00"},
      {"(EN12.3)", -0.00099999995, "  -1.000E-03"},
      {"(EN9.3)", 1e5, "*********"},
      // minimal width
      {"(F0.3)", -4.0 / 3.0, "-1.333"},
      {"(F0.3)", -2.0 / 3.0, "-.667"},
      {"(F0.0)", -1.0 / 3.0, "-0."},
      {"(F0.3)", 0.0, ".000"},
      {"(F0.0)", 0.0, "0."},
      {"(F0.2)", 1234.5678, "1234.57"},
      {"(F0.0)", inf, "Inf"},
      {"(F0.1)", -inf, "-Inf"},
      {"(F0.1)", nan, "NaN"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(zan::ffmt(c.format, c.value), c.expected) << c.format << " of " << c.value;
}

// The programs' files keep the letter of an exponent beyond 99, one character wider than the
// runtime writes it, so that other programs parse them; a field with no blank to spare fills
// with '*'. An exponent width given in the descriptor is kept as it is.
TEST(FortranFormat, ExponentsBeyond99KeepTheirLetter) {
  double denormal;
  const long long one = 1;
  std::memcpy(&denormal, &one, sizeof denormal);
  const RealCase cases[] = {
      {"(1PE10.3)", 1.4927e158, "1.493E+158"},
      {"(1PE10.3)", -1.4927e158, "**********"},
      {"(1PE12.4)", 1e-100, " 1.0000E-100"},
      {"(E12.4)", 1e100, " 0.1000E+101"},
      {"(ES12.4)", denormal, " 4.9407E-324"},
      {"(G12.4)", 1e-200, " 0.1000E-199"},
      {"(E12.3E3)", 1e100, "  0.100E+101"},
      {"(1PE12.4)", 1.5e99, "  1.5000E+99"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(single(c.format, c.value), c.expected) << c.format << ' ' << c.value;
  EXPECT_EQ(zan::ffmt("(A,1PE12.4)", "error =", 2.5e123), "error = 2.5000E+123");
  EXPECT_EQ(zan::ffmt("(D12.4)", 1e-200), " 0.1000D-199");
}

TEST(FortranFormat, IntegerEdgeCasesMatchGfortran) {
  const RuntimeExponents runtime_layout;
  EXPECT_EQ(zan::fmt_I(0, 5, 0), "     ");
  EXPECT_EQ(zan::fmt_I(5, 0, 3), "005");
  EXPECT_EQ(zan::fmt_I(-12, 0), "-12");
  EXPECT_EQ(zan::fmt_I(10, 1), "*");
  EXPECT_EQ(zan::fmt_I(std::numeric_limits<long long>::min(), 20), "-9223372036854775808");
  EXPECT_EQ(zan::fmt_I(std::numeric_limits<long long>::min(), 19), "*******************");
  EXPECT_EQ(zan::ffmt("(I5.0,\"|\",I0.3,\"|\",I3.0,\"|\",I0,\"|\",I1)", 0, 5, 0, -12, 10), "     |005|   |-12|*");
}

struct RecordCase {
  const char* format;
  std::vector<zan::FItem> items;
  std::vector<std::string> expected;
};

// Record structure: positioning, '/', ':', literals, A widths, reversion. Expected records
// written by gfortran 12.
TEST(FortranFormat, RecordsMatchGfortran) {
  const RuntimeExponents runtime_layout;
  std::vector<zan::FItem> one_to_30;
  for (long long k = 1; k <= 30; ++k) one_to_30.emplace_back(k);
  const RecordCase cases[] = {
      // X only moves the position: blanks appear when something follows
      {"(I3,5X)", {1LL}, {"  1"}},
      {"(I3,5X,\"|\")", {1LL}, {"  1     |"}},
      {"(I3,5X,I2)", {1LL}, {"  1"}},
      {"(I3,5X,I2)", {1LL, 2LL}, {"  1      2"}},
      // tabs, also back over what was written
      {"(I3,T10,I2,TL5,I1,TR2,I1)", {1LL, 2LL, 3LL, 4LL}, {"  1   3  42"}},
      {"(A,T10)", {"ab"}, {"ab"}},
      {"(A,T10,\"|\")", {"ab"}, {"ab       |"}},
      {"(A,TL1,\"|\")", {"ab"}, {"a|"}},
      {"(A,TL5,\"|\")", {"ab"}, {"|b"}},
      // slashes
      {"(I5,/)", {1LL}, {"    1", ""}},
      {"(I5,//)", {1LL}, {"    1", "", ""}},
      {"(I5,3/I2)", {1LL, 2LL}, {"    1", "", "", " 2"}},
      // output stops at the first data descriptor without an item, or at ':'
      {"(\" text\",I5)", {}, {" text"}},
      {"(\" text\",I5,\" more\")", {7LL}, {" text    7 more"}},
      {"(I5, 2(\" x\", I3))", {1LL}, {"    1 x"}},
      {"(I5, 2(\" x\", I3))", {1LL, 2LL}, {"    1 x  2 x"}},
      {"(2(\" x\", I3))", {}, {" x"}},
      {"(I2,:,\" after\")", {5LL}, {" 5"}},
      {"(I2,2(\"x\"))", {1LL}, {" 1xx"}},
      {"(I2,2(1X,I2,\"y\"),\"z\")", {1LL, 2LL}, {" 1  2y"}},
      // reversion to the last top-level group with its repeat count; kP stays in effect
      {"(I2,2(I3,3(I4)),I5)",
       one_to_30,
       {" 1  2   3   4   5  6   7   8   9   10", " 11  12  13  14 15  16  17  18   19",
        " 20  21  22  23 24  25  26  27   28", " 29  30"}},
      {"(E12.4,1P,E12.4)", {1.0, 2.0, 3.0, 4.0}, {"  0.1000E+01  2.0000E+00", "  3.0000E+00  4.0000E+00"}},
      // character output and literals
      {"(A,\"|\",A5,\"|\",A2,\"|\")", {"xy", "abc", "abcdef"}, {"xy|  abc|ab|"}},
      {"(5Hhello,I2)", {3LL}, {"hello 3"}},
      {"(\"it's\",' a \"q\"',' don''t')", {}, {"it's a \"q\" don't"}},
      // BN and BZ change input only
      {"(BZ,I3,BN,I3)", {1LL, 2LL}, {"  1  2"}},
      // blanks and lower case in the format text are insignificant
      {"( i3 , 2 x , f6.2 , 1p e10.2 )", {7LL, 1.5, 250.0}, {"  7    1.50  2.50E+02"}},
  };
  for (const RecordCase& c : cases) EXPECT_EQ(zan::fortran_records(c.format, c.items), c.expected) << c.format;
}

TEST(FortranFormat, FfmtJoinsRecordsAndConvertsArguments) {
  EXPECT_EQ(zan::ffmt("(I3/I3)", 1, 2u), "  1\n  2");
  EXPECT_EQ(zan::ffmt("(A,1X,A,1X,A)", "lit", std::string("str"), 'c'), "lit str c");
  EXPECT_EQ(zan::ffmt("(F6.2)", 2.5f), "  2.50");
  // a number under the other kind of numeric descriptor is converted (reals rounded)
  EXPECT_EQ(zan::ffmt("(F5.2,I4,I4)", 3, 2.5, -2.5), " 3.00   3  -3");
  EXPECT_EQ(zan::ffmt("(I4)", nan), "****");
  // "I" without a width keeps its default field for a value it cannot show
  EXPECT_EQ(zan::ffmt("(I)", nan), std::string(23, '*'));
  EXPECT_EQ(zan::ffmt("(I)", -inf), std::string(23, '*'));
  EXPECT_EQ(zan::ffmt("(I)", 2.5), "           3");
  EXPECT_EQ(zan::ffmt("(\"a\")"), "a");
  // the same format text many times (served by the cache) and a kept parsed format
  const zan::FFormat parsed = zan::parse_fortran_format("(2I4)");
  const zan::FArg args[] = {zan::farg(1), zan::farg(2), zan::farg(3)};
  std::string out = "x";
  zan::fortran_write(out, parsed, args);
  EXPECT_EQ(out, "x   1   2\n   3");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(zan::ffmt("(2I4)", k, k), zan::fmt_I(k, 4) + zan::fmt_I(k, 4));
}

// An array written as a list of numbers takes the same records as the same numbers given as
// items: reversion into a group, a scale factor kept across records, an integer under F.
TEST(FortranFormat, ListsOfNumbersWriteAsTheirItems) {
  const std::vector<int> ints = {1, -22, 333, 4444, 5, 6, 7};
  const std::vector<double> reals = {0.5, -1.25e-7, 3.0e12, 0.0, -0.0, 7.0};
  const auto as_items = [](const auto& values) {
    std::vector<zan::FArg> items;
    for (const auto& v : values) items.push_back(zan::farg(v));
    return items;
  };
  for (const char* format : {"(8I10)", "(1X,I2,2(I6))", "(F6.1)"}) {
    std::string list = "x", items = "x";
    zan::fortran_write_list(list, zan::parse_fortran_format(format), std::span<const int>(ints));
    zan::fortran_write(items, format, as_items(ints));
    EXPECT_EQ(list, items) << format;
  }
  for (const char* format : {"(1X,1P,10E16.7)", "(E12.4,1P,E12.4)", "(2F8.3)"}) {
    std::string list, items;
    zan::fortran_write_list(list, zan::parse_fortran_format(format), std::span<const double>(reals));
    zan::fortran_write(items, format, as_items(reals));
    EXPECT_EQ(list, items) << format;
  }
}

// Formats whose passes all look alike may take a long list in pieces of whole passes;
// where a pass depends on the one before (reversion into a group, a scale factor set after
// a data item) the list must go in one piece.
TEST(FortranFormat, ListsInPiecesOfWholePassesWriteTheSameRecords) {
  const struct {
    const char* format;
    std::size_t pass;
  } cases[] = {
      {"(8I10)", 8},          {"(1X,1P,10E16.7)", 10},      {"(2(I3,2F5.1),'x')", 6},
      {"(I3,2I4/'x',F5.1)", 4}, {"(E12.4,1P,E12.4)", 0}, {"(I5,2(I2,F4.1))", 0},
  };
  std::vector<double> values;
  for (int k = 0; k < 40; ++k) values.push_back(k * 1.5 - 7.0);
  for (const auto& c : cases) {
    const zan::FFormat format = zan::parse_fortran_format(c.format);
    ASSERT_EQ(zan::items_per_pass(format), c.pass) << c.format;
    if (c.pass == 0) continue;
    std::string whole, pieces;
    zan::fortran_write_list(whole, format, std::span<const double>(values));
    for (std::size_t done = 0; done < values.size(); done += 2 * c.pass) {
      if (done > 0) pieces += '\n';
      const std::size_t n = std::min(2 * c.pass, values.size() - done);
      zan::fortran_write_list(pieces, format, std::span<const double>(values).subspan(done, n));
    }
    EXPECT_EQ(pieces, whole) << c.format;
  }
}

TEST(FortranFormat, ProgrammingErrorsStop) {
  const char* bad_formats[] = {"I5",          "(I5",     "(I5))",       "(Q5)",     "(F10)", "(F10.)",
                               "(2'x')",      "(E0.3)",  "(I3.5)",      "(0I5)",    "(A0)",  "(\"open)",
                               "(+2X)",       "(T0)",    "(3HAB)",      "(E10.3E0)", "(BX)",  "(2BZ)"};
  for (const char* f : bad_formats) {
    try {
      zan::parse_fortran_format(f);
      ADD_FAILURE() << f << " was accepted";
    } catch (const zan::Stop& s) {
      EXPECT_EQ(s.kind, zan::Stop::fatal) << f;
      EXPECT_EQ(s.code, zan::format_error_code) << f;
    }
  }
  EXPECT_THROW(zan::ffmt("(F10.3)", "text"), zan::Stop);
  EXPECT_THROW(zan::ffmt("(A)", 5), zan::Stop);
  EXPECT_THROW(zan::ffmt("(\"x\")", 5), zan::Stop);  // items but nothing to write them with
  EXPECT_THROW(zan::ffmt("(I2,2(\"x\"))", 1, 2), zan::Stop);  // reversion to a group without data
  EXPECT_THROW(zan::ffmt("(5PE12.3)", 1.0), zan::Stop);
  EXPECT_THROW(zan::ffmt("(E10.0)", 1.0), zan::Stop);
  EXPECT_THROW(zan::fmt_I(1, 3, 5), zan::Stop);
}

struct ListCase {
  std::vector<zan::FItem> items;
  std::string expected;
};

// WRITE(*,*) records written by gfortran 12.
TEST(FortranFormat, ListDirectedMatchesGfortran) {
  const RuntimeExponents runtime_layout;
  double denormal;
  const long long one = 1;
  std::memcpy(&denormal, &one, sizeof denormal);
  const ListCase cases[] = {
      {{5LL, 1.5, "abc", -2LL}, "           5   1.5000000000000000      abc          -2"},
      {{"abc", "def", 1LL, "x", 2.0, "y"}, " abcdef           1 x   2.0000000000000000      y"},
      {{0.0, -0.0, 1e-5, 1e20, 123456789.123},
       "   0.0000000000000000       -0.0000000000000000        1.0000000000000001E-005   "
       "1.0000000000000000E+020   123456789.12300000     "},
      {{1e15, 1e16, 1e17, 0.1, 0.09999, 0.5},
       "   1000000000000000.0        10000000000000000.        1.0000000000000000E+017  "
       "0.10000000000000001        9.9989999999999996E-002  0.50000000000000000     "},
      {{inf, -inf, nan, 2147483647LL, -2147483648LL},
       "                  Infinity                 -Infinity                       NaN  2147483647 -2147483648"},
      {{1e100, 1e-100, denormal, std::numeric_limits<double>::max()},
       "   1.0000000000000000E+100   1.0000000000000000E-100   4.9406564584124654E-324   "
       "1.7976931348623157E+308"},
      {{12345678901LL, 1LL}, "          12345678901           1"},
      {{3.0 / 7.0, 99999999999999.5}, "  0.42857142857142855        99999999999999.500     "},
      {{1LL, "", 2LL}, "           1            2"},
      {{""}, " "},
      {{}, ""},
  };
  for (const ListCase& c : cases) EXPECT_EQ(zan::list_directed(c.items), c.expected);

  // no wrapping however long the record
  std::vector<zan::FItem> twenty;
  for (long long k = 1; k <= 20; ++k) twenty.emplace_back(k);
  EXPECT_EQ(zan::list_directed(twenty).size(), 240u);
  EXPECT_EQ(zan::ld_write(7, 0.5, "ok"), zan::list_directed(std::vector<zan::FItem>{7LL, 0.5, "ok"}));
}

}  // namespace
