// The in-stream structures (weirs, gates, culverts, HY-8 crossings): their set-up from the
// node lists of the case file, the water level measured on each side, the discharge stored
// once per step and imposed on the structure faces in every outer iteration, the weir law,
// and the per-structure logs in Output_MISC.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double structure_gravity = 9.808;           // [m/s2]
inline constexpr double structure_sqrt_g = 3.1317726609701415;  // sqrt(9.808)
inline constexpr double zd_not_given = -998.99;  // a ZD at or below it is no imposed level
inline constexpr double dry_side_level = -99999.0;  // the level a dry side is computed with [m]
inline constexpr int MxVtFc = 20;                // faces meeting at one vertex
inline constexpr int structure_kind_weir = 1, structure_kind_gate = 2, structure_kind_culvert = 3,
                     structure_kind_hy8 = 4;

// The parts of a weir, gate, culvert or HY-8 record that set-up, the side levels and the
// face discharges read and write.
struct StructureRef {
  StructureNodes& nodes;
  Bcdata& bcdata;
  StructureFaces& faces;
  double ZD;  // imposed downstream water surface [m]
  int HEAD;   // 1: levels include the velocity head
  double VX, VY;  // direction of the released water
};
StructureRef structure_ref(WeirData& w);
StructureRef structure_ref(GateData& g);
StructureRef structure_ref(CulvData& c);

// The cell fields the structure routines read and write.
struct StructureCells {
  OneBased<int> cell_type;
  OneBased<double> WD, WSE, U, V, TK, ED;
};
StructureCells structure_cells();  // the slices of the pools

// Set-up of every structure before the time loop: IBDF_Up, IBDF_Dn, DN_EXTERNAL and the
// BCDATA faces of each record, and the LBND rows of the structure faces (INLET-V, or WALL for
// downstream faces on the outer edge of the mesh). Steady runs are refused, and so are the
// kinds whose discharge this program does not compute.
void structure_init(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type);
void structure_init();  // on the pools and the records of the case

// The face of mesh vertices a and b from the vertex-to-face table, 0 when they share none or
// more than one face.
struct VertexFaces {
  std::vector<int> count, table;  // faces of vertex v: table[MxVtFc*(v-1) + k], k < count[v-1]
};
VertexFaces vertex_faces(const MeshView& m);
int shared_face(const VertexFaces& vf, int a, int b);

// The water level of one side of a structure, measured on its structure faces (rows) or on
// its BCDATA faces when it has them; a ZD above -998.99 replaces the downstream level.
struct SideLevel {
  double wet_length = 0.0;  // length of the wet structure faces [m]
  double level = 0.0;       // [m]; 0 on a dry side
  bool dry = true;
};
// The rules by which a kind of structure measures its sides. A culvert's downstream
// structure faces count as wet from 1.12 WD_MIN (the side's dryness test keeps 1.15 WD_MIN),
// and its velocity head is added only while the side's depth sum (length times depth)
// exceeds 0.001. A crossing of the outside culvert program takes a structure face's depth as
// the higher of its extrapolated surface and its cell's over the face's own bed, wet from
// 1.12 WD_MIN, and adds a velocity head of at most the mean depth.
struct SideRules {
  double wet_face = 1.15;          // a structure face counts from this many WD_MIN
  bool head_needs_depth = false;   // the velocity head only while the depth sum exceeds 0.001
  bool depth_at_face = false;      // a structure face's depth as a crossing takes it
  bool head_within_depth = false;  // the velocity head at most the mean depth
};
// Where a side's level goes: the cells whose levels make up its mean and their weights,
// which sum to 1, *n of them (0 for a dry side); room for 2 (500 - 1) entries.
struct SideCells {
  int* n = nullptr;
  int* cell = nullptr;
  double* weight = nullptr;
};
SideLevel side_level(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                     std::span<const int> rows, std::span<const int> bcdata_faces, bool has_bcdata, int HEAD,
                     const SideRules& rules = {}, SideCells* probes = nullptr);
// Both sides of structure s; `culvert` applies the culvert's rules, `crossing` those of a
// crossing of the outside culvert program. With `law`, the cells of each side's level go to
// its lists (none on a downstream side whose level ZD gives).
struct StructureLevels {
  SideLevel up, dn;
};
enum class SideKind { plain, culvert, crossing };
StructureLevels structure_levels(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                                 const StructureRef& s, SideKind kind = SideKind::plain,
                                 StructureCoupling* law = nullptr);

// The relaxed store of a new discharge: Q itself at the first step of an unsteady run,
// 0.9 Q + 0.1 of the stored value otherwise.
void store_discharge(double& Q_Structure, double Q_new);

// Discharge Q of structure s as velocities on its withdrawal and receiving faces (the
// upstream chain withdraws when Q >= 0; below 0.001 m3/s in size nothing moves), and the
// chains' shares of it in s.faces.law; dry receiving cells are wetted. A stop names `count`,
// the structures of its kind.
void structure_faces_discharge(const StructureRef& s, double Q, int count, const MeshView& m, const BoundaryTable& bt,
                               const StructureCells& cells);

// In every outer iteration, the law of every weir, gate, culvert and crossing at the levels
// the iteration starts from, with its slopes (s.faces.law), and the discharge on the faces:
// in the first iteration of a step the stored one, which seeds the step, when it runs the way
// the law does; the law's otherwise. The water-surface correction then holds the discharge
// to the law at the levels it makes.
void structure_flux(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells);
void structure_flux();  // on the pools and the records of the case

// The weir law: the free-flow discharge Cw sqrt(g) L h^1.5 reduced by the submergence factor
// (1 - r^a)^b, over one crest or over the segments of a crest profile stretched to L.
double weir_submergence(double H_up, double H_dn, double zc, double a, double b);
double weir_discharge(const WeirData& w, double H_up, double H_dn, double L, double WD_MIN);
double weir_crest_value(const WeirData& w);  // the crest of the log: Zc, or the mean of the profile's last two
// The law of weir w at side levels H_up, H_dn [m3/s] with the dry sides and wet lengths of
// lv: L is the mean wet length of the two sides, or the upstream one when the water spills
// out of the mesh; nothing passes from a dry upstream side or against the levels. A dry
// downstream side comes as dry_side_level.
double weir_law(const WeirData& w, const StructureLevels& lv, double H_up, double H_dn);

// Logs of one kind: <case>_<suffix><i>.dat in Output_MISC on units base + i.
struct StructureLogs {
  bool open = false;
  int unit_base = 0;
};
inline StructureLogs weir_logs;
struct StructureLogTexts {
  std::string too_many;    // the stop for a kind of more than 999
  std::string irest_stop;  // the stop for IREST < 0
  std::string suffix;      // WEIR, GATE, CULV, HY
  std::string title;       // the title line of the header
  std::string columns;     // the column titles
  std::vector<std::string> columns_each;  // when not empty: the column titles of log i at i-1
};
// Opens the log `path` of one structure on `unit`: new with its header, or on a hot start
// continued at its end, where its first record (write_structure_log, monitor_write) cuts it
// after the records of earlier times, so that what a stopped run wrote after its restart file
// is neither kept nor written twice.
void open_structure_log(int unit, const std::string& path, const BoundaryLogTexts& texts);
// Opens the logs of a kind on a new unit block by the rules of every structure log.
void open_structure_logs(StructureLogs& logs, int count, const StructureLogTexts& texts);
bool structure_log_due();  // ITIME a multiple of ITIME_FREQ
// One data line: the time in hours and the values, each (1PE16.7), written and flushed by
// monitor_write.
void write_structure_log(int unit, std::span<const double> values);

// What the faces of a structure passed [m3/s], positive downstream: the flux out of the
// cells of its upstream string.
double passed_discharge(const StructureNodes& nodes, const StructureFaces& faces, const MeshView& m,
                        const BoundaryTable& bt, OneBased<const double> CONV);

// Once per step, after the flow: what every weir passed, stored, and its log line with the
// levels the step left.
void structure_weir(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV);
void structure_weir();  // on the pools and the records of the case

// The gate laws: a rating gate takes its discharge from general function ID_FUNC at H_up
// (nothing when H_up <= 0); a formula gate passes f Cgc LW ZH sqrt(2g h)/sqrt(1 + Cgc ZH/h)
// under its lip (gate_under_lip, while H_up > ZC + ZH) and f CW sqrt(g) LW h^1.5 over its
// sill (gate_over_sill, from ZC + WD_MIN up to ZC + ZH), h = H_up - ZC and f the weir's
// submergence factor. A dry side comes as dry_side_level.
double gate_discharge(const GateData& g, double H_up, double H_dn, double WD_MIN);
double gate_discharge(const GateData& g, double H_up, double H_dn, double WD_MIN, int regime);
double rating_gate_discharge(const GateData& g, double H_up);  // on the run's general functions
// The regime of a formula gate at upstream level H_up: the one it had (g.regime) until the
// level has passed its lip by 2 % of the opening, so that the step between the two laws at
// the lip does not turn from one outer iteration to the next; by the lip itself at first.
int gate_regime(const GateData& g, double H_up);
// The law of gate g at side levels H_up, H_dn [m3/s] in its regime (g.regime), with the dry
// sides of lv.
double gate_law(const GateData& g, const StructureLevels& lv, double H_up, double H_dn);
inline StructureLogs gate_logs;

// Once per step, after the flow: what every gate passed, stored and logged.
void structure_gate(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV);
void structure_gate();  // on the pools and the records of the case

// A culvert's barrels: the inlet-control discharge (the smaller of the unsubmerged and the
// submerged inlet forms) and the outlet-control discharge of full barrels, the smaller
// passing; a tie is inlet control. Water at or below the invert passes nothing.
struct BarrelFlow {
  double Q = 0.0;  // [m3/s]
  bool inlet_control = false;
};
double culvert_loss_sum(const CulvData& c);  // K = 1 + Ke + 2g nc^2 Lc / Rc^(4/3)
double culvert_inlet_discharge(const CulvData& c, double HW);
BarrelFlow culvert_barrel(const CulvData& c, double H_up, double H_dn);
// The overtopping weir of a culvert: none, a constant crest Ztop, or a crest profile.
struct OvertopFlow {
  double Q = 0.0;  // [m3/s]
  bool overtopped = false;
};
OvertopFlow culvert_overtop(const CulvData& c, double H_up, double H_dn, double WD_MIN);
// The law of culvert c at side levels H_up, H_dn [m3/s], barrels and overtopping weir, with
// the dry sides of lv; the regime flags go to `barrel` and `weir` when given.
double culvert_law(const CulvData& c, const StructureLevels& lv, double H_up, double H_dn,
                   BarrelFlow* barrel = nullptr, OvertopFlow* weir = nullptr);
inline StructureLogs culv_logs;
bool culvert_log_due();  // ITIME 1, 1 + ITIME_FREQ, 1 + 2 ITIME_FREQ, ...

// Once per step, after the flow: what every culvert passed, stored and logged with its
// regime flags at the levels the step left.
void structure_culv(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV);
void structure_culv();  // on the pools and the records of the case

// The water the structures took out of the mesh in this step through downstream strings on
// its outer edge [m3/s], from the face fluxes of their upstream rows.
double external_structure_outflow(const MeshView& m, const BoundaryTable& bt, OneBased<const double> CONV);

// After the flow of a step: the in-stream structures stored and logged (structure_weir,
// structure_gate, structure_culv, structure_hy8), the internal gates' check of what they
// passed, and the weir and crossing links' history points and logs (links_after_flow).
void structures_after_flow();

}  // namespace sol
