// Run-wide module data of the solver: physical constants, variable codes and the
// per-equation tables they index, the generic switches USER/RUSER, run parameters,
// mode flags, mesh and object counts, time control and the run state. One instance,
// `sol::run`, lives for the whole run; set_constants, set_default_solver and
// set_default_params give it its start-up values. SI units inside (m, s, m3/s).
#pragma once
#include <array>
#include <string>

namespace sol {

inline constexpr int n_var_slots = 30;     // entries of every per-equation table
inline constexpr int n_user = 30;          // integer switches USER(1..30)
inline constexpr int n_ruser = 20;         // real switches RUSER(1..20)
inline constexpr int n_res_columns = 5;    // residual columns ResH ResU ResV ResK ResE
inline constexpr int n_object_families = 14;  // families of per-object output files
inline constexpr int irest_marker = 1000000;  // IREST before the parameter list set it

// Tables indexed as the system does, from 1: element 0 is never used.
using VarTable = std::array<int, n_var_slots + 1>;
using VarTableR = std::array<double, n_var_slots + 1>;

// Intermediate-result output control (`prt%...` of the case file).
struct PrtControl {
  int interval = 0;        // output every `interval` steps when > 0
  double time_int = 0.0;   // output interval [s]; <= 0 when not used
  int user_for_print = 0;  // number of user output times (at most 100)
  int nhydrog = 0;         // hydrograph print points (at most 9)
  int qunit = 0;           // unit switch of the hydrograph printout
};

// What the time loop knows of the parameter list it read last.
struct DipStamp {
  std::string file;      // <case>_DIP.dat
  bool read = false;     // read since the time loop started
  long long time_ns = -1;  // its modification time then [ns]
  long long bytes = -1;    // its size then
};

// Elements of ITAPE_real that carry, through restart files, the water that has crossed the
// boundaries since the start by direction [m3]: in (positive) and out (the water the cells'
// sources gave or took counted among them), and the net water the cells' sources gave.
inline constexpr std::size_t tape_in_volume = 0, tape_out_volume = 1, tape_source_volume = 2;
// Element of ITAPE_real that carries the water the outer river ends of a watershed's channel
// network (flow series, and ends that water entered backwards) have brought in since the
// start [m3]; the outlet record's vol_out counts what left through them.
inline constexpr std::size_t tape_network_in_volume = 3;
// [m3] a water error below this is round-off, whatever little water came in (a millionth of a
// litre): the watershed balance checks and the final summary's warning pass it
inline constexpr double least_watershed_error = 1e-9;
// Elements of ITAPE_real that carry the highest Froude number of that network's sections since
// the start, its section and its time [s] (files of earlier versions hold 0 there).
inline constexpr std::size_t tape_froude_max = 6, tape_froude_section = 7, tape_froude_time = 8;
// The steps whose outer iterations did not converge (unconverged_steps.hpp), carried through
// restart files: their count and the worst one's ITIME in ITAPE_int, the worst one's TIME [s]
// and residuals ResH, ResU, ResV in ITAPE_real.
inline constexpr std::size_t tape_unconverged = 18, tape_worst_step = 19, tape_worst_time = 15, tape_worst_res = 16;
// Element of ITAPE_real that holds the rain the cells of a full 2-D run have received since
// the start [m3], as its restart files keep no rain depths of the cells (files of earlier
// versions hold 0 there).
inline constexpr std::size_t tape_rain_volume = 19;
// Elements of ITAPE_real that carry the wave energy of a coastal run since its start [m2 of
// variance times m2]: what came in through EXIT-H faces or was held at the start, and what
// left through WALL faces whose mirror images lie outside the direction sector.
inline constexpr std::size_t tape_wave_brought_in = 4, tape_wave_wall_loss = 5;
// Element of ITAPE_real that carries the wave energy a coastal run's frequency shift has sent
// off the ends of the frequency grid since its start (net of what those ends gave back) [m2 of
// variance times m2] (files of earlier versions hold 0 there).
inline constexpr std::size_t tape_wave_grid_loss = 9;

struct RunData {
  // ---- physical constants (set_constants) ----
  double PI = 0.0;         // 3.141592653589793
  double ONE = 0.0;        // 1.0
  double SMALL = 0.0;      // 1e-10, small number guard
  double VKC = 0.0;        // von Karman constant 0.41
  double GRAV = 0.0;       // gravity [m/s2]
  double rho_water = 0.0;  // water density of wind and wave forces [kg/m3]
  double rho_air = 0.0;    // air density of the wind stress [kg/m3]

  // ---- variable codes: index the per-equation tables and the rows of RBND ----
  int NVH = 1, NVU = 2, NVV = 3, NVK = 4, NVE = 5, NVZB = 6, NVHB = 7, NVT = 8, NVVIS = 9, NVHH = 10, NVWD = 11;

  // ---- per-equation tables, entry k for code k ----
  VarTable ACTIVE_VAR{};    // 1 when the equation of code k is solved
  VarTable SCHEME_VAR{};    // convection scheme 1..8
  VarTable SOLVER_VAR{};    // linear solver: 1 SOR, 2 CGS, 4 LSIP
  VarTable MAXSWEEP_VAR{};  // sweep limit of the structured-mesh solver
  VarTableR URF_VAR{};      // under-relaxation factor
  VarTableR RLX_VAR{};      // relaxation of a solved correction
  VarTableR DAMP_VAR{};     // damping of the deferred higher-order correction
  VarTableR ressum{};       // last normalised residual
  int SCHEME_MAX = 1;       // largest entry of SCHEME_VAR, at least 1
  std::array<std::string, n_res_columns> res_label;  // 6-character residual labels
  std::array<int, n_res_columns> res_code{};           // code of each residual column
  int n_res = 0;                                       // residual columns in use

  // ---- turbulence constants (by MOD_TURB) ----
  double CMU = 0.0, CE1 = 0.0, CE2 = 0.0, SIGMA_K = 0.0, SIGMA_E = 0.0;

  // ---- boundary-table widths and wet/dry depth ----
  int NIBD = 5;         // integers per boundary face in LBND
  int NGBD = 4;         // reals per boundary face in GBND
  int NRBD = 7;         // reals per boundary face in RBND
  double WD_MIN = 0.0;  // wet/dry depth [m]

  // ---- generic switches, set only through the parameter list ----
  std::array<int, n_user + 1> USER{};       // USER(1..30)
  std::array<double, n_ruser + 1> RUSER{};  // RUSER(1..20)

  // ---- run parameters (set_default_params; most can be given in the parameter list) ----
  double EPS = 0.0;        // convergence tolerance of the iteration loop
  int ITIME_FREQ = 0;      // time steps between progress lines
  int TIME_ORDER = 1;      // 2 = second-order time stepping
  int TIME_ORDER_NOW = 1;  // order used in the current step
  int IPRT = 0;            // print level
  int VERTEX = 1;          // Tecplot values at vertices
  double DAMP_OV = 0.0, DAMP_CH = 0.0;  // damping of the overland and channel solvers
  double TIME_DAMP = 0.0;  // blends second-order time coefficients toward first order
  double tcoef1 = 0.0, tcoef2 = 0.0, tcoef3 = 0.0;  // second-order time coefficients
  int FIXED_BED = 0;       // > 0 with MOD_EROSION 2 ends the run after one step
  int mesh_moved = 0;      // 1 when the bank model moved vertices in this step
  double CFLNEW = 0.0;     // CFL number; above 1 the time step follows it
  double OVERBANK_FACTOR = 0.0;  // factor of the overbank sediment exchange
  double TC_ENTRAIN_MOD = 0.0, TC_ENTRAIN_FACTOR = 0.0, TC_EROSION_FACTOR = 0.0,
         TC_DEPOSITION_FACTOR = 0.0;  // turbidity-current factors
  double A_TURB = 0.0;        // parabolic eddy-viscosity coefficient
  double SIGT = 0.0;          // divides the eddy viscosity for scalars
  double TC_RI_CUTOFF = 0.0;  // Richardson-number cut-off
  double Q_MIN_SKIP = 0.0;    // inlet discharge [m3/s] at or below which a step is skipped
  double RATIO_SLOT = 0.0;    // slot width ratio of pressurised cells
  double FLAT_BANK_HEIGHT = 0.0;  // bank model height [m]
  double wave_wall_time = 0.0;    // wall time of the wave model [s]
  double ANUT = 0.0;              // constant eddy viscosity [m2/s]
  int NTSTEP_WAVE = 0;            // wave sub-steps per flow step
  int next_unit = 1000;           // next free unit for per-object output files
  std::array<int, n_object_families> first_object_unit{};  // first unit of each family
  std::array<int, 20> ITAPE_int{};      // ITAPE (element 0) and the restart bookkeeping
  std::array<double, 20> ITAPE_real{};  // real restart bookkeeping (tape_in_volume, ...)
  double mass_err = 0.0;  // cumulative relative mass-conservation error
  int unconverged_since_progress = 0;  // steps that did not converge since the last progress line

  // ---- mass balance: water stored on the cells and in the channels [m3] ----
  double vol_total = 0.0;       // sum of WD VOL over the cells with cell_type > 0
  double vol_chan = 0.0;        // water in the channel cells
  double vol_total_prev = 0.0;  // vol_total before its latest update
  double vol_chan_prev = 0.0;   // vol_chan before its latest update
  double vol_init = 0.0;        // vol_total of the initial state
  double vol_chan_init = 0.0;   // vol_chan of the initial state
  double q_scale = 1.0;         // [m3/s] larger of the step's inflow and outflow, or 1 for a quiet step
  // [s] the explicit overland step's stable step: estimated at the last step, and the least of
  // the estimates of the steps whose water balance held; 0 none
  double overland_step_limit = 0.0, overland_stable_dt = 0.0;

  double RES_REF_H = 0.0;  // reference that normalises the water-surface-correction residual

  // ---- sediment switches that the parameter list can set ----
  int EQUILIBRIUM_SED_MODEL = 0;
  int NTSTEP_SED = 0;      // sediment print frequency set at every parameter-list reading
  int itime_freq_sed = 0;  // print frequency of the sediment point output
  double SIGS = 0.0, MIN_RADIUS = 0.0, C_GRAV1 = 0.0, C_GRAV2 = 0.0, C_SPIR = 0.0;
  int mod_transport_mode = 0, mod_secondary_flow = 0, mod_gravity_effect = 0, mod_sed_velocity = 0;

  // ---- solver defaults (set_default_solver) ----
  double PDAMP = 1.0;          // face-velocity interpolation damping
  int vertex_interp_mode = 3;  // cell-to-vertex method
  int resid_mode = 2;          // normalised residual
  int resid_ref_iters = 5;     // reference iterations of the water-surface residual

  // ---- mode flags, as read from the case file ----
  int IOUTP = 0;            // output-structure option
  int IGFORM = 0;           // mesh kind: 0 raster, 1 structured, 2 3 4 6 unstructured
  bool PRT_FaceV = false;   // face-velocity output
  int MOD_MODULE = 1;       // 1 river, 2 watershed, 3 coastal
  int MOD_SOLVER = 3;       // 1 explicit overland, 2 implicit overland, 3 dynamic wave
  int MOD_EROSION = 0;      // 0 flow, 1 morphological output, 2 mobile bed, 20 watershed erosion
  int MOD_TURBIDITY = 0;    // > 0 turbidity current
  int MOD_TEMPERATURE = 0;  // 0 off, 1 steady, 2 unsteady
  int MOD_BANK_ERO = 0;     // bank mode 0..6
  int MOD_CHAN = 0, MOD_COUP = 0, MOD_RAIN = 0, MOD_STORAGE = 0, MOD_INFIL = 0;
  int MSED_NFRACT = 0;      // sediment size classes of a watershed erosion run
  int MOD_VIS = 0;
  int MOD_TURB = 0;         // 0 laminar, 1 constant, 2 parabolic, 3 k-epsilon, 4 RNG
  int MOD_MANNING = 0;      // Manning-versus-depth zones
  int MOD_Manning_Veg = 0;  // vegetation Manning record present
  int ITRANS = 1;           // 1 unsteady, otherwise steady
  int IGRAPH = 0;           // result format
  int UNIT = 0;             // 2 English output units
  int init_method = 0;      // 3: initial condition from a named restart file
  int habitat_mode = 0;     // 1 habitat-only run
  int bed_zeroing = 0;      // restart-file zeroing of bed layers
  int N_HY8_TABLE = 0;      // 1: HY-8 crossings from a table file
  int exit_ad_flag = 0;     // 1 when a boundary face has type 8 (EXIT-AD)
  int special_q_velocity = 0;  // the special discharge output recomputes overland velocities
  int WIND_SHEAR = 0, CORIOLIS = 0, A_PRESSURE = 0, RADIATION = 0;  // coastal terms

  // ---- mesh counts ----
  int NCELL = 0, NVERT = 0, NFACE = 0, NBDF = 0, NCLVT = 0, NCLFC = 0;
  int NBLOCK = 0, NVPL3D = 0, NFPL3D = 0;
  int NBDF_MESH = 0;  // boundary faces of the mesh itself
  int NBDF_ZTB = 0;   // boundary faces added along internal-gate lines

  // ---- object counts ----
  int N_WEIR = 0, N_GATE = 0, N_CULV = 0, N_HY8 = 0, N_PRESS = 0, N_OBSTR = 0, N_INTERNAL = 0;
  int NZTB = 0, N_OVERBANK = 0;
  int Nbound = 0, N_inletQ = 0, N_Qbdf = 0, N_tdbc = 0, NCUT = 0, init_nzone = 0, Nrough = 0;
  int n_EXIT_CR = 0, n_EXIT_NORMAL = 0;
  int NTVF = 0, NTVFSZ = 0, N_FUNC = 0, POINTER_FUNC = 0;
  int n_func_case = 0, pointer_func_case = 0;  // general functions written in the case file
  int NMASS = 0;
  int CHAN_NNODET = 0, NGAUGE = 0, NFILE = 0, NCLASS = 0, soil_ntype = 0;
  int NPOINT = 0, nline = 0, n_Drawdown = 0, n_exitQ_special = 0;
  int N_max = 0;  // variables of the maximum-value output

  // ---- time control ----
  int NTSTEP = 0;                // number of time steps (< 1: end time governs)
  int NITER = 0;                 // outer iterations per step
  int IREST = 0;                 // restart index; 0 new run
  double TSTART = 0.0;           // start time [s]
  double DT = 0.0;               // time step [s]
  double RDT = 0.0;              // 1/DT of the current step [1/s]
  double DT_CHAN = 0.0;          // channel time step [s]
  double TOTAL_SIMU_TIME = 0.0;  // end of the run [s]; -1 when a step count governs
  double ANU = 0.0;              // laminar kinematic viscosity [m2/s]
  double GSCALE = 1.0;           // mesh units per metre
  double DT_TEM = 0.0;           // temperature time step [s]
  double DTNEW = 0.0;            // next time step [s]
  double TC_DAMP = 0.0, TC_THICKNESS = 0.0;  // turbidity-current parameters
  double RAIN_START = 0.0, RAIN_END = 0.0;  // rain period [s]
  double CONST_INTENSITY = 0.0;             // constant rain intensity [m/s]

  // ---- output control ----
  PrtControl prt;
  double next_print_time = 0.0;  // next intermediate output time [s]

  // ---- run state ----
  int ITIME = 0;               // time-step counter
  int ITER = 0;                // iteration counter
  int cells_wetted = 0;        // cells the last outer iteration wetted
  int wet_dry_faces = 0;       // interior faces between a wet and a not-wet cell after the last wet/dry update
  int IOUT = 0;                // output flag of the step
  double TIME = 0.0;           // model time [s]
  double TIME_Actual = 0.0;    // model time without step adjustments [s]
  double wq_next_time = 0.0;   // next water-quality coupling time [s]
  double quasi_uns_time_interval = 0.0;  // event interval of quasi-unsteady runs [s]
  double event_start_time = 0.0;         // start of the current flow event of a quasi-unsteady run [s]
  int sed_step_count = 0;                // sediment steps done; -1 before the first of a new run
  int bank_print_flag = 0;               // 1: the bank model prints its profiles at this output

  DipStamp dip_stamp;  // the parameter list as the time loop read it last

  // ---- folders ----
  std::string run_folder;   // current directory at the start of the run
  std::string misc_folder;  // run_folder + "/Output_MISC/", per-object time series
};

inline RunData run;

// A quasi-unsteady sediment run: flow events of quasi_uns_time_interval seconds (at least
// 1e-10 s in single precision), each counting its steps from ITIME 0.
inline bool quasi_unsteady() { return run.quasi_uns_time_interval >= static_cast<double>(1e-10f); }

}  // namespace sol
