// Cell values of the result maps by output position: which cell quantity a position carries,
// how it is formed and what a dry cell shows. A cell is wet when WD > WD_MIN; the water
// surface of a dry or inactive cell is the null value -999 in any unit, the velocities,
// speed, shear, temperature and turbulence of a dry cell are 0. Speed s = |(U, V)| of a wet
// cell; Froude s / sqrt(g max(WD, WD_MIN)); shear 1000 g n^2 (U^2 + V^2) / max(WD, WD_MIN)^0.33333
// [Pa] (densimetric Froude and 1000 n (U^2 + V^2) with a turbidity current). A position whose
// quantity the run does not compute (no temperature, no turbulence model, no morphology)
// shows 0, never a missing column.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/speed.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the cell values are formed from; views the run does not hold are empty.
struct CellResultFields {
  OneBased<const int> cell_type;           // > 0 active (1 wet in the full 2-D solver, 2 channel cell)
  OneBased<const double> CELL_X, CELL_Y;   // cell centre [m]
  OneBased<const double> CELL_ELEV;        // cell bed [m]
  OneBased<const double> CELL_ELEV_START;  // cell bed at the start of a mobile-bed run [m]
  OneBased<const double> WSE, WD;          // water surface and depth [m]
  OneBased<const double> U, V;             // velocity [m/s]
  OneBased<const double> N_MANN;           // Manning n; the friction coefficient of a turbidity current
  OneBased<const double> TT;               // water temperature [C]
  OneBased<const double> TK, ED;           // turbulent kinetic energy [m2/s2] and its dissipation [m2/s3]
  OneBased<const double> VIS;              // eddy viscosity [m2/s]
  OneBased<const double> CELL_CHAN_DEPTH;  // water depth of channel cells [m]
  OneBased<const double> CELL_INFIL_DEP;   // cumulative infiltration depth [m]
  // transport capacity [kg/(m s)], critical D50 [mm], Shields parameter, critical velocity
  // [m/s] that a morphological run (MOD_EROSION 1) leaves in SCR4..SCR7 before its outputs
  std::array<OneBased<const double>, 4> morphology;
  // median diameter [mm] of the active layer and of layer 2 of a sediment run (empty when
  // their position is not selected or the run has no sediment), -999 for a cell without
  // such a layer
  OneBased<const double> d50, d50_layer2;
  TurbidityGravity turbidity;  // concentration and reduced gravity of a turbidity current
  // volumetric suspended concentration of each cell and class of a mobile bed (empty in
  // other runs), and the specific gravity of the sediment
  Table2<const double> sed_conc;
  double SPEC_GRAV = 0.0;
  // 1 for a cell of an erodible bed whose vertices are all held (held_bed_cells); empty when
  // no cell is
  OneBased<const int> bed_held;
};

// The fields of the pools, with the median diameters of the selected positions 31 and 34
// worked out from the bed of a morphological or a mobile-bed run; in watershed erosion the
// cells' cell_d50 [m] as stored and the median diameter of the soil under the active layer
// [mm].
CellResultFields cell_result_fields();

// The median diameter [mm] of layer 1 or 2 of every cell of the sediment bed into `d50`:
// 1000 sed_size_percentile at 0.5 of the layer's fractions; layer 1 of a cell with fewer
// than two layers (and an erodible bed) whose active layer holds less than 0.005 m, and
// layer 2 of a cell with at most one layer (and an erodible bed), -999.
void bed_layer_d50(int layer, std::span<double> d50);

// Positions 4 to 12, 18 to 24 and 31 to 34 carry a cell quantity; the others none.
bool has_cell_value(int position);

// The total suspended concentration of cell c [ppm by mass] of a mobile-bed run (MOD_EROSION
// 2): with C the sum of the classes' volumetric concentrations, 1e6 s C / (C (s - 1) + 1),
// s the specific gravity, and 0 in a cell whose depth the map shows as 0 (dry, or no deeper
// than WD_MIN); a turbidity current's conc_tot as stored; 0 in other runs.
double total_concentration(int c, const CellResultFields& f);

// The bed change [m] of cell c (position 32), + where the bed went down: on a mobile bed its
// start elevation less its elevation, and on a fixed bed (nlay -1), which keeps its level,
// or on a cell whose vertices are all held (f.bed_held), whose level its vertices keep, what
// was laid on it or taken from it (its ero_dep) besides; on the moving mesh of the bank
// models 2 and 3 the cell's ero_dep; 0 without a mobile bed.
double cell_bed_change(int c, const CellResultFields& f);

// True when cell c's floor holds its vertices where they are: a fixed bed (nlay -1), or a
// cell where no flow is computed (cell_type 0).
bool pins_its_vertices(int c, OneBased<const int> cell_type);

// The cells of an erodible bed (nlay not -1) every vertex of which a cell that pins its
// vertices shares: the bed change of such a cell moves no vertex, so that its level never
// shows it. A view of one flag per cell (1 held), kept until the next call; empty when the
// run has no mobile bed, a bank model that moves the ground itself (MOD_BANK_ERO above 1),
// no such cell, or no mesh.
OneBased<const int> held_bed_cells(const MeshView& m, OneBased<const int> cell_type);

// True when the bed change of the run is that of a moving mesh, brought to the vertices as
// cell values (interpolation 1, code -2) rather than taken at the vertices themselves.
bool moving_mesh_bed_change();

// Stops with "Not ready in " `writer` and the quantity when the position needs data of the
// sediment model (the concentration of a turbidity current) that the run does not hold.
void check_cell_value_data(int position, const CellResultFields& f, std::string_view writer);

// The water surface of cell c [m]: WSE of the full 2-D solver, WD + CELL_ELEV of the
// overland solvers, whose WSE slot holds the depth.
double cell_surface(int c, const CellResultFields& f);

// The value of `position` at cell c in output units: the SI value times `factor`; a
// temperature column with a Fahrenheit factor adds the offset of that scale.
double cell_result_value(int position, int c, const CellResultFields& f, double factor);

}  // namespace sol
