// rd_overbank_cells: the overbank cells of a mobile-bed run, the cells whose element in a
// zone 2DM file carries the overbank material id. Here the element id is the cell number,
// so it must be a cell of the mesh; quadratic elements are skipped. Format in zone_files.hpp.
#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

void rd_overbank_cells(std::string_view file, int& N_OVERBANK, int ncell, std::vector<int>& overbank) {
  zan::say("");
  zan::say(" --> Start reading & processing the 2DM file for Overbank Cells ...");
  overbank.assign(static_cast<std::size_t>(ncell) + 1, 0);
  const ZoneScan scan{"rd_overbank_cells", " *** ERROR: unable to open Overbank 2DM file named ", ""};
  const int material = N_OVERBANK;
  int marked_cards = 0;
  int err = 0;
  scan_zone_2dm(file, scan, [&](const ZoneCard& card, const MeshFileLine& at) {
    const int id = word_to_int(card.id_word, err);
    const int ic = err == 0 ? cell_of_zone_element(id) : 0;
    if (ic < 1 || ic > ncell)
      stop_at_line("Stopped in rd_overbank_cells: element id " + std::string(card.id_word) +
                       " is not a cell of the mesh (1 to " + zan::fmt_I(ncell, 0) + ")",
                   at, id);
    overbank[ic] = card.zone == material ? 1 : 0;
    if (card.zone == material) ++marked_cards;
  });
  zan::say("");
  zan::say(" Info about the 2DM file:");
  zan::say(zan::ffmt("(A,I6)", " 1. Total number of OVERBAK cells =", marked_cards));
  zan::say(" 2. A file, _TEC.dat or _SMS.dat, is generated that has the OVERBANK CELL ID info");
  write_zone_check_file(overbank, "_cellid");
  N_OVERBANK = 0;
  for (int ic = 1; ic <= ncell; ++ic)
    if (overbank[ic] == 1) overbank[++N_OVERBANK] = ic;
}

}  // namespace pre
