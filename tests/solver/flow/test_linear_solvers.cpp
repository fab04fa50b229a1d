// The linear solvers on small systems: SOR on isolated rows, its pass limit and its stops;
// CGS with both preconditioners against a dense solve; zero right-hand sides.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "solver/flow/linear/linear_solvers.hpp"
#include "tests/solver/flow/linear_system.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using kittest::Row;
using kittest::System;
using sol::run;

struct LinearSolverTest : soltest::SolverTest {
  sol::SorReport sor(System& s) {
    return sol::les_sor(2, 1, s.matrix(), System::view(s.d), System::view(s.b), System::view(s.r), System::view(s.x));
  }
  sol::CgsReport cgs(System& s) {
    return sol::les_cgs(2, 1, s.matrix(), System::view(s.d), System::view(s.D), System::view(s.b), s.work(),
                        System::view(s.x));
  }
};

// Rows whose three slots carry no link converge geometrically: after n sweeps
// x = (1 - 0.05^n) b / d, so the first pass of 20 sweeps meets the tolerance.
TEST_F(LinearSolverTest, SorOnIsolatedRows) {
  open_summary();
  run.IPRT = 1;
  run.ITIME = 12;
  const std::vector<double> d{2.0, 0.5, 1e3}, b{1.0, -3.0, 4e-6};
  System s({{{1, 0}, {1, 0}, {1, 0}}, {{2, 0}, {2, 0}, {2, 0}}, {{3, 0}, {3, 0}, {3, 0}}}, d, b);
  const sol::SorReport rep = sor(s);
  EXPECT_EQ(rep.passes, 1);
  EXPECT_EQ(rep.status, 0);
  const double keep = 1.0 - 0.95;
  for (std::size_t c = 0; c < d.size(); ++c)
    EXPECT_NEAR(s.x[c], (1 - std::pow(keep, 20)) * b[c] / d[c], 1e-15 * std::abs(b[c] / d[c]));
  EXPECT_NEAR(rep.R0, std::sqrt(1.0 + 9.0 + 16e-12), 1e-15);
  EXPECT_LT(rep.R1, 1e-14);
  EXPECT_EQ(summary().substr(0, 59), " SOR Solver: NV=  2 Itime Iter=      12   1 INNER=    1 R0=");
  EXPECT_EQ(summary().substr(59, 10), " 3.162E+00");
}

// A chain of 60 cells with links 1 to each neighbour and d = 2 (the ends held by their
// outer links): SOR cannot reduce the residual to 1 % in 200 sweeps; the last iterate
// stands. The same rows with d = 1 make the residual grow, and with d = 0 lose it, which
// stops the run.
TEST_F(LinearSolverTest, SorPassLimitAndStops) {
  const int n = 60;
  const auto chain = [&](double diagonal) {
    std::vector<Row> rows;
    for (int c = 1; c <= n; ++c)
      rows.push_back({{c > 1 ? c - 1 : c, c > 1 ? 1.0 : 0.0}, {c < n ? c + 1 : c, c < n ? 1.0 : 0.0}, {c, 0.0}});
    return System(rows, std::vector<double>(n, diagonal), std::vector<double>(n, 1.0));
  };
  System slow = chain(2.0);
  const sol::SorReport rep = sor(slow);
  EXPECT_EQ(rep.passes, 10);
  EXPECT_EQ(rep.status, 1);
  EXPECT_GT(rep.R1, 0.01 * rep.R0);
  EXPECT_LT(rep.R1, rep.R0);
  EXPECT_GT(slow.x[n / 2], 100.0);  // on its way to the parabola of height n^2 / 8

  // the residual grows, or is lost to a row without a diagonal
  for (double diagonal : {1.0, 0.0}) {
    System growing = chain(diagonal);
    soltest::expect_stop([&] { sor(growing); }, "Solver LES_SOR Failed. Reduce time step and run again!", 1);
  }

  for (int slots : {2, 7}) {
    SCOPED_TRACE(slots);
    System odd({Row(static_cast<std::size_t>(slots), {1, 0.0})}, {1.0}, {1.0});
    soltest::expect_stop([&] { sor(odd); }, "Stopped in les_sor.f90", 1);
  }
}

// Nothing to solve: x = 0 without a sweep or an iteration, whatever x held.
TEST_F(LinearSolverTest, ZeroRightHandSide) {
  System s(kittest::grid_rows(3, 2, 1.0, 0.5), std::vector<double>(6, 5.0), std::vector<double>(6, 0.0));
  const sol::SorReport by_sor = sor(s);
  EXPECT_EQ(by_sor.passes, 0);
  EXPECT_EQ(by_sor.R1, 0.0);
  EXPECT_EQ(s.x, std::vector<double>(6, 0.0));
  s.x.assign(6, 7.0);
  const sol::CgsReport by_cgs = cgs(s);
  EXPECT_EQ(by_cgs.count, 0);
  EXPECT_EQ(by_cgs.R1, 0.0);
  EXPECT_EQ(s.x, std::vector<double>(6, 0.0));
}

// A convection-diffusion system on a 4 by 3 grid with a time term: both preconditioners
// reduce the preconditioned residual by 1e4 and agree with a dense solve; the right-hand
// side is left holding M^-1 b (b / d for the diagonal kind).
TEST_F(LinearSolverTest, CgsAgainstADenseSolve) {
  const std::vector<Row> rows = kittest::grid_rows(4, 3, 0.3, 2.0);
  std::vector<double> d, b;
  for (std::size_t c = 0; c < rows.size(); ++c) {
    double sum = 0;
    for (const auto& slot : rows[c]) sum += slot.second;
    d.push_back(sum + 0.2 + 0.1 * static_cast<double>(c % 3));
    b.push_back(std::sin(1.0 + static_cast<double>(c)));
  }
  open_summary();
  run.IPRT = 1;
  for (int kind : {sol::diagonal_preconditioner, 0}) {
    SCOPED_TRACE(kind);
    run.USER[29] = kind;
    System s(rows, d, b);
    const std::vector<double> exact = s.dense_solve(b);
    const sol::CgsReport rep = cgs(s);
    EXPECT_EQ(rep.failed, 0);
    EXPECT_GT(rep.count, 0);
    EXPECT_LT(rep.R1 * rep.R1, 1e-8 * rep.R0 * rep.R0);
    double err = 0, size = 0;
    for (std::size_t c = 0; c < exact.size(); ++c) {
      err = std::max(err, std::abs(s.x[c] - exact[c]));
      size = std::max(size, std::abs(exact[c]));
    }
    EXPECT_LT(err, 1e-3 * size);
    if (kind == sol::diagonal_preconditioner) {
      for (std::size_t c = 0; c < b.size(); ++c) EXPECT_DOUBLE_EQ(s.b[c], b[c] / d[c]);
    }
  }
  EXPECT_EQ(summary().substr(0, 50), " CGS Solver: NV=  2 Itime Iter=       0   1 INNER=");
}

// DILU on a lower-triangular system is the matrix itself: one iteration solves it.
TEST_F(LinearSolverTest, DiluOfATriangularMatrixIsExact) {
  System s({{{2, 0.0}, {3, 0.0}, {1, 0.0}}, {{1, 0.5}, {3, 0.0}, {2, 0.0}}, {{2, 2.0}, {1, 1.0}, {3, 0.0}}},
           {1.0, 2.0, 4.0}, {1.0, 0.5, 3.0});
  const std::vector<double> exact = s.dense_solve(s.b);
  run.USER[29] = 0;
  const sol::CgsReport rep = cgs(s);
  EXPECT_EQ(rep.count, 1);
  for (std::size_t c = 0; c < exact.size(); ++c) EXPECT_NEAR(s.x[c], exact[c], 1e-14);
  EXPECT_EQ(s.D, (std::vector<double>{1.0, 0.5, 0.25}));
}

}  // namespace
