// The faces through which structures move water, in the water-surface correction. A weir,
// gate, culvert or crossing passes the discharge of its law at the levels of each correction
// pass, taken from the law and its slopes at the levels the outer iteration started from
// (StructureCoupling, which structure_flux sets), so that the discharge meets the law at the
// levels of the end of the step, not at those of its start; its two chains of faces share it
// in fixed proportions. An acting radial internal gate does the same with its law
// (structures.ztb_law, which ztb_flux sets), its line's faces sharing it by their flow areas of
// the moment. An acting discharge-limiting internal gate passes its target, spread over the
// faces of its line by their depths of the moment. No such flux depends on the depth of a
// face, so the correction takes from such a face no link of its own: only the law's slopes
// join the diagonal of the cells beside the faces, except for a weir between two strings of
// cells of the mesh, whose coupling of both sides' levels the correction takes whole
// (solve_structure_couplings).
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The discharge of structure faces at the current levels WSE [m3/s], positive downstream,
// H_up, H_dn the weighted levels of the side cells; it keeps the direction of law.Q (none past
// 0), and below 0.001 m3/s in size it is 0. Along the law's tangent (law.powers false, and
// water passing upstream): law.Q + dQ_up (H_up - H_up0) - dQ_dn (H_dn - H_dn0).
double coupled_discharge(const StructureCoupling& law, OneBased<const double> WSE);

// The same discharge with its change with the upstream level and (minus) with the downstream
// level [m2/s]. Along the powers (law.powers: a weir, a weir link, a radial gate): the law's Q
// at H_up0, H_dn0 times a head factor and a tailwater factor, which together have the law's
// slopes there. The head factor is ((H_up - H_zero) / (H_up0 - H_zero))^a over a known level
// of no flow H_zero (a radial gate's sill; a = (dQ_up - dQ_dn) (H_up0 - H_zero) / Q), else
// 1 + (dQ_up - dQ_dn) (H_up - H_up0) / Q; the tailwater factor is (D / D0)^p of the level
// difference D = H_up - H_dn where the law falls with it by p = dQ_dn D0 / Q below 1, else
// 1 + dQ_dn (D - D0) / Q. Either passes nothing where its level runs out: a submergence factor
// falls to 0 with an infinite slope as the levels meet, and along the tangent a weir submerged
// from the start would pass water past that point and the levels would cross, step after step;
// along the tangent an orifice would drain the water below its sill. A power below 1 takes its
// chord rather than its tangent as its slope, so that a correction never drives the levels
// past the point of no flow.
struct CoupledFlow {
  double Q, up, dn;
};
CoupledFlow coupled_flow(const StructureCoupling& law, OneBased<const double> WSE);
// The same at the weighted levels H_up and H_dn of the side cells.
CoupledFlow coupled_flow(const StructureCoupling& law, double H_up, double H_dn);

// The slopes the diagonal of the correction takes at a structure's cells [m2/s], into
// law.slope_up and law.slope_dn: along the tangent q.up and q.dn. Along the powers: the cells
// of the two sides are no neighbours in the mesh, and the correction sees each cell's own
// level only; where the tailwater counts, the discharge follows the level difference, which a
// correction of the two sides moves from both ends. The withdrawal side takes the whole
// q.up + q.dn, the receiving side its own q.dn and half of q.up (taken apart, each side's
// correction would overshoot the difference, the more the stiffer the law, and a weir
// submerged from the start would alternate between passing nothing and passing water; with
// the whole slope on both sides a submerged weir swung at 10 s steps on uneven cells). In free
// flow the receiving side's level moves nothing: its cells take none, the withdrawal's q.up.
// A sluice gate, a culvert and a crossing keep the tangent and its own slopes: with the whole
// slope on both sides a sluice gate on a mesh of uneven cells swung at 10 s steps. A weir
// whose downstream string lies inside the mesh takes none of these (see
// solve_structure_couplings): on a fine mesh the slope outweighs a cell's storage and links,
// and a rise of both sides together, which moves the weir little, was held back as if it
// moved it much; the levels of the side cells then ended the step centimetres off the water
// their fluxes brought, the upstream one below the downstream one while the weir passed water.
void diagonal_slopes(const CoupledFlow& q, StructureCoupling& law);

// Every structure's coupled discharge as its faces' CONV and VELF (VELF = CONV / (AREA HF),
// HF the face depths), law.Q_faces what they carry, and its slopes into law.slope_up and
// law.slope_dn (diagonal_slopes; for a weir between two strings of cells q.up and q.dn); the
// target of every acting type-1 internal gate and the coupled discharge of every acting
// radial one over its line's faces, in proportion to HF AREA where HF > WD_MIN (the radial
// gate's shares kept in its law).
void impose_structure_fluxes(const MeshView& m, const BoundaryTable& bt, OneBased<const double> WSE,
                             OneBased<const double> HF, OneBased<double> CONV, OneBased<double> VELF);

// The correction's rows at those faces, after linkp and before bcp: the link of the face and
// the outflow's depth term that linkp left (F its face flux) go, and COEFP of the face is 0;
// a structure's cells take r share slope_up (upstream string) or r share slope_dn (downstream
// string) on their diagonal, the slopes of diagonal_slopes, r the relaxation of the level
// (a weir between two strings of cells none: solve_structure_couplings couples it); an
// internal gate's faces lose their terms on both sides, and a radial gate's cells take
// r share slope_up (side 1) and r share slope_dn (side 2).
void structure_rows(const MeshView& m, const BoundaryTable& bt, OneBased<const double> F, OneBased<double> COEFP,
                    const CorrectionRows& rows);

// After the correction's solve x (solved: its slices; the system without the weirs' own
// terms): every weir between two strings of cells of the mesh takes its coupling whole. Its
// discharge follows the weighted levels of both sides, H_up and H_dn, by slope_up and
// slope_dn (the law's slopes at the pass's levels WSE); its water leaves the upstream cells
// and enters the downstream ones in their shares. z, the correction one unit more through the
// weir makes, is solved with the same matrix (rhs and z two free cell slices), and x becomes
// x + z dQ(x) / (1 - dQ(z)), dQ(v) = r (slope_up H_up(v) - slope_dn H_dn(v)) the weir's change
// with a correction v, r the relaxation of the level: the solution of the system with the
// weir's coupling in full. The slopes are those of coupled_flow, whose tailwater factor takes
// its chord; its tangent (p times the chord) is taken instead where the level difference
// then falls by no more than half. Several weirs take theirs in turn, each with the z of the
// mesh alone.
void solve_structure_couplings(const MeshView& m, const BoundaryTable& bt, const LinkMatrix& A,
                               const LineqSlices& solved, OneBased<double> rhs, OneBased<double> z,
                               OneBased<const double> WSE, OneBased<const int> cell_type);

// After outflows were scaled down (limit_outflow): the receiving faces of every structure
// carry what its withdrawal faces still give, in their shares, and law.Q_faces is that.
void match_structure_chains(const MeshView& m, const BoundaryTable& bt, OneBased<double> CONV,
                            OneBased<double> VELF);

// Whether every weir that solve_structure_couplings couples passes, within 0.1 % (or 0.001
// m3/s), the discharge of its law at the levels the closing of the step would give its side
// cells with the fluxes CONV now (closing_level): a pass that leaves those levels off the
// ones it solved moves a weir's discharge, and the correction is solved again.
bool coupled_laws_held(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                       OneBased<const double> CONV);

// True when the case has a weir, gate, culvert or crossing, or an acting internal gate.
bool imposed_faces();

}  // namespace sol
