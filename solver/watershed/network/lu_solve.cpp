// lu_solve, ludcmp and lusub. ludcmp forms each column j as Crout's order does (a(i, j) less
// the sum over k of a(i, k) a(k, j), k in increasing order), walking the columns k < j one
// after the other so that both columns are read in storage order; every entry receives the
// same operations in the same order as the row-by-row sums. Products with a zero a(k, j) are
// skipped, which makes the banded systems of the network cheap.
#include "solver/watershed/network/lu_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/terminate.hpp"

namespace sol {

namespace {

constexpr int lu_warn_rows = 1000;  // beyond this many unknowns the solve is slow: warn

// Column j (from 1) of the leading dimension np.
inline double* column(std::span<double> a, int np, int j) {
  return a.data() + static_cast<std::ptrdiff_t>(j - 1) * np;
}

}  // namespace

void ludcmp(std::span<double> a, int n, int np, std::span<int> indx, double& d) {
  if (n > lu_warn_rows) {
    zan::unit_write(zan::unit_screen, zan::ld_write("problem too large for subroutine ludcmp - LU decomposition, n =", n));
  }
  LuWork& w = lu_work;
  try {
    if (w.vv.size() < static_cast<std::size_t>(std::max(n, 0))) w.vv.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    terminate("ludcmp", "ERROR allocating memory for vv array", terminate_stop);
  }
  double* vv = w.vv.data() - 1;  // vv[i], i from 1
  d = 1.0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::abs(column(a, np, j)[i - 1]));
    if (big == 0.0) terminate("ludcmp", "row in matrix is zero, exiting...", terminate_stop);
    vv[i] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    double* aj = column(a, np, j) - 1;  // aj[i] = a(i, j)
    // a(i, j) -= a(i, k) a(k, j) for k = 1 .. min(i, j) - 1, k in increasing order
    for (int k = 1; k < j; ++k) {
      const double akj = aj[k];  // final: its own sum ran over k' < k
      if (akj == 0.0) continue;
      const double* ak = column(a, np, k) - 1;
      for (int i = k + 1; i <= n; ++i) aj[i] -= ak[i] * akj;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      const double dum = vv[i] * std::abs(aj[i]);
      if (dum > big) {
        big = dum;
        imax = i;
      }
    }
    if (imax != j) {
      for (int k = 1; k <= n; ++k) std::swap(column(a, np, k)[imax - 1], column(a, np, k)[j - 1]);
      d = -d;
      vv[imax] = vv[j];
    }
    indx[static_cast<std::size_t>(j - 1)] = imax;
    if (aj[j] == 0.0) terminate("ludcmp", "matrix is singular, exiting...", terminate_stop);
    if (j < n) {
      const double dum = 1.0 / aj[j];
      for (int i = j + 1; i <= n; ++i) aj[i] *= dum;
    }
  }
}

void lusub(std::span<const double> a, int n, int np, std::span<const int> indx, std::span<double> b) {
  if (n < 1) terminate("lusub", "improper array size", terminate_stop);
  const auto at = [&](int i, int j) { return a[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * np]; };
  double* x = b.data() - 1;  // x[i], i from 1
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int l = indx[static_cast<std::size_t>(i - 1)];
    if (l < 1 || l > n) terminate("lusub", "could not find indx array", terminate_stop);
    double sum = x[l];
    x[l] = x[i];
    if (ii > 0) {
      for (int j = ii; j <= i - 1; ++j) sum -= at(i, j) * x[j];
    } else if (sum != 0.0) {
      ii = i;
    }
    x[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = x[i];
    for (int j = i + 1; j <= n; ++j) sum -= at(i, j) * x[j];
    x[i] = sum / at(i, i);
  }
}

void lu_solve(std::span<double> a, int np, std::span<double> b, std::span<double> x, int n, int& status) {
  LuWork& w = lu_work;
  status = 0;
  try {
    if (w.indx.size() < static_cast<std::size_t>(std::max(n, 0))) w.indx.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    status = 1;
    terminate("lu_solve", "ERROR allocating memory for indx array", terminate_stop);
  }
  const std::span<int> indx(w.indx.data(), static_cast<std::size_t>(std::max(n, 0)));
  std::fill(indx.begin(), indx.end(), 0);
  double d = 1.0;
  ludcmp(a, n, np, indx, d);
  lusub(a, n, np, indx, b);
  const std::size_t copied = std::min(x.size(), static_cast<std::size_t>(std::max(n, 0)));
  std::copy_n(b.begin(), copied, x.begin());
}

}  // namespace sol
