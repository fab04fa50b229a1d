// bstem_retreat_vectors and bstem_update_cells: the retreat of every bank node moved onto the
// moving mesh, toe and top each along its own direction and the face between them straight,
// and the bank cells of the banks that are not flat kept out of the bed exchange (what their
// load already took from it came from the bank).
#include <algorithm>
#include <cmath>

#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

constexpr double least_retreat = 1e-10;  // [m] a node whose toe and top retreat less stays put
constexpr double least_run = 1e-10;      // [m] the new top must lie this far beyond the new toe
constexpr double steep_run = 0.176;      // run per unit height of a face of about 80 degrees

struct Shift {
  double x = 0.0, y = 0.0;
};

// The unit vector from vertex a to vertex b at the positions x, y, and their distance; no
// direction when the two coincide.
Shift direction(OneBased<const double> x, OneBased<const double> y, int a, int b, double& distance) {
  const double dx = x(b) - x(a), dy = y(b) - y(a);
  distance = std::hypot(dx, dy);
  if (!(distance > 0.0)) return {};
  return {dx / distance, dy / distance};
}

}  // namespace

void bstem_retreat_vectors(OneBased<double> X, OneBased<double> Y, OneBased<double> ELEV,
                           OneBased<const double> X_old, OneBased<const double> Y_old) {
  for (BankNode& r : bank.bank_node) {
    const double b = r.toe_retreat, c = r.top_retreat;
    if (b < least_retreat && c < least_retreat) continue;
    const bool flat = c < flat_bank_below;
    const int T = r.toe_node, K = r.top_node, F = r.beyond_top;
    double span = 0.0;
    const Shift n = direction(X_old, Y_old, T, K, span);
    const Shift u{b * n.x, b * n.y};

    // the top: along the bank, or towards its floodplain neighbour and never past it
    double L = flat ? b : c;
    Shift along = n;
    if (F != K) {
      double B = 0.0;
      along = direction(X_old, Y_old, K, F, B);
      L = std::min(L, B);
      ELEV(K) += (ELEV(F) - ELEV(K)) * (B > 0.0 ? L / B : 1.0);  // a top already on F takes its elevation
    }
    Shift v{L * along.x, L * along.y};

    if (!flat) {  // a top that would not stay behind its toe, or a face too steep, goes with the toe
      const double h = ELEV(K) - ELEV(T);
      const double wx = X_old(K) + v.x - X_old(T) - u.x, wy = Y_old(K) + v.y - Y_old(T) - u.y;
      if (wx * along.x + wy * along.y <= least_run || std::fabs(h) * steep_run > std::hypot(wx, wy)) {
        v = u;
        r.top_retreat = std::hypot(u.x, u.y);
      }
    }

    const int D = r.n_lateral;
    const double zT = ELEV(T), zK = ELEV(K);
    for (int k = 0; k < D; ++k) {
      const int N = r.lateral_nodes[static_cast<std::size_t>(k)];
      const double f = D > 1 ? static_cast<double>(static_cast<float>(k) / static_cast<float>(D - 1)) : 0.0;
      ELEV(N) = zT + f * (zK - zT);
      X(N) = X_old(N) + u.x + f * (v.x - u.x);
      Y(N) = Y_old(N) + u.y + f * (v.y - u.y);
    }
  }
}

void bstem_move_mesh(const MeshView& m, OneBased<const int> wet, OneBased<double> XO, OneBased<double> YO) {
  std::copy(m.X.all().begin(), m.X.all().end(), XO.all().begin());
  std::copy(m.Y.all().begin(), m.Y.all().end(), YO.all().begin());
  const double datum = ground_snapshot_all(m);
  std::vector<double>& before = bank_ground.elev;
  const bool follows = before.size() == static_cast<std::size_t>(m.NVERT);
  if (follows) std::copy_n(m.ELEV.all().begin(), m.NVERT, before.begin());
  bstem_retreat_vectors(m.X, m.Y, m.ELEV, XO, YO);
  // the cells' beds follow the mean change of their vertices, bank cells too, so that they and
  // the vertices describe the same ground, and what the straightened faces and the tops moved
  // towards the floodplain took from it is measured below with the rest
  if (follows)
    for (int c = 1; c <= m.NCELL; ++c) {
      double rise = 0.0;
      for (const int v : m.cell_vertices(c)) rise += m.ELEV(v) - before[entry_of(v)];
      m.CELL_ELEV(c) += rise / m.vertex_count(c);
    }
  bank_mesh_remap(m);
  if (!ground_is_booked()) return;

  // every cell around a node's line, and beyond its ends, is the first such node's
  const int N = static_cast<int>(bank.bank_node.size());
  std::fill(bank_ground.owner.begin(), bank_ground.owner.end(), 0);
  for (int id = 1; id <= N; ++id) {
    const BankNode& r = bank.bank_node[entry_of(id)];
    const auto own = [id](int v) {
      for (const int c : bank_lists.cells(v))
        if (bank_ground.owner[entry_of(c)] == 0) bank_ground.owner[entry_of(c)] = id;
    };
    for (int k = 0; k < r.n_lateral; ++k) own(r.lateral_nodes[static_cast<std::size_t>(k)]);
    own(r.beyond_top);
    own(r.beyond_toe);
  }
  ground_measure(m, datum, XO, YO);
  ground_share_records(N);
  for (int id = 1; id <= N; ++id) ground_to_node(m, wet, id, record_solids(id));
  ground_spread_zones(m, wet);
}

void bstem_update_cells(int sed_nfract, OneBased<const double> load_took) {
  const Table2<double> E = cell_class(sed.bed_exchange);
  const bool books = !load_took.empty();
  for (const BankNode& r : bank.bank_node) {
    if (r.top_retreat < flat_bank_below) continue;
    for (int j = 0; j < r.n_lateral; ++j)
      for (const int cell : bank_lists.cells(r.lateral_nodes[static_cast<std::size_t>(j)]))
        if (bank.CELL_BANK[entry_of(cell)] == 1)
          for (int k = 1; k <= sed_nfract; ++k) {
            if (books) budget_bank_supply(k, E(cell, k) * load_took(cell));
            E(cell, k) = 0.0;
          }
  }
}

}  // namespace sol
