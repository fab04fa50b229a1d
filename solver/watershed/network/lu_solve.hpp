// The dense solver of the channel network: LU decomposition with scaled partial pivoting in
// Crout's order (ludcmp) and forward and back substitution (lusub). The matrix is stored
// column by column with leading dimension np >= n: element (i, j), numbered from 1, at
// (i - 1) + (j - 1) np; only its leading n x n block is read or written. Failures end the run
// through terminate: "row in matrix is zero, exiting...", "matrix is singular, exiting..."
// (ludcmp), "improper array size", "could not find indx array" (lusub).
#pragma once
#include <span>
#include <vector>

namespace sol {

// The pivot rows and row scales of the last decomposition, kept between calls and grown to
// the largest n solved, so that repeated solves allocate nothing.
struct LuWork {
  std::vector<int> indx;   // indx(j) at j - 1: the row swapped with row j at column j
  std::vector<double> vv;  // 1 / largest |a(i, j)| of row i, at i - 1
};

inline LuWork lu_work;

// Factors the leading n x n block of a in place: L below the diagonal (unit diagonal not
// stored), U on and above it, both of the row-permuted matrix; indx receives the pivot rows
// (n entries) and d the parity of the swaps (+1 or -1). Rows whose scaled sizes tie keep the
// earlier row as pivot. n above 1000 only warns on the screen, as the solve grows with n^3.
void ludcmp(std::span<double> a, int n, int np, std::span<int> indx, double& d);

// Solves with the factors of ludcmp: b (n entries) is replaced by the solution.
void lusub(std::span<const double> a, int n, int np, std::span<const int> indx, std::span<double> b);

// Solves a x = b: a is replaced by its factors, b by the solution, which is also copied into
// x (as many entries as x holds, up to n). status receives 0, the state of the pivot list.
void lu_solve(std::span<double> a, int np, std::span<double> b, std::span<double> x, int n, int& status);

}  // namespace sol
