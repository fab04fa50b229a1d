// The strips of the cell-based bank models: the walk across each bank from the beginning to
// the ending line, the bank cells of the linear retreat, the angle report.
#include "solver/banks/bank5_zones.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

constexpr double to_degrees = 57.29577866666166;  // the report's own factor
constexpr double no_slope = 1e20;                 // [rad] the column of a mode without a toe
constexpr double tiny_distance = 1e-20;           // [m]
constexpr double tiny_weight = 1e-20;             // [1/m] a vertex without a drop; also [m] a drop of none

[[noreturn]] void strip_stop(const char* what, long code) { error_stop(std::string("Stopped in nsed_bank_type5 ") + what, code); }

// What the two lines of a segment must be, said by every stop of the walk across them.
constexpr const char* strip_lines_must_be =
    "; the beginning line and the ending line of a bank segment must have the same number of vertices, node j "
    "of one facing node j of the other, with one row of quadrilateral cells between the face joining nodes j "
    "and j+1 of the beginning line and the face joining those of the ending line";

// A stop of the walk of strip `id` (node pair j of segment `segment`, between the beginning-
// line vertices B, B2 and the ending-line vertices A, A2) that says where and why.
struct StripWalk {
  // Id 0 is no strip, vertex or node, as numbering starts at 1; walk_strip gets the record filled
  // so that its stops can name the place in the input.
  int id = 0, segment = 0, pair = 0, B = 0, B2 = 0, A = 0, A2 = 0;
  [[noreturn]] void stop(const char* what, const std::string& why, long code) const {
    error_stop(fmt::format("Stopped in nsed_bank_type5 {}: strip {} (node pair {} of bank segment {}, from beginning-line "
                           "vertices {} and {} to ending-line vertices {} and {}) {}{}",
                           what, id, pair, segment, B, B2, A, A2, why, strip_lines_must_be),
               code);
  }
};

// Both orders are tried because a mesh face may list its vertices either way round.
bool on_face(const MeshView& m, int f, int a, int b) {
  const int p = m.vertex1(f), q = m.vertex2(f);
  return (p == a && q == b) || (p == b && q == a);
}

// Picks the way across a cell: in a quadrilateral with vertices 1, 2, 3, 4 entered by face 1-2,
// faces 2-3 and 4-1 share a vertex with it and 3-4 does not. In a triangle no face passes.
bool shares_vertex(const MeshView& m, int f, int g) {
  const int p = m.vertex1(f), q = m.vertex2(f);
  return m.vertex1(g) == p || m.vertex1(g) == q || m.vertex2(g) == p || m.vertex2(g) == q;
}

// The vertex that follows `from` away from `not_this` around cell c: the neighbour of `from`
// in the cell's vertex cycle that is not `not_this` (0 when `from` is not a vertex of c).
int along_cell(const MeshView& m, int c, int from, int not_this) {
  const std::span<const int> v = m.cell_vertices(c);
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (v[i] != from) continue;
    // Adding n - 1 instead of subtracting 1 keeps the unsigned index from wrapping at i = 0. In
    // the cycle 1, 2, 3, 4, going from 1 and not to 2 gives 4.
    const int before = v[(i + n - 1) % n], after = v[(i + 1) % n];
    return before == not_this ? after : before;
  }
  return 0;
}

// Walks strip w.id from the face joining B and B' to the one joining A and A'.
void walk_strip(const MeshView& m, Bank5Zone& z, const StripWalk& w, int node_index) {
  // Crosses the bank cell by cell, leaving each quadrilateral by the face opposite the one it came
  // in by, until it meets the ending-line face. Face i and face i + 1 enclose cell i, so a strip
  // has one cell fewer than faces.
  const int id = w.id, B = w.B, B2 = w.B2, A = w.A, A2 = w.A2;
  // The two lists run in parallel: ends[i] is the far vertex of faces[i].
  const std::span<const int> faces = bank_lists.faces(B), ends = bank_lists.neighbours(B);
  int f = 0;
  for (std::size_t i = 0; i < faces.size() && f == 0; ++i)
    if (ends[i] == B2) f = faces[i];
  if (f == 0) w.stop("I_FOUND IVTX", "has no face joining its two beginning-line vertices", node_index);

  // Direction from the beginning to the ending line. If B and A coincide it stays zero, no cell
  // passes the test below and the walk stops at CELL#2.
  double ux = m.X(A) - m.X(B), uy = m.Y(A) - m.Y(B);
  const double len = std::hypot(ux, uy);
  if (len > 0.0) {
    ux /= len;
    uy /= len;
  }
  const double mx = 0.5 * (m.X(B) + m.X(B2)), my = 0.5 * (m.Y(B) + m.Y(B2));
  // Tests the mean of the cell's vertices against the middle of the first face; a cell exactly
  // level with the face does not count as ahead.
  auto towards_end = [&](int c) {
    const std::span<const int> v = m.cell_vertices(c);
    double cx = 0.0, cy = 0.0;
    for (const int iv : v) {
      cx += m.X(iv);
      cy += m.Y(iv);
    }
    cx /= static_cast<double>(v.size());
    cy /= static_cast<double>(v.size());
    return (cx - mx) * ux + (cy - my) * uy > 0.0;
  };
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  // A face on the mesh edge names the same cell twice; without the c2 != c1 test that one cell
  // would seem to lie on both sides.
  const bool side1 = towards_end(c1), side2 = c2 != c1 && towards_end(c2);
  if (side1 && side2) w.stop("I_FOUND CELL#1", "has both cells of its first face on the side of the ending line", id);
  if (!side1 && !side2)
    w.stop("I_FOUND CELL#2",
           "has no cell of its first face on the side of the ending line (the face is on the mesh boundary, or the "
           "ending line lies on its other side)",
           id);
  int cell = side1 ? c1 : c2;

  z.zone_face[0] = f;
  // This order sets the sides of the strip: entry 0 of every later face is kept on the side of B,
  // entry 1 on that of B2.
  z.face_vertex[0] = {B, B2};
  int nface = 1;
  // On entry to a pass f is face number nface and cell is the one beyond it. If the two lines
  // share a face the loop does not run and the strip has no cells.
  while (!on_face(m, f, A, A2)) {
    // Checked before the next cell and face are stored, so the walk does not write past
    // max_strip_faces faces.
    if (nface >= max_strip_faces) strip_stop("no. of cells along a bank exceeds 100", id);  // as the report says
    z.zone_cell[static_cast<std::size_t>(nface - 1)] = cell;
    int g = 0;
    for (int s = m.first_slot(cell); s <= m.last_slot(cell) && g == 0; ++s)
      if (m.LCLFC2(s) != f && !shares_vertex(m, f, m.LCLFC2(s))) g = m.LCLFC2(s);
    if (g == 0)
      w.stop("I_FOUND IFACE#2",
             fmt::format("reaches cell {}, which has no face opposite the face it entered by (not a quadrilateral)", cell),
             id);
    const std::array<int, 2> prev = z.face_vertex[static_cast<std::size_t>(nface - 1)];
    const int first = along_cell(m, cell, prev[0], prev[1]);
    std::array<int, 2> pair = {m.vertex1(g), m.vertex2(g)};
    // Entered by {1, 2}, a cell 1, 2, 3, 4 gives first = 4, so an exit face listed as 3, 4 is
    // turned to {4, 3}. The toe move of bank_fixed_mesh_update copies elevations entry by entry
    // and relies on it.
    if (pair[1] == first) std::swap(pair[0], pair[1]);
    z.zone_face[static_cast<std::size_t>(nface)] = g;
    z.face_vertex[static_cast<std::size_t>(nface)] = pair;
    ++nface;
    f = g;
    // Tested before the next cell is sought, because the ending line may lie on the mesh edge,
    // where there is none.
    if (on_face(m, f, A, A2)) break;
    const int a = m.cell1(f), b = m.cell2(f);
    if (a == b || (a != cell && b != cell))  // the mesh edge, or a lost cell
      w.stop("I_FOUND ICELL#3",
             fmt::format("reaches the face of vertices {} and {} on the mesh boundary before the ending line", m.vertex1(f),
                         m.vertex2(f)),
             id);
    cell = a == cell ? b : a;
  }
  z.zone_nface = nface;
}

// Mode 5: the refusals of a strip's toe, top and critical stress.
void check_retreat_strip(const Bank5Zone& z, int id) {
  // A top on the last face would leave no cell for it to retreat into.
  if (z.top_position >= z.zone_nface)
    error_stop("ID of Bank TOP is >= the edge of the defined bank zone in nsed_bank_type5 NFACE", z.top_position);
  if (z.top_position - z.toe_position < 1) error_stop("ID of bank TOP is <= ID of bank toe in nsed_bank_type5 INIT", id);
  if (z.toe_position < 2) strip_stop("linear_retreat#1", id);  // the toe needs a cell below it
  if (!(z.tau_cri > 0.0)) strip_stop("Tau_cri <= 0 INIT", id);
}

}  // namespace

// The middle of face j, counted from 1. Elevations are read afresh on each call, so the result
// follows the drops already written to ELEV.
StripFace strip_face(const MeshView& m, const Bank5Zone& z, int j) {
  const std::array<int, 2>& v = z.face_vertex[static_cast<std::size_t>(j - 1)];
  return {0.5 * (m.X(v[0]) + m.X(v[1])), 0.5 * (m.Y(v[0]) + m.Y(v[1])), 0.5 * (m.ELEV(v[0]) + m.ELEV(v[1]))};
}

double strip_face_length(const MeshView& m, const Bank5Zone& z, int j) {
  const std::array<int, 2>& v = z.face_vertex[static_cast<std::size_t>(j - 1)];
  return std::hypot(m.X(v[1]) - m.X(v[0]), m.Y(v[1]) - m.Y(v[0]));
}

// The straight distance between the two face middles in plan, not the sum over the faces between
// them.
double strip_width(const MeshView& m, const Bank5Zone& z, int j1, int j2) {
  const StripFace a = strip_face(m, z, j1), b = strip_face(m, z, j2);
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Turns the gathered sums into real drops: afterwards vertex_dz_sum holds metres of fall, which
// flag_dropped_cells and cell_drop read. The weights stay, so a second call without new sums would
// divide again and lower the vertices twice.
bool apply_vertex_drops(const MeshView& m) {
  bool any = false;
  for (int v = 1; v <= m.NVERT; ++v) {
    double& dz = bank5_work.vertex_dz_sum[entry_of(v)];
    const double w = bank5_work.vertex_weight[entry_of(v)];
    if (w > tiny_weight) {
      dz /= w;
      m.ELEV(v) -= dz;
      any = true;
    } else {
      // A sum without a weight is discarded, so that no cell counts a fall its vertex did not
      // make.
      dz = 0.0;
    }
  }
  return any;
}

// Run it after apply_vertex_drops. It rewrites the flag of every mesh cell, in a strip or not,
// since a neighbour sharing one moved vertex changes too; other uses of cell_flag are lost.
void flag_dropped_cells(const MeshView& m) {
  for (int c = 1; c <= m.NCELL; ++c) {
    char moved = 0;
    for (const int v : m.cell_vertices(c))
      if (std::abs(bank5_work.vertex_dz_sum[entry_of(v)]) > tiny_weight) moved = 1;
    bank5_work.cell_flag[entry_of(c)] = moved;
  }
}

double vertex_mean_elevation(const MeshView& m, int c) {
  double z = 0.0;
  for (const int v : m.cell_vertices(c)) z += m.ELEV(v);
  return z / static_cast<double>(m.vertex_count(c));
}

void hold_for_release(const MeshView& m, int c, double drop) {
  int id = bank5_work.strip_cell[entry_of(c)];
  // A cell of no strip goes to the strip of its first vertex that has one; a cell touching no
  // strip is left out of the release.
  for (const int v : m.cell_vertices(c))
    if (id == 0) id = bank5_work.vertex_strip[entry_of(v)];
  if (id == 0 || drop == 0.0) return;
  Bank5Zone& z = bank.bank5_zone[entry_of(id)];
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const Table3<const double> S = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  // Keeps the sign of the drop, so a raised cell takes solids back. An area of 10 m2 lowered by
  // 0.2 m, with a class share of 0.5 and a packing of 0.6, gives 0.6 m3.
  const double V = std::abs(m.VOL(c)) * drop;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const double solids = P(c, 1, k) * V * S(c, 1, k);
    // Both totals must grow together: release_volume sets the share of a sub-step and volume_left
    // caps it. With the first alone, the cap would cut the extra off; with the second alone, it
    // would wait for the next period.
    z.release_volume[entry_of(k)] += solids;
    z.volume_left[entry_of(k)] += solids;
  }
}

void bank5_init(const MeshView& m) {
  // Comes first because walk_strip looks up the faces of a vertex in these lists.
  bank_vertex_lists(m, bank_lists);
  const int mode = run.MOD_BANK_ERO;
  int id = 0, first_node = 0, segment = 0;
  // A line of n vertices bounds n - 1 strips, and bank5_zone must already hold one entry for each.
  // Segments lie end to end in the id lists: with 3 and 4 nodes, strips 1 and 2 belong to the
  // first, 3 to 5 to the second, and strip 3 reads from index 3.
  for (const int n : bank.bank_seg_nodes) {
    ++segment;
    for (int j = 1; j <= n - 1; ++j) {
      const std::size_t b = static_cast<std::size_t>(first_node + j - 1);
      Bank5Zone& z = bank.bank5_zone[static_cast<std::size_t>(id)];
      ++id;
      walk_strip(m, z,
                 StripWalk{id, segment, j, bank.bank5_toe_id[b], bank.bank5_toe_id[b + 1], bank.bank5_top_id[b],
                           bank.bank5_top_id[b + 1]},
                 first_node + j);
    }
    first_node += n;
  }

  bank5_work.vertex_dz_sum.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank5_work.vertex_weight.assign(static_cast<std::size_t>(m.NVERT), 0.0);
  bank5_work.cell_flag.assign(static_cast<std::size_t>(m.NCELL), 0);
  bank5_work.strip_cell.assign(static_cast<std::size_t>(m.NCELL), 0);
  bank5_work.vertex_strip.assign(static_cast<std::size_t>(m.NVERT), 0);
  for (int s = 1; s <= id; ++s) {
    const Bank5Zone& z = bank.bank5_zone[entry_of(s)];
    // A cell crossed by two strips keeps the later one, whereas a vertex on the line between two
    // strips keeps the earlier one.
    for (int i = 1; i <= z.zone_nface - 1; ++i) bank5_work.strip_cell[entry_of(z.zone_cell[entry_of(i)])] = s;
    for (int j = 1; j <= z.zone_nface; ++j)
      for (const int v : z.face_vertex[entry_of(j)])
        if (bank5_work.vertex_strip[entry_of(v)] == 0) bank5_work.vertex_strip[entry_of(v)] = s;
  }
  bank5_work.face_drop.assign(max_strip_faces, 0.0);

  if (mode == 5) {
    bank.CELL_BANK.assign(static_cast<std::size_t>(m.NCELL), 0);
    int k = 0;
    for (Bank5Zone& z : bank.bank5_zone) {
      // Refuses bad positions before the next lines use them as indices.
      check_retreat_strip(z, ++k);
      // The bank is the cells between toe and top face: with the toe at 3 and the top at 6, cells
      // 3, 4 and 5.
      for (int i = z.toe_position; i <= z.top_position - 1; ++i) bank.CELL_BANK[entry_of(z.zone_cell[entry_of(i)])] = 1;
      const StripFace toe = strip_face(m, z, z.toe_position), top = strip_face(m, z, z.top_position);
      const double dx = top.x - toe.x, dy = top.y - toe.y;
      // In mode 5 angle_dry becomes the bank's own starting slope, which the linear retreat then
      // holds as the shape of the bank. A rise of 2 m over 4 m gives atan 0.5, about 26.6 degrees.
      // The 1e-40 prevents a division by zero when both middles coincide.
      z.angle_dry = std::atan((top.z - toe.z) / std::sqrt(dx * dx + 1e-40 + dy * dy));
    }
  }
  bank5_angle_report(m);
}

void bank5_angle_report(const MeshView& m) {
  const int mode = run.MOD_BANK_ERO;
  const int nstrip = static_cast<int>(bank.bank5_zone.size());
  zan::say("", zan::To::summary);
  zan::say(zan::ffmt("(A,I4)", " ==> Information of Bed&Bank Angles of cells laterally & Angle of Repose; Total number of banks = ",
                     nstrip),
           zan::To::summary);
  zan::say("", zan::To::summary);
  int n_dry = 0, n_wet = 0, n_cells = 0;
  for (int id = 1; id <= nstrip; ++id) {
    const Bank5Zone& z = bank.bank5_zone[entry_of(id)];
    const int ncell = z.zone_nface - 1;
    if (ncell > max_strip_faces - 1) strip_stop("no. of cells along a bank exceeds 100", z.zone_nface);
    // Mode 6 has no toe, so its column shows the huge no_slope value instead of a slope.
    double all = 0.0, below_toe = mode == 5 ? 0.0 : no_slope;
    for (int i = 1; i <= ncell; ++i) {
      const StripFace a = strip_face(m, z, i), b = strip_face(m, z, i + 1);
      const double d = std::max(std::hypot(b.x - a.x, b.y - a.y), tiny_distance);
      const double slope = std::abs(std::atan((b.z - a.z) / d));
      all = std::max(all, slope);
      // In mode 5 the wet angle is checked below the toe alone. In mode 6 every cell is held
      // against both angles, so a steep one can count in n_wet and in n_dry.
      const bool wet_side = mode != 5 || i < z.toe_position;
      if (mode == 5 && wet_side) below_toe = std::max(below_toe, slope);
      if (z.angle_wet > 0.0 && wet_side && slope > z.angle_wet) ++n_wet;
      if (mode == 6 && slope > z.angle_dry) ++n_dry;
    }
    n_cells += ncell;
    zan::say(zan::ffmt("(A,I4,1P,4E12.4)", "    BankID  Ang_Max_Total  Ang_Max_Wet   AoR_dry AoR_wet   in degree: ", id,
                       all * to_degrees, below_toe * to_degrees, z.angle_dry * to_degrees, z.angle_wet * to_degrees),
             zan::To::summary);
  }
  // Steep cells bring a warning and no stop.
  if (n_dry + n_wet > 0) {
    zan::say("", zan::To::both);
    zan::say(" *** Warning: Initial Bed Angle is larger than Angle of Repose for some cells! Below is the Info:",
             zan::To::both);
    zan::say(zan::ffmt("(A,2I6,A,I6)", "     Total number of mesh cells exceeding AoR_Dry & AoR_Wet =", n_dry, n_wet,
                       " out of total cells =", n_cells),
             zan::To::both);
  }
}

}  // namespace sol
