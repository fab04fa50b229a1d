// rd_zanm: the two passes over a ZANM file. Pass 1 checks the records and counts, pass 2
// stores vertices, cells with their materials and the boundary lines as nodestrings 1..b,
// every id raised by 1 from the file's count from 0. Both passes read every value the same
// way, so they agree on where each block ends. Format in rd_zanm.hpp.
#include "preprocessor/mesh/rd_zanm.hpp"

#include <algorithm>
#include <climits>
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
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

constexpr const char* routine = "rd_zanm";

std::string num(long v) { return zan::fmt_I(v, 0); }

// A block may stand once: a second one would count its items twice.
void once(bool& seen, std::string_view block, const MeshFileLine& at) {
  if (seen) stop_at_line("Stopped in rd_zanm: a second " + std::string(block) + " block", at, 1);
  seen = true;
}

// The count of a block (word 2), not negative.
int block_count(const MeshRecord& rec, const MeshFileLine& at) {
  const int n = int_word(rec, 2, routine, at);
  if (n < 0) stop_at_line("Stopped in rd_zanm: the count of " + std::string(word(rec, 1)) + " is negative", at, n);
  return n;
}

// The next record of a block, which must not be cut short by the end of the file.
void block_line(MeshRecord& rec, MeshFileLine& at, std::string_view block) {
  if (!read_mesh_line(rec, at)) stop_at_line("Stopped in rd_zanm: the file ends inside the " + std::string(block) + " block", at, 1);
}

// A file id counted from 0, as the system counts it from 1.
long long from_one(int id) { return static_cast<long long>(id) + 1; }

void read_vertices(int pass, int n, MeshFileLine& at) {
  if (pass == 2 && n >= static_cast<int>(msh.X.size()))
    stop_at_line("Stopped in rd_zanm: more vertices than the first reading found", at, n);
  double x = 0, y = 0, z = 0;
  for (int iv = 1; iv <= n; ++iv) {
    read_mesh_values(at, 3, [&](std::size_t k) { return zan::LdTarget(k == 0 ? &x : k == 1 ? &y : &z); }, routine);
    if (pass == 1) continue;
    msh.X[iv] = x;
    msh.Y[iv] = y;
    msh.ELEV[iv] = z;
  }
}

void read_cell(int pass, const MeshRecord& rec, const MeshFileLine& at) {
  refuse_long_line(routine, at);
  const int k = int_word(rec, 1, routine, at);
  if (k < 3) stop_at_line("Stopped in rd_zanm: a cell needs 3 vertices or more, this one has " + num(k), at, k);
  const int material = int_word(rec, k + 2, routine, at);
  if (pass == 1) {
    for (int j = 2; j <= k + 1; ++j) int_word(rec, j, routine, at);
    msh.NCELLT += 1;
    msh.NCLVT += k;
    return;
  }
  const int ic = msh.NCELLT + 1;
  const int first = msh.LCLVT1[ic];
  if (ic + 1 >= static_cast<int>(msh.LCLVT1.size()) || first + k >= static_cast<int>(msh.LCLVT2.size()))
    stop_at_line("Stopped in rd_zanm: more cells than the first reading found", at, ic);
  for (int j = 1; j <= k; ++j) msh.LCLVT2[first + j] = checked_vertex(from_one(int_word(rec, j + 1, routine, at)), routine, at);
  msh.LCLVT1[ic + 1] = first + k;
  msh.NCLVT += k;
  msh.NCELLT = ic;
  if (material == INT_MAX) stop_at_line("Stopped in rd_zanm: material id " + num(material) + " is too large", at, 1);
  msh.CELL_TYPE[ic] = checked_material(material + 1, routine, at);
  msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[ic]);
}

// Boundary line j: its LN record (in rec) and its node ids.
void read_boundary_line(int pass, int j, const MeshRecord& rec, MeshFileLine& at, std::vector<int>& string_nodes) {
  if (!is_card(word(rec, 1), "LN")) fatal_stop("Error in read boundary condition lines!", j);
  const int np = int_word(rec, 3, routine, at);
  if (np > msh.NVERTT) fatal_stop("Array exceeded in rd_zanm NBDP", np);
  if (np < 1) stop_at_line("Stopped in rd_zanm: boundary line " + num(j) + " has no node ids", at, j);
  const MeshFileLine ln_at = at;
  string_nodes.resize(static_cast<std::size_t>(np));
  read_mesh_values(at, string_nodes.size(), [&](std::size_t k) { return zan::LdTarget(&string_nodes[k]); }, routine);
  if (pass == 1) {
    msh.NFACET += np - 1;
  } else {
    for (int& node : string_nodes) node = checked_vertex(from_one(node), routine, at);
    store_nodestring(j, string_nodes, msh.numNodesInString, msh.nodesInString, routine, ln_at);
  }
  msh.NBDF += np - 1;
}

}  // namespace

void rd_zanm(int pass) {
  zan::say("");
  zan::say(pass == 1 ? " *** 1st Read of ZANM Mesh File for error checking" : " *** 2nd Read of ZANM Mesh File");
  if (pass == 2) start_nodestring_tables(msh.numNodesInString, msh.nodesInString);
  zan::say("    (This may take a while for large mesh!)");
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.max_mat_id = 0;
  int b = 0;  // boundary lines
  bool vertex_block = false, cell_block = false, line_block = false, header = true;
  std::vector<int> string_nodes;

  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(zan::trim(pd.hydro_file), at, "Error in reading ZANM file in rd_zanm");
  while (read_mesh_line(rec, at)) {
    const std::string_view record = word(rec, 1);
    if (header && !is_card(record, "ZAN-MESH")) fatal_stop("The file may not be a ZANM mesh file!", 1);
    header = false;
    if (is_card(record, "END")) break;
    if (is_card(record, "VERTEX")) {
      once(vertex_block, "VERTEX", at);
      msh.NVERTT = block_count(rec, at);
      read_vertices(pass, msh.NVERTT, at);
    } else if (is_card(record, "CELL")) {
      once(cell_block, "CELL", at);
      const int m = block_count(rec, at);
      for (int i = 1; i <= m; ++i) {
        block_line(rec, at, "CELL");
        read_cell(pass, rec, at);
      }
    } else if (is_card(record, "LINE")) {
      once(line_block, "LINE", at);
      b = block_count(rec, at);
      if (b > MAXBOD) fatal_stop("NBOUND exceeds MAXBOD in rd_zanm", b);
      for (int j = 1; j <= b; ++j) {
        block_line(rec, at, "LINE");
        read_boundary_line(pass, j, rec, at, string_nodes);
      }
    }
  }
  zan::unit_close(unit_aux);

  if (pass == 2) {
    turn_clockwise_cells_of("ZANM");
    zan::say("");
    zan::say(" *** Number of Boundary-Lines NcellT NvertT Nbdf:");
    zan::say(zan::ffmt("(4I10)", b, msh.NCELLT, msh.NVERTT, msh.NBDF));
    msh.Nbound = b;
  }
  if (b <= 0) fatal_stop("No Boundary Lines are defined in the ZANM mesh file!", b);
  if (msh.NCELLT <= 0 || msh.NVERTT <= 0 || msh.NBDF <= 0) fatal_stop("Zero NcellT or NvertT or Nbdf is detected!", 0);
}

}  // namespace pre
