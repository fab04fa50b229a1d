// Manning-versus-depth tables: the files (comments, pairs on one or several lines), the
// functions they become, the cells that follow them, and the messages.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "solver/input/manning_table.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::pool;
using sol::run;
using soltest::SolverTest;
using soltest::write_file;

// One general function in the case file (two points, the next free point 3) and one
// Manning zone of material 7 with `np` points.
struct ManningTest : SolverTest {
  std::vector<int> cell_type, cell_manning;
  std::vector<double> n_mann;

  void zone(int np, const std::string& text) {
    cell_type = {0, 7, 3, -1};
    cell_manning.assign(4, -5);
    n_mann.assign(4, 0.02);
    case_data.manning_zone = {sol::ManningZone{7, np, "  m7.dat"}};
    run.MOD_MANNING = 1;
    run.n_func_case = 1;
    run.pointer_func_case = 3;
    run.N_FUNC = 2;
    run.POINTER_FUNC = 3 + np;
    pool.LFUNC = {1, 2, 1, 0, 0, 0};
    pool.XFUNC.assign(static_cast<std::size_t>(3 + np), 0.0);
    pool.YFUNC.assign(static_cast<std::size_t>(3 + np), 0.0);
    write_file(dir / "m7.dat", text);
  }
  double n_at(double depth) {
    const std::vector<double> wd(4, depth);
    sol::manning_update(cell_manning, n_mann, wd);
    return n_mann[1];
  }
};

TEST_F(ManningTest, ATableFollowsTheDepthOfItsCells) {
  for (const std::string text : {"// depth n\n! comment\n0.0 0.06\n1.0 0.03\n", "0.0, 0.06 1.0 0.03\n"}) {
    SetUp();
    zone(2, text);
    sol::manning_table(cell_type, cell_manning);
    EXPECT_EQ(pool.LFUNC, (std::vector<int>{1, 2, 1, 4, 2, 1}));  // after the case's points
    EXPECT_EQ(run.POINTER_FUNC, 5);
    EXPECT_EQ(run.pointer_func_case, 5);
    EXPECT_EQ(cell_manning, (std::vector<int>{0, 2, 0, 0}));
    EXPECT_EQ(cell_type, (std::vector<int>{0, 1, 1, -1}));
    EXPECT_DOUBLE_EQ(n_at(0.5), 0.045);
    EXPECT_DOUBLE_EQ(n_at(0.0), 0.06);
    EXPECT_DOUBLE_EQ(n_at(3.0), 0.03);
    EXPECT_EQ(n_mann[2], 0.02);  // a material without a table keeps its n
    TearDown();
  }
}

// A tool may write the whole table on one line: far more than 40 words and 300 characters.
TEST_F(ManningTest, ATableOnOneLongLineIsReadWhole) {
  std::string text = "// depth n\n";
  for (int k = 0; k < 30; ++k) text += fmt::format("{:.15E} {:.15E} ", k * 0.5, 0.06 - k * 0.001);
  zone(30, text + "\n");
  sol::manning_table(cell_type, cell_manning);
  EXPECT_EQ(pool.XFUNC[32], 14.5);
  EXPECT_DOUBLE_EQ(pool.YFUNC[32], 0.031);
  EXPECT_DOUBLE_EQ(pool.YFUNC[13], 0.05);
}

TEST_F(ManningTest, AZoneThatNoCellCarriesIsReadAndUnused) {
  zone(2, "0 0.06 1 0.03\n");
  cell_type = {1, 2, 3, 4};
  sol::manning_table(cell_type, cell_manning);
  EXPECT_EQ(cell_manning, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pool.YFUNC[4], 0.03);
}

TEST_F(ManningTest, FilesThatDoNotFitTheirZoneOrHoldNoRoughnessStop) {
  const struct {
    int np;
    std::string text;  // empty: no file
    std::string message;
    long code;
  } rows[] = {
      {3, "0 0.06\n1 0.03\n", "Mismatch in number of data point of n~WD in manning_table.f90", 2},
      {1, "0 0.06\n1 0.03\n", "Mismatch in number of data point of n~WD in manning_table.f90", 2},
      {2, "0 0.06\n1\n", "Stopped in manning_table.f90: a depth without its Manning n in m7.dat", 3},
      {2, "", "Manning!WD Data File does not exist in manning_table.f90", 1},
      // friction divides by n: none, or a negative one, is no roughness
      {2, "0 0.06\n1 0\n", "Stopped in manning_table.f90: the Manning n 0 of point 2 in m7.dat is not above 0", 2},
      {2, "0 -0.03\n1 0.03\n", "Stopped in manning_table.f90: the Manning n -0.03 of point 1 in m7.dat is not above 0",
       1},
  };
  for (const auto& r : rows) {
    SetUp();
    zone(r.np, r.text);
    if (r.text.empty()) std::filesystem::remove(dir / "m7.dat");
    soltest::expect_stop([&] { sol::manning_table(cell_type, cell_manning); }, r.message, r.code);
    TearDown();
  }
}

TEST_F(ManningTest, AWordThatIsNotAFiniteNumberStopsTheRunNamingTheLine) {
  for (const char* word : {"n/a", "inf", "1e400"}) {
    SetUp();
    zone(2, "0 0.06\n1 " + std::string(word) + "\n");
    soltest::expect_stop([&] { sol::manning_table(cell_type, cell_manning); },
                         "\n *** Error in reading input data\n     when RREAD tries to read WORD=" + std::string(word) +
                             "\n     at line 2 of m7.dat");
    TearDown();
  }
}

}  // namespace
