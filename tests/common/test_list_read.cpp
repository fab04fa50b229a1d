// List-directed input: the thirteen READs of the gfortran reference run replayed on the same
// input, then internal reads into integers, reals and strings (expected values as gfortran
// 12 read them), records spanning lines, skipped lines, end of input and bad values.
#include "common/list_read.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/common/fortran_io_fixture.hpp"

namespace {

using fortraniotest::data_dir;

// A line source over a list of lines, like a file read line by line.
struct Lines {
  std::vector<std::string> lines;
  std::size_t next = 0;
  std::function<bool(std::string&)> source() {
    return [this](std::string& line) {
      if (next >= lines.size()) return false;
      line = lines[next++];
      return true;
    };
  }
};

TEST(ListRead, ReferenceReadsFromGfortran) {
  Lines input;
  {
    std::ifstream in(data_dir + "list-directed-input.txt");
    ASSERT_TRUE(in.good());
    for (std::string line; std::getline(in, line);) input.lines.push_back(line);
  }
  std::ifstream results(data_dir + "list-directed-results.txt");
  ASSERT_TRUE(results.good());
  const auto next_line = input.source();
  int reads = 0;
  for (std::string line; std::getline(results, line);) {
    if (line.empty() || line[0] == '#') continue;
    int n = 0, iostat = 0;
    double a = 0, b = 0, c = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "read %d iostat=%d a=%lf b=%lf c=%lf", &n, &iostat, &a, &b, &c), 5) << line;
    ASSERT_EQ(iostat, 0);
    double x = -7, y = -7, z = -7;
    EXPECT_EQ(zan::ld_read(next_line, x, y, z), zan::ReadStatus::ok) << line;
    EXPECT_EQ(x, a) << line;
    EXPECT_EQ(y, b) << line;
    EXPECT_EQ(z, c) << line;
    EXPECT_EQ(std::signbit(x), std::signbit(a)) << line;
    ++reads;
  }
  EXPECT_EQ(reads, 13);
  double x = -7;
  EXPECT_EQ(zan::ld_read(next_line, x), zan::ReadStatus::end);
}

struct TwoCase {
  const char* text;
  zan::ReadStatus status;
  double a, b;  // -7: left unchanged
};

// READ(text,*) a, b into two reals; -7 marks a value left unchanged. Numbers that are not
// finite, which gfortran reads as infinity or NaN, are refused.
TEST(ListRead, RealsMatchGfortranWhenFinite) {
  const TwoCase cases[] = {
      {"5. 6", zan::ReadStatus::ok, 5, 6},
      {"1e400 2", zan::ReadStatus::error, -7, -7},
      {"2 -1e400", zan::ReadStatus::error, 2, -7},
      {"1e-400 -2", zan::ReadStatus::ok, 0, -2},
      {"1.0+5 2", zan::ReadStatus::ok, 1e5, 2},
      {"1.0-2,3", zan::ReadStatus::ok, 0.01, 3},
      {"inf 1", zan::ReadStatus::error, -7, -7},
      {"1 -Infinity", zan::ReadStatus::error, 1, -7},
      {"NaN 1", zan::ReadStatus::error, -7, -7},
      {"2*inf", zan::ReadStatus::error, -7, -7},
      {"+4 -5", zan::ReadStatus::ok, 4, -5},
      {"2*7", zan::ReadStatus::ok, 7, 7},
      {"3* 8", zan::ReadStatus::ok, -7, -7},
      {"2*,4", zan::ReadStatus::ok, -7, -7},
      {"1d-2 1q3", zan::ReadStatus::ok, 0.01, 1000},
      {".5 5.", zan::ReadStatus::ok, 0.5, 5},
      {"1.e2 -.5e-1", zan::ReadStatus::ok, 100, -0.05},
      {"1 2 3", zan::ReadStatus::ok, 1, 2},
      {"1,/", zan::ReadStatus::ok, 1, -7},
      {"1 , , 3", zan::ReadStatus::ok, 1, -7},
      {"\t1\t,\t2\t", zan::ReadStatus::ok, 1, 2},
      {"12345678901 1", zan::ReadStatus::ok, 12345678901.0, 1},
      {",", zan::ReadStatus::end, -7, -7},
      {"1", zan::ReadStatus::end, 1, -7},
      {"", zan::ReadStatus::end, -7, -7},
      {"- 4 5", zan::ReadStatus::error, -7, -7},
      {"abc 2", zan::ReadStatus::error, -7, -7},
      {"e5 1", zan::ReadStatus::error, -7, -7},
      {"0x10 1", zan::ReadStatus::error, -7, -7},
      {"1.5.5 2", zan::ReadStatus::error, -7, -7},
      {"1 'x'", zan::ReadStatus::error, 1, -7},
      {"1e 2", zan::ReadStatus::error, -7, -7},
      {"0*5 2", zan::ReadStatus::error, -7, -7},
  };
  for (const TwoCase& c : cases) {
    double a = -7, b = -7;
    EXPECT_EQ(zan::ld_read_text(c.text, a, b), c.status) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

struct IntCase {
  const char* text;
  zan::ReadStatus status;
  int i;
  double a;
};

// READ(text,*) i, a into an integer and a real.
TEST(ListRead, IntegersMatchGfortran) {
  const IntCase cases[] = {
      {"+4 -5", zan::ReadStatus::ok, 4, -5},
      {"-2147483648 1", zan::ReadStatus::ok, -2147483647 - 1, 1},
      {"1 2 3", zan::ReadStatus::ok, 1, 2},
      {"3* 8", zan::ReadStatus::ok, -7, -7},
      {"2*7", zan::ReadStatus::ok, 7, 7},  // one repeated value, read by each target's type
      {"5. 6", zan::ReadStatus::error, -7, -7},
      {"1.5 2", zan::ReadStatus::error, -7, -7},
      {"1e3 2", zan::ReadStatus::error, -7, -7},
      {"12345678901 1", zan::ReadStatus::error, -7, -7},
      {"+-4 1", zan::ReadStatus::error, -7, -7},
      {"- 4 5", zan::ReadStatus::error, -7, -7},
  };
  for (const IntCase& c : cases) {
    int i = -7;
    double a = -7;
    EXPECT_EQ(zan::ld_read_text(c.text, i, a), c.status) << c.text;
    EXPECT_EQ(i, c.i) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
  }
  long long big = 0;
  int small = 0;
  EXPECT_EQ(zan::ld_read_text("12345678901 -3", big, small), zan::ReadStatus::ok);
  EXPECT_EQ(big, 12345678901LL);
  EXPECT_EQ(small, -3);
}

struct StringCase {
  const char* text;
  const char* s;
  const char* t;
};

// READ(text,*) s, t into two strings ("unset": left unchanged).
TEST(ListRead, StringsMatchGfortran) {
  const StringCase cases[] = {
      {"abc def", "abc", "def"},
      {"\"a b\"\"c\" 'x''y'", "a b\"c", "x'y"},
      {", abc", "unset", "abc"},
      {"2*'q r'", "q r", "q r"},
      {"a/b c", "a", "unset"},
      {"12 ''", "12", ""},
      {"a,b", "a", "b"},
      {"2*ab", "ab", "ab"},
      {"x'y z", "x'y", "z"},
      {"'it, is' /", "it, is", "unset"},
  };
  for (const StringCase& c : cases) {
    std::string s = "unset", t = "unset";
    EXPECT_EQ(zan::ld_read_text(c.text, s, t), zan::ReadStatus::ok) << c.text;
    EXPECT_EQ(s, c.s) << c.text;
    EXPECT_EQ(t, c.t) << c.text;
  }
  std::string s;
  double a = -7;
  EXPECT_EQ(zan::ld_read_text("'open 5", s, a), zan::ReadStatus::end);
  EXPECT_EQ(zan::ld_read_text("E3T", s, a), zan::ReadStatus::end);
  EXPECT_EQ(s, "E3T");
}

// Several READs on one file: blank lines, records over lines (also a quoted string), an
// empty READ skipping a line, '/' on the next line, end of input. Values as gfortran read them.
TEST(ListRead, RecordsOverLinesMatchGfortran) {
  Lines input{{"1", "", "2 3", "1", ",2", "3", "1,", ",3", "\"ab", "cd\" 5", "skip me", "7 8 9", "4 5", "/ 9", "6"}};
  const auto next_line = input.source();
  struct Expected {
    zan::ReadStatus status;
    double a, b, c;
  };
  const Expected first[] = {{zan::ReadStatus::ok, 1, 2, 3}, {zan::ReadStatus::ok, 1, 2, 3}, {zan::ReadStatus::ok, 1, -7, 3}};
  for (const Expected& e : first) {
    double a = -7, b = -7, c = -7;
    EXPECT_EQ(zan::ld_read(next_line, a, b, c), e.status);
    EXPECT_EQ(a, e.a);
    EXPECT_EQ(b, e.b);
    EXPECT_EQ(c, e.c);
  }
  std::string s;
  double x = -7;
  EXPECT_EQ(zan::ld_read(next_line, s, x), zan::ReadStatus::ok);
  EXPECT_EQ(s, "abcd");
  EXPECT_EQ(x, 5);
  EXPECT_EQ(zan::ld_read(next_line), zan::ReadStatus::ok);  // skips "skip me"
  const Expected rest[] = {{zan::ReadStatus::ok, 7, 8, 9},
                           {zan::ReadStatus::ok, 4, 5, -7},
                           {zan::ReadStatus::end, 6, -7, -7},
                           {zan::ReadStatus::end, -7, -7, -7}};
  for (const Expected& e : rest) {
    double a = -7, b = -7, c = -7;
    EXPECT_EQ(zan::ld_read(next_line, a, b, c), e.status);
    EXPECT_EQ(a, e.a);
    EXPECT_EQ(b, e.b);
    EXPECT_EQ(c, e.c);
  }
  EXPECT_EQ(zan::ld_read(next_line), zan::ReadStatus::end);
}

// An array read with its targets given one at a time takes the same values as with a
// table of targets: over lines, with repeats, nulls, '/' and a bad value, and an empty
// array skips a line.
TEST(ListRead, ArraysReadTargetByTarget) {
  const std::vector<std::string> lines = {"1 2*3.5,,", "4e1 9 'x'", "2*, / 8", "bad 1 2", "skipped"};
  const std::size_t counts[] = {5, 2, 3, 0};
  Lines by_table{lines}, by_index{lines};
  const auto table_source = by_table.source(), index_source = by_index.source();
  for (std::size_t n : counts) {
    std::vector<double> expected(n, -1.0), read(n, -1.0);
    std::vector<zan::LdTarget> targets;
    for (double& v : expected) targets.emplace_back(&v);
    const zan::ReadStatus status = zan::list_read(table_source, targets);
    EXPECT_EQ(zan::list_read_each(index_source, n, [&](std::size_t k) { return zan::LdTarget(&read[k]); }), status)
        << n;
    EXPECT_EQ(read, expected) << n;
  }
  EXPECT_EQ(by_index.next, by_table.next);
}

// A refused value comes back as it stands, with the kind its target takes, so that a reader
// can name it; a null value is no fault and leaves its target alone.
TEST(ListRead, ARefusedValueIsNamedWithItsKind) {
  const struct {
    const char* text;
    const char* value;
    zan::NumberKind kind;
  } cases[] = {
      {"1 9x.85", "9x.85", zan::NumberKind::real}, {"1.5 2", "1.5", zan::NumberKind::integer},
      {"1 inf", "inf", zan::NumberKind::real},     {"'7' 1", "7", zan::NumberKind::integer},
      {"0*5 1", "0*5", zan::NumberKind::integer},  {"1 3*1e400", "1e400", zan::NumberKind::real},
  };
  for (const auto& c : cases) {
    int i = -7;
    double a = -7;
    zan::ReadFault fault;
    const zan::LdTarget targets[] = {&i, &a};
    EXPECT_EQ(zan::list_read_text(c.text, targets, &fault), zan::ReadStatus::error) << c.text;
    EXPECT_EQ(fault.value, c.value) << c.text;
    EXPECT_EQ(fault.kind, c.kind) << c.text;
    EXPECT_FALSE(fault.surplus) << c.text;
  }
  Lines input{{"1 2", "3", "4 1e999 6"}};
  double row[3] = {-7, -7, -7};
  const zan::LdTarget targets[] = {&row[0], &row[1], &row[2]};
  zan::ReadFault fault;
  EXPECT_EQ(zan::list_read(input.source(), targets, &fault), zan::ReadStatus::ok);
  EXPECT_EQ(zan::list_read(input.source(), targets, &fault), zan::ReadStatus::error);
  EXPECT_EQ(fault.value, "1e999");
  EXPECT_EQ(row[0], 4);
}

// A text that is one item's values: more values than targets is an error naming the first
// one too many; nulls, a '/' and the end of the text after the last target are not.
TEST(ListRead, AllOfATextGoesToTheTargets) {
  const struct {
    const char* text;
    zan::ReadStatus status;
    const char* surplus;  // the value named, for an error
    int a, b;             // -7: left unchanged
  } cases[] = {
      {"1, 2", zan::ReadStatus::ok, "", 1, 2},
      {"1 2 , ", zan::ReadStatus::ok, "", 1, 2},
      {"1, 2,, ,", zan::ReadStatus::ok, "", 1, 2},
      {"1 / 3 4", zan::ReadStatus::ok, "", 1, -7},
      {"2*5 / 6", zan::ReadStatus::ok, "", 5, 5},
      {"1 2 3", zan::ReadStatus::error, "3", 1, 2},
      {"3*4", zan::ReadStatus::error, "4", 4, 4},
      {"1 2 GRAVITY_EFFECT 'bad'", zan::ReadStatus::error, "GRAVITY_EFFECT", 1, 2},
      {"1 2 'x", zan::ReadStatus::error, "'x", 1, 2},
      {"1", zan::ReadStatus::end, "", 1, -7},
  };
  for (const auto& c : cases) {
    int a = -7, b = -7;
    zan::ReadFault fault;
    const zan::LdTarget targets[] = {&a, &b};
    EXPECT_EQ(zan::list_read_all(c.text, targets, &fault), c.status) << c.text;
    EXPECT_EQ(fault.value, c.surplus) << c.text;
    EXPECT_EQ(fault.surplus, c.status == zan::ReadStatus::error) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

}  // namespace
