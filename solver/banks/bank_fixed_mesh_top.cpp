// bank_fixed_mesh_top: on a fixed mesh the toe and the top of every bank node jump to the next
// vertex of its bank line once 0.6 of the spacing has accumulated, the rest staying pending.
// The cells the top passes become bank cells; those the toe leaves go back to the channel at
// the toe's elevation, and the line between toe and top is graded straight again.
#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <string>

#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double jump_share = 0.6;       // of the spacing: the retreat that moves a toe or top a vertex on
constexpr double least_cosine = 1e-10;   // a direction must do better than this
constexpr double lowest_cosine = 2e-10;  // below it no neighbour goes the bank's way

double distance(const MeshView& m, int a, int b) { return std::hypot(m.X(b) - m.X(a), m.Y(b) - m.Y(a)); }

int& zone_of(int c) { return bank.Cell_Bank_Depositon[entry_of(c)]; }
int& bank_cell(int c) { return bank.CELL_BANK[entry_of(c)]; }

// The top of node `id` moves onto its floodplain neighbour, J [m] away; the vertex beyond it
// continues the direction from the toe.
void advance_top(const MeshView& m, BankNode& r, int id, double J) {
  if (r.n_lateral >= max_lateral_nodes)
    error_stop("Stopped in nsed_bank_fixed_mesh TOPP: the bank line of node " + std::to_string(id) + " holds " +
                   std::to_string(max_lateral_nodes) + " vertices, its top cannot move on",
               id);
  for (const int c : bank_lists.cells(r.top_node)) {
    if (bank_cell(c) == 1) continue;
    bank_cell(c) = 1;
    if (sed.n_bank_deposition > 0) zone_of(c) = 0;
  }
  const auto around = bank_lists.cells(r.beyond_top);
  for (const int c : around)
    if (m.vertex_count(c) != 4)
      error_stop("Quad mesh is needed for fixed_bank_Mode in nsed_bank_fixed_mesh TOPP: the top of bank node " +
                     std::to_string(id) + " moves onto vertex " + std::to_string(r.beyond_top) + ", whose cell " +
                     std::to_string(c) + " is not a quadrilateral",
                 static_cast<long>(around.size()));

  const double span = distance(m, r.toe_node, r.top_node);
  const double ux = span > 0.0 ? (m.X(r.top_node) - m.X(r.toe_node)) / span : 0.0;
  const double uy = span > 0.0 ? (m.Y(r.top_node) - m.Y(r.toe_node)) / span : 0.0;
  const int top = r.beyond_top;
  r.top_node = top;
  const auto faces = bank_lists.faces(top);
  if (faces.size() != 4)
    error_stop("New TOP node is at mesh boundary! in nsed_bank_fixed_mesh TOPP: the top of bank node " +
                   std::to_string(id) + " moved onto vertex " + std::to_string(top) + ", which has " +
                   std::to_string(faces.size()) + " faces",
               static_cast<long>(faces.size()));

  double best = least_cosine;
  int beyond = top;
  for (const int f : faces) {
    const int a = m.vertex1(f), b = m.vertex2(f);
    if (a != top && b != top) error_stop("IVTX Error in nsed_bank_fixed_mesh", top);
    const int other = a == top ? b : a;
    const double d = distance(m, top, other);
    if (!(d > 0.0)) continue;
    const double cosine = (ux * (m.X(other) - m.X(top)) + uy * (m.Y(other) - m.Y(top))) / d;
    if (cosine > best) {
      best = cosine;
      beyond = other;
    }
  }
  if (best < lowest_cosine) error_stop("Stopped in nsed_bank_fixed_mesh TOPP computation Wrong in DD_SAVE", 9);
  r.beyond_top = beyond;
  r.lateral_nodes[static_cast<std::size_t>(r.n_lateral++)] = top;
  r.top_retreat_sum -= J;
}

// The toe of r moves onto the second vertex of its line, dT [m] away, which drops to the old
// toe's elevation; the bank cells around the old toe leave the bank at that elevation and
// deposition zones spread across its faces into cells without one.
void advance_toe(const MeshView& m, BankNode& r, double dT) {
  const int old = r.toe_node, next = r.lateral_nodes[1];
  if (sed.n_bank_deposition > 0)
    for (const int f : bank_lists.faces(old)) {
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      if (c1 == c2) continue;
      if (zone_of(c1) == 0)
        zone_of(c1) = zone_of(c2);
      else if (zone_of(c2) == 0)
        zone_of(c2) = zone_of(c1);
    }
  m.ELEV(next) = m.ELEV(old);
  for (const int c : bank_lists.cells(old)) {
    if (bank_cell(c) != 1) continue;
    bank_cell(c) = 0;
    m.CELL_ELEV(c) = m.ELEV(old);
  }
  r.prev_toe_vertex = old;
  r.toe_retreat_sum -= dT;
  r.toe_node = next;
  std::copy(r.lateral_nodes.begin() + 1, r.lateral_nodes.begin() + r.n_lateral, r.lateral_nodes.begin());
  r.lateral_nodes[static_cast<std::size_t>(--r.n_lateral)] = 0;
}

// The line from toe to top graded straight by position, and the cells around it at the mean
// of their vertices.
void regrade(const MeshView& m, const BankNode& r) {
  const int n = r.n_lateral;
  const auto line = [&r](int k) { return r.lateral_nodes[static_cast<std::size_t>(k)]; };
  const double zt = m.ELEV(r.toe_node), zp = m.ELEV(r.top_node);
  for (int k = 1; k <= n - 2; ++k) m.ELEV(line(k)) = zt + k * (zp - zt) / (n - 1);
  for (int k = 1; k < n; ++k)
    for (const int c : bank_lists.cells(line(k))) {
      double z = 0.0;
      for (const int v : m.cell_vertices(c)) z += m.ELEV(v);
      m.CELL_ELEV(c) = z / m.vertex_count(c);
    }
}

}  // namespace

void bank_fixed_mesh_top(const MeshView& m, OneBased<const int> wet) {
  if (sed.n_bank_segment < 1) return;
  const int N = static_cast<int>(bank.bank_node.size());
  std::array<double, max_bank_classes> moved{};
  const std::span<double> solids(moved.data(), static_cast<std::size_t>(sed.sed_nfract));
  for (int id = 1; id <= N; ++id) {
    BankNode& r = bank.bank_node[entry_of(id)];
    r.toe_retreat_sum += r.toe_retreat;
    r.top_retreat_sum += r.top_retreat < flat_bank_below ? r.toe_retreat : r.top_retreat;

    const double dT = distance(m, r.toe_node, r.lateral_nodes[1]);
    const bool toe_moves = !(r.toe_retreat_sum < jump_share * dT);
    if (!toe_moves && jump_share * distance(m, r.top_node, r.beyond_top) > r.top_retreat_sum &&
        r.beyond_top != r.top_node)
      continue;  // nothing moves
    // the ground of every cell the jumps and the grading can set: those around the line and
    // around the vertex beyond its top
    ground_begin();
    for (int k = 0; k < r.n_lateral; ++k) ground_add_cells_of(r.lateral_nodes[static_cast<std::size_t>(k)]);
    ground_add_cells_of(r.beyond_top);
    ground_snapshot(m);
    bool toe_moved = false;
    if (toe_moves) {
      if (r.n_lateral <= 2) advance_top(m, r, id, distance(m, r.top_node, r.beyond_top));  // the line keeps two vertices
      advance_toe(m, r, dT);
      toe_moved = true;
    }
    if (r.beyond_top == r.top_node) error_stop("Stopped in nsed_bank_fixed_mesh TOP Node Error", r.top_node);
    const double J = distance(m, r.top_node, r.beyond_top);
    if (!(jump_share * J > r.top_retreat_sum)) {
      advance_top(m, r, id, J);
    } else if (!toe_moved) {
      continue;
    }
    regrade(m, r);
    if (!ground_is_booked()) continue;
    std::fill(solids.begin(), solids.end(), 0.0);
    ground_taken(m, solids);
    ground_to_node(m, wet, id, solids);
  }
  ground_spread_zones(m, wet);
}

}  // namespace sol
