// rd_zan_geom: second pass over a ZANGEOM file. Stores vertices, cell-vertex lists and the
// nodestring and monitor-line tables into arrays the mesh section allocated from the first
// pass; vertex ids are checked against the vertex count, every string id may be given
// once and every string needs a node id. Cell materials come afterwards from the ZANMAT
// file. Format in rd_zangeom.hpp.
#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_zangeom.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

constexpr const char* routine = "rd_zan_geom";

// The string being read and the counts of both string kinds.
struct Strings {
  enum Kind { none, boundary, monitor } open = none;
  int id = 0;
  MeshFileLine opened_at;         // where the open string began
  std::vector<int> string_nodes;  // its node ids
  int nodestrings = 0, largest_id = 0, largest_monitor_id = 0;
};

// A string record without a single node id: its line would have -1 faces in the case file.
void refuse_empty_string(const Strings& s) {
  if (!s.string_nodes.empty()) return;
  stop_at_line("Stopped in rd_zan_geom: " + std::string(s.open == Strings::boundary ? "nodestring " : "monitor line ") +
                   zan::fmt_I(s.id, 0) + " has no node ids",
               s.opened_at, s.id);
}

void close_string(Strings& s, bool at_end_of_file) {
  if (s.open == Strings::none) return;
  if (s.open == Strings::boundary) {
    if (++s.nodestrings > MAXBOD) fatal_stop("NBOUND exceeds 100 in rd_zan_geom", s.nodestrings);
    if (s.id < 1 || s.id > MAXBOD) fatal_stop("Node String ID should be between 1 and MAXBOD in rd_zan_geom", s.id);
    refuse_empty_string(s);
    store_nodestring(s.id, s.string_nodes, msh.numNodesInString, msh.nodesInString, routine, s.opened_at);
    s.largest_id = std::max(s.largest_id, s.id);
  } else {
    if (++msh.n_monitor_lines > MAXBOD)
      fatal_stop("No. of Monitor Lines exceeds 100 in rd_zan_geom", msh.n_monitor_lines);
    if (s.id < 1 || s.id > MAXBOD)
      fatal_stop(at_end_of_file ? "NodeString ID should be between 1 and 100 in rd_zan_geom"
                                : "Node String ID should be between 1 and MAXBOD in rd_zan_geom",
                 s.id);
    refuse_empty_string(s);
    store_nodestring(s.id, s.string_nodes, msh.numNodesInStringM, msh.nodesInStringM, routine, s.opened_at);
    s.largest_monitor_id = std::max(s.largest_monitor_id, s.id);
  }
  s.open = Strings::none;
  s.string_nodes.clear();
}

// Appends node words first.. of the line to the open string.
void append_nodes(Strings& s, const MeshRecord& rec, int first, const MeshFileLine& at) {
  const std::size_t capacity = msh.X.size() - 1;
  for (int k = first; k <= rec.nwords; ++k) {
    if (s.string_nodes.size() >= capacity)
      fatal_stop(s.open == Strings::boundary ? "Array exceeded in rd_zan_geom numNodesInString"
                                             : "Array exceeded in rd_zan_geom numNodesInStringM",
                 static_cast<long>(s.string_nodes.size()) + 1);
    s.string_nodes.push_back(checked_vertex(int_word(rec, k, routine, at), routine, at));
  }
}

}  // namespace

void rd_zan_geom() {
  zan::say("");
  zan::say(" *** 2nd Read of ZANGEOM Mesh file ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  start_nodestring_tables(msh.numNodesInString, msh.nodesInString);
  start_nodestring_tables(msh.numNodesInStringM, msh.nodesInStringM);
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.max_mat_id = msh.n_monitor_lines = 0;
  Strings strings;

  MeshFileLine at;
  MeshRecord rec;
  open_zangeom(at);
  while (read_mesh_line(rec, at)) {
    const std::string_view record = word(rec, 1);
    if (is_card(record, "ZANGEOM")) continue;
    if (is_card(record, "ELEM")) {
      close_string(strings, false);
      store_cell(rec, rec.nwords - 2, routine, at);
    } else if (is_card(record, "NODE")) {
      close_string(strings, false);
      store_vertex(rec, routine, at);
    } else if (is_card(record, "NODESTRING") || is_card(record, "BCSTRING") || is_card(record, "MONITORSTRING")) {
      close_string(strings, false);
      strings.open = is_card(record, "MONITORSTRING") ? Strings::monitor : Strings::boundary;
      strings.id = int_word(rec, 2, routine, at);
      strings.opened_at = at;
      append_nodes(strings, rec, 3, at);
    } else if (strings.open != Strings::none) {
      append_nodes(strings, rec, 1, at);
    }
  }
  close_string(strings, true);
  zan::unit_close(unit_aux);
  turn_clockwise_cells_of("ZANGEOM");

  if (strings.largest_id != strings.nodestrings)
    fatal_stop("Node String ID in ZANGEOM file is not consecutive starting from 1! rd_zan_geom", strings.largest_id);
  if (strings.largest_monitor_id != msh.n_monitor_lines)
    fatal_stop("Monitor ID in ZANGEOM file is not consecutive starting from 1! rd_zan_geom",
               strings.largest_monitor_id);
  zan::say("");
  if (msh.n_monitor_lines > 0) {
    zan::say(zan::ffmt("(A,2I6)", " ==> Number of User Boundaries & Number of Monitor Lines = ", strings.nodestrings,
                       msh.n_monitor_lines));
  } else {
    zan::say(" ==> Number of Node-Strings = Number of Boundary Segments + Monitor Lines:");
    zan::say(zan::ffmt("(A,I6)", "     Number is: ", strings.nodestrings));
  }
  msh.Nbound = strings.nodestrings;
}

}  // namespace pre
