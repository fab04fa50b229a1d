// The sediment equation kit: links, boundary terms, the correction form, the deferred
// higher-order correction and the preconditioned CGS solve. The solve runs on the flow
// solver's matrix-vector product and DILU sweeps; what is the sediment model's own is when
// it stops, what it returns after a failed solve and its summary line.
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/convection_schemes.hpp"
#include "solver/sediment/nsed_kit.hpp"

namespace sol {

namespace {

constexpr int max_iterations = 200;
constexpr double converged_ratio = 1e-16;  // on |r|^2 / rho0
constexpr double negligible_rho = 1e-24;
constexpr double breakdown_guard = 1e-40;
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
                 OneBased<const double> VOL, double dt, int IPRT) {
  for (int P = 1; P <= m.NCELL; ++P) {
    const double phi = PHI(P);
    double S = 0, T = 0;
    for (int s = m.first_slot(P); s <= m.last_slot(P); ++s) {
      const double a = ACOEF(s);
      S += a;
      T += a * (PHI(m.LCLFC3(s)) - phi);
    }
    const double storage = VOL(P) / dt;
    SU(P) = SU(P) - phi * AP(P) + T - (phi - PHI_old(P)) * storage;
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
  const int n = A.NCELL;
  CgsReport rep;
  // the rows are checked once here, where the first sweep would meet them
  check_rows(A, "Not ready in precon", 1);
  cgs_precond_setup(A, AP, D);
  double* xs = x.first;
  double *r = work.r.first, *p = work.p.first, *v = work.v.first, *u = work.u.first, *w = work.w.first,
         *q = work.q.first;
  const double* bt = b.first;  // b~ = M^-1 b from here on, the fixed shadow residual
  cgs_precond(0, A, AP, D, b, work.r);
  const double rho0 = cgs_dot(b, b, n);
  rep.R0 = std::sqrt(std::abs(rho0));
  for (int i = 0; i < n; ++i) xs[i] = 0.0;

  if (rho0 >= negligible_rho) {
    for (int i = 0; i < n; ++i) r[i] = p[i] = u[i] = bt[i];
    double rho = rho0;
    for (;;) {
      // v = M^-1 A p, q the sweep's work vector before it is formed
      cgs_matvec(A, AP, work.p, work.v);
      cgs_precond(0, A, AP, D, work.v, work.q);
      const double alpha = cgs_dot(b, work.u, n) / (cgs_dot(b, work.v, n) + breakdown_guard);
      for (int i = 0; i < n; ++i) {
        q[i] = u[i] - alpha * v[i];
        w[i] = alpha * (u[i] + q[i]);
        xs[i] += w[i];
      }
      // v = M^-1 A w; u is free until it is formed again
      cgs_matvec(A, AP, work.w, work.v);
      cgs_precond(0, A, AP, D, work.v, work.u);
      double rho_new = 0, e = 0;
      for (int i = 0; i < n; ++i) {
        r[i] -= v[i];
        rho_new += bt[i] * r[i];
        e += r[i] * r[i];
      }
      ++rep.count;
      rep.R1 = std::sqrt(std::abs(e));
      if (e / rho0 < converged_ratio) break;
      // a residual that overflowed or became NaN cannot recover, and its iterate would
      // carry NaN into the concentrations
      const bool lost = !std::isfinite(e);
      if (lost || rep.count >= max_iterations) {
        if (lost || e / rho0 > 1) {
          rep.failed = 1;
          for (int i = 0; i < n; ++i) xs[i] = 0.0;
        }
        break;
      }
      const double gamma = rho_new / (rho + breakdown_guard);
      for (int i = 0; i < n; ++i) {
        u[i] = r[i] + gamma * q[i];
        p[i] = r[i] + 2.0 * gamma * q[i] + gamma * gamma * p[i];
      }
      rho = rho_new;
    }
  }
  if (IPRT >= 1)
    zan::say(zan::ffmt("(A,I3,A,I8,I4,A,I5,A,1PE10.3,A,1PE10.3)", " CGS Solver: NV=", NV, " Itime Ipr =", ITIME, IPRT,
                       " INNER=", rep.count, " R0=", rep.R0, " R1=", rep.R1),
             zan::To::summary);
  return rep;
}

}  // namespace sol
