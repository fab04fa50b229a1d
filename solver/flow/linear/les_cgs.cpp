// les_cgs: conjugate gradient squared on the left-preconditioned system M^-1 A x = M^-1 b from
// x = 0, at most 200 iterations, converged when |r|^2 / |b~|^2 < 1e-8. M is d (USER(29) = 3)
// or the DILU factorisation (D^-1 + L) D (D^-1 + U), L and U the strict lower and upper
// parts of A in cell order. A residual that ends above the first one, or one that is no
// longer a number, is a failure: logged, flagged, and left to the caller. cgs_iterate is the
// same solve without the messages, converged at the caller's ratio.
// Rows left out of A.rows (the identity rows of dry cells, no links, zero right-hand side)
// hold 0 in every vector from start to end: their product, preconditioner and update terms
// are 0, and so are the terms the rows that take part read from them through their links.
// CGS sets those entries once and visits only the listed rows, in the same order, so every
// sum keeps its terms but for exact zeros and the iterates are the same to the last bit.
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/linear/cgs_iterate.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/flow/linear/link_rows.hpp"

namespace sol {

namespace {

// The rows a solve visits, k = 0 .. count - 1: every row (P = k + 1) or the listed ones. Each
// kernel is built for both, so that the loop over every row stays as plain as it was.
template <bool listed>
struct Rows {
  const int* list = nullptr;
  int count = 0;
  int operator[](int k) const {
    if constexpr (listed) {
      return list[k];
    } else {
      return k + 1;
    }
  }
};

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

// The DILU sweeps read only the neighbours that an in-order sweep has already reached (below P
// going forward, above P going back): the terms of the others are the zeros of a cleared
// vector, so leaving them out keeps every sum as it was and spares the clearing.
namespace {

template <bool listed>
void precond_setup(const LinkMatrix& A, Rows<listed> R, OneBased<const double> d, OneBased<double> D) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const int* lac = A.LACAC.first;
  const double* a = A.ACOEF.first;
  double* Ds = D.first;
  for (int k_row = 0; k_row < R.count; ++k_row) {
    const int P = R[k_row];
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    const int* lr = lac + first;
    const double sigma = row_sum(off[P] - first, [&](int k) {
      const int n = cr[k];
      return n < P ? ar[k] * a[lr[k] - 1] * Ds[n - 1] : 0.0;
    });
    const double pivot = d.first[P - 1] - sigma;
    Ds[P - 1] = pivot < min_pivot ? 1.0 / d.first[P - 1] : 1.0 / pivot;
  }
}

// Forward DILU sweep y_P = s_P + sum_{n < P} a_s D_n y_n, s_P = source(P, row).
template <bool listed, class Source>
inline void dilu_forward(const LinkMatrix& A, Rows<listed> R, const double* Ds, double* y, Source source) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  for (int k_row = 0; k_row < R.count; ++k_row) {
    const int P = R[k_row];
    const int first = off[P - 1];
    const int slots = off[P] - first;
    const double* ar = a + first;
    const int* cr = col + first;
    y[P - 1] = source(P, slots, ar, cr) + row_sum(slots, [&](int k) {
                 const int n = cr[k];
                 return n < P ? ar[k] * Ds[n - 1] * y[n - 1] : 0.0;
               });
  }
}

// Backward DILU sweep z_P = D_P (y_P + sum_{n > P} a_s z_n).
template <bool listed>
inline void dilu_backward(const LinkMatrix& A, Rows<listed> R, const double* Ds, const double* y, double* z) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  for (int k_row = R.count - 1; k_row >= 0; --k_row) {
    const int P = R[k_row];
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    z[P - 1] = Ds[P - 1] * (y[P - 1] + row_sum(off[P] - first, [&](int k) {
                              const int n = cr[k];
                              return n > P ? ar[k] * z[n - 1] : 0.0;
                            }));
  }
}

// v = M^-1 A x, `work` taking the forward sweep: the product of each row is formed where the
// forward sweep needs it, so the matrix is read once for both.
template <bool listed>
void precond_product(int kind, const LinkMatrix& A, Rows<listed> R, const double* d, const double* Ds, const double* x,
                     double* v, double* work) {
  const auto Ax = [&](int P, int slots, const double* ar, const int* cr) {
    return d[P - 1] * x[P - 1] - row_sum(slots, [&](int k) { return ar[k] * x[cr[k] - 1]; });
  };
  if (kind == diagonal_preconditioner) {
    const int* off = A.LCLFC1.first;
    const int* col = A.LCLFC3.first;
    const double* a = A.ACOEF.first;
    for (int k_row = 0; k_row < R.count; ++k_row) {
      const int P = R[k_row];
      const int first = off[P - 1];
      v[P - 1] = Ax(P, off[P] - first, a + first, col + first) / d[P - 1];
    }
    return;
  }
  dilu_forward(A, R, Ds, work, Ax);
  dilu_backward(A, R, Ds, work, v);
}

}  // namespace

void cgs_precond_setup(const LinkMatrix& A, OneBased<const double> d, OneBased<double> D) {
  if (A.rows.empty()) {
    precond_setup(A, Rows<false>{nullptr, A.NCELL}, d, D);
  } else {
    precond_setup(A, Rows<true>{A.rows.data(), static_cast<int>(A.rows.size())}, d, D);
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
  const Rows<false> R{nullptr, n};
  dilu_forward(A, R, D.first, work.first, [&](int P, int, const double*, const int*) { return zs[P - 1]; });
  dilu_backward(A, R, D.first, work.first, zs);
}

double cgs_dot(OneBased<const double> x, OneBased<const double> y, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x.first[i] * y.first[i];
  return s;
}

namespace {

template <bool listed>
CgsReport iterate(int kind, const LinkMatrix& A, Rows<listed> R, OneBased<const double> d, OneBased<double> D,
                  OneBased<double> b, const CgsVectors& work, OneBased<double> x, bool reuse_D, double* b_copy,
                  double converged_ratio) {
  const int n = A.NCELL;
  CgsReport rep;
  double* xs = x.first;
  double *r = work.r.first, *p = work.p.first, *v = work.v.first, *u = work.u.first, *w = work.w.first,
         *q = work.q.first;
  const double* ds = d.first;
  double* bs = b.first;
  if constexpr (listed) {
    // the rows left out: 0 in every vector (b is 0 there already), and the DILU diagonal of a
    // row without links
    int k = 0;
    for (int P = 1; P <= n; ++P) {
      if (k < R.count && R[k] == P) {
        ++k;
        continue;
      }
      const int i = P - 1;
      xs[i] = r[i] = p[i] = v[i] = u[i] = w[i] = q[i] = 0.0;
      if (b_copy) b_copy[i] = bs[i];
      if (kind != diagonal_preconditioner && !reuse_D) D.first[i] = 1.0 / ds[i];
    }
  }
  if (kind != diagonal_preconditioner && !reuse_D) precond_setup(A, R, d, D);
  const double* Ds = D.first;
  // the sum of a_i c_i over the rows visited, in row order
  const auto dot = [R](const double* a, const double* c) {
    double sum = 0;
    for (int k = 0; k < R.count; ++k) {
      const int i = R[k] - 1;
      sum += a[i] * c[i];
    }
    return sum;
  };

  // b becomes b~ = M^-1 b, from here on the fixed shadow residual; the copy of b is taken
  // on the way
  if (kind == diagonal_preconditioner) {
    for (int k = 0; k < R.count; ++k) {
      const int i = R[k] - 1;
      if (b_copy) b_copy[i] = bs[i];
      bs[i] = bs[i] / ds[i];
    }
  } else {
    dilu_forward(A, R, Ds, r, [&](int P, int, const double*, const int*) {
      if (b_copy) b_copy[P - 1] = bs[P - 1];
      return bs[P - 1];
    });
    dilu_backward(A, R, Ds, r, bs);
  }
  const double* bt = bs;
  const double rho0 = dot(bs, bs);
  rep.R0 = std::sqrt(std::abs(rho0));
  if (rho0 < negligible_rho) {
    for (int i = 0; i < n; ++i) xs[i] = 0.0;
    return rep;
  }

  // r, p and u start as b~ and x as 0: the first iteration reads b~ in their place. Each dot
  // product is summed in cell order in the loop that last writes its vector.
  const double* pu = bt;
  const double* pp = bt;
  double rho = rho0;
  double bu = rho0;  // (b~, u)
  for (;;) {
    ++rep.count;
    precond_product(kind, A, R, ds, Ds, pp, v, q);
    const double alpha = bu / (dot(bt, v) + breakdown_guard);
    for (int k = 0; k < R.count; ++k) {
      const int i = R[k] - 1;
      q[i] = pu[i] - alpha * v[i];
      w[i] = alpha * (pu[i] + q[i]);
    }
    precond_product(kind, A, R, ds, Ds, w, v, u);
    double rho_new = 0, e = 0;
    if (rep.count == 1) {
      for (int k = 0; k < R.count; ++k) {
        const int i = R[k] - 1;
        r[i] = bt[i] - v[i];
        xs[i] = 0.0 + w[i];
        rho_new += bt[i] * r[i];
        e += r[i] * r[i];
      }
    } else {
      for (int k = 0; k < R.count; ++k) {
        const int i = R[k] - 1;
        r[i] -= v[i];
        xs[i] += w[i];
        rho_new += bt[i] * r[i];
        e += r[i] * r[i];
      }
    }
    rep.R1 = std::sqrt(std::abs(e));
    if (e / rho0 < converged_ratio) break;
    // a residual that overflowed or became NaN cannot recover: the iterate is not returned as a solution
    const bool lost = !std::isfinite(e);
    if (lost || rep.count >= max_iterations) {
      rep.failed = lost || e / rho0 > 1 ? 1 : 0;
      break;
    }
    const double beta = rho_new / (rho + breakdown_guard);
    bu = 0;
    for (int k = 0; k < R.count; ++k) {
      const int i = R[k] - 1;
      u[i] = r[i] + beta * q[i];
      p[i] = r[i] + 2.0 * beta * q[i] + beta * beta * pp[i];
      bu += bt[i] * u[i];
    }
    pu = u;
    pp = p;
    rho = rho_new;
  }
  return rep;
}

}  // namespace

CgsReport cgs_iterate(int kind, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D, OneBased<double> b,
                      const CgsVectors& work, OneBased<double> x, bool reuse_D, double* b_copy, double converged_ratio) {
  if (A.rows.empty())
    return iterate(kind, A, Rows<false>{nullptr, A.NCELL}, d, D, b, work, x, reuse_D, b_copy, converged_ratio);
  return iterate(kind, A, Rows<true>{A.rows.data(), static_cast<int>(A.rows.size())}, d, D, b, work, x, reuse_D,
                 b_copy, converged_ratio);
}

CgsReport les_cgs(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D,
                  OneBased<double> b, const CgsVectors& work, OneBased<double> x, bool reuse_D, double* b_copy) {
  const int kind = run.USER[29] == diagonal_preconditioner ? diagonal_preconditioner : 0;
  const CgsReport rep = cgs_iterate(kind, A, d, D, b, work, x, reuse_D, b_copy, converged_ratio);
  if (rep.count == 0) return rep;
  if (rep.failed)
    zan::say(zan::ffmt("(/,A,I8,I4,I5,1P,2E10.3)", " Failed CGS Solver: ITIME ITER INNER R0 R1 =", run.ITIME, iter,
                       rep.count, rep.R0, rep.R1),
             zan::To::summary);
  solver_summary_line("CGS", code, iter, rep.count, rep.R0, rep.R1);
  return rep;
}

}  // namespace sol
