// nsed_read_input: the sediment block of a mobile-bed run (MOD_EROSION 2) or of a watershed
// erosion run (MOD_EROSION 20), which follows the last record of <case>.DAT.
#pragma once

namespace sol {

// Reads the block from the case file (unit 1) into the sediment module, allocates the
// sediment arrays (nsed_allocate for kind 2, the land-surface subset for kind 20), writes
// "Summary of Sediment Input Parameters and Variables" to the run summary, sets the
// defaults of the sediment step that the parameter list may replace, and closes the case
// file. Every record starts with a "//" label line; a line that is not one stops the run,
// naming the line and the record expected. Refuses: more than 20 or no size classes; a zone
// of more than 10 layers or more than nlay_max; a water temperature outside 0 to 40 C; a
// zone count other than soil_ntype; cohesive type ids above mod_cohesive; zones of cells
// outside 1 to the zone count; consolidation with den_bulk(1) >= den_clay_e, den_clay_e >=
// den_clay_f or time_e <= 0; sediment inlets, addition zones or user bank sediment in a
// kind-20 block; an addition zone whose second record names another rate file than its
// first, whose file changed between the two reads, whose cells are not cells of the mesh
// or exceed size_sediment_addition. The rate files of the addition zones are read twice
// (get_tvf): first to size the sediment time-value tables, then to fill them.
void nsed_read_input();

// The summary block of what nsed_read_input read, to the run summary.
void nsed_input_summary();

}  // namespace sol
