// Linear solvers of the correction systems d_P x_P - sum_s ACOEF(s) x(LCLFC3(s)) = b_P, one
// row per cell with its links in a contiguous slot range: les_sor, Gauss-Seidel sweeps with
// over-relaxation 0.95 in passes of 20; les_cgs, conjugate gradient squared with a diagonal
// or a diagonal incomplete-factorisation (DILU) preconditioner; and, on structured meshes,
// les_lsip, the strongly implicit line solver over the blocks. All start from x = 0 and
// allocate nothing: every vector is a slice the caller lends.
#pragma once
#include <span>
#include <string_view>

#include "solver/core/pool_view.hpp"

namespace sol {

// The cell-neighbour matrix of a correction system.
struct LinkMatrix {
  int NCELL = 0;
  OneBased<const int> LCLFC1;    // slot offsets of the rows (NCELL + 1), LCLFC1(1) = 0
  OneBased<const int> LCLFC3;    // column of each slot: the neighbour cell, the cell itself at a boundary face
  OneBased<const int> LACAC;     // slot of the transposed entry: the same face in the neighbour's row
  OneBased<const double> ACOEF;  // link a_s >= 0 of each slot; the matrix entry is -a_s
  // The rows CGS visits, in increasing order; empty: every row. A row left out must have no
  // links and a zero right-hand side (a dry cell's row): its solution is 0 and it changes no
  // other row, so CGS gives the same iterates without it (see les_cgs).
  std::span<const int> rows;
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
// diagonal; b is left holding M^-1 b. A failure is reported, not fatal. With reuse_D, D
// already holds the DILU diagonal of this matrix and diagonal (a second right-hand side of
// the same system) and is not built again. b_copy, when given, receives b before it is
// overwritten (NCELL values).
CgsReport les_cgs(int code, int iter, const LinkMatrix& A, OneBased<const double> d, OneBased<double> D,
                  OneBased<double> b, const CgsVectors& work, OneBased<double> x, bool reuse_D = false,
                  double* b_copy = nullptr);

// y = A x, every row.
void cgs_matvec(const LinkMatrix& A, OneBased<const double> d, OneBased<const double> x, OneBased<double> y);
// D of the DILU preconditioner M = (D^-1 + L) D (D^-1 + U), at the rows of A.rows.
void cgs_precond_setup(const LinkMatrix& A, OneBased<const double> d, OneBased<double> D);
// z = M^-1 z in place over every row, `work` a vector of the same length; kind as USER(29).
void cgs_precond(int kind, const LinkMatrix& A, OneBased<const double> d, OneBased<const double> D, OneBased<double> z,
                 OneBased<double> work);
// The sum of x_i y_i over the first n entries.
double cgs_dot(OneBased<const double> x, OneBased<const double> y, int n);

// ---- the strongly implicit line solver of structured meshes ----

// The blocks of a structured mesh. Block b has NI = LP1(b) - 1 cells along I and
// NJ = MP1(b) - 1 along J; positions run block after block, row after row (J), I fastest, so
// (i, j) is the ((j - 1) NI + i)-th position of its block, and Lcell gives the cell at each
// position (the start-up check holds it to the identity). A structured cell's four slots are
// west (i - 1), east (i + 1), south (j - 1) and north (j + 1), in this order.
struct BlockLayout {
  int NBLOCK = 0;
  OneBased<const int> LP1, MP1;  // points of each block in I and J
  OneBased<const int> Lcell;     // cell at each position
};

// The work areas of les_lsip, one value per position (NCELL) each. The factors of the
// blocks stay in them after a solve; BW, BE, BS, BN and RD as the row solves of the sweeps
// take them (see les_lsip.cpp), not as lsip_x leaves them.
struct LsipWork {
  OneBased<double> BW, BE;    // west and east links, then their factorised couplings
  OneBased<double> BS;        // south link, then the whole south coupling aS + BSW + BSE
  OneBased<double> BN;        // north link, then its factorised coupling
  OneBased<double> R;         // diagonal, then the working right-hand side
  OneBased<double> B;         // right-hand side
  OneBased<double> FP;        // solution
  OneBased<double> RD;        // reciprocal of the factorised diagonal
  OneBased<double> BSW, BSE;  // partial-cancellation coefficients
  OneBased<double> T;         // sums over the links that leave the block, times the neighbours' FP
};

// One block's windows in the work areas: NI NJ positions after the `cells_before` of the
// blocks before it, position (i, j) at entry (j - 1) NI + i.
struct LsipBlock {
  OneBased<double> BW, BE, BS, BN, R, B, FP, RD, BSW, BSE, T;
};
LsipBlock lsip_block(const LsipWork& work, int cells_before, int NI, int NJ);

struct LsipReport {
  int sweeps = 0;     // sweeps done
  double DIFMX1 = 0;  // largest |FP| after the first sweep
  double DIFMAX = 0;  // change of the largest |FP| over the last sweep
};

// X for the system of equation `code` on the blocks: each block factorised once
// (lsip_x), then swept until the largest |FP| stops changing, at most MAXSWEEP_VAR(code)
// sweeps; from the second sweep on the links that leave a block carry its neighbours' latest
// values. A last change above the first sweep's, or a value that is no longer a number,
// stops the run. aP may be the same slice as work.R. `code` and `iter` are also printed.
// With reuse_factors the work areas still hold the factors of this matrix from the solve
// before (a second right-hand side): only the sweeps run.
LsipReport les_lsip(int code, int iter, const BlockLayout& blocks, const LinkMatrix& A, OneBased<const double> aP,
                    OneBased<const double> RHS, OneBased<double> X, const LsipWork& work, bool reuse_factors = false);

// The incomplete factorisation of one block in place: its links and diagonal become BW, BE,
// BS, BN, RD, BSW and BSE, with the cancellation parameter alpha of equation NV (0.99 for
// the water surface and 0.9999 for the other equations of the full 2-D solver, 0.5 for
// every equation of the overland solvers).
void lsip_x(const LsipBlock& blk, int NI, int NJ, int NV);

// clear: the block copies of the links that leave each block (west of a row's first cell,
// east of its last, south of the first row, north of the last) become 0. sums: T of each
// position at a block's edge becomes the sum of those links, as assembled in ACOEF, times
// FP of the cell across them; T elsewhere is left as it is.
enum class BlockLink { clear, sums };
void lsip_block_link(BlockLink mode, const BlockLayout& blocks, const LinkMatrix& A, const LsipWork& work);

// Diagnostic print of the values a(i, j), entry (j - 1) NI + i, for i = I1P .. ILP and
// j = JLP down to J1P to the run summary, at most 11 columns to a group, under a heading
// when the title is not blank.
void lsip_field_print(OneBased<const double> a, int NI, int I1P, int ILP, int J1P, int JLP, std::string_view title);

// The run-summary line of a solve at IPRT >= 1: `label` ("SOR" or "CGS"), the code, ITIME,
// the iteration number, the passes or iterations done and the two residual norms.
void solver_summary_line(const char* label, int code, int iter, int inner, double R0, double R1);

// A linear solve whose residual grew for good: in the time loop the run has diverged (the
// divergence stop, with the step, its Courant number and `message` as its reason); before it,
// a fatal stop with `message`.
[[noreturn]] void solver_failed(const char* message);

}  // namespace sol
