// Linear solvers of the correction systems d_P x_P - sum_s ACOEF(s) x(LCLFC3(s)) = b_P, one
// row per cell with its links in a contiguous slot range: les_sor, Gauss-Seidel sweeps with
// over-relaxation 0.95 in passes of 20, and les_cgs, conjugate gradient squared with a
// diagonal or a diagonal incomplete-factorisation (DILU) preconditioner. Both start from
// x = 0 and allocate nothing: every vector is a slice the caller lends.
#pragma once
#include "solver/core/pool_view.hpp"

namespace sol {

// The cell-neighbour matrix of a correction system.
struct LinkMatrix {
  int NCELL = 0;
  OneBased<const int> LCLFC1;    // slot offsets of the rows (NCELL + 1), LCLFC1(1) = 0
  OneBased<const int> LCLFC3;    // column of each slot: the neighbour cell, the cell itself at a boundary face
  OneBased<const int> LACAC;     // slot of the transposed entry: the same face in the neighbour's row
  OneBased<const double> ACOEF;  // link a_s >= 0 of each slot; the matrix entry is -a_s
};

// USER(29) value that selects the diagonal preconditioner; any other value selects DILU.
inline constexpr int diagonal_preconditioner = 3;

struct SorReport {
  int status = 0;  // 1 when 10 passes ended above the tolerance
  int passes = 0;  // passes of 20 sweeps done
  double R0 = 0;   // 2-norm of the right-hand side
  double R1 = 0;   // 2-norm of the residual at the end
};

struct CgsReport {
  int count = 0;   // iterations done
  int failed = 0;  // 1 when the iterations ended with a residual above the first one
  double R0 = 0;   // 2-norm of the preconditioned right-hand side
  double R1 = 0;   // 2-norm of the preconditioned residual at the end
};

// The work vectors of les_cgs by their role, SCR2 .. SCR7 in the solver.
struct CgsVectors {
  OneBased<double> r;  // residual of the preconditioned system
  OneBased<double> p;
  OneBased<double> v;  // preconditioned product M^-1 A (p or w)
  OneBased<double> u;  // also the work vector of the second preconditioner solve
  OneBased<double> w;  // alpha (u + q)
  OneBased<double> q;  // also the work vector of the first preconditioner solve
};

// x for the system with diagonal d and right-hand side b; r receives the residual after each
// pass. A row with fewer than 3 or more than 6 slots, or a residual that has grown beyond
// the right-hand side after 10 passes, stops the run. `code` and `iter` are only printed.
SorReport les_sor(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<const double> b,
                  OneBased<double> r, OneBased<double> x);

// x for the system, preconditioned by the kind USER(29) selects, D receiving the DILU
// diagonal; b is left holding M^-1 b. A failure is reported, not fatal.
CgsReport les_cgs(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D,
                  OneBased<double> b, const CgsVectors& work, OneBased<double> x);

// y = A x.
void cgs_matvec(const LinkMatrix& A, OneBased<const double> d, OneBased<const double> x, OneBased<double> y);
// D of the DILU preconditioner M = (D^-1 + L) D (D^-1 + U).
void cgs_precond_setup(const LinkMatrix& A, OneBased<const double> d, OneBased<double> D);
// z = M^-1 z in place, `work` a vector of the same length; kind as USER(29).
void cgs_precond(int kind, const LinkMatrix& A, OneBased<const double> d, OneBased<const double> D, OneBased<double> z,
                 OneBased<double> work);
// The sum of x_i y_i over the first n entries.
double cgs_dot(OneBased<const double> x, OneBased<const double> y, int n);

// The run-summary line of a solve at IPRT >= 1: `label` ("SOR" or "CGS"), the code, ITIME,
// the iteration number, the passes or iterations done and the two residual norms.
void solver_summary_line(const char* label, int code, int iter, int inner, double R0, double R1);

}  // namespace sol
