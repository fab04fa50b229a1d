// final_touch: the last completion of the boundaries before the case file is written. The
// cell of every monitor point; the signed face of every segment of every monitor and exit
// line (+f when the line runs from the face's first vertex to its second, -f against it);
// the cells of structure zones made inactive; and the monitor line of every normal-depth
// exit checked to be a monitor line.
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_findel.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

constexpr double origin_tolerance = 1.000000013351432e-10;  // 1e-10 in single precision

void locate_monitor_points() {
  if (pd.NPOINT <= 0) return;
  zan::say("");
  zan::say(" *** Information about Monitoring Points:");
  zan::say(zan::ffmt("(A,I2)", "     Number of Monitoring Points =", pd.NPOINT));
  zan::say("     X Y ELEMENT_ID for each point:");
  for (int i = 1; i <= pd.NPOINT; ++i) {
    const double x = pd.mon_x[entry_of(i)], y = pd.mon_y[entry_of(i)];
    // X = Y = 0 stands for "no point given": cell 1 serves
    const bool origin = std::abs(x) < origin_tolerance && std::abs(y) < origin_tolerance;
    const int cell = origin ? 1 : cell_of_point_or_stop(x, y, i);
    pd.mon_cell[entry_of(i)] = cell;
    zan::say(zan::ffmt("(5X,A,I3,A,1P,2E12.3,I9)", "For Point", i, ", X Y ELEMENT_ID =", x, y, cell));
    if (origin) {
      zan::say("");
      zan::say(" Warning: X=Y=0 is specified & element 1 is used as monitor point");
    }
  }
}

void line_faces() {
  std::unordered_map<std::uint64_t, int> face_of_edge;
  face_of_edge.reserve(static_cast<std::size_t>(msh.NFACET));
  for (int jf = 1; jf <= msh.NFACET; ++jf)
    face_of_edge.emplace(edge_key(msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]), jf);
  for (int k = 1; k <= pd.prt.nline; ++k) {
    PrtLine& line = bnd.prt_line[static_cast<std::size_t>(k)];
    for (int j = 1; j <= line.Nface; ++j) {
      const int a = line.nodes[static_cast<std::size_t>(j)], b = line.nodes[static_cast<std::size_t>(j) + 1];
      const auto found = face_of_edge.find(edge_key(a, b));
      int& face = line.Face_ID[static_cast<std::size_t>(j)];
      if (found != face_of_edge.end()) {
        face = msh.LFCVT2[2 * found->second - 1] == a ? found->second : -found->second;
        continue;
      }
      face = no_face;
      zan::say("");
      zan::say(" *** Warning Message from final_touch:");
      zan::say("        on MONITOR LINE#" + zan::fmt_I(k, 0) + " a cell face cannot be found given two mesh nodes");
      zan::say(zan::ffmt("(A,2I8)", "        Two node IDs = ", a, b));
      zan::say("     This is OK if the monitor line goes through VOIDs; otherwise, it is an error!");
    }
  }
}

void check_normal_depth_exits() {
  for (int i = 1; i <= bnd.n_EXIT_NORMAL; ++i) {
    const ExitNormal& exit = bnd.exit_normal[static_cast<std::size_t>(i)];
    if (exit.MONITOR <= 0) continue;
    const int k = line_of_reference(exit.MONITOR);
    if (k == 0)
      fatal_stop("Stopped in final_touch: the discharge of EXIT-ND boundary " + zan::fmt_I(exit.IDBD, 0) +
                     " is to be taken at monitor line " + zan::fmt_I(exit.MONITOR, 0) +
                     ", which is no line of the mesh",
                 exit.MONITOR);
    if (bnd.prt_line[static_cast<std::size_t>(k)].Flag != 0)
      fatal_stop("Wrong Monitor_Line_ID for EXIT_ND Q computation#4; final_touch", k);
  }
}

}  // namespace

void final_touch() {
  locate_monitor_points();
  line_faces();
  for (int ic = 1; ic < static_cast<int>(bnd.structure_zone.size()); ++ic)
    if (bnd.structure_zone[static_cast<std::size_t>(ic)] > 0) msh.CELL_TYPE[ic] = 0;
  check_normal_depth_exits();
}

}  // namespace pre
