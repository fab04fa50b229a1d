// The angle-of-repose step of the cell-based banks and the release of what it eroded.
#include "solver/banks/bank5_repose.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/banks/bank5_zones.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

constexpr double tiny = 1e-20;
constexpr double least_weight = 1e-10;     // [1/m]
constexpr double least_layer2 = 0.001;     // [m] a thinner layer 2 goes
constexpr double fraction_floor = 1e-10;

[[noreturn]] void type5_stop(const std::string& what, long code) { error_stop("Stopped in nsed_bank_type5 " + what, code); }

double& at(std::vector<double>& a, int i) { return a[entry_of(i)]; }

// Face j of strip z drops by e with weight w at both its vertices.
void add_drop(const Bank5Zone& z, int j, double dz, double w, bool weigh) {
  for (const int v : z.face_vertex[entry_of(j)]) {
    at(bank5_work.vertex_dz_sum, v) += dz;
    if (weigh) at(bank5_work.vertex_weight, v) += w;
  }
}

// The sweep of one strip.
void sweep_strip(const MeshView& m, Bank5Zone& z, OneBased<const double> WD, bool retreat_mode) {
  std::fill(z.zone_changed.begin(), z.zone_changed.end(), 0);
  if (!(z.angle_wet > 0.0)) return;  // no angle of repose below the toe
  if (z.zone_nface > max_strip_faces) type5_stop("no. of cells along a bank exceeds 100", z.zone_nface);
  std::vector<double>& drop = bank5_work.face_drop;
  std::fill(drop.begin(), drop.end(), 0.0);
  const int last = z.zone_nface - 1;
  const int end = retreat_mode ? std::min(last, z.toe_position - 1) : last;
  for (int i = 1; i <= end; ++i) {
    const StripFace a = strip_face(m, z, i), b = strip_face(m, z, i + 1);
    const double z1 = a.z - at(drop, i), z2 = b.z;
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    const int cell = z.zone_cell[entry_of(i)];
    const double angle = retreat_mode || WD(cell) > run.WD_MIN ? z.angle_wet : z.angle_dry;
    const double h = std::tan(angle) * d;
    if (!(std::abs(z2 - z1) > h)) continue;
    if (z2 > z1) {
      const double e = z2 - z1 - h;
      const double w = std::max(2.0 / strip_face_length(m, z, i + 1), least_weight);
      if (retreat_mode && i + 1 == z.toe_position) {  // the toe: only what the retreat did not drop
        double given = 0.0;
        for (const int v : z.face_vertex[entry_of(i + 1)])
          given += at(bank5_work.vertex_dz_sum, v) / std::max(at(bank5_work.vertex_weight, v), tiny);
        given *= 0.5;
        if (e > given) add_drop(z, i + 1, w * (e - given), w, false);
      } else {
        add_drop(z, i + 1, w * e, w, true);
      }
      at(drop, i + 1) = e;
      z.zone_changed[entry_of(i)] = 1;
      if (i < last) z.zone_changed[entry_of(i + 1)] = 1;
    } else {
      const double e = z1 - z2 - h;
      const double w = std::max(2.0 / strip_face_length(m, z, i), least_weight);
      const bool first_drop = !(at(drop, i) > tiny);
      add_drop(z, i, e * w, w, first_drop);
      at(drop, i) = first_drop ? e : at(drop, i) + e;
      z.zone_changed[entry_of(i)] = 1;
      if (i > 1) z.zone_changed[entry_of(i - 1)] = 1;
    }
  }
}

// Layer 2 of cell c, lowered by `drop`, thins; under 1 mm it goes and the layers below move
// up by one place.
void thin_layer_two(int c, double drop) {
  const Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  int& n = sed.nlay[entry_of(c)];
  const double t2 = std::max(thick(c, 2) - drop, 0.0);
  if (t2 >= least_layer2) {
    thick(c, 2) = t2;
    return;
  }
  if (n < 3) {
    n = 1;
    thick(c, 2) = 0.0;
    return;
  }
  auto move_layer = [c](int from, int to) {
    const Table2<double> t(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
    t(c, to) = t(c, from);
    for (ZeroedVector<double>* a : {&sed.P_bed, &sed.P_bed_old, &sed.bed_solid_fraction, &sed.bed_solid_fraction_old}) {
      if (a->empty()) continue;
      const Table3<double> p = cell_layer_class(*a);
      for (int k = 1; k <= sed.sed_nfract; ++k) p(c, to, k) = p(c, from, k);
    }
  };
  for (int l = 3; l <= n; ++l) move_layer(l, l - 1);
  thick(c, n) = 0.0;
  n -= 1;
  // a marker layer (first fraction negative) below the freed one follows it up
  if (n + 2 <= sed.nlay_max && cell_layer_class(sed.P_bed)(c, n + 2, 1) < 0.0) move_layer(n + 2, n + 1);
}

// The active layer of cell c after losing its solids over a drop [m].
void lower_cell_bed(int c, double drop, double dt) {
  const int nk = sed.sed_nfract;
  const Table3<double> P = cell_layer_class(sed.P_bed), S = cell_layer_class(sed.bed_solid_fraction);
  std::array<double, max_bank_classes> X{};
  double W = 0.0;
  for (int k = 1; k <= nk; ++k) {
    X[entry_of(k)] = P(c, 1, k) * drop * S(c, 1, k);
    W += X[entry_of(k)];
  }
  if (!(W > tiny * dt)) return;
  const int n = sed.nlay[entry_of(c)];
  std::array<double, max_bank_classes> f{};
  double sum = 0.0;
  double& La = sed.thik_al[entry_of(c)];
  if (n < 2) {  // a store: it loses the solids
    for (int k = 1; k <= nk; ++k) sum += f[entry_of(k)] = std::max(P(c, 1, k) * La - X[entry_of(k)], 0.0);
    La = sum;
  } else {  // the active layer keeps its thickness and draws from layer 2
    for (int k = 1; k <= nk; ++k)
      sum += f[entry_of(k)] = std::clamp(P(c, 1, k) - (X[entry_of(k)] - W * P(c, 2, k)) / La, 0.0, 1.0);
  }
  const Table3<double> P_old = cell_layer_class(sed.P_bed_old);
  for (int k = 1; k <= nk; ++k) {
    P(c, 1, k) = f[entry_of(k)] / std::max(sum, fraction_floor);
    if (!P_old.empty()) P_old(c, 1, k) = P(c, 1, k);  // the active-layer update starts from it
  }
  if (sed.mod_cohesive > 0) type5_stop("cohesive sediment is not ready", sed.mod_cohesive);
  if (W > 1e-15 * dt && n > 1) thin_layer_two(c, drop);
}

// The fall [m] of cell c in this bank step: the mean of its vertices' drops (the linear
// retreat's at the toe face and the sweep's).
double cell_drop(const MeshView& m, int c) {
  double d = 0.0;
  for (const int v : m.cell_vertices(c)) d += at(bank5_work.vertex_dz_sum, v);
  return d / static_cast<double>(m.vertex_count(c));
}

// The solids cell c loses over a fall of `drop` join the eroded volume of strip z, in the mix
// of its active layer before the layers change.
void count_cell(const MeshView& m, Bank5Zone& z, int c, double drop) {
  const double V = std::abs(m.VOL(c)) * drop;
  if (!(V > 0.0)) return;
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  for (int k = 1; k <= sed.sed_nfract; ++k) z.eroded_volume[entry_of(k)] += P(c, 1, k) * V * S(c, 1, k);
}

// A cell of no strip that shares a lowered vertex of strip z falls with it: the first strip
// that lowers it counts its solids (cell_flag 1 once counted), so that the bed's loss comes
// back with the strip's release.
void count_outside_cells(const MeshView& m, Bank5Zone& z) {
  for (int j = 1; j <= z.zone_nface; ++j)
    for (const int v : z.face_vertex[entry_of(j)]) {
      if (!(std::abs(at(bank5_work.vertex_dz_sum, v)) > tiny)) continue;
      for (const int c : bank_lists.cells(v)) {
        char& counted = bank5_work.cell_flag[entry_of(c)];
        if (bank5_work.strip_cell[entry_of(c)] || counted) continue;
        counted = 1;
        count_cell(m, z, c, cell_drop(m, c));
      }
    }
}

}  // namespace

void nsed_bank_type5(const MeshView& m, OneBased<const double> WD, double dt) {
  if (sed.sed_nfract > max_bank_classes) type5_stop("NF>30", sed.sed_nfract);
  const bool retreat_mode = run.MOD_BANK_ERO == 5;
  std::vector<double>& dz = bank5_work.vertex_dz_sum;
  std::vector<double>& weight = bank5_work.vertex_weight;
  if (!retreat_mode) {  // mode 5 goes on from the toe drops of the linear retreat
    std::fill(dz.begin(), dz.end(), 0.0);
    std::fill(weight.begin(), weight.end(), 0.0);
  }
  for (Bank5Zone& z : bank.bank5_zone) sweep_strip(m, z, WD, retreat_mode);

  apply_vertex_drops(m);
  // every cell that fell counts once, in the strip it belongs to or in the first strip whose
  // vertex it shares, so that the strips hand back all the ground their drops took
  std::fill(bank5_work.cell_flag.begin(), bank5_work.cell_flag.end(), 0);  // cells of no strip counted
  for (Bank5Zone& z : bank.bank5_zone) {
    std::fill(z.eroded_volume.begin(), z.eroded_volume.end(), 0.0);
    for (int i = 1; i <= z.zone_nface - 1; ++i) {
      const int c = z.zone_cell[entry_of(i)];
      count_cell(m, z, c, cell_drop(m, c));
    }
    count_outside_cells(m, z);
  }
  // a cell keeps its own elevation less the mean fall of its vertices, as the bed update
  // does: on a quadrilateral the mean of the vertices is not the cell's elevation
  flag_dropped_cells(m);
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!bank5_work.cell_flag[entry_of(c)]) continue;
    const double drop = cell_drop(m, c);
    m.CELL_ELEV(c) -= drop;
    if (sed.nlay[entry_of(c)] == -1 || sed.mod_bedrock > 0) type5_stop("Fixed-Elevation cell is eroded as bank cell", c);
    sed.ero_dep[entry_of(c)] += drop;
    if (drop > 0.0) lower_cell_bed(c, drop, dt);
  }
}

void bank5_start_release() {
  for (Bank5Zone& z : bank.bank5_zone)
    for (std::size_t k = 0; k < z.eroded_volume.size(); ++k) {
      z.release_volume[k] = z.eroded_volume[k] + z.volume_left[k];
      z.volume_left[k] = z.release_volume[k];
    }
}

void bank5_volume_release(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, double dt) {
  if (sed.sed_nfract > max_bank_classes) type5_stop("NF>30", sed.sed_nfract);
  const Table2<double> E = cell_class(sed.bed_exchange);
  const double share = sed.bank_dt > 0.0 ? std::min(dt / sed.bank_dt, 1.0) : 1.0;
  for (Bank5Zone& z : bank.bank5_zone) {
    double S = 0.0;
    for (int i = 1; i <= z.zone_nface - 1; ++i) {
      const int c = z.zone_cell[entry_of(i)];
      if (wet(c) > 0 && WD(c) >= run.WD_MIN) S += std::abs(m.VOL(c)) * WD(c);
    }
    if (!(S > 0.0)) continue;  // a dry strip keeps its share
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      // a period that gave ground back (a grading that raised cells) takes it as it hands out
      const double r = share * z.release_volume[entry_of(k)], left = z.volume_left[entry_of(k)];
      const double V = r >= 0.0 ? std::min(r, left) : std::max(r, left);
      if (V == 0.0 || (V > 0.0) != (left > 0.0)) continue;
      z.volume_left[entry_of(k)] -= V;
      for (int i = 1; i <= z.zone_nface - 1; ++i) {
        const int c = z.zone_cell[entry_of(i)];
        if (!(wet(c) > 0 && WD(c) >= run.WD_MIN)) continue;
        E(c, k) -= V / S * WD(c);
        budget_bank_supply(k, V / S * WD(c) * m.VOL(c));
      }
    }
  }
}

}  // namespace sol
