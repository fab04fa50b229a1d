// The linear solvers on small systems: SOR on isolated rows, its pass limit and its stops;
// CGS with both preconditioners against a dense solve; zero right-hand sides; CGS over the
// wet rows alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "common/fatal.hpp"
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
  // in the time loop the run has diverged: the stop names the step and what to do
  run.ITIME = 3;
  System growing = chain(1.0);
  try {
    sor(growing);
    ADD_FAILURE() << "no stop";
  } catch (const zan::Stop& stop) {
    const std::string text = stop.what();
    EXPECT_NE(text.find("Implicit Solution Diverged at ITIME=     3"), std::string::npos) << text;
    EXPECT_NE(text.find("Solver LES_SOR Failed. Reduce time step and run again!"), std::string::npos) << text;
    EXPECT_NE(text.find("a smaller time step DT"), std::string::npos) << text;
  }
  run.ITIME = 0;

  for (int slots : {2, 7}) {
    SCOPED_TRACE(slots);
    System odd({Row(static_cast<std::size_t>(slots), {1, 0.0})}, {1.0}, {1.0});
    soltest::expect_stop([&] { sor(odd); }, "Stopped in les_sor.f90", 1);
  }
}

// Where the tolerance, not the pass limit, ends SOR: chains of 60 cells with links 1 and
// diagonals that need one to a few passes. The residual of the result, taken with the dense
// matrix, is below 1 % of the right-hand side and is the one reported.
TEST_F(LinearSolverTest, SorStopsAtItsTolerance) {
  const int n = 60;
  for (const double diagonal : {2.5, 2.1, 2.04}) {
    SCOPED_TRACE(diagonal);
    std::vector<Row> rows;
    std::vector<double> b;
    for (int c = 1; c <= n; ++c) {
      rows.push_back({{c > 1 ? c - 1 : c, c > 1 ? 1.0 : 0.0}, {c < n ? c + 1 : c, c < n ? 1.0 : 0.0}, {c, 0.0}});
      b.push_back(std::cos(0.3 * c));
    }
    System s(rows, std::vector<double>(n, diagonal), b);
    const std::vector<double> A = s.dense();
    const sol::SorReport rep = sor(s);
    EXPECT_EQ(rep.status, 0);
    EXPECT_LT(rep.passes, 10);
    double r2 = 0, b2 = 0;
    for (int i = 0; i < n; ++i) {
      double ax = 0;
      for (int j = 0; j < n; ++j) ax += A[static_cast<std::size_t>(i * n + j)] * s.x[static_cast<std::size_t>(j)];
      r2 += (b[static_cast<std::size_t>(i)] - ax) * (b[static_cast<std::size_t>(i)] - ax);
      b2 += b[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)];
    }
    EXPECT_LT(std::sqrt(r2), 0.01 * std::sqrt(b2)) << rep.passes << " passes";
    EXPECT_NEAR(rep.R1, std::sqrt(r2), 1e-12 * std::sqrt(b2));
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

// CGS written out plainly, one loop per step: the product, then the preconditioner on cleared
// work vectors (the DILU diagonal built on a cleared D), each dot product in a loop of its
// own. les_cgs must give the same iterates to the last bit.
std::vector<double> plain_cgs(const System& s, int kind, int& count) {
  const int n = s.n();
  const auto slots = [&](int P) { return std::pair{s.offsets[P - 1], s.offsets[P]}; };
  const auto col = [&](int k) { return static_cast<std::size_t>(s.columns[static_cast<std::size_t>(k)] - 1); };
  const auto a = [&](int k) { return s.links[static_cast<std::size_t>(k)]; };
  std::vector<double> D(static_cast<std::size_t>(n), 0.0);
  for (int P = 1; P <= n; ++P) {
    double sigma = 0;
    for (auto [k, e] = slots(P); k < e; ++k)
      sigma += a(k) * s.links[static_cast<std::size_t>(s.transposed[static_cast<std::size_t>(k)] - 1)] * D[col(k)];
    const double pivot = s.d[static_cast<std::size_t>(P - 1)] - sigma;
    D[static_cast<std::size_t>(P - 1)] = 1.0 / (pivot < 1e-20 ? s.d[static_cast<std::size_t>(P - 1)] : pivot);
  }
  const auto precond = [&](std::vector<double>& z) {
    if (kind == sol::diagonal_preconditioner) {
      for (int P = 0; P < n; ++P) z[static_cast<std::size_t>(P)] /= s.d[static_cast<std::size_t>(P)];
      return;
    }
    std::vector<double> y(static_cast<std::size_t>(n), 0.0);
    for (int P = 1; P <= n; ++P) {
      double t = 0;
      for (auto [k, e] = slots(P); k < e; ++k) t += a(k) * D[col(k)] * y[col(k)];
      y[static_cast<std::size_t>(P - 1)] = z[static_cast<std::size_t>(P - 1)] + t;
    }
    std::fill(z.begin(), z.end(), 0.0);
    for (int P = n; P >= 1; --P) {
      double t = 0;
      for (auto [k, e] = slots(P); k < e; ++k) t += a(k) * z[col(k)];
      z[static_cast<std::size_t>(P - 1)] = D[static_cast<std::size_t>(P - 1)] * (y[static_cast<std::size_t>(P - 1)] + t);
    }
  };
  const auto product = [&](const std::vector<double>& x) {
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int P = 1; P <= n; ++P) {
      double t = 0;
      for (auto [k, e] = slots(P); k < e; ++k) t += a(k) * x[col(k)];
      y[static_cast<std::size_t>(P - 1)] = s.d[static_cast<std::size_t>(P - 1)] * x[static_cast<std::size_t>(P - 1)] - t;
    }
    precond(y);
    return y;
  };
  const auto dot = [](const std::vector<double>& x, const std::vector<double>& y) {
    double t = 0;
    for (std::size_t i = 0; i < x.size(); ++i) t += x[i] * y[i];
    return t;
  };
  std::vector<double> bt = s.b, x(static_cast<std::size_t>(n), 0.0);
  precond(bt);
  std::vector<double> r = bt, p = bt, u = bt, q(bt.size()), w(bt.size());
  const double rho0 = dot(bt, bt);
  double rho = rho0;
  count = 0;
  if (rho0 < 1e-24) return x;
  for (;;) {
    ++count;
    std::vector<double> v = product(p);
    const double alpha = dot(bt, u) / (dot(bt, v) + 1e-40);
    for (std::size_t i = 0; i < q.size(); ++i) {
      q[i] = u[i] - alpha * v[i];
      w[i] = alpha * (u[i] + q[i]);
    }
    v = product(w);
    for (std::size_t i = 0; i < q.size(); ++i) {
      r[i] -= v[i];
      x[i] += w[i];
    }
    const double rho_new = dot(bt, r);
    if (dot(r, r) / rho0 < 1e-8 || count >= 200) return x;
    const double beta = rho_new / (rho + 1e-40);
    for (std::size_t i = 0; i < q.size(); ++i) {
      u[i] = r[i] + beta * q[i];
      p[i] = r[i] + 2.0 * beta * q[i] + beta * beta * p[i];
    }
    rho = rho_new;
  }
}

// Rows of three slots in a shuffled order, as on a triangle mesh: a ring of cells, each
// linked to its two neighbours, every first and second of three also to a cell 4 away
// (a boundary slot in the others), a time term on the diagonal.
std::vector<Row> ring_rows(int n) {
  std::vector<Row> rows(static_cast<std::size_t>(n));
  const auto nb = [n](int c, int k) { return (c - 1 + k + n) % n + 1; };
  for (int c = 1; c <= n; ++c) {
    const double east = 0.3 + 0.2 * std::sin(c), far = 0.1 + 0.05 * std::cos(3.0 * c);
    Row& row = rows[static_cast<std::size_t>(c - 1)];
    if (c % 3 == 0) row = {{nb(c, 1), east}, {nb(c, -1), east}, {c, 0.0}};
    else if (c % 3 == 1) row = {{nb(c, 4), far}, {nb(c, 1), east}, {nb(c, -1), east}};
    else row = {{nb(c, -1), east}, {nb(c, -4), far}, {nb(c, 1), east}};
  }
  return rows;
}

// The fused product and preconditioner sweeps, the sweeps that skip the cleared halves and the
// dot products summed where their vectors are written change no iterate: les_cgs matches
// the plain algorithm bit for bit on rows of 3 and 4 slots with both preconditioners, after
// as many iterations. A second right-hand side solved with the preconditioner of the first
// (as V after U) matches a solve that builds it again.
TEST_F(LinearSolverTest, CgsMatchesThePlainAlgorithmExactly) {
  const auto with_time_term = [](const std::vector<Row>& rows, double dt_term) {
    std::vector<double> d, b;
    for (std::size_t c = 0; c < rows.size(); ++c) {
      double sum = 0;
      for (const auto& slot : rows[c]) sum += slot.second;
      d.push_back(sum + dt_term * (1.0 + 0.3 * std::cos(static_cast<double>(c))));
      b.push_back(std::sin(0.7 * static_cast<double>(c)) + 0.2);
    }
    return System(rows, d, b);
  };
  const std::vector<System> systems{with_time_term(kittest::grid_rows(17, 11, 0.3, 2.0), 0.05),
                                    with_time_term(ring_rows(150), 0.02)};
  for (const System& base : systems) {
    for (int kind : {sol::diagonal_preconditioner, 0}) {
      SCOPED_TRACE(::testing::Message() << base.n() << " cells, USER(29) " << kind);
      run.USER[29] = kind;
      System s = base;
      int plain_count = 0;
      const std::vector<double> plain = plain_cgs(base, kind, plain_count);
      const sol::CgsReport rep = cgs(s);
      ASSERT_GT(plain_count, 2);
      EXPECT_EQ(rep.count, plain_count);
      EXPECT_EQ(s.x, plain);

      // the same matrix with another right-hand side, its D kept from the solve above
      System second = base;
      for (std::size_t c = 0; c < second.b.size(); ++c) second.b[c] = std::cos(1.3 * static_cast<double>(c));
      const System fresh_base = second;
      second.D = s.D;
      sol::les_cgs(2, 1, second.matrix(), System::view(second.d), System::view(second.D), System::view(second.b),
                   second.work(), System::view(second.x), true);
      System fresh = fresh_base;
      cgs(fresh);
      EXPECT_EQ(second.x, fresh.x);
    }
  }
}

// Dry cells' rows (no links, zero right-hand side, the diagonal 1 of the water-surface
// correction or 1.25 of a relaxed momentum row) left out of the solve: CGS over the wet rows
// alone gives the iterates of the whole system bit for bit (solution, M^-1 b, the copy of b,
// the DILU diagonal, iterations and norms), 0 at the dry rows whatever the vectors held, with
// both preconditioners and for a second right-hand side of the same matrix. The wet rows
// keep their links to dry cells; a dry block, scattered cells and the last cell.
TEST_F(LinearSolverTest, CgsOverTheWetRowsAlone) {
  struct Case {
    std::vector<Row> rows;
    double dry_diagonal;
  };
  const std::vector<Case> cases{{kittest::grid_rows(17, 11, 0.3, 2.0), 1.0}, {ring_rows(150), 1.25}};
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.rows.size());
    std::vector<Row> rows = c.rows;
    std::vector<double> d, b, b2;
    std::vector<int> wet;
    for (int P = 1; P <= n; ++P) {
      const bool dry = (P >= 40 && P <= 90) || P % 7 == 3 || P == n;
      Row& row = rows[static_cast<std::size_t>(P - 1)];
      double sum = 0;
      for (auto& slot : row) {
        if (dry) slot.second = 0.0;
        sum += slot.second;
      }
      d.push_back(dry ? c.dry_diagonal : sum + 0.05 * (1.0 + 0.3 * std::cos(P)));
      b.push_back(dry ? 0.0 : std::sin(0.7 * P) + 0.2);
      b2.push_back(dry ? 0.0 : std::cos(1.3 * P));
      if (!dry) wet.push_back(P);
    }
    for (int kind : {sol::diagonal_preconditioner, 0}) {
      SCOPED_TRACE(::testing::Message() << n << " cells, USER(29) " << kind);
      run.USER[29] = kind;
      System whole(rows, d, b), part(rows, d, b);
      std::vector<double> copy_whole(b.size(), 7.0), copy_part(b.size(), 7.0);
      sol::LinkMatrix A = part.matrix();
      A.rows = wet;
      const auto solve = [&](System& s, const sol::LinkMatrix& M, std::vector<double>& copy, bool reuse) {
        return sol::les_cgs(2, 1, M, System::view(s.d), System::view(s.D), System::view(s.b), s.work(),
                            System::view(s.x), reuse, copy.data());
      };
      const sol::CgsReport rw = solve(whole, whole.matrix(), copy_whole, false);
      const sol::CgsReport rp = solve(part, A, copy_part, false);
      ASSERT_GT(rw.count, 2);
      EXPECT_EQ(rp.count, rw.count);
      EXPECT_EQ(rp.R0, rw.R0);
      EXPECT_EQ(rp.R1, rw.R1);
      EXPECT_EQ(part.x, whole.x);
      EXPECT_EQ(part.b, whole.b);
      EXPECT_EQ(copy_part, copy_whole);
      if (kind != sol::diagonal_preconditioner) {
        EXPECT_EQ(part.D, whole.D);
      }
      for (int P = 1; P <= n; ++P) {
        if (!std::binary_search(wet.begin(), wet.end(), P)) {
          EXPECT_EQ(part.x[static_cast<std::size_t>(P - 1)], 0.0);
        }
      }

      // a second right-hand side with the DILU diagonal of the first kept, the work vectors
      // as the first solve left them
      whole.b = part.b = b2;
      whole.x.assign(b.size(), 7.0);
      part.x.assign(b.size(), 7.0);
      solve(whole, whole.matrix(), copy_whole, true);
      solve(part, A, copy_part, true);
      EXPECT_EQ(part.x, whole.x);
    }
  }
}

}  // namespace
