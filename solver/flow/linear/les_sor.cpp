// les_sor: from x = 0, passes of 20 Gauss-Seidel sweeps in ascending cell order with
// x_P <- (1 - 0.95) x_P + 0.95 (sum_s a_s x_n + b_P) / d_P, each pass closed by the residual
// r = b - A x; done when |r| < 0.01 |b| or after 10 passes. A right-hand side with |b| below
// 1e-8 (a single-precision threshold) leaves x = 0; a residual grown beyond |b|, or no longer
// a number, stops the run. One summary line at IPRT >= 1.
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/flow/linear/link_rows.hpp"

namespace sol {

namespace {

constexpr double omega = 0.95;
constexpr double keep = 1.0 - omega;  // weight of the old value, 0.050000000000000044
constexpr double negligible_rhs = static_cast<double>(1e-8f);
constexpr double tolerance_ratio = 0.01;
constexpr int sweeps_per_pass = 20;
constexpr int max_passes = 10;
constexpr int min_slots = 3, max_slots = 6;

double norm2(OneBased<const double> v, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i) s += v(i) * v(i);
  return std::sqrt(s);
}

// One sweep over the rows; every row has 3 to 6 slots.
void sweep(const LinkMatrix& A, const double* d, const double* b, double* x) {
  const int* off = A.LCLFC1.first;
  const int* col = A.LCLFC3.first;
  const double* a = A.ACOEF.first;
  for (int P = 1; P <= A.NCELL; ++P) {
    const int first = off[P - 1];
    const double* ar = a + first;
    const int* cr = col + first;
    const double s = row_sum(off[P] - first, [&](int k) { return ar[k] * x[cr[k] - 1]; });
    x[P - 1] = keep * x[P - 1] + omega * (s + b[P - 1]) / d[P - 1];
  }
}

// r = b - A x, and its 2-norm.
double residual(const LinkMatrix& A, OneBased<const double> d, OneBased<const double> b, OneBased<const double> x,
                OneBased<double> r) {
  cgs_matvec(A, d, x, r);
  double s = 0;
  for (int P = 1; P <= A.NCELL; ++P) {
    r(P) = b(P) - r(P);
    s += r(P) * r(P);
  }
  return std::sqrt(s);
}

void check_slot_counts(const LinkMatrix& A) {
  for (int P = 1; P <= A.NCELL; ++P) {
    const int n = A.LCLFC1(P + 1) - A.LCLFC1(P);
    if (n < min_slots || n > max_slots) error_stop("Stopped in les_sor.f90", 1);
  }
}

}  // namespace

SorReport les_sor(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<const double> b,
                  OneBased<double> r, OneBased<double> x) {
  SorReport rep;
  for (int P = 1; P <= A.NCELL; ++P) x(P) = 0.0;
  rep.R0 = norm2(b, A.NCELL);
  if (rep.R0 >= negligible_rhs) {
    check_slot_counts(A);
    const double tolerance = tolerance_ratio * rep.R0;
    for (rep.passes = 1;; ++rep.passes) {
      for (int k = 0; k < sweeps_per_pass; ++k) sweep(A, d.first, b.first, x.first);
      rep.R1 = residual(A, d, b, x, r);
      if (rep.R1 < tolerance) break;
      // a residual that is no longer a number has grown for good
      if (rep.passes == max_passes || !std::isfinite(rep.R1)) {
        rep.status = 1;
        if (!(rep.R1 <= rep.R0)) solver_failed("Solver LES_SOR Failed. Reduce time step and run again!");
        break;
      }
    }
  }
  solver_summary_line("SOR", code, iter, rep.passes, rep.R0, rep.R1);
  return rep;
}

void solver_failed(const char* message) {
  if (run.ITIME > 0) diverged_stop(message);
  error_stop(message, 1);
}

void solver_summary_line(const char* label, int code, int iter, int inner, double R0, double R1) {
  if (run.IPRT < 1) return;
  zan::say(zan::ffmt("(1X,A,A,I3,A,I8,I4,A,I5,A,1P,E10.3,A,E10.3)", label, " Solver: NV=", code,
                     " Itime Iter=", run.ITIME, iter, " INNER=", inner, " R0=", R0, " R1=", R1),
           zan::To::summary);
}

}  // namespace sol
