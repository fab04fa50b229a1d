// The habitat classes of the cells. Riparian band (Hab_Veg 1): a dry cell of a panel
// (cell_type <= 0 and WD <= WD_MIN) whose bed lies H1 to H2 above its panel's mean water
// surface, both ends included. Rearing habitat of fry and pre-smolt (Hab_Fry, Hab_PSmolt):
// 1 DV, a wet cell of a panel whose speed and depth are within the stage's V_max and H_max
// (inclusive); 2 C, within the distance to cover only; 3 DVC, both. Areas in m2 per panel.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The distance to cover of a cell that has none: -999 in mesh-file units [m].
double no_cover_distance();

// Hab_Veg of every cell, Area_veg of every panel, and the riparian total in habitat_OUT.dat.
void classify_riparian(const HabitatArrays& a, const HabitatResults& r);

// Hab_Fry and Hab_PSmolt of every cell, the distance to cover D_to_Cover (no_cover_distance()
// with NO_COVER), the six rearing areas of every panel, and the rearing totals and the wet
// geomorphic area in habitat_OUT.dat.
void classify_rearing(const HabitatArrays& a, const HabitatResults& r);

}  // namespace sol
