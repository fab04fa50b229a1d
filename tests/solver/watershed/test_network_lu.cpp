// The channel network's dense solver: pivots by scaled size, ties, one unknown, the failures,
// a leading dimension above n, and random systems against an independent elimination.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/lu_solve.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace dense_lu_test {

struct DenseLuTest : soltest::SolverTest {
  // error file of the network, for terminate's reports
  void open_error_file() {
    ASSERT_TRUE(zan::unit_open(sol::unit_chan_error, dir / "simplechannel_input_ERR.DAT", zan::FileStatus::unknown));
  }
  std::string error_file() {
    zan::unit_close(sol::unit_chan_error);
    return soltest::read_file(dir / "simplechannel_input_ERR.DAT");
  }
};

// A column-major n x n matrix from its rows.
std::vector<double> by_columns(const std::vector<std::vector<double>>& rows) {
  const std::size_t n = rows.size();
  std::vector<double> a(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) a[i + j * n] = rows[i][j];
  return a;
}

// Gaussian elimination with partial pivoting by raw size, row by row, as the reference.
std::vector<double> reference_solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i)
      if (std::abs(a[i][c]) > std::abs(a[p][c])) p = i;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (std::size_t i = c + 1; i < n; ++i) {
      const double f = a[i][c] / a[c][c];
      for (std::size_t j = c; j < n; ++j) a[i][j] -= f * a[c][j];
      b[i] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t j = i + 1; j < n; ++j) s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return x;
}

// The pivot of column 1 is the row whose entry is largest against its row's largest entry:
// with the raw sizes equal, row 2 of [[1, 1e6], [1, 1]]; with the scaled sizes equal, the
// earlier row.
TEST_F(DenseLuTest, PivotsByScaledSizeAndTiesKeepTheEarlierRow) {
  const struct {
    std::vector<std::vector<double>> rows;
    std::vector<double> b, x;
    int pivot1;
    double parity;
  } cases[] = {
      {{{1, 1e6}, {1, 1}}, {1e6 + 1, 2}, {1, 1}, 2, -1},
      {{{2, 1}, {2, 1.5}}, {3, 3.5}, {1, 1}, 1, 1},
      {{{1, 2}, {4, 1}}, {5, 6}, {1, 2}, 2, -1},
  };
  for (const auto& c : cases) {
    std::vector<double> a = by_columns(c.rows);
    std::vector<int> indx(2);
    double d = 0.0;
    sol::ludcmp(a, 2, 2, indx, d);
    EXPECT_EQ(indx[0], c.pivot1);
    EXPECT_EQ(indx[1], 2);
    EXPECT_EQ(d, c.parity);
    std::vector<double> b = c.b;
    sol::lusub(a, 2, 2, indx, b);
    EXPECT_NEAR(b[0], c.x[0], 1e-12);
    EXPECT_NEAR(b[1], c.x[1], 1e-12);
  }
}

// A swapped row takes its scale along: after rows 1 and 3 swap at column 1, row 2 (scaled
// 1/3) beats the old row 1 (scaled 1/200), which row 3's scale 1/10 would have made the pivot.
TEST_F(DenseLuTest, SwappedRowsKeepTheirScales) {
  const std::vector<std::vector<double>> rows = {{1, 100, 200}, {1, 3, 0}, {10, 0, 1}};
  std::vector<double> a = by_columns(rows), b{301, 4, 11};
  std::vector<int> indx(3);
  double d = 0.0;
  sol::ludcmp(a, 3, 3, indx, d);
  EXPECT_EQ(indx, (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(d, -1.0);
  sol::lusub(a, 3, 3, indx, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], 1.0, 1e-13) << i;
}

// One unknown; the solution copied into x; a right-hand side starting with zeros.
TEST_F(DenseLuTest, SmallSystems) {
  std::vector<double> a{4.0}, b{8.0}, x(1);
  int status = -5;
  sol::lu_solve(a, 1, b, x, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x[0], 2.0);
  EXPECT_EQ(b[0], 2.0);

  const std::vector<std::vector<double>> rows = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
  std::vector<double> m = by_columns(rows), rhs{0, 0, 4}, sol3(2, -1.0);
  sol::lu_solve(m, 3, rhs, sol3, 3, status);
  const std::vector<double> expected = reference_solve(rows, {0, 0, 4});
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(rhs[i], expected[i], 1e-14) << i;
  EXPECT_EQ(sol3[0], rhs[0]);  // x takes as many entries as it holds
  EXPECT_EQ(sol3[1], rhs[1]);
}

// Only the leading n x n block of a matrix stored with a larger leading dimension is touched.
TEST_F(DenseLuTest, LeadingDimensionAboveN) {
  const int n = 3, np = 5;
  const std::vector<std::vector<double>> rows = {{1, 2, 0}, {3, 1, 1}, {0, 5, 2}};
  std::vector<double> a(np * np);
  for (int k = 0; k < np * np; ++k) a[k] = 1000.0 + k;  // each entry its own value, to see a swap
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + j * np] = rows[i][j];
  std::vector<double> b{1, 2, 3}, x(n);
  int status = 0;
  sol::lu_solve(a, np, b, x, n, status);
  const std::vector<double> expected = reference_solve(rows, {1, 2, 3});
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], expected[i], 1e-14) << i;
  for (int j = 0; j < np; ++j)
    for (int i = 0; i < np; ++i)
      if (i >= n || j >= n) {
        EXPECT_EQ(a[i + j * np], 1000.0 + i + j * np) << i << " " << j;
      }
}

// 50 random systems of 1 to 60 unknowns, diagonally weighted, rows scaled over six orders of
// magnitude: residual and solution against the reference within 1e-12 relative.
TEST_F(DenseLuTest, RandomSystemsAgainstAReference) {
  std::mt19937 gen(20240613);
  std::uniform_real_distribution<double> u(-1.0, 1.0), scale(-3.0, 3.0);
  for (int trial = 0; trial < 50; ++trial) {
    const int n = 1 + trial % 60 + (trial > 40 ? 19 : 0);
    std::vector<std::vector<double>> rows(n, std::vector<double>(n));
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) {
      const double s = std::pow(10.0, scale(gen));
      for (int j = 0; j < n; ++j) rows[i][j] = s * (u(gen) + (i == j ? 2.0 * n : 0.0));
      b[i] = s * u(gen);
    }
    std::vector<double> a = by_columns(rows), rhs = b, x(n);
    int status = 1;
    sol::lu_solve(a, n, rhs, x, n, status);
    const std::vector<double> expected = reference_solve(rows, b);
    double residual = 0.0, size = 0.0, error = 0.0, xsize = 0.0;
    for (int i = 0; i < n; ++i) {
      double r = -b[i], row_size = 0.0;
      for (int j = 0; j < n; ++j) {
        r += rows[i][j] * x[j];
        row_size += std::abs(rows[i][j] * x[j]);
      }
      residual = std::max(residual, std::abs(r) / std::max(row_size, std::abs(b[i])));
      error = std::max(error, std::abs(x[i] - expected[i]));
      xsize = std::max(xsize, std::abs(expected[i]));
      size = std::max(size, row_size);
    }
    EXPECT_LE(residual, 1e-12) << "trial " << trial << " n " << n;
    EXPECT_LE(error, 1e-12 * xsize) << "trial " << trial << " n " << n;
  }
}

// The failures: each reported through terminate to the error file and the screen, ending the
// run with a plain stop.
TEST_F(DenseLuTest, FailuresStopThroughTerminate) {
  const struct {
    std::vector<std::vector<double>> rows;
    const char* line;
  } cases[] = {
      {{{0}}, "ERROR in: ludcmp: row in matrix is zero, exiting..."},
      {{{1, 2}, {0, 0}}, "ERROR in: ludcmp: row in matrix is zero, exiting..."},
      {{{1, 2}, {2, 4}}, "ERROR in: ludcmp: matrix is singular, exiting..."},
      {{{0, 1, 2}, {0, 3, 1}, {0, 1, 1}}, "ERROR in: ludcmp: matrix is singular, exiting..."},
  };
  for (const auto& c : cases) {
    SetUp();
    open_error_file();
    const int n = static_cast<int>(c.rows.size());
    std::vector<double> a = by_columns(c.rows), b(n, 1.0), x(n);
    int status = 0;
    const zan::Stop stop = testsupport::stop_of([&] { sol::lu_solve(a, n, b, x, n, status); }, c.line);
    EXPECT_EQ(stop.kind, zan::Stop::plain);
    EXPECT_EQ(std::string(stop.what()), c.line);
    const std::string report = std::string(c.line) + "\n ....TERMINATING PROGRAM....\n";
    EXPECT_EQ(error_file(), report);
    EXPECT_EQ(screen.str(), report);
  }

  SetUp();
  open_error_file();
  std::vector<double> a{1.0}, b{1.0}, x(1);
  std::vector<int> indx{0};
  EXPECT_FALSE(runs([&] { sol::lusub(a, 0, 1, indx, b); }));
  EXPECT_EQ(stop_message, "ERROR in: lusub: improper array size");
  EXPECT_FALSE(runs([&] { sol::lusub(a, 1, 1, indx, b); }));
  EXPECT_EQ(stop_message, "ERROR in: lusub: could not find indx array");
  int status = 0;
  EXPECT_FALSE(runs([&] { sol::lu_solve(a, 1, b, x, 0, status); }));
  EXPECT_EQ(stop_message, "ERROR in: lusub: improper array size");
}

// Above 1000 unknowns the decomposition warns of its cost and goes on.
TEST_F(DenseLuTest, LargeSystemsWarn) {
  const int n = 1001;
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0), b(n), x(n);
  for (int i = 0; i < n; ++i) {
    a[static_cast<std::size_t>(i) * (n + 1)] = 2.0;
    b[i] = 2.0 * (i + 1);
  }
  int status = 0;
  sol::lu_solve(a, n, b, x, n, status);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[n - 1], 1001.0);
  EXPECT_EQ(screen.str(), zan::ld_write("problem too large for subroutine ludcmp - LU decomposition, n =", 1001) + "\n");
  EXPECT_EQ(screen.str(), " problem too large for subroutine ludcmp - LU decomposition, n =        1001\n");
}

}  // namespace dense_lu_test
