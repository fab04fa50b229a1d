// The habitat panels: reaches of the river corridor drawn as element materials of a 2DM file
// on the mesh, numbered from upstream to downstream, and the geomorphic corridor (a 2DM
// file or a polygon shapefile) that picks the part of each panel the statistics count.
// Every cell gets its panel code, every cross section the panel of its centre, and every
// panel its run of cross sections.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The panel files of habitat_input.dat into a.cell_panel (cells 1 .. NCELL: 0 in no panel,
// p, or p + geomorphic_code inside the geomorphic corridor) and habitat.n_panel; allocates
// the panel records. NO_PANEL: one panel, every cell inside the corridor. Panel numbers above
// geomorphic_code are refused.
void panel_codes(const HabitatArrays& a);

// The panel of every cross section: that of the first cell holding its centre. A centre in
// no panel stops the run; so does a run without cross sections.
void cross_section_panels(const HabitatArrays& a);

// The run of cross sections of every panel, a(p) .. b(p), b(p) the first cross section of
// panel p + 1 (of the last panel, the last cross section), with its count in the progress
// file and the values of the run (panel_run_values). A panel whose run does not close is
// reported on the screen and keeps the run 0 .. 0; a panel of fewer than 5 cross sections
// is warned of.
void panel_runs();

// panel_codes, cross_section_panels and panel_runs.
void panel_setup(const HabitatArrays& a);

}  // namespace sol
