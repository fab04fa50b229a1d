// The faces through which structures move water, in the water-surface correction. A weir,
// gate, culvert or crossing passes the discharge of its law at the levels of each correction
// pass, taken from the law and its slopes at the levels the outer iteration started from
// (StructureCoupling, which structure_flux sets), so that the discharge meets the law at the
// levels of the end of the step, not at those of its start; its two chains of faces share it
// in fixed proportions. An acting discharge-limiting internal gate passes its target, spread
// over the faces of its line by their depths of the moment. Neither flux depends on the depth
// of a face, so the correction takes from such a face no link of its own: only the law's
// slopes join the diagonal of the cells beside the faces.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The discharge of structure faces at the current levels WSE [m3/s], positive downstream:
// law.Q + dQ_up (H_up - H_up0) - dQ_dn (H_dn - H_dn0), H the weighted levels of the side
// cells; it keeps the direction of law.Q (none past 0), and below 0.001 m3/s in size it is 0.
double coupled_discharge(const StructureCoupling& law, OneBased<const double> WSE);

// Every structure's coupled discharge as its faces' CONV and VELF (VELF = CONV / (AREA HF),
// HF the face depths), law.Q_faces what they carry; and the target of every acting type-1
// internal gate over its faces, in proportion to HF AREA where HF > WD_MIN.
void impose_structure_fluxes(const MeshView& m, const BoundaryTable& bt, OneBased<const double> WSE,
                             OneBased<const double> HF, OneBased<double> CONV, OneBased<double> VELF);

// The correction's rows at those faces, after linkp and before bcp: the link of the face and
// the outflow's depth term that linkp left (F its face flux) go, and COEFP of the face is 0;
// a structure's cells take r share dQ_up (upstream string) or r share dQ_dn (downstream
// string) on their diagonal, r the relaxation of the level.
void structure_rows(const MeshView& m, const BoundaryTable& bt, OneBased<const double> F, OneBased<double> COEFP,
                    const CorrectionRows& rows);

// After outflows were scaled down (limit_outflow): the receiving faces of every structure
// carry what its withdrawal faces still give, in their shares, and law.Q_faces is that.
void match_structure_chains(const MeshView& m, const BoundaryTable& bt, OneBased<double> CONV,
                            OneBased<double> VELF);

// True when the case has a weir, gate, culvert or crossing, or an acting type-1 internal gate.
bool imposed_faces();

}  // namespace sol
