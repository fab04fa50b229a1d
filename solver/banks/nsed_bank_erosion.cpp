// bank_toe_exchange_spread, nsed_bank_erosion, bank_cell_exchange_update and the model's
// share of the sediment sub-step.
#include "solver/banks/nsed_bank_erosion.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

bool wet_toe(const BankSegment& s) { return s.toe_wse >= bank_flagged_below; }
bool moving_record(int r) { return wet_toe(bank.bank_segment[entry_of(r)]); }

int line_node(const BankSegment& s, int k) { return s.line_nodes[static_cast<std::size_t>(k)]; }

double distance3(const MeshView& m, int a, int b) {
  const double dx = m.X(a) - m.X(b), dy = m.Y(a) - m.Y(b), dz = m.ELEV(a) - m.ELEV(b);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The bed change at vertex C: inverse-distance mean over its wet cells, 0 without any.
double channel_side_change(const MeshView& m, OneBased<const int> wet, int C, double xC, double yC) {
  double sum = 0.0, W = 0.0;
  for (const int c : bank_lists.cells(C)) {
    if (wet(c) <= 0) continue;
    const double w = 1.0 / std::hypot(m.CELL_X(c) - xC, m.CELL_Y(c) - yC);
    sum += w * bank_cell_bed_change(c);
    W += w;
  }
  return W > 0.0 ? sum / std::max(W, 1e-10) : 0.0;
}

// Calls f(c) once for every cell at a line vertex 0..last of record s.
template <class F>
void for_line_cells(const BankSegment& s, int last, F f) {
  if (bank.cell_stamp == std::numeric_limits<int>::max()) {  // a long run: the stamps start over
    std::fill(bank.cell_marker.begin(), bank.cell_marker.end(), 0);
    bank.cell_stamp = 0;
  }
  const int stamp = ++bank.cell_stamp;
  for (int n = 0; n <= last; ++n)
    for (const int c : bank_lists.cells(line_node(s, n))) {
      int& mark = bank.cell_marker[entry_of(c)];
      if (mark == stamp) continue;
      mark = stamp;
      f(c);
    }
}

// Step of the remesh clock at TIME: relaxes once when whole intervals have passed.
void remesh_check(const MeshView& m, OneBased<const double> XO, OneBased<const double> YO, OneBased<double> SCR2,
                  OneBased<double> SCR3, double TIME) {
  if (bank.remesh_ref_taken == 0) {
    std::copy(XO.all().begin(), XO.all().end(), bank.x_ref.begin());
    std::copy(YO.all().begin(), YO.all().end(), bank.y_ref.begin());
    bank.remesh_ref_taken = 1;
  }
  const double interval = bank.remesh_interval;
  if (!(interval > 0.0)) return;
  if (bank.remesh_clock < bank_flagged_below) bank.remesh_clock = TIME;  // the first call starts the clock
  const double whole = std::trunc((TIME - bank.remesh_clock) / interval);
  if (!(whole >= 1.0)) return;
  bank.remesh_clock += whole * interval;
  bank.remesh_ref_taken = 0;
  bank_mesh_remap(m, RemapFields{&bank_lists, bank.VERT_BANK, bank.CELL_BANK, XO, YO,
                                 std::span<const double>(bank.x_ref), std::span<const double>(bank.y_ref), SCR2,
                                 SCR3, &bank.face_stiffness});
  run.mesh_moved = 1;  // the free vertices moved
}

// What the moves and the remesh of the sub-step took from the ground (bank_ground.hpp), as the
// solids of each moving record (record_solids): a cell at a vertex of a moving record's line is
// the first such record's, the cells of none are shared by the moving records. The line
// vertices' drops (SCR1) lower the cells around them in the bed update that follows: a bank
// cell by its exchange, which the bed's gain counts, the other cells by ground the move takes,
// counted here. When no record moved (a remesh while every toe is dry) the cells that the
// remesh changed take back what it took from them, as deposition in their exchange, booked as
// the banks' supply.
void ground_after(const MeshView& m, double datum, OneBased<const double> XO, OneBased<const double> YO,
                  OneBased<const double> SCR1) {
  std::fill(bank_ground.owner.begin(), bank_ground.owner.end(), 0);
  int moving = 0;
  for (std::size_t r = 0; r < bank.bank_segment.size(); ++r) {
    const BankSegment& s = bank.bank_segment[r];
    if (!wet_toe(s)) continue;
    ++moving;
    for (int n = 0; n < s.n_line; ++n)
      for (const int c : bank_lists.cells(line_node(s, n)))
        if (bank_ground.owner[entry_of(c)] == 0) bank_ground.owner[entry_of(c)] = static_cast<int>(r) + 1;
  }
  ground_measure(m, datum, XO, YO);
  if (moving > 0) {
    for (std::size_t j = 0; j < bank_ground.cells.size(); ++j) {
      const int c = bank_ground.cells[j];
      if (bank.CELL_BANK[entry_of(c)] == 1) continue;
      double drop = 0.0;
      for (const int v : m.cell_vertices(c)) drop += SCR1(v);
      if (drop != 0.0) bank_ground.lost[j] += std::abs(cell_centroid(m, c).area) * drop / m.vertex_count(c);
    }
    ground_share_records(static_cast<int>(bank.bank_segment.size()), moving_record);
    return;
  }
  std::array<double, 50> solids{};
  const std::span<double> k_solids(solids.data(), static_cast<std::size_t>(sed.sed_nfract));
  const Table2<double> E = cell_class(sed.bed_exchange);
  for (std::size_t j = 0; j < bank_ground.cells.size(); ++j) {
    const int c = bank_ground.cells[j];
    if (bank_ground.lost[j] == 0.0 || !(m.VOL(c) > 0.0)) continue;
    std::fill(k_solids.begin(), k_solids.end(), 0.0);
    ground_cell_solids(c, bank_ground.lost[j], k_solids);
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      E(c, k) -= k_solids[entry_of(k)] / m.VOL(c);
      budget_bank_supply(k, k_solids[entry_of(k)]);
    }
  }
}

}  // namespace

RetreatMove bank_section_move(const RetreatSection& s) {
  const double H = s.zP - s.zT, tn = std::tan(s.theta), cot = 1.0 / tn, v = s.v;
  RetreatMove r;
  if (v > 0.0) {  // the toe is eroded
    const double a = v * cot, b = H + v, A = (s.hw + v) * (s.L + a);
    double x = A / (2.0 * b);
    r.eT = x - a;
    if (r.eT > 0.0) {
      r.dT = v;
    } else {
      x = (v * s.Dc + A) / (tn * s.Dc + 2.0 * b);
      r.eT = 0.0;
      r.dT = x * tn;
    }
    if (s.top_on_boundary) {
      r.eP = x;
      r.dP = 0.0;
    } else {  // the top follows the ground beyond it
      double e = x;
      for (int i = 0; i < 3; ++i) e = x + std::fabs(e) * s.g * cot;
      r.eP = e;
      r.dP = -s.g * std::fabs(e);
    }
    return r;
  }
  const double j = s.Dc * tn / H;  // deposition at the toe
  double x = v * cot * (s.hw / H + j) / (j + 2.0);
  r.eT = 0.0;
  r.dT = x * tn;
  if (s.channel_below) {
    const double q = s.vc * cot;
    if (std::fabs(x) > std::fabs(q)) {
      r.dT = s.vc;
      x = (cot * v * (s.hw + s.vc) + (s.Dc - q) * (v - s.vc)) / (2.0 * (H + s.vc));
      r.eT = x - q;
    }
  }
  r.eP = x;
  r.dP = 1e-40;
  return r;
}

void bank_toe_exchange_spread(const MeshView& m, OneBased<const int> wet, OneBased<double> SCR1) {
  const int nk = sed.sed_nfract;
  const Table2<double> E = cell_class(sed.bed_exchange);
  for (int c = 1; c <= m.NCELL; ++c) SCR1(c) = 0.0;
  for (const BankSegment& s : bank.bank_segment) {
    if (!wet_toe(s)) continue;
    for (int n = 0; n < s.n_line; ++n)
      for (const int c : bank_lists.cells(line_node(s, n))) {
        if (bank.CELL_BANK[entry_of(c)] != 1) continue;
        for (int k = 1; k <= nk; ++k) E(c, k) = 0.0;
        if (wet(c) > 0) SCR1(c) += 1.0;
      }
  }
  for (const BankSegment& s : bank.bank_segment) {
    if (!wet_toe(s)) continue;
    const int T = line_node(s, 0);
    if (!(m.ELEV(T) < s.toe_wse)) error_stop("Stopped in nsed_bank_erosion IVTX_DRY", 0);
    int last = 0;  // the last submerged line vertex
    while (last + 1 < s.n_line && m.ELEV(line_node(s, last + 1)) < s.toe_wse) ++last;
    if (last == 0) continue;
    const int M = line_node(s, last);
    const double D = distance3(m, T, M);
    for (int n = 0; n <= last; ++n) {
      const int N = line_node(s, n);
      const double r = distance3(m, N, M) / D;
      std::array<double, 50> a{};
      for (int k = 1; k <= nk; ++k) {
        const double te = s.toe_exchange[entry_of(k)];
        if (s.toe_bed_change <= 0.0) {
          a[entry_of(k)] = r * te;
        } else {  // the face eroded with the toe adds its slope's share, all of it
          const double slope = te == 0.0 ? 0.0 : std::max(s.bank_composition[entry_of(k)] * s.lateral_retreat / te, 0.0);
          a[entry_of(k)] = std::sqrt(1.0 + slope * slope) * r * te;
        }
      }
      for (const int c : bank_lists.cells(N))
        if (bank.CELL_BANK[entry_of(c)] == 1 && wet(c) > 0)
          for (int k = 1; k <= nk; ++k) E(c, k) += a[entry_of(k)] / SCR1(c);
    }
  }
}

void nsed_bank_erosion(const MeshView& m, OneBased<const int> wet, OneBased<double> XO, OneBased<double> YO,
                       OneBased<double> SCR1, OneBased<double> SCR2, OneBased<double> SCR3, double TIME) {
  for (int v = 1; v <= m.NVERT; ++v) {
    XO(v) = m.X(v);
    YO(v) = m.Y(v);
    SCR1(v) = 0.0;
  }
  if (run.MOD_BANK_ERO != 2 && run.MOD_BANK_ERO != 3)
    error_stop("Stopped in nsed_bank_erosion MOD_BANK_ERO", run.MOD_BANK_ERO);
  const bool measured = run.MOD_BANK_ERO == 2 && !bank_ground.stamp.empty();
  const double datum = measured ? ground_snapshot_all(m) : 0.0;
  if (run.MOD_BANK_ERO == 2) {
    int moved = 0;
    for (const BankSegment& s : bank.bank_segment) {
      if (!wet_toe(s)) continue;
      moved = 1;
      const int T = s.toe_node_IDs, P = s.top_node_IDs, C = s.toe_out, F = s.top_out;
      const double dx = XO(P) - XO(T), dy = YO(P) - YO(T), d = std::max(std::hypot(dx, dy), 1e-40);
      const double ux = dx / d, uy = dy / d;
      RetreatSection sec;
      sec.zT = m.ELEV(T);
      sec.zP = m.ELEV(P);
      sec.hw = s.toe_wse - sec.zT;
      sec.v = s.toe_bed_change;
      sec.L = s.lateral_retreat;
      sec.theta = s.bank_angle;
      sec.Dc = std::hypot(XO(C) - XO(T), YO(C) - YO(T));
      sec.top_on_boundary = F == P;
      if (!sec.top_on_boundary) sec.g = (m.ELEV(F) - sec.zP) / std::max(std::hypot(XO(F) - XO(P), YO(F) - YO(P)), 1e-10);
      sec.channel_below = sec.v <= 0.0 && sec.zT > m.ELEV(C);
      if (sec.channel_below) sec.vc = channel_side_change(m, wet, C, XO(C), YO(C));
      const RetreatMove mv = bank_section_move(sec);
      const double zT2 = sec.zT - mv.dT, zP2 = sec.zP - mv.dP;
      SCR1(T) = mv.dT;
      SCR1(P) = mv.dP;
      const double H = sec.zP - sec.zT, Lline = std::sqrt(d * d + H * H);
      for (int n = 0; n < s.n_line; ++n) {
        const int N = line_node(s, n);
        const double ex = XO(N) - XO(T), ey = YO(N) - YO(T), ez = m.ELEV(N) - sec.zT;
        const double r = std::sqrt(ex * ex + ey * ey + ez * ez) / Lline;
        const double e = mv.eT + r * (mv.eP - mv.eT);
        m.X(N) = XO(N) + e * ux;
        m.Y(N) = YO(N) + e * uy;
        if (N != T && N != P) SCR1(N) = (m.ELEV(N) - zT2) - r * (zP2 - zT2);
      }
    }
    run.mesh_moved = moved;
  }
  if (run.IPRT > 2) {
    prt_array(m.X.all(), "new X in NSED_BANK_EROSION");
    prt_array(m.Y.all(), "new Y in NSED_BANK_EROSION");
    prt_array(SCR1.all().first(static_cast<std::size_t>(m.NVERT)), "new DZ in NSED_BANK_EROSION");
  }
  remesh_check(m, XO, YO, SCR2, SCR3, TIME);
  if (measured) ground_after(m, datum, XO, YO, SCR1);
}

void bank_cell_exchange_update(const MeshView& m, OneBased<const double> SCR1) {
  const int nk = sed.sed_nfract;
  const Table2<double> E = cell_class(sed.bed_exchange);
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed)),
                             packing = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  for (int c = 1; c <= m.NCELL; ++c) {
    if (bank.CELL_BANK[entry_of(c)] != 1) continue;
    double drop = 0.0;
    for (const int v : m.cell_vertices(c)) drop += SCR1(v);
    drop /= m.vertex_count(c);
    // the exchange is booked on VOL, the area before the sub-step's moves: the drop is over the
    // area the cell has now
    if (m.VOL(c) > 0.0) drop *= cell_centroid(m, c).area / m.VOL(c);
    double d = 0.0;
    for (int k = 1; k <= nk; ++k) d += P(c, 1, k) / (drop <= 0.0 ? sed.solid_fraction[entry_of(k)] : packing(c, 1, k));
    for (int k = 1; k <= nk; ++k) E(c, k) = d > 0.0 ? drop * P(c, 1, k) / d : 0.0;
  }
}

void bank_retreat_rates(const MeshView& m, OneBased<const int> wet, double dt) {
  const RealSlices& rs = pool.rs;
  bank_lateral_rate(m, RetreatFlow{wet, real_view(rs.WSE), real_view(rs.PCFU1)}, dt);
  bank_toe_exchange_spread(m, wet, real_view(rs.SCR1));
}

void bank_material_to_load(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD) {
  const int nk = sed.sed_nfract;
  const Table2<double> E = cell_class(sed.bed_exchange), load = cell_class(sed.sed_load),
                       conc = cell_class(sed.sed_conc), delivery(bank.delivery.data(), m.NCELL, nk);
  const Table2<const double> held(bank.exchange_held.data(), m.NCELL, nk);
  std::fill(bank.delivery.begin(), bank.delivery.end(), 0.0);
  std::array<double, 50> pool_k{};
  // the solids a dry bank cell gives, in equal shares to the moving records at its vertices
  for (int c = 1; c <= m.NCELL; ++c) bank.cell_records[entry_of(c)] = 0;
  for (const BankSegment& s : bank.bank_segment)
    if (wet_toe(s)) for_line_cells(s, s.n_line - 1, [](int c) { ++bank.cell_records[entry_of(c)]; });
  const bool measured = !bank_ground.stamp.empty();
  for (std::size_t r = 0; r < bank.bank_segment.size(); ++r) {
    const BankSegment& s = bank.bank_segment[r];
    if (!wet_toe(s)) continue;
    const std::span<const double> took = measured ? record_solids(static_cast<int>(r) + 1) : std::span<const double>{};
    for (int k = 1; k <= nk; ++k) pool_k[entry_of(k)] = measured ? took[entry_of(k)] : 0.0;
    for_line_cells(s, s.n_line - 1, [&](int c) {
      if (bank.CELL_BANK[entry_of(c)] != 1 || wet(c) > 0) return;
      for (int k = 1; k <= nk; ++k) pool_k[entry_of(k)] += E(c, k) * m.VOL(c) / bank.cell_records[entry_of(c)];
    });
    // to the water over the submerged part of the line, by its volume
    int last = 0;
    while (last + 1 < s.n_line && m.ELEV(line_node(s, last + 1)) < s.toe_wse) ++last;
    double water = 0.0;
    for_line_cells(s, last, [&](int c) {
      if (wet(c) > 0) water += m.VOL(c) * WD(c);
    });
    if (!(water > 0.0)) continue;
    for_line_cells(s, last, [&](int c) {
      if (wet(c) <= 0) return;
      for (int k = 1; k <= nk; ++k) delivery(c, k) += pool_k[entry_of(k)] * WD(c) / water;
    });
    // the ground the moves took left the mesh's cells: only the banks supplied it (the dry
    // bank cells' solids left the bed through its exchange, which the bed's gain counts)
    if (measured)
      for (int k = 1; k <= nk; ++k) budget_bank_supply(k, took[entry_of(k)]);
  }
  // a wet bank cell's load takes what its bed gives; a dry one keeps the load it laid
  for (int c = 1; c <= m.NCELL; ++c) {
    if (bank.CELL_BANK[entry_of(c)] != 1) continue;
    for (int k = 1; k <= nk; ++k) {
      if (wet(c) > 0)
        load(c, k) += E(c, k) - held(c, k);
      else
        E(c, k) += held(c, k);
    }
  }
  // Neighbouring records share their cells, so what one takes another brings: the sum of
  // all of them reaches each cell. A bank that grows takes its material from the load; what
  // the load cannot give, the bed under it gives.
  for (int c = 1; c <= m.NCELL; ++c) {
    if (wet(c) <= 0) continue;
    for (int k = 1; k <= nk; ++k) {
      const double l = load(c, k) + delivery(c, k);
      if (l < 0.0) E(c, k) -= l;
      load(c, k) = std::max(l, 0.0);
      conc(c, k) = load(c, k) / WD(c);
    }
  }
}

void bank_retreat_moves(const MeshView& m, OneBased<const int> wet, int pass) {
  const RealSlices& rs = pool.rs;
  const OneBased<double> SCR1 = real_view(rs.SCR1);
  if (pass == 1) {  // the positions the next flow step's swept fluxes start from
    const OneBased<double> XO = real_view(rs.XO), YO = real_view(rs.YO);
    for (int v = 1; v <= m.NVERT; ++v) {
      XO(v) = m.X(v);
      YO(v) = m.Y(v);
    }
    bank.moved_in_call = 0;
  }
  std::copy(sed.bed_exchange.begin(), sed.bed_exchange.end(), bank.exchange_held.begin());
  nsed_bank_erosion(m, wet, std::span<double>(bank.x_step), std::span<double>(bank.y_step), SCR1, real_view(rs.SCR2),
                    real_view(rs.SCR3), run.TIME);
  bank.moved_in_call = std::max(bank.moved_in_call, run.mesh_moved);
  run.mesh_moved = bank.moved_in_call;
  bank_cell_exchange_update(m, SCR1);
  bank_material_to_load(m, wet, real_view(rs.WD));
}

}  // namespace sol
