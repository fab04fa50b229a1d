// rd_block_prop: the zone of every cell from a zone 2DM file (or a ZANMAT file) for the
// soil and bed zones (mark 1) and the infiltration zones (mark 2), with the largest zone.
// A zone numbers a table of zone parameters, so a zone below 0 (or, in a ZANMAT file, above
// the file's number of zones) stops the run. Formats in zone_files.hpp and rd_zangeom.hpp.
#include <algorithm>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

void rd_block_prop(int mark, int& nzone, std::vector<int>& zones, std::string_view file, std::string_view format) {
  zan::say("");
  zan::say(" --> Start reading & processing the 2DM file ...");
  nzone = 0;
  if (key_match(format, "ZANMAT", 6)) {
    rd_zanmat(file, zones, nzone);
    // a ZANMAT file gives the number of zones on its own card, so a cell may name a zone
    // beyond it
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      if (zones[ic] < 0 || zones[ic] > nzone)
        fatal_stop("Stopped in rd_block_prop: cell " + zan::fmt_I(ic, 0) + " is given zone " +
                       zan::fmt_I(zones[ic], 0) + " in " + std::string(file) + ", which has the zones 0 to " +
                       zan::fmt_I(nzone, 0),
                   zones[ic]);
  } else {
    const ZoneScan scan{"rd_block_prop", " *** ERROR: unable to open Bed-Type 2DM file named ",
                        "Stopped in rd_block_prop Quatratic Elements are used"};
    const int cards = scan_zone_2dm(file, scan, [&](const ZoneCard& card, const MeshFileLine& at) {
      if (card.zone < 0)
        stop_at_line("Stopped in rd_block_prop: zone " + zan::fmt_I(card.zone, 0) + " is below 0", at, card.zone);
      if (const int ic = cell_of_zone_element(card.k); ic > 0) zones[ic] = card.zone;
      nzone = std::max(nzone, card.zone);
    });
    if (cards != msh.NCELLT)
      fatal_stop("Number of cells in 2DM different from the model; rd_block_prop N_POINT", cards);
  }
  zan::say("");
  zan::say(" Info about the material file:");
  zan::say(zan::ffmt("(A,I3)", " Total number of Material Zones =", nzone));
  if (pd.hide_flag != 0) return;
  zan::say("");
  switch (mark) {
    case 1:
      zan::say(" A _TEC.dat file is generated that has the Gradation Zone ID info at each cell");
      write_zone_check_file(zones, "_gradation");
      break;
    case 2:
      zan::say(" A _TEC.dat file is generated that has the Zone ID info at each cell");
      write_zone_check_file(zones, "_MatID");
      break;
    default:
      fatal_stop("Stopped in rd_block_prop PRINT1", 1);
  }
}

}  // namespace pre
