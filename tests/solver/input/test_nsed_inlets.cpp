// The inlet records of the sediment block and their sediment-load files: the file formats
// with units and factors, the warning of a series that ends early, and the stops of rows
// that break the rules; files of their own size classes mapped
// onto the model's; the functions and pointer entries of a block with several inlets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_read_inlets.hpp"
#include "solver/input/nsed_read_input.hpp"
#include "tests/solver/input/sediment_block_text.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;
using soltest::SolverTest;

// Cubic feet in a cubic metre. English discharges and rates are divided by it, so 10 cubic feet
// per second becomes about 0.283 m3/s.
constexpr double cfs = 35.31445483391204;

// Model classes 0.25-0.5-2-8 mm.
void three_classes() {
  // The file reader takes the number of rates per row and the class bounds from the global `sed`,
  // so this has to run after SetUp() and before each read. Bounds are in metres, and every class
  // begins where the one before it ends.
  sed.sed_nfract = 3;
  sed.DIAM_low = {0.25e-3, 0.5e-3, 2e-3};
  sed.DIAM_upp = {0.5e-3, 2e-3, 8e-3};
}

// Reads one load file on its own, without a case or a sediment block around it. The file is
// written to `dir` but named to the reader without a folder, so the name must resolve there.
struct SedLoadFileTest : SolverTest {
  sol::SedLoad load;
  // `load` is assigned only when the reader returns. After a stop it keeps its previous content,
  // so its fields mean something only once the result has been checked. Unit code 1 is SI.
  bool read(const std::string& text, int bc_type, int unit_code = 1) {
    soltest::write_file(dir / "load.dat", text);
    return runs([&] { load = sol::read_sed_load_file("load.dat", bc_type, unit_code); });
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search moves on by one character after a hit, so occurrences that overlap would be
    // counted too; for the long warnings looked for here that makes no difference.
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(SedLoadFileTest, FormatsUnitsAndFactors) {
  three_classes();
  open_summary();
  // `x` holds seconds for a time series and m3/s for a rating curve; `rate` runs row by row with
  // the class fastest. In the second case the row "0.5 2 2 2" gives 1800 s and 2, 20, 200: the
  // later factors 1 10 100 replace the 2 2 2 and are not multiplied with them, which would give 4,
  // 40, 400.
  const struct {
    const char* what;
    std::string text;
    int bc_type, unit_code;
    std::vector<double> x, rate;
  } cases[] = {
      {"a series", "// a series\nTIME_SERIES\n0 1 2 3\n1 1 2 3\n2 4 5 6\n", 2, 1, {0, 3600, 7200},
       {1, 2, 3, 1, 2, 3, 4, 5, 6}},
      {"the second factor line applies",
       "time-series\nMULTIPLICATION_FACTOR 2 2 2\nMULTIPLICATION_FACT   1 10 100\n! note\n0 1 1 1\n0.5 2 2 2\n", 2, 1,
       {0, 1800}, {1, 10, 100, 2, 20, 200}},
      {"English rating curve: discharge and rates, then factors",
       "RATING_CURVE\nMULTIPLICATION_FACTOR 1 2 1\n10 1 1 2\n20 2 2 4\n", 3, 2,
       {10 / cfs, 20 / cfs}, {1 / cfs, 2 / cfs, 2 / cfs, 2 / cfs, 4 / cfs, 4 / cfs}},
      {"English time series: rates only", "0 1 2 3\n2 1 2 3\n", 2, 2, {0, 7200},
       {1 / cfs, 2 / cfs, 3 / cfs, 1 / cfs, 2 / cfs, 3 / cfs}},
      {"no keyword line: the kind from BC_TYPE; comments and blank lines",
       "  // comment\n!\n5, 0.1, 0.2, 0.3\n\n   \n7 0.4 0.5 0.6\n", 3, 1, {5, 7}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}},
      {"exactly two rows", "rating\n0 0 0 0\n1 1 1 1\n", 3, 1, {0, 1}, {0, 0, 0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SetUp();
    three_classes();
    open_summary();
    // In the English rating curve both columns are converted: 10 becomes 10 / cfs and the rates 1
    // 1 2, times the factors 1 2 1, become 1, 2 and 2 over cfs. In an English time series the
    // first column is still hours.
    ASSERT_TRUE(read(c.text, c.bc_type, c.unit_code)) << c.what << ": " << stop_message;
    EXPECT_EQ(load.nf, 3) << c.what;
    EXPECT_EQ(load.x, c.x) << c.what;
    ASSERT_EQ(load.rate.size(), c.rate.size()) << c.what;
    // Factor and unit conversion may be applied in either order, which can change the last bit, so
    // the rates are compared with a tolerance while `x` is compared exactly.
    for (std::size_t i = 0; i < c.rate.size(); ++i) EXPECT_DOUBLE_EQ(load.rate[i], c.rate[i]) << c.what << " " << i;
  }
}

// Every factor line is echoed; a series that ends before the run warns that its last rates
// are held.
TEST_F(SedLoadFileTest, FactorsEchoedAndAnEarlyEndWarned) {
  three_classes();
  open_summary();
  ASSERT_TRUE(read("MULTIPLICATION_FACTOR 2 2 2\nMULTIPLICATION_FACTOR 1 10 100\n0 1 1 1\n1 1 1 1\n", 2)) << stop_message;
  // The whole summary is compared, so this also shows that nothing else is written during the
  // read. The line with 2 2 2 appears although its factors are replaced by the next line.
  EXPECT_EQ(summary(), "\n\n*** Multiplication_Factor Used:   2.000E+00   2.000E+00   2.000E+00\n"
                       "\n\n*** Multiplication_Factor Used:   1.000E+00   1.000E+01   1.000E+02\n");

  const std::string warning = " *** Warning: sediment-load file load.dat ends at 0.25 h, before the end of the run at 1 "
                              "h; its last rates are held to the end";
  // The series ends at 0.25 h, which is 900 s. A run of 3600 s outlasts it and warns; a run of
  // exactly 900 s does not, so the end of the run itself still counts as covered.
  for (const double end : {3600.0, 900.0}) {
    SetUp();
    three_classes();
    open_summary();
    // The end of the run is set after SetUp() and before the read, because the reader compares the
    // last time of the file with it.
    sol::run.TOTAL_SIMU_TIME = end;
    ASSERT_TRUE(read("0 1 1 1\n0.25 1 1 1\n", 2)) << stop_message;
    // The warning goes to the screen and to the summary, once to each.
    EXPECT_EQ(count(screen.str(), warning), end > 900.0 ? 1 : 0) << screen.str();
    EXPECT_EQ(count(summary(), warning), end > 900.0 ? 1 : 0);
  }
}

TEST_F(SedLoadFileTest, Stops) {
  std::string many;
  // The loop includes the limit itself, which makes one row more than max_sed_load_rows. The times
  // rise from row to row, so the rule on increasing times cannot stop the read before the row
  // limit does.
  for (int i = 0; i <= sol::max_sed_load_rows; ++i) many += std::to_string(i) + " 1 1 1\n";
  // Mostly the code points to the cause: the line of the file for a faulty row, the number of rows
  // found when there are fewer than two, the number of classes when there are over 50. The two
  // negative rating-curve cases give 1 whatever the line; their message carries the line instead.
  const struct {
    std::string text;
    int bc_type;
    std::string message;
    long code;
  } cases[] = {
      {"RATING_CURVE\n1 1 1 1\n2 1 -1 1\n", 3,
       "Negative Q or Qs data is detected in your Sediment Rating Curve data file! load.dat, line 3: the rate -1 of "
       "size class 2 is below 0",
       1},
      {"RATING_CURVE\n-1 1 1 1\n2 1 1 1\n", 3,
       "Negative Q or Qs data is detected in your Sediment Rating Curve data file! load.dat, line 2: the discharge -1 "
       "is below 0",
       1},
      {"TIME_SERIES\n0 1 1 1\n1 1 -2 1\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 3: the rate -2 of size class 2 is below 0", 3},
      // times (discharges) that go back or stand still
      {"0 1 1 1\n2 1 1 1\n1 1 1 1\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 3: the time 1 h is not after the time of the row "
       "before; the times of the rows must increase",
       3},
      {"0 1 1 1\n0 2 2 2\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 2: the time 0 h is not after the time of the row "
       "before; the times of the rows must increase",
       2},
      {"RATING_CURVE\n5 1 1 1\n3 1 1 1\n", 3,
       "Stopped in nsed_input: sediment-load file load.dat, line 3: the discharge 3 is not after the discharge of the "
       "row before; the discharges of the rows must increase",
       3},
      {"TIME_SERIES\n0 1 1 1\n", 2,
       "Wrong Time Series file data. File is empty or only 1 data line; a minimal of 2 data lines are needed! "
       "nsed_input: sediment-load file load.dat holds 1 data row",
       1},
      {"TIME_SERIES\n// nothing but its header\n", 2,
       "Wrong Time Series file data. File is empty or only 1 data line; a minimal of 2 data lines are needed! "
       "nsed_input: sediment-load file load.dat holds 0 data rows",
       0},
      {"RATING_CURVE\n1 1 1 1\n", 3,
       "Stopped in nsed_input: Your RATING CURVE data file contains 0 or 1 data points; a minimal of 2 is needed: "
       "sediment-load file load.dat holds 1 data row",
       1},
      // a row is one line of the time and a rate per class
      {"0\n1\n2\n3\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 1: a row holds 4 values, the time and 3 rates; this "
       "line holds fewer",
       1},
      {"0 1 1 1 1\n1 1 1 1 1\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 1: a row holds 4 values, the time and 3 rates; this "
       "line holds more",
       1},
      {many, 2, "X Y array size is exceeded in nsed_input NP", 100001},
      {many, 3, "X Y array size is exceeded, >100,000, in nsed_input", 100001},
      {"DIFFERENT_SIZE_CLASSES\n51\n", -2, "Stopped in nsed_input: number of size class >50 is not allowed", 51},
      {"DIFFERENT_SIZE_CLASSES\n51\n", -3,
       "Stopped in nsed_input: number of size classes > 50 is not allowed NF_TMP", 51},
      {"DIFFERENT_SIZE_CLASSES\n2\n4 1\n0 1 1\n1 1 1\n", -2,
       "Stopped in nsed_input: sediment-load file load.dat has size-class diameters that are not positive and "
       "ascending (class 2)",
       3},
      {"0 1 x 1\n1 1 1 1\n", 2,
       "Stopped in nsed_input: sediment-load file load.dat, line 1: a row holds 4 values, the time and 3 rates; \"x\" "
       "is not a finite number",
       1},
  };
  for (const auto& c : cases) {
    SetUp();
    three_classes();
    EXPECT_FALSE(read(c.text, c.bc_type)) << c.message;
    // Messages are compared as a whole, so line numbers, class numbers and the singular "1 data
    // row" against "0 data rows" are all fixed by this test.
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
  }
  SetUp();
  three_classes();
  // The name exists but belongs to a folder, so a check for existence alone would let it through;
  // the reader has to notice that it cannot read a file there.
  std::filesystem::create_directory(dir / "folder.dat");
  EXPECT_FALSE(runs([] { sol::read_sed_load_file("folder.dat", 2, 1); }));
  EXPECT_EQ(stop_message, "unable to open sediment conc file!");
}

// Files of their own classes, onto the model's classes 0.25-0.5-2-8 mm (or 0.25-0.5-2 mm).
TEST_F(SedLoadFileTest, OwnClassesOntoTheModelClasses) {
  // The rates of a row become a cumulative share P over log diameter, read off at the model's
  // bounds. For 0.5 and 4 mm with rates 1 and 3, P is 0.25 at 0.5 mm and 1 at 4 mm. At 2 mm it is
  // 0.25 + 0.75 * log 4 / log 8 = 0.75. The classes get 0.25, 0.5 and 0.25 of the total 4, which
  // is 1, 2, 1.
  const struct {
    const char* what;
    bool two_classes;
    std::string classes_and_rows;
    std::vector<double> rate;
  } cases[] = {
      {"0.5 and 4 mm", false, "2\n0.5 4\n0 1 3\n1 1 3\n", {1, 2, 1, 1, 2, 1}},
      // below 1 mm from 0 at 0.25 mm: a quarter of the way in log diameter to P(1) = 0.5;
      // log 2 / log 16 of the way from P(1) to 1; the rest to the last class
      {"beyond the top class", false, "2\n1\n16\n// comment\n0 1 1\n1 0 2\n",
       {0.5, 0.75, 0.75, 0.0, 0.5, 1.5}},
      {"first diameter above the top bound", true, "2\n4 8\n0 1 1\n1 1 1\n", {0.25, 1.75, 0.25, 1.75}},
      {"a zero row", false, "2\n0.5 4\n0 0 0\n1 1 3\n", {0, 0, 0, 1, 2, 1}},
  };
  for (const auto& c : cases) {
    SetUp();
    three_classes();
    // With two classes the model ends at 2 mm, below the file's first diameter of 4 mm. P at 0.5
    // mm is then a quarter of 0.5, or 0.125, so class 1 gets 0.125 * 2 = 0.25 and the last class
    // takes the remaining 1.75.
    if (c.two_classes) {
      sed.sed_nfract = 2;
      sed.DIAM_low.pop_back();
      sed.DIAM_upp = {0.5e-3, 2e-3};
    }
    // The minus sign of the type -2 tells the reader that the file brings its own size classes;
    // after the class count and the diameters in mm the rows follow as usual.
    ASSERT_TRUE(read("TIME_SERIES\nDIFFERENT_SIZE_CLASSES\n" + c.classes_and_rows, -2)) << c.what << stop_message;
    // The result has the model's number of classes, whatever number the file has.
    EXPECT_EQ(load.nf, sed.sed_nfract);
    ASSERT_EQ(load.rate.size(), c.rate.size()) << c.what;
    // The shares come from logarithms, so a small absolute tolerance is used; it also suits the
    // expected zeros of the row without sediment, whose total of 0 must not be divided by.
    for (std::size_t i = 0; i < c.rate.size(); ++i) EXPECT_NEAR(load.rate[i], c.rate[i], 1e-14) << c.what << " " << i;
  }
}

// Both passes of the two-triangle case as a mobile-bed run, then the block.
struct InletRecordsTest : SolverTest {
  // Bank mode 0: these blocks have no bank records.
  bool read(const std::string& text) { return runs([&] { soltest::read_block(dir, text, 0); }); }
};

// A series of three rows, a rating curve of two, a constant in English units (stored as
// read), CAPACITY, and a series of two rows with its own two classes, on the four boundary
// faces of the case.
const std::string counts =
    "// n_tvf size_tvf n_func size_func\n   6   15   3   6\n"
    "// qs_nbd qs_nbdf prt_npoint \n   5   4   0\n";
// The counts above follow from these records. Time series: 3 classes of 3 points and 3 classes of
// 2 points give n_tvf 6 and size_tvf 15; the rating curve gives 3 functions and 6 points. A
// constant inlet is followed by its rates and a capacity inlet by nothing. One file name contains
// a blank and another stands in apostrophes.
const std::string inlets =
    "// Sediment Rate Info at all Inlet Boundary\n"
    "// Boundary=  1  BC_TYPE(0=constant 1=capacity 2=time_series 3=rating_curve), UNIT(1=SI 2=EN)\n   2   1\n"
    "series one.dat\n"
    "// Boundary=  2\n   3   1\n'rating.dat'\n"
    "// Boundary=  3\n   0   2\n   1.0E-01   2.0E-01   3.0E-01\n"
    "// Boundary=  4\n   1   1\n"
    "// Boundary=  5\n  -2   1\nown.dat\n"
    "// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd\n       4       3       2       1\n"
    "       1       1       2       5\n";

// The files have to exist before the block is read, because their functions are loaded during that
// read.
void write_load_files(const std::filesystem::path& dir) {
  soltest::write_file(dir / "series one.dat", "TIME_SERIES\n0 1 2 3\n1 4 5 6\n2 7 8 9\n");
  soltest::write_file(dir / "rating.dat", "RATING_CURVE\n10 1 2 3\n20 4 5 6\n");
  // Rates 1 3 and 2 6 on diameters 0.5 and 4 mm spread over the three model classes as 1 2 1 and 2
  // 4 2.
  soltest::write_file(dir / "own.dat", "DIFFERENT_SIZE_CLASSES\n2\n0.5 4\n0 1 3\n1 2 6\n");
}

TEST_F(InletRecordsTest, FunctionNumbersAndPointerEntries) {
  write_load_files(dir);
  ASSERT_TRUE(read(soltest::sediment_block(soltest::inlet_parts(counts, inlets)))) << stop_message;
  EXPECT_EQ(sed.n_tvf, 6);
  EXPECT_EQ(sed.size_tvf, 15);
  EXPECT_EQ(sed.n_func, 3);
  EXPECT_EQ(sed.size_func, 6);
  // (first point, points, fit): size_tvf + (k - 1) np + 1, np, 1
  EXPECT_EQ(sed.LTVF, (std::vector<int>{1, 3, 1, 4, 3, 1, 7, 3, 1, 10, 2, 1, 12, 2, 1, 14, 2, 1}));
  // Every class function carries its own copy of the times, hence three runs of 0 3600 7200 and
  // three of 0 3600.
  EXPECT_EQ(sed.TVFT, (std::vector<double>{0, 3600, 7200, 0, 3600, 7200, 0, 3600, 7200, 0, 3600, 0, 3600, 0, 3600}));
  // Points are stored function by function: the first column of "series one.dat", 1 4 7, comes
  // before the second, 2 5 8. The mapped classes of own.dat follow as 1 2, 2 4 and 1 2.
  EXPECT_EQ(sed.TVFY, (std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9, 1, 2, 2, 4, 1, 2}));
  // The rating curve has tables of its own, with pointers and numbering that begin at 1 again;
  // XFUNC repeats the discharges for each class.
  EXPECT_EQ(sed.LFUNC, (std::vector<int>{1, 2, 1, 3, 2, 1, 5, 2, 1}));
  EXPECT_EQ(sed.XFUNC, (std::vector<double>{10, 20, 10, 20, 10, 20}));
  EXPECT_EQ(sed.YFUNC, (std::vector<double>{1, 4, 2, 5, 3, 6}));

  const std::vector<sol::QsBc>& q = sed.qs_bc;
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[0].type, 2);
  EXPECT_EQ((std::vector<int>{q[0].function[0], q[0].function[1], q[0].function[2]}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q[1].type, 3);
  // These are the same numbers as for inlet 1, but they point into LFUNC: the inlet type decides
  // which tables a function number belongs to.
  EXPECT_EQ((std::vector<int>{q[1].function[0], q[1].function[1], q[1].function[2]}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q[2].type, 0);
  EXPECT_EQ(q[2].unit, 2);
  // The English constant is not converted here; it keeps the unit code 2 beside the rates as read.
  EXPECT_EQ((std::vector<double>{q[2].rate[0], q[2].rate[1], q[2].rate[2]}), (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_EQ(q[3].type, 1);
  // Type -2 of the file is stored as 2 with the flag own_classes, and its functions continue after
  // the three of inlet 1.
  EXPECT_EQ(q[4].type, 2);
  EXPECT_TRUE(q[4].own_classes);
  EXPECT_EQ((std::vector<int>{q[4].function[0], q[4].function[1], q[4].function[2]}), (std::vector<int>{4, 5, 6}));
  // The last record has one list of boundary faces and one of inlets, joined entry by entry: face
  // 4 with inlet 1, up to face 1 with inlet 5. Inlets 3 and 4 have no face, which is accepted.
  ASSERT_EQ(sed.qs_bdf.size(), 4u);
  EXPECT_EQ(sed.qs_bdf[0].ID_BDF, 4);
  EXPECT_EQ(sed.qs_bdf[0].ID_qs_nbd, 1);
  EXPECT_EQ(sed.qs_bdf[3].ID_BDF, 1);
  EXPECT_EQ(sed.qs_bdf[3].ID_qs_nbd, 5);

  const std::string text = summary();
  // One long string is searched for, so the lines must follow each other without a gap. Inlet 5 is
  // printed with the type of the file, -2, not with the stored 2.
  for (const char* line : {"\n -> Boundary Condition Info: Sediment Rate Qs at Inlets\n"
                           "    Qs-Boundary-# 1: Type= 2 (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)\n"
                           "    Qs-Boundary-# 2: Type= 3 (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)\n"
                           "    Qs-Boundary-# 3: Type= 0 (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)\n"
                           "    Constant Qs(cms)=   1.000E-01   2.000E-01   3.000E-01\n"
                           "    Qs-Boundary-# 4: Type= 1 (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)\n"
                           "    Qs-Boundary-# 5: Type=-2 (0=Constant;1=Capacity;2=Time-Series;3=Rating-Curve)\n\n"})
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST_F(InletRecordsTest, Refusals) {
  // Each case changes one text in the counts or in the inlet records. With size_tvf 14 the first
  // series takes 9 points and leaves 5, one too few for the 6 of own.dat, so the stop names that
  // file.
  const struct {
    std::string from, to, message;
    long code;
  } cases[] = {
      {"   2   1\nseries one.dat", "   4   1\nseries one.dat", "Stopped in nsed_input QS_RATE Section", 1},
      {"series one.dat", "missing.dat", "Sediment Rate Time-Series File does not exist", 1},
      {"'rating.dat'", "'missing.dat'", "Sediment Rate Rating Curve File does not exist", 2},
      {"   6   15   3   6", "   6   14   3   6",
       "Stopped in nsed_input: the functions of sediment-load file own.dat (3 functions of 2 points) do not fit the sediment "
       "tables that n_tvf size_tvf n_func size_func of the case file sized; preprocess the case again",
       2},
      {"       4       3       2       1\n", "       4       3       2       5\n",
       "Stopped in nsed_input: sediment inlet face 4 is boundary face 5 of inlet 5; the case has 4 boundary faces and "
       "5 sediment inlets",
       4},
      {"       1       1       2       5\n", "       1       1       2       6\n",
       "Stopped in nsed_input: sediment inlet face 4 is boundary face 1 of inlet 6; the case has 4 boundary faces and "
       "5 sediment inlets",
       4},
      {"   1.0E-01   2.0E-01   3.0E-01", "   1.0E-01  -2.0E-01   3.0E-01",
       "Stopped in nsed_input: sediment inlet 3 brings in size class 2 at -0.2 m3/s, below 0 (record \"// Boundary= "
       "3\")",
       3},
      {"// Boundary=  4\n   1   1\n", "// Boundary=  4\n   1   3\n",
       "Stopped in nsed_input: sediment inlet 4 has the unit code 3; 1 (SI) or 2 (English) is needed", 3},
  };
  // The text to be replaced stands in only one of the two parts. A part without it is returned
  // unchanged, so a case need not say where its edit belongs.
  const auto edited = [](const std::string& text, const std::string& from, const std::string& to) {
    return text.find(from) == std::string::npos ? text : soltest::edited(text, from, to);
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp() comes first and the load files are written again after it, so that a refusal comes
    // from the edit and not from a file that is absent by accident.
    write_load_files(dir);
    const soltest::BlockParts parts = soltest::inlet_parts(edited(counts, c.from, c.to), edited(inlets, c.from, c.to));
    EXPECT_FALSE(read(soltest::sediment_block(parts))) << c.message;
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
    // The missing rating curve also writes its name to the screen, without the apostrophes it had
    // in the record.
    if (c.code == 2 && c.from == "'rating.dat'") {
      EXPECT_NE(screen.str().find("Sediment Rating Curve File is Missing; Name: missing.dat"), std::string::npos);
    }
  }
}

}  // namespace
