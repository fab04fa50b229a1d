// rd_sms_version: which of the two 2DM layouts a file has. Only the cards before the first
// element card decide: NUM_MATERIALS_PER_ELEM or MESHNAME there make it layout 11,
// otherwise it is layout 10.1. The file format is described in rd_sms_2dm.hpp. With it
// rd_sms_first_pass, the first pass of the layout found.

#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"

namespace pre {

void rd_sms_version() {
  msh.mesh_version = sms_layout_10p1;
  const std::string name(zan::trim(pd.hydro_file));
  if (!zan::file_exists(name)) fatal_stop("Mesh file does not exist! rd_sms_version", 1);
  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(name, at, "Error in reading 2DM file! rd_sms_version");
  bool header = true;
  while (read_mesh_line(rec, at)) {
    // the first line that is not a comment must be the header: a blank one is not
    if (header && (at.records != 1 || !is_card(word(rec, 1), "MESH2D")))
      fatal_stop("The file is not be a 2DM file! Check your mesh file and try again.", 1);
    header = false;
    if (is_card(word(rec, 1), "NUM_MATERIALS_PER_ELEM") || is_card(word(rec, 1), "MESHNAME"))
      msh.mesh_version = sms_layout_11;
    if (is_card(word(rec, 1), "E4Q") || is_card(word(rec, 1), "E3T")) break;
  }
  zan::unit_close(unit_aux);
}

void rd_sms_first_pass() {
  rd_sms_version();
  if (msh.mesh_version == sms_layout_10p1)
    rd_sms_v10p1_1();
  else
    rd_sms_v11_1();
  allocate_nodestring_mesh();
}

}  // namespace pre
