// les_lsip: the strongly implicit line solver of structured meshes. Each block's five-point
// matrix A (aP xP - aW xW - aE xE - aS xS - aN xN = b) is factorised once per call into
// M = L U, exact along every row of constant J, with the fill-in at the south-west and
// south-east neighbours partly cancelled (Stone's alpha); every sweep then solves
// M FP_new = b + (M - A) FP_old by a forward pass over the rows and a backward pass of
// tridiagonal solves along them. The blocks meet block-Jacobi fashion: from the second sweep
// on, the links that leave a block carry the neighbours' FP of the sweep before.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/linear/linear_solvers.hpp"

namespace sol {

namespace {

// Slots of a structured cell.
constexpr int west = 1, east = 2, south = 3, north = 4;

constexpr double growth_stop = 10000.0;  // a change this many times the first ends the sweeps
constexpr double stagnation = 1.0e-10;   // a change below this share of the first ends them too
constexpr double alpha_guard = 1.0e-20;

// 1 / alpha, with Stone's alpha the share of the south-west and south-east fill-in that the
// factorisation moves to the diagonal.
double inverse_alpha(int NV) {
  const double alpha = run.MOD_SOLVER != 3 ? 0.5 : NV == run.NVH ? 0.99 : 0.9999;
  return 1.0 / (alpha + alpha_guard);
}

int cells_i(const BlockLayout& blocks, int b) { return std::max(blocks.LP1(b) - 1, 0); }
int cells_j(const BlockLayout& blocks, int b) { return std::max(blocks.MP1(b) - 1, 0); }

// f(NI, NJ, cells_before) for every block in order.
template <class F>
void for_blocks(const BlockLayout& blocks, F f) {
  int cells = 0;
  for (int b = 1; b <= blocks.NBLOCK; ++b) {
    const int NI = cells_i(blocks, b), NJ = cells_j(blocks, b);
    f(NI, NJ, cells);
    cells += NI * NJ;
  }
}

OneBased<double> window(OneBased<double> area, int before, int n) {
  assert(before + n <= area.n);
  return std::span<double>(area.first + before, static_cast<std::size_t>(n));
}

// The row solves of a block's sweeps made free of divisions. Along a row the tridiagonal
// system FP(i) - BW FP(i - 1) - BE FP(i + 1) = r(i) has the recurrence d(i) =
// 1 - G(i - 1) BW(i), G(i) = BE(i) / d(i), FP(i) = G(i) FP(i + 1) + H(i), with
// H(i) = (BW(i) H(i - 1) + r(i)) / d(i), whose d and G depend on the factors alone. So once
// per call, with q = 1 / d: BE becomes G and BW becomes BW q; RD and BN take the factor q,
// so that the forward pass carries q R, and BS the factor d of the cell below, which undoes
// it there. The south-west and south-east couplings BS BW(S) and BS BE(S) of M - A are
// BSW and BSE over alpha.
void prepare_rows(const LsipBlock& k, int NI, int NJ) {
  double *BW = k.BW.first, *BE = k.BE.first, *BS = k.BS.first, *BN = k.BN.first, *RD = k.RD.first;
  for (int j = 0; j < NJ; ++j) {
    const int row = j * NI;
    double g = 0;  // G of the cell before; none before the first
    for (int P = row; P < row + NI; ++P) {
      const double d = 1.0 - g * BW[P], q = 1.0 / d;
      g = BE[P] * q;
      BE[P] = g;
      BW[P] *= q;
      RD[P] *= q;
      BN[P] *= q;
      if (j + 1 < NJ) BS[P + NI] *= d;
    }
  }
}

// One sweep over a block whose rows prepare_rows has prepared: the right-hand side b (and,
// after the first sweep, (M - A) FP + T), forward through L, then backward through U one row
// at a time, the recurrence of each row in FP itself. `a` is 1 / alpha. Returns the largest
// |FP| of the block; `lost` is set when some FP is not a number.
double sweep_block(const LsipBlock& k, int NI, int NJ, double a, bool first_sweep, bool& lost) {
  double* R = k.R.first;
  double* FP = k.FP.first;
  const double *B = k.B.first, *T = k.T.first, *RD = k.RD.first;
  const double *BW = k.BW.first, *G = k.BE.first, *BS = k.BS.first, *BN = k.BN.first;
  const double *BSW = k.BSW.first, *BSE = k.BSE.first;

  // (M - A) FP at P, S the cell below; a missing west or east neighbour carries a zero
  // coefficient, so its value enters as 0
  const auto defect = [&](int P, int S, double fp_sw, double fp_se, double fp_w, double fp_e) {
    return BSW[P] * (a * fp_sw + FP[P] - fp_w - FP[S]) + BSE[P] * (a * fp_se + FP[P] - fp_e - FP[S]);
  };
  // forward: R = RD (r + BS R(S)), R(S) of the row below already through L
  for (int i = 0; i < NI; ++i) R[i] = RD[i] * (first_sweep ? B[i] : B[i] + T[i]);
  for (int j = 1; j < NJ; ++j) {
    const int row = j * NI;
    if (first_sweep) {
      for (int P = row; P < row + NI; ++P) R[P] = RD[P] * (B[P] + BS[P] * R[P - NI]);
      continue;
    }
    const int last = row + NI - 1;
    if (NI == 1) {
      R[row] = RD[row] * (defect(row, row - NI, 0.0, 0.0, 0.0, 0.0) + B[row] + T[row] + BS[row] * R[row - NI]);
      continue;
    }
    {
      const int P = row, S = P - NI;
      R[P] = RD[P] * (defect(P, S, 0.0, FP[S + 1], 0.0, FP[P + 1]) + B[P] + T[P] + BS[P] * R[S]);
    }
    for (int P = row + 1; P < last; ++P) {
      const int S = P - NI;
      R[P] = RD[P] * (defect(P, S, FP[S - 1], FP[S + 1], FP[P - 1], FP[P + 1]) + B[P] + T[P] + BS[P] * R[S]);
    }
    {
      const int P = last, S = P - NI;
      R[P] = RD[P] * (defect(P, S, FP[S - 1], 0.0, FP[P - 1], 0.0) + B[P] + T[P] + BS[P] * R[S]);
    }
  }
  // backward: rows top to bottom, the right-hand side of a row R + BN FP(north) with the
  // north values already new; H runs up the row, then FP = G FP(next) + H runs back
  double largest = 0;  // an infinite FP makes it infinite; a NaN is caught apart
  bool nan = false;
  for (int j = NJ - 1; j >= 0; --j) {
    const int row = j * NI, last = row + NI - 1;
    double h = 0;
    if (j == NJ - 1) {
      for (int P = row; P <= last; ++P) FP[P] = h = BW[P] * h + R[P];
    } else {
      for (int P = row; P <= last; ++P) FP[P] = h = BW[P] * h + R[P] + BN[P] * FP[P + NI];
    }
    for (int P = last - 1; P >= row; --P) FP[P] += G[P] * FP[P + 1];
    for (int P = row; P <= last; ++P) {
      const double v = std::abs(FP[P]);
      largest = std::max(largest, v);
      nan |= std::isnan(v);
    }
  }
  lost = lost || nan;
  return largest;
}

void field_print_titled(OneBased<const double> a, int NI, int NJ, const char* title) {
  zan::say(zan::ffmt("(/,' FIELD PRINT OF ',A)", title), zan::To::summary);
  zan::say(zan::ffmt("(/,' K = ',I3)", 1), zan::To::summary);
  lsip_field_print(a, NI, 1, NI, 1, NJ, "");
}

}  // namespace

LsipBlock lsip_block(const LsipWork& w, int cells_before, int NI, int NJ) {
  const auto cells = [&](OneBased<double> area) { return window(area, cells_before, NI * NJ); };
  return {cells(w.BW), cells(w.BE), cells(w.BS),  cells(w.BN),  cells(w.R), cells(w.B),
          cells(w.FP), cells(w.RD), cells(w.BSW), cells(w.BSE), cells(w.T)};
}

void lsip_x(const LsipBlock& blk, int NI, int NJ, int NV) {
  const double a = inverse_alpha(NV);
  double *BW = blk.BW.first, *BE = blk.BE.first, *BS = blk.BS.first, *BN = blk.BN.first;
  double *RD = blk.RD.first, *BSW = blk.BSW.first, *BSE = blk.BSE.first;
  const double* AP = blk.R.first;  // the diagonal until the first sweep
  for (int P = 0; P < std::min(NI, NI * NJ); ++P) {
    RD[P] = 1.0 / AP[P];
    BSW[P] = BSE[P] = 0.0;
    BW[P] *= RD[P];
    BE[P] *= RD[P];
    BN[P] *= RD[P];
  }
  for (int P = NI; P < NI * NJ; ++P) {
    const int S = P - NI;
    const double aS = BS[P];
    const double d = aS / (a - BW[S] - BE[S]);
    const double bsw = d * BW[S], bse = d * BE[S];
    RD[P] = 1.0 / (AP[P] + bsw + bse - (bsw + bse + aS) * BN[S]);
    BSW[P] = bsw;
    BSE[P] = bse;
    BE[P] = (bse + BE[P]) * RD[P];
    BW[P] = (bsw + BW[P]) * RD[P];
    BN[P] *= RD[P];
    BS[P] = aS + bsw + bse;
  }
  if (run.IPRT < 10) return;
  field_print_titled(blk.FP, NI, NJ, "FP before isweep loop LSIP-X");
  field_print_titled(blk.RD, NI, NJ, "RD  LSIP-X ");
  field_print_titled(blk.BW, NI, NJ, "BW  LSIP-X ");
  field_print_titled(blk.BE, NI, NJ, "BE  LSIP-X ");
  field_print_titled(blk.BN, NI, NJ, "BN  LSIP-X ");
  field_print_titled(blk.BSW, NI, NJ, "BSW LSIP-X ");
  field_print_titled(blk.BSE, NI, NJ, "BSE LSIP-X ");
}

void lsip_block_link(BlockLink mode, const BlockLayout& blocks, const LinkMatrix& A, const LsipWork& w) {
  const double* a = A.ACOEF.first;
  const int* col = A.LCLFC3.first;
  // slot s of the cell at position p; the position of a cell is its number (Lcell is the identity)
  const auto slot = [&](int p, int s) { return A.LCLFC1(blocks.Lcell(p)) + s - 1; };
  const auto across = [&](int p, int s) {
    const int k = slot(p, s);
    return a[k] * w.FP(col[k]);
  };
  for_blocks(blocks, [&](int NI, int NJ, int before) {
    for (int j = 1; j <= NJ; ++j) {
      const bool bottom = j == 1, top = j == NJ;
      const int step = bottom || top ? 1 : std::max(NI - 1, 1);  // rows inside: their two ends only
      for (int i = 1; i <= NI; i += step) {
        const int p = before + (j - 1) * NI + i;
        const bool first = i == 1, last = i == NI;
        if (mode == BlockLink::clear) {
          if (first) w.BW(p) = 0.0;
          if (last) w.BE(p) = 0.0;
          if (bottom) w.BS(p) = 0.0;
          if (top) w.BN(p) = 0.0;
          continue;
        }
        double t = 0;
        if (first) t += across(p, west);
        if (last) t += across(p, east);
        if (bottom) t += across(p, south);
        if (top) t += across(p, north);
        w.T(p) = t;
      }
    }
  });
}

LsipReport les_lsip(int code, int iter, const BlockLayout& blocks, const LinkMatrix& A, OneBased<const double> aP,
                    OneBased<const double> RHS, OneBased<double> X, const LsipWork& w, bool reuse_factors) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of LES_LSIP", zan::To::summary);
  }
  const int n = A.NCELL;
  const int* off = A.LCLFC1.first;
  const double* a = A.ACOEF.first;
  // the sweeps write only R, FP and T: the factors of the solve before stand for its matrix
  if (reuse_factors) {
    for (int p = 1; p <= n; ++p) {
      w.B(p) = RHS(blocks.Lcell(p));
      w.FP(p) = 0.0;
      w.T(p) = 0.0;
    }
  }
  for (int p = 1; p <= n && !reuse_factors; ++p) {
    const int c = blocks.Lcell(p);
    const double* links = a + off[c - 1];
    assert(off[c] - off[c - 1] == 4);
    const double diagonal = aP(c);  // read before R(p), which may be the same entry, is written
    w.BW(p) = links[west - 1];
    w.BE(p) = links[east - 1];
    w.BS(p) = links[south - 1];
    w.BN(p) = links[north - 1];
    w.R(p) = diagonal;
    w.B(p) = RHS(c);
    w.FP(p) = 0.0;
    w.T(p) = 0.0;
  }
  // a block's edge links leave its line sweeps: they reach its right-hand side through T
  if (!reuse_factors) {
    lsip_block_link(BlockLink::clear, blocks, A, w);
    for_blocks(blocks, [&](int NI, int NJ, int cells) {
      const LsipBlock blk = lsip_block(w, cells, NI, NJ);
      lsip_x(blk, NI, NJ, code);
      prepare_rows(blk, NI, NJ);
    });
  }

  // The sweeps stop when the largest |FP| has stopped changing, measured against its value
  // after the first sweep: a test of the correction coming to rest, not of the residual of
  // the system, so a block whose values lie below the largest may still be moving.
  const int max_sweeps = run.MAXSWEEP_VAR[static_cast<std::size_t>(code)];
  const double inv_alpha = inverse_alpha(code);
  LsipReport rep;
  double FPMAXL = 0;
  bool lost = false;
  for (int s = 1;; ++s) {
    if (s >= 2) lsip_block_link(BlockLink::sums, blocks, A, w);
    double FPMAX = 0;
    for_blocks(blocks, [&](int NI, int NJ, int cells) {
      if (NI * NJ == 0) return;
      FPMAX = std::max(FPMAX, sweep_block(lsip_block(w, cells, NI, NJ), NI, NJ, inv_alpha, s == 1, lost));
    });
    lost = lost || !std::isfinite(FPMAX);
    rep.sweeps = s;
    rep.DIFMAX = std::abs(FPMAX - FPMAXL);
    if (s == 1) rep.DIFMX1 = rep.DIFMAX;
    if (run.IPRT > 2)
      zan::say(zan::ffmt("(A,1P,3E12.4)", " FPMAX,FPMAXL,DIFMAX", FPMAX, FPMAXL, rep.DIFMAX), zan::To::summary);
    FPMAXL = FPMAX;
    if (lost || rep.DIFMAX > growth_stop * rep.DIFMX1) break;
    if (s < std::min(max_sweeps, 2)) continue;
    if (rep.DIFMAX > stagnation * rep.DIFMX1 && s < max_sweeps) continue;
    break;
  }
  if (run.IPRT > 0)
    zan::say(zan::ffmt("(' LSIP-X: NV=',I3,' ITIME ITER=',I8,I8,' ISWP=',I3,' DIFMX1=',1P,E11.3,' DIFMAX=',1P,E11.3)",
                       code, run.ITIME, iter, rep.sweeps, rep.DIFMX1, rep.DIFMAX),
             zan::To::summary);
  if (lost || !(rep.DIFMAX <= rep.DIFMX1)) solver_failed("Solver LES_LSIP Failed. Reduce time step and run again!");

  if (run.IPRT >= 9)
    for_blocks(blocks, [&](int NI, int NJ, int cells) {
      field_print_titled(window(w.FP, cells, NI * NJ), NI, NJ, "FPRIME at end of SOlver");
    });
  for (int p = 1; p <= n; ++p) X(blocks.Lcell(p)) = w.FP(p);
  if (run.IPRT > 2) zan::say("END of LES_LSIP", zan::To::summary);
  return rep;
}

void lsip_field_print(OneBased<const double> a, int NI, int I1P, int ILP, int J1P, int JLP, std::string_view title) {
  if (title.find_first_not_of(' ') != std::string_view::npos)
    zan::say(zan::ffmt("(/,/,'   ****       PRINT  OF  ',A,'  I1P=',I4,'  ILP=',I4)", title, I1P, ILP),
             zan::To::summary);
  if (I1P > ILP || J1P > JLP) {
    zan::say(zan::ffmt("(1X,' I1P,ILP,J1P,JLP ARE',1X,4I4)", I1P, ILP, J1P, JLP), zan::To::summary);
    return;
  }
  constexpr int columns = 11;
  std::array<zan::FArg, columns + 1> items;
  for (int i1 = I1P; i1 <= ILP; i1 += columns) {
    const int i2 = std::min(i1 + columns - 1, ILP);
    const std::size_t count = static_cast<std::size_t>(i2 - i1 + 1);
    for (std::size_t k = 0; k < count; ++k) items[k] = zan::farg(i1 + static_cast<int>(k));
    std::string line;
    zan::fortran_write(line, "('    I=',I3,10I11)", std::span<const zan::FArg>(items.data(), count));
    zan::say(line, zan::To::summary);
    for (int j = JLP; j >= J1P; --j) {
      items[0] = zan::farg(j);
      for (std::size_t k = 0; k < count; ++k) items[k + 1] = zan::farg(a((j - 1) * NI + i1 + static_cast<int>(k)));
      line.clear();
      zan::fortran_write(line, "(1X,I2,1P,11E11.3)", std::span<const zan::FArg>(items.data(), count + 1));
      zan::say(line, zan::To::summary);
    }
  }
}

}  // namespace sol
