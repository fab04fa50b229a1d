// Bed layers of the cells and the bed change of the mesh.
#include "solver/sediment/bed_layers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "common/console.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/results/cell_results.hpp"

namespace sol {

namespace {

constexpr double significance = 1e-15;  // times the sub-step: smaller bed changes leave the stack alone
constexpr double merged_fraction_floor = 1e-6;
constexpr double weight_floor = 1e-10;  // vertex weight sums
constexpr double bank_change_mark = 1e-60;
constexpr std::size_t max_cell_vertices = 8;  // weights of a larger cell are computed twice

// sum over classes of P / s for layer l of cell i: bulk thickness per thickness of solids.
// A class absent from the layer adds nothing, whatever its solid fraction holds.
double bulk_per_solid(const Table3<double>& P, const Table3<double>& S, int i, int l, int nk) {
  double sum = 0.0;
  for (int k = 1; k <= nk; ++k)
    if (P(i, l, k) != 0.0) sum += P(i, l, k) / S(i, l, k);
  return sum;
}

// Layer `to` of cell i takes thickness, fractions and solid fractions (both time levels) of
// layer `from`, with its cohesive type when the case has cohesive sediment.
void copy_layer(int i, int from, int to, int nk) {
  Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  thick(i, to) = thick(i, from);
  for (ZeroedVector<double>* a : {&sed.P_bed, &sed.P_bed_old, &sed.bed_solid_fraction, &sed.bed_solid_fraction_old}) {
    const Table3<double> t = cell_layer_class(*a);
    for (int k = 1; k <= nk; ++k) t(i, to, k) = t(i, from, k);
  }
  if (sed.mod_cohesive >= 1 && sed.cohesive_type.size() >= static_cast<std::size_t>(sed.ncell) * max_bed_layers &&
      from <= max_bed_layers) {
    const Table2<int> type(sed.cohesive_type.data(), sed.ncell, max_bed_layers);
    type(i, to) = type(i, from);
  }
}

}  // namespace

bool merge_two_layers(double t1, std::span<const double> f1, std::span<const double> s1, double& t2,
                      std::span<double> f2, std::span<double> s2) {
  const double t = t1 + t2;
  if (t <= merge_floor) {
    zan::say("exit  MERGESTATION---1");
    return false;
  }
  for (std::size_t k = 0; k < f2.size(); ++k) {
    const double a = t1 * f1[k], b = t2 * f2[k];
    const double f = (a + b) / t;
    s2[k] = f >= merged_fraction_floor ? (a * s1[k] + b * s2[k]) / (a + b) : 0.5 * (s1[k] + s2[k]);
    f2[k] = f;
  }
  t2 = t;
  return true;
}

void mergestation(OneBased<const int> cell_wet, double sed_substep_dt) {
  const int nk = sed.sed_nfract, nlay_max = sed.nlay_max;
  const Table3<double> P = cell_layer_class(sed.P_bed), P_old = cell_layer_class(sed.P_bed_old);
  const Table3<double> S = cell_layer_class(sed.bed_solid_fraction);
  const Table3<double> S_old = cell_layer_class(sed.bed_solid_fraction_old);
  const Table2<double> thick(sed.lay_thick.data(), sed.ncell, nlay_max);
  const double floor = significance * sed_substep_dt;
  std::array<double, max_sed_classes> f1{}, s1{}, f2{}, s2{};
  const std::size_t n_classes = static_cast<std::size_t>(nk);

  for (int i = 1; i <= sed.ncell; ++i) {
    const double dz = sed.dz_bed[entry_of(i)];
    const int n = sed.nlay[entry_of(i)];
    if (cell_wet(i) == 0 || std::abs(dz) < floor || n < 2) continue;

    if (dz > 0.0) {
      const double r = std::max(thick(i, 2) - dz * bulk_per_solid(P, S, i, 2, nk), 0.0);
      if (r >= min_sublayer) {
        thick(i, 2) = r;
        continue;
      }
      // the rest of layer 2 is dropped; a deficit beyond it is not taken from layer 3
      for (int j = 2; j <= n - 1; ++j) copy_layer(i, j + 1, j, nk);
      thick(i, n) = 0.0;
      const int m = n - 1;
      sed.nlay[entry_of(i)] = m;
      // the rock that lay below the dropped layer follows the stack up
      if (m + 1 < nlay_max && P(i, m + 2, 1) < 0.0) {
        thick(i, m + 1) = thick(i, m + 2);
        for (int k = 1; k <= nk; ++k) P(i, m + 1, k) = P_old(i, m + 1, k) = P(i, m + 2, k);
      }
    } else {
      // the bed rises: what leaves the bottom of the active layer joins layer 2
      const double d = -dz * bulk_per_solid(P, S, i, 1, nk);
      for (int k = 1; k <= nk; ++k) {
        f1[entry_of(k)] = deposit_weight * P(i, 1, k) + deposit_weight_old * P_old(i, 1, k);
        s1[entry_of(k)] = deposit_weight * S(i, 1, k) + deposit_weight_old * S_old(i, 1, k);
        f2[entry_of(k)] = P(i, 2, k);
        s2[entry_of(k)] = S(i, 2, k);
      }
      double t2 = thick(i, 2);
      if (!merge_two_layers(d, std::span(f1.data(), n_classes), std::span(s1.data(), n_classes), t2,
                            std::span(f2.data(), n_classes), std::span(s2.data(), n_classes)))
        continue;
      thick(i, 2) = t2;
      for (int k = 1; k <= nk; ++k) {
        P(i, 2, k) = f2[entry_of(k)];
        S(i, 2, k) = s2[entry_of(k)];
      }
    }
  }
}

BedChangeFields bed_change_fields() {
  BedChangeFields f;
  f.cell_wet = int_view(pool.is.cell_type);
  f.WD = real_view(pool.rs.WD);
  f.SCR1 = real_view(pool.rs.SCR1);
  f.SCR2 = real_view(pool.rs.SCR2);
  f.SCR3 = real_view(pool.rs.SCR3);
  return f;
}

BedChangeApplied node_bed_change(const MeshView& m, const BedChangeFields& f) {
  BedChangeApplied applied;
  const int nk = sed.sed_nfract;
  const bool bank_moves = run.MOD_BANK_ERO == 2;
  const bool bank_skips = !f.bank_cell_flag.empty() && run.MOD_BANK_ERO >= 2 && run.MOD_BANK_ERO <= 4;
  const bool rock = sed.mod_bedrock > 0;
  const bool added = sed.n_sediment_addition > 0;
  const Table2<const double> exchange = cell_class(std::as_const(sed.bed_exchange));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  auto is_bank = [&](int i) { return !f.bank_cell_flag.empty() && f.bank_cell_flag(i) == 1; };
  const OneBased<double> carried = f.SCR2, weights = f.SCR3;
  // The inverse-distance weight of vertex v in the change of cell i: 0 for a vertex above the
  // cell's water surface, unless sediment is added somewhere. A vertex the bank model moved
  // takes no weight from any cell, so its sum stays 0.
  auto weight = [&](int i, int v) {
    if (!(added || m.CELL_ELEV(i) + f.WD(i) + run.WD_MIN > m.ELEV(v))) return 0.0;
    const double dx = m.X(v) - m.CELL_X(i), dy = m.Y(v) - m.CELL_Y(i);
    return 1.0 / std::sqrt(dx * dx + dy * dy);
  };

  // Every cell's bed takes the mean of its vertices, so vertex v carries the area
  // sum over its cells of VOL / vertex count; a vertex that a fixed cell pins carries none.
  for (int v = 1; v <= m.NVERT; ++v) carried(v) = weights(v) = 0.0;
  for (int i = 1; i <= m.NCELL; ++i) {
    const std::span<const int> vertices = m.cell_vertices(i);
    const double share = m.VOL(i) / static_cast<double>(vertices.size());
    for (const int v : vertices) carried(v) += share;
    if (bank_skips && is_bank(i)) continue;
    for (const int v : vertices)
      if (!(bank_moves && f.SCR1(v) > bank_change_mark)) weights(v) += weight(i, v);
  }
  // the floor of a fixed bed, and of a cell where no flow is computed, pins its vertices
  const auto pins = [&](int i) { return pins_its_vertices(i, f.cell_wet); };
  for (int i = 1; i <= m.NCELL; ++i)
    if (pins(i))
      for (const int v : m.cell_vertices(i)) carried(v) = 0.0;
  if (!bank_moves)
    for (int v = 1; v <= m.NVERT; ++v) f.SCR1(v) = 0.0;

  // the bulk [m] cell i's exchange lowers its bed by, with the solids of each class; a fixed
  // bed has no rock loss
  auto cell_change = [&](int i, std::span<double> solids_k) {
    double e = 0.0, solids = 0.0;
    for (int k = 1; k <= nk; ++k) {
      const double x = exchange(i, k);
      solids += x;
      e += x / (x >= 0.0 ? S(i, 1, k) : sed.solid_fraction[entry_of(k)]);
      if (!solids_k.empty()) solids_k[entry_of(k)] += x * m.VOL(i);
    }
    if (rock && sed.nlay[entry_of(i)] != -1) e += sed.dz_bed[entry_of(i)] - solids;  // the rock loss: no pores
    return e;
  };
  // A bank cell of the moving mesh shows its change through the drops of its line vertices:
  // its exchange is the mean of them (and, dried, the load it laid), which it takes itself,
  // not again through its vertices; what its vertices do not show it takes at once.
  auto own_change = [&](int i) { return bank_moves && !bank.CELL_BANK.empty() && bank.CELL_BANK[entry_of(i)] == 1; };
  if (bank_moves)
    for (int i = 1; i <= m.NCELL; ++i) {
      if (!own_change(i) || sed.nlay[entry_of(i)] == -1) continue;
      double shown = 0.0;
      for (const int v : m.cell_vertices(i)) shown += f.SCR1(v);
      m.CELL_ELEV(i) -= cell_change(i, {}) - shown / static_cast<double>(m.vertex_count(i));
    }

  // Cell i's bed goes down by c. The water surface stays: the bed's change goes into the
  // depth, water it pushes out or lets in; a bed that rises above the water of a film leaves
  // the cell dry (owing water where the depth falls below 0), not held at WD_MIN with water
  // that came from nowhere.
  auto lower_cell = [&](int i, double c) {
    m.CELL_ELEV(i) -= c;
    if (!(f.cell_wet(i) > 0)) return;
    applied.water += c * m.VOL(i);
    f.WD(i) += c;
    if (f.dry_buried && c < 0.0 && f.WD(i) < run.WD_MIN) {
      f.cell_wet(i) = cell_dry;
      ++applied.dried;
    }
  };

  for (int i = 1; i <= m.NCELL; ++i) {
    if (bank_skips && is_bank(i)) continue;
    // a dry cell's exchange is the load it held when it dried, laid on its bed; a fixed bed
    // takes what is laid on it in its bed change, but keeps its level
    const bool fixed = sed.nlay[entry_of(i)] == -1;
    const double e = cell_change(i, std::span<double>(applied.solids).first(static_cast<std::size_t>(nk)));
    sed.ero_dep[entry_of(i)] += e;
    if (e == 0.0 || fixed || own_change(i)) continue;
    // The cell's change reaches its vertices in the shares of the inverse-distance average
    // and comes back to the cells as their vertex means, which holds e VOL(i) only where the
    // weights follow the areas (squares, no vertex left out). Its share is scaled so that the
    // bed of the cells gains or loses just the volume the exchange moved: reach, the volume
    // the average would give a unit change, is VOL(i) on a regular mesh.
    const std::span<const int> vertices = m.cell_vertices(i);
    std::array<double, max_cell_vertices> share{};
    const bool kept = vertices.size() <= share.size();
    auto share_of = [&](std::size_t j) {
      const int v = vertices[j];
      if (!(weights(v) > weight_floor)) return 0.0;
      return (kept ? share[j] : weight(i, v)) / weights(v);
    };
    double reach = 0.0;
    for (std::size_t j = 0; j < vertices.size(); ++j) {
      if (kept) share[j] = weight(i, vertices[j]);
      reach += share_of(j) * carried(vertices[j]);
    }
    if (reach > 0.0) {
      const double scaled = e * m.VOL(i) / reach;
      for (std::size_t j = 0; j < vertices.size(); ++j) f.SCR1(vertices[j]) += share_of(j) * scaled;
      continue;
    }
    // Every vertex under the cell's water is pinned, while those free to move stand above it
    // (a bank face beside a fixed bed, a film on a deposit risen to the water surface): the
    // cell's own level takes the change, so that the ground the flow sees holds what its
    // layers gained or lost. Raising its dry vertices instead would build them up, a deposit
    // at a time, until the cell's mean reached its water surface: a peak of several times its
    // depth above the water that closes the faces around it. A cell whose vertices are all
    // pinned keeps its level; the maps add its change to its bed change.
    bool any_free = false;
    for (const int v : vertices) any_free = any_free || carried(v) > 0.0;
    if (any_free) lower_cell(i, e);
  }

  for (int i = 1; i <= m.NCELL; ++i)
    if (pins(i))
      for (const int v : m.cell_vertices(i)) f.SCR1(v) = 0.0;
  for (int v = 1; v <= m.NVERT; ++v) m.ELEV(v) -= f.SCR1(v);
  if (run.IPRT > 2) prt_array(f.SCR1.all(), "Bed_elev change at node");

  for (int i = 1; i <= m.NCELL; ++i) {
    const std::span<const int> vertices = m.cell_vertices(i);
    double c = 0.0;
    for (const int v : vertices) c += f.SCR1(v);
    c /= static_cast<double>(vertices.size());
    lower_cell(i, c);
    if (bank_moves && is_bank(i)) sed.ero_dep[entry_of(i)] += c;
  }
  return applied;
}

}  // namespace sol
