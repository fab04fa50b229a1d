// The ground the bank models move: measures over lists of cells and the deposition of what a
// move took, all on arrays sized at the set-up.
#include "solver/banks/bank_ground.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

bool is_bank_cell(int c) { return !bank.CELL_BANK.empty() && bank.CELL_BANK[entry_of(c)] == 1; }
bool takes_deposit(int c) { return !is_bank_cell(c) && sed.nlay[entry_of(c)] != -1; }

// solids / area as deposition on every listed cell, each booked by its area.
template <class Cells>
void deposit(const MeshView& m, const Cells& cells, double area, std::span<const double> solids) {
  const Table2<double> E = cell_class(sed.bed_exchange);
  for (const int c : cells)
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      const double per_area = solids[entry_of(k)] / area;
      E(c, k) -= per_area;
      budget_bank_supply(k, per_area * m.VOL(c));
    }
}

}  // namespace

void bank_ground_size(int ncell, int nzone, int nk) {
  bank_ground.stamp.assign(static_cast<std::size_t>(ncell), 0);
  bank_ground.stamp_now = 0;
  bank_ground.cells.clear();
  bank_ground.cells.reserve(static_cast<std::size_t>(ncell));
  bank_ground.area.reserve(static_cast<std::size_t>(ncell));
  bank_ground.bed.reserve(static_cast<std::size_t>(ncell));
  bank_ground.zone_solids.assign(static_cast<std::size_t>(std::max(nzone, 0)) * static_cast<std::size_t>(nk), 0.0);
}

void ground_begin() {
  BankGround& g = bank_ground;
  g.cells.clear();
  if (g.stamp_now == std::numeric_limits<int>::max()) {  // a long run: the stamps start over
    std::fill(g.stamp.begin(), g.stamp.end(), 0);
    g.stamp_now = 0;
  }
  ++g.stamp_now;
}

void ground_add_cells_of(int vertex) {
  BankGround& g = bank_ground;
  for (const int c : bank_lists.cells(vertex)) {
    int& s = g.stamp[entry_of(c)];
    if (s == g.stamp_now) continue;
    s = g.stamp_now;
    g.cells.push_back(c);
  }
}

void ground_add_all(const MeshView& m) {
  BankGround& g = bank_ground;
  for (int c = 1; c <= m.NCELL; ++c) {
    g.stamp[entry_of(c)] = g.stamp_now;
    g.cells.push_back(c);
  }
}

void ground_snapshot(const MeshView& m) {
  BankGround& g = bank_ground;
  g.area.resize(g.cells.size());
  g.bed.resize(g.cells.size());
  for (std::size_t j = 0; j < g.cells.size(); ++j) {
    g.area[j] = std::abs(cell_centroid(m, g.cells[j]).area);
    g.bed[j] = m.CELL_ELEV(g.cells[j]);
  }
}

void ground_taken(const MeshView& m, double datum, std::span<double> solids) {
  const BankGround& g = bank_ground;
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  for (std::size_t j = 0; j < g.cells.size(); ++j) {
    const int c = g.cells[j];
    const double lost = g.area[j] * (g.bed[j] - datum) - std::abs(cell_centroid(m, c).area) * (m.CELL_ELEV(c) - datum);
    if (lost == 0.0) continue;
    for (int k = 1; k <= sed.sed_nfract; ++k) solids[entry_of(k)] += lost * P(c, 1, k) * S(c, 1, k);
  }
}

void ground_to_zone(int z, std::span<const double> solids) {
  const int nk = sed.sed_nfract;
  for (int k = 1; k <= nk; ++k)
    bank_ground.zone_solids[static_cast<std::size_t>((z - 1) * nk + k - 1)] += solids[entry_of(k)];
}

void ground_spread_zones(const MeshView& m, OneBased<const int> wet) {
  const int nk = sed.sed_nfract;
  const int nz = nk > 0 ? static_cast<int>(bank_ground.zone_solids.size()) / nk : 0;
  if (nz == 0) return;
  std::vector<double>& area = bank.zone_area;  // the wet area of each zone, then all of it
  std::fill(area.begin(), area.end(), 0.0);
  const std::vector<int>& zone_of = bank.Cell_Bank_Depositon;
  for (int c = 1; c <= m.NCELL; ++c) {
    const int z = zone_of[entry_of(c)];
    if (z > 0 && wet(c) > 0 && takes_deposit(c)) area[entry_of(z)] += m.VOL(c);
  }
  for (int z = 1; z <= nz; ++z) {
    const std::span<double> solids(bank_ground.zone_solids.data() + static_cast<std::size_t>((z - 1) * nk),
                                   static_cast<std::size_t>(nk));
    if (std::all_of(solids.begin(), solids.end(), [](double s) { return s == 0.0; })) continue;
    const bool dry = !(area[entry_of(z)] > 0.0);
    double whole = area[entry_of(z)];
    if (dry)  // the zone is dry: all of it takes the material
      for (int c = 1; c <= m.NCELL; ++c)
        if (zone_of[entry_of(c)] == z && takes_deposit(c)) whole += m.VOL(c);
    if (!(whole > 0.0))
      error_stop("Stopped in nsed_bstem AREA_DEP: deposition zone " + std::to_string(z) +
                     " has no cell outside the banks with a mobile bed to take the banks' material",
                 z);
    const Table2<double> E = cell_class(sed.bed_exchange);
    for (int c = 1; c <= m.NCELL; ++c) {
      if (zone_of[entry_of(c)] != z || !takes_deposit(c) || (!dry && wet(c) <= 0)) continue;
      for (int k = 1; k <= nk; ++k) {
        const double per_area = solids[entry_of(k)] / whole;
        E(c, k) -= per_area;
        budget_bank_supply(k, per_area * m.VOL(c));
      }
    }
    std::fill(solids.begin(), solids.end(), 0.0);
  }
}

bool ground_to_toe(const MeshView& m, OneBased<const int> wet, int vertex, std::span<const double> solids) {
  std::array<int, 64> cells{};
  std::size_t n = 0, n_wet = 0;
  double wet_area = 0.0, all_area = 0.0;
  for (const int c : bank_lists.cells(vertex)) {  // the wet cells first
    if (!takes_deposit(c) || wet(c) <= 0 || n >= cells.size()) continue;
    cells[n++] = c;
    wet_area += m.VOL(c);
  }
  n_wet = n;
  if (n_wet == 0)
    for (const int c : bank_lists.cells(vertex)) {
      if (!takes_deposit(c) || n >= cells.size()) continue;
      cells[n++] = c;
      all_area += m.VOL(c);
    }
  if (n == 0) return false;
  deposit(m, std::span<const int>(cells.data(), n), n_wet > 0 ? wet_area : all_area, solids);
  return true;
}

}  // namespace sol
