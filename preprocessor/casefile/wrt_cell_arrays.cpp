// wrt_cell_arrays: one value per cell of <case>.DAT (records 47 to 55) and the channel
// network of a watershed run. On a RASTER mesh the lists marked "per active cell" hold
// raster cells and active cell c is written from raster cell raster_index(c).
//   (1P,5E18.8) MANNING of every cell [Manning n, or ks in m with the wall function]
//   [MOD_Manning_Veg > 0] (1P,5E18.8) the extra Manning n of vegetation of every cell
//   [|init_method| = 4] (I2,1X,A) unit of the file (0 m, 1 ft), initial water-level file
//   (2X,25I3) initial-condition zone of every cell
//   (10I8) CELL_TYPE per active cell (material id; 0 or less inactive; 1 for every active
//          cell of TABS meshes and of 2DM quadrilaterals turned into blocks)
//   [river run, two or more infiltration zones] (10I8) infiltration zone of every cell, or
//   [watershed run, two or more soil zones, the 2-D channel zone of MOD_CHAN 3 among them]
//          (10I8) soil zone per active cell
//   [NCLASS > 1] (10I8) land-use class per active cell
//   [MOD_STORAGE > 0] (1P,5E16.7) initial storage per active cell [m]
//   [MOD_CHAN 1 or 2] (10I6) channel link and (10I6) channel node per active cell; (I8)
//          CHAN_NLINK; per link (I8) its node count and per node (10X,I2,1P,6E16.7) TYPE,
//          WIDTH [m], DEPTH [m], SLOPE (H:V), MANNING, SINUO, Z_weir [m]
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

// One WRITE of the entry of every active cell, 1..NCELLT, of a per-cell list: the list
// itself, or on a RASTER mesh its raster cells gathered in active-cell order.
template <class T>
void wrt_per_active_cell(std::string_view format, const std::vector<T>& list) {
  if (pd.IGFORM != 0) {
    wrt_list(format, entries(list, msh.NCELLT));
    return;
  }
  const std::size_t ncell = static_cast<std::size_t>(std::max(msh.NCELLT, 0));
  const auto raster = entries(msh.raster_index, msh.NCELLT);
  std::vector<T> values(ncell);
  for (std::size_t c = 0; c < ncell; ++c) {
    const int r = raster[c];
    if (r < 1 || static_cast<std::size_t>(r) >= list.size())
      fatal_stop("Stopped in out_form: a cell has no raster cell", static_cast<long>(c) + 1);
    values[c] = list[static_cast<std::size_t>(r)];
  }
  wrt_list(format, values);
}

void wrt_channel_network() {
  wrt_label("// CELL_LINK");
  wrt_per_active_cell("(10I6)", chan.cell_chan_link);
  wrt_label("// CELL_NODE");
  wrt_per_active_cell("(10I6)", chan.cell_chan_node);
  wrt_label("// CHAN_NLINK");
  wrt("(I8)", chan.CHAN_NLINK);
  wrt_label("// CHAN_NODE_PROP");
  check_records(chan.chan_link.size(), chan.CHAN_NLINK, "CHAN_NLINK");
  for (int k = 1; k <= chan.CHAN_NLINK; ++k) {
    const ChannelLink& link = chan.chan_link[k];
    wrt("(I8)", link.nnode);
    check_records(chan.CHAN_NODE_PROP.size(), link.first + link.nnode, "a channel link's node count");
    for (int n = link.first + 1; n <= link.first + link.nnode; ++n) {
      const ChannelNode& node = chan.CHAN_NODE_PROP[n];
      wrt("(10X,I2,1P,6E16.7)", node.TYPE, node.WIDTH, node.DEPTH, node.SLOPE, node.MANNING, node.SINUO, node.Z_weir);
    }
  }
}

}  // namespace

void wrt_cell_arrays() {
  wrt_label("// MANNING Roughness Coefficeint");
  wrt_list("(1P,5E18.8)", entries(msh.MANNING, msh.NCELLT));
  if (rough.MOD_Manning_Veg > 0) {
    wrt_label("// Extrat MANNING Roughness Coefficeint due to Vegetation");
    wrt_list("(1P,5E18.8)", entries(msh.MANNING_VEG, msh.NCELLT));
  }
  if (std::abs(icd.init_method) == 4) {
    wrt_label("// Initial WSE/WD is from a file: UNIT(0=meter;1=ft) FNAME");
    wrt("(I2,1X,A)", icd.init_wse_unit, trimmed(icd.wse_file));
  }
  wrt_label("// cell_init array");
  wrt_list("(2X,25I3)", entries(msh.cell_init, msh.NCELLT));

  // TABS meshes and 2DM quadrilaterals turned into blocks keep only active and inactive
  check_records(msh.CELL_TYPE.size(), msh.NCELLT, "NCELLT");
  if (pd.IGFORM == -1 || pd.IGFORM == 3)
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      if (msh.CELL_TYPE[ic] > 0) msh.CELL_TYPE[ic] = 1;
  wrt_label("// CELL_TYPE");
  wrt_per_active_cell("(10I8)", msh.CELL_TYPE);

  if (pd.MOD_MODULE == 1 && pd.MOD_INFIL > 1) {
    wrt_label("// CELL_INFIL() array");
    wrt_list("(10I8)", entries(msh.CELL_INFIL, msh.NCELLT));
  } else if (pd.MOD_MODULE == 2 && soil_zone_count() > 1) {
    // the 2-D channel zone counts: one soil zone and the channel zone need the zone of each cell
    wrt_label("// CELL_SOIL() array");
    wrt_per_active_cell("(10I8)", msh.CELL_SOIL);
  }
  if (rough.NCLASS > 1) {
    wrt_label("// CELL_LAND");
    wrt_per_active_cell("(10I8)", msh.CELL_LAND);
  }
  if (pd.MOD_STORAGE > 0) {
    wrt_label("// CELL_STORAGE");
    wrt_per_active_cell("(1P,5E16.7)", msh.CELL_STORAGE);
  }
  if (pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) wrt_channel_network();
}

}  // namespace pre
