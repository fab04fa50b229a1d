// Mass sources of the continuity equation: each zone's discharge spread over the area of its
// cells, and rain, summed per cell into S_MASS [m/s] at every solved step.
#pragma once
#include "solver/core/pool_view.hpp"

namespace sol {

// LMASS lists the cells of the zones (case_data.mass_zone) one zone after another.
// rate of every zone = QCMS / (sum of VOL over its cells); 0 for a zone without area.
void mass_source_total(OneBased<const int> LMASS, OneBased<const double> VOL);

// S_MASS = 0 (unless a turbidity current fills it), + each zone's rate on its cells, + the
// rain intensity CELL_RAIN_INT (MOD_RAIN >= 1). A dry cell (cell_type < 0) of a zone that
// adds water is wetted first: cell_type 1, WD = 1.1 WD_MIN and WSE = CELL_ELEV + WD. Nothing
// when the run holds no S_MASS (no sources, no rain, no turbidity current).
void mass_source(OneBased<int> cell_type, OneBased<const int> LMASS, OneBased<double> S_MASS, OneBased<double> WD,
                 OneBased<double> WSE, OneBased<const double> CELL_ELEV, OneBased<const double> CELL_RAIN_INT);

}  // namespace sol
