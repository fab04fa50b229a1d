// Structure data of the preprocessor: the structure counts that the boundary dialogue raises
// per typed nodestring and the structures section turns into structure counts, and one
// record per weir, gate, culvert, HY-8 crossing, pressure zone, internal link and flow
// obstruction, as the case-file writer passes them to the solver. Lengths and elevations
// are in metres, discharges in m3/s. Records are numbered from 1 within their kind (entry 0
// unused), and so are the node and point lists inside them.
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_structure_nodes = 500;  // nodes of one structure nodestring
inline constexpr int max_crest_points = 1000;    // points of one crest profile
inline constexpr int max_internal = 200;         // internal structures, links merged in

// The two nodestrings of a structure and the zone between them.
struct StructurePair {
  int Number_of_Nodes_Upstream = 0;    // nodes of the upstream nodestring
  int Number_of_Nodes_Downstream = 0;  // nodes of the downstream nodestring
  std::vector<int> nodes_up;           // upstream node ids in nodestring order, node k at entry k
  std::vector<int> nodes_dn;           // downstream node ids, the same way
  std::vector<int> zone_points;        // closed polygon around the zone (vertex ids), point k at entry k
};

// Additional boundary-data nodes of a structure (labelled BCDATA nodestrings).
struct BcDataLists {
  int N_Up = 0, N_Dn = 0;   // upstream and downstream node counts
  std::vector<int> up, dn;  // node ids, node k at entry k
};

// Crest elevation along a structure.
struct CrestProfile {
  int n = 0;                      // points, at most max_crest_points
  std::vector<double> d, Zcrest;  // distance along the crest (as entered) and crest elevation [m], point k at entry k
};

struct WeirRecord {
  StructurePair pair;
  int HEAD = 0;               // 1: total head upstream
  double Zc = 0.0, ZD = 0.0;  // crest elevation and imposed downstream water surface (-999 none) [m]
  double Lw = 0.0, Cw = 0.0;  // crest length [m] and discharge coefficient
  double a = 0.0, b = 0.0;    // submergence parameters
  double VX = 0.0, VY = 0.0;  // direction of the downstream velocity
  BcDataLists bcdata;
  CrestProfile crest;
};

struct GateRecord {
  StructurePair pair;
  int HEAD = 0;
  int ID_FUNC = 0;             // -10: a gate of geometry and coefficients; else the general function of its rating curve
  double ZC = 0.0, ZD = 0.0;   // sill elevation and imposed downstream water surface (-999 none) [m]
  double ZH = 0.0, LW = 0.0;   // height of the gate lip above the sill and gate width [m]
  double Cgc = 0.0, CW = 0.0;  // gate and weir discharge coefficients
  double a = 0.0, b = 0.0;
  double VX = 0.0, VY = 0.0;
  BcDataLists bcdata;
};

struct CulvertRecord {
  StructurePair pair;
  int HEAD = 0;
  double ZI = 0.0, ZD = 0.0;  // invert elevation and imposed downstream water surface (-999 none) [m]
  double Dc = 0.0, Lc = 0.0;  // barrel height and length [m]
  double Ac = 0.0, Rc = 0.0;  // barrel area [m2] and hydraulic radius [m]
  double Slp = 0.0;           // barrel slope
  double VX = 0.0, VY = 0.0;
  double Nc = 0.0;                                            // number of barrels
  double m_in = 0.0, K_p = 0.0, M = 0.0, C_p = 0.0, Y = 0.0;  // inlet-control coefficients
  double Ke = 0.0;                                            // entrance loss coefficient
  double nc = 0.0;                                            // Manning n of the barrel
  // overtopping weir: crest [m] (-999 none, 0 with a crest profile), deck width [m], coefficient, exponents
  double Ztop = 0.0, LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;
  BcDataLists bcdata;
  CrestProfile crest;
};

struct Hy8Record {
  StructurePair pair;
  int HEAD = 0;
  double WSE_DN = 0.0;        // downstream water surface [m]
  std::string UNIT;           // two characters: the unit system of the crossing
  std::string crossing_name;  // up to 36 characters
  double VX = 0.0, VY = 0.0;
  BcDataLists bcdata;
};

struct PressRecord {
  int TYPE = 1;  // 1 or 2
  StructurePair pair;
  int ID_Monitor = 0;  // monitor line downstream of the zone (a nodestring id), 0 none
  int HEAD = 0;
  double ZC1 = 0.0, ZC2 = 0.0;                              // ceiling elevations [m]
  double Manning = 0.0;                                     // Manning n of the ceiling
  double Ztop = 0.0, LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // overflow weir [m]
  double VX = 0.0, VY = 0.0;
  BcDataLists bcdata;
  CrestProfile crest;
};

struct ObstructionRecord {
  int type = 0;                                                                           // 1 cylinder, 2 hexagon
  double Xc = 0.0, Yc = 0.0, Radius = 0.0;                                                // cylinder [m]
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0, X3 = 0.0, Y3 = 0.0, X4 = 0.0, Y4 = 0.0;  // hexagon corners [m]
  double Z_bot = 0.0, Height = 0.0;  // bottom elevation and height [m]
  double CD = 0.0;                   // drag coefficient
  double POROSITY = 0.0;
};

// A pair of internal boundaries that pass water from the upstream to the downstream string.
struct LinkRecord {
  int flow_kind = 0;   // 3 weir, 5 HY-8 crossing, other values the discharge and rating forms
  int flow_value = 0;  // time-value function or form code; becomes ITVF of the withdrawal
  int ID_FUNC = 0;     // general function of a rating curve
  int ID_monitor = 0;  // monitor line of a rating curve (a nodestring id), 0 local
  StructurePair pair;
  int HEAD = 0;
  double Q = 0.0;  // constant discharge [m3/s]
  double VX = 0.0, VY = 0.0;
  double ZC = 0.0, LW = 0.0, CW = 0.0, a = 0.0, b = 0.0;  // weir form [m]
  double Time_lag = 0.0, Multiplier = 0.0;
  BcDataLists bcdata;
  CrestProfile crest;
  std::string crossing_name;  // HY-8 crossing, up to 36 characters
};

struct StructureData {
  // BCDATA nodestrings, which the boundary section labels and the structures section names
  int n_bcdata = 0;
  std::vector<std::string> bcdata_label = std::vector<std::string>(1);  // label of each, entry k from 1
  std::vector<int> bcdata_string = std::vector<int>(1);                 // its nodestring id
  // nodestrings typed as each kind (boundary dialogue), then structures of the kind
  int N_WEIR = 0, N_GATE = 0, N_CULV = 0, N_HY8 = 0, N_LINKS = 0;
  int N_PRESS = 0;           // pressure zones; negative when they come from a ceiling file
  int N_OBSTR = 0;           // flow obstructions
  int N_HY8_TABLE = 0;       // 1 when HY-8 crossings are computed from a table file
  std::string hy8_file;      // HY-8 project or table file
  std::string hy8_folder;    // folder of the outside HY-8 program
  std::string ceiling_file;  // ceiling file of the pressure zones (N_PRESS < 0)
  std::vector<WeirRecord> weir_list = std::vector<WeirRecord>(1);
  std::vector<GateRecord> gate_list = std::vector<GateRecord>(1);
  std::vector<CulvertRecord> culvert_list = std::vector<CulvertRecord>(1);
  std::vector<Hy8Record> hy8_list = std::vector<Hy8Record>(1);
  std::vector<PressRecord> press_list = std::vector<PressRecord>(1);
  std::vector<ObstructionRecord> obstr_list = std::vector<ObstructionRecord>(1);
  std::vector<LinkRecord> link_list = std::vector<LinkRecord>(1);
};

inline StructureData struc;

}  // namespace pre
