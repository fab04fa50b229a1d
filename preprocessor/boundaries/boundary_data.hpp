// Boundary data of the preprocessor: what the boundary dialogue of a nodestring mesh stores
// per nodestring (type code, monitor and exit lines, discharge and water-surface records,
// exit parameters, labelled and bank lines), the structure-zone mark of every cell and the
// discharge-face list of the case file. Values are SI (m, m3/s, s). One instance, `pre::bnd`,
// lives for the whole run. Tables keep the system's 1-based numbering (entry 0 unused).
#pragma once
#include <string>
#include <vector>

#include "preprocessor/core/time_series.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

inline constexpr int max_lines = 99;              // monitor and exit lines together
inline constexpr int max_line_faces = 500;        // segments of one monitor or exit line
inline constexpr int max_inlets = 500;            // discharge boundaries (INLET_Q records)
inline constexpr int max_bcdata = 100;            // labelled (BCDATA) nodestrings
inline constexpr int max_exit_q_special = 20;     // gated and special discharge exits
inline constexpr int max_ztb = 10;                // zero-thickness gates
inline constexpr int max_bank_lines = 100;        // bank lines of bank option 1
inline constexpr int max_bank_profiles = 500;     // BANK_PROF nodestrings
inline constexpr int max_discharge_faces = 5000;  // entries (two per face) of the discharge-face list
inline constexpr int no_face = -99999999;         // Face_ID of a line segment without a mesh face
inline constexpr int max_sed_inlets = 100;        // inflow boundaries with sediment rates

// A monitor line (Flag 0) or an exit line (Flag 1).
struct PrtLine {
  int Nface = 0;             // segments (node count - 1)
  int Flag = 0;              // 0 monitor line, 1 exit
  int ID = 0;                // nodestring id (ZANGEOM monitor string number for those strings)
  std::vector<int> Face_ID;  // per segment j (entry j): +f along face f, -f against it, no_face
  std::vector<int> nodes;    // node ids in line order, node k at entry k
};

// A boundary with a discharge: inlets, in-out boundaries and the discharge exits.
struct InletQ {
  int ID_TS_Q = 0;       // time-value function of a discharge series (negative in quasi-unsteady runs); 0 none
  int t_series = 0;      // time-value function of the inflow temperature; -9999 for discharge exits with temperature on
  int ID_FUNC = 0;       // general function of a discharge rating curve (water surface [m], discharge [m3/s]); 0 none
  int ID_monitor = 0;    // nodestring id of the monitor line whose water surface drives the rating curve; 0 local
  int v_dist = 3;        // velocity distribution along the inlet: 1 velocity, 2 v*h, 3 conveyance, 4 profile
  int weir = 0;          // 0; -1 weir form; 1 weir form with total head
  double Q = 0.0;        // constant discharge [m3/s]: inflow positive, discharge exits negative
  double t_value = 0.0;  // constant inflow temperature [deg C]
  double ZC = 0.0;       // weir crest elevation [m] (weir form)
  double LW = 0.0;       // weir length [m]
  double CW = 0.0;       // weir discharge coefficient
};

// The sediment inflow of an inflow boundary.
struct SedInlet {
  // 0 constant rates, 1 CAPACITY (the solver's capacity formula), 2 time-series file, 3
  // rating-curve file; -2 and -3 for files that declare DIFFERENT_SIZE_CLASSES
  int BC_TYPE = 0;
  std::string fname;          // the file of BC_TYPE 2, 3, -2, -3 (read by the solver)
  int UNIT = 1;               // unit of the file: 1 SI, 2 EN; 1 for constants and CAPACITY
  std::vector<double> rates;  // constant rate of size class i at entry i [m3/s]
};

// A boundary face of a sediment inlet.
struct QsBdf {
  int ID_BDF = 0;     // its boundary-face row
  int ID_qs_nbd = 0;  // its sediment inlet, 1..qs_nbd
};

// A water-surface boundary whose value comes from a file.
struct Tdbc {
  int IDBD = 0;    // boundary number
  int IVAR = 0;    // -999 time series; rating curve: -1 local discharge, 0 first INLET-Q, > 0 that monitor line
  int ID_TVF = 0;  // time-value function (series) or general function (rating curve, discharge -> water surface)
};

// A normal-depth exit (EXIT-ND) or an EXIT-RIO.
struct ExitNormal {
  int IDBD = 0;           // boundary number; negative for EXIT-RIO
  int MONITOR = 0;        // EXIT-ND: 0 discharge of the first INLET-Q, > 0 of that monitor line, < 0 local
  double BEDSLOPE = 0.0;  // bed slope at the exit, 0 to 0.5
  double WSE_MIN = -1.0;  // lowest water surface expected at the exit [m]; -1 when not given
};

// A gated or special discharge exit.
struct ExitQSpecial {
  int type = 0;                                                // 2 EXIT-Q-SPECIAL, 3 EXIT-Q-GATE
  int inlet = 0;                                               // its INLET_Q record
  int HEAD = 0;                                                // 1: total head upstream (weir form)
  double Z_base = 0.0, Z_top = 0.0, Z_min = 0.0, Z_max = 0.0;  // sill, top, multiplier range [m]
  double Multiplier = 0.0, Exponent = 0.0;                     // sluicing of sediment through the gate
  double weir_coef = 0.0, weir_length = 0.0;                   // weir form: coefficient, length [m]
};

// A critical-depth exit (EXIT-CR) of a boundary line.
struct ExitCr {
  int IDBD = 0;        // boundary number: the line's position among the boundary lines
  double HLOSS = 0.0;  // head-loss coefficient, 1.1 to 2.0
  double SLOPE = 0.0;  // bed slope at the exit, 0 to 0.5
};

// A gate on a zero-thickness line inside the mesh (GATE-ZERO).
struct ZtbRecord {
  int NP = 0;                     // nodes of the line
  int TYPE = 0;                   // 1 table (Qmax, WSE, file), 2 free, 3 full, 4 partial, 5 automatic
  double Qmax = 0.0, WSE = 0.0;   // type 1: largest discharge [m3/s] and water surface [m]
  std::string fname = "NO_FILE";  // type 1: the gate table file
  std::vector<int> nodes;         // node ids in nodestring order, node k at entry k
  // gate formula Q = C W B^BE T^TE H^HE sqrt(2g), values as entered (W, B, T in feet)
  double C = 0.0, W = 0.0, B = 0.0, BE = 0.0, T = 0.0, TE = 0.0, HE = 0.0;
};

inline constexpr int itvf_weir = -10;      // ITVF of an internal structure on a weir equation
inline constexpr int itvf_crossing = -30;  // ITVF of an internal structure on an HY-8 crossing

// An internal boundary through which water leaves or enters the domain (INTERNAL), or one
// side of a merged internal link.
struct InternalStructure {
  int Npoint = 0;          // nodes of the line
  int ITVF = -1;           // 0 constant Q, > 0 time-value function of Q, -10 weir, -30 HY-8 crossing, -1 rating curve
  int IB_ID = 0;           // paired entry of a link: -(k+1) on a weir withdrawal k, k on the release after it
  int HEAD = 0;            // 1: the weir uses total head
  int ID_FUNC = 0;         // general function of a rating curve
  int ID_monitor = 0;      // monitor line of a rating curve (a nodestring id), 0 local
  std::vector<int> nodes;  // node ids, node k at entry k
  double Q = 0.0;          // constant discharge [m3/s]: positive withdrawal, negative addition
  double ZC = 0.0, LW = 0.0, CW = 0.0;  // weir crest elevation [m], length [m], coefficient
  double a = 1.0, b = 1.5;              // submergence parameters
  double Time_lag = 0.0, Multiplier = 0.0;
  double VX = 0.0, VY = 0.0;  // direction of the downstream velocity
  BcDataLists bcdata;
  CrestProfile crest;
  std::string crossing_name;  // HY-8 crossing of a link, up to 36 characters
};

// The cell where a watershed drains into its channel.
struct ExitCell {
  int i = 0, j = 0;  // raster column and row
  int ij = 0;        // cell (other meshes)
};

struct BoundaryData {
  int BD_ID = 0;          // boundary numbers given so far (flow-boundary nodestrings)
  int n_nodestrings = 0;  // nodestrings of the mesh when the boundary dialogue started
  std::vector<PatchRecord> bnd_patch = std::vector<PatchRecord>(MAXBOD + 1);  // by boundary id 0..500
  // boundary lines of the meshes that take them: the id of line n at entry n (n = 1..Nbound)
  std::vector<int> bd_id_list = std::vector<int>(1);
  // block interfaces: pairs 1..n_patch_pairs; block_face_lines is set by a BLOCK-FACE
  // boundary line, which makes the output section ask the pairs even on a one-block mesh
  int n_patch_pairs = 0;
  std::vector<PatchPair> patch_pairs = std::vector<PatchPair>(max_patch_pairs + 1);
  bool block_face_lines = false;
  int sd_profile_flag = 0;  // 1 when a discharge boundary line asks for the SD distribution (pf_plane)
  // time-value functions (entry n): a discharge boundary line takes its discharge from it;
  // its values were turned into SI units by a boundary line; the same for general functions
  std::vector<char> tvf_used = std::vector<char>(max_tvf + 1);
  std::vector<char> tvf_in_si = std::vector<char>(max_tvf + 1);
  std::vector<char> func_in_si = std::vector<char>(max_func + 1);
  std::vector<int> bd_of_string = std::vector<int>(MAXBOD + 1);    // boundary number of each nodestring, 0 none
  std::vector<int> line_of_string = std::vector<int>(MAXBOD + 1);  // prt_line record of each nodestring, 0 none
  int Nrough = 0;                                                  // wall-roughness answers accepted
  ExitCell exit;                                                   // watershed exit cell
  double exit_slope = 0.0;                                         // slope of the overland exit patch (RASTER)

  std::vector<PrtLine> prt_line = std::vector<PrtLine>(1);  // line k at entry k; count pd.prt.nline

  int N_inletQ = 0;
  std::vector<InletQ> INLET_Q = std::vector<InletQ>(1);
  std::vector<int> inlet_of_id = std::vector<int>(MAXBOD + 1);  // INLET_Q record of each boundary number
  int N_tdbc = 0;
  std::vector<Tdbc> Ltdbc = std::vector<Tdbc>(1);
  int n_EXIT_NORMAL = 0;
  std::vector<ExitNormal> exit_normal = std::vector<ExitNormal>(1);
  int n_exitQ_special = 0;
  std::vector<ExitQSpecial> exitQ_special = std::vector<ExitQSpecial>(1);
  int n_EXIT_CR = 0;
  std::vector<ExitCr> exit_cr_table = std::vector<ExitCr>(1);

  int n_bank_line = 0;
  std::vector<int> bank_line_ns = std::vector<int>(1);  // nodestring of each BANK line, in the order met
  int n_bank_prof = 0;
  std::vector<int> bank_prof_ns = std::vector<int>(1);

  int NZTB = 0;  // zero-thickness gates
  std::vector<ZtbRecord> ZTB = std::vector<ZtbRecord>(1);
  int N_INTERNAL = 0;  // internal structures: INTERNAL nodestrings, then two per merged link
  std::vector<InternalStructure> internal_list = std::vector<InternalStructure>(1);
  int N_BD_having_FixedValues = 0;  // inflow boundaries with water-quality values
  // water-quality boundary number (1..N_BD_having_FixedValues) of each boundary number, 0 none
  std::vector<int> wq_boundary_of_id = std::vector<int>(MAXBOD + 1);

  int qs_nbd = 0;  // inflow boundaries with sediment rates
  std::vector<SedInlet> qs_bd = std::vector<SedInlet>(1);
  int qs_nbdf = 0;  // boundary faces of the sediment inlets
  std::vector<QsBdf> qs_bdf = std::vector<QsBdf>(1);  // face k at entry k
  int n_tvf = 0, size_tvf = 0;    // sediment time-series columns (one per size class) and their values
  int n_func = 0, size_func = 0;  // the same for sediment rating curves

  std::vector<int> structure_zone;  // per cell: the structure whose zone holds it, 0 none

  int N_Qbdf = 0;          // discharge faces
  std::vector<int> LQBDF;  // per discharge face: boundary-face row and INLET_Q record
};

inline BoundaryData bnd;

// The prt_line record that a reference to a line names (a nodestring id, or the monitor
// string number of a ZANGEOM mesh that has monitor strings); 0 when it names no line.
int line_of_reference(int ref);

}  // namespace pre
