// The sediment equation kit: links, boundary terms, the correction form, the deferred
// higher-order correction and the preconditioned CGS solve. The solve is the flow solver's
// CGS with the DILU preconditioner; what is the sediment model's own is when it stops, what
// it returns after a failed solve and its summary line.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/convection_schemes.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/linear/cgs_iterate.hpp"
#include "solver/sediment/nsed_kit.hpp"

namespace sol {

namespace {

constexpr double converged_ratio = 1e-16;  // on |r|^2 / |b~|^2
constexpr double held_cell = -1e40;  // SP of a cell whose correction is held at zero

// The product and the sweeps spell out rows of 3 to 6 slots; the first row outside that
// range stops the run.
void check_rows(const LinkMatrix& A, const char* message, int code) {
  const int* off = A.LCLFC1.first;
  for (int P = 1; P <= A.NCELL; ++P) {
    const int slots = off[P] - off[P - 1];
    if (slots < 3 || slots > 6) sed_error_stop(message, code);
  }
}

void print_cells(OneBased<const double> v, int n, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(n)), title);
}

}  // namespace

SedEquation sed_equation_slices() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.ACOEF), real_view(rs.AP),   real_view(rs.SP),   real_view(rs.SUX),  real_view(rs.fp),
          real_view(rs.SCR1),  real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4), real_view(rs.SCR5),
          real_view(rs.SCR6),  real_view(rs.SCR7)};
}

void nsed_links(int mode, const MeshView& m, OneBased<double> AP, OneBased<double> ACOEF, OneBased<const double> GAMMA,
                OneBased<const double> F) {
  if (mode != 1 && mode != 2) sed_error_stop("Stopped in nsed_links", 1);
  for (int P = 1; P <= m.NCELL; ++P) {
    double net = 0;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const int f = m.LCLFC2(s);
      const double g = m.LOUT(s) * F(f);  // positive when the face carries out of P
      double a = g < 0 ? -g : 0.0;
      if (mode == 2) a += GAMMA(f) * m.AREA(f) * m.RDISP(f);
      ACOEF(s) = a;
      net += g;
    }
    AP(P) = net;
  }
}

void nsed_bcf(int k, const MeshView& m, const BoundaryTable& bt, OneBased<double> ACOEF, OneBased<double> SU,
              OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> F, Table2<const double> values) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int P = row.ICELL;
    if (P <= 0) continue;
    const int s = row.ILINK;
    switch (row.type()) {
      case FIX_H:
      case INLET_Q:
      case INLET_SC:
      case INLET_V:
      case EXIT_H: {
        const double a = ACOEF(s);
        ACOEF(s) = 0.0;
        if (m.LOUT(s) * F(row.IFACE) > 0) break;  // outflow at the cell's own value
        const double v = values(k, b);
        if (v < 0) {
          SU(P) = 0.0;
          SP(P) = held_cell;
        } else {
          SP(P) -= a;
          SU(P) += v - a * PHI(P);
        }
        break;
      }
      case EXIT_EX:
      case SYMM:
      case WALL:
        ACOEF(s) = 0.0;
        break;
      default:
        sed_error_stop("Stopped in nsed_bcf", row.type());
    }
  }
}

void nsed_getrhs(const MeshView& m, OneBased<double> AP, OneBased<const double> ACOEF, OneBased<double> SU,
                 OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> PHI_old,
                 OneBased<const double> VOL, OneBased<const double> VOL_old, double dt, int IPRT) {
  for (int P = 1; P <= m.NCELL; ++P) {
    const double phi = PHI(P);
    double S = 0, T = 0;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const double a = ACOEF(s);
      S += a;
      T += a * (PHI(m.LCLFC3(s)) - phi);
    }
    const double storage = VOL(P) / dt;
    SU(P) = SU(P) - phi * AP(P) + T - (phi * VOL(P) - PHI_old(P) * VOL_old(P)) / dt;
    SP(P) -= storage;
    AP(P) = AP(P) + S - SP(P);
  }
  if (IPRT >= 9) {
    print_cells(SU, m.NCELL, "SU for Size Fraction in nsed_solve_conc getrhs");
    print_cells(AP, m.NCELL, "AP for Size Fraction in nsed_solve_conc getrhs");
  }
}

void nsed_face_correction(const MeshView& m, const BoundaryTable& bt, OneBased<const double> PHI, OneBased<double> C,
                          OneBased<double> SU, OneBased<const double> F) {
  const double beta = 1 - run.DAMP_VAR[1];
  const bool known = with_scheme(run.SCHEME_VAR[1], 2, [&](auto scheme) {
    for (int f = 1; f <= m.NFACE; ++f)
      C(f) = beta * F(f) * face_increment<decltype(scheme)::value>(m, f, F(f) >= 0, PHI);
  });
  if (!known) error_stop("Not ready in nsed_turbidity_solver", 1);
  for (int b = 1; b <= bt.NBDF; ++b)
    if (bt.row(b).ICELL > 0) C(bt.row(b).IFACE) = 0.0;
  for (int P = 1; P <= m.NCELL; ++P) {
    double net = 0;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) net += m.LOUT(s) * C(m.LCLFC2(s));
    SU(P) -= net;
  }
}

void MtxVct(const LinkMatrix& A, OneBased<const double> AP, OneBased<const double> x, OneBased<double> y) {
  check_rows(A, "Not ready in MtxVct", 1);
  cgs_matvec(A, AP, x, y);
}

void precon(const LinkMatrix& A, OneBased<const double> AP, OneBased<const double> D, OneBased<double> z,
            OneBased<double> work) {
  // the forward sweep meets an unfit row first
  check_rows(A, "Not ready in precon", 1);
  cgs_precond(0, A, AP, D, z, work);
}

CgsReport nsed_cgs(int NV, const LinkMatrix& A, OneBased<const double> AP, OneBased<double> D, OneBased<double> b,
                   const CgsVectors& work, OneBased<double> x, int IPRT, int ITIME) {
  // the rows are checked once here, where the first sweep would meet them
  check_rows(A, "Not ready in precon", 1);
  const CgsReport rep = cgs_iterate(0, A, AP, D, b, work, x, false, nullptr, converged_ratio);
  // a failed solve would carry its growing (or NaN) iterate into the concentrations
  if (rep.failed) std::fill_n(x.first, A.NCELL, 0.0);
  if (IPRT >= 1)
    zan::say(zan::ffmt("(A,I3,A,I8,I4,A,I5,A,1PE10.3,A,1PE10.3)", " CGS Solver: NV=", NV, " Itime Ipr =", ITIME, IPRT,
                       " INNER=", rep.count, " R0=", rep.R0, " R1=", rep.R1),
             zan::To::summary);
  return rep;
}

double nsed_solve_correction(int k, const MeshView& m, const SedEquation& eq, int IPRT, int ITIME) {
  double residual = 0;
  for (int P = 1; P <= m.NCELL; ++P) residual += std::abs(eq.SU(P));
  const CgsReport rep = nsed_cgs(k, link_matrix(m, eq.ACOEF), eq.AP, eq.SP, eq.SU,
                                 {eq.SCR2, eq.SCR3, eq.SCR4, eq.SCR5, eq.SCR6, eq.SCR7}, eq.fp, IPRT, ITIME);
  constexpr double no_iteration_residual = 1e-20;
  return rep.count == 0 ? no_iteration_residual : residual;
}

}  // namespace sol
