// The list-directed reads of the case file: lines of plain numbers are converted in place,
// and a line with any other form hands itself and the rest of the record to the general
// reader. Both must give the values, the line the next record starts on and the stop of a
// bad value exactly as the general reader alone gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/input/record_reader.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using soltest::SolverTest;

struct RecordReaderTest : SolverTest {
  // `text` as the case file on its unit, read from its first line.
  void open(const std::string& text) {
    soltest::write_file(dir / "case.DAT", text);
    ASSERT_TRUE(zan::unit_open(sol::unit_case, dir / "case.DAT", zan::FileStatus::old));
    case_data.reader = "read_input2";
    case_data.file_name = "case.DAT";
    case_data.line_no = 0;
  }
};

// Records over several lines in every form the general reader takes: a plain line, then in
// the middle of a record a line with a comma, a repeat count, a D exponent, a bare-sign
// exponent, a leading plus and a tab (the values of that line before the odd one are read
// again, the same); values left on the last line of a record are dropped and the next record
// starts on the next line; a blank line inside a record holds no values.
TEST_F(RecordReaderTest, PlainLinesAndEveryOtherFormGiveTheGeneralReadersValues) {
  open("// ints\n"
       "  1  2 -3\n"
       "  4  5,6\n"
       "  2*7 8\n"
       "  +9 10 11 99 98\n"
       "// reals\n"
       " 1.5 -2.5E-01 3\n"
       "\n"
       " 4.0 1.5D2 2.5-1\n"
       " .5 +6. 7e+2\t8 1.0000000000000001E-01 -0.0 0.1 0.2\n"
       "// mixed\n"
       "  12 3.25 -4 99\n"
       "  77\n");
  std::vector<int> ints(11, -1);
  std::vector<double> reals(12, -1.0);
  int id = 0, last = 0;
  double x = 0;
  long long big = 0;
  ASSERT_TRUE(runs([&] {
    sol::read_label();
    sol::read_list(ints);
    sol::read_label();
    sol::read_list(reals);
    sol::read_label();
    sol::read_values({&id, &x, &big});
    sol::read_values({&last});
  })) << stop_message;
  EXPECT_EQ(ints, (std::vector<int>{1, 2, -3, 4, 5, 6, 7, 7, 8, 9, 10}));
  EXPECT_EQ(reals, (std::vector<double>{1.5, -0.25, 3.0, 4.0, 150.0, 0.25, 0.5, 6.0, 700.0, 8.0, 0.1, -0.0}));
  EXPECT_TRUE(std::signbit(reals[11]));
  EXPECT_EQ(id, 12);
  EXPECT_EQ(x, 3.25);
  EXPECT_EQ(big, -4);
  EXPECT_EQ(last, 77);
  EXPECT_EQ(case_data.line_no, 13);
}

// A value that does not read stops the run naming its line, whether the line looked plain
// (a real for an integer, a value out of range, a lone sign) or not (letters); so does the
// end of the file inside a record.
TEST_F(RecordReaderTest, AValueThatDoesNotReadStopsWithItsLine) {
  struct Case {
    const char* lines;
    const char* value;
  };
  for (const Case c : {Case{"1 2\n3 4.5\n", "4.5"}, Case{"1 2\n3 99999999999\n", "99999999999"},
                       Case{"1 2\n3 -\n", "-"}, Case{"1 2\n3 x\n", "x"}, Case{"1 2\n3 nan 5\n", "nan"}}) {
    SCOPED_TRACE(c.lines);
    open(std::string("// LCLVT2\n") + c.lines);
    std::vector<int> values(4);
    ASSERT_FALSE(runs([&] {
      sol::read_label();
      sol::read_list(values);
    }));
    EXPECT_NE(stop_message.find(c.value), std::string::npos) << stop_message;
    EXPECT_NE(stop_message.find("at line 3 after label // LCLVT2"), std::string::npos) << stop_message;
    EXPECT_EQ(stop_code, 3);
    zan::units_reset();
  }
  open("// X\n1.0 2.0\n");
  std::vector<double> reals(3);
  ASSERT_FALSE(runs([&] {
    sol::read_label();
    sol::read_list(reals);
  }));
  EXPECT_NE(stop_message.find("end of file"), std::string::npos) << stop_message;
}

// A file name after the values of its line is the rest of the line: folders, blanks and a
// separating comma kept apart, enclosing quotes dropped, nothing for a blank rest; a line
// with too few values stops naming its line.
TEST_F(RecordReaderTest, ValuesAndTheFileNameOfTheRestOfTheLine) {
  open("   5.0E-01     1  data/bed 1.dat   \n"
       "2.5,3, \"old run/a b.dat\"\n"
       "   1.0     2  \n"
       "   1.0\n");
  const struct {
    double x;
    int n;
    std::string name;
  } expected[] = {{0.5, 1, "data/bed 1.dat"}, {2.5, 3, "old run/a b.dat"}, {1.0, 2, ""}};
  for (const auto& e : expected) {
    double x = 0.0;
    int n = 0;
    EXPECT_EQ(sol::read_values_and_name({&x, &n}), e.name);
    EXPECT_EQ(x, e.x);
    EXPECT_EQ(n, e.n);
  }
  double x = 0.0;
  int n = 0;
  soltest::expect_stop([&] { sol::read_values_and_name({&x, &n}); },
                       "Stopped in read_input2: too few values in case.DAT at line 4 after label ", 4);
}

}  // namespace
