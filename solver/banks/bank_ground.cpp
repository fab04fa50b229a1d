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
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

// An empty CELL_BANK means no cell is a bank cell, and the test comes first so that the empty
// array is not indexed.
bool is_bank_cell(int c) { return !bank.CELL_BANK.empty() && bank.CELL_BANK[entry_of(c)] == 1; }
bool takes_deposit(int c) { return !is_bank_cell(c) && sed.nlay[entry_of(c)] != -1; }
bool nothing(std::span<const double> solids) {
  return std::all_of(solids.begin(), solids.end(), [](double s) { return s == 0.0; });
}

// solids / area as deposition on every listed cell, each booked by its area.
template <class Cells>
void deposit(const MeshView& m, const Cells& cells, double area, std::span<const double> solids) {
  const Table2<double> E = cell_class(sed.bed_exchange);
  for (const int c : cells)
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      const double per_area = solids[entry_of(k)] / area;
      // Deposition lowers the exchange, as erosion counts positive. The area must be the sum of
      // VOL over the same cells for the booking to add up: 6 of solids on cells of 10 and 20 give
      // 0.2 per area, booked as 2 and 4.
      E(c, k) -= per_area;
      budget_bank_supply(k, per_area * m.VOL(c));
    }
}

// Twice the signed area of the polygon of the four points (counter-clockwise: above 0).
double twice_area(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  double s = 0.0;
  for (std::size_t k = 0; k < 4; ++k) s += x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k];
  return s;
}

}  // namespace

bool ground_is_booked() { return bank_profiles.CHANNEL_METHOD != channel_flow_only; }

// Reserving one entry per cell lets the later lists grow without allocating, since the stamps
// admit a cell once. Stamps and stamp_now both start at 0, so ground_begin must run before cells
// are added: until then every cell would look listed already.
void bank_ground_size(int ncell, int nzone, int nk, int nrecord, int nvert) {
  bank_ground.elev.assign(static_cast<std::size_t>(std::max(nvert, 0)), 0.0);
  bank_ground.owner.assign(static_cast<std::size_t>(ncell), 0);
  bank_ground.record_solids.assign(static_cast<std::size_t>(std::max(nrecord, 0)) * static_cast<std::size_t>(nk), 0.0);
  bank_ground.stamp.assign(static_cast<std::size_t>(ncell), 0);
  bank_ground.stamp_now = 0;
  bank_ground.cells.clear();
  bank_ground.cells.reserve(static_cast<std::size_t>(ncell));
  bank_ground.area.reserve(static_cast<std::size_t>(ncell));
  bank_ground.bed.reserve(static_cast<std::size_t>(ncell));
  bank_ground.lost.reserve(static_cast<std::size_t>(ncell));
  bank_ground.zone_solids.assign(static_cast<std::size_t>(std::max(nzone, 0)) * static_cast<std::size_t>(nk), 0.0);
}

void ground_begin() {
  BankGround& g = bank_ground;
  g.cells.clear();
  if (g.stamp_now == std::numeric_limits<int>::max()) {  // a long run: the stamps start over
    std::fill(g.stamp.begin(), g.stamp.end(), 0);
    g.stamp_now = 0;
  }
  // Raising the number outdates all the old stamps at once, which saves clearing an array of mesh
  // size for each bank node.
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

// Puts cell c at position entry_of(c), the order ground_measure relies on when it corrects
// boundary cells by cell number. The stamps are set too, so a later ground_add_cells_of adds no
// duplicates.
void ground_add_all(const MeshView& m) {
  BankGround& g = bank_ground;
  g.cells.clear();
  for (int c = 1; c <= m.NCELL; ++c) {
    g.stamp[entry_of(c)] = g.stamp_now;
    g.cells.push_back(c);
  }
}

// Call it once the list is complete and before any vertex or elevation moves. Entry j belongs to
// cells[j], so cells added afterwards would have no earlier state to compare with.
void ground_snapshot(const MeshView& m) {
  BankGround& g = bank_ground;
  g.area.resize(g.cells.size());
  g.bed.resize(g.cells.size());
  for (std::size_t j = 0; j < g.cells.size(); ++j) {
    g.area[j] = std::abs(cell_centroid(m, g.cells[j]).area);
    g.bed[j] = m.CELL_ELEV(g.cells[j]);
  }
}

// Returns the lowest cell elevation as the datum for ground_measure, or 0 for a mesh without
// cells.
double ground_snapshot_all(const MeshView& m) {
  ground_begin();
  ground_add_all(m);
  ground_snapshot(m);
  double datum = m.NCELL > 0 ? m.CELL_ELEV(1) : 0.0;
  for (int c = 2; c <= m.NCELL; ++c) datum = std::min(datum, m.CELL_ELEV(c));
  return datum;
}

void ground_measure(const MeshView& m, double datum, OneBased<const double> XO, OneBased<const double> YO) {
  BankGround& g = bank_ground;
  g.lost.resize(g.cells.size());
  for (std::size_t j = 0; j < g.cells.size(); ++j) {
    const int c = g.cells[j];
    // Volume above the datum before minus after: positive where ground was lost, negative where it
    // was gained. An area of 10 going from 3 to 2.5 over datum 0 gives 30 - 25 = 5.
    g.lost[j] = g.area[j] * (g.bed[j] - datum) - std::abs(cell_centroid(m, c).area) * (m.CELL_ELEV(c) - datum);
  }
  // The boundary correction needs the old vertex positions and a list of the whole mesh, as it
  // indexes lost by cell number.
  if (XO.empty() || g.cells.size() != static_cast<std::size_t>(m.NCELL)) return;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c = m.cell1(f);
    if (c != m.cell2(f)) continue;  // an inner face
    const int a = m.vertex1(f), b = m.vertex2(f);
    const std::array<double, 4> x{XO(a), XO(b), m.X(b), m.X(a)}, y{YO(a), YO(b), m.Y(b), m.Y(a)};
    // Area between the old and new place of the face, signed by the turning sense of old a, old b,
    // new b, new a. A face from (0,0) to (1,0) that drops to y = -0.1 gives -0.1; with the cell
    // above it, on the left, the mesh has grown by 0.1.
    const double swept = 0.5 * twice_area(x, y);
    if (swept == 0.0) continue;
    // the cell lies left of a -> b when its centre (at the old positions) does; the face
    // moving right, away from it, traces a clockwise polygon and grows the mesh
    double cx = 0.0, cy = 0.0;
    for (const int v : m.cell_vertices(c)) {
      cx += XO(v);
      cy += YO(v);
    }
    cx /= m.vertex_count(c);
    cy /= m.vertex_count(c);
    const double left = (XO(b) - XO(a)) * (cy - YO(a)) - (YO(b) - YO(a)) * (cx - XO(a));
    const double grown = left > 0.0 ? -swept : swept;
    // Ground that the mesh merely took in from outside would otherwise read as a gain of the cell,
    // so its volume at the face's mean elevation is added back.
    g.lost[entry_of(c)] += grown * (0.5 * (m.ELEV(a) + m.ELEV(b)) - datum);
  }
}

void ground_cell_solids(int c, double bulk, std::span<double> solids) {
  if (bulk == 0.0) return;
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  // Bulk volume times the class share and its solid fraction in the top layer: 5 * 0.4 * 0.6 = 1.2
  // of solids. Results add to what solids holds, and a negative bulk subtracts.
  for (int k = 1; k <= sed.sed_nfract; ++k) solids[entry_of(k)] += bulk * P(c, 1, k) * S(c, 1, k);
}

void ground_taken(const MeshView& m, std::span<double> solids) {
  // On a mesh whose vertices stay put in plan the area is the same before and after, so the datum
  // cancels and 0 will do.
  ground_measure(m, 0.0);
  for (std::size_t j = 0; j < bank_ground.cells.size(); ++j)
    ground_cell_solids(bank_ground.cells[j], bank_ground.lost[j], solids);
}

std::span<double> record_solids(int r) {
  const std::size_t nk = static_cast<std::size_t>(sed.sed_nfract);
  // A view into the shared array, not a copy: with 3 classes record 2 covers entries 3 to 5, and
  // writing to it changes the record.
  return std::span<double>(bank_ground.record_solids.data() + static_cast<std::size_t>(r - 1) * nk, nk);
}

void ground_share_records(int nrecord, bool (*shares)(int r)) {
  BankGround& g = bank_ground;
  std::fill(g.record_solids.begin(), g.record_solids.end(), 0.0);
  std::array<double, max_bank_classes> rest{};
  const std::span<double> rest_k(rest.data(), static_cast<std::size_t>(sed.sed_nfract));
  for (std::size_t j = 0; j < g.cells.size(); ++j) {
    const int c = g.cells[j], r = g.owner[entry_of(c)];
    // Cells with an owner go to that record; the others collect in rest_k, to be divided below.
    ground_cell_solids(c, g.lost[j], r > 0 ? record_solids(r) : rest_k);
  }
  const auto own_weight = [](int r) {
    double w = 0.0;
    // Magnitudes, because gains and losses of different classes could cancel and hide a record
    // that moved much ground.
    for (const double x : record_solids(r)) w += std::abs(x);
    return w;
  };
  double weight = 0.0;
  int takers = 0;
  for (int r = 1; r <= nrecord; ++r) {
    if (shares && !shares(r)) continue;
    weight += own_weight(r);
    ++takers;
  }
  if (takers == 0) return;
  for (int r = 1; r <= nrecord; ++r) {
    if (shares && !shares(r)) continue;
    // Weights of 3 and 1 split a rest of 8 into 6 and 2; if no taker moved anything, they share
    // equally. Adding to a record leaves the other weights and the total as they were, so the
    // shares still sum to one.
    const double share = weight > 0.0 ? own_weight(r) / weight : 1.0 / takers;
    const std::span<double> own = record_solids(r);
    for (int k = 1; k <= sed.sed_nfract; ++k) own[entry_of(k)] += share * rest_k[entry_of(k)];
  }
}

// Hands a node's solids to its deposition zone, where they wait for ground_spread_zones, or
// without a zone straight to the cells at its toe. Failing that, the previous toe vertex is tried
// before the run stops.
void ground_to_node(const MeshView& m, OneBased<const int> wet, int id, std::span<const double> solids) {
  if (nothing(solids)) return;
  int zone = 0;
  if (sed.n_bank_deposition > 0) {
    int first = 1;
    for (const int count : bank.bank_seg_nodes) {
      if (id < first + count) break;
      first += count;
    }
    zone = bank.bank_node[entry_of(id)].dep_zone;
    // A node without a zone borrows from its predecessor, but not across segments. With segments
    // of 5 and 4 nodes, node 7 may use node 6, while node 6 is the first of its segment and may
    // not use node 5.
    if (zone <= 0 && id > first) zone = bank.bank_node[entry_of(id - 1)].dep_zone;
  }
  if (zone > 0) {
    ground_to_zone(zone, solids);
    return;
  }
  const BankNode& r = bank.bank_node[entry_of(id)];
  if (ground_to_toe(m, wet, r.toe_node, solids)) return;
  if (r.prev_toe_vertex > 0 && ground_to_toe(m, wet, r.prev_toe_vertex, solids)) return;
  error_stop("Stopped in nsed_bstem: the toe of bank node " + std::to_string(id) + " at vertex " +
                 std::to_string(r.toe_node) + " has no cell outside the banks with a mobile bed to take the ground its "
                 "bank moved",
             id);
}

void ground_to_zone(int z, std::span<const double> solids) {
  const int nk = sed.sed_nfract;
  for (int k = 1; k <= nk; ++k)
    bank_ground.zone_solids[static_cast<std::size_t>((z - 1) * nk + k - 1)] += solids[entry_of(k)];
}

// Deposits what the banks pooled in the zones; call it after the last ground_to_zone of a bank
// step. A zone's solids go evenly over its wet cells, or over all its eligible cells when none is
// wet.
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
    // Tested before the area, so a zone without eligible cells stops the run only if it has
    // material to place.
    if (nothing(solids)) continue;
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
      // Must match the tests used to sum the area, or the amounts booked would not add up to the
      // zone's solids.
      if (zone_of[entry_of(c)] != z || !takes_deposit(c) || (!dry && wet(c) <= 0)) continue;
      for (int k = 1; k <= nk; ++k) {
        const double per_area = solids[entry_of(k)] / whole;
        E(c, k) -= per_area;
        budget_bank_supply(k, per_area * m.VOL(c));
      }
    }
    // Emptied once placed, so that the next call does not deposit the same material again.
    std::fill(solids.begin(), solids.end(), 0.0);
  }
}

bool ground_to_toe(const MeshView& m, OneBased<const int> wet, int vertex, std::span<const double> solids) {
  std::array<int, 64> cells{};
  std::size_t n = 0, n_wet = 0;
  double wet_area = 0.0, all_area = 0.0;
  for (const int c : bank_lists.cells(vertex)) {  // the wet cells first
    // Cells beyond the array's 64 places are left out of the area as well, so the listed ones
    // still take the full amount.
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
  // Nothing has been deposited at this point, so the caller is free to try another vertex.
  if (n == 0) return false;
  deposit(m, std::span<const int>(cells.data(), n), n_wet > 0 ? wet_area : all_area, solids);
  return true;
}

}  // namespace sol
