// The iterations of les_cgs without its messages, for an equation that keeps its own stop
// rule and summary line: the sediment equations stop at a squared ratio of 1e-16 and discard
// a failed solve.
#pragma once
#include "solver/flow/linear/linear_solvers.hpp"

namespace sol {

// x for A x = b by conjugate gradient squared from x = 0 with the preconditioner `kind`
// (diagonal_preconditioner, or any other value for DILU, its inverse diagonal into D unless
// reuse_D), at most 200 iterations; converged when |r|^2 / |b~|^2 < converged_ratio, no
// iteration (x = 0) when |b~|^2 < 1e-24. b is left holding b~ = M^-1 b, its copy in b_copy
// when given. `failed` is set when the iterations ended above the first residual, or on one
// that is no longer a number; x then holds the last iterate.
CgsReport cgs_iterate(int kind, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D, OneBased<double> b,
                      const CgsVectors& work, OneBased<double> x, bool reuse_D, double* b_copy, double converged_ratio);

}  // namespace sol
