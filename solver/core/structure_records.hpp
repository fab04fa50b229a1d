// Structure records as the case file gives them: pressure zones, internal structures, weirs,
// gates, culverts, HY-8 crossings and obstructions, the HY-8 crossing tables and the names of
// the HY-8 and ceiling files. The case-file reader fills them; the structures set-up and the
// per-step structure routines add their own fields. Every numeric field starts at 0; record k
// (from 1) of a table is at entry_of(k) = k-1. One instance, `sol::structures`, lives for the
// whole run. SI units (m, m2, m3/s).
#pragma once
#include <string>
#include <vector>

namespace sol {

inline constexpr int max_structure_nodes = 500;  // nodes of one structure node list
inline constexpr std::size_t crossing_name_length = 36;
inline constexpr double hy8_no_level = -1e10;  // a previous crossing level of a new run [m]
inline constexpr int gate_over_sill = 1, gate_under_lip = 2;  // the two laws of a formula gate

// Upstream and downstream nodestrings of a structure (mesh vertex ids, in string order).
struct StructureNodes {
  int Number_of_Nodes_Upstream = 0;
  int Number_of_Nodes_Downstream = 0;
  std::vector<int> Node_List_Up, Node_List_Dn;
};

// Optional nodestrings on which a structure measures its side levels (vertex ids).
struct Bcdata {
  int N_Up = 0, N_Dn = 0;
  std::vector<int> BCDATA_Up, BCDATA_Dn;
};

// A structure's law within an outer iteration, as the water-surface correction takes it:
// the discharge the law gives at the levels the iteration started from, its slopes with the
// two side levels, and the cells (with weights) whose levels make up each side level, so
// that the discharge at the levels of every correction pass is Q + dQ_up (H_up - H_up0) -
// dQ_dn (H_dn - H_dn0). The discharge is shared among the faces of each chain in the
// proportions share_up and share_dn (row k of a chain at entry k, the withdrawal's wet faces
// by flow area, the receiving faces by flow area, each chain's shares summing to 1).
// Set up by structure_init, renewed by structure_flux in every outer iteration; a weir or
// crossing withdrawal of the internal records keeps one too (LinkData::law), which
// link_flux renews, its shares unused.
inline constexpr double no_zero_level = -1e300;  // a law whose level of no flow is not known

struct StructureCoupling {
  double Q = 0.0;      // the law at H_up0, H_dn0 [m3/s], positive downstream
  double H_zero = no_zero_level;  // the level at which the law passes nothing (a radial gate's sill) [m]
  // the law taken along the powers of its head and level difference (a weir, a weir link, a
  // radial gate), else along its tangent (a sluice gate, a culvert, a crossing)
  bool powers = false;
  double dQ_up = 0.0;  // its slope with the upstream level [m2/s], at least 0
  double dQ_dn = 0.0;  // minus its slope with the downstream level [m2/s], at least 0
  double H_up0 = 0.0, H_dn0 = 0.0;  // the weighted levels of the side cells then [m]
  bool backflow = false;  // the law may pass water upstream
  int n_up = 0, n_dn = 0;  // cells of the upstream and the downstream level
  std::vector<int> cell_up, cell_dn;
  std::vector<double> weight_up, weight_dn;  // each side's weights sum to 1
  std::vector<double> share_up, share_dn;
  double Q_faces = 0.0;  // what the faces carry after the last correction pass [m3/s]
  // the slopes the diagonal of the correction takes at the levels of the last pass [m2/s]
  double slope_up = 0.0, slope_dn = 0.0;
};

// What the set-up and the per-step routines add to a weir, gate, culvert or HY-8 record:
// the boundary-face rows of its two nodestrings and the discharge it carries.
struct StructureFaces {
  // entry k (from 0) is the LBND row of the face between vertices k+1 and k+2 of the string
  std::vector<int> IBDF_Up, IBDF_Dn;
  int DN_EXTERNAL = 0;       // 1: the downstream string lies on the outer edge of the mesh
  // stored discharge [m3/s], positive from upstream to downstream: what the faces passed in
  // the last step, relaxed with the value before; the faces carry it as the next step starts
  double Q_Structure = 0.0;
  StructureCoupling law;
};

// Crest profile along a weir: NP_CREST points of distance d and crest elevation Zcrest [m].
struct CrestProfile {
  int NP_CREST = 0;
  std::vector<double> d, Zcrest;
};

struct PressData {
  int TYPE = 0;        // ceiling kind: 1 FLAT, 2 PARA (3 2DM, 4 REZIDUZIVU from a ceiling file)
  StructureNodes nodes;  // read only for zones given by nodestrings (N_PRESS > 0)
  int ID_Monitor = 0;  // monitor line of the overflow withdrawal
  int HEAD = 0;        // 1: the overflow weir uses the total head
  double ZC1 = 0.0, ZC2 = 0.0;  // ceiling elevations [m]
  double Manning = 0.0;         // Manning n of the ceiling
  double ceiling_friction = 0.0;  // added to the bed n^2 of a pressurised cell, set at set-up
  double Ztop = 0.0;            // overflow crest [m]; below -998.9 no overflow weir
  double LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // overflow weir width [m], coefficient, exponents
  double VX = 0.0, VY = 0.0;    // direction of the released water
  Bcdata bcdata;
  CrestProfile crest;
};

struct LinkData {
  int Npoint = 0;      // nodes of the record's nodestring
  int ITVF = 0;        // > 0 time-value function of Q; 0 constant; -10 weir; -20 overflow; -30 HY-8
  int IB_ID = 0;       // > 0 the withdrawal record this release record belongs to
  int HEAD = 0;        // 1: levels are energy levels
  int ID_FUNC = 0;     // rating curve (general function) of the discharge
  int ID_monitor = 0;  // monitor line of a rating curve
  double Q = 0.0;      // discharge [m3/s], positive out of the mesh
  double Time_lag = 0.0;    // lag of a release record [s]
  double Multiplier = 0.0;  // lag-history sampling of a withdrawal record
  double ZC = 0.0, LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // weir of ITVF -10
  std::string CROSSING_NAME;  // HY-8 crossing of ITVF -30, upper case
  int table_index = 0;        // its table in hy8_tables, set by read_hy8_tables
  std::vector<int> Node_List;  // the record's nodestring (vertex ids)
  double VX = 0.0, VY = 0.0;  // direction of the released water
  Bcdata bcdata;  // after set-up entry i (from 0) of a list of n holds the face of nodes i+1, i+2
  CrestProfile crest;
  // Set up from Node_List: entry i (from 0) belongs to the segment from node i+1 to node i+2.
  std::vector<int> IFACE;      // its face
  std::vector<int> ICELL;      // the cell on the side the record acts on
  std::vector<int> face_slot;  // the slot of IFACE among ICELL's faces (LCLFC2), which indexes LOUT
  std::vector<double> share;   // water the face's cell gained from the record in the last correction [m3/s]
  // A weir or crossing withdrawal: its law within the outer iteration (up: its own string's
  // cells, dn: those of the string that gives its downstream level), taken once `coupled`.
  StructureCoupling law;
  bool coupled = false;
  // A withdrawal: the record that gives its water back within the step (0: none, or one
  // after a lag); the sediment and heat of that water go with it.
  int release = 0;
};

// The discharges a withdrawal record passed, kept for the release that gives them back
// after its lag: T(1..count) [s] and Qh(1..count) [m3/s].
inline constexpr int max_lag_points = 100000;
struct LagHistory {
  int count = 0;
  std::vector<double> T, Qh;
};

struct WeirData {
  StructureNodes nodes;
  StructureFaces faces;
  int HEAD = 0;  // 1: side levels include the velocity head
  double Zc = 0.0, Lw = 0.0, Cw = 0.0, a = 0.0, b = 0.0;  // crest [m], length [m], coefficient, exponents
  double ZD = 0.0;  // imposed downstream water surface [m]; <= -998.99 not given
  double VX = 0.0, VY = 0.0;  // direction of the released water
  Bcdata bcdata;  // after set-up entry k (from 0) of a list of n holds the face of vertices k+1, k+2
  CrestProfile crest;
};

struct GateData {
  StructureNodes nodes;
  StructureFaces faces;
  int HEAD = 0;  // 1: side levels include the velocity head
  int ID_FUNC = 0;  // general function of the discharge
  double ZC = 0.0, ZH = 0.0;  // crest and opening height [m]
  double Cgc = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // gate and weir coefficients, submergence exponents
  double LW = 0.0;  // gate width [m]
  double ZD = 0.0;  // imposed downstream level [m]; <= -998.99 not given
  double VX = 0.0, VY = 0.0;  // direction of the released water
  Bcdata bcdata;
  int regime = 0;  // the law last used: 0 none yet, gate_over_sill or gate_under_lip
};

struct CulvData {
  StructureNodes nodes;
  StructureFaces faces;
  int HEAD = 0;  // 1: side levels include the velocity head
  double Nc = 0.0;    // number of barrels
  double Ac = 0.0;    // full area of one barrel [m2]
  double ZI = 0.0;    // entrance invert [m]
  double Dc = 0.0;    // barrel height [m]
  double Slp = 0.0;   // barrel slope
  double m_in = 0.0;  // slope coefficient of the submerged inlet equation
  double K_p = 0.0, M = 0.0;  // unsubmerged inlet-control factor and exponent
  double C_p = 0.0, Y = 0.0;  // submerged inlet-control factor and constant
  double Ke = 0.0;    // entrance loss coefficient
  double nc = 0.0;    // Manning n of the barrel
  double Lc = 0.0;    // barrel length [m]
  double Rc = 0.0;    // hydraulic radius of the full barrel [m]
  double ZD = 0.0;    // imposed downstream level [m]; <= -998.99 not given
  double Ztop = 0.0, LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // overtopping weir: crest [m], length [m], coefficient, exponents
  double VX = 0.0, VY = 0.0;  // direction of the released water
  Bcdata bcdata;
  CrestProfile crest;
};

// What a crossing of the live culvert program knows between its requests, one a step: the
// answer of this step with the levels asked at, the last answer its slopes were fitted to,
// and the slopes [m2/s], both at least 0 (dQ_dn is minus the slope with the tailwater).
struct Hy8Answers {
  int step = 0;  // the step of the last request; 0 none yet
  double Q = 0.0, H_up = 0.0, H_dn = 0.0;
  bool fitted = false;  // an answer the slopes were fitted to
  double Q_fit = 0.0, H_up_fit = 0.0, H_dn_fit = 0.0;
  double dQ_up = 0.0, dQ_dn = 0.0;
};

struct Hy8Data {
  double WSE_DN = 0.0;  // imposed downstream level [m]
  std::string UNIT;     // unit word given with WSE_DN (2 characters), kept only
  std::string CROSSING_ID;  // crossing name, upper case
  StructureNodes nodes;
  StructureFaces faces;
  int HEAD = 0;  // 1: side levels include the velocity head
  double VX = 0.0, VY = 0.0;  // direction of the released water
  Bcdata bcdata;
  int table_index = 0;  // its table in hy8_tables, set by read_hy8_tables
  // levels the last step left [m], which the restart file keeps; at or below -99998 none
  double H_up_previous = hy8_no_level, H_dn_previous = hy8_no_level;
  Hy8Answers live;  // the live program's answers, continued between them by their slopes
};

struct ObstrData {
  int type = 0;          // 1 cylinder, 2 four-corner block
  double POROSITY = 0.0;  // fraction of voids, 0 to 1: the drag acts on 1 - POROSITY
  double Xc = 0.0, Yc = 0.0, Radius = 0.0;  // cylinder [m]
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0, X3 = 0.0, Y3 = 0.0, X4 = 0.0, Y4 = 0.0;  // block corners [m]
  double Z_bot = 0.0, Height = 0.0;  // [m]
  double CD = 0.0;                   // drag coefficient
  double F = 0.0;  // submerged frontal area across the flow [m2], each outer iteration
  double A = 0.0;  // area of the covered cells [m2], each outer iteration
};

// One table of an HY-8 crossing, rows by columns, row-major; row 1 holds discharges [m3/s],
// column 1 levels [m]. at(i, j) is row i, column j, both counted from 1.
struct Hy8Table {
  int rows = 0, cols = 0;
  std::vector<double> value;
  double& at(int i, int j) { return value[static_cast<std::size_t>((i - 1) * cols + (j - 1))]; }
};

struct Hy8Tables {
  Hy8Table forward;  // flow from upstream to downstream
  Hy8Table reverse;  // flow back
};

struct StructureRecords {
  std::vector<PressData> press_data;
  std::vector<LinkData> link_data;
  std::vector<WeirData> weir_data;
  std::vector<GateData> gate_data;
  std::vector<CulvData> culv_data;
  std::vector<Hy8Data> hy8_data;
  std::vector<ObstrData> obstr_data;
  std::vector<Hy8Tables> hy8_tables;  // one per crossing of the HY-8 table file, in file order
  std::string hy8_table_file;  // HY-8 table or project file, quotes included
  std::string hy8_exe;         // location of the HY-8 program, quotes included
  std::string ceiling_file;    // ceiling file of pressure zones (N_PRESS < 0)
  // water that left the mesh through structures whose downstream string is on its outer
  // edge since the start of the run [m3]
  double external_volume = 0.0;
  // lag histories of the lagged releases, in record order
  int structure_internal_n_qfile = 0;
  std::vector<LagHistory> lag_history;
  double internal_rate = 0.0;    // net discharge the internal records take out of the mesh now [m3/s]
  // The cells the internal records act on, ascending, once each (set up with the records),
  // and the water each gains from them in the last correction [m3/s], negative when taken.
  std::vector<int> share_cells;
  std::vector<double> share_gain;
  double internal_volume = 0.0;  // and the net water they took since the start of the run [m3]
  // The law of every internal gate at the levels of the outer iteration's start, used while a
  // radial gate acts: cells and weights of its two levels (the side-1 and side-2 cells of its
  // wet faces, equally weighted), the faces' shares of the discharge (side-1 rows, in order).
  std::vector<StructureCoupling> ztb_law;
};

inline StructureRecords structures;

// f(nodes, faces) for every weir, gate, culvert and HY-8 crossing, in that order.
template <class F>
void for_each_in_stream(F&& f) {
  for (WeirData& r : structures.weir_data) f(r.nodes, r.faces);
  for (GateData& r : structures.gate_data) f(r.nodes, r.faces);
  for (CulvData& r : structures.culv_data) f(r.nodes, r.faces);
  for (Hy8Data& r : structures.hy8_data) f(r.nodes, r.faces);
}

}  // namespace sol
