// out_ZAN1D_geo: <case>_GEO.DAT, the geometry of the channel network for an outside
// one-dimensional channel model. Per reach its (unlinked) upstream and downstream reaches
// and its cross-sections; per cross-section the centre and bankfull elevation of its cell
// (means over the cell's vertices, in metres; on a RASTER mesh the bed elevation of the
// cell) and its trapezoidal section:
//   (2X,I4) reaches; per reach (2X,2I4) 0 0 twice, (2X,I4) its cross-sections; per
//   cross-section a label with the reach and the cross-section (A,I4,A,I4), (2X,1P,3E18.8)
//   X Y Z [m], (2X,1P,4E18.8) bottom width [m], depth [m], side slope (H:V), Manning n
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

constexpr int unit_geo = 311;

void wrt_reach(int r) {
  const ChannelLink& link = chan.chan_link[static_cast<std::size_t>(r)];
  wrt_label(
      "// UP_n UP_ID ... --> Number of upstream reaches linked + UP_ID = List of reach IDs of each linked reaches");
  wrt("(2X,2I4)", 0, 0);
  wrt_label("// DN_n DN_ID ... --> Number of downstream reaches linked + DN_ID = List of reach IDs of each linked "
            "reaches");
  wrt("(2X,2I4)", 0, 0);
  wrt_label("// Number of Cross-Sections of the reach:");
  wrt("(2X,I4)", link.nnode);
  check_records(chan.CHAN_NODE_PROP.size(), link.first + link.nnode, "a channel link's node count");
  for (int s = 1; s <= link.nnode; ++s) {
    const ChannelNode& node = chan.CHAN_NODE_PROP[static_cast<std::size_t>(link.first + s)];
    if (node.ICELL < 1 || node.ICELL > msh.NCELLT)
      fatal_stop("Stopped in out_ZAN1D_geo: a cross-section lies on no cell of the mesh; cell", node.ICELL);
    double x = 0.0, y = 0.0, z = 0.0;
    const auto vertices = cell_vertices(node.ICELL);
    for (const int v : vertices) {
      x += msh.X[static_cast<std::size_t>(v)];
      y += msh.Y[static_cast<std::size_t>(v)];
      z += msh.ELEV[static_cast<std::size_t>(v)];
    }
    const double n = static_cast<double>(vertices.size()) * pd.GSCALE;
    // a RASTER mesh keeps its bed at the cell centres, its vertices have none
    if (pd.IGFORM == 0)
      z = msh.raster_bed_elev[static_cast<std::size_t>(cell_entry(node.ICELL))] * static_cast<double>(vertices.size());
    wrt_label(zan::ffmt("(A,I4,A,I4)", "// Cross-Section Properties for Reach =", r, " and XS =", s));
    wrt_label("// (X Y Z) --> X Y are horizontal cooridnates (m) the cross-section centerline point");
    wrt_label("//             Z is the bankfull elevation (m) so that (Z-depth) is the bottom elevation of the XS");
    wrt("(2X,1P,3E18.8)", x / n, y / n, z / n);
    wrt_label("// XS Bottom-Width(m); Depth(m); Side-Bank_Slope(H:V); Manning-Coefficient");
    wrt("(2X,1P,4E18.8)", node.WIDTH, node.DEPTH, node.SLOPE, node.MANNING);
  }
}

}  // namespace

void out_ZAN1D_geo() {
  const std::string name = case_file("_GEO.DAT");
  if (!zan::unit_open(unit_geo, name, zan::FileStatus::unknown))
    fatal_stop("Stopped in out_ZAN1D_geo() in out_form File Open Error", 1);
  case_text = CaseText{};
  try {
    write_case_text(unit_geo, [] {
      check_records(chan.chan_link.size(), chan.CHAN_NLINK, "CHAN_NLINK");
      wrt_label("// Total number of reaches:");
      wrt("(2X,I4)", chan.CHAN_NLINK);
      for (int r = 1; r <= chan.CHAN_NLINK; ++r) wrt_reach(r);
    });
  } catch (...) {
    zan::unit_close(unit_geo);
    throw;
  }
  zan::unit_close(unit_geo);
  case_text = CaseText{};
}

}  // namespace pre
