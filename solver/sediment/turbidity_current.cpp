// The turbidity current's entrainment and Richardson-number equation. The front lists and
// their bucket grid live for the whole run in `work`, grown to the largest front met, so that
// an outer iteration allocates nothing once the front has stopped growing.
#include "solver/sediment/turbidity_current.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/sediment/front_search.hpp"

namespace sol {

namespace {

// The single-precision 1e-10 widened to double, so its later digits differ from those of
// boundary_speed_floor; dropping the f would shift Ri in cells almost at rest.
const double speed_floor = static_cast<double>(1e-10f);  // [m2/s2] added to u^2 + v^2 of Ri
constexpr double zone_cutoff = 10000.0;                  // TC_RI_CUTOFF at most this: the front zone
constexpr double detrainment_floor = 1e-20;              // [m/s] RUSER(19) above this detrains
constexpr double boundary_speed_floor = 1e-10;           // [m2/s2] Ub^2 + Vb^2 of an inflow value
constexpr double source_speed_floor = 1e-16;             // [m2/s2] l of the sources
constexpr double source_depth_floor = 1e-6;              // [m]

struct FrontWork {
  std::vector<int> front, zone;
  FrontGrid grid;
};
// One set of lists for the whole program: each call of front_zone overwrites it, so two calls must
// not overlap.
FrontWork work;

void say_summary(const char* text) { zan::say(text, zan::To::summary); }

void print_cells(OneBased<const double> v, int n, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(n)), title);
}

// Mode 1's front zone: every cell deeper than WD_MIN within TC_THICKNESS of a front cell's
// centre takes the zone's largest Ri, at least 0.
void front_zone(const MeshView& m, const TurbidityFields& f, OneBased<double> Ri, bool bucketed) {
  // A wet cell is listed once for each dry neighbour, so front may hold duplicates. They do no
  // harm, since only the distance to the nearest entry counts.
  std::vector<int>& front = work.front;
  front.clear();
  for (int face = 1; face <= m.NFACE; ++face) {
    const int c1 = m.LFCCL(2 * face - 1), c2 = m.LFCCL(2 * face);
    if (c1 == c2) continue;
    const bool w1 = f.cell_type(c1) >= 1, w2 = f.cell_type(c2) >= 1;
    if (w1 != w2) front.push_back(w1 ? c1 : c2);
  }
  const double R = run.TC_THICKNESS;
  if (bucketed) work.grid.build(front, m.CELL_X, m.CELL_Y, R);
  work.zone.clear();
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!(f.WD(c) > run.WD_MIN)) continue;
    const bool in = bucketed ? work.grid.near(m.CELL_X(c), m.CELL_Y(c))
                             : front_distance(front, m.CELL_X, m.CELL_Y, m.CELL_X(c), m.CELL_Y(c)) <= R;
    if (in) work.zone.push_back(c);
  }
  if (work.zone.empty()) return;
  // The maximum is complete before any cell is overwritten. Zone values 0.2, 0.9 and -0.1 all
  // become 0.9; a zone with only negative values becomes 0.
  double top = 0.0;
  for (const int c : work.zone) top = std::max(top, Ri(c));
  for (const int c : work.zone) Ri(c) = top;
}

// h^ = (U S_U + V S_V) / l and l = max(U^2 + V^2, 1e-16) of cell P.
struct MomentumShare {
  double l, h;
};
// The floor on l keeps the division finite in a cell at rest. With U = 0.3, V = 0.4, S_U = 1 and
// S_V = 2, l is 0.25 and h is (0.3 + 0.8) / 0.25 = 4.4.
MomentumShare momentum_share(const TurbidityFields& f, int P) {
  const double l = std::max(f.U(P) * f.U(P) + f.V(P) * f.V(P), source_speed_floor);
  return {l, (f.U(P) * f.S_U(P) + f.V(P) * f.S_V(P)) / l};
}

// Steps shared by solve_ri and solve_ri_inverse: the fluxes of the face velocity into SCR2,
// the deferred correction, upwind links, boundary terms, the correction form, the dry rows,
// the solve and RI += the correction.
void ri_transport(int mode, const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f,
                  const SedEquation& eq) {
  // F lives in SCR2, which the linear solve below takes as scratch, so every use of the face
  // fluxes has to come before nsed_cgs.
  const OneBased<double> F = eq.SCR2;
  for (int face = 1; face <= m.NFACE; ++face)
    F(face) = (f.face_u(face) * m.UNX(face) + f.face_v(face) * m.UNY(face)) * m.AREA(face);
  if (run.SCHEME_VAR[1] >= 2) nsed_face_correction(m, bt, f.RI, eq.SCR1, eq.SU, F);
  nsed_links(1, m, eq.AP, eq.ACOEF, {}, F);
  // Needs the link coefficients nsed_links has just written, since it moves those of the boundary
  // links from ACOEF into SU and SP.
  bc_Ri(mode, m, bt, f, eq.ACOEF, eq.SU, eq.SP, F);
  nsed_getrhs(m, eq.AP, eq.ACOEF, eq.SU, eq.SP, f.RI, f.RIO, m.VOL, m.VOL, run.DT, run.IPRT);
  zero_dry_coef(m, f.cell_type, eq.ACOEF, eq.SU, eq.AP);
  nsed_cgs(run.NVU, link_matrix(m, eq.ACOEF), eq.AP, eq.SP, eq.SU, {eq.SCR2, eq.SCR3, eq.SCR4, eq.SCR5, eq.SCR6, eq.SCR7},
           eq.fp, run.IPRT, run.ITIME);
  if (run.IPRT >= 3) print_cells(eq.fp, m.NCELL, "ri_prime at cells in solve_ri");
  for (int P = 1; P <= m.NCELL; ++P) f.RI(P) += eq.fp(P);
}

}  // namespace

void ri_sources(bool by_depth, const MeshView& m, const TurbidityFields& f, OneBased<double> SU, OneBased<double> SP) {
  const double g = sed.sed_reduced_gravity;
  for (int P = 1; P <= m.NCELL; ++P) {
    const MomentumShare s = momentum_share(f, P);
    SU(P) = g * (2.0 * f.conc_tot(P) * (f.S_MASS(P) * m.VOL(P) - s.h) + f.S_HC(P)) / s.l;
    SP(P) = -2.0 * std::max(s.h, 0.0);
    if (by_depth) SP(P) /= std::max(f.WD(P), source_depth_floor);
  }
}

// Gathers views, not copies: the solves write their result through f.RI straight into the pool,
// and the views must be taken again if the arrays behind them move.
TurbidityFields turbidity_fields(OneBased<const double> face_u, OneBased<const double> face_v) {
  const RealSlices& rs = pool.rs;
  TurbidityFields f;
  f.cell_type = int_view(pool.is.cell_type);
  f.U = real_view(rs.U);
  f.V = real_view(rs.V);
  f.WD = real_view(rs.WD);
  f.conc_tot = std::span<const double>(sed.conc_tot);
  f.RI = real_view(rs.RI);
  f.RIO = real_view(rs.RIO);
  f.S_U = real_view(rs.S_U);
  f.S_V = real_view(rs.S_V);
  f.S_HC = real_view(rs.S_HC);
  f.S_MASS = real_view(rs.S_MASS);
  f.face_u = face_u;
  f.face_v = face_v;
  f.CONV = real_view(rs.CONV);
  f.VIS = real_view(rs.VIS);
  f.dryf = int_view(pool.is.dryf);
  return f;
}

void turbidity_entrainment(const MeshView& m, const TurbidityFields& f, OneBased<double> Ri, OneBased<double> S_MASS,
                           bool bucketed) {
  if (run.IPRT > 2) say_summary("\nSTART of ENTRAIN_RATE");
  const double mode = run.TC_ENTRAIN_MOD;
  // The mode is a real number, so each law accepts a band of less than 0.25 around its number: 1.2
  // selects law 1, 1.9 law 2, and 1.5 stops the run.
  const bool law1 = std::abs(mode - 1.0) < 0.25, law2 = !law1 && std::abs(mode - 2.0) < 0.25;
  if (!law1 && !law2) error_stop("Stopped in turbidity_routines", 1);

  const int n = m.NCELL;
  // Mode 1 works Ri out from the cell's present state; the other modes take the transported RI,
  // with 0 in dry cells.
  if (run.MOD_TURBIDITY == 1) {
    const double g = sed.sed_reduced_gravity;
    for (int c = 1; c <= n; ++c)
      Ri(c) = f.conc_tot(c) * g * f.WD(c) / (f.U(c) * f.U(c) + speed_floor + f.V(c) * f.V(c));
    if (run.TC_RI_CUTOFF <= zone_cutoff) front_zone(m, f, Ri, bucketed);
  } else {
    for (int c = 1; c <= n; ++c) Ri(c) = f.cell_type(c) >= 1 ? f.RI(c) : 0.0;
  }
  // Detrainment is subtracted from the entrainment of every cell, so S_MASS turns negative where
  // the current is slow or Ri is large.
  const double r = run.RUSER[19] > detrainment_floor ? run.RUSER[19] : 0.0;
  const double a = 0.075 * run.TC_ENTRAIN_FACTOR;
  // At Ri = 0 both laws give d = 1 and the full rate a q. At Ri = 1, with a = 0.075 and q = 0.5,
  // law 1 gives 0.0375 / sqrt(719) = 0.0014 and law 2 gives 0.0375 / sqrt(50.02) = 0.0053, before
  // r is taken off.
  for (int c = 1; c <= n; ++c) {
    const double q = std::sqrt(f.U(c) * f.U(c) + f.V(c) * f.V(c));
    // neither law is defined for a negative Ri, which the transported RI can reach
    const double ri = std::max(Ri(c), 0.0);
    const double d = law1 ? 1.0 + 718.0 * std::pow(ri, 2.4) : 1.0 + 49.02 * ri;
    S_MASS(c) = a * q / std::sqrt(d) - r;
  }
}

void solve_ri(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq) {
  ri_sources(true, m, f, eq.SU, eq.SP);
  ri_transport(1, m, bt, f, eq);
}

// Replaces each boundary link by terms of its inner cell. The unknown is the correction to RI, so
// a boundary value B enters as W (B - RI), with W subtracted from SP.
void bc_Ri(int mode, const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, OneBased<double> ACOEF,
           OneBased<double> SU, OneBased<double> SP, OneBased<const double> F) {
  if (run.IPRT >= 3) say_summary("\nSTART of BC_Ri");
  const double g = sed.sed_reduced_gravity;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int c = row.cell();
    if (!row.live() || c == 0) continue;  // a row without an inner cell names no cell
    const int s = row.ILINK;
    const double W = ACOEF(s);
    ACOEF(s) = 0.0;
    switch (row.type()) {
      // Same outcome as outflow in the group below, where B equals the cell's RI and SU stays
      // unchanged.
      case EXIT_EX:
        SP(c) -= W;
        break;
      case SYMM:
      case WALL:
        break;
      case INLET_SC:
      case INLET_V:
      case EXIT_H:
      case EXIT_AD: {
        double B = f.RI(c);
        // A face without flux counts as inflow. The speed is the boundary's, but depth and
        // concentration are the inner cell's: with g = 16, hc = 0.02 and q2 = 0.16, mode 1 gives B
        // = 2 and mode 2 its inverse, 0.5.
        if (!(m.LOUT(s) * F(row.IFACE) > 0)) {
          const double Ub = bt.RBND(run.NVU, b), Vb = bt.RBND(run.NVV, b);
          const double q2 = Ub * Ub + Vb * Vb;
          const double hc = f.WD(c) * f.conc_tot(c);
          B = mode == 1 ? g * hc / std::max(q2, boundary_speed_floor) : q2 / (std::max(hc, 1e-10) * g);
        }
        SP(c) -= W;
        SU(c) += W * (B - f.RI(c));
        break;
      }
      default:
        error_stop("Stopped in solve_ri", 1);
    }
  }
  if (run.IPRT >= 9) {
    print_cells(SU, m.NCELL, " SU in bc_Ri");
    print_cells(SP, m.NCELL, " SP in bc_Ri");
  }
  if (run.IPRT >= 3) say_summary("END of bc_Ri");
}

// Here RI carries the inverse ratio, q2 / (g hc), as bc_Ri sets it in mode 2. It is first
// transported with zero sources; the sources then act cell by cell as a factor.
void solve_ri_inverse(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq) {
  std::fill_n(eq.SU.first, m.NCELL, 0.0);
  std::fill_n(eq.SP.first, m.NCELL, 0.0);
  ri_transport(2, m, bt, f, eq);
  for (int P = 1; P <= m.NCELL; ++P) {
    if (f.cell_type(P) < 1) {
      f.RI(P) = 0.0;
      continue;
    }
    const MomentumShare s = momentum_share(f, P);
    const double C = f.conc_tot(P);
    const double source = 2.0 * C * (f.S_MASS(P) * m.VOL(P) - s.h) + f.S_HC(P);
    // The exponential is positive, so the sources cannot change the sign of RI however long the
    // step. DT = 2, source = 0.3, WD C = 0.02 and VOL = 30 give exp(-1), about 0.37.
    f.RI(P) *= std::exp(-run.DT * source / (std::max(f.WD(P) * C, 1e-20) * m.VOL(P)));
  }
}

void solve_ri_generic(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq) {
  const int NVU = run.NVU;
  ri_sources(false, m, f, eq.SU, eq.SP);
  if (run.SCHEME_VAR[NVU] > 1) srchof(NVU, m, bt, f.cell_type, f.dryf, f.RI, eq.SCR1, eq.SU, f.CONV);
  face_vis2(NVU, m, bt, f.dryf, f.VIS, f.WD, eq.SCR4);
  gen_links(2, NVU, m, bt, eq.AP, eq.ACOEF, eq.SCR4, f.CONV, f.WD, f.VIS);
  bc_Ri(1, m, bt, f, eq.ACOEF, eq.SU, eq.SP, f.CONV);
  // SCR1 was lent to srchof above and goes into gen_lineq as an input, so it is cleared in
  // between.
  std::fill_n(eq.SCR1.first, eq.SCR1.n, 0.0);
  // Only first order in time is accepted: RIO is passed for both old levels, and the storage gets
  // the present depth throughout.
  if (run.TIME_ORDER_NOW != 1) error_stop("Not ready in solve_ri", 1);
  const WaterStorage storage{f.WD, f.WD, f.WD, m.VOL, m.VOL, m.VOL};
  gen_getrhs(NVU, m, eq.AP, eq.ACOEF, eq.SU, eq.SP, f.RI, f.RIO, f.RIO, storage, run.DT);
  zero_dry_coef(m, f.cell_type, eq.ACOEF, eq.SU, eq.AP);
  gen_lineq(NVU, run.ITER, link_matrix(m, eq.ACOEF), {eq.AP, eq.SU, eq.fp, eq.SP, eq.SCR1},
            {eq.SCR2, eq.SCR3, eq.SCR4, eq.SCR5, eq.SCR6, eq.SCR7});
  for (int P = 1; P <= m.NCELL; ++P) f.RI(P) += eq.fp(P);
}

// Each count is the target's length, so a source must be at least that long. The first copy ends
// before the second starts: if from2 is the same array as to1, to2 receives the new values.
void ri_copy_levels(int mode, OneBased<const double> from1, OneBased<double> to1, OneBased<const double> from2,
                    OneBased<double> to2) {
  if (mode != 1) return;
  std::copy_n(from1.first, to1.n, to1.first);
  std::copy_n(from2.first, to2.n, to2.first);
}

}  // namespace sol
