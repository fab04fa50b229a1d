// rd_zone_bank_dep and rd_zone_remesh: the zones that the bank set-up reads from zone 2DM
// files, the deposition zone of every cell and the vertices of the remesh zone. Format in
// zone_files.hpp.
#include <algorithm>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

namespace {

void announce_check_file() {
  zan::say("");
  zan::say(" A _TEC.dat file is generated that has the Mesh Zone ID info at each cell");
}

}  // namespace

// Cell_Bank_Depositon must already hold NCELLT + 1 entries, because the copy writes from entry 1
// on and does not resize it.
void rd_zone_bank_dep(std::string_view file, std::vector<int>& Cell_Bank_Depositon, int& n_bank_deposition) {
  const std::vector<int> zones = read_mesh_zones(
      file, mesh_zone_start, "Number of cells in 2DM different from the model; rd_block_prop N_CELL #2");
  std::copy(zones.begin() + 1, zones.end(), Cell_Bank_Depositon.begin() + 1);
  // The count is the largest zone id, not the number of distinct ids: cells in zones 1 and 4 alone
  // give 4. Entry 0 of zones is 0, so the range is never empty.
  n_bank_deposition = std::max(0, *std::max_element(zones.begin(), zones.end()));
  zan::say("");
  zan::say(" Info about the 2DM file:");
  zan::say(zan::ffmt("(A,I3)", " Total number of Bank Deposition Zones =", n_bank_deposition));
  if (pd.hide_flag != 0) return;
  announce_check_file();
  write_zone_check_file(zones, "_bank_deposition_zone");
}

void rd_zone_remesh(std::string_view file, std::vector<int>& VERT_BANK) {
  const std::vector<int> zones =
      read_mesh_zones(file, " --> Start reading & processing the 2DM file for ReMesh Zone",
                      "Number of cells in 2DM different from the model; rd_block_prop N_CELL #3");
  if (pd.hide_flag == 0) {
    announce_check_file();
    write_zone_check_file(zones, "_remesh_zone");
  }
  // Every vertex starts at -1 and the loop only ever writes 0, so a vertex shared by a cell inside
  // the zone and one outside ends at 0 whatever the cell order. Zone ids 1 and 5 mark alike; only
  // the sign counts.
  std::fill(VERT_BANK.begin() + 1, VERT_BANK.end(), -1);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    if (zones[ic] <= 0) continue;
    for (const int iv : cell_vertices(ic)) VERT_BANK[iv] = 0;
  }
}

}  // namespace pre
