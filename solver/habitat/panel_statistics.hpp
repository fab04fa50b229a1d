// The statistics of every habitat panel (its record of 36 columns, SI units) and the panel
// table habitat_PANEL.dat. The cell statistics count the wet cells of the panel inside the
// geomorphic corridor, W(p), each by its area A: Ap = sum A, area means sum qA / Ap, area
// deviations sqrt(sum (q - mean)^2 A / Ap); the values of the run come from its cross sections.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The bed shear stress [Pa] of a cell of speed Vmag [m/s], Manning n and depth WD [m]:
// 9807 (n Vmag)^2 / WD^0.33333.
double bed_shear(double Vmag, double n, double WD);

// The values of panel p from its run a .. b of cross sections: the water-surface slope
// (column 20) between the first and the last cross section of the run that have channels,
// the sinuosity (31: thalweg length over the run's length), the crossings of the centre line
// by the thalweg (33), and the thalweg chord from a to b. A run that did not close, or one of
// no length, gives 0.
void panel_run_values(int p);

// Over W(p) of every panel at once: the area, centroid, deepest cell, depths, speeds, shear
// stresses, mean water surface, stream power of the shear stress and the share of the area
// flowing down the chord; then from the cross sections of each panel the width-weighted
// width-to-depth ratio and its deviation. A panel without wet geomorphic cells stops the run.
void panel_statistics(const HabitatArrays& a);

// habitat_PANEL.dat in the unit system of 2D_FORMAT: a header of the 36 column names and
// one row per panel. Not written with NO_PANEL.
void write_panel_file();

}  // namespace sol
