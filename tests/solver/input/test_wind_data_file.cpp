// The wind data file of the wind-shear term: what a file keeps (comments, blank lines,
// repeated and backward times), the stops on a missing or short file, too many lines and a
// line that does not read, and the case-file reader's check of negative speeds.
#include <gtest/gtest.h>

#include "solver/core/case_data.hpp"
#include "solver/input/get_tvf_from_datafile3.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using soltest::SolverTest;
using soltest::write_file;

struct WindFileTest : SolverTest {
  std::array<std::array<int, 2>, 2> ltvf{};
  std::vector<double> times, values;
  void read(const std::string& text, int NP) {
    write_file(dir / "wind.dat", text);
    sol::get_tvf_from_datafile3("  wind.dat", NP, 2, ltvf, times, values);
  }
};

TEST_F(WindFileTest, KeptLines) {
  read(
      "\n  // wind at the mouth\n! time speed direction\n\n"
      "0 2.0 90\n"
      "3600, 4.0, 180\n"
      "3600 9.0 0\n"  // the same time again: passed over
      "1800 9.0 0\n"  // backwards: passed over
      "\n"
      "7200 1.5 270 and a note\n",
      6);
  EXPECT_EQ(ltvf[0], (std::array<int, 2>{1, 3}));
  EXPECT_EQ(ltvf[1], (std::array<int, 2>{4, 3}));
  EXPECT_EQ(times, (std::vector<double>{0, 3600, 7200, 0, 3600, 7200}));
  EXPECT_EQ(values, (std::vector<double>{2.0, 4.0, 1.5, 90, 180, 270}));
  EXPECT_FALSE(zan::unit_is_open(sol::unit_wind));
}

TEST_F(WindFileTest, Stops) {
  const std::string count_stop = "Stopped in coast_wind_shear: number of data points is 0 or more than array size";
  const struct {
    const char* text;
    int NP;
    std::string message;
    long code;
  } rows[] = {
      {"// no data\n\n", 5, count_stop, 0},
      {"0 1 0\n10 1 0\n20 1 0\n", 2, count_stop, 3},
      {"0 1 0\n0 2 0\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat needs at least two data lines of increasing time", 1},
      {"// t s d\n0 1 0\n10 1\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat does not read at line 3: a value is left out", 3},
      {"0 1 0\n10 one 0\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat does not read at line 2: \"one\" is not a finite number", 2},
      {"0 1 0\n10 / 1 0\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat does not read at line 2: a value is left out", 2},
      {"0 1 0\n// more\n10 1 0\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat does not read at line 2: a value is left out", 2},
      {"0 1 0\n10 1e400 0\n", 5,
       "Stopped in coast_wind_shear: wind data file wind.dat does not read at line 2: \"1e400\" is not a finite "
       "number",
       2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    soltest::expect_stop([&] { read(r.text, r.NP); }, r.message, r.code);
    EXPECT_FALSE(zan::unit_is_open(sol::unit_wind));
  }
  soltest::expect_stop([&] { sol::get_tvf_from_datafile3("gone.dat", 5, 2, ltvf, times, values); },
                       "Data file does not exist: in coast_wind_shear get_tvf_from_datafile3: gone.dat", 1);
}

// The wind record of a case file naming a data file: the table is read with the case file,
// and the first negative speed stops the run with its position.
TEST_F(SolverTest, WindRecordWithADataFile) {
  const soltest::Edits wind{{"       0    1.30000000E-03    1.00000000E+01    9.00000000E+01\n\n",
                             "       4    1.30000000E-03    0.00000000E+00    0.00000000E+00\nwind.dat\n"}};
  const struct {
    const char* file;
    std::string stop;
  } rows[] = {{"0 3 45\n60 5 90\n", ""},
              {"0 3 45\n60 -1e-11 90\n", ""},  // within the tolerance of a zero speed
              {"0 3 45\n60 5 90\n120 -0.5 0\n",
               "Wind speed < 0 is detected in the wind data file wind.dat: -0.5 m/s at 120 s"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    SetUp();
    write_file(dir / "case.DAT", soltest::edited_fixture("options.DAT", wind));
    copy_fixture("storage.dat");
    copy_fixture("discharge.dat");
    write_file(dir / "wind.dat", r.file);
    const bool read = runs([] { soltest::read_both_passes("case"); });
    EXPECT_EQ(stop_message, r.stop);
    if (!read) {
      EXPECT_EQ(stop_code, 3);
      continue;
    }
    EXPECT_EQ(case_data.wind.NP, 4);
    EXPECT_EQ(case_data.wind.file_name, "wind.dat");
    EXPECT_EQ(case_data.wind.wind_ltvf[1], (std::array<int, 2>{3, 2}));
    EXPECT_EQ(case_data.wind.wind_value[2], 45.0);
  }
}

}  // namespace
