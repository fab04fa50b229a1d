// The ZANC cell file on the shared fixture: golden files in SI and English units (dry-cell
// masking, the Fahrenheit temperature), names by output index and of steady runs, columns of
// a selection with positions that have no quantity or that the run does not compute, and
// the stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/map_files.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::case_data;
using sol::run;
using soltest::read_file;

struct ZancTest : ResultsTest {
  void write(int index) {
    run.ITAPE_int[0] = index;
    sol::output_sms(sol::cell_result_fields());
  }
  // Line `k` (0 the header) of a file.
  static std::string line_of(const std::string& text, int k) {
    std::size_t start = 0;
    for (int i = 0; i < k; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
};

TEST_F(ZancTest, GoldenFileInSiUnits) {
  write(7);
  EXPECT_EQ(read_file(dir / "case_ZANC7.dat"), read_file(soltest::fixture("results/case_ZANC_si.dat")));
}

TEST_F(ZancTest, GoldenFileInEnglishUnits) {
  resultstest::set_output_table(resultstest::flow_selection, true);
  write(12);
  const std::string text = read_file(dir / "case_ZANC12.dat");
  EXPECT_EQ(text, read_file(soltest::fixture("results/case_ZANC_en.dat")));
  // 20 C shows as 68 F; the dry cell's water surface stays -999 whatever the unit
  EXPECT_NE(line_of(text, 1).find(",       68.000000000,"), std::string::npos) << line_of(text, 1);
  EXPECT_NE(line_of(text, 3).find(",     -999.000000000,"), std::string::npos) << line_of(text, 3);
}

TEST_F(ZancTest, FileNamesCarryTheWholeIndexAndExtension) {
  case_data.casename = std::string(40, 'c');
  write(9999);
  EXPECT_TRUE(fs::exists(dir / (case_data.casename + "_ZANC9999.dat")));
  soltest::expect_stop([&] { write(10000); }, "Stopped in output_sms ITAPE", 10000);

  run.ITRANS = 0;  // steady: one file, rewritten at every output
  case_data.casename = "case";
  soltest::write_file(dir / "case_ZANC.dat",
                      "an earlier map that is longer than the new one\n" + std::string(2000, 'x'));
  write(3);
  EXPECT_EQ(read_file(dir / "case_ZANC.dat"), read_file(soltest::fixture("results/case_ZANC_si.dat")));
}

// Every header stands over its own values: a selected position without a quantity (13) is
// left out with its header; speed and Froude need no velocity columns; quantities the run
// does not compute (infiltration, capacity without morphology, D50 without sediment) are
// columns of zeros; a 16-character header keeps its comma.
TEST_F(ZancTest, EveryHeaderHasItsValueColumn) {
  resultstest::set_output_table({1, 2, 3, 8, 9, 12, 13, 21, 31}, true);
  case_data.output_variable_table[sol::entry_of(7)].header = "    no quantity ";
  write(1);
  const std::string text = read_file(dir / "case_ZANC1.dat");
  std::string header = " Point_ID, ";
  for (const char* name :
       {"X_ft", "Y_ft", "Bed_Elev_ft", "Vel_Mag_ft_p_s", "Froude", "Tot_Infil_Dep_ft", "CAP_Q_lb_p_ft-s", "D50_mm"})
    header += std::string(19 - std::string(name).size(), ' ') + name + ",";
  EXPECT_EQ(line_of(text, 0), header);
  const double ft = resultstest::ft;
  // cell 1: speed 1 m/s, Froude 1 / sqrt(9.807 1.25)
  EXPECT_EQ(line_of(text, 1), "       1," + zan::fmt_F(0.5 * ft, 19, 9) + "," + zan::fmt_F(0.5 * ft, 19, 9) + "," +
                                  zan::fmt_F(0.0, 19, 9) + "," + zan::fmt_F(ft, 19, 9) + "," +
                                  zan::fmt_F(1.0 / std::sqrt(9.807 * 1.25), 19, 9) + "," + zan::fmt_F(0.0, 19, 9) +
                                  "," + zan::fmt_F(0.0, 19, 9) + "," + zan::fmt_F(0.0, 19, 9));
}

TEST_F(ZancTest, Stops) {
  fs::create_directory(dir / "case_ZANC2.dat");  // a folder where the file should go
  soltest::expect_stop([&] { write(2); }, "\n *** ERROR: unable to open ZANC output file named case_ZANC2.dat");
  EXPECT_NE(summary().find(" *** ERROR: unable to open ZANC output file named case_ZANC2.dat"), std::string::npos);

  const struct {
    int MOD_EROSION, MOD_BANK_ERO, MOD_TURBIDITY, position;
    const char* message;
  } sediment[] = {
      {2, 0, 1, 33, "Not ready in output_sms turbidity current"},
      {0, 0, 1, 9, "Not ready in output_sms turbidity current"},
  };
  for (const auto& s : sediment) {
    run.MOD_EROSION = s.MOD_EROSION;
    run.MOD_BANK_ERO = s.MOD_BANK_ERO;
    run.MOD_TURBIDITY = s.MOD_TURBIDITY;
    resultstest::set_output_table({1, 2, 3, s.position}, false);
    soltest::expect_stop([&] { write(3); }, s.message, 1);
  }
  EXPECT_FALSE(fs::exists(dir / "case_ZANC3.dat"));
}

}  // namespace

namespace {

// Values of a comma-separated map: the fixed field, a finite value too wide for it in the
// exponent form of the same width (never asterisks), and a value that is no number stopping
// the run as diverged.
TEST(MapValue, FixedFieldWideValuesAndNonNumbers) {
  struct Case {
    double v;
    const char* written;
  };
  for (const Case c : {Case{1.5, ",        1.500000000"}, Case{-999.0, ",     -999.000000000"},
                       Case{123456789.25, ",123456789.250000000"}, Case{1.3148e9, ",   1.3148000000E+09"},
                       Case{-2.5e12, ",  -2.5000000000E+12"}}) {
    std::string line;
    sol::add_map_value(line, c.v);
    EXPECT_EQ(line, c.written) << c.v;
    EXPECT_EQ(line.size(), 20u) << c.v;
  }
  std::string line;
  const zan::Stop stop = testsupport::stop_of([&] { sol::add_map_value(line, std::nan("")); });
  EXPECT_NE(std::string(stop.what()).find("Implicit Solution Diverged"), std::string::npos) << stop.what();
}

}  // namespace

namespace {

// The map's own fixed field gives what the general F19.9 edit gives: random values of every
// size up to the field's limit, both signs, ties at the ninth decimal (odd multiples of
// 2^-10 and 2^-20), values that round up into the integer part, signed zeros and values
// that need the field's every column; a value that needs one more (nine digits and a minus
// sign), which the general edit fills with asterisks, takes the 1PE19.10 form.
TEST(MapValue, FixedFieldIsTheGeneralEdit) {
  std::vector<double> values{0.0,           -0.0,          1e-300,          -1e-300,       4.9e-324,
                             0.0000000004,  -0.0000000004, 0.0000000005,    0.9999999995,  -0.9999999995,
                             0.99999999949, 1.0,           -1.0,            999999999.49,  -99999999.9999999,
                             -99999999.5,   -123456789.5,  123456789.12345, 99999999.9999999995};
  for (int j = -5000; j <= 5000; j += 7) {
    values.push_back(j / 1024.0);
    values.push_back(j / 1048576.0);
    values.push_back(12345 + j / 1024.0);
  }
  std::mt19937_64 random(25);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 200000; ++k) {
    const double v = std::pow(10.0, -12 + 21 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
    if (std::abs(v) < 999999999.5) values.push_back(v);
  }
  int too_wide = 0;
  for (const double v : values) {
    std::string written, general = ",";
    sol::add_map_value(written, v);
    zan::put_F(general, v, 19, 9);
    if (general.find('*') != std::string::npos) {
      ++too_wide;
      general = ",";
      zan::put_E(general, v, 19, 10, 0, 1);
    }
    ASSERT_EQ(written, general) << std::hexfloat << v;
  }
  EXPECT_GT(too_wide, 2);
}

// A map never holds a field of asterisks: values too wide for F19.9, negative ones of nine
// digits before the point among them, are written in 1PE19.10 and read back.
TEST(MapValue, ValuesTooWideForTheFieldAreReadBack) {
  for (const double v : {-123456789.5, -100000000.0, -999999999.4, 1e9, -3.25e12, 6.6e61, -5.8e31}) {
    std::string line;
    sol::add_map_value(line, v);
    ASSERT_EQ(line.size(), 20u) << line;
    EXPECT_EQ(line.find('*'), std::string::npos) << line;
    const double back = std::stod(line.substr(1));
    EXPECT_NEAR(back, v, 1e-10 * std::abs(v)) << line;
  }
  std::string line;
  sol::add_map_value(line, -123456789.5);
  EXPECT_EQ(line, ",  -1.2345678950E+08");
}

// Lines of a map composed in the kept buffer reach the file whole and in order when they
// cross its megabyte (lines of every length from 1 to 400 characters, about 2.5 MB); a file
// that cannot take a block stops the run naming it.
TEST(MapValue, BlockOfLinesAcrossTheMegabyte) {
  const fs::path dir = fs::temp_directory_path() / ("map_block_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "map.dat";
  constexpr int unit = 77;
  ASSERT_TRUE(zan::unit_open(unit, file, zan::FileStatus::unknown));
  std::string expected;
  std::string& block = sol::map_block();
  for (int k = 0; expected.size() < 2'500'000; ++k) {
    const std::string line(static_cast<std::size_t>(1 + k % 400), static_cast<char>('a' + k % 26));
    block += line;
    expected += line + '\n';
    sol::map_line_end(unit, block);
  }
  sol::map_block_write(unit, block);
  zan::unit_close(unit);
  EXPECT_EQ(soltest::read_file(file), expected);
  fs::remove_all(dir);

  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(zan::unit_open(unit, "/dev/full", zan::FileStatus::unknown));
  std::string& full = sol::map_block();
  const zan::Stop stop = testsupport::stop_of([&] {
    for (int k = 0; k < 20000; ++k) {
      full += std::string(199, 'x');
      sol::map_line_end(unit, full);
    }
    sol::map_block_write(unit, full);
    zan::unit_close(unit);
  });
  EXPECT_NE(std::string(stop.what()).find("/dev/full"), std::string::npos) << stop.what();
  zan::units_reset();
}

}  // namespace
