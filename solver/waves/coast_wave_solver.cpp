// coast_wave_solver: one wave step of a coastal run. Wet flags, the first call's set-up
// (grids and arrays, initial and boundary spectrum), the face depth and its gradient, the
// dispersion relation of every cell and frequency at the step's depth, the split of the flow
// step into sub-steps, and per sub-step the face velocities and their gradients, the
// integral parameters, the transport in frequency and direction space, the nonlinear
// transfers, the wind's drag law (and on the run's first sub-step the limit spectrum of the
// wind sea), the geographic transport of every bin with its sources, the depth limit of
// breaking (also at the start of a step, on the step's depth), and the monitor print;
// at the end the wave force on the flow and the breaking waves' mixing. The stages hand their
// fields on in the wave state's own arrays: the linear solve of a bin takes the flow's scratch
// slices as its work.
#include "solver/waves/coast_wave_solver.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <span>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/wind_sea.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/flow/k_epsilon.hpp"
#include "solver/flow/wind_forcing.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/coast_frequency_shift.hpp"
#include "solver/waves/coast_initial_spectrum.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_nonlinear.hpp"
#include "solver/waves/coast_radiation_stress.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/coast_symmetry_sides.hpp"
#include "solver/waves/coast_temporary_use.hpp"
#include "solver/waves/coast_wave_monitor.hpp"
#include "solver/waves/coast_wave_setup.hpp"
#include "solver/waves/coast_wave_walls.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/coast_windsea_limit.hpp"
#include "solver/waves/solve_action_theta.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// A sub-step's passes over every bin end when the action the returns into earlier directions
// settle late is at most this share of what the leaving bins hold in the wall cells, when a
// pass no longer lowers that share, or at the last pass.
constexpr double settle_share = 1e-2;
constexpr int max_settle_passes = 12;
// The share of the way from the rates a pass took to what it found due that the next pass
// goes: half. A direction and its image that both leave through walls of one cell (a channel
// one cell wide, a cell between two walls) hand each other their outflow, and where their
// waves cross the cell in less than a sub-step each solve gives out about what it was handed:
// taken whole, the two rates swapped from pass to pass and never settled, and what the last
// pass owed back was more than the image held in the cell, so that the late action made
// waves (a 50 m channel 20 km long without any source term went from 1 m to past 2 m within
// 45 min; under a 10 m/s wind the fetch grew 1.45 m where a strip of the sea grows 0.68 m).
// Half the way takes the swap out in one pass and leaves a steady field where it is.
constexpr double settle_step = 0.5;

// The wave model's wet cells: deeper than 1.5 WD_MIN. A dry cell holds no action: the waves
// of a cell that has run dry are gone, and none are left to feed its wet neighbours.
void wave_wet_flags(WaveState& s, std::span<const double> WD) {
  const double limit = 1.5 * run.WD_MIN;
  for (std::size_t c = 0; c < s.wave_wet.size(); ++c) s.wave_wet[c] = WD[c] > limit ? 1 : 0;
}

void empty_dry_cells(WaveState& s) {
  const std::size_t ncell = static_cast<std::size_t>(s.ncell);
  for (std::size_t c = 0; c < ncell; ++c)
    if (s.wave_wet[c] < 1)
      for (std::size_t bin = 0; bin < static_cast<std::size_t>(s.n_theta) * static_cast<std::size_t>(s.n_sigma); ++bin)
        s.action[c + ncell * bin] = 0.0;
}

OneBased<double> view(std::vector<double>& v) { return std::span<double>(v); }

// The water depth at the faces into waves.face_depth, as the flow takes it, except at SYMM
// faces: the side of a strip cut out of a longer coast takes its depth from the cell's other
// faces as a wall does (together with the cell's walls), not the cell's own. Where the face's
// midpoint is not abreast of the cell's centre (triangles) the cell's depth tilted the depth
// gradient across the side, and the refraction turned the waves along it (Hs 15 % apart
// across a beach of one-way triangles).
void wave_face_depths(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, OneBased<const double> WD,
                      OneBased<double> face_depth) {
  gen_face_all(-run.NVWD, WD, face_depth, m, bt, flow);
  const auto beside_symmetry = [&](int b) {
    bool symmetry = false;
    bt.for_each_row_of_cell(b, [&](int r) { symmetry = symmetry || bt.row(r).type() == SYMM; });
    return symmetry;
  };
  extrapolate_rows(face_depth, WD, m, bt, [&](int b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live() || row.ICELL <= 0) return false;
    return row.type() == SYMM || (depth_extrapolated(m, row, flow) && beside_symmetry(b));
  });
}

// The current of the WALL faces of wet cells: none across the face, the wall passing no water,
// and along it the part of the cell's current along the wall that is uniform over the cell,
// its wet neighbours and theirs (uniform_current_part), which the flow's wall law lets run
// along the wall unsheared. A uniform current along a channel's walls so gives the wall cells
// no shear: with the face at rest, the waves of the wall cells turned on that shear into the
// walls (1 m/s against the waves: the far end's mean height 28 % of the channel's between SYMM
// sides, the wall cells' a sixth of the middle's). A current that differs across the cells
// beside a wall meets the face at rest: with the cell's own current at the face, a jet along
// the wall cells, the cells further in running the other way, turned the waves on its own
// shear and the force of the turned waves drove it on (on beaches at rest between walls, or
// along a shore wall, it grew to 0.1 to 0.4 m/s within half an hour). The cells two faces off
// count: on triangles the neighbours across a wall triangle's faces lie in the same row along
// the wall, and a jet of that row looked uniform (a beach between walls of 2.5 m triangles,
// 20 m apart, circulated at 10 cm/s within a quarter of an hour).
void wall_face_currents(const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf,
                        OneBased<const double> U, OneBased<const double> V, WaveState& s) {
  const auto neighbour = [&](int c, int f) {
    const int o = m.cell1(f) == c ? m.cell2(f) : m.cell1(f);
    if (o == c || o < 1 || s.wave_wet[static_cast<std::size_t>(o - 1)] < 1 || (!dryf.empty() && dryf(f) > 0)) return 0;
    return o;
  };
  std::array<int, max_current_group> group{};
  std::size_t n = 0;
  const auto join = [&](int c) {
    if (n < group.size() && std::find(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(n), c) ==
                                group.begin() + static_cast<std::ptrdiff_t>(n))
      group[n++] = c;
  };
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL <= 0 || row.type() != WALL) continue;
    const std::size_t f = static_cast<std::size_t>(row.IFACE - 1);
    s.face_u[f] = s.face_v[f] = 0.0;
    const int c = row.cell();
    if (s.wave_wet[static_cast<std::size_t>(c - 1)] < 1) continue;
    n = 0;
    join(c);
    for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl)
      if (const int o = neighbour(c, m.LCLFC2(sl)); o > 0) {
        join(o);
        for (int so = m.first_slot(o); so <= m.last_slot(o); ++so)
          if (const int p = neighbour(o, m.LCLFC2(so)); p > 0) join(p);
      }
    const auto [bu, bv] = uniform_current_part(U, V, std::span<const int>(group.data(), n));
    const double tx = -m.UNY(row.IFACE), ty = m.UNX(row.IFACE), along = tx * bu + ty * bv;
    s.face_u[f] = along * tx;
    s.face_v[f] = along * ty;
  }
}

// The advice of a wave divergence: the wave sub-step of the call, and the step at which the
// wind input stays stable when there is wind. Without any source term the sub-step's length
// is not what made the waves: the advice says so and where they grew.
std::string wave_step_advice() {
  const WaveParams& w = case_data.wave;
  if (!any_source_term(w))
    return "     No source term is on: the waves were made in their transport alone, by the depth and the current; look "
           "at the current's gradients about the cell (walls, inflow faces, a current that changes sharply from cell "
           "to cell).";
  std::string advice = fmt::format("     The wave sub-step of {} s (dt_wave = {} s in the case file) may be too long for "
                                   "the source terms;\n     a shorter wave step dt_wave",
                                   waves.dt_wave, w.dt_wave);
  if (w.src_wind > 0 && w.U10 > 0.0)
    advice += fmt::format(" (at most {:.4g} s keeps the growth of the {} m/s wind stable)",
                          zan::stable_wind_wave_step(w.U10, w.n_sigma > 1 ? w.Freq_Max : w.Freq_Peak), w.U10);
  return advice + " would help.";
}

// A wave field gone wrong ends the run as a divergence of the wave solution.
void diverged(const std::string& what) {
  zan::say("");
  zan::say("===> Wave solver may have diverged for the simulation");
  diverged_stop(what, "Wave Solution", wave_step_advice());
}

void check_finite(std::span<const double> values, const char* what) {
  for (std::size_t c = 0; c < values.size(); ++c)
    if (!std::isfinite(values[c]))
      diverged(std::string("The ") + what + " of cell " + std::to_string(c + 1) + " is no number.");
}

// The frequency index (from 1) of the boundary spectrum's largest bin energy, the higher one
// on ties; 0 when the boundary spectrum holds no waves.
int boundary_peak(const WaveState& s) {
  int peak = 0;
  double top = 0.0;
  for (int j = 1; j <= s.n_sigma; ++j) {
    double held = 0.0;
    for (int i = 1; i <= s.n_theta; ++i) held += s.action_bc[s.bin(i, j)];
    const double e = held * s.sigma[static_cast<std::size_t>(j - 1)] * s.sigma[static_cast<std::size_t>(j - 1)];
    if (e > 0.0 && e >= top) {
      top = e;
      peak = j;
    }
  }
  return peak;
}

// A cell above its height bound ends the run as a divergence, naming the cell and its bound.
// Where the boundary's waves can be higher in the cell's depth than at the boundary, by
// shoaling or by a narrowing of their path, the bound takes the highest wave of the boundary
// spectrum's peak frequency that the depth carries in place of the boundary's height.
void check_wave_heights(const WaveState& s) {
  const WaveParams& w = case_data.wave;
  const double bound = wave_height_bound(w);
  const int peak = w.Wave_Height > 0.0 ? boundary_peak(s) : 0;
  const std::span<const double> WD = rslice(pool.rs.WD);
  const double wind = w.src_wind > 0 ? zan::fully_developed_height(w.U10) : 0.0;
  for (std::size_t c = 0; c < s.m0.size(); ++c) {
    if (s.wave_wet[c] < 1) continue;
    const double Hs = 4.0 * std::sqrt(std::max(s.m0[c], 0.0));
    if (!(Hs > bound)) continue;
    const int cell = static_cast<int>(c) + 1;
    const double carried = peak > 0 ? highest_wave(s.wave_k[s.at(cell, peak)], WD[c]) : 0.0;
    if (carried > w.Wave_Height) {
      const double depth_bound = 2.0 * (wind + carried);
      if (!(Hs > depth_bound)) continue;
      diverged(fmt::format("The significant wave height of cell {} is {:.4g} m, above {:.4g} m: twice the fully "
                           "developed height of the {} m/s wind ({:.4g} m) and the highest wave the cell's depth of "
                           "{:.4g} m carries at the boundary spectrum's peak frequency of {:.4g} Hz ({:.4g} m) "
                           "together.",
                           cell, Hs, depth_bound, w.src_wind > 0 ? w.U10 : 0.0, wind, WD[c],
                           s.sigma[static_cast<std::size_t>(peak - 1)] / (2.0 * std::numbers::pi), carried));
    }
    diverged(fmt::format("The significant wave height of cell {} is {:.4g} m, above {:.4g} m: twice the fully "
                         "developed height of the {} m/s wind ({:.4g} m) and the boundary spectrum's height ({:.4g} m) "
                         "together.",
                         cell, Hs, bound, w.src_wind > 0 ? w.U10 : 0.0, wind, w.Wave_Height));
  }
}

// The action of a hot start's restart file in place of the initial spectrum, when the file
// holds a wave state of the run's cells and grids; the screen says which it is. True when
// the field is the file's.
bool restored_action(WaveState& s) {
  const bool held = s.restart_cells > 0;
  const bool fits = held && s.restart_cells == s.ncell && s.restart_directions == s.n_theta &&
                    s.restart_frequencies == s.n_sigma && s.restart_action.size() == s.action.size();
  if (fits) {
    s.action.swap(s.restart_action);
    zan::say("");
    zan::say(" ==> Wave field read from the restart file");
  } else if (held) {
    zan::say("");
    zan::say(" *** Information: the wave state of the restart file has other cells, directions or frequencies; the "
             "wave field starts again from the initial spectrum");
  } else if (run.ITIME > 1) {
    zan::say("");
    zan::say(" *** Information: the restart file holds no wave state; the wave field starts again from the initial "
             "spectrum");
  }
  s.restart_action = {};
  s.restart_cells = 0;
  return fits;
}

void first_call(WaveState& s, std::span<const double> WD) {
  s.n_theta_inner = case_data.wave.n_theta - 2;
  s.theta_weight = 0.5;
  coast_wave_setup(case_data.wave, run.NCELL, run.NFACE, run.NBDF);
  wave_wet_flags(s, WD);
  coast_initial_spectrum(case_data.wave, s.wave_wet);
  // the field a hot start reads was counted by the run that wrote it
  if (!restored_action(s)) run.ITAPE_real[tape_wave_brought_in] += wave_field_energy(rslice(pool.rs.VOL));
  coast_wave_monitor_check();
  coast_wall_sector_report(mesh_view(), boundary_table());
  coast_symmetry_side_report(mesh_view(), boundary_table());
  s.set_up = true;
}

}  // namespace

// The depth gradient of every wet cell into depth_dx, depth_dy: the least-squares plane
// through the depths of the cell and of its wet neighbours across its faces, each weighted by
// the inverse square of its distance, which a bed sloping evenly gives exactly on any mesh. The
// Green-Gauss sums of the face depths (gradt), which a cell with fewer than two such
// neighbours keeps, interpolate the depth along the line between two centroids and on
// triangles tilt it across the slope, one cell one way and the next the other: on a beach of
// 2.5 m triangles between walls, at normal incidence, the turning gave the walls' cells waves
// 2 % above the middle's, and the force of that a circulation that a current-driven turning
// drove on. A cell on a SYMM side counts its mirror image in the side as one more neighbour,
// with its own depth, as the coast the side cuts through goes on unchanged beyond it: a
// triangle there has two neighbours, both inside, and the plane through them alone takes the
// curving of the depth across the shore for a slope across the side, which turns the side's
// waves.
void wave_depth_gradient(const MeshView& m, std::span<const int> wave_wet, OneBased<const double> WD,
                         OneBased<const double> symmetry_face, std::span<double> depth_dx, std::span<double> depth_dy) {
  for (int c = 1; c <= m.NCELL; ++c) {
    if (wave_wet[static_cast<std::size_t>(c - 1)] < 1) continue;
    PlaneFit plane;
    for (int sl = m.first_slot(c); sl <= m.last_slot(c); ++sl) {
      const int f = m.LCLFC2(sl), o = m.cell1(f) == c ? m.cell2(f) : m.cell1(f);
      if (o == c && symmetry_face(f) != 0.0) {
        plane.add_mirror_image(m, c, f);
        continue;
      }
      if (o == c || o < 1 || wave_wet[static_cast<std::size_t>(o - 1)] < 1) continue;
      plane.add(m.CELL_X(o) - m.CELL_X(c), m.CELL_Y(o) - m.CELL_Y(c), WD(o) - WD(c));
    }
    // points in one line: the sums stand
    if (plane.points < 2 || !(plane.det() > 1e-6 * plane.xx * plane.yy)) continue;
    depth_dx[static_cast<std::size_t>(c - 1)] = plane.slope_x();
    depth_dy[static_cast<std::size_t>(c - 1)] = plane.slope_y();
  }
}

double highest_wave(double k, double depth) {
  if (!(k > 0.0) || !(depth > 0.0)) return 0.0;
  return 0.142 * 2.0 * std::numbers::pi / k * std::tanh(k * depth);
}

double wave_height_bound(const WaveParams& w) {
  const double wind = w.src_wind > 0 ? zan::fully_developed_height(w.U10) : 0.0;
  return 2.0 * (wind + w.Wave_Height);
}

WaveSubSteps wave_sub_steps(double DT, double dt_wave, int NTSTEP, int NITER, int NTSTEP_WAVE) {
  if (NITER > 1 || NTSTEP != 1) {
    // at least one sub-step, however long the wave step asked for
    const double ratio = DT / dt_wave + static_cast<double>(0.6f);
    if (!(ratio < max_wave_sub_steps + 1.0))
      error_stop(fmt::format("Stopped in coast_wave_solver: the flow step DT = {} s over the wave step dt_wave = {} s "
                             "takes a million wave sub-steps or more; a wave step of at least DT/{} = {} s is needed",
                             DT, dt_wave, max_wave_sub_steps, DT / max_wave_sub_steps),
                 max_wave_sub_steps);
    const int n = std::max(1, static_cast<int>(ratio));
    return {n, DT / n};
  }
  if (NTSTEP_WAVE <= 1)
    error_stop("NTSTEP_WAVE>1 should be setup in DIP file! Stopped in coast_wave_solver", NTSTEP_WAVE);
  if (NTSTEP_WAVE > max_wave_sub_steps)
    error_stop(fmt::format("Stopped in coast_wave_solver: NTSTEP_WAVE = {} in the DIP file is above {} wave sub-steps "
                           "of a flow step",
                           NTSTEP_WAVE, max_wave_sub_steps),
               NTSTEP_WAVE);
  return {NTSTEP_WAVE, dt_wave};
}

void coast_wave_sub_step(const ActionBinKit& kit) {
  WaveState& s = waves;
  const RealSlices& rs = pool.rs;
  const MeshView& m = kit.m;
  const std::span<const double> WD = rslice(rs.WD);
  coast_mirror_rates(kit);
  // The waves take their shear and strain from the current as their force works on it, the
  // current the flow's Green-Gauss sums of the wave level's shares meet (on squares the cells'
  // velocities averaged 1-2-1 along each face normal): so the energy the frequency shift takes
  // from the waves pairs with the work their force does on the flow down to the mesh's
  // smallest scale. Taken from the cells' own velocities, a circulation changing sign every two
  // or three cells got more work from the force than the waves paid for (the level's averaging
  // hid the part of the force that slows it) and grew by itself on a beach at rest. A wall face
  // takes the part of its cell's current along the wall that is uniform about it. Where
  // the faces' shares and the lines between centres do not average a uniform current to itself
  // (triangles, graded cells) the part of the current uniform around each cell is given back:
  // a uniform current is the waves' on any mesh.
  wave_level_current(m, kit.bt, flow_fields(rs.SCR7), s.wave_wet, WD, real_view(rs.U), real_view(rs.V),
                     s.stress_face, s.stress_fx, s.face_u, s.face_v, s.cell_zero, s.force_u, s.force_v);
  // Next to an open boundary that field is no current: the waves there take the flow's own.
  open_boundary_current(m, kit.bt, s.wave_wet, real_view(rs.U), real_view(rs.V), s.force_u, s.force_v);
  face_uv(1, m, kit.bt, kit.dryf, view(s.force_u), view(s.force_v), kit.CONV, view(s.face_u), view(s.face_v));
  wall_face_currents(m, kit.bt, kit.dryf, real_view(rs.U), real_view(rs.V), s);
  if (run.USER[4] > 0)
    coast_temporary_use(2, m, kit.bt, s.face_u, s.face_v, real_view(rs.U), real_view(rs.V), real_view(rs.CONV),
                        s.face_depth);
  gen(2, m, kit.bt, view(s.face_u), view(s.face_v), {}, {view(s.dudx), view(s.dudy), view(s.dvdx), view(s.dvdy)});
  // The source terms take their integral parameters from the action the sub-step starts
  // with, the field the geographic transport left. The frequency shift and the turning act
  // on each cell for the whole sub-step, while the waves cross a cell in a fraction of it
  // and the transport then replaces most of its action by what flows in: after them the
  // cell holds a spectrum shifted as far as none of its waves is. Taken from there, breaking
  // on a current's shear would change with the sub-step (S_xx at the shore 7 % apart between
  // sub-steps of 30 s and 1 s, against 0.5 % from the start), and on a beach the force of
  // that difference turns back on the current that made it.
  if (s.n_sigma >= 4)
    coast_integral_params(s.wave_wet, s.m0, s.sigma_bar, s.sigma_tilde, s.k_tilde);
  else
    coast_integral_params_trapz(s.wave_wet, s.m0, s.sigma_bar, s.sigma_tilde, s.k_tilde);
  check_finite(s.m0, "wave energy m0");
  check_wave_heights(s);
  if (s.n_sigma < 4) coast_unresolved_rates(s.wave_wet);
  if (s.n_sigma > 1)
    coast_frequency_shift({s.wave_wet, rslice(rs.U), rslice(rs.V), WD, s.dudx, s.dudy, s.dvdx, s.dvdy, s.depth_dx,
                           s.depth_dy, rslice(rs.VOL)});
  if (s.n_theta > 1) solve_action_theta({s.wave_wet, WD, s.depth_dx, s.depth_dy, s.dudx, s.dudy, s.dvdx, s.dvdy});
  const WaveParams& w = case_data.wave;
  if (w.src_quad > 0) coast_quadruplet_term(s.wave_wet, WD);
  if (w.src_triad > 0) coast_triad_term(s.wave_wet, WD);
  if (w.src_wind > 0) {
    const WindFriction wind = coast_wind_friction(w.U10, run.ITIME);
    s.u_star = wind.u_star;
    s.U_w = wind.U_w;
    if (run.ITIME <= 1 && s.ISTEP_WAVE == 1) coast_windsea_limit(s.wave_wet, WD, s.U_w, w.wind_dir);
  }
  // The walls' returns come at rates each sub-step holds before its bins are solved, whichever
  // direction is solved first, and what the leaving directions let out beyond them is settled
  // in the wall cells after every bin is solved. Taken from the rates of the action as the
  // sub-step found it, several cell crossings of a long sub-step heaped in one cell (on fine
  // triangles the force and the current of that heap stirred the flow to tens of cm/s): the
  // directions that leave through a mirror are solved once first, from the same start, for
  // the rates their returns take, and what the second solves settle is the change between two
  // solves.
  const bool late_returns =
      std::find(s.trial_direction.begin(), s.trial_direction.end(), 1) != s.trial_direction.end();
  if (late_returns) {
    s.mirror_trial = true;
    for (int i = 1; i <= s.n_theta; ++i)
      if (s.trial_direction[static_cast<std::size_t>(i - 1)] > 0)
        for (int j = 1; j <= s.n_sigma; ++j) coast_action_bin(kit, i, j);
    s.mirror_trial = false;
    coast_mirror_take_due(1.0);
    s.action_start.resize(s.action.size());
    std::copy(s.action.begin(), s.action.end(), s.action_start.begin());
  }
  // Where the waves cross many cells in a sub-step the first pass's rates can still be far from
  // what the second solves find due, and what they settle late heaps up in the wall cells
  // (on triangles beside a wall, waves crossing 20 to 50 cells in a sub-step stirred the flow
  // to tens of cm/s). While the late action is above settle_share of what the leaving bins
  // hold in the wall cells, the sub-step is solved again from its start with the returns at
  // rates half way from the pass's to what it found due; each pass takes the late action down
  // two to three times.
  double share_before = std::numeric_limits<double>::infinity();
  for (int pass = 1;; ++pass) {
    s.pass_wall_loss = s.pass_brought_in = 0.0;
    for (int i = 1; i <= s.n_theta; ++i)
      for (int j = 1; j <= s.n_sigma; ++j) coast_action_bin(kit, i, j);
    if (!late_returns) break;
    coast_mirror_deposit(kit);
    if (!(s.mirror_late > settle_share * s.mirror_held)) break;
    const double share =
        s.mirror_held > 0.0 ? s.mirror_late / s.mirror_held : std::numeric_limits<double>::infinity();
    if (pass == max_settle_passes || !(share < share_before)) break;
    share_before = share;
    coast_mirror_take_due(settle_step);
    std::copy(s.action_start.begin(), s.action_start.end(), s.action.begin());
  }
  run.ITAPE_real[tape_wave_wall_loss] += s.pass_wall_loss;
  run.ITAPE_real[tape_wave_brought_in] += s.pass_brought_in;
  run.ITAPE_real[tape_wave_grid_loss] += s.shift_grid_loss;
  s.shift_grid_loss = 0.0;
  // the waves the transport brought where the depth cannot carry them break
  coast_depth_limit(s.wave_wet, WD);
  coast_wave_monitor();
}

void coast_wave_force() {
  WaveState& s = waves;
  const RealSlices& rs = pool.rs;
  coast_radiation_stress(s.wave_wet, s.S_xx, s.S_yy, s.S_xy, rslice(rs.WD));
  const OneBased<double> FX = real_view(rs.WAVE_FORCE_X), FY = real_view(rs.WAVE_FORCE_Y);
  radiation_force(mesh_view(), boundary_table(), flow_fields(rs.SCR7), s.wave_wet, s.S_xx, s.S_yy, s.S_xy,
                  s.stress_face, s.stress_fx, s.stress_fy, s.stress_tx, s.stress_ty, FX, FY);
  const OneBased<double> Z = real_view(rs.WAVE_LEVEL);
  wave_level(mesh_view(), boundary_table(), flow_fields(rs.SCR7), s.wave_wet, rslice(rs.WD), s.stress_face,
             s.cell_zero, s.stress_tx, s.stress_ty, Z, FX, FY);
  check_finite(Z.all(), "wave level at the faces");
  check_finite(FX.all(), "wave force along x");
  check_finite(FY.all(), "wave force along y");
  // the water the breaking waves stir, mixed for the flow steps up to the next wave step
  coast_breaking_mixing(s.wave_wet, rslice(rs.WD), rslice(rs.WAVE_VIST));
}

void coast_wave_solver() {
  const auto start = std::chrono::steady_clock::now();
  WaveState& s = waves;
  const RealSlices& rs = pool.rs;
  const std::span<const double> WD = rslice(rs.WD);
  if (!s.set_up)
    first_call(s, WD);
  else
    wave_wet_flags(s, WD);
  empty_dry_cells(s);
  // the depth of the step, shallower where the water has run down, or a first field
  coast_depth_limit(s.wave_wet, WD);
  const ActionBinKit kit = action_bin_kit();
  coast_mirror_faces(kit);
  coast_symmetry_faces(kit);
  const MeshView& m = kit.m;
  wave_face_depths(m, kit.bt, flow_fields(rs.SCR7), real_view(rs.WD), view(s.face_depth));
  gradt(m, view(s.face_depth), view(s.depth_dx), view(s.depth_dy));
  // the SYMM faces of wet cells marked for it
  std::fill(s.stress_face.begin(), s.stress_face.end(), 0.0);
  for (const WaveState::SymmetryInflow& e : s.symmetry_inflows) view(s.stress_face)(kit.bt.row(e.row).IFACE) = 1.0;
  wave_depth_gradient(m, s.wave_wet, real_view(rs.WD), view(s.stress_face), s.depth_dx, s.depth_dy);
  if (run.USER[4] > 0)
    coast_temporary_use(1, m, kit.bt, s.face_u, s.face_v, real_view(rs.U), real_view(rs.V), real_view(rs.CONV),
                        s.face_depth);
  compute_dispersion(s.wave_wet, WD);
  const WaveSubSteps steps = wave_sub_steps(run.DT, case_data.wave.dt_wave, run.NTSTEP, run.NITER, run.NTSTEP_WAVE);
  s.NTSTEP_WAVE = steps.count;
  s.dt_wave = steps.length;
  for (s.ISTEP_WAVE = 1;; ++s.ISTEP_WAVE) {
    coast_wave_sub_step(kit);
    if (s.ISTEP_WAVE >= s.NTSTEP_WAVE) break;
  }
  if (run.USER[4] > 0)
    coast_temporary_use(3, m, kit.bt, s.face_u, s.face_v, real_view(rs.U), real_view(rs.V), real_view(rs.CONV),
                        s.face_depth);
  if (run.RADIATION > 0) coast_wave_force();
  run.wave_wall_time += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace sol
