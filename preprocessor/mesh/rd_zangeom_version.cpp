// rd_zangeom_version: the format version of a ZANGEOM file, the one word after the
// ZANGEOM keyword of its header line (found by keyword search). A header without a
// version, or none at all, is taken as version 30 after a warning.
#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"

namespace pre {

void open_zangeom(MeshFileLine& at) {
  const std::string name(zan::trim(pd.hydro_file));
  open_mesh_file(name, at, "Unable to open ZANGEOM file " + name);
}

void rd_zangeom_version(WordBuf& wb) {
  msh.mesh_version = zangeom_version_accepted;
  MeshFileLine at;
  open_zangeom(at);
  wordrd(3, "ZANGEOM", wb, unit_aux);
  const int words = pd.eof_flag == 0 ? wb.nwords : 0;
  pd.eof_flag = 0;
  if (words == 0) {
    zan::say("");
    zan::say("*** Warning: Is the mesh file in ZANGEOM format?");
  } else if (words == 1) {
    int err = 0;
    msh.mesh_version = word_to_int(wb.words[0], err);
    if (err != 0) fatal_stop("Invalid ZAN version number!", 1);
  }
  zan::unit_close(unit_aux);
}

}  // namespace pre
