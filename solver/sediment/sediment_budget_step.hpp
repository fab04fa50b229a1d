// What a sediment sub-step gives the sediment budget: the solids the transport passed through
// every face and boundary patch, the supply of the capacity inlets, the bed's gain as the bed
// change applied it.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// After the transport solve of a sub-step of dt [s] (non-equilibrium model), from the load it
// left (before its bound changed it: bound_exchange, which the bed books), the load at the
// start of the sub-step, the face coefficients qs_face and the inflow of the boundary rows
// bdf_sed, class by class. An inner face passes qs_face times the load of its
// upwind cell; a boundary row of a wet cell: outflow at the cell's own load, the inflow its
// value gives, and, at the open and wall types, inflow at the cell's own load. A cell that a
// capacity inlet holds (a negative inflow value) takes what it holds from its inlet: its
// supply is its change of load plus its net outflow, counted into the inlet's patch and into
// the rate and running volume of its sediment inlet (qs_bc_state), which the inlet's file reports.
// face_passed grows by the volumes; the patches, the inflow and the outflow of the budget too.
// The rows of a weir, gate, culvert or crossing are left to structure_sediment_passed.
void budget_transport(const MeshView& m, const BoundaryTable& bt, OneBased<const int> wet, double dt);

// The same after the equilibrium model's exchange: an inner face passes qs_face times the
// load of its upwind cell, a boundary face of a wet cell its outflow at the cell's load;
// nothing enters. The rows of the structures are left to structure_sediment_equilibrium.
void budget_equilibrium(const MeshView& m, const BoundaryTable& bt, OneBased<const int> wet, double dt);

// The bed's gain of a sub-step: minus the solids of each class [m3] the bed change applied.
void budget_bed_applied(std::span<const double> applied);

}  // namespace sol
