// Wet and dry state of the full 2-D solver: prop_wse_wd derives the depth of every cell from
// its water surface and marks cells and faces wet, dry or wetting; bc_exit_switch opens and
// closes the EXIT-H faces of a run that starts on a dry bed. cell_type: 1 wet, -2 dry, -3 dry
// cell of an exit whose level is not above the face bed, 0 no part in the flow.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/face_extrap.hpp"  // the dryf marks
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr int cell_wet = 1, cell_dry = -2, cell_dry_exit = -3;  // cell_type of the wet/dry state
inline constexpr int closed_exit = -3;              // ITYPE of a closed EXIT-H face (treated as SYMM)
inline constexpr double free_exit_level = -9999.0;  // RBND(NVH) of an exit whose level is not set [m]

// The cell and face state prop_wse_wd reads and updates; views a run does not hold are empty
// (cell_press and cell_ceiling without pressure zones, TK and ED without k-epsilon, TT and
// bed_temp_top without temperature).
struct WetDryFields {
  OneBased<int> cell_type;              // wet/dry state of each cell
  OneBased<int> cell_press;             // pressure zone, + pressurised, - free surface, 0 none
  OneBased<int> dryf;                   // wet/dry mark of each face
  OneBased<double> WD, WSE;             // depth and water surface [m]
  OneBased<double> U, V;                // velocity [m/s]
  OneBased<double> TK, ED, TT;          // k [m2/s2], epsilon [m2/s3], temperature [C]
  OneBased<const double> cell_ceiling;  // pressure-zone ceiling [m]
  OneBased<const double> bed_temp_top;  // temperature of the upper bed layer [C]
};

// The fields of the pools, with the upper bed layer of the temperature module.
WetDryFields wet_dry_fields();

// Which state prop_wse_wd sets: that of an outer iteration, or an initial state, whose levels
// below the bed hold no water.
enum class WetDryCall { iteration, initial };

// Depths from WSE - CELL_ELEV (limited under pressure ceilings), dry cells (WD < WD_MIN) -2,
// inlet cells with water above their bed 1, cells of exits whose level is not above the face
// bed plus WD_MIN -3, the face marks dryf, dry cells wetted from a higher wet neighbour
// (taking its k, epsilon and temperature), and every cell that is not wet reset: U V 0, k and
// epsilon 1e-30, temperature of the upper bed layer. A dry cell keeps its level and its depth
// WSE - CELL_ELEV, below WD_MIN and in an iteration even below 0; in an initial state a level
// below the bed is lifted to it (WD 0). Returns the number of dry cells wetted from a neighbour.
int prop_wse_wd(const MeshView& m, const BoundaryTable& bt, const WetDryFields& f,
                 WetDryCall call = WetDryCall::iteration);

// EXIT-H rows of a dry start (ITYPE exactly 7 or -3, inner cell c > 0): closed (-3, level
// -9999) while the saved level RBND(NVHB) stands above WSE(c) and no level is set; otherwise
// open (7) with the saved level.
void bc_exit_switch(const BoundaryTable& bt, OneBased<const double> WSE);

}  // namespace sol
