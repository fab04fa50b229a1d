// The bank supply of the deposition zones and its spreading; the nodes are walked segment by
// segment, the cells in order, without allocation.
#include "solver/banks/bank_deposition.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

constexpr double least_area = 1e-10;    // [m2] of a zone that can take a deposit
constexpr double least_supply = 1e-10;  // [m3/s] of a zone's supply that must be placed

// Calls visit(first, last) with the entries (from 0) of the first and last node of every segment.
template <class F>
void for_each_segment(F visit) {
  std::size_t first = 0;
  for (const int n : bank.bank_seg_nodes) {
    if (n >= 1) visit(first, first + static_cast<std::size_t>(n) - 1);
    first += static_cast<std::size_t>(std::max(n, 0));
  }
}

Table2<double> supply_table(int n_bank_deposition, int sed_nfract) {
  return {bank.deposition_supply.data(), n_bank_deposition, sed_nfract};
}

// The two diagnostic lines of a zone without a wet cell for its supply, then the stop.
[[noreturn]] void no_area_stop(int zone, double supply, std::string_view message) {
  const int nz = static_cast<int>(bank.zone_area.size());
  std::vector<zan::FArg> items{zan::farg(nz)};
  for (const double a : bank.zone_area) items.push_back(zan::farg(a));
  std::string line;
  zan::fortran_write(line, "(I3,1P,20E12.3)", items);
  zan::say(line);
  zan::say(zan::ffmt("(I3,1P,20E12.3)", zone, supply));
  error_stop(message, zone);
}

}  // namespace

void bank_toe_distances(OneBased<const double> X, OneBased<const double> Y) {
  std::vector<BankNode>& nodes = bank.bank_node;
  for_each_segment([&](std::size_t first, std::size_t last) {
    nodes[first].toe_dist = 0.0;
    for (std::size_t i = first + 1; i <= last; ++i) {
      const int a = nodes[i - 1].toe_node, b = nodes[i].toe_node;
      nodes[i].toe_dist = nodes[i - 1].toe_dist + std::hypot(X(b) - X(a), Y(b) - Y(a));
    }
  });
}

void bank_interpolate_failed_solid(int sed_nfract) {
  const std::size_t nk = static_cast<std::size_t>(sed_nfract);
  for_each_node_between_banks([&](BankNode& node, const BankNode& a, const BankNode& e) {
    const double span = e.toe_dist - a.toe_dist;
    // two enclosing nodes at one place leave nothing to interpolate: the lower one's values
    const double w = span != 0.0 ? (node.toe_dist - a.toe_dist) / span : 0.0;
    for (std::size_t c = 0; c < nk; ++c)
      node.failed_solid[c] = a.failed_solid[c] + (e.failed_solid[c] - a.failed_solid[c]) * w;
  });
}

void bank_deposition_supply(int n_bank_deposition, int sed_nfract, double period) {
  std::fill(bank.deposition_supply.begin(), bank.deposition_supply.end(), 0.0);
  const Table2<double> supply = supply_table(n_bank_deposition, sed_nfract);
  const std::vector<BankNode>& nodes = bank.bank_node;
  for_each_segment([&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      const BankNode &a = nodes[i], &b = nodes[i + 1];
      const double half_length = 0.5 * (b.toe_dist - a.toe_dist) / period;
      for (int c = 1; c <= sed_nfract; ++c)
        supply(a.dep_zone, c) += half_length * (a.failed_solid[entry_of(c)] + b.failed_solid[entry_of(c)]);
    }
  });
}

void bank_deposition_spread(OneBased<const int> wet, OneBased<const double> VOL, double dt,
                            const DepositionRule& rule) {
  const int nz = static_cast<int>(bank.zone_area.size());
  const int nk = sed.sed_nfract;
  const std::vector<int>& zone_of = bank.Cell_Bank_Depositon;
  const int ncell = static_cast<int>(zone_of.size());
  const bool excludes = !rule.CELL_BANK.empty();
  const auto takes = [&](int cell) { return wet(cell) >= 1 && !(excludes && rule.CELL_BANK(cell) == 1); };

  std::fill(bank.zone_area.begin(), bank.zone_area.end(), 0.0);
  for (int cell = 1; cell <= ncell; ++cell) {
    const int z = zone_of[entry_of(cell)];
    if (z != 0 && takes(cell)) bank.zone_area[entry_of(z)] += VOL(cell);
  }
  const Table2<const double> supply = supply_table(nz, nk);
  for (int z = 1; z <= nz; ++z) {
    double total = 0.0;
    for (int c = 1; c <= nk; ++c) total += supply(z, c);
    if (bank.zone_area[entry_of(z)] < least_area && total > least_supply) no_area_stop(z, total, rule.area_stop);
  }

  const Table2<double> E = cell_class(sed.bed_exchange);
  const bool checks_bed = !rule.nlay.empty();
  for (int cell = 1; cell <= ncell; ++cell) {
    const int z = zone_of[entry_of(cell)];
    if (z == 0) continue;
    if (checks_bed && rule.nlay(cell) == -1) error_stop(rule.fixed_bed_stop, z);
    if (!takes(cell)) continue;
    const double s = dt / std::max(bank.zone_area[entry_of(z)], least_area);
    for (int c = 1; c <= nk; ++c) {
      E(cell, c) -= s * supply(z, c);
      budget_bank_supply(c, s * supply(z, c) * VOL(cell));
    }
  }
}

}  // namespace sol
