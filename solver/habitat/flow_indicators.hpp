// Flow indicators of the wet cells (0 in every other cell): the water-surface slope |grad WSE|
// [m/m], the derivative of the bed shear stress tau = 9807 (n Vmag)^2 / WD^0.33333 along the
// local flow, (grad tau . (U, V)) / Vmag [Pa/m], and the vorticity dv/dx - du/dy [1/s], the
// circulation of the face velocities round the cell over its area. The gradients are the
// Green-Gauss gradients of the solver. Per panel, over its wet geomorphic cells: the stream
// power sum 9807 WD Vmag slope VOL [W], the area mean of |dTAU_dL| and of |Vorticity|.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// WSE_slp of every cell and StreamP_V of every panel.
void wse_slope(const HabitatArrays& a, const HabitatResults& r);

// dTAU_dL of every cell (0 also in a cell of no panel and where Vmag < 0.01 m/s) and dTau_dL
// of every panel, the mean over the cells that have a value.
void shear_gradient(const HabitatArrays& a, const HabitatResults& r);

// Vorticity of every cell from the face velocities (0 on faces between wet and dry cells,
// by type on boundary faces) and Vorticity of every panel, over its wet geomorphic area Ap.
void vorticity(const HabitatArrays& a, const HabitatResults& r);

}  // namespace sol
