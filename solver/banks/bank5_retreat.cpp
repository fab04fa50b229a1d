// The linear retreat of the cell-based banks: toe flow, retreat, and the move across cells.
#include "solver/banks/bank5_retreat.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/banks/bank5_zones.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double tiny = 1e-20;
constexpr double least_weight = 1e-10;  // [1/m]
constexpr double move_share = 0.6;      // of a cell's width: the retreat that moves toe or top by it

double& at(std::vector<double>& a, int i) { return a[entry_of(i)]; }

// Bed lowering [m] of cell c in the sub-step: its exchange over the packing of what left
// (the active layer) or came (the class).
double bed_lowering(int c) {
  const Table2<const double> E = cell_class(std::as_const(sed.bed_exchange));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  double dz = 0.0;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    // The exchange is a depth of solids for the whole sub-step, so no dt enters: 0.0006 m lost at
    // a packing of 0.6 lowers the bed by 0.001 m.
    const double e = E(c, k);
    dz += e / (e >= 0.0 ? S(c, 1, k) : sed.solid_fraction[entry_of(k)]);
  }
  return dz;
}

// Gathers a weighted sum that apply_vertex_drops later divides by the weights. A vertex shared by
// faces 2 m and 4 m long (weights 1 and 0.5) that drop 0.1 and 0.4 m falls by 0.3 / 1.5 = 0.2 m.
void add_face_drop(const Bank5Zone& z, int j, double d, double w) {
  for (const int v : z.face_vertex[entry_of(j)]) {
    at(bank5_work.vertex_dz_sum, v) += d * w;
    at(bank5_work.vertex_weight, v) += w;
  }
}

}  // namespace

void bank5_toe_erosion(const BankFlow& flow, OneBased<const double> CELL_ELEV, double dt) {
  if (sed.sed_nfract > max_bank_classes) error_stop("Stopped in nsed_bank_type5 NF>30 toe_erosion", sed.sed_nfract);
  if (run.N_PRESS != 0) not_ready("nsed_bank_erosion Pressure_Flow");
  for (Bank5Zone& z : bank.bank5_zone) {
    const int t = z.toe_position;
    const int g = z.zone_cell[entry_of(t - 1)];
    // With the toe at face 2 there is no second cell below it, so the toe cell counts for both.
    const int h = t >= 3 ? z.zone_cell[entry_of(t - 2)] : g;
    const double wse = 0.5 * (flow.WSE(g) + flow.WSE(h));
    // A sub-step skipped here adds no time either, so the means over zone_wet_time cover the wet
    // sub-steps alone.
    if (!(wse - CELL_ELEV(g) > run.WD_MIN)) continue;
    z.zone_wse_time += wse * dt;
    z.zone_shear_time += 500.0 * (flow.ustar(g) * flow.ustar(g) + flow.ustar(h) * flow.ustar(h)) * dt;
    z.zone_toe_dz += bed_lowering(g);
    z.zone_below_dz += bed_lowering(h);
    z.zone_wet_time += dt;
  }
}

void bank5_linear_retreat(const MeshView& m) {
  if (sed.sed_nfract > max_bank_classes)
    error_stop("Stopped in nsed_bank_type5 NF>30 Linear_Retreat", sed.sed_nfract);
  // In mode 5 nsed_bank_type5 does not clear these sums but builds on them, so they must start
  // from zero here.
  std::fill(bank5_work.vertex_dz_sum.begin(), bank5_work.vertex_dz_sum.end(), 0.0);
  std::fill(bank5_work.vertex_weight.begin(), bank5_work.vertex_weight.end(), 0.0);
  for (Bank5Zone& z : bank.bank5_zone) {
    z.toe_retreat = z.top_retreat = 0.0;
    std::fill(z.eroded_volume.begin(), z.eroded_volume.end(), 0.0);
    const double T = z.zone_wet_time;
    const int t = z.toe_position, p = z.top_position;
    if (!(T > 0.0) || p >= z.zone_nface) continue;
    const StripFace toe = strip_face(m, z, t), top = strip_face(m, z, p);
    const double D = z.zone_wse_time / T - toe.z;
    if (!(D > run.WD_MIN)) continue;

    // Shear at or under tau_cri gives no retreat. With erodibility 1e-6, T = 10000, a mean shear
    // of 6 and tau_cri 4, R is 0.01 * 0.5 = 0.005 m.
    const double R = z.erodibility * T * std::max(z.zone_shear_time / T / z.tau_cri - 1.0, 0.0);
    const double v = z.zone_toe_dz;
    const double Q = strip_face_length(m, z, t);
    const double S = strip_width(m, z, t - 1, t);
    const double F = top.z - toe.z;
    const double V = std::tan(z.angle_dry);
    // On a bank of slope V, a toe bed lowered by v shifts the foot of the slope sideways by v / V:
    // 0.1 m at slope 0.5 counts as 0.2 m more retreat.
    const double Y = R + v / V;
    if (F < run.FLAT_BANK_HEIGHT) {
      // A marker, not a distance: bank_fixed_mesh_update replaces a top retreat below
      // flat_bank_below by the toe's, which is 0 here.
      z.top_retreat = flat_bank_flag;
      continue;
    }
    const double w = std::max(2.0 / Q, least_weight);
    double X = 0.0, d = 0.0;
    if (!(v > 0.0)) {
      // Without bed erosion the toe takes all of R and the top less or more by the shape. With v =
      // 0, S = 2, R = 0.2, V = 0.5, D = 1 and F = 2, X is 0.95 * 0.2 / 2.4 = 0.079 m and the toe
      // face does not drop.
      X = ((S - R) * V + D) / 2.0 * Y / (F + (S / 2.0 - R) * V);
      z.toe_retreat = R;
      // a toe raised by deposits (v < 0) can give X below R: the toe face does not rise
      d = std::max(V * (X - R), 0.0);
    } else {
      const double G = Y * (v + D);
      X = G / 2.0 / (F + v);
      // The top retreat must first cover v / V; the rest is toe retreat. With v = 0.1, V = 0.5, R
      // = 1, D = 1 and F = 2, X = 0.314, so the toe retreats 0.114 m and drops the full 0.1 m.
      if (X - v / V >= 0.0) {
        z.toe_retreat = X - v / V;
        d = v;
      } else {
        // Adding v S above and S V below pulls X towards v / V without reaching it, so the toe
        // face drops by less than v and the two cases meet where X = v / V.
        X = (v * S + G) / 2.0 / (S * V / 2.0 + F + v);
        z.toe_retreat = 0.0;
        d = V * X;
      }
    }
    z.top_retreat = X;
    add_face_drop(z, t, d, w);
  }
}

// Call it once after a bank step: the strips keep their last retreats, and a second call would add
// them to the sums again.
void bank_fixed_mesh_update(const MeshView& m) {
  std::fill(bank5_work.vertex_dz_sum.begin(), bank5_work.vertex_dz_sum.end(), 0.0);
  std::fill(bank5_work.vertex_weight.begin(), bank5_work.vertex_weight.end(), 0.0);
  for (Bank5Zone& z : bank.bank5_zone) {
    if (z.top_position >= z.zone_nface) continue;
    // The moves below change both positions, so the regrading needs the old ones.
    const int t0 = z.toe_position, p0 = z.top_position;
    const double L1 = strip_width(m, z, t0, t0 + 1), L2 = strip_width(m, z, p0, p0 + 1);
    z.toe_retreat_sum += z.toe_retreat;
    z.top_retreat_sum += z.top_retreat < flat_bank_below ? z.toe_retreat : z.top_retreat;

    auto move_top = [&z, L2](bool forced) {
      if ((!forced && z.top_retreat_sum < move_share * L2) || z.top_position >= z.zone_nface) return false;
      bank.CELL_BANK[entry_of(z.zone_cell[entry_of(z.top_position)])] = 1;
      ++z.top_position;
      // The sum may go negative, which delays the next move: with L2 = 2 m a sum of 1.3 passes the
      // 1.2 limit and leaves -0.7.
      z.top_retreat_sum -= L2;
      return true;
    };
    bool toe_moved = false, top_moved = false;
    if (z.toe_retreat_sum >= move_share * L1) {
      if (p0 - t0 == 1) top_moved = move_top(true);  // the bank keeps at least one cell
      const int t = z.toe_position;
      const std::array<int, 2>& low = z.face_vertex[entry_of(t)];
      const std::array<int, 2>& high = z.face_vertex[entry_of(t + 1)];
      // Entry s of both faces lies on the same side of the strip, as walk_strip orders them, so
      // elevations pass straight across the cell.
      for (std::size_t s = 0; s < 2; ++s) m.ELEV(high[s]) = m.ELEV(low[s]);
      const int c = z.zone_cell[entry_of(t)];
      const double old = m.CELL_ELEV(c);
      m.CELL_ELEV(c) = strip_face(m, z, t).z;
      sed.ero_dep[entry_of(c)] += old - m.CELL_ELEV(c);
      hold_for_release(m, c, old - m.CELL_ELEV(c));
      bank.CELL_BANK[entry_of(c)] = 0;
      ++z.toe_position;
      z.toe_retreat_sum -= L1;
      toe_moved = true;
    }
    top_moved = move_top(false) || top_moved;
    if (!toe_moved && !top_moved) continue;

    const int n = z.top_position - z.toe_position;
    if (n <= 1) continue;
    const double zt = strip_face(m, z, toe_moved ? t0 + 1 : t0).z;
    const double zp = strip_face(m, z, top_moved ? p0 + 1 : p0).z;
    for (int j = t0 + 1; j <= p0 - 1; ++j) {
      // With the toe still at face 2 and the top moved from 5 to 6, n = 4; for zt = 10 and zp = 14
      // the target of face 3 is 11, and a face at 11.5 drops 0.5.
      const double target = zt + (j - t0) * (zp - zt) / n;
      const double d = std::max(strip_face(m, z, j).z - target, 0.0);
      add_face_drop(z, j, d, std::max(2.0 / strip_face_length(m, z, j), least_weight));
    }
  }
  if (!apply_vertex_drops(m)) return;

  flag_dropped_cells(m);
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!bank5_work.cell_flag[entry_of(c)]) continue;
    const double zc = vertex_mean_elevation(m, c);
    const double drop = std::max(m.CELL_ELEV(c) - zc, 0.0);
    if (sed.nlay[entry_of(c)] == -1 || sed.mod_bedrock > 0)
      error_stop("Stopped in nsed_bank_fixed_mesh Fixed-Elevation cell is eroded as bank cell", c);
    // Must come before CELL_ELEV is overwritten, since it needs the old elevation.
    hold_for_release(m, c, m.CELL_ELEV(c) - zc);
    m.CELL_ELEV(c) = zc;
    sed.ero_dep[entry_of(c)] += drop;
  }
}

// The order matters: the sweep builds on the retreat's toe drops, the accumulators may go once the
// retreat has used them, and the release starts last because the sweep step fills eroded_volume.
void cell_bank_step(const MeshView& m, OneBased<const double> WD, double dt) {
  const bool retreat_mode = run.MOD_BANK_ERO == 5;
  if (retreat_mode) bank5_linear_retreat(m);
  nsed_bank_type5(m, WD, dt);
  if (retreat_mode)
    for (Bank5Zone& z : bank.bank5_zone)
      z.zone_wet_time = z.zone_wse_time = z.zone_shear_time = z.zone_toe_dz = z.zone_below_dz = 0.0;
  bank5_start_release();
}

}  // namespace sol
