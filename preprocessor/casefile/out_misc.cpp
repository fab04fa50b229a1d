// out_misc: side files of a RASTER case for the sibling raster watershed model. No step of
// a preprocessing run calls it.
//   <case>.MIS1  per boundary id k: (A,I10) " BOUNDARY ID:" k, then per boundary face of the
//                id (1P,3E19.9) the face midpoint X Y and 0; [MOD_CHAN 1 or 2, MOD_COUP 1]
//                per channel link r and node (1P,2E19.9,I6) the centre X Y of its cell and r
//   <case>.MIS2  per cell (1P,3E19.9) its centre X Y and the bed elevation of its raster cell
//   <case>.SOIL  (I10) NCELLT; per cell (1P,2E19.9,I6) its centre X Y and its soil type
//   <case>.LAND  (I10) NCELLT; per cell (1P,2E19.9,I6) its centre X Y and its land-use class
// Coordinates are in mesh-file units; cell centres are the means of their vertices.
#include <string>
#include <utility>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

std::pair<double, double> cell_centre(int ic) {
  double x = 0.0, y = 0.0;
  const auto vertices = cell_vertices(ic);
  for (const int v : vertices) {
    x += msh.X[static_cast<std::size_t>(v)];
    y += msh.Y[static_cast<std::size_t>(v)];
  }
  return {x / static_cast<double>(vertices.size()), y / static_cast<double>(vertices.size())};
}

void open_side_file(std::string_view suffix) {
  if (!zan::unit_open(unit_aux, case_file(suffix), zan::FileStatus::unknown))
    fatal_stop("Stopped in out_misc OPEN ERROR", 1);
}

void write_mis1() {
  open_side_file(".MIS1");
  for (int k = 1; k <= msh.Nbound; ++k) {
    zan::unit_write(unit_aux, zan::ffmt("(A,I10)", " BOUNDARY ID:", k));
    for (int ib = 1; ib <= msh.NBDF; ++ib) {
      const BndRow& row = msh.LBND[static_cast<std::size_t>(ib)];
      if (row.BD_ID != k) continue;
      const std::size_t a = static_cast<std::size_t>(msh.LFCVT2[2 * static_cast<std::size_t>(row.Iface) - 1]);
      const std::size_t b = static_cast<std::size_t>(msh.LFCVT2[2 * static_cast<std::size_t>(row.Iface)]);
      zan::unit_write(unit_aux, zan::ffmt("(1P,3E19.9)", 0.5 * (msh.X[a] + msh.X[b]), 0.5 * (msh.Y[a] + msh.Y[b]), 0.0));
    }
  }
  if ((pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) && pd.MOD_COUP == 1) {
    for (int r = 1; r <= chan.CHAN_NLINK; ++r) {
      const ChannelLink& link = chan.chan_link[static_cast<std::size_t>(r)];
      for (int n = link.first + 1; n <= link.first + link.nnode; ++n) {
        const auto [x, y] = cell_centre(chan.CHAN_NODE_PROP[static_cast<std::size_t>(n)].ICELL);
        zan::unit_write(unit_aux, zan::ffmt("(1P,2E19.9,I6)", x, y, r));
      }
    }
  }
  zan::unit_close(unit_aux);
}

// A file of one class per cell, taken from the raster cell of each cell.
void write_classes(std::string_view suffix, const std::vector<int>& classes) {
  open_side_file(suffix);
  zan::unit_write(unit_aux, zan::ffmt("(I10)", msh.NCELLT));
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const auto [x, y] = cell_centre(ic);
    zan::unit_write(unit_aux, zan::ffmt("(1P,2E19.9,I6)", x, y, classes[static_cast<std::size_t>(cell_entry(ic))]));
  }
  zan::unit_close(unit_aux);
}

}  // namespace

void out_misc() {
  write_mis1();
  if (pd.IGFORM != 0) fatal_stop("Not ready in out_misc", 1);
  open_side_file(".MIS2");
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const auto [x, y] = cell_centre(ic);
    zan::unit_write(unit_aux,
                    zan::ffmt("(1P,3E19.9)", x, y, msh.raster_bed_elev[static_cast<std::size_t>(cell_entry(ic))]));
  }
  zan::unit_close(unit_aux);
  write_classes(".SOIL", msh.CELL_SOIL);
  write_classes(".LAND", msh.CELL_LAND);
}

}  // namespace pre
