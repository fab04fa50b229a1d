// The scratch arrays carry, in turn: SCR1 the face corrections, then the face diffusivities;
// SCR2 the vertex values of C; SCR3 the vertex weights, then the cross-diffusion fluxes; SCR4
// the cell diffusivities; then SCR2 .. SCR7 the solver's vectors, SP the inverse DILU
// diagonal. The front list and its grid are kept for the whole run.
#include "solver/sediment/nsed_turbidity_solve.hpp"

#include <algorithm>
#include <vector>

#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/sediment/front_search.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"

namespace sol {

namespace {

const double damping_floor = static_cast<double>(1e-10f);  // TC_DAMP above this damps the front
constexpr double max_conc = 0.25;                          // volume fraction of one class

struct FrontWork {
  std::vector<int> front;
  FrontGrid grid;
};
FrontWork work;

// The front: for every inner face between a wet cell and one that is not, the wet cell.
void build_front(const MeshView& m, OneBased<const int> wet) {
  work.front.clear();
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.LFCCL(2 * f - 1), c2 = m.LFCCL(2 * f);
    if (c1 == c2) continue;
    const bool w1 = wet(c1) > 0, w2 = wet(c2) > 0;
    if (w1 != w2) work.front.push_back(w1 ? c1 : c2);
  }
  work.grid.build(work.front, m.CELL_X, m.CELL_Y, run.TC_THICKNESS);
}

void print_cells(OneBased<const double> v, int n, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(n)), title);
}

}  // namespace

void nsed_turbidity_SOLVE(int k, const MeshView& m, const BoundaryTable& bt, const TurbidityConc& s,
                          const SedEquation& eq, int ITIME, int IPRT) {
  const int n = m.NCELL;
  const OneBased<double> C = s.conc.column(k);
  const OneBased<const double> C_old = s.conc_old.column(k), F = s.CONV;
  std::fill_n(eq.SU.first, n, 0.0);
  std::fill_n(eq.SP.first, n, 0.0);
  if (run.SCHEME_VAR[1] >= 2) nsed_face_correction(m, bt, C, eq.SCR1, eq.SU, F);

  nsed_class_links(1, m, bt, SedFlow{s.WD, s.VIS, s.cell_wet, s.dryf}, s.susp_frac.column(k), C, F, eq);
  nsed_bcf(k, m, bt, eq.ACOEF, eq.SU, eq.SP, C, F, s.sed_bc);

  // the advective form: the net outflow enters neither the diagonal nor the residual
  for (int P = 1; P <= n; ++P) {
    const double c = C(P);
    double sum = 0, T = 0;
    for (int slot = m.first_slot(P); slot <= m.last_slot(P); ++slot) {
      const double a = eq.ACOEF(slot);
      sum += a;
      T += a * (C(m.LCLFC3(slot)) - c);
    }
    const double w = s.S_MASS(P) * m.VOL(P);  // the entrained water dilutes the current
    eq.SU(P) += T - w * c;
    eq.SP(P) -= w;
    eq.AP(P) = sum;
  }

  const bool damped = run.TC_DAMP > damping_floor;
  if (damped) build_front(m, s.cell_wet);
  for (int P = 1; P <= n; ++P) {
    double E = 0.0;
    if (s.cell_wet(P) > 0) {
      E = s.WDO(P);
      if (damped && work.grid.near(m.CELL_X(P), m.CELL_Y(P))) E *= 1.0 - run.TC_DAMP;
    }
    const double t = E * m.VOL(P) / s.dt;
    eq.SP(P) -= t;
    eq.SU(P) -= t * (C(P) - C_old(P));
    eq.AP(P) -= eq.SP(P);
  }
  zero_dry_coef(m, s.cell_wet, eq.ACOEF, eq.SU, eq.AP);

  s.res(k) = nsed_solve_correction(k, m, eq, IPRT, ITIME);

  for (int P = 1; P <= n; ++P) {
    double c = C(P) + eq.fp(P);
    if (s.cell_wet(P) > 0 && (c < 0.0 || c > max_conc)) c = std::min(C_old(P), max_conc);
    C(P) = c;
  }
  if (IPRT >= 5) {
    print_cells(eq.fp, n, "conc_prime at cells in nsed_turbidity_SOLVE");
    print_cells(C, n, "conc at cells in nsed_turbidity_SOLVE");
  }
}

}  // namespace sol
