// rd_zone_sed_drop: the cells of each sediment dropping zone, the cells whose element in a
// zone 2DM file carries the zone's material id; at most 10,000 cells in all, and no zone
// empty. Format in zone_files.hpp.
#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

// Returns the zone of each cell at index 1..NCELLT, with entry 0 unused and left at 0. The bank
// readers and rd_zone_sed_drop all get their zones here.
std::vector<int> read_mesh_zones(std::string_view file, std::string_view start, std::string_view count_stop) {
  zan::say("");
  zan::say(start);
  std::vector<int> zones(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  const ZoneScan scan{"rd_block_prop", " *** ERROR: unable to open 2DM file named ",
                      "Stopped in rd_block_prop Quatratic Elements were used in 2DM; use LINEAR ELEMENT"};
  const int cards = scan_zone_2dm(file, scan, [&](const ZoneCard& card, const MeshFileLine&) {
    // An element that maps to no cell is passed over; if two cards map to one cell, the later zone
    // stays.
    if (const int ic = cell_of_zone_element(card.k); ic > 0) zones[ic] = card.zone;
  });
  if (cards != msh.NCELLT) fatal_stop(count_stop, cards);
  return zones;
}

// Packs the cells of all zones one after another in drop_cells from entry 1, in ascending order
// within a zone. With drop_zone_ncell 3 and 2, entries 1 to 3 belong to the first zone and 4 to 5
// to the second.
void rd_zone_sed_drop(std::string_view file, int n_sediment_addition, const std::vector<int>& drop_zone_id,
                      std::vector<int>& drop_cells, std::vector<int>& drop_zone_ncell, int& size_sediment_addition) {
  const std::vector<int> zones = read_mesh_zones(
      file, mesh_zone_start, "Number of cells in 2DM different from the model; rd_block_prop N_CELL");
  zan::say("");
  zan::say("*** Information of Speical Mesh Zones defined by 2DM:");
  int total = 0;
  for (int t = 1; t <= n_sediment_addition; ++t) {
    int in_zone = 0;
    for (int ic = 1; ic <= msh.NCELLT; ++ic) {
      if (zones[ic] != drop_zone_id[t]) continue;
      // Tested before the store, so cell number max_drop_cells is still kept and the next one
      // stops the run. Zones that share an id each count their cells again.
      if (++total > max_drop_cells) fatal_stop("Stopped in rd_block_prop ZONE_DEFINITION", total);
      drop_cells[total] = ic;
      ++in_zone;
    }
    // The number reported is the zone's position t, not its material id.
    if (in_zone == 0) fatal_stop("Number of cells are 0 for zone=", t);
    zan::say(zan::ffmt("(A,I2,A,I6)", "    Zone ", t, " has the total number of cells of", in_zone));
    drop_zone_ncell[t] = in_zone;
  }
  size_sediment_addition = total;
  if (pd.hide_flag != 0) return;
  zan::say("");
  zan::say(" A _TEC.dat file is generated that has the Mesh Zone ID info at each cell");
  write_zone_check_file(zones, "_sediment_drop_zone");
}

}  // namespace pre
