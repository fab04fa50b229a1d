// The sediment module: the counts and switches of the sediment block, the size classes, the
// layered bed of every cell, the transport state of cells and faces, the inlet records, the
// set-up records and the sediment time-value tables, in one instance `sol::sed` that lives
// for the whole run. Arrays are indexed (cell or face, layer, size class), each from 1, the
// first index fastest; Table2 and Table3 view them so. SI units (m, s, kg/m3, diameters in m).
// The parameter-list switches of the sediment step live in the run data (`run.SIGS`, ...),
// as do the quasi-unsteady interval (`run.quasi_uns_time_interval`), ZEROing
// (`run.bed_zeroing`), the print interval (`run.itime_freq_sed`) and the sub-step count
// (`run.sed_step_count`).
#pragma once
#include <array>
#include <cassert>
#include <span>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/zeroed_pages.hpp"

namespace sol {

inline constexpr int max_sed_classes = 20;     // size classes of a bed-zone record
inline constexpr int max_bed_layers = 10;      // bed layers of a cell, the active layer included
inline constexpr int max_series_classes = 50;  // classes of the inlet records and time-series files
inline constexpr int n_cap_params = 4;         // formula-specific capacity parameters
inline constexpr int max_implicit_land_classes = 3;  // classes of watershed erosion with MOD_SOLVER 2

// An (n1, n2) array stored first index fastest, both indices from 1.
template <class T>
struct Table2 {
  T* first = nullptr;
  int n1 = 0, n2 = 0;

  Table2() = default;
  Table2(T* data, int rows, int columns) : first(data), n1(rows), n2(columns) {}
  template <class U>
  Table2(const Table2<U>& other) : first(other.first), n1(other.n1), n2(other.n2) {}

  T& operator()(int i, int j) const {
    assert(i >= 1 && i <= n1 && j >= 1 && j <= n2);
    return first[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n1) * static_cast<std::size_t>(j - 1)];
  }
  // Column j: entries (1..n1, j).
  OneBased<T> column(int j) const {
    assert(j >= 1 && j <= n2);
    return std::span<T>(first + static_cast<std::size_t>(n1) * static_cast<std::size_t>(j - 1),
                        static_cast<std::size_t>(n1));
  }
  bool empty() const { return first == nullptr || n1 == 0 || n2 == 0; }
};

// An (n1, n2, n3) array stored first index fastest, all indices from 1.
template <class T>
struct Table3 {
  T* first = nullptr;
  int n1 = 0, n2 = 0, n3 = 0;

  Table3() = default;
  Table3(T* data, int d1, int d2, int d3) : first(data), n1(d1), n2(d2), n3(d3) {}
  template <class U>
  Table3(const Table3<U>& other) : first(other.first), n1(other.n1), n2(other.n2), n3(other.n3) {}

  T& operator()(int i, int j, int k) const {
    assert(i >= 1 && i <= n1 && j >= 1 && j <= n2 && k >= 1 && k <= n3);
    const std::size_t a = static_cast<std::size_t>(n1), b = static_cast<std::size_t>(n2);
    return first[static_cast<std::size_t>(i - 1) + a * (static_cast<std::size_t>(j - 1) + b * static_cast<std::size_t>(k - 1))];
  }
  bool empty() const { return first == nullptr || n1 == 0 || n2 == 0 || n3 == 0; }
};

// A bed gradation zone (soil type) as the sediment block gives it; layer l and class k (both
// from 1) at entry_of(l) and entry_of(k).
struct BedZone {
  int nlay = 0;  // layers of the zone, the active layer included; -1: a fixed bed
  std::array<double, max_bed_layers> thickness{};     // [m], layers 2..nlay
  std::array<int, max_bed_layers> cohesive_type_id{};  // cohesive type of the layer, 0 none
  std::array<std::string, max_bed_layers> file_name;   // gradation data file of the layer
  std::array<std::array<double, max_sed_classes>, max_bed_layers> composition{};  // volume fraction
};

// A dataset of layer thickness over the mesh (an SMS 2DM file).
struct ThickDataset {
  std::string file_name;
  int zone_id = 0, layer_id = 0, option = 0;  // option 1: Z is the thickness, 2: Z is the layer's bottom
  double GSCALE = 1.0;                        // coordinate factor of the file
};

// A cohesive sediment type.
struct CohesiveProp {
  double DEN_dry = 0.0;     // dry bulk density [kg/m3]
  int Func_ID_FV = 0;       // fall velocity: >= 1 a sediment general function, -999 none, else the four points
  std::array<double, 4> FV_conc{}, FV_Vel{};  // fall-velocity curve: concentration [g/l], velocity [mm/s]
  int Func_ID_Ero = 0;      // erosion: 0 the four-parameter law, else a general function of the case file
  double ss_es = 0.0, ss_em = 0.0, slope_s = 0.0, slope_m = 0.0, ss_df = 0.0, ss_dp = 0.0;
  double conc_eql = 0.0;    // equilibrium concentration (volume fraction)
};

// A sediment inlet: its boundary, condition and the rate or table of each class.
struct QsBc {
  int BD_ID = 0;  // boundary id
  int type = 0;   // 0 constant, 1 capacity, 2 time series, 3 rating curve (its absolute value)
  bool own_classes = false;  // a file of its own size classes (BC_TYPE -2, -3), mapped onto the model's
  int unit = 1;   // 1 SI, 2 English
  std::array<int, max_series_classes> function{};  // time-value or rating-curve function of each class
  std::array<double, max_series_classes> rate{};   // sediment rate of each class [m3/s]
};

// The running state of a sediment inlet.
struct QsBcState {
  double Q = 0.0;             // inlet discharge [m3/s]
  double water_volume = 0.0;  // cumulative water volume [m3]
  std::array<double, max_series_classes> rate{};    // current sediment rate of each class [m3/s]
  std::array<double, max_series_classes> volume{};  // cumulative sediment volume of each class [m3]
};

// A boundary face of a sediment inlet.
struct QsBdf {
  int ID_BDF = 0;     // the face's row in LBND
  int ID_qs_nbd = 0;  // its inlet, 1..qs_nbd
};

// A sediment addition zone.
struct SedAddZone {
  int n_cells = 0;          // cells of the zone in sed_add_cells
  int ID_TVF = 0;           // its rate function in the sediment time-value tables
  double time_begin = 0.0;  // [s] first point of the rate series
  double time_end = 0.0;    // [s] last point of the rate series
  std::array<double, max_sed_classes> frac{};  // share of each class in the added sediment
};

// An erodible rock: model 1 (KOV) or 2 (STREAM-POWER); Kh holds Eh under model 2.
struct RockProp {
  double d_cover = 0.0;  // [m] sediment cover above which the rock does not erode
  double Kh = 0.0, Tau_cri = 0.0, Ka = 0.0, Young = 0.0, Tensile = 0.0;  // model 1 ([Pa], [MPa])
  double Alpha = 0.0, Beta = 0.0;  // model 2 exponents
  std::string Kh_file;             // model 2: one number or a mesh dataset file
};

struct SedimentData {
  // ---- extents the arrays were made with ----
  int ncell = 0, nface = 0, nbdf = 0;

  // ---- counts and switches of the sediment block ----
  int mod_fall_velocity = 0;   // 0 computed fall velocities, 1 user values user_fall_vel
  int mod_cohesive = 0;        // number of cohesive sediment types
  int ncls_cohesive = 0;       // leading cohesive classes: 1 when mod_cohesive > 0, else 0
  int mod_consolidation = 0;   // consolidation switch
  int mod_bedrock = 0;         // erodible rock: 0 none, 1 KOV, 2 STREAM-POWER
  int sed_nfract = 0;          // size classes, at most 20
  int nlay_max = 0;            // bed layers of the deepest cell, the active layer included, at most 10
  double dt_sed = 0.0;         // [s] sediment step of the quasi-unsteady mode
  double SPEC_GRAV = 0.0;      // specific gravity of the sediment
  double spec_grav_copy = 0.0;       // SPEC_GRAV as read, for the cohesive classes
  double sed_reduced_gravity = 0.0;  // [m/s2] (SPEC_GRAV - 1) 9.807
  double bank_dt_multiple = 0.0;     // bank step: multiple of DT, or inflow volume per bank step
  int bank_dt_mode = 0;              // 1 multiple of the flow step, 2 by inflow volume
  double bank_dt = 0.0;              // [s] bank time step
  double Rp_Grain = 0.0;             // grain-shear parameter of the capacity formulas
  int n_sediment_addition = 0, size_sediment_addition = 0;  // addition zones, their cells
  int n_bank_segment = 0, n_toe_node = 0, n_bank_deposition = 0;  // counts of the bank records
  int n_bank_type1 = 0, n_moving_mesh = 0;
  int qs_nbd = 0, qs_nbdf = 0;       // sediment inlets and their boundary faces
  int prt_npoint = 0;                // sediment monitor cells
  double time_start_sed = 0.0;       // [s] start of the sediment computation
  double sed_water_temp = 0.0;       // [C] water temperature of viscosity and fall velocity
  std::array<double, n_cap_params> cap_params{};  // formula-specific capacity parameters
  int mod_adap_lng = 0;              // adaptation-length method
  double lb_const = 0.0;             // [m] bed-load adaptation length
  int mod_alayer = 0;                // active-layer thickness: 1 nalt [m], 2 nalt d90
  double C_den_f = 0.0, C_den_e = 0.0, time_e = 0.0;  // consolidation parameters
  double consol_rate = 0.0;          // derived consolidation rate, 0 when not used
  int nsed_thickness_number = 0;     // thickness datasets
  int ZERO_NLayer = 0;               // deepest layer that ZEROing overwrites
  std::string zero_rst_name;         // restart file of ZEROing
  int sed_out_unit = 1;              // units of the sediment output files: 1 SI, 2 English
  int n_tvf = 0, size_tvf = 0;       // sediment time-value functions and their points
  int n_func = 0, size_func = 0;     // sediment general functions and their points

  // ---- reference diameter of the morphological printout (MOD_EROSION 1) ----
  int dmethod = 0;      // 0 diam_ref, 1 d50 of the active layer, 2 the diameter at fraction dmm
  double diam_ref = 0;  // [m]
  double dmm = 0;       // cumulative fraction (0..1)

  // ---- size classes, class k at entry_of(k) ----
  std::vector<double> DIAM_low, DIAM_upp;  // class bounds [m]
  std::vector<double> DIAM_medium;         // sqrt(DIAM_low DIAM_upp) [m]
  std::vector<double> DEN_Bulk;            // dry bulk density in the bed [kg/m3]
  std::vector<double> solid_fraction;      // 1 - porosity of the class
  std::vector<int> mod_sed_cap;            // capacity formula code; a first entry below 1: one per class
  std::vector<double> user_fall_vel;       // [m/s] user fall velocity; -998 or less: computed
  std::vector<int> class_transport_mode;   // transport mode of each class (mod_transport_mode -1)

  // ---- the bed; (NCELL, nlay_max, sed_nfract) unless said ----
  ZeroedVector<int> nlay;                    // (NCELL) layers of the cell; -1 a fixed bed
  ZeroedVector<double> P_bed, P_bed_old;     // volume fraction of each class in each layer
  ZeroedVector<double> bed_solid_fraction, bed_solid_fraction_old;  // 1 - porosity
  ZeroedVector<double> lay_thick;            // (NCELL, nlay_max) bulk layer thickness [m]
  std::vector<double> thik_al;              // (NCELL) solids of the active layer per bed area [m]
  std::vector<int> cohesive_type;           // (NCELL, 10) cohesive type of each layer, 0 none
  std::vector<int> CELL_SOIL;               // (NCELL) bed gradation zone of the cell
  ZeroedVector<double> dz_bed;               // (NCELL) solids exchanged in the sub-step [m], + erosion
  std::vector<double> ero_dep;              // (NCELL) cumulative bed change [m]

  // ---- transport of cells and faces; (NCELL, sed_nfract) unless said ----
  std::vector<double> sed_conc;      // volumetric suspended concentration
  std::vector<double> conc_tot;      // (NCELL) total concentration (turbidity current, kind 20)
  std::vector<double> sed_load;      // sediment in transport per bed area [m]
  std::vector<double> sed_load_old;  // sed_load at the start of the step [m]
  ZeroedVector<double> sed_capacity;  // [m2/s] capacity per unit width per unit share of the class
  ZeroedVector<double> fall_vel;      // [m/s] settling velocity
  ZeroedVector<double> susp_frac;     // share carried in suspension
  ZeroedVector<double> bed_exchange;  // [m] solids taken from the bed in the sub-step, + erosion
  ZeroedVector<double> bound_exchange;  // [m] solids the bound of the transport solve gave the load
                                        // (+, from the bed) or took from it (-, onto the bed)
  ZeroedVector<double> alphad, alphas;  // (NCELL) non-equilibrium deposition and erosion coefficients
  ZeroedVector<double> adapt_length;  // (NCELL) [m] adaptation length
  ZeroedVector<double> nalt;          // (NCELL) active-layer parameter of mod_alayer
  ZeroedVector<double> bedload_dir;   // (NFACE, sed_nfract) [rad] bed-load direction
  std::vector<double> qs_face;       // (NFACE, sed_nfract) face transport coefficient
  std::vector<double> qs_face_y;     // (NFACE, sed_nfract) its second component over overbank cells
  ZeroedVector<double> bdf_sed;       // (sed_nfract, NBDF): class k of boundary face f at (k, f)

  // ---- the sediment step's own arrays ----
  ZeroedVector<double> sed_vel_ratio;  // sediment over flow velocity
  ZeroedVector<double> slope_ratio;    // (NCELL) bed-slope factor of the capacity
  ZeroedVector<double> Ve, Vd;         // [m/s] erosion and deposition velocities
  std::vector<double> ressum1;        // (sed_nfract) residual of each class's concentration solution

  // ---- records, record k at entry_of(k) ----
  std::vector<BedZone> bed_zone;            // set-up only: freed by the bed set-up
  std::vector<ThickDataset> thick_dataset;  // nsed_thickness_number
  std::vector<CohesiveProp> cohesive_prop;  // mod_cohesive
  std::vector<QsBc> qs_bc;                  // qs_nbd
  std::vector<QsBcState> qs_bc_state;       // qs_nbd
  std::vector<QsBdf> qs_bdf;                // qs_nbdf
  std::vector<SedAddZone> sed_add_zone;     // n_sediment_addition
  std::vector<int> sed_add_cells;           // size_sediment_addition: the zones' cells, zone after zone
  std::vector<RockProp> rock_prop;          // one per erodible rock
  std::vector<int> prt_point;               // prt_npoint: cell of each sediment monitor point

  // ---- sediment time-value and general functions (function k: entries 3k-2..3k) ----
  std::vector<int> LTVF;               // first point, point count, type
  std::vector<double> TVFT, TVFY;      // [s] times and values
  std::vector<double> TVFY2;           // spline table of the time-value interpolation
  std::vector<int> LFUNC;              // first point, point count, fit code
  std::vector<double> XFUNC, YFUNC;    // x and y values

  // ---- land-surface sediment of watershed-erosion runs (MOD_EROSION 20) ----
  std::vector<double> cell_d50;        // (NCELL)
  std::vector<double> sed_dep, sed_ero;  // (NCELL, sed_nfract) accumulators
  std::vector<double> chan_sed_conc;   // (channel nodes, sed_nfract), the nodes running fastest

  // ---- run state of the sediment step ----
  double sed_time = 0.0;        // [s] time the sediment computation has reached
  double dt_sed_step = 0.0;     // [s] length of the current sub-step
  double sed_interval = 0.0;    // [s] length of the current call's interval
  int sed_step_count_rst = 0;   // sub-step count at which this run started
  int qs_unit_base = 0;         // inlet i's history file is on unit qs_unit_base + i; 0 before the first
  bool inlet_loads_unused_told = false;  // the equilibrium model has said it takes no inlet load
  double bank_next_time = 0.0;  // [s] time of the next bank step
  int sed_log_unit = zan::unit_summary;  // unit of the sediment messages: the run summary
};

inline SedimentData sed;

// Views of the module's arrays by their shapes.
template <class T, class A>
Table2<T> cell_class(std::vector<T, A>& a) {
  return {a.data(), sed.ncell, a.empty() ? 0 : sed.sed_nfract};
}
template <class T, class A>
Table2<const T> cell_class(const std::vector<T, A>& a) {
  return {a.data(), sed.ncell, a.empty() ? 0 : sed.sed_nfract};
}
template <class T, class A>
Table3<T> cell_layer_class(std::vector<T, A>& a) {
  return {a.data(), sed.ncell, sed.nlay_max, a.empty() ? 0 : sed.sed_nfract};
}
template <class T, class A>
Table3<const T> cell_layer_class(const std::vector<T, A>& a) {
  return {a.data(), sed.ncell, sed.nlay_max, a.empty() ? 0 : sed.sed_nfract};
}

// The class fractions of layer l of cell c, gathered from P_bed into `p`: its first
// sed_nfract entries.
inline std::span<const double> layer_fractions(int c, int l, std::array<double, max_sed_classes>& p) {
  const Table3<const double> P_bed = cell_layer_class(sed.P_bed);
  for (int k = 1; k <= sed.sed_nfract; ++k) p[entry_of(k)] = P_bed(c, l, k);
  return std::span<const double>(p.data(), static_cast<std::size_t>(sed.sed_nfract));
}

// Allocates the arrays of the mobile-bed kind: the size classes, the bed, the transport
// arrays of cells and faces, the inlet records (qs_nbd > 0), the time-value index and value
// tables (n_tvf > 0, size_tvf > 0), the general-function tables (n_func > 0, size_func > 1),
// the monitor cells (prt_npoint > 0), conc_tot (MOD_TURBIDITY > 0, zero) and the addition
// zones (n_sediment_addition >= 1), then the sediment step's own arrays; counts of 0 or less
// give arrays of no entries. Stores the counts in the module. Refuses more than 20 classes
// or 10 layers; an array group that cannot be made stops the run with its message and code.
void nsed_allocate(int NCELL, int NFACE, int NBDF, int nlay_max, int sed_nfract, int qs_nbd, int qs_nbdf, int n_tvf,
                   int size_tvf, int n_func, int size_func);

}  // namespace sol
