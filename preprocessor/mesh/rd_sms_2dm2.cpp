// rd_sms_2dm2: second pass over a 2DM file of either layout. Stores the vertices, the
// cell-vertex lists with the cell materials and (mode 1) the nodestrings, into arrays the
// mesh section allocated from the first pass. Every vertex id of a cell or nodestring is
// checked against the vertex count, and a nodestring id may be given only once. Cells given
// clockwise are turned counter-clockwise, and the screen and the run summary say how many.
// The file format is described in rd_sms_2dm.hpp.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

SmsNodestringCard sms_nodestring_card(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at) {
  SmsNodestringCard card;
  card.last_node = rec.nwords;
  int err = 0;
  for (int k = 2; k <= rec.nwords; ++k) {
    if (int_word(rec, k, routine, at) >= 0) continue;
    card.last_node = k;
    card.ends = true;
    if (k < rec.nwords) {
      card.id = word_to_int(word(rec, k + 1), err);
      card.has_id = err == 0;
      if (!card.has_id) card.id = 0;
    }
    break;
  }
  return card;
}

namespace {

constexpr const char* routine = "rd_sms_2dm2";

// Appends the cell of an element card with its material (the word after the vertices).
void store_element(const MeshRecord& rec, int vertices, const MeshFileLine& at) {
  const int ic = store_cell(rec, vertices, routine, at);
  msh.CELL_TYPE[ic] = checked_material(int_word(rec, vertices + 3, routine, at), routine, at);
  msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[ic]);
}

}  // namespace

void rd_sms_2dm2(int mode) {
  zan::say("");
  zan::say(" *** 2nd Read of SMS_2DM Mesh file ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  start_nodestring_tables(msh.numNodesInString, msh.nodesInString);
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.max_mat_id = 0;
  int strings = 0, largest_id = 0;
  std::vector<int> string_nodes;  // nodes of the nodestring being read
  const int nodes_capacity = static_cast<int>(msh.X.size()) - 1;

  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(zan::trim(pd.hydro_file), at, "Error in reading 2DM file in rd_sms_2dm2");
  while (read_mesh_line(rec, at)) {
    const std::string_view card = word(rec, 1);
    if (is_card(card, "MESH2D")) continue;
    if (msh.mesh_version == sms_layout_11 && is_card(card, "NUM_MATERIALS_PER_ELEM")) {
      const int n = int_word(rec, 2, routine, at);
      if (n < 1) fatal_stop("NUMBER_OF_MATERIALS_PER_ELEM is <1 in 2DM file in rd_sms_2dm2!", n);
    } else if (is_card(card, "E4Q")) {
      store_element(rec, 4, at);
    } else if (is_card(card, "E3T")) {
      store_element(rec, 3, at);
    } else if (is_card(card, "ND")) {
      store_vertex(rec, routine, at);
    } else if (mode == sms_store_all && is_card(card, "NS")) {
      const SmsNodestringCard ns = sms_nodestring_card(rec, routine, at);
      for (int k = 2; k <= ns.last_node; ++k) {
        if (static_cast<int>(string_nodes.size()) >= nodes_capacity)
          fatal_stop("Array exceeded in rd_sms_2dm2 NBDP", static_cast<long>(string_nodes.size()) + 1);
        // the end node is written negated
        const long long node = int_word(rec, k, routine, at);
        string_nodes.push_back(checked_vertex(std::llabs(node), routine, at));
      }
      if (!ns.ends) continue;
      ++strings;
      if (strings > MAXBOD) fatal_stop("NBOUND exceeds MAXBOD in rd_sms_2dm2", strings);
      const int id = ns.has_id ? ns.id : strings;
      if (id < 1 || id > MAXBOD) fatal_stop("Node String ID should be between 1 and MAXBOD in rd_sms_2dm2", id);
      store_nodestring(id, string_nodes, msh.numNodesInString, msh.nodesInString, routine, at);
      largest_id = std::max(largest_id, id);
      string_nodes.clear();
    }
  }
  zan::unit_close(unit_aux);

  if (strings != largest_id)
    fatal_stop("Node String ID in 2DM mesh file is not consecutive starting from 1! RD_SMS_2DM", largest_id);
  // cells and vertices may come in any order, so the cells are turned once all are read
  turn_clockwise_cells_of("2DM");
  msh.Nbound = strings;
  zan::say("");
  zan::say(" *** Number of Node-Strings = Number of Boundary Segments + Monitor Lines:");
  zan::say(zan::ffmt("(A,I6)", "     Number is: ", strings));
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " *** Maximum Material ID in 2DM mesh file = ", msh.max_mat_id));
  zan::say("     Note: Check to make sure this maximum ID is what you expected!");
}

}  // namespace pre
