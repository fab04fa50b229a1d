// The retreat of a bank step from the profile nodes to the whole bank lines: a flat profile
// takes the larger toe retreat of its nearest non-flat neighbours, and every node between
// two profile nodes is interpolated by its distance along the toe line (toe retreat, failed
// solids) and along the top line (top retreat).
#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double no_neighbour_retreat = -1e-10;  // [m] toe retreat of a missing non-flat neighbour

BankNode& profile_node(int p) {
  const BankProfileData& d = bank_profiles;
  return bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(d.BANK_OF_PROF[entry_of(p)])])];
}

bool is_flat(const BankNode& r) { return r.top_retreat < flat_bank_below; }

// The weight of `at` between a and e; two nodes at one place weigh the first alone.
double weight(double at, double a, double e) { return e - a != 0.0 ? (at - a) / (e - a) : 0.0; }

}  // namespace

void bstem_neighbour_retreat() {
  const int n = bank_profiles.N_PROF_MOVE;
  for (int p = 1; p <= n; ++p) {
    BankNode& r = profile_node(p);
    if (!is_flat(r)) continue;
    double below = no_neighbour_retreat, above = no_neighbour_retreat;
    for (int q = p - 1; q >= 1; --q)
      if (!is_flat(profile_node(q))) {
        below = profile_node(q).toe_retreat;
        break;
      }
    for (int q = p + 1; q <= n; ++q)
      if (!is_flat(profile_node(q))) {
        above = profile_node(q).toe_retreat;
        break;
      }
    r.toe_retreat = std::max(below, std::max(above, 0.0));
  }
}

void bstem_interpolate_retreat(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV,
                               int sed_nfract) {
  std::vector<BankNode>& nodes = bank.bank_node;
  bank_toe_distances(X, Y);
  std::size_t first = 0;
  for (const int count : bank.bank_seg_nodes) {
    if (count >= 1) {
      nodes[first].top_dist = 0.0;
      for (std::size_t i = first + 1; i < first + static_cast<std::size_t>(count); ++i) {
        const int a = nodes[i - 1].top_node, b = nodes[i].top_node;
        nodes[i].top_dist = nodes[i - 1].top_dist + std::hypot(X(b) - X(a), Y(b) - Y(a));
      }
    }
    first += static_cast<std::size_t>(std::max(count, 0));
  }

  for_each_node_between_banks([&](BankNode& node, const BankNode& a, const BankNode& e) {
    const double wt = weight(node.toe_dist, a.toe_dist, e.toe_dist);
    const double wp = weight(node.top_dist, a.top_dist, e.top_dist);
    node.toe_retreat = a.toe_retreat + (e.toe_retreat - a.toe_retreat) * wt;
    // a flat profile's top follows its toe
    const double t_a = is_flat(a) ? a.toe_retreat : a.top_retreat;
    const double t_e = is_flat(e) ? e.toe_retreat : e.top_retreat;
    node.top_retreat = t_a + (t_e - t_a) * wp;
    if (ELEV(node.top_node) - ELEV(node.toe_node) < run.FLAT_BANK_HEIGHT) node.top_retreat = flat_bank_flag;
  });
  bank_interpolate_failed_solid(sed_nfract);
}

}  // namespace sol
