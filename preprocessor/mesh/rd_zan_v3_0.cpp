// rd_zan_v3_0: first pass over a ZANGEOM file (version 30). Checks the header, the cell
// and vertex numbering and counts cells, vertices, cell-vertex entries, nodestrings and
// monitor lines, so that the mesh section allocates once before the second pass. The file
// format is described in rd_zangeom.hpp.
#include <algorithm>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"

namespace pre {

// Keeps one string pending while it reads: ELEM, NODE and string records first close it through
// close_string, and other lines extend it. The running cell and vertex counts double as the ids
// expected next. String ids and node ids are not checked here but in rd_zan_geom.
void rd_zan_v3_0() {
  zan::say("");
  zan::say(" *** 1st Read of ZANGEOM File for error checking.");
  zan::say("    (This may take a while for large mesh!)");
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.n_monitor_lines = 0;
  int nodestrings = 0;
  enum { no_string, boundary_string, monitor_string } open = no_string;
  int open_nodes = 0;
  // A record that ends the open string adds its nodes to the segment count.
  auto close_string = [&] {
    // Does nothing when no string is open, so a record can call it unconditionally.
    if (open == no_string) return;
    // Counts node ids, not the gaps between them: "NODESTRING 1 5 6 7" continued by "8 9" adds 5.
    msh.NFACET += open_nodes;
    msh.NBDF += open_nodes;
    ++(open == boundary_string ? nodestrings : msh.n_monitor_lines);
    open = no_string;
  };

  MeshFileLine at;
  MeshRecord rec;
  open_zangeom(at);
  while (read_mesh_line(rec, at)) {
    const std::string_view record = word(rec, 1);
    if (at.records == 1 && !is_card(record, "ZANGEOM")) fatal_stop("The file may not be an ZANGEOM file!", 1);
    if (is_card(record, "ELEM")) {
      refuse_long_line("rd_zan_v3_0", at);
      close_string();
      ++msh.NCELLT;
      // The count was raised just before, so the first ELEM must carry id 1.
      if (int_word(rec, 2, "rd_zan_v3_0", at) != msh.NCELLT)
        fatal_stop("Element ID is not consecutive in rd_zan_v3_0!", 1);
      // Leaves out the keyword and the id: "ELEM 7 12 13 14" has 5 words, hence 3 vertices.
      const int vertices = rec.nwords - 2;
      if (vertices < 3) stop_at_line("Stopped in rd_zan_v3_0 ELEM: a cell needs 3 vertices or more", at, vertices);
      msh.NCLVT += vertices;
    } else if (is_card(record, "NODE")) {
      close_string();
      // Keyword, id, x, y and z make five words; further ones are allowed.
      if (rec.nwords < 5) fatal_stop("Stopped in rd_zan_v3_0 NODE", rec.nwords);
      ++msh.NVERTT;
      if (int_word(rec, 2, "rd_zan_v3_0", at) != msh.NVERTT) fatal_stop("Stopped in rd_zan_v3_0 NODE", 1);
    } else if (is_card(record, "NODESTRING") || is_card(record, "BCSTRING") || is_card(record, "MONITORSTRING")) {
      refuse_long_line("rd_zan_v3_0", at);
      close_string();
      open = is_card(record, "MONITORSTRING") ? monitor_string : boundary_string;
      // Assigning drops the previous string's count, so close_string has to run first. The max
      // keeps a bare keyword line at 0 instead of -1.
      open_nodes = std::max(0, rec.nwords - 2);
    } else if (open != no_string) {
      refuse_long_line("rd_zan_v3_0", at);
      // A continuation line has no keyword or id, so all its words count as nodes.
      open_nodes += rec.nwords;
    }
  }
  // A string that runs to the end of the file has no later record to close it.
  close_string();
  zan::unit_close(unit_aux);

  zan::say("");
  zan::say(" *** Mesh Info: N_cell N_node N_bdf Number_of_Boundaries Number_of_Monitor_Line:");
  zan::say(zan::ffmt("(5I10)", msh.NCELLT, msh.NVERTT, msh.NBDF, nodestrings, msh.n_monitor_lines));
  zan::say("     (You may check SMS GET INFO to see the consistency");
  zan::say("      and check each NodeString to compare with N_bdf)");
  if (nodestrings + msh.n_monitor_lines <= 0)
    fatal_stop("No nodestring boundaires are defined in the ZANGEOM mesh file!", 1);
  // NBDF is a sum, so one string without nodes passes here if another has some; rd_zan_geom
  // refuses it.
  if (msh.NCELLT <= 0 || msh.NVERTT <= 0 || msh.NBDF <= 0)
    fatal_stop("Zero N_cell or N_node or N_bdf is detected! n_cell=", msh.NCELLT);
}

}  // namespace pre
