// The water level on one side of a structure and the relaxed store of its discharge. A side
// is measured on its wet structure faces, area-weighted by face length, or on the faces of
// its BCDATA string, where each face takes its wet cell or the mean of two wet cells. Its
// level is the mean surface, at least the mean bed, plus the velocity head when HEAD is 1;
// culverts and crossings of the outside culvert program measure by rules of their own
// (SideRules).
#include <algorithm>
#include <cmath>

#include "solver/core/run_data.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

struct Sums {
  double W = 0.0, D = 0.0, S = 0.0, Z = 0.0, V = 0.0;
  void add(double w, double d, double s, double z, double v) {
    W += w;
    D += w * d;
    S += w * s;
    Z += w * z;
    V += w * v;
  }
};

double speed(const StructureCells& cells, int c) { return std::sqrt(cells.U(c) * cells.U(c) + cells.V(c) * cells.V(c)); }

}  // namespace

SideLevel side_level(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells, std::span<const int> rows,
                     std::span<const int> bcdata_faces, bool has_bcdata, int HEAD, const SideRules& rules,
                     SideCells* probes) {
  const double wet_depth = 1.15 * run.WD_MIN;
  const double wet_face = rules.wet_face * run.WD_MIN;
  SideLevel side;
  Sums sums;
  // the cells of the mean level with their lengths, weighted by the whole length at the end
  int n = 0;
  const auto probe = [&](int c, double w) {
    if (probes == nullptr) return;
    probes->cell[n] = c;
    probes->weight[n] = w;
    ++n;
  };
  for (const int b : rows) {
    const BoundaryRow row = bt.row(b);
    const int f = row.IFACE, c = row.ICELL;
    if (cells.cell_type(c) <= 0) continue;
    const double zb = bt.RBND(run.NVZB, b);
    const double zf = std::max(m.CELL_ELEV(c), zb);
    const double d = rules.depth_at_face ? std::max(face_extrap_face(cells.WSE, c, f, m), cells.WSE(c)) - zb
                                         : cells.WSE(c) - zf;
    if (d < wet_face) continue;
    side.wet_length += m.AREA(f);
    if (has_bcdata) continue;
    sums.add(m.AREA(f), d, cells.WSE(c), zf, speed(cells, c));
    probe(c, m.AREA(f));
  }
  for (const int f : bcdata_faces) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const bool wet1 = cells.cell_type(c1) > 0, wet2 = cells.cell_type(c2) > 0;
    if (!wet1 && !wet2) continue;
    const auto value = [&](auto field) {
      if (wet1 && wet2) return 0.5 * (field(c1) + field(c2));
      return field(wet1 ? c1 : c2);
    };
    sums.add(m.AREA(f), value([&](int c) { return cells.WD(c); }), value([&](int c) { return cells.WSE(c); }),
             value([&](int c) { return m.CELL_ELEV(c); }), value([&](int c) { return speed(cells, c); }));
    if (wet1) probe(c1, wet2 ? 0.5 * m.AREA(f) : m.AREA(f));
    if (wet2) probe(c2, wet1 ? 0.5 * m.AREA(f) : m.AREA(f));
  }
  if (probes != nullptr) *probes->n = 0;
  // the mean depth, not the weighted sum, tells a wet side from a dry one
  if (sums.D < 1e-10 || sums.W <= 0.0 || (sums.S - sums.Z) / sums.W < wet_depth) return side;
  side.dry = false;
  if (probes != nullptr) {
    *probes->n = n;
    for (int k = 0; k < n; ++k) probes->weight[k] /= sums.W;
  }
  side.level = std::max(sums.S / sums.W, sums.Z / sums.W);
  if (HEAD == 1 && (!rules.head_needs_depth || sums.D > 0.001)) {
    const double v = sums.V / sums.W;
    const double head = 0.5 * v * v / structure_gravity;
    side.level += rules.head_within_depth ? std::min(head, sums.D / sums.W) : head;
  }
  return side;
}

StructureLevels structure_levels(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                                 const StructureRef& s, SideKind kind, StructureCoupling* law) {
  const auto rows = [](const std::vector<int>& list, int nodes) {
    return std::span<const int>(list.data(), static_cast<std::size_t>(std::max(nodes - 1, 0)));
  };
  // a side with a BCDATA string of N >= 1 vertices is measured on its N - 1 faces only
  const auto measure = [&](const std::vector<int>& ibdf, int nodes, const std::vector<int>& bc, int N,
                           const SideRules& rules, SideCells* probes) {
    const std::span<const int> faces =
        N < 1 ? std::span<const int>() : std::span<const int>(bc.data(), static_cast<std::size_t>(N - 1));
    return side_level(m, bt, cells, rows(ibdf, nodes), faces, N >= 1, s.HEAD, rules, probes);
  };
  const bool culvert = kind == SideKind::culvert;
  constexpr SideRules crossing{.wet_face = 1.12, .depth_at_face = true, .head_within_depth = true};
  const SideRules up_rules = kind == SideKind::crossing ? crossing : SideRules{1.15, culvert};
  const SideRules dn_rules = kind == SideKind::crossing ? crossing : SideRules{culvert ? 1.12 : 1.15, culvert};
  SideCells up_cells{}, dn_cells{};
  if (law) {
    up_cells = {&law->n_up, law->cell_up.data(), law->weight_up.data()};
    dn_cells = {&law->n_dn, law->cell_dn.data(), law->weight_dn.data()};
  }
  StructureLevels lv;
  lv.up = measure(s.faces.IBDF_Up, s.nodes.Number_of_Nodes_Upstream, s.bcdata.BCDATA_Up, s.bcdata.N_Up, up_rules,
                  law ? &up_cells : nullptr);
  lv.dn = measure(s.faces.IBDF_Dn, s.nodes.Number_of_Nodes_Downstream, s.bcdata.BCDATA_Dn, s.bcdata.N_Dn, dn_rules,
                  law ? &dn_cells : nullptr);
  if (s.ZD > zd_not_given) {
    lv.dn.level = s.ZD;
    lv.dn.dry = false;
    if (law) law->n_dn = 0;  // the given level moves with no cell
  }
  return lv;
}

void store_discharge(double& Q_Structure, double Q_new) {
  if (run.ITRANS == 1 && run.ITIME == 1)
    Q_Structure = Q_new;
  else
    Q_Structure = 0.9 * Q_new + 0.1 * Q_Structure;
}

}  // namespace sol
