// read_input_sed: the short sediment block of the morphological mode (MOD_EROSION 1), which
// follows the last record of <case>.DAT.
#pragma once

namespace sol {

// Reads the block from the case file (unit 1) into the sediment module, writes its summary
// to the run summary and closes the case file. The module holds afterwards the reference
// diameter, one capacity code, the size classes, SPEC_GRAV, the water temperature, the
// capacity parameters, Rp_Grain -1 (the capacity formulas take the whole bed shear), a
// two-layer bed of every cell (nlay 2, the active layer starting with the gradation of its
// bed type's subsurface layer), fall_vel, sed_capacity and a zero thik_al. Refuses a
// reference-diameter method outside 0 to 2 (and a constant reference diameter not above 0),
// more than 20 or no size classes, a specific gravity not above 1, class bounds that do not
// rise from above 0, a temperature outside 0 to 40 C, a bed-type count other than
// soil_ntype and bed types of cells outside 1 to that count.
void read_input_sed();

}  // namespace sol
