// The sources of the internal records (withdrawals, releases and the two ends of a link) in
// every outer iteration: the momentum the water takes away or brings along the record's
// nodestring, and the water itself in the water-surface correction. A positive Q leaves the
// mesh through the record's nodestring, a negative one enters it. m, s, m3/s.
#pragma once
#include "solver/core/structure_records.hpp"
#include "solver/flow/momentum.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The cell fields the internal sources read; a release may wet a dry cell.
struct InternalCells {
  OneBased<int> cell_type;
  OneBased<double> WD, WSE;  // [m]
  OneBased<const double> CELL_ELEV, U, V;
};
InternalCells internal_cells();  // the slices of the pools

// Momentum source of every record with |Q| >= 1e-8, on the cells beside its faces. The mean
// normal velocity through the string is w = Q / sum(h l) over its wet faces. A withdrawal
// draws Qf = 0.2 w l WD towards the outward velocity w; a release brings Qf = -w l WD at |w|
// into the cell, along the inward normal or along the given direction (VX, VY), and first
// wets a dry cell beside it to 1.16 WD_MIN. The rows hold the change of the velocity, so a
// source acts on the difference between its velocity and the cell's.
void structure_internal_2(const MeshView& m, const InternalCells& cells, const MomentumRows& rows);
void structure_internal_2();  // on the pools, into the rows of the momentum predictor

// Mass source of every record with |Q| >= 1e-8: Q shared among the wet cells beside its faces
// in proportion to WD times face length, subtracted from SU [m3/s]. A withdrawal whose wet
// faces are on average shallower than 0.9 WD_MIN takes nothing. Each face keeps its cell's
// share; structures.internal_rate becomes the net discharge taken out of the mesh.
void internal_mass_src(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                       OneBased<double> SU);
// The same shares and rate, without SU: what the records take and give at the levels a
// correction pass left.
void internal_shares(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD);
// What cell c gains from the internal records by the shares of the last correction [m3/s],
// negative when they take water; 0 for a cell no record acts on.
double internal_gain(int c);

// The discharge of every coupled weir or crossing withdrawal (LinkData::coupled) at the
// levels WSE, from the law and slopes its outer iteration took, and minus it for the release
// that gives it back within the step; 0 for both while the withdrawal is too shallow to
// take water (its wet cells on average under 0.9 WD_MIN deep).
void link_discharges(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                     OneBased<const double> WSE);
// After internal_mass_src: the law's slopes on the diagonal of the correction, r share
// slope_up at each cell of a coupled withdrawal and r share slope_dn at each cell of its
// release (the slopes of diagonal_slopes that link_discharges took), share the cell's part of
// the discharge and r the relaxation of the level, as at structure faces.
void link_rows(const CorrectionRows& rows);
// True when the case has a coupled withdrawal.
bool coupled_links();

// The shares of the last correction added to the cells' water over dt [s] (dt divided by the
// first coefficient of a second-order step), when the step's water balance is closed.
void internal_water(const MeshView& m, double dt, OneBased<const double> VOL, OneBased<double> WD,
                    OneBased<double> WSE);

}  // namespace sol
