// The sediment that weirs, gates, culverts and HY-8 crossings pass. What the water of a
// structure's withdrawal faces carries out of the mesh in a sub-step, class by class, enters
// through its receiving faces in the same sub-step, shared among them by what each face
// carries in (its transport coefficient), so that a structure neither makes nor loses
// sediment. The transport solve takes in, through the receiving faces, what the withdrawal
// faces carried out at the loads the sub-step started from; once the solve has passed its
// own loads, the receiving cells take the difference. A class for which no receiving face
// carries anything in stays in the cells that sent it. A structure whose downstream string
// lies on the outer edge of the mesh takes the sediment out of the domain with the water, on
// its own line of the budget. An internal link whose release gives back its withdrawal's
// water within the step passes that water's sediment the same way, from the cells its
// withdrawal draws on to the cells its release feeds.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// True when boundary row b is a face of a weir, gate, culvert or crossing; the sediment
// budget of the boundaries leaves these rows to the structures.
bool structure_sediment_row(int b);

// What one pass over the structures works on: the face coefficients F (NFACE, sed_nfract),
// positive from a face's first cell to its second (qs_face, or the discharges CONV of every
// class under a turbidity current), and the wet flag of the cells.
struct StructureSedimentFaces {
  Table2<const double> F;
  OneBased<const int> wet;
};

// Before the transport solve of a sub-step of dt [s]: for every class, the sediment the
// withdrawal faces carry out at the start loads `start` (NCELL, sed_nfract) becomes the
// inflow value (bdf_sed) of the receiving faces; remembered for structure_sediment_passed.
void structure_sediment_inflow(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                               Table2<const double> start, double dt);

// After the transport solve: what the withdrawal faces carried out at the solved values
// `solved` (NCELL, sed_nfract) less the bound's change `bound` (empty: none), which the bed
// books, less what the receiving faces took in during the solve, goes
// to the load `load` of the receiving cells, in m of solids; a receiving cell whose load
// that would make negative keeps none and its bed gives the rest (bound_exchange). Where no
// face receives a class, what the withdrawal faces sent of it returns to their cells. The
// face volumes go to the budget's face_passed and an outer edge's to its structure line.
void structure_sediment_passed(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                               Table2<const double> solved, Table2<const double> bound, Table2<double> load,
                               double dt);

// The equilibrium model's sub-step: the bed of every receiving cell gives less by what the
// withdrawal faces carried out at the load `load` (its exchange bed_exchange falls by it),
// and where no face receives a class the sending cells' beds keep what they would have sent.
void structure_sediment_equilibrium(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                                    Table2<const double> load, double dt);

// What the internal links pass in a sub-step of dt [s]: every withdrawal whose release gives
// its water back within the step takes from each of its wet cells the load `load` (NCELL,
// sed_nfract) [m] that the water it drew there held (its share of the cell's depth WD, the
// shares of the last correction), and its release's cells take the sum by their shares of the
// water. A cell no deeper than WD_MIN holds no load to send. With `exchange` (the equilibrium
// model, whose load the flow sets) the cells' beds give what is sent and take what is
// received instead of their loads; the load itself is left alone.
void link_sediment_passed(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, Table2<double> load,
                          bool exchange, double dt);

}  // namespace sol
