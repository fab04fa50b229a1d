// bank_erosion_init and bank_lateral_rate: the set-up of the linear-retreat bank model on a
// moving mesh and the lateral retreat of its toes in a sub-step.
#include "solver/banks/bank_erosion_init.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/units.hpp"
#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

// Turns toe and top vertex pairs into lines of mesh vertices, then gives the retreat of each toe
// per sub-step. bank_erosion_init fills the shared `bank` and `bank_lists` in a fixed order:
// vertex lists and boundary codes, the outer neighbours that depend on those codes, the toe-to-top
// lines, whose walk overwrites codes with 1, and last the line faces and bank cell flags.
// bank_lateral_rate needs those lists and flags, so it runs after the set-up and writes its
// averages and retreat into the same records.
constexpr double cos_counted = 1.0e-10;  // a neighbour must lie ahead by more than this
constexpr double cos_needed = 2.0e-10;   // and the best one by at least this
constexpr int max_line = 50;

int& vert_code(int v) { return bank.VERT_BANK[entry_of(v)]; }

// The neighbour of v whose direction from v has the largest cosine with (ux, uy), counting
// only cosines above cos_counted, the first in face order on a tie; 0 and cosine cos_counted
// when none lies ahead. A listed face that does not end at v stops with `tag` (code v).
struct Ahead {
  int vertex = 0;
  double cosine = cos_counted;
};
Ahead vertex_ahead(const MeshView& m, int v, double ux, double uy, const char* tag) {
  Ahead best;
  const std::span<const int> faces = bank_lists.faces(v), others = bank_lists.neighbours(v);
  for (std::size_t j = 0; j < faces.size(); ++j) {
    const int f = faces[j];
    if (m.vertex1(f) != v && m.vertex2(f) != v) error_stop(std::string("Stopped in nsed_bank_erosion ") + tag, v);
    const int n = others[j];
    const double dx = m.X(n) - m.X(v), dy = m.Y(n) - m.Y(v);
    // The floor on the length makes the cosine of two coincident vertices 0 instead of dividing by
    // zero, and 0 is not counted.
    const double c = (dx * ux + dy * uy) / std::max(std::hypot(dx, dy), 1e-40);
    if (c > best.cosine) best = {n, c};
  }
  return best;
}

// The boundary codes: 2 at the vertices of wall and symmetry faces, 3 at those of any other.
void mark_boundary_vertices(const MeshView& m, const BoundaryTable& bt) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL <= 0) continue;
    const int t = row.type(), code = (t == SYMM || t == WALL) ? 2 : 3;
    // A vertex shared by two boundary faces keeps the code of the later row, so at a corner
    // between a wall and an open boundary the table order decides.
    vert_code(m.vertex1(row.IFACE)) = code;
    vert_code(m.vertex2(row.IFACE)) = code;
  }
}

// The line of vertices from the toe to the top of record r, each the neighbour most nearly
// ahead along u of the one before.
void walk_line(const MeshView& m, BankSegment& s, double ux, double uy) {
  const int T = s.toe_node_IDs, P = s.top_node_IDs;
  s.n_line = 1;
  s.line_nodes[0] = T;
  vert_code(T) = vert_code(P) = 1;
  int current = T;
  // An accepted step has a positive component along u, so the walk cannot visit a vertex twice. It
  // ends at P, or stops when no neighbour lies ahead or the line would pass 50 vertices, toe and
  // top included.
  while (current != P) {
    const std::span<const int> faces = bank_lists.faces(current);
    // Tested before vertex_ahead, which makes the same check, so that the hint about the pairing
    // is printed before the stop.
    for (const int f : faces)
      if (m.vertex1(f) != current && m.vertex2(f) != current) {
        zan::say("");
        zan::say("*** Stop due to Error:");
        zan::say("Possibility: Paring of bank toe and top is not right (same direction is required)");
        error_stop("Stopped in nsed_bank_erosion IVTX#2", current);
      }
    const Ahead next = vertex_ahead(m, current, ux, uy, "IVTX#2");
    if (next.cosine < cos_needed) error_stop("Stopped in nsed_bank_erosion DD_SAVE#2", s.n_line);
    if (s.n_line + 1 > max_line) error_stop("Stopped in nsed_bank_erosion DD_SAVE#2", s.n_line + 1);
    s.line_nodes[static_cast<std::size_t>(s.n_line++)] = next.vertex;
    vert_code(next.vertex) = 1;
    current = next.vertex;
  }
}

// The face shared by vertices a and b, the first in a's list; 0 when none.
int shared_face(int a, int b) {
  const std::span<const int> faces = bank_lists.faces(a), others = bank_lists.neighbours(a);
  for (std::size_t j = 0; j < faces.size(); ++j)
    if (others[j] == b) return faces[j];
  return 0;
}

}  // namespace

double bank_cell_bed_change(int c) {
  // With E = 0.006 at a packing of 0.6 and another class at -0.003 with a solid fraction of 0.5,
  // the change is 0.010 - 0.006 = 0.004 m, a net lowering.
  const Table2<const double> E = cell_class(std::as_const(sed.bed_exchange));
  const Table3<const double> packing = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  double dz = 0.0;
  for (int k = 1; k <= sed.sed_nfract; ++k)
    dz += E(c, k) / (E(c, k) < 0.0 ? sed.solid_fraction[entry_of(k)] : packing(c, 1, k));
  return dz;
}

void bank_erosion_init(const MeshView& m, const BoundaryTable& bt) {
  bank.CELL_BANK.assign(static_cast<std::size_t>(m.NCELL), 0);
  bank.face_stiffness.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  bank.x_ref.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank.y_ref.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank.x_step.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank.y_step.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank.remesh_ref_taken = 0;
  bank.remesh_clock = bank_flag;
  bank.moved_in_call = 0;
  bank.exchange_held.assign(static_cast<std::size_t>(m.NCELL) * static_cast<std::size_t>(std::max(sed.sed_nfract, 1)), 0.0);
  bank.delivery = bank.exchange_held;
  bank.cell_records.assign(static_cast<std::size_t>(m.NCELL), 0);
  bank.bank_cell_rest.assign(static_cast<std::size_t>(m.NCELL), 0.0);
  bank.cell_marker.assign(static_cast<std::size_t>(m.NCELL), 0);
  // Codes already of the right size are kept, not cleared; the boundary and line passes then
  // overwrite only their own vertices.
  if (bank.VERT_BANK.size() != static_cast<std::size_t>(m.NVERT)) bank.VERT_BANK.assign(static_cast<std::size_t>(m.NVERT), 0);
  bank_vertex_lists(m, bank_lists);
  bank_ground_size(m.NCELL, 0, sed.sed_nfract, static_cast<int>(bank.bank_segment.size()));
  mark_boundary_vertices(m, bt);

  std::vector<BankSegment>& records = bank.bank_segment;
  // Must come before the line walk, which sets the code of every top to 1 and would hide that it
  // lies on a boundary. Such a top is its own outer neighbour; 0 leaves the search to the next
  // loop.
  for (std::size_t r = 0; r < records.size(); ++r) {
    BankSegment& s = records[r];
    if (s.lateral_method == 2 && !(s.Tau_cri_L > 0.0))
      error_stop("Stopped in nsed_bank_erosion Tau_cri_L", static_cast<long>(r + 1));
    s.top_out = vert_code(s.top_node_IDs) > 1 ? s.top_node_IDs : 0;
  }
  for (BankSegment& s : records) {
    const int T = s.toe_node_IDs, P = s.top_node_IDs;
    const double dx = m.X(P) - m.X(T), dy = m.Y(P) - m.Y(T), d = std::max(std::hypot(dx, dy), 1e-40);
    const double ux = dx / d, uy = dy / d;
    // The angle is in radians from the horizontal: a top 3 m above its toe and 4 m away gives
    // atan(0.75) = 0.644.
    s.bank_angle = std::atan((m.ELEV(P) - m.ELEV(T)) / d);
    if (s.top_out == 0) {
      const Ahead out = vertex_ahead(m, P, ux, uy, "IVTX");
      if (out.cosine < cos_needed) error_stop("Stopped in nsed_bank_erosion DD_SAVE", 9);
      s.top_out = out.vertex;
    }
    // The reversed direction looks from the toe away from the top, towards the channel.
    const Ahead out = vertex_ahead(m, T, -ux, -uy, "IVTX");
    if (out.cosine < cos_needed) error_stop("Stopped in nsed_bank_erosion DD_SAVE", 9);
    s.toe_out = out.vertex;
  }
  for (BankSegment& s : records) {
    const int T = s.toe_node_IDs, P = s.top_node_IDs;
    const double dx = m.X(P) - m.X(T), dy = m.Y(P) - m.Y(T), d = std::max(std::hypot(dx, dy), 1e-40);
    walk_line(m, s, dx / d, dy / d);
    // For now CELL_BANK holds a count of line vertices per cell; the last loop turns it into a
    // flag.
    for (int k = 0; k < s.n_line; ++k)
      for (const int c : bank_lists.cells(s.line_nodes[static_cast<std::size_t>(k)])) ++bank.CELL_BANK[entry_of(c)];
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    BankSegment& s = records[r];
    // Face k - 1 joins line vertices k - 1 and k, so a line of n_line vertices has n_line - 1
    // faces.
    for (int k = 1; k < s.n_line; ++k) {
      const int f = shared_face(s.line_nodes[static_cast<std::size_t>(k - 1)], s.line_nodes[static_cast<std::size_t>(k)]);
      if (f == 0) error_stop("Stopped in nsed_bank_erosion INIT IAFCE", static_cast<long>(r + 1));
      s.line_faces[static_cast<std::size_t>(k - 1)] = f;
    }
  }
  for (int c = 1; c <= m.NCELL; ++c) {
    int& flag = bank.CELL_BANK[entry_of(c)];
    // A triangle with a count of 3 becomes 1, one with a count of 2 becomes 0.
    flag = flag == m.vertex_count(c) ? 1 : 0;
  }
}

void bank_lateral_rate(const MeshView& m, const RetreatFlow& f, double dt) {
  const int nk = sed.sed_nfract;
  // The limit matches the fixed arrays `sum` and `B`, which hold 50 classes.
  if (nk > 50) error_stop("SED_NFRACT>50 in nsed_bank_erosion", nk);
  if (run.N_PRESS != 0) error_stop("Not ready in nsed_bank_erosion Pressure_Flow", 1);
  const Table2<const double> E = cell_class(std::as_const(sed.bed_exchange));
  const Table3<const double> P_bed = cell_layer_class(std::as_const(sed.P_bed)),
                             packing = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  for (BankSegment& s : bank.bank_segment) {
    const int T = s.toe_node_IDs, P = s.top_node_IDs;
    // toe_exchange is not reset here, so a toe without a wet cell keeps its earlier values.
    s.toe_wse = s.toe_shear_stress = s.toe_bed_change = s.lateral_retreat = 0.0;
    const auto candidate = [&](int c) { return f.wet(c) > 0 && bank.CELL_BANK[entry_of(c)] != 1; };
    // Inverse distance from the toe to the cell centre: a cell 2 m away counts half as much as one
    // 1 m away.
    const auto weight = [&](int c) { return 1.0 / std::hypot(m.CELL_X(c) - m.X(T), m.CELL_Y(c) - m.Y(T)); };
    std::array<double, 50> sum{};
    double W = 0.0;
    for (const int c : bank_lists.cells(T)) {
      if (!candidate(c)) continue;
      const double w = weight(c);
      s.toe_bed_change += w * bank_cell_bed_change(c);
      for (int k = 1; k <= nk; ++k) sum[entry_of(k)] += w * E(c, k);
      W += w;
    }
    if (W == 0.0) {  // no wet cell around the toe: flagged, the exchange of the last sub-step kept
      s.toe_wse = bank_flag;
      s.bank_composition.fill(0.0);
    } else {
      W = std::max(W, 1e-10);
      s.toe_bed_change /= W;
      for (int k = 1; k <= nk; ++k) s.toe_exchange[entry_of(k)] = sum[entry_of(k)] / W;
      std::array<double, 50> B{};
      double S = 0.0, u2 = 0.0, wse = 0.0;
      // A second pass is needed because the divisor of each class below depends on the sign of the
      // averaged bed change, known only once the first pass is complete.
      for (const int c : bank_lists.cells(T)) {
        if (!candidate(c)) continue;
        const double w = weight(c);
        wse += w * f.WSE(c);
        // The square is averaged, as stress goes with it: equally weighted cells at 0.1 and 0.3
        // m/s give 1000 * 0.05 = 50 Pa, not the 40 Pa of their mean velocity.
        u2 += w * f.ustar(c) * f.ustar(c);
        double d = 0.0;
        for (int k = 1; k <= nk; ++k) {
          B[entry_of(k)] += w * P_bed(c, 1, k);
          d += P_bed(c, 1, k) / (s.toe_bed_change <= 0.0 ? sed.solid_fraction[entry_of(k)] : packing(c, 1, k));
        }
        // 1 / d is the solid fraction of the mixture: shares of 0.5 at fractions 0.5 and 0.625
        // give d = 1.8 and 0.556.
        S += w / d;
      }
      s.toe_wse = wse / W;
      s.toe_shear_stress = 1000.0 * u2 / W;
      S /= W;
      double B_sum = 0.0;
      for (int k = 1; k <= nk; ++k) B_sum += B[entry_of(k)] / W;
      // The entries add up to the mean solid fraction S, not to 1: S = 0.6 with shares 0.25 and
      // 0.75 gives 0.15 and 0.45.
      for (int k = 1; k <= nk; ++k)
        s.bank_composition[entry_of(k)] = B_sum > 0.0 ? S * (B[entry_of(k)] / W) / B_sum : 0.0;
    }
    // The flag replaces only the water level. The laws below still run for a flagged toe that
    // erodes, so lateral_retreat alone does not tell whether the record takes part.
    if (s.toe_wse - m.ELEV(T) <= run.WD_MIN) s.toe_wse = bank_flag;  // a dry toe
    if (m.ELEV(P) - m.ELEV(T) <= 0.005) s.toe_wse = bank_flag;        // a bank lower than 5 mm
    if (s.toe_wse >= m.ELEV(P)) s.toe_wse = bank_flag;                // a submerged top

    // The retreat stays at the 0 set above, also for an unchanged bed, and the law number is not
    // checked.
    if (!(s.toe_bed_change > 0.0)) continue;  // deposition: no lateral erosion
    const double tau = s.toe_shear_stress, v = s.toe_bed_change;
    switch (s.lateral_method) {
      case 1: s.lateral_retreat = v * s.L_to_V_ratio; break;
      // Here the bed change only opens the gate above and does not scale the retreat. The excess
      // is cut at 0 before the power, since a negative base with a fractional exponent gives NaN.
      // A stress of 6 against a critical 4 has an excess of 0.5.
      case 2: s.lateral_retreat = s.Erodibility * dt * std::pow(std::max(tau / s.Tau_cri_L - 1.0, 0.0), s.Exponent); break;
      case 3:
        // Scales the bed change by the ratio of the excess stresses: v = 0.01, tau = 5, Tau_cri_L
        // = 3 and tau_cri_V = 1 give 0.01 * 2 / 4 = 0.005 m. The test keeps the divisor positive;
        // otherwise the retreat stays 0.
        if (tau - s.tau_cri_V > 1e-10) s.lateral_retreat = v * std::max(tau - s.Tau_cri_L, 0.0) / (tau - s.tau_cri_V);
        break;
      default: error_stop("Stopped in nsed_bank_erosion lateral_method", 1);
    }
  }
}

}  // namespace sol
