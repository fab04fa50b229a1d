// Preprocessor module data shared by the sections: mode and input switches, case identity,
// the reader's answer line, run options, time record, monitor points and the output-variable
// table. Values are SI inside the program (metres, seconds). One instance, `pre::pd`, lives
// for the whole run; set_defaults gives it its start-up values. Unlike the mesh, boundary and
// structure tables (entry 0 unused), the tables here keep item i, numbered from 1, at entry
// i-1: entry_of(i) gives it, row_roughness and row_values the boundary-face rows.
#pragma once
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pre {

inline constexpr int unit_summary = 2;    // run summary <case>_OUT.dat
inline constexpr int unit_grid_cmd = 1;   // grid-generation command file
inline constexpr int unit_keyboard = 5;
inline constexpr int unit_screen = 6;
inline constexpr int unit_echo = 9;       // answer echo <case>_SOF.dat
inline constexpr int unit_aux = 11;       // auxiliary files, finally <case>.DAT
inline constexpr int unit_map_file = 12;  // SMS map file of the grid generator (BD-PC)
inline constexpr int unit_curve_list = 13;  // curve-list.dat, the arcs of a map file
inline constexpr int unit_gen_mesh = 16;  // meshes written by the grid generator
inline constexpr int unit_script = 25;    // control file (FULL) or <case>_SIF.dat (PARTIAL script)
inline constexpr int unit_series = 36;    // time-series and function files
inline constexpr int unit_wind = 81;      // wind data file of the coastal terms
inline constexpr int unit_manning = 81;   // Manning-versus-depth files of the roughness section
inline constexpr int unit_bc_data = 81;   // water-surface files of the boundary value cards
inline constexpr int unit_capacity = 57;  // capacity curves of a reservoir drawdown
inline constexpr int unit_tempmesh = 88;  // tempmesh_PFG.dat of the STR-SMS conversion

inline constexpr int n_out_positions = 40;       // fixed positions of the output-variable table
inline constexpr std::size_t max_case_name = 40;  // characters of a case name

// Output control of the solver's result files, as the output section leaves it.
struct OutputControl {
  int interval = 0;        // -1 once the output control is answered
  double time_int = 0.0;   // output interval [s]; -1 with a list of times; -3600 for final results only
  int user_for_print = 0;  // listed output times, at most 100 (out_times)
  int nhydrog = 0;         // gauges of a watershed run coupled to a channel (gauge_info)
  int qunit = 1;           // gauge output unit: 1 CMS, 2 CFS, 3 SPECIAL (mm/hr for Q, tons/hectare/day for Qs)
  int nline = 0;           // monitor and exit lines, at most 99 (prt_line of the boundary data)
};

// A gauge of a watershed run: its cell, or its raster column and row, and its area.
struct GaugeInfo {
  int ICELL = 0;      // cell (meshes other than RASTER)
  int I = 0, J = 0;   // raster column and row
  double AREA = 1.0;  // drained area (RASTER)
};

struct PreData {
  // mode, input and switches
  int MODE_TYPE = 0;  // 0 before the choice, 2 PARTIAL (sequential reads), 3 FULL (keyword search)
  int unit_in = unit_keyboard;  // where answers come from: 5 keyboard, 25 script or control file
  int hide_flag = 2;  // hidden questions are offered only when 0
  int IOUTP = 0;      // output-structure option, always 0
  bool all_options = false;  // command-line option --all-options: hide_flag 0 for the whole run

  // case identity
  std::string case_name;    // up to 40 characters; every output file is named from it
  std::string JobName;      // simulation description, up to 400 characters
  std::string hydro_file;   // DODODUDE control file, then (FULL) the mesh file of its GRID card
  std::string zanmat_file;  // material file of the HYDROMAT card

  // reader state
  std::string line_buf;  // text of the last answer (see wordrd)
  int eof_flag = 0;      // 1 when the last read met the end of its input or found no card
  bool answer_from_keyboard = true;  // the last answer was typed on the keyboard
  // Title of a question without a card whose empty answer a control-file run took (no
  // terminal to ask), until the answer is echoed; blank otherwise.
  std::string unanswered_question;

  // run options
  int MOD_MODULE = 1;  // 1 RIVER, 2 WATERSHED, 3 COAST, 4 3D
  int MOD_SOLVER = 3;  // 1 diffusive explicit, 2 diffusive implicit, 3 dynamic wave
  int MOD_EROSION = 0;  // 0 none, 1 morphological, 2 mobile bed, 3 3-D turbidity, 4 3-D mobile bed
  int MOD_TURBIDITY = 0;
  int MOD_TEMPERATURE = 0;  // 0 off, 2 on
  int mod_WQ = 0;
  int TWOD = -1;  // -1 two-dimensional, 0 three-dimensional
  int MOD_VIS = 0;     // 1 for the dynamic-wave solver
  int MOD_TURB = 0;    // 0 laminar, 1 constant, 2 parabolic, 3 k-e, 5 horizontal LES, 10 3-D k-e, 11 LES
  int MOD_TURB_V = 0;  // vertical model of an anisotropic 3-D run: 1 constant, 3 k-e, 5 algebraic
  int ITRANS = 1, NTSTEP = -1, NITER = 1, IREST = 0;
  int MOD_CHAN = 0, MOD_COUP = 0, MOD_RAIN = 0, MOD_STORAGE = 0, MOD_INFIL = 0;
  int IGFORM = 4;  // mesh kind, set by the mesh section
  int sed_nfract = 0;  // sediment size classes
  int MOD_BANK_ERO = 0;  // bank-erosion model, 0 (none) to 6

  // turbidity current
  double TC_DAMP = 0.0;       // front damping factor, 0 to 1 (0 = no treatment)
  double TC_THICKNESS = 0.0;  // front thickness within which damping applies [m]

  // three-dimensional runs
  int N_VTCELL = 0;         // vertical cells
  double Cluster_3D = 1.0;  // vertical clustering: < 1 large cells at the bed, 1 uniform, > 1 small

  // quasi-unsteady sediment runs
  double quasi_uns_time_interval = 0.0;  // steady flow recomputed every interval [s]; 0 = fully unsteady
  double dt_sed = 0.0;                   // sediment time step [s]

  // time record
  double TSTART = 0.0;           // [s]
  double DT = 1.0;               // [s]
  double DT_CHAN = 1.0;          // [s]
  double TOTAL_SIMU_TIME = 0.0;  // [s], -1 when a step count is given
  double GSCALE = 1.0;           // mesh units per metre
  double ANU = 1.0e-6;           // kinematic viscosity [m2/s]
  double A_TURB = 0.7;           // constant of the parabolic turbulence model

  // monitor points: point i (1..NPOINT) at entry_of(i); coordinates in mesh units
  int NPOINT = 0;
  std::vector<double> mon_x, mon_y;
  std::vector<int> mon_cell;  // containing cell, filled by the boundary completion

  // output-variable table: position p (1..40) at entry_of(p) of PRT_VSELECT and of the SI
  // and EN headers and factors; var_header and var_factor list the n_outvar selected
  // variables in position order
  int n_outvar = n_out_positions;
  std::vector<int> PRT_VSELECT;  // 1 when the position goes to result files
  std::vector<std::string> var_header_si, var_header_en, var_header;
  std::vector<double> var_factor_si, var_factor_en, var_factor;

  // output section: result files
  int IGRAPH = 0;     // result format: 1 ZANC, 2 TECPLOT, 3 ZANN, 4 XMDF, 5 XMDFC, 6 PARAVIEW
  int UNIT = 1;       // output units: 1 SI, 2 EN
  int stl_flag = 0;   // 1: an STL view of the bed is written
  int PRT_FaceV = 0;  // 1: face velocities are written
  int N_max = 0;      // variables of the maxima file _MAX.dat: 5 when it is written, else 0
  double Time_start = 0.0, Time_end = 0.0;  // time window of _MAX.dat [h]
  OutputControl prt;
  std::vector<double> out_times;     // listed output times [s], time k at entry_of(k)
  std::vector<GaugeInfo> gauge_info;  // gauge g at entry_of(g)

  // Tables of the boundary-face rows, which LBND numbers from 1 (mesh_data.hpp): row ib at
  // entry_of(ib), reached through row_roughness and row_values.
  std::vector<double> AROUGH;  // wall roughness height of every row [m]
  // boundary values: nvar_bd values per row (row-major), the first nvar_flow of them flow
  // values, the rest one per sediment size class
  int nvar_bd = 0, nvar_flow = 0;
  std::vector<double> RBND;
};

inline PreData pd;

// The entry of a table of pd that holds item i (an output position, monitor point, output
// time, gauge or boundary-face row, numbered from 1).
inline std::size_t entry_of(int i) { return static_cast<std::size_t>(i - 1); }
// The wall roughness height of boundary-face row ib [m].
inline double& row_roughness(int ib) { return pd.AROUGH[entry_of(ib)]; }
// The nvar_bd boundary values of boundary-face row ib.
inline std::span<double> row_values(int ib) {
  const std::size_t nvar = static_cast<std::size_t>(std::max(pd.nvar_bd, 0));
  return std::span<double>(pd.RBND).subspan(entry_of(ib) * nvar, nvar);
}

// The run carries the turbulent kinetic energy and its dissipation rate: a k-e model,
// depth-averaged, three-dimensional, or the vertical model of an anisotropic run.
inline bool k_epsilon_run() {
  return pd.MOD_TURB == 3 || pd.MOD_TURB == 4 || pd.MOD_TURB == 10 || pd.MOD_TURB_V == 3;
}

// Start-up values of pd (the module data of every subsystem are reset together by
// set_defaults); keeps MODE_TYPE, case_name, hydro_file, the input unit and all_options.
void set_pre_data_defaults();
// IOUTP 0 and hide_flag 2, or 0 when the command line gave --all-options.
void set_start_flags();

// <case><suffix>: every file of the run is named from the whole case name.
std::string case_file(std::string_view suffix);

}  // namespace pre
