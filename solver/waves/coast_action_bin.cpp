// coast_action_bin: the implicit geographic transport of one spectral bin with the flow's
// equation kit. The action has no variable code of its own: it takes the convection scheme
// of the temperature's code, the linear solver of the water-surface equation, the relaxation
// of the u-velocity, and leaves its residual in the slot of the level correction.
#include "solver/waves/coast_action_bin.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

constexpr int scheme_code = 8;     // convection scheme and damping of the deferred correction
constexpr int solver_code = 1;     // linear solver and its sweep limit
constexpr int relax_code = 2;      // relaxation of the correction
constexpr int residual_code = 10;  // slot of ressum that takes the residual

constexpr double diverged_diagonal = -5e19;

OneBased<double> cell_view(std::vector<double>& v) { return std::span<double>(v); }

// The group speed of frequency j at face f, a dry cell taking its neighbour's; false when
// both cells are dry.
bool face_group_speed(const WaveState& s, const MeshView& m, int f, int j, double& cg) {
  int c1 = m.cell1(f), c2 = m.cell2(f);
  const bool wet1 = s.wave_wet[static_cast<std::size_t>(c1 - 1)] > 0;
  const bool wet2 = s.wave_wet[static_cast<std::size_t>(c2 - 1)] > 0;
  if (!wet1 && !wet2) return false;
  if (!wet1) c1 = c2;
  if (!wet2) c2 = c1;
  const double g1 = s.wave_cg[s.at(c1, j)];
  cg = g1 + m.WTF(f) * (s.wave_cg[s.at(c2, j)] - g1);
  return true;
}

bool unsupported(int type) { return type == INLET_Q || type == EXIT_AD || type < EXIT_EX || type > WALL; }

// Boundary faces of the solve: the link of each boundary slot cut, and by face type the
// inflow a through it taken into SP and what enters into SUX: the boundary value at EXIT-H
// and EXIT-AD faces, nothing at EXIT-EX, INLET-SC and INLET-V faces. A SYMM or WALL face lets
// the cell's own action in, no faster than the bin takes it out of the cell through its other
// faces: more would make action where the group speed falls along the waves' path (a wall on
// the deep side of a slope fed its cell without end).
void bc_coast(const ActionBinKit& k, OneBased<const double> N, OneBased<const double> F) {
  const WaveState& s = waves;
  if (run.IPRT >= 3) {
    zan::say("", zan::To::summary);
    zan::say("START of BC_Coast", zan::To::summary);
  }
  for (int b = 1; b <= k.bt.NBDF; ++b) {
    const BoundaryRow row = k.bt.row(b);
    double& slot = k.ACOEF(row.ILINK);
    const double a = slot;
    slot = 0.0;
    const int c = row.cell();
    if (s.wave_wet[static_cast<std::size_t>(c - 1)] <= 0) continue;
    switch (row.type()) {
      case EXIT_EX:
      case INLET_SC:
      case INLET_V:
        k.SP(c) -= a;
        k.SUX(c) -= a * N(c);
        break;
      case EXIT_H:
      case EXIT_AD:
        k.SP(c) -= a;
        k.SUX(c) += a * (s.action_bdf[static_cast<std::size_t>(b - 1)] - N(c));
        break;
      case SYMM:
      case WALL: {
        // the cell's own action flows in, its dependence kept in the diagonal, but no faster
        // than the bin leaves the cell through its other faces: the excess is left out
        double out = 0.0;
        for (int sl = k.m.first_slot(c); sl <= k.m.last_slot(c); ++sl)
          if (sl != row.ILINK) out += std::max(0.0, k.m.LOUT(sl) * F(k.m.LCLFC2(sl)));
        const double excess = a - std::min(a, out);
        k.SP(c) -= excess;
        k.SUX(c) -= excess * N(c);
        break;
      }
      default:
        error_stop("Stopped in coast_wave_solver bc_coast()", row.type());
    }
  }
  if (run.IPRT >= 3) zan::say("END of bc_coast", zan::To::summary);
}

// The link sums of the wet cells into SUX and the diagonal SCR1; a diagonal source SP that
// has run away stops the run.
void gen_getrhs_coast(const ActionBinKit& k, OneBased<const double> N) {
  const WaveState& s = waves;
  const MeshView& m = k.m;
  for (int P = 1; P <= m.NCELL; ++P) {
    k.SCR1(P) = 0.0;
    if (s.wave_wet[static_cast<std::size_t>(P - 1)] <= 0) continue;
    if (k.SP(P) <= diverged_diagonal) {
      zan::say("");
      zan::say("===> Wave solver may have diverged for the simulation");
      k.SUX(P) = 0.0;
      error_stop("Stopped in coast_wave_solver gen_getrhs_coast SP ISSUE", P);
    }
    double sum = 0.0, links = 0.0;
    for (int sl = m.first_slot(P); sl <= m.last_slot(P); ++sl) {
      const double a = k.ACOEF(sl);
      sum += a * (N(m.LCLFC3(sl)) - N(P));
      links += a;
    }
    k.SUX(P) += sum;
    k.SCR1(P) = links;
  }
}

}  // namespace

ActionBinKit action_bin_kit() {
  const RealSlices& rs = pool.rs;
  return {mesh_view(),           boundary_table(),      real_view(rs.CONV), int_view(pool.is.dryf),
          real_view(rs.WD),      real_view(rs.VOLO),    real_view(rs.SUX),  real_view(rs.SP),
          real_view(rs.ACOEF),   real_view(rs.AP),      real_view(rs.fp),   real_view(rs.SCR1),
          solver_work()};
}

void coast_face_flux(const ActionBinKit& k, int i_theta, int i_sigma) {
  WaveState& s = waves;
  const MeshView& m = k.m;
  const double th = s.theta[static_cast<std::size_t>(i_theta - 1)];
  const double cs = std::cos(th), sn = std::sin(th);
  for (int f = 1; f <= m.NFACE; ++f) {
    double cg = 0.0;
    double& F = s.face_flux[static_cast<std::size_t>(f - 1)];
    if (!face_group_speed(s, m, f, i_sigma, cg)) {
      F = 0.0;
      continue;
    }
    const double h = std::max(s.face_depth[static_cast<std::size_t>(f - 1)], 1e-20);
    F = k.CONV(f) / h + cg * (cs * m.UNX(f) + sn * m.UNY(f)) * m.AREA(f);
  }
}

void coast_BC_geophysical_space(const ActionBinKit& k, int i_theta, int i_sigma) {
  WaveState& s = waves;
  const double incoming = s.action_bc[s.bin(i_theta, i_sigma)];
  for (int b = 1; b <= k.bt.NBDF; ++b) {
    const BoundaryRow row = k.bt.row(b);
    double& value = s.action_bdf[static_cast<std::size_t>(b - 1)];
    if (s.wave_wet[static_cast<std::size_t>(row.cell() - 1)] <= 0) {
      value = 0.0;
      continue;
    }
    const int type = row.type();
    if (unsupported(type)) error_stop("Stopped in coast_wave_solver coast_BC_geophysical_space()", 1);
    value = type == EXIT_EX || type == EXIT_H ? incoming : 0.0;
  }
}

void solve_action_geo(const ActionBinKit& k, OneBased<double> N, OneBased<const double> N_old,
                      OneBased<const double> F, int i_theta, int i_sigma) {
  WaveState& s = waves;
  const MeshView& m = k.m;
  const std::size_t ncell = static_cast<std::size_t>(m.NCELL);
  const std::span<const int> wet = s.wave_wet;
  const OneBased<const int> wet_view = std::span<const int>(s.wave_wet);
  std::fill_n(k.SUX.first, ncell, 0.0);
  std::fill_n(k.SP.first, ncell, 0.0);
  coast_source_terms(k.SUX.all().first(ncell), k.SP.all().first(ncell), N.all(), k.WD.all().first(ncell),
                     k.m.VOL.all().first(ncell), wet, i_theta, i_sigma);
  if (run.SCHEME_VAR[scheme_code] >= 2)
    srchof(scheme_code, m, k.bt, wet_view, k.dryf, N, cell_view(s.face_corr), k.SUX, F);
  const OneBased<double> outflow = cell_view(s.net_out);
  gen_links(1, scheme_code, m, k.bt, outflow, k.ACOEF, {}, F, {}, {});
  bc_coast(k, N, F);
  gen_getrhs_coast(k, N);
  const double dt = s.dt_wave;
  for (int P = 1; P <= m.NCELL; ++P) {
    if (wet[static_cast<std::size_t>(P - 1)] <= 0) continue;
    const double S = outflow(P);
    k.SP(P) -= S;
    k.SUX(P) -= S * N(P);
    const double A = k.VOLO(P) / dt;
    k.SP(P) -= A;
    k.SUX(P) -= (N(P) - N_old(P)) * A;
    k.SCR1(P) -= k.SP(P);
  }
  zero_dry_coef(m, wet_view, k.ACOEF, k.SUX, k.SCR1);
  gen_resid(residual_code, k.SUX, N, k.SCR1);
  gen_lineq(solver_code, 1, link_matrix(m, k.ACOEF), {k.SCR1, k.SUX, k.fp, k.SP, k.AP}, k.work);
  gen_fcorr(relax_code, N, k.fp);
}

bool action_limiter_on() { return case_data.wave.src_wind > 0 || run.USER[6] > 0 || run.USER[8] > 0; }

void coast_action_limiter(int i_sigma, OneBased<double> N, OneBased<const double> N_old) {
  const WaveState& s = waves;
  const double sigma = s.sigma[static_cast<std::size_t>(i_sigma - 1)];
  for (int c = 1; c <= s.ncell; ++c) {
    const double d = N(c) - N_old(c);
    const double size = std::abs(d);
    if (size < 1e-40) continue;
    const double k = s.wave_k[s.at(c, i_sigma)];
    const double L = 8.1e-4 / (2.0 * sigma * s.wave_cg[s.at(c, i_sigma)] * k * k * k);
    N(c) = N_old(c) + (d / size) * std::min(size, L);
  }
}

void coast_action_bin(const ActionBinKit& k, int i_theta, int i_sigma) {
  WaveState& s = waves;
  const std::size_t ncell = static_cast<std::size_t>(s.ncell);
  const OneBased<double> N = std::span<double>(s.action.data() + s.at(1, i_theta, i_sigma), ncell);
  const OneBased<double> N_old = cell_view(s.action_old);
  coast_face_flux(k, i_theta, i_sigma);
  coast_BC_geophysical_space(k, i_theta, i_sigma);
  std::copy_n(N.first, ncell, N_old.first);
  solve_action_geo(k, N, N_old, cell_view(s.face_flux), i_theta, i_sigma);
  if (action_limiter_on()) coast_action_limiter(i_sigma, N, N_old);
}

}  // namespace sol
