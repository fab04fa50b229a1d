// The sediment block's rate files read twice (count, then fill): a Sediment_Addition file of
// an addition zone and an eroded-bank rate file, with their comment lines, units, tables
// appended after the functions already registered, class shares of the size curve, and
// stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/input/sediment_rate_files.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;
using soltest::SolverTest;
using soltest::write_file;

// Three classes with upper diameters 0.25, 2 and 8 mm; tables sized for `functions` and
// `points`, the first `used_functions` and `used_points` of them taken by earlier files.
struct RateFileTest : SolverTest {
  // Running totals of functions and points, which the readers raise through references. Starting
  // at 2 and 5, the next function is number 3 and its first point number 6.
  int n_func = 2, n_points = 5;
  // Sizes the shared tables for the fill pass: three LTVF entries per function, one time and one
  // value per point.
  void tables(int functions, int points) {
    sed.sed_nfract = 3;
    sed.DIAM_upp = {0.25e-3, 2e-3, 8e-3};
    sed.LTVF.assign(3 * static_cast<std::size_t>(functions), 0);
    sed.TVFT.assign(static_cast<std::size_t>(points), 0.0);
    sed.TVFY.assign(static_cast<std::size_t>(points), 0.0);
    sed.sed_add_zone.assign(2, sol::SedAddZone{});
  }
  // The three entries of function id, counted from 1: the number of its first point, its number of
  // points and a third value. id must lie within the sized functions, or the iterators run past
  // the table.
  std::vector<int> ltvf(int id) const {
    const auto first = sed.LTVF.begin() + 3 * (id - 1);
    return {first, first + 3};
  }
};

// Comments before the curve and the unit line, blank lines among the rows, ft3/s rates.
const std::string addition_file =
    "// addition at the bridge\n"
    "   ! size curve: diameters in mm, percent finer\n"
    "\n"
    "  2\n"
    "0.5 4.0\n"
    "20 100\n"
    "// rates follow\n"
    "cfs\n"
    "1 35.31445483391204\n"
    "\n"
    "2.5, 70.62890966782408\n";

TEST_F(RateFileTest, AdditionFileCountedThenStoredAfterTheFunctionsBefore) {
  write_file(dir / "zone 2.dat", addition_file);
  std::string name = "  zone 2.dat  ";
  // Mode 1 only counts: it returns the 2 data rows and raises the totals to 3 functions and 7
  // points before a table has been sized. Blanks around the name are dropped, the one inside it
  // stays.
  EXPECT_EQ(sol::get_tvf(1, name, 2, n_func, n_points), 2);
  EXPECT_EQ(name, "zone 2.dat");  // the caller's text loses its blanks
  EXPECT_EQ(n_func, 3);
  EXPECT_EQ(n_points, 7);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_sed_side_file));

  tables(3, 7);
  // The counting pass moved the totals on, so they go back to their values before it. Otherwise
  // the fill would begin at function 4 and point 8, past the tables just sized for 3 and 7.
  n_func = 2;
  n_points = 5;
  EXPECT_EQ(sol::get_tvf(2, name, 2, n_func, n_points), 2);
  EXPECT_EQ(n_func, 3);
  EXPECT_EQ(n_points, 7);
  // Five points come first, so function 3 starts at point 6 and has 2 points.
  EXPECT_EQ(ltvf(3), (std::vector<int>{6, 2, 1}));
  // Hours become seconds, 2.5 giving 9000, and the five leading points of earlier functions are
  // left alone.
  EXPECT_EQ(sed.TVFT, (std::vector<double>{0, 0, 0, 0, 0, 3600, 9000}));
  EXPECT_EQ(sed.TVFY, (std::vector<double>{0, 0, 0, 0, 0, 1, 2}));  // ft3/s to m3/s
  const sol::SedAddZone& z = sed.sed_add_zone[1];
  EXPECT_EQ(z.ID_TVF, 3);
  EXPECT_EQ(z.time_begin, 3600.0);
  EXPECT_EQ(z.time_end, 9000.0);
  // 0.25 mm lies below the first point (0.5 mm): P_1; 2 mm two thirds of the way in log
  // from 0.5 to 4 mm, log(2/0.5) / log(4/0.5); the last class the rest
  EXPECT_DOUBLE_EQ(z.frac[0], 0.2);
  // Shares are differences of the cumulative curve: log(4) / log(8) = 2/3, so F(2 mm) = 0.2 + 0.8
  // * 2/3 = 0.7333; less the 0.2 of class 1 this leaves 0.5333, and the last class gets 0.2667.
  EXPECT_DOUBLE_EQ(z.frac[1], 0.8 * 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(z.frac[2], 1.0 - 0.2 - 0.8 * 2.0 / 3.0);
  EXPECT_EQ(sed.sed_add_zone[0].ID_TVF, 0);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_sed_side_file));
}

TEST_F(RateFileTest, UnitLineAndLastPercentage) {
  // Letter case and leading blanks do not matter, but cfs has to come first on the line: with m3/s
  // cfs the rate is stored as read. In cfs, 35.31445483391204 is 1 m3/s.
  const struct {
    const char* unit;
    const char* last_percent;
    double rate;  // stored for a file rate of 35.31445483391204
  } rows[] = {
      {"cfs", "99", 1.0},          // lower case, and 99 is enough
      {"  CFS (ft3/s)", "100", 1.0},
      {"CMS", "100", 35.31445483391204},
      {"m3/s cfs", "100", 35.31445483391204},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.unit);
    write_file(dir / "a.dat", std::string("2\n0.5 4\n20 ") + r.last_percent + "\n" + r.unit + "\n0 35.31445483391204\n1 0\n");
    // No counting pass runs here, so the tables are sized by hand for the file's one function and
    // two points, and zero totals put its first rate at TVFY[0].
    tables(1, 2);
    n_func = n_points = 0;
    std::string name = "a.dat";
    sol::get_tvf(2, name, 1, n_func, n_points);
    EXPECT_EQ(sed.TVFY[0], r.rate);
    const auto& frac = sed.sed_add_zone[0].frac;
    EXPECT_NEAR(frac[0] + frac[1] + frac[2], 1.0, 1e-15);  // the last class takes F = 1
  }
}

TEST_F(RateFileTest, AdditionFileStops) {
  const std::string curve = "2\n0.5 4\n20 100\ncms\n";
  // For equal times the code is the earlier row of the pair: times 0, 1, 1 stop with 2. A last
  // percentage of 98.9 falls just short of the 99 accepted above. Three rows against 2 sized
  // points must stop before writing past the table.
  const struct {
    const char* what;
    std::string text;  // none: no file
    int mode;
    int sized_points;
    std::string message;
    long code;
  } rows[] = {
      {"a folder", "", 1, 0, "Unable to open Sediment-Addition data file! NSED_INPUT GET_TVF", 1},
      {"last percentage 98.9", "2\n0.5 4\n20 98.9\ncms\n0 1\n", 2, 1,
       "The last value of a cumulative pdf should be 100 in the Sediment_addition data file NSED_INPUT", 1},
      {"equal times", curve + "0 1\n1 1\n1 2\n", 2, 3,
       "time in your Sediment Addition data file does not increase continuously", 2},
      {"equal times, counted", curve + "0 1\n0 1\n", 1, 0,
       "time in your Sediment Addition data file does not increase continuously", 1},
      {"no data row", curve + "\n\n", 1, 0, "Stopped in nsed_input Sediment_addition NSED_INPUT", 0},
      {"no data row, filled", curve, 2, 2, "Stopped in nsed_input Sediment_addition NSED_INPUT", 0},
      {"a row that does not read", curve + "0 1\n1 one\n", 2, 2,
       "Stopped in nsed_input: line 6 of z.dat does not read as a time [h] and a rate: \"one\" is not a finite number", 1},
      {"a comment among the rows", curve + "0 1\n// more\n", 1, 0,
       "Stopped in nsed_input: line 6 of z.dat does not read as a time [h] and a rate: a value is left out", 1},
      {"more rows than counted", curve + "0 1\n1 1\n2 1\n", 2, 2,
       "Stopped in nsed_input: z.dat holds more than its counting pass found (1 functions and 2 points were sized); "
       "it changed between the two passes",
       1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    if (!r.text.empty()) write_file(dir / "z.dat", r.text);
    tables(1, r.sized_points);
    n_func = n_points = 0;
    std::string name = r.text.empty() ? "folder.dat" : "z.dat";
    // A folder passes the test for existence but cannot be opened as a file, so its message
    // differs from that of the missing gone.dat.
    if (r.text.empty()) fs::create_directory(dir / "folder.dat");
    soltest::expect_stop([&] { sol::get_tvf(r.mode, name, 1, n_func, n_points); }, r.message, r.code);
    EXPECT_FALSE(zan::unit_is_open(sol::unit_sed_side_file));
  }
  std::string gone = "gone.dat";
  soltest::expect_stop([&] { sol::get_tvf(1, gone, 1, n_func, n_points); },
                       "Sediment_Addition data file does not exist NSED_INPUT GET_TVF", 1);
  write_file(dir / "z.dat", curve + "0 1\n0 2\n");
  std::string name = "z.dat";
  EXPECT_FALSE(runs([&] { sol::get_tvf(1, name, 1, n_func, n_points); }));
  EXPECT_TRUE(shown("*** Warning: time in your Sediment_Addition data file does not increase continuously\n"));
}

// Fractions finer at the classes' upper diameters from a curve; below its first point the
// line from 0 at 1 mm to P_1, held in [0, P_1].
TEST(CumulativeClassShares, Curves) {
  const struct {
    const char* what;
    // Curve diameters D are in mm, class diameters upper_m in metres. In the first row 3.1623 mm
    // is halfway in log from 1 to 10, so F = (0.1 + 0.5) / 2 = 0.3. In the second, 2 mm is halfway
    // in log from 1 to 4, so F = 0.5 / 2 = 0.25; at 0.5 mm that line would go negative and is held
    // at 0.
    std::vector<double> D, P, upper_m, shares;
  } rows[] = {
      {"between points, by the log of the diameter", {1, 10, 100}, {0.1, 0.5, 1.0}, {3.1622776601683795e-3, 0.05, 1},
       {0.3, 0.5 + 0.5 * (std::log10(50.0) - 1.0) - 0.3, 1.0 - (0.5 + 0.5 * (std::log10(50.0) - 1.0))}},
      {"below a first point above 1 mm", {4, 8}, {0.5, 1}, {2e-3, 8e-3}, {0.25, 0.75}},
      {"below 1 mm under a first point above it: 0, not negative", {4, 8}, {0.5, 1}, {0.5e-3, 2e-3, 8e-3},
       {0.0, 0.25, 0.75}},
      {"first point at 1 mm: P_1", {1, 8}, {0.4, 1}, {0.5e-3, 8e-3}, {0.4, 0.6}},
      {"below a first point under 1 mm: P_1, not above it", {0.5, 4}, {0.2, 1}, {0.25e-3, 4e-3}, {0.2, 0.8}},
      {"a class above the curve takes the rest", {0.5, 4}, {0.2, 1}, {8e-3, 16e-3, 32e-3}, {1, 0, 0}},
      {"the last class takes the rest of a curve ending at 0.99", {0.5, 4}, {0.2, 0.99}, {0.25e-3, 4e-3}, {0.2, 0.8}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<double> shares(r.upper_m.size(), -1.0);
    sol::cumulative_class_shares(r.D, r.P, r.upper_m, shares);
    ASSERT_EQ(shares.size(), r.shares.size());
    for (std::size_t k = 0; k < shares.size(); ++k) EXPECT_NEAR(shares[k], r.shares[k], 1e-14) << k;
  }
}

TEST_F(SolverTest, CumulativeClassSharesRefuseBadCurves) {
  const std::vector<double> upper{1e-3, 4e-3};
  std::vector<double> shares(2);
  const struct {
    std::vector<double> D, P;
    // Number, from 1, of the point that breaks the curve: P falls at point 3 in the first row, and
    // in the others a diameter is not above 0 and so has no logarithm.
    long point;
  } rows[] = {{{0.5, 1, 2}, {0.2, 0.6, 0.5}, 3}, {{0, 1}, {0.1, 1}, 1}, {{0.5, -1}, {0.1, 1}, 2}};
  for (const auto& r : rows)
    soltest::expect_stop([&] { sol::cumulative_class_shares(r.D, r.P, upper, shares); }, "Stopped in nsed_input M_F",
                         r.point);
}

// Three rows of two classes: two functions of three points each, after those registered.
TEST_F(RateFileTest, BankFileCountedThenStored) {
  write_file(dir / "bank.dat", "// bank 1, kg/h/m\n\n! t  sand  gravel\n0 2650 0\n\n1.5 5300 26.5\n3 0 265\n");
  sed.sed_nfract = 2;
  std::vector<double> rate_tvf(2 * 2, 0.0);
  const sol::Table2<double> table(rate_tvf.data(), 2, 2);
  std::string name = " bank.dat";
  // Each class becomes a function of its own with all the times, so 3 rows of 2 classes add 2
  // functions and 6 points: 2 + 2 = 4 and 5 + 6 = 11.
  EXPECT_EQ(sol::get_bank_sed_rate(1, name, 2, n_func, n_points, table), 3);
  EXPECT_EQ(n_func, 4);
  EXPECT_EQ(n_points, 11);
  EXPECT_EQ(table(2, 1), 3.0);  // the row count, between the passes

  sed.LTVF.assign(3 * 4, 0);
  sed.TVFT.assign(11, 0.0);
  sed.TVFY.assign(11, 0.0);
  n_func = 2;
  n_points = 5;
  EXPECT_EQ(sol::get_bank_sed_rate(2, name, 2, n_func, n_points, table), 3);
  EXPECT_EQ(n_func, 4);
  EXPECT_EQ(n_points, 11);
  EXPECT_EQ(ltvf(3), (std::vector<int>{6, 3, 1}));
  EXPECT_EQ(ltvf(4), (std::vector<int>{9, 3, 1}));
  EXPECT_EQ(sed.TVFT, (std::vector<double>{0, 0, 0, 0, 0, 0, 5400, 10800, 0, 5400, 10800}));
  // The divisor takes hourly rates to rates per second and divides by 2650, so the 2650 of the
  // first row becomes 1 / 3600. The points go class by class, the sand column before the gravel.
  const double unit = 2650.0 * 3600.0;
  const std::vector<double> expected{0, 0, 0, 0, 0, 2650 / unit, 5300 / unit, 0 / unit, 0 / unit, 26.5 / unit, 265 / unit};
  for (std::size_t p = 0; p < expected.size(); ++p) EXPECT_DOUBLE_EQ(sed.TVFY[p], expected[p]) << p;
  // The entry now holds the function number of class 1, which happens to equal the row count 3
  // kept there between the passes; the 4 beside it tells the two apart.
  EXPECT_EQ(table(2, 1), 3.0);
  EXPECT_EQ(table(2, 2), 4.0);
  EXPECT_EQ(table(1, 1), 0.0);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_sed_side_file));
}

TEST_F(RateFileTest, BankFileStops) {
  fs::create_directory(dir / "folder.dat");
  const struct {
    const char* what;
    std::string file, text;
    int mode, counted;
    std::string message;
    long code;
  } rows[] = {
      {"missing", "gone.dat", "", 1, 0, "Eroded Bank Sediment Rate file does not exist! NSED_INPUT", 2},
      {"a folder", "folder.dat", "", 1, 0, "Unable to open Sediment Rate data file! NSED_INPUT", 2},
      {"no data row", "b.dat", "// nothing\n\n", 1, 0, "Stopped in nsed_input Bank_Type1", 0},
      {"equal times", "b.dat", "0 1 1\n1 1 1\n1 2 2\n", 1, 0,
       "time in your Bank Sediment Rate data file does not increase continuously", 2},
      {"a class left out", "b.dat", "0 1 1\n1 1\n", 1, 0,
       "Stopped in nsed_input: line 2 of b.dat does not read as a time [h] and a rate of every size class: a value is "
       "left out",
       1},
      {"more rows than counted", "b.dat", "0 1 1\n1 1 1\n2 1 1\n", 2, 2,
       "Stopped in nsed_input: the bank sediment-rate file b.dat of bank 1 has 3 rows, 2 when it was counted; it "
       "changed between the two passes",
       1},
      {"fewer rows than counted", "b.dat", "0 1 1\n", 2, 2,
       "Stopped in nsed_input: the bank sediment-rate file b.dat of bank 1 has 1 rows, 2 when it was counted; it "
       "changed between the two passes",
       1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    if (!r.text.empty()) write_file(dir / r.file, r.text);
    sed.sed_nfract = 2;
    sed.LTVF.assign(3 * 2, 0);
    sed.TVFT.assign(6, 0.0);
    sed.TVFY.assign(6, 0.0);
    // The table carries the row count from the counting pass to the fill, so the mode 2 rows
    // preset it to 2 to act out a file that has changed since. The 6 sized points hold 3 rows of 2
    // classes, so the stop comes from the count, not from the sizes.
    std::vector<double> rate_tvf(2, static_cast<double>(r.counted));
    n_func = n_points = 0;
    std::string name = r.file;
    soltest::expect_stop(
        [&] { sol::get_bank_sed_rate(r.mode, name, 1, n_func, n_points, sol::Table2<double>(rate_tvf.data(), 1, 2)); },
        r.message, r.code);
    EXPECT_FALSE(zan::unit_is_open(sol::unit_sed_side_file));
  }
}

}  // namespace
