// The state of the spectral wave model of a coastal run (MOD_MODULE 3): the direction and
// frequency grids, the action density N = E/sigma of every cell and spectral bin (E the
// variance density per unit angular frequency and radian), the boundary spectrum, the wave
// number and speeds of every cell and frequency, the per-cell integral parameters, and the
// work arrays of a wave step: the fields its stages hand on (face depth and depth gradient
// for the call, face velocities and velocity gradients for a sub-step, the face fluxes of a
// bin), the frequency-shift vectors, the radiation stresses. The arrays are sized once, by
// the first wave call of the run, and kept to the end, so that no sub-step allocates; a
// bin's cells are contiguous (cell index fastest). Directions in radians from the x axis,
// frequencies in rad/s.
#pragma once
#include <cstddef>
#include <vector>

#include "solver/waves/coast_nonlinear.hpp"

namespace sol {

inline constexpr double wave_g = 9.808;  // gravity of every wave formula [m/s2]

struct WaveState {
  bool set_up = false;                   // grids, arrays and initial spectrum built this run
  int ncell = 0, n_theta = 0, n_sigma = 0;  // sizes of the arrays below
  double ang_mean = 0.0;                 // mean wave direction Ang_Mean [rad]
  std::vector<double> theta;             // directions [rad], increasing (n_theta)
  std::vector<double> sigma;             // angular frequencies [rad/s], increasing (n_sigma)
  double dtheta = 0.0;                   // direction step [rad]; 1 with a single direction
  double dlnsigma = 0.0;                 // step of ln sigma; 1 with a single frequency
  // high-frequency tail factors of the moments of order 0, -1 and 1 (a spectrum falling as
  // sigma^-4 beyond the grid)
  double tail_m0 = 0.0, tail_mm1 = 0.0, tail_m1 = 0.0;
  double dia_tail_power = 0.0;           // 4: the tail's power law of the quadruplet term
  std::vector<double> y_sigma_extended;  // frequencies of the quadruplet term [rad/s] (src_quad > 0)
  int n_sigma_ext = 0;                   // its length
  int i_sigma_max = 0;                   // its first index at or above sigma(n_sigma)/0.75
  int n_theta_inner = 0;                 // n_theta - 2: the direction step turns waves when above 0
  double theta_weight = 0.0;             // implicit weight of the direction-space scheme
  std::vector<double> action;            // N(cell, direction, frequency) [m2 s2]
  std::vector<double> action_old;        // the solved bin's N before its geographic transport (NCELL)
  std::vector<double> action_bc;         // boundary spectrum (direction, frequency) [m2 s2]
  std::vector<double> action_bdf;        // N per boundary face (NBDF)
  std::vector<double> wave_k;            // wave number (cell, frequency) [rad/m]
  std::vector<double> wave_c;            // phase speed (cell, frequency) [m/s]
  std::vector<double> wave_cg;           // group speed (cell, frequency) [m/s]
  // the depth [m] at which each cell's wave numbers and speeds were last solved (0 for a dry
  // cell's zeros, NaN when none are there), and the frequencies of those solves: a cell whose
  // depth is unchanged keeps them
  std::vector<double> dispersion_depth, dispersion_sigma;
  // direction-space system of one cell and frequency (n_theta_inner > 0): the three diagonals
  // of the matrix (lower, main, upper, n_theta each), right-hand side and solution
  std::vector<double> dir_matrix, dir_rhs, dir_x;
  std::vector<double> dir_work;          // the direct solve's work (8 n_theta)
  std::vector<double> dir_speed;         // refraction speed of each direction (n_theta)
  std::vector<double> m0;                // zeroth moment, total variance [m2] per cell
  std::vector<double> sigma_bar;         // mean angular frequency m1/m0 [rad/s] per cell
  std::vector<double> sigma_tilde;       // mean angular frequency m0/m-1 [rad/s] per cell
  std::vector<double> k_tilde;           // mean wave number [rad/m] per cell
  // m0 as a sum over the bins (coast_integral_params.hpp): each bin's weight (direction
  // fastest) and the floor; and the depth limit's m0 of each cell (NCELL)
  std::vector<double> m0_weight;
  double m0_floor = 0.0;
  std::vector<double> limit_m0;
  std::vector<double> E_inf;             // limiting wind-sea spectrum, as action (src_wind > 0)
  // nonlinear transfers, made at set-up when their switch is on: S+ of the triads (cell,
  // direction, frequency), the rates of the two quadruplet configurations (cell, direction,
  // extended frequency), one cell's energy table (direction fastest, up to the extended
  // frequencies), and the brackets shared by every cell: sigma/2 of each bin for the triads,
  // the four side members of each configuration (direction, extended frequency) for the
  // quadruplets
  std::vector<double> triad_splus, dia_ds_a, dia_ds_b, nl_E;
  std::vector<BilinearAt> triad_half, quad_sides;
  std::vector<int> wave_wet;             // 1: the cell takes part in the wave model (WD > 1.5 WD_MIN)
  int ISTEP_WAVE = 0;                    // current sub-step, 1 to NTSTEP_WAVE
  double u_star = 0.0;                   // wind friction velocity [m/s]
  double U_w = 0.0;                      // reference wind speed [m/s]
  int NTSTEP_WAVE = 0;                   // sub-steps of the current flow step
  // the action a hot start read from its restart file (cells fastest, then directions, then
  // frequencies, of the sizes given), which the first wave step of the run takes in place of
  // the initial spectrum; 0 cells where the file holds no wave state
  std::vector<double> restart_action;
  int restart_cells = 0, restart_directions = 0, restart_frequencies = 0;
  double dt_wave = 0.0;                  // length of a sub-step [s]; the case file's value is the target

  // ---- work of the wave step (faces NFACE, cells NCELL) ----
  std::vector<double> face_depth;              // water depth at the faces [m]
  std::vector<double> depth_dx, depth_dy;      // depth gradient per cell
  std::vector<double> face_u, face_v;          // velocity components at the faces [m/s]
  std::vector<double> force_u, force_v;        // the current as the wave force works on it [m/s]
  std::vector<double> dudx, dudy, dvdx, dvdy;  // its gradients per cell [1/s]
  std::vector<double> face_flux;               // advection flux of the bin through each face [m2/s]
  std::vector<double> face_corr;               // deferred corrections of a higher-order scheme per face
  std::vector<double> net_out;                 // net outflow of the bin's flux per cell [m2/s]
  std::vector<double> bin_solved;              // the action a bin solve found, per cell
  // a bin solve's system as assembled (right-hand side and diagonal) and the action it
  // started from, per cell: the residual its linear solve leaves
  std::vector<double> bin_rhs, bin_diag, bin_start;
  // The mirrors of a call: a WALL face next to a wet cell, or a face between a wet and a dry
  // cell, returns the action a direction `from` takes out through it into the mirrored
  // direction, shared between the grid's two directions either side of it (`weight` each);
  // a move to no direction of the grid is not listed (that share leaves). Sorted by `to`,
  // the moves of direction i from to_start[i - 1] to before to_start[i] (n_theta + 1 offsets), and the same
  // moves by `from` through the indices by_from and their offsets from_start.
  struct MirrorMove {
    int face = 0, cell = 0, slot = 0;  // the face, its wet cell and that cell's slot of it
    int from = 0, to = 0;              // the directions
    double weight = 0.0;               // the share of the outflow the direction `to` takes
  };
  std::vector<MirrorMove> mirror_moves;
  // The WALL faces of a call next to a wet cell through which a direction `from` leaves that
  // no direction of the grid takes back (its mirror image outside the sector, or a grid of
  // one direction): the share `lost` of its outflow leaves the wave field. By `from`: those
  // of direction i end before leak_start[i - 1] and start where direction i - 1's end (at 0
  // for the first). `leak_sorted` is the sort's work.
  struct WallLeak {
    int face = 0, cell = 0, slot = 0, from = 0;
    double lost = 0.0;
  };
  std::vector<WallLeak> wall_leaks, leak_sorted;
  std::vector<int> leak_start;
  // The wave energy of the sub-step's last pass [m2 of variance times m2]: lost through those
  // walls, and brought in through EXIT-H faces; added to the run's totals (ITAPE_real) once
  // the sub-step's passes end.
  double pass_wall_loss = 0.0, pass_brought_in = 0.0;
  // the wave energy the frequency shift sent off the ends of the frequency grid since the
  // last sub-step's end (negative where the ends gave more) [m2 of variance times m2]
  double shift_grid_loss = 0.0;
  bool walls_lose = false;  // the run's start found walls that lose directions (coast_wave_walls.hpp)
  // The SYMM faces of a call next to a wet cell. Such a face is the side of a strip cut out of
  // a longer coast: a direction entering through it brings the action of the cell beyond it,
  // which along a coast that goes on alongshore is the action at the cell's own centre
  // reflected through the face's midpoint along the face. That action is interpolated along
  // the face from the cell (share `own`) and at most two wet neighbours (the cell's `slot`
  // towards each, share `weight`; slot 0 for none), the shares summing to 1.
  struct SymmetryInflow {
    int row = 0, cell = 0;
    double own = 1.0;
    int slot[2] = {0, 0};
    double weight[2] = {0.0, 0.0};
  };
  std::vector<SymmetryInflow> symmetry_inflows;
  std::vector<int> mirror_to_start, mirror_by_from, mirror_from_start;
  std::vector<MirrorMove> mirror_sorted;  // the sort's work
  // the return of each move and frequency over a sub-step [m2/s times N], whichever of its two
  // directions is solved first: what the leaving direction let out in the sub-step's first
  // pass or its last pass (before the first pass, its rate as the sub-step found it)
  std::vector<double> mirror_rate;
  // The directions that leave through a mirror into another direction, 1 each. While
  // `mirror_trial` holds, a sub-step's first pass solves them alone for the rates their
  // returns take in the next and puts each bin's action back.
  std::vector<int> trial_direction;
  bool mirror_trial = false;
  // A pass over every bin settles at its end what each return took at another rate than was
  // due: `mirror_due` holds what each move was due in the pass, `mirror_late` sums
  // |due - rate| dt_wave / VOLO over the moves and `mirror_held` their weight times the leaving
  // bin's action in the wall cell. `action_start` is the action the sub-step starts from, for
  // a pass again.
  std::vector<double> mirror_due;
  double mirror_late = 0.0, mirror_held = 0.0;
  std::vector<double> action_start;
  std::size_t mirror_at(int move, int j) const {
    return static_cast<std::size_t>(move) * static_cast<std::size_t>(n_sigma) + static_cast<std::size_t>(j - 1);
  }
  // frequency shift of one cell and direction (n_sigma each): node speeds, predictor,
  // corrected action, low-order fluxes through the upper and the lower face of each bin
  std::vector<double> shift_speed, shift_pred, shift_corr, shift_up, shift_low;
  // with fewer than four frequencies, the rate of the energy the shift would move, per cell
  // and frequency (coast_unresolved_rates) [1/s]
  std::vector<double> shift_rate;
  std::vector<double> S_xx, S_yy, S_xy;        // radiation stresses per cell [m2]
  std::vector<double> stress_face;             // one stress component at each face
  std::vector<double> stress_fx, stress_fy;    // stress flux through each face, x and y
  std::vector<double> cell_zero;               // 0 in every cell: the level a cell's faces are taken from
  std::vector<double> stress_tx, stress_ty;    // wave force per cell over g h VOL, x and y
  std::vector<double> s_xx, s_yy, s_xy;        // stresses per frequency of one cell (n_sigma)

  // Entry of cell c, direction i and frequency j (each from 1) of action, action_old, E_inf.
  std::size_t at(int c, int i, int j) const {
    return static_cast<std::size_t>(c - 1) +
           static_cast<std::size_t>(ncell) * (static_cast<std::size_t>(i - 1) +
                                              static_cast<std::size_t>(n_theta) * static_cast<std::size_t>(j - 1));
  }
  // Entry of cell c and frequency j of wave_k, wave_c, wave_cg.
  std::size_t at(int c, int j) const {
    return static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(ncell) * static_cast<std::size_t>(j - 1);
  }
  // Entry of direction i and frequency j of action_bc.
  std::size_t bin(int i, int j) const {
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n_theta) * static_cast<std::size_t>(j - 1);
  }
};

inline WaveState waves;

}  // namespace sol
