// out_stl: the STL view <case>.stl of the mesh (format in tecplt_pre.hpp). Every cell is
// written whole, as the triangles from its first corner; on a multi-block structured mesh
// vertex k stands at point vertex_order[k], where the indexing left X, Y and ELEV.
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"

namespace pre {

void out_stl() {
  zan::say("");
  zan::say(" *** Start writing STL file");
  const std::string name = case_file(".stl");
  if (!zan::unit_open(unit_aux, name, zan::FileStatus::unknown)) fatal_stop("Failed in writing STL file", 1);
  const bool structured = structured_mesh(pd.IGFORM);
  const auto point = [&](int iv) { return structured ? msh.vertex_order[iv] : iv; };
  const auto vertex_line = [&](int iv) {
    const int p = point(iv);
    return zan::ffmt("(3X,A,1P,3E18.8)", "vertex ", msh.X[p], msh.Y[p], msh.ELEV[p]);
  };
  zan::unit_write(unit_aux, "solid ascii");
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::span<const int> corners = cell_vertices(ic);
    for (std::size_t k = 2; k < corners.size(); ++k) {
      zan::unit_write(unit_aux, " facet normal 0.0 0.0 0.0");
      zan::unit_write(unit_aux, "  outer loop");
      for (const int iv : {corners[0], corners[k - 1], corners[k]}) zan::unit_write(unit_aux, vertex_line(iv));
      zan::unit_write(unit_aux, "  endloop");
      zan::unit_write(unit_aux, " endfacet");
    }
  }
  zan::unit_write(unit_aux, "endsolid ascii");
  zan::unit_close(unit_aux);
}

}  // namespace pre
