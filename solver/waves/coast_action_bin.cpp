// coast_action_bin: the implicit geographic transport of one spectral bin with the flow's
// equation kit. The action has no variable code of its own: it takes the convection scheme
// of the temperature's code, the linear solver of the water-surface equation, the relaxation
// of the u-velocity, and leaves its residual in the slot of the level correction.
#include "solver/waves/coast_action_bin.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/waves/coast_frequency_shift.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/solve_action_theta.hpp"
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

// The flux through face f [m2/s] of direction (cs, sn) at the group speed cg, along its normal.
double flux_at(const ActionBinKit& k, int f, double cs, double sn, double cg) {
  const MeshView& m = k.m;
  const double h = std::max(waves.face_depth[static_cast<std::size_t>(f - 1)], 1e-20);
  return k.CONV(f) / h + cg * (cs * m.UNX(f) + sn * m.UNY(f)) * m.AREA(f);
}

// The flux of direction (cs, sn) and frequency j through face f [m2/s], along its normal; 0
// where both cells are dry.
double bin_face_flux(const ActionBinKit& k, int f, double cs, double sn, int j) {
  double cg = 0.0;
  if (!face_group_speed(waves, k.m, f, j, cg)) return 0.0;
  return flux_at(k, f, cs, sn, cg);
}

// The flux of bin (i, j) out of the wet cell of a mirror move through its face.
double mirror_outflow(const ActionBinKit& k, const WaveState::MirrorMove& mv, int i, int j) {
  const double th = waves.theta[static_cast<std::size_t>(i - 1)];
  return k.m.LOUT(mv.slot) * bin_face_flux(k, mv.face, std::cos(th), std::sin(th), j);
}

// What bin (i, j) lost through walls outside the sector and took in through EXIT-H faces over
// the sub-step, added to the pass's sums: its flux through each such wall times the action its
// solve found in the cell (waves.bin_solved), and its inflow through each EXIT-H face next to a
// wet cell times the boundary value.
void account_bin(const ActionBinKit& k, OneBased<const double> F, int i, int j) {
  WaveState& s = waves;
  const double scale = bin_energy(j) * s.dt_wave;
  if (!s.leak_start.empty()) {
    const int first = i > 1 ? s.leak_start[static_cast<std::size_t>(i - 2)] : 0;
    for (int n = first; n < s.leak_start[static_cast<std::size_t>(i - 1)]; ++n) {
      const WaveState::WallLeak& l = s.wall_leaks[static_cast<std::size_t>(n)];
      s.pass_wall_loss += scale * l.lost * std::max(0.0, k.m.LOUT(l.slot) * F(l.face)) *
                          s.bin_solved[static_cast<std::size_t>(l.cell - 1)];
    }
  }
  for (int b = 1; b <= k.bt.NBDF; ++b) {
    const BoundaryRow row = k.bt.row(b);
    if (row.type() != EXIT_H || s.wave_wet[static_cast<std::size_t>(row.cell() - 1)] <= 0) continue;
    s.pass_brought_in += scale * std::max(0.0, -k.m.LOUT(row.ILINK) * F(row.IFACE)) *
                         s.action_bdf[static_cast<std::size_t>(b - 1)];
  }
}

bool unsupported(int type) { return type == INLET_Q || type == EXIT_AD || type < EXIT_EX || type > WALL; }

// What a SYMM face lets in, a through it (waves.symmetry_inflows): the action of the cell
// beyond it, its share from the cell's neighbours as links of their slots, the cell's own
// share in the diagonal (left there by the net outflow), but no faster than the bin takes the
// cell's action out through its other faces: more would make action where the group speed
// falls along the waves' path (a face on the deep side of a slope fed its cell without end).
void symmetry_inflow(const ActionBinKit& k, const WaveState::SymmetryInflow& e, OneBased<const double> N,
                     OneBased<const double> F) {
  const MeshView& m = k.m;
  const BoundaryRow row = k.bt.row(e.row);
  const int c = e.cell;
  const double a = std::max(0.0, -m.LOUT(row.ILINK) * F(row.IFACE));
  if (!(a > 0.0)) return;
  double out = 0.0;
  for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl)
    if (sl != row.ILINK) out += std::max(0.0, m.LOUT(sl) * F(m.LCLFC2(sl)));
  const double own = a * e.own;
  const double excess = own - std::min(own, out);
  k.SP(c) -= excess;
  k.SUX(c) -= excess * N(c);
  for (int t = 0; t < 2; ++t)
    if (e.slot[t] > 0) k.ACOEF(e.slot[t]) += a * e.weight[t];
}

// Boundary faces of the solve: the link of each boundary slot cut, and by face type the
// inflow a through it taken into SP and what enters into SUX: the boundary value at EXIT-H
// and EXIT-AD faces, nothing at EXIT-EX, INLET-SC, INLET-V and WALL faces (a wall's inflow is
// the mirror's return, added by mirror_returns), at SYMM faces the action of the cell beyond
// (symmetry_inflow).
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
      case WALL:
        k.SP(c) -= a;
        k.SUX(c) -= a * N(c);
        break;
      case EXIT_H:
      case EXIT_AD:
        k.SP(c) -= a;
        k.SUX(c) += a * (s.action_bdf[static_cast<std::size_t>(b - 1)] - N(c));
        break;
      case SYMM:
        break;  // symmetry_inflow, once every boundary link is cut
      default:
        error_stop("Stopped in coast_wave_solver bc_coast()", row.type());
    }
  }
  for (const WaveState::SymmetryInflow& e : s.symmetry_inflows) symmetry_inflow(k, e, N, F);
  if (run.IPRT >= 3) zan::say("END of bc_coast", zan::To::summary);
}

// What the mirrors return into bin (i_theta, i_sigma): the share `weight` of the flux each
// direction takes out through a mirror face, carrying that direction's action in the cell, at
// the rate the move holds (coast_mirror_rates, then what the leaving direction let out in the
// sub-step's first pass, moved towards what later passes found due: coast_mirror_take_due),
// whichever direction the sub-step solves first; coast_mirror_deposit settles the difference
// to what it lets out once every bin is solved. So a wall returns alike whether its images
// come before or after the directions that leave through it, and a strip symmetric across its
// width stays so. A direction mirrored into itself (a face nearly along it) takes its return
// implicitly.
void mirror_returns(const ActionBinKit& k, OneBased<const double> N, int i_theta, int i_sigma) {
  WaveState& s = waves;
  if (s.mirror_to_start.empty()) return;
  const int first = s.mirror_to_start[static_cast<std::size_t>(i_theta - 1)];
  const int last = s.mirror_to_start[static_cast<std::size_t>(i_theta)];
  for (int n = first; n < last; ++n) {
    const WaveState::MirrorMove& mv = s.mirror_moves[static_cast<std::size_t>(n)];
    if (mv.from == i_theta) {
      const double F = mv.weight * std::max(0.0, mirror_outflow(k, mv, mv.from, i_sigma));
      k.SUX(mv.cell) += F * N(mv.cell);
      k.SP(mv.cell) += F;
    } else {
      k.SUX(mv.cell) += s.mirror_rate[s.mirror_at(n, i_sigma)];
    }
  }
}

// Takes `amount` [m2 times N] of action from bin (i, j), every wet cell in proportion to the
// action it holds (all of it when it holds no more); returns what it could not take.
double take_from_direction(const ActionBinKit& k, int i, int j, double amount) {
  WaveState& s = waves;
  double held = 0.0;
  for (int c = 1; c <= s.ncell; ++c)
    if (s.wave_wet[static_cast<std::size_t>(c - 1)] > 0) held += std::max(0.0, s.action[s.at(c, i, j)]) * k.VOLO(c);
  if (!(held > 0.0)) return amount;
  const double keep = std::max(0.0, 1.0 - amount / held);
  for (int c = 1; c <= s.ncell; ++c) {
    double& a = s.action[s.at(c, i, j)];
    if (s.wave_wet[static_cast<std::size_t>(c - 1)] > 0 && a > 0.0) a *= keep;
  }
  return std::max(0.0, amount - held);
}

// What bin (i_theta, i_sigma) lets out through each of its mirror moves into another
// direction over the sub-step, its flux times the action N its solve found (before the
// limiter, where it acts), into waves.mirror_due.
void mirror_record_due(const ActionBinKit& k, int i_theta, int i_sigma) {
  WaveState& s = waves;
  if (s.mirror_from_start.empty()) return;
  const int first = s.mirror_from_start[static_cast<std::size_t>(i_theta - 1)];
  const int last = s.mirror_from_start[static_cast<std::size_t>(i_theta)];
  for (int n = first; n < last; ++n) {
    const int move = s.mirror_by_from[static_cast<std::size_t>(n)];
    const WaveState::MirrorMove& mv = s.mirror_moves[static_cast<std::size_t>(move)];
    if (mv.to == i_theta) continue;  // taken implicitly by the solve
    s.mirror_due[s.mirror_at(move, i_sigma)] = mv.weight * std::max(0.0, mirror_outflow(k, mv, i_theta, i_sigma)) *
                                              s.bin_solved[static_cast<std::size_t>(mv.cell - 1)];
  }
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

// The linear solver stops its passes at a reduction of the residual, not at zero: what it
// leaves in a row makes or loses action in proportion to the change of the sub-step. Where
// the largest row residual of the solved action is above 1e-9 of the largest right-hand
// side, the residual becomes the right-hand side of a second solve (true): SUX holds it and
// SCR1 the diagonal again.
bool solve_again(const ActionBinKit& k, OneBased<const double> N) {
  const WaveState& s = waves;
  const MeshView& m = k.m;
  double largest = 0.0, worst = 0.0;
  for (int P = 1; P <= m.NCELL; ++P) {
    const std::size_t p = static_cast<std::size_t>(P - 1);
    k.SCR1(P) = s.bin_diag[p];
    if (s.wave_wet[p] <= 0) {
      k.SUX(P) = 0.0;
      continue;
    }
    double r = s.bin_rhs[p] - s.bin_diag[p] * (N(P) - s.bin_start[p]);
    for (int sl = m.first_slot(P); sl <= m.last_slot(P); ++sl) {
      const int nb = m.LCLFC3(sl);
      r += k.ACOEF(sl) * (N(nb) - s.bin_start[static_cast<std::size_t>(nb - 1)]);
    }
    k.SUX(P) = r;
    largest = std::max(largest, std::abs(s.bin_rhs[p]));
    worst = std::max(worst, std::abs(r));
  }
  return worst > 1e-9 * largest;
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
  for (int f = 1; f <= m.NFACE; ++f) s.face_flux[static_cast<std::size_t>(f - 1)] = bin_face_flux(k, f, cs, sn, i_sigma);
  // A SYMM face lies between its cell and the cell beyond it: its group speed is their mean,
  // as an inner face's is, not the cell's own (which let a side of triangles pass on more or
  // less than it took in wherever the group speed changes along it).
  for (const WaveState::SymmetryInflow& e : s.symmetry_inflows) {
    const int f = k.bt.row(e.row).IFACE, c = e.cell;
    double beyond = e.own * s.wave_cg[s.at(c, i_sigma)];
    for (int t = 0; t < 2; ++t)
      if (e.slot[t] > 0) beyond += e.weight[t] * s.wave_cg[s.at(m.LCLFC3(e.slot[t]), i_sigma)];
    s.face_flux[static_cast<std::size_t>(f - 1)] = flux_at(k, f, cs, sn, 0.5 * (s.wave_cg[s.at(c, i_sigma)] + beyond));
  }
}

namespace {

// The directions of the grid that share the mirror image `image` [rad] of a direction, with
// their weights (at most two; none when the image lies outside a sector).
int mirror_targets(const WaveState& s, bool ring, double image, int to[2], double weight[2]) {
  const double pi = std::numbers::pi;
  const int L = s.n_theta;
  const double first = s.theta[0], step = s.dtheta;
  double u = 0.0;
  if (ring) {
    const double period = 2.0 * pi / step;  // positions round the circle
    u = std::fmod((image - first) / step, period);
    if (u < 0.0) u += period;
  } else {
    const double middle = 0.5 * (first + s.theta[static_cast<std::size_t>(L - 1)]);
    u = (middle + std::remainder(image - middle, 2.0 * pi) - first) / step;
  }
  constexpr double snap = 1e-9;
  if (std::abs(u - std::round(u)) < snap) u = std::round(u);
  const int below = static_cast<int>(std::floor(u));
  int n = 0;
  for (int q = below; q <= below + 1; ++q) {
    const double share = 1.0 - std::abs(u - q);
    if (share <= 0.0) continue;
    int node = q;
    if (ring) node = ((q % L) + L) % L;
    if (node < 0 || node > L - 1) continue;
    to[n] = node + 1;
    weight[n] = share;
    ++n;
  }
  return n;
}

// The moves of one mirror face (wet cell c, its slot sl of face f) for every direction that
// leaves through it; at a wall, the leak of the share no direction takes back.
void add_mirror_face(const ActionBinKit& k, bool ring, int f, int c, int sl, bool wall) {
  WaveState& s = waves;
  const MeshView& m = k.m;
  const double nx = m.LOUT(sl) * m.UNX(f), ny = m.LOUT(sl) * m.UNY(f);
  for (int i = 1; i <= s.n_theta; ++i) {
    if (!leaves_through(s, nx, ny, i)) continue;
    int to[2] = {0, 0};
    double weight[2] = {0.0, 0.0};
    const int n = mirror_targets(s, ring, mirror_image(s, nx, ny, i), to, weight);
    double kept = 0.0;
    for (int t = 0; t < n; ++t) {
      s.mirror_moves.push_back({f, c, sl, i, to[t], weight[t]});
      kept += weight[t];
    }
    if (wall && kept < 1.0 - 1e-12) s.wall_leaks.push_back({f, c, sl, i, 1.0 - kept});
  }
}

// waves.wall_leaks sorted by direction, with their offsets.
void sort_wall_leaks() {
  WaveState& s = waves;
  s.leak_start.assign(static_cast<std::size_t>(s.n_theta), 0);
  for (const WaveState::WallLeak& l : s.wall_leaks) ++s.leak_start[static_cast<std::size_t>(l.from - 1)];
  for (std::size_t i = 1; i < s.leak_start.size(); ++i) s.leak_start[i] += s.leak_start[i - 1];
  s.leak_sorted.resize(s.wall_leaks.size());
  for (std::size_t n = s.wall_leaks.size(); n-- > 0;)
    s.leak_sorted[static_cast<std::size_t>(--s.leak_start[static_cast<std::size_t>(s.wall_leaks[n].from - 1)])] =
        s.wall_leaks[n];
  s.wall_leaks.swap(s.leak_sorted);
  // the offsets now start each direction's leaks; each is taken as the end of the one before
  for (std::size_t i = 0; i + 1 < s.leak_start.size(); ++i) s.leak_start[i] = s.leak_start[i + 1];
  if (!s.leak_start.empty()) s.leak_start.back() = static_cast<int>(s.wall_leaks.size());
}

}  // namespace

bool leaves_through(const WaveState& s, double nx, double ny, int i) {
  const double th = s.theta[static_cast<std::size_t>(i - 1)];
  return std::cos(th) * nx + std::sin(th) * ny > 1e-12;
}

double mirror_image(const WaveState& s, double nx, double ny, int i) {
  return std::numbers::pi + 2.0 * std::atan2(ny, nx) - s.theta[static_cast<std::size_t>(i - 1)];
}

double bin_energy(int j) {
  const WaveState& s = waves;
  const double sigma = s.sigma[static_cast<std::size_t>(j - 1)];
  return s.dlnsigma * s.dtheta * sigma * sigma;
}

double wall_lost_share(const WaveState& s, double nx, double ny, int i) {
  if (!leaves_through(s, nx, ny, i)) return 0.0;
  if (s.n_theta < 2 || !(s.dtheta > 0.0)) return 1.0;
  int to[2] = {0, 0};
  double weight[2] = {0.0, 0.0};
  const int n = mirror_targets(s, direction_ring(s), mirror_image(s, nx, ny, i), to, weight);
  double kept = 0.0;
  for (int t = 0; t < n; ++t) kept += weight[t];
  return std::max(0.0, 1.0 - kept);
}

void coast_mirror_faces(const ActionBinKit& k) {
  WaveState& s = waves;
  const MeshView& m = k.m;
  s.mirror_moves.clear();
  s.mirror_to_start.clear();
  s.mirror_by_from.clear();
  s.mirror_from_start.clear();
  s.wall_leaks.clear();
  const auto wet = [&](int c) { return s.wave_wet[static_cast<std::size_t>(c - 1)] > 0; };
  if (s.n_theta < 2 || !(s.dtheta > 0.0)) {  // one direction has no mirror image: it leaves
    for (int b = 1; b <= k.bt.NBDF; ++b) {
      const BoundaryRow row = k.bt.row(b);
      if (row.type() != WALL || !wet(row.cell())) continue;
      const double nx = m.LOUT(row.ILINK) * m.UNX(row.IFACE), ny = m.LOUT(row.ILINK) * m.UNY(row.IFACE);
      for (int i = 1; i <= s.n_theta; ++i)
        if (leaves_through(s, nx, ny, i)) s.wall_leaks.push_back({row.IFACE, row.cell(), row.ILINK, i, 1.0});
    }
    sort_wall_leaks();
    return;
  }
  const bool ring = direction_ring(s);
  for (int b = 1; b <= k.bt.NBDF; ++b) {
    const BoundaryRow row = k.bt.row(b);
    if (row.type() == WALL && wet(row.cell())) add_mirror_face(k, ring, row.IFACE, row.cell(), row.ILINK, true);
  }
  sort_wall_leaks();
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!wet(c)) continue;
    for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl) {
      const int nb = m.LCLFC3(sl);
      if (nb != c && nb > 0 && !wet(nb)) add_mirror_face(k, ring, m.LCLFC2(sl), c, sl, false);
    }
  }
  // by `to` (a stable counting sort), and the indices by `from`
  const std::size_t L = static_cast<std::size_t>(s.n_theta);
  std::vector<WaveState::MirrorMove>& moves = s.mirror_moves;
  s.mirror_to_start.assign(L + 1, 0);
  s.mirror_from_start.assign(L + 1, 0);
  for (const WaveState::MirrorMove& mv : moves) {
    ++s.mirror_to_start[static_cast<std::size_t>(mv.to)];
    ++s.mirror_from_start[static_cast<std::size_t>(mv.from)];
  }
  for (std::size_t i = 1; i <= L; ++i) {
    s.mirror_to_start[i] += s.mirror_to_start[i - 1];
    s.mirror_from_start[i] += s.mirror_from_start[i - 1];
  }
  // the offsets now end each direction's moves; filling from the back leaves each at the
  // start of its direction, where the next direction's offset has to be: shift them by one
  s.mirror_sorted.resize(moves.size());
  s.mirror_by_from.resize(moves.size());
  for (std::size_t n = moves.size(); n-- > 0;)
    s.mirror_sorted[static_cast<std::size_t>(--s.mirror_to_start[static_cast<std::size_t>(moves[n].to)])] = moves[n];
  moves.swap(s.mirror_sorted);
  for (std::size_t n = moves.size(); n-- > 0;)
    s.mirror_by_from[static_cast<std::size_t>(--s.mirror_from_start[static_cast<std::size_t>(moves[n].from)])] =
        static_cast<int>(n);
  for (std::vector<int>* offsets : {&s.mirror_to_start, &s.mirror_from_start}) {
    for (std::size_t i = 0; i < L; ++i) (*offsets)[i] = (*offsets)[i + 1];
    (*offsets)[L] = static_cast<int>(moves.size());
  }
  s.mirror_rate.assign(moves.size() * static_cast<std::size_t>(s.n_sigma), 0.0);
  s.mirror_due.assign(moves.size() * static_cast<std::size_t>(s.n_sigma), 0.0);
  s.trial_direction.assign(L, 0);
  for (const WaveState::MirrorMove& mv : moves)
    if (mv.from != mv.to) s.trial_direction[static_cast<std::size_t>(mv.from - 1)] = 1;
}

void coast_symmetry_faces(const ActionBinKit& k) {
  WaveState& s = waves;
  const MeshView& m = k.m;
  s.symmetry_inflows.clear();
  const auto wet = [&](int c) { return s.wave_wet[static_cast<std::size_t>(c - 1)] > 0; };
  for (int b = 1; b <= k.bt.NBDF; ++b) {
    const BoundaryRow row = k.bt.row(b);
    const int c = row.cell(), f = row.IFACE;
    if (row.type() != SYMM || !wet(c)) continue;
    WaveState::SymmetryInflow e;
    e.row = b;
    e.cell = c;
    // positions along the face from the cell's centre; the target is the centre reflected
    // through the face's midpoint, counted in the direction it lies in
    const double tx = -m.UNY(f), ty = m.UNX(f);
    const double mx = m.face_mid_x(f);
    const double my = m.face_mid_y(f);
    const double reach = 2.0 * (tx * (mx - m.CELL_X(c)) + ty * (my - m.CELL_Y(c)));
    const double sense = reach < 0.0 ? -1.0 : 1.0, target = std::abs(reach);
    const double close = 1e-9 * m.AREA(f);
    if (target > close) {
      // the nearest candidates at or short of the target (the cell itself at 0) and beyond it
      double below = 0.0, above = 0.0;
      int below_slot = 0, above_slot = 0;
      for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl) {
        const int nb = m.LCLFC3(sl);
        if (nb == c || nb <= 0 || !wet(nb)) continue;
        const double at = sense * (tx * (m.CELL_X(nb) - m.CELL_X(c)) + ty * (m.CELL_Y(nb) - m.CELL_Y(c)));
        if (at <= target + close) {
          if (at > below) {
            below = at;
            below_slot = sl;
          }
        } else if (above_slot == 0 || at < above) {
          above = at;
          above_slot = sl;
        }
      }
      const double w_above = above_slot > 0 && below < target - close ? (target - below) / (above - below) : 0.0;
      e.own = below_slot == 0 ? 1.0 - w_above : 0.0;
      e.slot[0] = below_slot;
      e.weight[0] = below_slot == 0 ? 0.0 : 1.0 - w_above;
      e.slot[1] = w_above > 0.0 ? above_slot : 0;
      e.weight[1] = w_above;
    }
    s.symmetry_inflows.push_back(e);
  }
}

void coast_mirror_rates(const ActionBinKit& k) {
  WaveState& s = waves;
  for (std::size_t n = 0; n < s.mirror_moves.size(); ++n) {
    const WaveState::MirrorMove& mv = s.mirror_moves[n];
    if (mv.from == mv.to) continue;
    for (int j = 1; j <= s.n_sigma; ++j)
      s.mirror_rate[s.mirror_at(static_cast<int>(n), j)] =
          mv.weight * std::max(0.0, mirror_outflow(k, mv, mv.from, j)) * s.action[s.at(mv.cell, mv.from, j)];
  }
}

void coast_mirror_take_due(double step) {
  WaveState& s = waves;
  for (std::size_t n = 0; n < s.mirror_moves.size(); ++n) {
    if (s.mirror_moves[n].from == s.mirror_moves[n].to) continue;
    const std::size_t first = s.mirror_at(static_cast<int>(n), 1);
    for (std::size_t j = first; j < first + static_cast<std::size_t>(s.n_sigma); ++j)
      s.mirror_rate[j] += step * (s.mirror_due[j] - s.mirror_rate[j]);
  }
}

void coast_mirror_deposit(const ActionBinKit& k) {
  WaveState& s = waves;
  s.mirror_late = s.mirror_held = 0.0;
  for (std::size_t n = 0; n < s.mirror_moves.size(); ++n) {
    const WaveState::MirrorMove& mv = s.mirror_moves[n];
    if (mv.from == mv.to) continue;
    for (int j = 1; j <= s.n_sigma; ++j) {
      const std::size_t at = s.mirror_at(static_cast<int>(n), j);
      s.mirror_late += std::abs(s.mirror_due[at] - s.mirror_rate[at]) * s.dt_wave / k.VOLO(mv.cell);
      s.mirror_held += mv.weight * s.action[s.at(mv.cell, mv.from, j)];
    }
  }
  for (std::size_t n = 0; n < s.mirror_moves.size(); ++n) {
    const WaveState::MirrorMove& mv = s.mirror_moves[n];
    if (mv.from == mv.to) continue;
    const int c = mv.cell;
    for (int j = 1; j <= s.n_sigma; ++j) {
      const std::size_t at = s.mirror_at(static_cast<int>(n), j);
      const double deposit = (s.mirror_due[at] - s.mirror_rate[at]) * s.dt_wave / k.VOLO(c);
      double& target = s.action[s.at(c, mv.to, j)];
      const double available = std::max(target, 0.0);
      if (-deposit <= available) {
        target += deposit;
        continue;
      }
      // the direction took more than the leaving one let out and holds less than that in the
      // cell: the rest from the leaving direction in the cell, then from the direction's action
      // over the mesh, then from the leaving one's, in proportion
      target -= available;
      double owed = (-deposit - available) * k.VOLO(c);
      double& leaving = s.action[s.at(c, mv.from, j)];
      const double own = std::min(owed, std::max(leaving, 0.0) * k.VOLO(c));
      leaving -= own / k.VOLO(c);
      owed -= own;
      if (owed > 0.0) owed = take_from_direction(k, mv.to, j, owed);
      if (owed > 0.0) take_from_direction(k, mv.from, j, owed);
    }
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
  coast_unresolved_shift(k.SUX.all().first(ncell), k.SP.all().first(ncell), N.all(), k.m.VOL.all().first(ncell), wet,
                         i_sigma);
  if (run.SCHEME_VAR[scheme_code] >= 2)
    srchof(scheme_code, m, k.bt, wet_view, k.dryf, N, cell_view(s.face_corr), k.SUX, F);
  const OneBased<double> outflow = cell_view(s.net_out);
  gen_links(1, scheme_code, m, k.bt, outflow, k.ACOEF, {}, F, {}, {});
  bc_coast(k, N, F);
  mirror_returns(k, N, i_theta, i_sigma);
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
  std::copy_n(k.SUX.first, ncell, s.bin_rhs.begin());
  std::copy_n(k.SCR1.first, ncell, s.bin_diag.begin());
  std::copy_n(N.first, ncell, s.bin_start.begin());
  gen_lineq(solver_code, 1, link_matrix(m, k.ACOEF), {k.SCR1, k.SUX, k.fp, k.SP, k.AP}, k.work);
  gen_fcorr(relax_code, N, k.fp);
  // a first pass only estimates the rates of the mirrors: the residual of its solve is left
  if (run.RLX_VAR[relax_code] == 1.0 && !s.mirror_trial && solve_again(k, N)) {
    gen_lineq(solver_code, 1, link_matrix(m, k.ACOEF), {k.SCR1, k.SUX, k.fp, k.SP, k.AP}, k.work);
    for (int P = 1; P <= m.NCELL; ++P) N(P) += k.fp(P);
  }
  std::copy_n(N.first, ncell, s.bin_solved.begin());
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
  account_bin(k, cell_view(s.face_flux), i_theta, i_sigma);
  mirror_record_due(k, i_theta, i_sigma);
  if (s.mirror_trial) {
    std::copy_n(N_old.first, ncell, N.first);
    return;
  }
  if (action_limiter_on()) coast_action_limiter(i_sigma, N, N_old);
}

}  // namespace sol
