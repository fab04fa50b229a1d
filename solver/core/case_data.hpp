// Module data of the case-file reader: the case name, the position in <case>.DAT, the
// small record tables of the first pass (internal gates, Manning zones, inlet discharges,
// boundary budgets, special exits, initial zones, rain gauges, land use, soil, hydrograph
// points, monitor points and lines, mass sources, drawdown with its curves, coastal waves),
// and the tables of the second pass that are not pool slices (channel network, overbank
// cells, output variables, maximum window, water quality, wind, rain series, habitat lines),
// and the temperature block appended to the case file with the per-cell values of the
// temperature module. One instance, `sol::case_data`, lives for the whole run. SI units (m, s, m3/s).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "solver/core/channel_network.hpp"

namespace sol {

inline constexpr std::size_t max_case_name = 40;      // characters of a case name
inline constexpr int max_gate_nodes = 500;            // nodes of one internal-gate line
inline constexpr int max_gate_table = 200;            // points of an internal-gate table
inline constexpr double gate_qmax_excess = static_cast<double>(1.01f);  // an acting type-1 gate passes this times Qmax
inline constexpr std::size_t gate_file_name_length = 320;  // characters of its table file name
inline constexpr int max_user_times = 100;            // user output times
inline constexpr int max_hydrograph_points = 9;       // hydrograph print points
inline constexpr int max_monitor_line_faces = 2214;   // faces of one monitor line
inline constexpr int n_output_positions = 40;         // positions of the output-variable table
inline constexpr int n_maxima = 5;                    // N_max of a run with a maxima file

// Internal gate on a zero-thickness line.
struct ZtbData {
  int NP = 0;             // nodes on the gate line
  int TYPE = 0;           // 1: maximum-discharge table file; other: gate-formula parameters
  int state = 0;          // set to 0 by the first pass
  double Qmax = 0.0;      // [m3/s], type 1
  std::string filename;   // discharge table file, type 1
  double WSE = 0.0;       // [m], type 1
  std::vector<int> Node_List;  // node ids of the line, in order (NP of them)
  int table_np = 0;       // points of the gate table of the structure set-up
  std::array<double, max_gate_table> table_x{}, table_y{};
  double C = 0.0, W = 0.0, T = 0.0, te = 0.0, B = 0.0, be = 0.0, he = 0.0;  // gate formula
};

struct ManningZone {
  int ID = 0;         // zone id
  int Np = 0;         // points of its table
  std::string Fname;  // table file name
};

// Discharge boundary (an inflow, or an outflow by discharge, rating curve or weir); the
// second pass fills it.
struct InletQ {
  int ID_TS_Q = 0;     // > 0 time-value function of the discharge, < 0 minus a step table, 0 the constant Q
  int ID_TS_T = 0;     // > 0 time-value function of the inflow temperature, else T_GIVEN
  int ID_FUNC = 0;     // > 0 general function of an exit rating curve (discharge against level)
  int ID_monitor = 0;  // > 0 monitor line whose mean level feeds the rating curve
  int v_dist = 0;      // spreading over the faces: 1 velocity, 2 unit discharge, 3 conveyance, 4 profile
  int ID_WEIR = 0;     // not 0: an exit weir
  double Q_NOW = 0.0, T_NOW = 0.0;  // discharge [m3/s] (positive in) and temperature of the current step
  double Q = 0.0, T_GIVEN = 0.0;    // given constant discharge [m3/s] and inflow temperature
  double ZC = 0.0;  // crest elevation of an exit weir [m]
  double reserved1 = 0.0;
  double LW = 0.0;  // length of an exit weir [m]
  double CW = 0.0;  // discharge coefficient of an exit weir
  double reserved2 = 0.0, reserved3 = 0.0;

  int log_opened = 0;       // 1 once the exit's log (rating curve or weir) has had its first line
  double weight_sum = 0.0;  // sum of the face weights of the latest spreading over the faces
  double bed_min = 0.0;     // lowest face bed of the boundary [m], kept by the spreading
  bool wet_face = false;    // the latest spreading of an overland solver found a wet face
};

struct BdBudget {
  double Q = 0.0;    // discharge through the boundary [m3/s], positive out
  double VOL = 0.0;  // cumulative volume through it [m3], positive out
};

struct ExitCr {
  int IDBD = 0;           // boundary id
  double Q_EXIT = 0.0;    // [m3/s]
  double WSE_EXIT = 0.0;  // [m]
  double H_Loss = 0.0;    // head-loss coefficient
  double Slope = 0.0;     // bed slope as an angle [rad]
};

struct ExitNormal {
  int IDBD = 0, Q_method = 0;
  double Q_EXIT = 0.0, WSE_EXIT = 0.0;
  double BED_SLOPE = 0.0;  // bed slope
  double WSE_MIN = 0.0;    // [m]
};

struct InitZone {
  std::array<double, 3> unset{};  // not set by the first pass
  double U = 0.0, V = 0.0;        // [m/s]
  double WSE = 0.0;               // initial level [m]; below 0: minus the depth
  double TK = 0.0, ED = 0.0, T = 0.0;
};

struct RainGauge {
  std::string file;  // data file name
  double X = 0.0, Y = 0.0;  // [m]
  int np = 0;        // points of its series (rain-gauge reader)
  double intensity = 0.0;  // intensity at the current time [m/s] (uti_intp_rain)
};

struct LanduseClass {
  double MANNING = 0.0, INTERCEPT = 0.0 /* rainfall interception depth [m] */, CUSLE = 0.0, PUSLE = 0.0;
};

struct SoilType {
  int cap_formula = 0;   // capacity formula code (watershed erosion)
  double H_COND = 0.0;   // [m/s]
  double S_HEAD = 0.0;   // [m]
  double M_DEFICIT = 0.0, KUSLE = 0.0;
  double T_END = 0.0;    // [h]
};

inline constexpr int hydrograph_classes = 20;  // sediment classes a hydrograph point keeps

// A hydrograph point. On a land cell (cell_type 1) the overland solvers keep its friction
// term and the special series compute its discharge per unit width [m2/s]; on a channel cell
// the channel solvers store its discharge [m3/s] and its sediment discharge by class [m3/s].
struct HydroGPoint {
  int ICELL = 0;
  double AREA = 0.0;      // drained area as the case file gives it; no series reads it
  double friction = 0.0;  // n sqrt(Sf) of the cell, kept while the cell is a land cell
  double discharge = 0.0;
  std::array<double, hydrograph_classes> sed_discharge{};
};

struct MonitorPoint {
  int CELL_ID = 0;
  double X = 0.0, Y = 0.0;  // [m]
};

inline constexpr int no_line_face = -99999999;  // Face_ID of a line segment without a face

struct MonitorLine {
  int Nface = 0;
  int Flag = 0;                // 0 monitor line, 1 exit
  std::vector<int> Face_ID;    // signed face ids (negative for monitor lines), or no_line_face
};

struct MassZone {
  int NCELL = 0;      // cells of the zone
  double QCMS = 0.0;  // [m3/s]
  double rate = 0.0;  // discharge per unit area [m/s], from QCMS and the area of the zone's cells
};

// The case file names the inflow and the outlet by their boundary ids; the second pass
// turns them into inlet_q records.
struct Drawdown {
  int WSE_CELL_ID = 0, ID_INLET = 0, ID_EXIT = 0;
  int n_storage = 0;    // points of the storage-capacity curve
  int n_discharge = 0;  // points of the discharge-capacity curve
  double WSE_MIN = 0.0;  // [m]
};

struct ExitSpecial {
  int ITYPE = 0;  // 1 opening law (a gated exit), 2 opening law with gate factor (a special exit)
  int ID_Q = 0;   // inlet_q record whose discharge it scales
  double spare1 = 0.0;
  double Z_base = 0.0, Z_top = 0.0;  // levels of the opening [m]
  double Z_min = 0.0, Z_max = 0.0;   // levels of the gate factor [m]
  double Multiplier = 0.0, Exponent = 0.0;
  double spare2 = 0.0, spare3 = 0.0;
};

// Coastal spectral-wave parameters of the case file, as read: directions in degrees from the
// x axis except the wind direction, frequencies in Hz. Switches > 0 turn a source term on.
struct WaveParams {
  double dt_wave = 0.0;              // wave time step [s]
  int n_theta = 0, n_sigma = 0;      // direction and frequency counts
  double Ang_Mean = 0.0, Ang_Min = 0.0, Ang_Max = 0.0;  // mean direction and grid ends [deg]
  double S_Para = 0.0;               // COS2S spreading parameter (its integer part is used)
  double Freq_Peak = 0.0, Freq_Min = 0.0, Freq_Max = 0.0;  // peak frequency and grid ends [Hz]
  int freq_type = 0;                 // 0 NO_WAVE, 1 GAUSSIAN, 2 JONSWAP, 10 USER spectrum file
  int angle_type = 0;                // 0 HAT, 1 COS2S
  double Freq_STD = 0.0;             // Gaussian standard deviation [Hz]
  double Wave_Height = 0.0;          // significant height of the incoming waves [m]
  std::string spectrum_file;         // energy spectrum of the USER type (Hz, m2/Hz)
  int src_wind = 0;                  // wind input
  double U10 = 0.0;                  // wind speed 10 m above the water [m/s]
  double wind_dir = 0.0;             // wind direction [rad], converted from degrees when read
  int src_whitecap = 0;              // white-capping
  double WC_COEF = 0.0, WC_Del = 0.0, WC_p = 0.0, WC_n = 0.0;
  int src_quad = 0, src_triad = 0;   // quadruplet and triad interactions
  int src_break = 0;                 // depth-induced breaking
  double BREAK_C1 = 0.0, BREAK_C2 = 0.0;  // breaker index, dissipation coefficient
  int src_friction = 0;              // bed friction
  double FRIC_COEF = 0.0;            // [m2/s3]
  // the coastal-term record followed the wave records, with its WIND_SHEAR switch; the wind
  // record of the second pass must agree with it
  bool coastal_terms_read = false;
  int coastal_wind_shear = 0;
};

// The wave sub-steps of one flow step stay below a million: a shorter wave step, or a larger
// NTSTEP_WAVE, would keep one flow step busy for days.
inline constexpr int max_wave_sub_steps = 999999;

// One position of the output-variable table.
struct OutputVariable {
  std::string header;   // 16-character header with units (records 1 .. n_output_variables)
  int select = 0;       // PRT_VSELECT flag of output position k
  double factor = 0.0;  // unit factor (records 1 .. n_output_variables)
};

// Wind of the wind-shear term: constant, or NP points of a speed and a direction series.
struct WindRecord {
  int NP = 0;             // points of the wind data file; <= 0 constant wind
  double CD = 0.0;        // drag coefficient
  double WSpeed = 0.0;    // wind speed [m/s]
  double Angle = 0.0;     // direction [rad]
  std::string file_name;  // wind data file
  std::array<std::array<int, 2>, 2> wind_ltvf{};  // first point and point count of series 1 (speed), 2 (direction)
  std::vector<double> wind_time, wind_value;      // 2 NP points: time [s], speed [m/s] or direction [deg]
};

// A cross-section line of the habitat module, from a nodestring of a 2DM file [m].
struct HabitatLine {
  std::vector<double> x, y;
};

// A shade point of the temperature block: the bank object nearest a cell shades it.
struct ShadePoint {
  double X = 0.0, Y = 0.0;       // [m]
  double Azi = 0.0;              // azimuth of the river axis, clockwise from north [rad]
  double Shade_Height = 0.0;     // height of the shading object [m]
  double Distance = 0.0;         // from the object to the near edge of the water [m]
  double river_width = 0.0;      // width of the water behind that edge [m], > 0
};

// A point of the initial temperature field.
struct InitialTemperaturePoint {
  double X = 0.0, Y = 0.0;  // [m], compared with the cell centres
  double TEM = 0.0;         // [C]
};

// Positions of the six meteorological series in TemperatureBlock::met_id.
inline constexpr int met_cc = 0, met_tair = 1, met_tdew = 2, met_pair = 3, met_ws = 4, met_solar = 5;
inline constexpr int n_met_series = 6;

// The temperature block (read_temp_param) and the state the temperature module keeps per
// cell. The two bed layers are one array each: bed_temp_top, bed_temp_deep.
struct TemperatureBlock {
  double start_day = 0.0;      // day of the year at time 0; below 0.5 no solar, bed-absorption or loss terms
  double Latitude = 0.0;       // [rad] (degrees in the file)
  double Longitude = 0.0;      // [deg]
  double Time_Fog_Lift = 0.0;  // hour of the day before which all water counts as shaded [h]
  std::vector<ShadePoint> shade_point;  // N_point of them
  double Shade_solar = 0.0;            // share of the solar radiation that reaches shaded water
  double Shade_air_temperature = 0.0;  // share of (Tair - TDew) by which the air over shaded water is cooler
  double bed_top_sol = 0.0;   // share of the short-wave absorbed in the top 0.6 m of water
  double bed_albedo = 0.0;    // share of the short-wave reaching the bed that the bed reflects
  double bed_extinc = 0.0;    // extinction of the short-wave below 0.6 m [1/m]
  double bed_thk_top = 0.0;   // thickness of the upper bed layer [m] (cm in the file)
  double bed_thk_deep = 0.0;  // thickness of the lower bed layer [m] (cm in the file)
  double AA = 0.0, BB = 0.0;  // wind function AA + BB WS of evaporation and conduction
  std::array<int, n_met_series> met_id{};  // time-value functions of CC Tair TDew Pair WS Solar; <= 0 none
  std::vector<InitialTemperaturePoint> initial_point;  // np of them

  // ---- per cell, cell c at entry_of(c) ----
  std::vector<int> cell_shade_point;  // the shade point (1-based) nearest the cell; empty without shade points
  std::vector<double> bed_temp_top;   // temperature of the upper bed layer [C]
  std::vector<double> bed_temp_deep;  // temperature of the lower bed layer [C]
};

struct CaseData {
  std::string file_name;        // the case file
  long long file_bytes = 0;     // its size in bytes, the bound of every table length it gives
  std::string casename;         // case name, prefix of every output file
  int casename_len = 0;
  int line_no = 0;              // lines of the case file read so far
  std::string label;            // last label line read
  std::string reader = "read_input1.f90";  // pass named when a record does not read
  std::string ic_restart_file;  // restart file of an initial condition (init_method 3)
  std::string zero_file;        // restart file of the bed ZEROing of a mobile-bed run
  int watershed_exit_cell = 0;  // first field of the watershed outlet record
  int written_erosion = 0;      // MOD_EROSION as the case file gives it, before the flow-only override

  // Record tables: record k, numbered from 1 as the case file counts them, at entry_of(k) =
  // k-1 (pool_data.hpp); the same for the output positions and the user times.
  std::vector<ZtbData> ztb_data;
  std::vector<ManningZone> manning_zone;
  std::vector<InletQ> inlet_q;
  std::vector<double> inlet_profile;  // V-Dis 4 weight of each LMDOT pair: RBND(NVU) of its face as read
  // Watershed erosion: the suspended sediment [m] of class k entering through boundary row b
  // at (k - 1) + MSED_NFRACT (b - 1), as the case file gives it (0 where it gives none)
  std::vector<double> sediment_inflow;
  std::vector<BdBudget> bd_budget;
  std::vector<ExitCr> exit_cr;
  std::vector<ExitNormal> exit_normal;
  std::vector<InitZone> init_zone;
  std::vector<RainGauge> rain_gauge;
  std::vector<LanduseClass> landuse_class;
  std::vector<SoilType> soil_type;
  std::vector<HydroGPoint> HydroG;
  std::vector<MonitorPoint> monitor_point;
  std::vector<MonitorLine> monitor_line;
  std::vector<MassZone> mass_zone;
  std::vector<Drawdown> drawdown;
  std::vector<ExitSpecial> exit_special;
  std::vector<double> user_times;  // user output times [s]
  std::vector<int> user_done;      // 1 once the output of that time is written
  std::vector<double> sc_volume, sc_wse, sc_area;  // storage-capacity curve [m3, m, m2]
  std::vector<double> dc_q, dc_wse;                // discharge-capacity curve [m3/s, m]
  WaveParams wave;

  // ---- second pass ----
  int init_wse_unit = 0;       // 0 metre, 1 foot: unit of the initial water-surface file
  std::string init_wse_file;   // initial water-surface file (|init_method| = 4)
  std::vector<ChanLink> CHAN_NLINK;          // links of the channel network
  std::vector<ChanNodeProp> CHAN_NODE_PROP;  // node records, record k at entry k-1
  std::vector<int> overbank;   // overbank cells
  std::vector<OutputVariable> output_variable_table;  // 40 positions
  int n_output_variables = 0;  // selected output variables
  double Time_start = 0.0, Time_end = 0.0;  // window of the maximum-value file [s]
  int mod_WQ = 0;                           // > 0 water-quality coupling files
  double wq_time_duration = 0.0;            // interval of the coupling files [h]
  WindRecord wind;
  std::vector<double> rain_time, rain_int;  // per (gauge, point), gauge fastest: time [s], intensity [m/s]

  // ---- habitat module ----
  int panel_zero_shift = 0;  // 1: panel materials start at 0 and are shifted by one
  std::array<HabitatLine, 3> habitat_line;  // first three nodestrings of a mode-4 2DM file

  // ---- temperature module ----
  TemperatureBlock temperature;
};

inline CaseData case_data;

}  // namespace sol
