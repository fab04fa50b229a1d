// Internal gates on zero-thickness lines: a gate sits on a nodestring of interior faces. Every
// face of the line has two boundary rows after the mesh's own (LBND rows NBDF_MESH + 1 ..
// NBDF), one for the cell on each side; while the gate acts both rows carry the velocity of
// the gate's discharge and the flow solver treats them as velocity boundaries, while it does
// not act the rows are idle and the faces stay interior faces.
// Type 1 limits the discharge crossing the line to Qmax (constant or from a time table of
// steps); types 2 to 5 are radial gates whose discharge follows an empirical law in English
// units: 2 free, 3 full, 4 partial, 5 automatic (the regime from the submergence ratio).
// Side 1 of a line is upstream: a positive discharge flows from side 1 to side 2.
#pragma once
#include <string>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr int gate_qmax = 1, gate_free = 2, gate_full = 3, gate_partial = 4, gate_automatic = 5;
inline constexpr double gate_feet_per_metre = 3.2808333333333333;
inline constexpr double gate_cfs_per_cms = 35.31445483391204;
inline constexpr double gate_closed_level = -100000.0;  // WSE_open of a type-1 gate that does not act [m]
inline constexpr int max_gate_vertex_faces = 20;       // faces meeting at one vertex of a gate line

// Row of face i (1..NP-1) of gate k (1-based) on side 1 or 2: the rows of gate k follow the
// 2 (NP - 1) rows of each gate before it, whatever its type.
int gate_row(const std::vector<ZtbData>& gates, int NBDF_MESH, int k, int i, int side);

// Regime of a radial gate of type 2-5 at the submergence ratio R = (Wd - zb)/(Wu - zb):
// type 5 is free up to R 0.67, partial up to 0.8, full above.
int radial_regime(int TYPE, double R);
// Discharge [cfs] of radial gate g with upstream level Wu, downstream level Wd and sill zb
// [m]; nothing passes when Wd >= Wu.
double radial_gate_cfs(const ZtbData& g, double Wu, double Wd, double zb);
// Qmax of a type-1 gate's table at TIME [s]: a step function, each point's discharge held
// until the next point's time is passed.
double gate_table_qmax(const ZtbData& g, double TIME);
// Reads the (hours, discharge) table of a type-1 gate after three leading lines; the
// discharges are in ft3/s when Qmax < -1500.
void read_gate_table(ZtbData& g);

// Set-up: the two rows of every gate face, idle, and the Qmax tables of the type-1 gates.
void bc_ztb1(const MeshView& m, const BoundaryTable& bt, std::vector<ZtbData>& gates);
void bc_ztb1();  // on the pools and the gates of the case

// What bc_ztb2 reads of the cells and faces.
struct GateFields {
  OneBased<const int> cell_press;
  OneBased<const double> CONV, WD, WSE, TK, ED;
};
// Once per step: whether each gate acts, its discharge, the row flags and velocities, each
// gate's acting flag, WSE_open and Qmax, NBDF_ZTB, and the logs <case>_ZTB<i>.dat.
void bc_ztb2(const MeshView& m, const BoundaryTable& bt, const GateFields& fields, std::vector<ZtbData>& gates);
void bc_ztb2();  // on the pools and the gates of the case

// In every outer iteration: the velocity of every acting type-1 gate's rows, 1.01 Qmax over
// its faces at their depths now, which the water-surface correction then holds as discharge;
// of every acting radial gate, its law and the law's slopes at the levels now into
// structures.ztb_law (the correction holds the line to the law at the levels it makes), its
// Qmax and the velocity of that discharge on its rows.
void ztb_flux(const MeshView& m, const BoundaryTable& bt, const GateFields& fields, std::vector<ZtbData>& gates);
void ztb_flux();  // on the pools and the gates of the case

// After the flow of a step: a type-1 gate whose line passed more than 5 % above its Qmax in
// the step is reported on the screen and in the run summary.
void ztb_after_flow(const MeshView& m, const BoundaryTable& bt, OneBased<const double> CONV,
                    const std::vector<ZtbData>& gates);
void ztb_after_flow();  // on the pools and the gates of the case

// The logs of the gates, on units unit_base + i.
struct ZtbLogs {
  bool open = false;
  int unit_base = 0;
};
inline ZtbLogs ztb_logs;
std::string ztb_log_name(int i);  // <case>_ZTB<i>.dat in the run folder

}  // namespace sol
