// rd_zanmat: the material id of every cell from a ZANMAT file (or its sediment form, or a
// zone file of that layout). Cards apply in file order, so later ones overwrite earlier
// ones. A word that is not an integer, a cell id outside the mesh, a cell list before any
// material is named, a material id too low to write or a number of materials that is not 1
// or more stops the run with the file and the line. The format is described in
// rd_zangeom.hpp.
#include <algorithm>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

// Gives the material to the cells named by words first.. of the line.
void assign_cells(const MeshRecord& rec, int first, int material, std::vector<int>& cells, const MeshFileLine& at) {
  const int ncell = static_cast<int>(cells.size()) - 1;
  for (int k = first; k <= rec.nwords; ++k) {
    const int ic = int_word(rec, k, "rd_zanmat", at);
    if (ic < 1 || ic > ncell)
      stop_at_line("Stopped in rd_zanmat: cell id " + std::string(word(rec, k)) +
                       " is not a cell of the mesh (1 to " + zan::fmt_I(ncell, 0) + ")",
                   at, ic);
    cells[ic] = material;
  }
}

}  // namespace

void rd_zanmat(std::string_view file, std::vector<int>& cells, int& largest_id) {
  zan::say("");
  zan::say(" *** Read ZANMAT material assignment file ...");
  std::fill(cells.begin(), cells.end(), 0);
  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(file, at, "Unable to open _ZANMAT.dat file; file is missing?");
  largest_id = 1;
  bool material_named = false;
  int material = 0;
  while (read_mesh_line(rec, at)) {
    refuse_long_line("rd_zanmat", at);
    const std::string_view card = word(rec, 1);
    if (is_card(card, "ZANMAT") || is_card(card, "ZANSEDMAT") || is_card(card, "MATNAME") ||
        is_card(card, "SEDMATNAME"))
      continue;
    if (is_card(card, "NMATERIALS") || is_card(card, "NSEDMATERIALS")) {
      const int count = int_word(rec, 2, "rd_zanmat", at);
      if (count < 1)
        stop_at_line("Stopped in rd_zanmat: the number of materials " + std::string(word(rec, 2)) + " is not 1 or more",
                     at, count);
      largest_id = count - 1;
    } else if (is_card(card, "DEFAULTMATERIAL")) {
      material = checked_material(int_word(rec, 2, "rd_zanmat", at), "rd_zanmat", at);
      material_named = true;
      std::fill(cells.begin() + 1, cells.end(), material);
    } else if (is_card(card, "MATERIAL") || is_card(card, "SEDMATERIAL")) {
      material = checked_material(int_word(rec, 2, "rd_zanmat", at), "rd_zanmat", at);
      material_named = true;
      assign_cells(rec, 3, material, cells, at);
    } else {
      if (!material_named) stop_at_line("Stopped in rd_zanmat: cell ids before any MATERIAL card", at, 1);
      assign_cells(rec, 1, material, cells, at);
    }
  }
  zan::unit_close(unit_aux);
  pd.eof_flag = 0;
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " *** Maximum Material ID in zanmath file = ", largest_id));
  zan::say("     Note: Check to make sure this maximum ID is what you expected!");
}

}  // namespace pre
