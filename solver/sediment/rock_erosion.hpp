// Erodible rock below a cell whose sediment has worn down to the active layer: the rock
// layer (layer 2 of such a cell, first class entry of P_bed minus the rock type) loses depth
// in every sediment sub-step under a cover thinner than the rock's d_cover, by the model of
// mod_bedrock: 1 KOV (excess shear plus the abrasion of saltating bed load), 2 stream power
// against a critical stream power rock_kh^Beta that varies from cell to cell. The loss
// [m of rock] is added to dz_bed, which node_bed_change turns into a lower bed.
#pragma once
#include <vector>

#include "solver/core/pool_view.hpp"

namespace sol {

// The critical-stream-power base of every cell under model 2, filled once by rock_kh_init.
struct RockData {
  std::vector<double> rock_kh;  // (NCELL)
};
inline RockData rock;

inline constexpr double abrasion_coefficient = 0.07999999821186066;  // 0.08 in single precision
inline constexpr double critical_shields = 0.029999999329447746;     // 0.03 in single precision

// rock_kh of every cell from the Kh_file text of the first rock record: a number gives every
// cell that value; any other text names an SMS 2DM file whose node values (from feet when
// the auxiliary data are in English units) are averaged over each cell's vertices, with SCR1
// as the node buffer. A missing file stops the run (code 1).
void rock_kh_init(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<double> SCR1);

// The flow of the cells as rock_erosion reads it.
struct RockFlowFields {
  OneBased<const int> cell_wet;         // > 0 wet
  OneBased<const double> U, V, WD;      // velocity [m/s], depth [m]
  OneBased<const double> PCFU1;         // shear velocity u* [m/s]
};

// Erodes the rock of every wet cell with nlay 1 and a rock layer thicker than 0.001 m under
// an active layer (thik_al) thinner than |d_cover|, for one sub-step of sed_substep_dt
// seconds; the loss, at most the layer, leaves lay_thick(i, 2) and joins dz_bed(i). The class
// arrays read are those of the sediment module: sed_conc, fall_vel, sed_vel_ratio and the
// erosion and deposition velocities Ve and Vd as the sub-step's exchange left them.
void rock_erosion(const RockFlowFields& flow, double sed_substep_dt);

}  // namespace sol
