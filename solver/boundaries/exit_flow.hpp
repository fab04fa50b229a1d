// The flow state the exit boundaries read, and the discharges they take from it: the outflow
// through a boundary face and the discharge through a monitor line. m, m3/s.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

struct ExitFlow {
  OneBased<const int> cell_type;   // > 0 wet
  OneBased<const int> cell_press;  // > 0 pressurised; empty without pressure zones
  OneBased<const double> WSE, WD;  // water surface and depth [m]
  OneBased<const double> CONV;     // face flux [m3/s], from a face's first cell to its second
  OneBased<const double> N_MANN;   // Manning n
};

// The fields of the pools.
ExitFlow exit_flow();

// Outflow through boundary row b, LOUT CONV [m3/s], when its inner cell is wet and at least
// WD_MIN deep; 0 otherwise. The row's link slot must be set.
double row_outflow(const MeshView& m, const BoundaryTable& bt, const ExitFlow& f, int b);

// Discharge through a monitor line [m3/s]: over its faces whose two cells are deeper than
// WD_MIN, the face flux CONV, negated for a negative face number: the flow across the line
// from its left to its right, at faces on the mesh edge as inside. An exit line counts its
// outflow positive when its nodestring has the domain on its left.
double line_discharge(const MeshView& m, const MonitorLine& line, const ExitFlow& f);

}  // namespace sol
