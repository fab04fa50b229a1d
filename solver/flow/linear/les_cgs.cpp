// les_cgs: conjugate gradient squared on the left-preconditioned system M^-1 A x = M^-1 b from
// x = 0, at most 200 iterations, converged when |r|^2 / |b~|^2 < 1e-8. M is d (USER(29) = 3)
// or the DILU factorisation (D^-1 + L) D (D^-1 + U), L and U the strict lower and upper
// parts of A in cell order. A residual that ends above the first one, or one that is no
// longer a number, is a failure: logged, flagged, and left to the caller.
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/flow/linear/link_rows.hpp"

namespace sol {

namespace {

constexpr int max_iterations = 200;
constexpr double converged_ratio = 1e-8;  // on the squared residual ratio: a reduction by 1e4
constexpr double negligible_rho = 1e-24;
constexpr double breakdown_guard = 1e-40;
constexpr double min_pivot = 1e-20;

}  // namespace

void cgs_matvec(const LinkMatrix& A, OneBased<const double> d, OneBased<const double> x, OneBased<double> y) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  const double* xs = x.first;
  for (int P = 1; P <= A.NCELL; ++P) {
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    y.first[P - 1] = d.first[P - 1] * xs[P - 1] - row_sum(off[P] - first, [&](int k) { return ar[k] * xs[cr[k] - 1]; });
  }
}

void cgs_precond_setup(const LinkMatrix& A, OneBased<const double> d, OneBased<double> D) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const int* lac = A.LACAC.first;
  const double* a = A.ACOEF.first;
  double* Ds = D.first;
  for (int P = 1; P <= A.NCELL; ++P) Ds[P - 1] = 0.0;
  for (int P = 1; P <= A.NCELL; ++P) {
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    const int* lr = lac + first;
    // neighbours above P still hold D = 0, so only the lower ones count
    const double sigma = row_sum(off[P] - first, [&](int k) { return ar[k] * a[lr[k] - 1] * Ds[cr[k] - 1]; });
    const double pivot = d.first[P - 1] - sigma;
    Ds[P - 1] = pivot < min_pivot ? 1.0 / d.first[P - 1] : 1.0 / pivot;
  }
}

void cgs_precond(int kind, const LinkMatrix& A, OneBased<const double> d, OneBased<const double> D, OneBased<double> z,
                 OneBased<double> work) {
  const int n = A.NCELL;
  double* zs = z.first;
  if (kind == diagonal_preconditioner) {
    for (int P = 1; P <= n; ++P) zs[P - 1] = zs[P - 1] / d.first[P - 1];
    return;
  }
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  const double* Ds = D.first;
  double* y = work.first;
  // forward: y_P = z_P + sum a_s D_n y_n, the neighbours above P still 0
  for (int P = 1; P <= n; ++P) y[P - 1] = 0.0;
  for (int P = 1; P <= n; ++P) {
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    y[P - 1] = zs[P - 1] + row_sum(off[P] - first, [&](int k) { return ar[k] * Ds[cr[k] - 1] * y[cr[k] - 1]; });
  }
  // backward: z_P = D_P (y_P + sum a_s z_n), the neighbours below P still 0
  for (int P = 1; P <= n; ++P) zs[P - 1] = 0.0;
  for (int P = n; P >= 1; --P) {
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    zs[P - 1] = Ds[P - 1] * (y[P - 1] + row_sum(off[P] - first, [&](int k) { return ar[k] * zs[cr[k] - 1]; }));
  }
}

double cgs_dot(OneBased<const double> x, OneBased<const double> y, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x.first[i] * y.first[i];
  return s;
}

CgsReport les_cgs(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D,
                  OneBased<double> b, const CgsVectors& work, OneBased<double> x) {
  const int n = A.NCELL;
  const int kind = run.USER[29] == diagonal_preconditioner ? diagonal_preconditioner : 0;
  CgsReport rep;
  if (kind != diagonal_preconditioner) cgs_precond_setup(A, d, D);
  double* xs = x.first;
  double *r = work.r.first, *p = work.p.first, *v = work.v.first, *u = work.u.first, *w = work.w.first,
         *q = work.q.first;
  for (int i = 0; i < n; ++i) xs[i] = 0.0;

  // b becomes b~ = M^-1 b, from here on the fixed shadow residual
  cgs_precond(kind, A, d, D, b, work.r);
  const double* bt = b.first;
  for (int i = 0; i < n; ++i) r[i] = p[i] = u[i] = bt[i];
  const double rho0 = cgs_dot(b, b, n);
  rep.R0 = std::sqrt(std::abs(rho0));
  if (rho0 < negligible_rho) return rep;

  double rho = rho0;
  for (;;) {
    ++rep.count;
    cgs_matvec(A, d, work.p, work.v);
    cgs_precond(kind, A, d, D, work.v, work.q);
    const double alpha = cgs_dot(b, work.u, n) / (cgs_dot(b, work.v, n) + breakdown_guard);
    for (int i = 0; i < n; ++i) {
      q[i] = u[i] - alpha * v[i];
      w[i] = alpha * (u[i] + q[i]);
    }
    cgs_matvec(A, d, work.w, work.v);
    cgs_precond(kind, A, d, D, work.v, work.u);
    for (int i = 0; i < n; ++i) {
      r[i] -= v[i];
      xs[i] += w[i];
    }
    const double rho_new = cgs_dot(b, work.r, n);
    const double e = cgs_dot(work.r, work.r, n);
    rep.R1 = std::sqrt(std::abs(e));
    if (e / rho0 < converged_ratio) break;
    // a residual that overflowed or became NaN cannot recover: the iterate is not returned as a solution
    const bool lost = !std::isfinite(e);
    if (lost || rep.count >= max_iterations) {
      if (lost || e / rho0 > 1) {
        rep.failed = 1;
        zan::say(zan::ffmt("(/,A,I8,I4,I5,1P,2E10.3)", " Failed CGS Solver: ITIME ITER INNER R0 R1 =", run.ITIME, iter,
                           rep.count, rep.R0, rep.R1),
                 zan::To::summary);
      }
      break;
    }
    const double beta = rho_new / (rho + breakdown_guard);
    for (int i = 0; i < n; ++i) {
      u[i] = r[i] + beta * q[i];
      p[i] = r[i] + 2.0 * beta * q[i] + beta * beta * p[i];
    }
    rho = rho_new;
  }
  solver_summary_line("CGS", code, iter, rep.count, rep.R0, rep.R1);
  return rep;
}

}  // namespace sol
