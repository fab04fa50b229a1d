// bstem_init: the banks of the failure-based model on the mesh. Every bank node walks from
// its toe vertex to its top vertex through the neighbour closest in direction; the vertices
// beyond both ends continue the same line. Cells with every vertex on a path are bank cells.
// A bank line may meet walls and symmetry lines, not an inlet or an exit, which its moves
// would drag along. The banks of Bank_Data.in then take the nodes nearest their toes, and
// every node the pair of banks it lies between along its segment.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

const double least_cosine = static_cast<double>(1e-10f);  // a direction must do better than this
const double lowest_cosine = static_cast<double>(2e-10f);  // below it no neighbour goes the way
const double match_limit = static_cast<double>(0.001f);   // [m] a bank point this close is on its vertex
constexpr int wall_vertex = 2, open_vertex = 3, path_vertex = 1;

BankNode& node(int r) { return bank.bank_node[entry_of(r)]; }

// The name of a boundary face type code.
const char* boundary_type_name(int type) {
  static const char* const names[] = {"FIX-H",  "EXIT-EX", "SYMM", "INLET-Q", "INLET-SC",
                                      "INLET-V", "EXIT-H",  "EXIT-AD", "WALL", "BLOCK-FACE"};
  return type >= 1 && type <= 10 ? names[type - 1] : "unknown";
}

// Every bank node's toe and top (whole_path false) or every vertex of its path off the inlets
// and exits: a stop names the node with its segment and the boundary (id and type) it
// touches. open_row(v) is the boundary row of an inlet or exit face at vertex v, else 0.
void refuse_open_boundaries(const std::vector<int>& open_row, const BoundaryTable& bt, bool whole_path) {
  int r = 0, segment = 0;
  for (const int count : bank.bank_seg_nodes) {
    ++segment;
    for (int j = 1; j <= count; ++j) {
      ++r;
      const BankNode& n = node(r);
      const int ends[] = {n.toe_node, n.top_node};
      const std::span<const int> vertices = whole_path ? std::span<const int>(n.lateral_nodes).first(
                                                             static_cast<std::size_t>(n.n_lateral))
                                                       : std::span<const int>(ends);
      for (const int v : vertices) {
        const int row = open_row[entry_of(v)];
        if (row == 0) continue;
        const BoundaryRow b = boundary_row(bt.LBND, row);
        error_stop("Stopped in bstem_init: the bank line of node " + std::to_string(j) + " of bank segment " +
                       std::to_string(segment) + " (toe vertex " + std::to_string(n.toe_node) + ", top vertex " +
                       std::to_string(n.top_node) + ") touches boundary " + std::to_string(b.BD_ID) + " (" +
                       boundary_type_name(b.type()) + ") at vertex " + std::to_string(v) +
                       "; a bank line may meet walls and symmetry lines only",
                   r);
      }
    }
  }
}

struct Direction {
  double x = 0.0, y = 0.0;
};

Direction unit(const MeshView& m, int from, int to) {
  const double dx = m.X(to) - m.X(from), dy = m.Y(to) - m.Y(from), d = std::hypot(dx, dy);
  return {dx / d, dy / d};
}

// The neighbour of v whose direction from v is closest to e, and the cosine it makes; the
// first of equally close ones.
int best_neighbour(const MeshView& m, int v, Direction e, double& best) {
  best = least_cosine;
  int found = v;
  for (const int n : bank_lists.neighbours(v)) {
    const Direction d = unit(m, v, n);
    const double c = e.x * d.x + e.y * d.y;
    if (c > best) {
      best = c;
      found = n;
    }
  }
  return found;
}

// Node r by its place: "bank node j of bank segment s (toe vertex T, top vertex P)".
std::string node_name(int r) {
  int segment = 0, first = 0;
  for (const int count : bank.bank_seg_nodes) {
    ++segment;
    if (r <= first + count) break;
    first += count;
  }
  const BankNode& n = node(r);
  return fmt::format("bank node {} of bank segment {} (toe vertex {}, top vertex {})", r - first, segment, n.toe_node,
                     n.top_node);
}

// What the bank lines of a segment must be, said by every stop of the walks across them.
constexpr const char* lines_must_be =
    "; the toe line and the top line of a segment must have the same number of vertices, node j of one facing node j "
    "of the other, and the mesh vertices from each toe to its top must form one row of faces, each step leading "
    "towards the top (at most 50 vertices)";

void path_of(const MeshView& m, BankNode& r, int id, Direction e) {
  r.n_lateral = 1;
  r.lateral_nodes[0] = r.toe_node;
  bank.VERT_BANK[entry_of(r.toe_node)] = path_vertex;
  bank.VERT_BANK[entry_of(r.top_node)] = path_vertex;
  int v = r.toe_node;
  while (v != r.top_node) {
    double best = 0.0;
    const int from = v;
    v = best_neighbour(m, v, e, best);
    if (best < lowest_cosine)
      error_stop(fmt::format("Stopped in nsed_bstem BSTEM_INIT DD_SAVE#2: the path of {} reaches vertex {} after {} "
                             "vertices, and no neighbour of it leads towards the top{}",
                             node_name(id), from, r.n_lateral, lines_must_be),
                 r.n_lateral);
    if (r.n_lateral >= max_lateral_nodes)
      error_stop(fmt::format("Stopped in nsed_bstem BSTEM_INIT DD_SAVE#2: the path of {} holds {} vertices at vertex {} "
                             "without reaching the top{}",
                             node_name(id), r.n_lateral, from, lines_must_be),
                 r.n_lateral);
    r.lateral_nodes[static_cast<std::size_t>(r.n_lateral++)] = v;
    bank.VERT_BANK[entry_of(v)] = path_vertex;
  }
}

// Stop `what` of the toe line from node r to node r + 1, naming both and saying `why`.
[[noreturn]] void toe_line_stop(const char* what, int r, const std::string& why, long code) {
  error_stop(fmt::format("{}: the toe line from {} to the next node's toe vertex {} {}", what, node_name(r),
                         node(r + 1).toe_node, why),
             code);
}

// The deposition zone of the toe line from node r to node r + 1: that of the cell beside
// their shared face that is no bank cell, the face's second cell first.
int toe_line_zone(const MeshView& m, int r) {
  const int a = node(r).toe_node, b = node(r + 1).toe_node;
  const auto stop = [r](const char* what, const std::string& why, long code) { toe_line_stop(what, r, why, code); };
  int face = 0;
  const auto faces = bank_lists.faces(a);
  const auto others = bank_lists.neighbours(a);
  for (std::size_t j = 0; j < faces.size(); ++j) {
    if (others[j] != b) continue;
    if (face != 0) stop("Stopped in nsed_bstem IFACE1", fmt::format("has two faces ({} and {})", face, faces[j]), face);
    face = faces[j];
  }
  if (face == 0)
    stop("Stopped in nsed_bstem IFACE2",
         "has no face joining the two toe vertices; the toe vertices of neighbouring bank nodes must be joined by a "
         "mesh face",
         a);
  const auto zone = [](int c) { return bank.Cell_Bank_Depositon[entry_of(c)]; };
  const auto is_bank = [](int c) { return bank.CELL_BANK[entry_of(c)] == 1; };
  const std::string in_no_zone =
      "lies beside cell {}, which is in no deposition zone; the cells beside the toe line on the side away from the "
      "bank must lie in a deposition zone of the zone file";
  const int c2 = m.cell2(face), c1 = m.cell1(face);
  if (!is_bank(c2)) {
    if (zone(c2) == 0) stop("Stopped in nsed_bstem: IZONE_BANK1", fmt::format(fmt::runtime(in_no_zone), c2), c2);
    return zone(c2);
  }
  if (!is_bank(c1)) {
    if (zone(c1) == 0) stop("Stopped in nsed_bstem: IZONE_BANK2", fmt::format(fmt::runtime(in_no_zone), c1), c1);
    return zone(c1);
  }
  toe_line_stop("Stopped in nsed_bstem: IZONE_BANK3", r,
                fmt::format("has bank cells on both sides (cells {} and {}), so no cell beside it can take the "
                            "bank's deposit",
                            c1, c2),
                3);
}

void point_warning(const char* which, double d) {
  zan::say("");
  zan::say("*************************");
  zan::say("* Warning from nsed_bstem: ");
  zan::say(std::string("* The bank ") + which + " (x y) coordinates does not match that of");
  zan::say("* the 2D mesh within the accuarcy of 1.0mm");
  zan::say("* d_min(mm) = " + zan::ffmt("(1P,E13.3)", d * 1000.0));
  zan::say("*************************");
}

// A toe or top point of Bank_Data.in outside the mesh's extent by more than the matching
// limit is no point of this mesh: the bank would take a node far from it.
void refuse_far_points(const MeshView& m) {
  const BankProfileData& d = bank_profiles;
  const auto [x_lo, x_hi] = std::minmax_element(m.X.all().begin(), m.X.all().end());
  const auto [y_lo, y_hi] = std::minmax_element(m.Y.all().begin(), m.Y.all().end());
  for (int b = 1; b <= d.N_PROF; ++b) {
    for (const auto& [which, x, y] : {std::tuple{"toe", d.X_TOE[entry_of(b)], d.Y_TOE[entry_of(b)]},
                                      std::tuple{"top", d.X_TOP[entry_of(b)], d.Y_TOP[entry_of(b)]}}) {
      const double off = std::hypot(std::max({*x_lo - x, x - *x_hi, 0.0}), std::max({*y_lo - y, y - *y_hi, 0.0}));
      if (off > match_limit)
        error_stop(fmt::format("Stopped in bstem_init: the {} point ({:.6g}, {:.6g}) m of bank {} in Bank_Data.in lies "
                               "{:.6g} m outside the mesh, which spans x {:.6g} to {:.6g} m and y {:.6g} to {:.6g} m",
                               which, x, y, b, off, *x_lo, *x_hi, *y_lo, *y_hi),
                   b);
    }
  }
}

// Each bank takes the node whose toe vertex is nearest its toe point.
void match_banks(const MeshView& m) {
  const BankProfileData& d = bank_profiles;
  const int N = static_cast<int>(bank.bank_node.size());
  bank.NODE_OF_BANK.assign(static_cast<std::size_t>(d.N_PROF), 0);
  for (int b = 1; b <= d.N_PROF; ++b) {
    const double x = d.X_TOE[entry_of(b)], y = d.Y_TOE[entry_of(b)];
    double d_min = 1e10;
    int best = 0;
    for (int r = 1; r <= N; ++r) {
      const int v = node(r).toe_node;
      const double dist = std::hypot(m.X(v) - x, m.Y(v) - y);
      if (dist < d_min) {
        d_min = dist;
        best = r;
      }
    }
    bank.NODE_OF_BANK[entry_of(b)] = best;
    if (best == 0) continue;
    if (d_min > match_limit) point_warning("toe", d_min);
    const int top = node(best).top_node;
    const double d_top = std::hypot(m.X(top) - d.X_TOP[entry_of(b)], m.Y(top) - d.Y_TOP[entry_of(b)]);
    if (d_top > match_limit) point_warning("top", d_top);
  }
}

// Every node of a segment lies between two banks numbered consecutively along it.
void bank_intervals() {
  const int N_PROF = bank_profiles.N_PROF;
  const auto bank_node_of = [](int k) { return bank.NODE_OF_BANK[entry_of(k)]; };
  const auto beyond_last = [N_PROF](int r, int k) {
    if (k + 1 > N_PROF)
      error_stop("Stopped in nsed_bstem BANK_TOTAL KK: bank node " + std::to_string(r) + " lies beyond the last bank " +
                     std::to_string(N_PROF),
                 k + 1);
  };
  int k = 1, r = 0;
  for (const int count : bank.bank_seg_nodes) {
    for (int j = 1; j <= count; ++j) {
      ++r;
      beyond_last(r, k);
      if (r < bank_node_of(k)) {
        zan::say("");
        zan::say(" Possible Error: Bank Toe/Top line in SMS 2DM mesh is not in the same direction of Bank_DATA.in");
        error_stop("Stopped in nsed_bstem BANK_TOTAL I", r);
      }
      if (r > bank_node_of(k + 1)) {
        ++k;
        beyond_last(r, k);
      }
      node(r).prof_low = bank_node_of(k);
      node(r).prof_high = bank_node_of(k + 1);
    }
    k += 2;
  }
}

// On a fixed mesh (bank option 4) a top moves onto the vertex beyond it, whose cells must be
// quadrilaterals: a mesh that cannot give this is refused before the first step rather than
// at the first top that must move.
void refuse_fixed_mesh_tops(const MeshView& m) {
  const int N = static_cast<int>(bank.bank_node.size());
  for (int id = 1; id <= N; ++id) {
    const BankNode& r = node(id);
    const int v = r.beyond_top;
    if (v == r.top_node)
      error_stop(fmt::format("Stopped in nsed_bank_fixed_mesh TOP Node Error: the top vertex of {} lies on the mesh "
                             "boundary, and a top on a fixed mesh (bank option 4) moves onto the vertex beyond it; "
                             "the top line must lie inside the mesh, with a row of quadrilaterals beyond it",
                             node_name(id)),
                 r.top_node);
    std::string others;
    for (const int c : bank_lists.cells(v))
      if (m.vertex_count(c) != 4) others += (others.empty() ? "" : ", ") + std::to_string(c);
    if (!others.empty())
      error_stop(fmt::format("Quad mesh is needed for fixed_bank_Mode in nsed_bank_fixed_mesh TOPP: the top of {} "
                             "moves onto vertex {}, and its cells {} are not quadrilaterals; bank option 4 needs "
                             "quadrilateral cells around the vertices beyond the bank tops (on a triangle mesh use "
                             "bank option 3, which moves the mesh)",
                             node_name(id), v, others),
                 static_cast<long>(bank_lists.cells(v).size()));
  }
}

}  // namespace

void bstem_init(const MeshView& m, const BoundaryTable& bt) {
  // a bank has to lie on a node
  if (bank.bank_node.empty()) error_stop("Stopped in nsed_bstem BANK_TOTAL: the sediment block has no bank node", 0);
  bank_vertex_lists(m, bank_lists);
  if (bank.VERT_BANK.size() != static_cast<std::size_t>(m.NVERT)) bank.VERT_BANK.assign(static_cast<std::size_t>(m.NVERT), 0);
  std::vector<int> open_row(static_cast<std::size_t>(m.NVERT), 0);
  for (int row = 1; row <= bt.NBDF; ++row) {
    const BoundaryRow b = boundary_row(bt.LBND, row);
    if (b.ICELL <= 0) continue;
    const int flag = b.type() == SYMM || b.type() == WALL ? wall_vertex : open_vertex;
    bank.VERT_BANK[entry_of(m.vertex1(b.IFACE))] = flag;
    bank.VERT_BANK[entry_of(m.vertex2(b.IFACE))] = flag;
    if (flag == open_vertex && b.type() != BLOCK_FACE)  // an interface of two blocks is no boundary
      open_row[entry_of(m.vertex1(b.IFACE))] = open_row[entry_of(m.vertex2(b.IFACE))] = row;
  }
  refuse_open_boundaries(open_row, bt, false);
  for (BankNode& r : bank.bank_node)
    if (bank.VERT_BANK[entry_of(r.top_node)] > 1) r.beyond_top = r.top_node;
  const int N = static_cast<int>(bank.bank_node.size());
  for (int id = 1; id <= N; ++id) {
    BankNode& r = node(id);
    if (r.toe_node == r.top_node)
      error_stop(fmt::format("Stopped in nsed_bstem BANK_INIT DD_SAVE: {} has one vertex for its toe and its top{}",
                             node_name(id), lines_must_be),
                 9);
    const Direction e = unit(m, r.toe_node, r.top_node);
    double best = 0.0;
    if (r.beyond_top != r.top_node) {
      r.beyond_top = best_neighbour(m, r.top_node, e, best);
      if (best < lowest_cosine)
        error_stop(fmt::format("Stopped in nsed_bstem BANK_INIT DD_SAVE: no vertex lies beyond the top vertex of {} in "
                               "the direction from its toe to its top{}",
                               node_name(id), lines_must_be),
                   9);
    }
    r.beyond_toe = best_neighbour(m, r.toe_node, {-e.x, -e.y}, best);
    if (best < lowest_cosine)
      error_stop(fmt::format("Stopped in nsed_bstem BANK_INIT DD_SAVE: no vertex lies before the toe vertex of {} in "
                             "the direction from its top to its toe{}",
                             node_name(id), lines_must_be),
                 9);
  }
  // the cells all of whose vertices lie on paths are bank cells
  std::vector<char> on_path(static_cast<std::size_t>(m.NVERT), 0);
  for (int id = 1; id <= N; ++id) {
    BankNode& r = node(id);
    path_of(m, r, id, unit(m, r.toe_node, r.top_node));
    for (int j = 0; j < r.n_lateral; ++j) on_path[entry_of(r.lateral_nodes[static_cast<std::size_t>(j)])] = 1;
  }
  refuse_open_boundaries(open_row, bt, true);
  bank.CELL_BANK.assign(static_cast<std::size_t>(m.NCELL), 0);
  for (int c = 1; c <= m.NCELL; ++c) {
    int n = 0;
    for (const int v : m.cell_vertices(c)) n += on_path[entry_of(v)];
    bank.CELL_BANK[entry_of(c)] = n == m.vertex_count(c) ? 1 : 0;
  }
  if (sed.n_bank_deposition > 0) {
    int r = 0;
    for (const int count : bank.bank_seg_nodes) {
      for (int j = 1; j < count; ++j) node(r + j).dep_zone = toe_line_zone(m, r + j);
      r += count;
    }
    // the supply every bank step builds and the areas every sub-step spreads it over
    const auto nz = static_cast<std::size_t>(sed.n_bank_deposition);
    bank.deposition_supply.assign(nz * static_cast<std::size_t>(sed.sed_nfract), 0.0);
    bank.zone_area.assign(nz, 0.0);
  }
  bank_ground_size(m.NCELL, sed.n_bank_deposition, sed.sed_nfract, static_cast<int>(bank.bank_node.size()),
                   run.MOD_BANK_ERO == 3 ? m.NVERT : 0);
  if (run.USER[11] == 1) bank_data_generator(m);
  // a fixed mesh moves the top onto the vertex beyond it, which a boundary top does not have
  if (run.MOD_BANK_ERO == 4) refuse_fixed_mesh_tops(m);
  refuse_far_points(m);
  match_banks(m);
  if (bank_profiles.N_PROF <= 1) error_stop("Stopped in nsed_bstem BANK_TOTAL", bank_profiles.N_PROF);
  bank_intervals();
  for (const int r : bank.NODE_OF_BANK) {
    node(r).toe_retreat = 0.0;
    node(r).top_retreat = 0.0;
  }
}

}  // namespace sol
