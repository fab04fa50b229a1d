// rd_zone_ic: the initial-condition zone of every cell (cell_init) from the zone 2DM file
// of the initial conditions; its largest zone must be the number of zones answered, and no
// zone may be below 0. Format in zone_files.hpp.
#include <algorithm>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

void rd_zone_ic(std::string_view file, int init_nzone) {
  zan::say("");
  zan::say(" --> Start reading & processing the 2DM file for Initial Condition ...");
  const ZoneScan scan{"rd_zone_ic", " *** ERROR: unable to open IC 2DM file named ",
                      "Stopped in rd_block_prop Quatratic Elements are used"};
  int largest = 0;
  const int cards = scan_zone_2dm(file, scan, [&](const ZoneCard& card, const MeshFileLine& at) {
    // a zone below 0 names no zone record (and would run into its neighbour in the case file)
    if (card.zone < 0)
      stop_at_line("Stopped in rd_zone_ic: zone " + zan::fmt_I(card.zone, 0) + " is below 0", at, card.zone);
    if (const int ic = cell_of_zone_element(card.k); ic > 0) msh.cell_init[ic] = card.zone;
    largest = std::max(largest, card.zone);
  });
  if (largest != init_nzone) fatal_stop("Stopped in rd_block_prop N_ZONE", largest);
  if (cards != msh.NCELLT)
    fatal_stop("Number of cells in 2DM different from the model; rd_block_prop N_POINT #2", cards);
  zan::say("");
  zan::say(" Info about the 2DM file:");
  zan::say(zan::ffmt("(A,I3)", " Total number of IC Mesh Zones =", largest));
}

}  // namespace pre
