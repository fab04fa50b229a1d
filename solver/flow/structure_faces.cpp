// The structure faces of the water-surface correction (see structure_faces.hpp): the
// discharge of every weir, gate, culvert, crossing and acting radial internal gate at the
// levels of each correction pass, the target of every acting discharge-limiting internal
// gate, and the rows of the correction at their faces.
#include "solver/flow/structure_faces.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double least_discharge = 0.001;  // [m3/s]; below it a structure carries nothing
// a weir's discharge is held to its law at the levels the step closes with within this share
constexpr double law_tolerance = 0.001;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// The rows of a structure's two chains: the withdrawal chain and, unless the water leaves the
// mesh, the receiving one, with their shares.
struct Chain {
  const std::vector<int>& rows;
  int n;
  const std::vector<double>& share;
};

struct Chains {
  Chain up, dn;
  bool external;
};

Chains chains(const StructureNodes& nodes, const StructureFaces& faces) {
  return {{faces.IBDF_Up, nodes.Number_of_Nodes_Upstream - 1, faces.law.share_up},
          {faces.IBDF_Dn, nodes.Number_of_Nodes_Downstream - 1, faces.law.share_dn},
          faces.DN_EXTERNAL == 1};
}

// A weir between two strings of cells of the mesh: its discharge follows the levels of both
// sides, which the correction moves together (solve_structure_couplings), not each side by
// a slope on its own diagonal.
bool couples_sides(const StructureCoupling& law, const Chains& c) { return law.powers && !c.external; }

double share_sum(const Chain& c) {
  double s = 0.0;
  for (int k = 0; k < c.n; ++k) s += c.share[at(k)];
  return s;
}

// A face's flux out of the cell of row b, q [m3/s], as CONV and VELF.
void set_face(const MeshView& m, const BoundaryTable& bt, int b, double q, OneBased<const double> HF,
              OneBased<double> CONV, OneBased<double> VELF) {
  const BoundaryRow row = bt.row(b);
  const int f = row.IFACE;
  CONV(f) = m.LOUT(row.ILINK) * q;
  VELF(f) = HF(f) > 0.0 ? CONV(f) / (m.AREA(f) * HF(f)) : 0.0;
}

// f(gate, b0, n) for every acting type-1 internal gate of n faces: face i (1..n) has the
// side-1 row b0 + i and the side-2 row b0 + n + i.
template <class F>
void each_limiting_gate(const BoundaryTable& bt, F&& f) {
  if (run.NBDF_ZTB <= 0) return;
  int off = 0;
  for (const ZtbData& g : case_data.ztb_data) {
    const int n = std::max(g.NP - 1, 0), b0 = bt.NBDF_MESH + off;
    if (g.TYPE == 1 && g.state > 0 && n > 0 && bt.row(b0 + 1).BD_ID != 0) f(g, b0, n);
    off += 2 * n;
  }
}

// f(law, b0, n) for every acting radial internal gate of n faces, law its coupling in
// structures.ztb_law; rows as for each_limiting_gate.
template <class F>
void each_radial_gate(const BoundaryTable& bt, F&& f) {
  if (run.NBDF_ZTB <= 0) return;
  int off = 0;
  for (std::size_t k = 0; k < case_data.ztb_data.size(); ++k) {
    const ZtbData& g = case_data.ztb_data[k];
    const int n = std::max(g.NP - 1, 0), b0 = bt.NBDF_MESH + off;
    if (g.TYPE != 1 && g.state > 0 && n > 0 && bt.row(b0 + 1).BD_ID != 0 && k < structures.ztb_law.size())
      f(structures.ztb_law[k], b0, n);
    off += 2 * n;
  }
}

// A face whose flux no depth and no level difference moves: linkp's link and depth term go.
void drop_face_terms(const MeshView& m, const BoundaryTable& bt, int b, OneBased<const double> F,
                     OneBased<double> COEFP, const CorrectionRows& rows) {
  const BoundaryRow row = bt.row(b);
  const int slot = row.ILINK, c = row.cell();
  const double q = m.LOUT(slot) * F(row.IFACE);
  if (q > 0.0) rows.SP(c) += q;
  rows.ACOEF(slot) = 0.0;
  COEFP(row.IFACE) = 0.0;
}

}  // namespace

CoupledFlow coupled_flow(const StructureCoupling& law, OneBased<const double> WSE) {
  double H_up = 0.0, H_dn = 0.0;
  for (int k = 0; k < law.n_up; ++k) H_up += law.weight_up[at(k)] * WSE(law.cell_up[at(k)]);
  for (int k = 0; k < law.n_dn; ++k) H_dn += law.weight_dn[at(k)] * WSE(law.cell_dn[at(k)]);
  return coupled_flow(law, H_up, H_dn);
}

CoupledFlow coupled_flow(const StructureCoupling& law, double H_up, double H_dn) {
  CoupledFlow q{0.0, 0.0, 0.0};
  if (law.Q == 0.0) return q;
  const double Q0 = law.Q;
  if (Q0 < 0.0 || !law.powers) {  // along the tangent, and water passing upstream
    const double Q = Q0 + law.dQ_up * (H_up - law.H_up0) - law.dQ_dn * (H_dn - law.H_dn0);
    q.Q = Q0 > 0.0 ? std::max(Q, 0.0) : std::min(Q, 0.0);
    q.up = law.dQ_up;
    q.dn = law.dQ_dn;
    if (std::abs(q.Q) < least_discharge) q.Q = 0.0;
    return q;
  }
  // Q = Q0 head tail: head the share of the upstream level at a fixed level difference, tail
  // that of the level difference D at a fixed upstream level, each 1 at the levels the
  // iteration started from, with the law's slopes there.
  const double s_head = (law.dQ_up - law.dQ_dn) / Q0, s_tail = law.dQ_dn / Q0;  // [1/m]
  const double h0 = law.H_up0 - law.H_zero, D0 = law.H_up0 - law.H_dn0;
  const double a = law.H_zero > no_zero_level && h0 > 0.0 ? s_head * h0 : 0.0, p = D0 > 0.0 ? s_tail * D0 : 0.0;
  double head = 0.0, d_head = 0.0, tail = 0.0, d_tail = 0.0;  // the factors and their slopes [1/m]
  if (a > 0.0) {
    // the head over the level of no flow (a crest, a sill) to the power a: the law's own form
    // for a weir (1.5) or an orifice (0.5); taken along the tangent, an orifice's discharge would
    // fall too slowly as the head runs out and the water would drain below the sill
    const double h = H_up - law.H_zero;
    if (h > 0.0) {
      head = std::pow(h / h0, a);
      d_head = std::max(a, 1.0) * head / h;
    }
  } else {
    head = std::max(0.0, 1.0 + s_head * (H_up - law.H_up0));
    d_head = std::max(s_head, 0.0);
  }
  if (p > 0.0 && p < 1.0) {
    // The tailwater counts, and the discharge falls faster than its slope says as the levels
    // meet (a submergence factor falls to 0 with an infinite slope): taken along the tangent
    // it would pass water the other way. The level difference acts through (D / D0)^p, which
    // has the law's slope at D0 and passes nothing once the levels meet.
    const double D = H_up - H_dn;
    if (D > 0.0) {
      tail = std::pow(D / D0, p);
      d_tail = tail / D;
    }
  } else {
    tail = std::max(0.0, 1.0 + s_tail * ((H_up - law.H_up0) - (H_dn - law.H_dn0)));
    d_tail = s_tail;
  }
  // the slopes the diagonal takes: a power below 1 its chord, which a correction never carries
  // past the level of no flow, and never less than its tangent
  q.Q = Q0 * head * tail;
  q.dn = Q0 * head * d_tail;
  q.up = Q0 * tail * d_head + q.dn;
  if (q.Q < least_discharge) q.Q = 0.0;
  return q;
}

double coupled_discharge(const StructureCoupling& law, OneBased<const double> WSE) {
  return coupled_flow(law, WSE).Q;
}

void diagonal_slopes(const CoupledFlow& q, StructureCoupling& law) {
  if (!law.powers) {
    law.slope_up = q.up;
    law.slope_dn = q.dn;
    return;
  }
  law.slope_up = q.up + q.dn;
  law.slope_dn = q.dn > 0.0 ? q.dn + 0.5 * q.up : 0.0;
}

void impose_structure_fluxes(const MeshView& m, const BoundaryTable& bt, OneBased<const double> WSE,
                             OneBased<const double> HF, OneBased<double> CONV, OneBased<double> VELF) {
  for_each_in_stream([&](const StructureNodes& nodes, StructureFaces& faces) {
    const Chains c = chains(nodes, faces);
    const CoupledFlow q = coupled_flow(faces.law, WSE);
    if (couples_sides(faces.law, c)) {
      faces.law.slope_up = q.up;
      faces.law.slope_dn = q.dn;
    } else {
      diagonal_slopes(q, faces.law);
    }
    double Q = q.Q;
    const Chain& withdrawal = Q >= 0.0 ? c.up : c.dn;
    const Chain& receiving = Q >= 0.0 ? c.dn : c.up;
    if (share_sum(withdrawal) <= 0.0) Q = 0.0;  // no wet face to draw the water from
    faces.law.Q_faces = Q;
    for (int k = 0; k < withdrawal.n; ++k)
      set_face(m, bt, withdrawal.rows[at(k)], withdrawal.share[at(k)] * std::abs(Q), HF, CONV, VELF);
    if (c.external) return;
    for (int k = 0; k < receiving.n; ++k)
      set_face(m, bt, receiving.rows[at(k)], -receiving.share[at(k)] * std::abs(Q), HF, CONV, VELF);
  });

  // a limiting gate's line: each face's share of the target, in proportion to its flow area
  each_limiting_gate(bt, [&](const ZtbData& g, int b0, int n) {
    double area = 0.0;
    for (int i = 1; i <= n; ++i) {
      const int f = bt.row(b0 + i).IFACE;
      if (HF(f) > run.WD_MIN) area += HF(f) * m.AREA(f);
    }
    for (int i = 1; i <= n; ++i) {
      const int f = bt.row(b0 + i).IFACE;
      const double q = HF(f) > run.WD_MIN ? gate_qmax_excess * g.Qmax * HF(f) * m.AREA(f) / area : 0.0;
      set_face(m, bt, b0 + i, q, HF, CONV, VELF);  // from side 1 to side 2
    }
  });

  // a radial gate's line: its law at the levels now, shared by the faces' flow areas
  each_radial_gate(bt, [&](StructureCoupling& law, int b0, int n) {
    double area = 0.0;
    for (int i = 1; i <= n; ++i) {
      const int f = bt.row(b0 + i).IFACE;
      if (HF(f) > run.WD_MIN) area += HF(f) * m.AREA(f);
    }
    const CoupledFlow q = coupled_flow(law, WSE);
    diagonal_slopes(q, law);
    const double Q = area > 0.0 ? q.Q : 0.0;
    law.Q_faces = Q;
    for (int i = 1; i <= n; ++i) {
      const int f = bt.row(b0 + i).IFACE;
      const double share = HF(f) > run.WD_MIN && area > 0.0 ? HF(f) * m.AREA(f) / area : 0.0;
      law.share_up[at(i - 1)] = share;
      set_face(m, bt, b0 + i, share * Q, HF, CONV, VELF);
    }
  });
}

void structure_rows(const MeshView& m, const BoundaryTable& bt, OneBased<const double> F, OneBased<double> COEFP,
                    const CorrectionRows& rows) {
  const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVH)];
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    const Chains c = chains(nodes, faces);
    const auto chain = [&](const Chain& ch, double slope) {
      for (int k = 0; k < ch.n; ++k) {
        const int b = ch.rows[at(k)];
        drop_face_terms(m, bt, b, F, COEFP, rows);
        rows.SP(bt.row(b).ICELL) -= r * ch.share[at(k)] * slope;
      }
    };
    const bool sides = couples_sides(faces.law, c);
    chain(c.up, sides ? 0.0 : faces.law.slope_up);
    if (!c.external) chain(c.dn, sides ? 0.0 : faces.law.slope_dn);
  });
  each_limiting_gate(bt, [&](const ZtbData&, int b0, int n) {
    for (int i = 1; i <= n; ++i) {
      drop_face_terms(m, bt, b0 + i, F, COEFP, rows);
      drop_face_terms(m, bt, b0 + n + i, F, COEFP, rows);
    }
  });
  each_radial_gate(bt, [&](const StructureCoupling& law, int b0, int n) {
    for (int i = 1; i <= n; ++i) {
      drop_face_terms(m, bt, b0 + i, F, COEFP, rows);
      drop_face_terms(m, bt, b0 + n + i, F, COEFP, rows);
      const double share = law.share_up[at(i - 1)];
      rows.SP(bt.row(b0 + i).cell()) -= r * share * law.slope_up;
      rows.SP(bt.row(b0 + n + i).cell()) -= r * share * law.slope_dn;
    }
  });
}

void solve_structure_couplings(const MeshView& m, const BoundaryTable& bt, const LinkMatrix& A,
                               const LineqSlices& solved, OneBased<double> rhs, OneBased<double> z,
                               OneBased<const double> WSE, OneBased<const int> cell_type) {
  const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVH)];
  const OneBased<double> x = solved.solution;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    const Chains c = chains(nodes, faces);
    const StructureCoupling& law = faces.law;
    if (!couples_sides(law, c) || law.Q_faces <= 0.0 || law.slope_up + law.slope_dn <= 0.0) return;
    // the weighted levels of the two sides in a field v
    struct Sides {
      double up = 0.0, dn = 0.0;
    };
    const auto sides = [&](OneBased<const double> v) {
      Sides h;
      for (int k = 0; k < law.n_up; ++k) h.up += law.weight_up[at(k)] * v(law.cell_up[at(k)]);
      for (int k = 0; k < law.n_dn; ++k) h.dn += law.weight_dn[at(k)] * v(law.cell_dn[at(k)]);
      return h;
    };
    // z: the correction that one unit more through the weir makes, its water taken from the
    // upstream cells and given to the downstream ones in their shares. A dry cell's row is an
    // identity row whose correction is 0, in this solve as in the mesh's: it takes no share.
    for (int i = 1; i <= m.NCELL; ++i) rhs(i) = z(i) = 0.0;
    const auto unit = [&](const Chain& ch, double sign) {
      for (int k = 0; k < ch.n; ++k) {
        const int P = bt.row(ch.rows[at(k)]).ICELL;
        if (cell_type(P) >= 1) rhs(P) += sign * ch.share[at(k)];
      }
    };
    unit(c.up, -1.0);
    unit(c.dn, 1.0);
    gen_lineq(run.NVH, run.ITER, A, {solved.diagonal, rhs, z, solved.scratch, solved.backup, true}, solver_work());
    // x solved the mesh with the weir's discharge held; the weir passes dQ(x) more, which
    // moves the levels by z dQ(x) and the weir again: the weir passes t = dQ(x) / (1 - dQ(z))
    // more, and x becomes x + t z. dQ(v) = r (up H_up(v) - dn H_dn(v)) with the law's slopes.
    const Sides sx = sides(x), sz = sides(z);
    const auto passes_more = [&](double up, double dn) {
      const double back = r * (up * sz.up - dn * sz.dn);
      return back < 1.0 ? r * (up * sx.up - dn * sx.dn) / (1.0 - back) : 0.0;
    };
    // Along the chord of the tailwater factor (D / D0)^p a correction never drives the level
    // difference D past 0, but it closes only 1 - p of the gap to the law a pass. Along the
    // tangent it closes it at once when D falls no more than by half: there it is taken.
    double t = passes_more(law.slope_up, law.slope_dn);
    const double D0 = law.H_up0 - law.H_dn0, p = D0 > 0.0 ? law.dQ_dn * D0 / law.Q : 1.0;
    if (p > 0.0 && p < 1.0) {
      const double tangent = passes_more(law.slope_up - (1.0 - p) * law.slope_dn, p * law.slope_dn);
      const Sides now = sides(WSE);
      const double D = now.up - now.dn, dD = r * (sx.up - sx.dn + tangent * (sz.up - sz.dn));
      if (D > 0.0 && D + dD >= 0.5 * D) t = tangent;
    }
    for (int i = 1; i <= m.NCELL; ++i) x(i) += t * z(i);
  });
}

void match_structure_chains(const MeshView& m, const BoundaryTable& bt, OneBased<double> CONV,
                            OneBased<double> VELF) {
  for_each_in_stream([&](const StructureNodes& nodes, StructureFaces& faces) {
    const Chains c = chains(nodes, faces);
    const double Q = faces.law.Q_faces;
    if (Q == 0.0) return;
    const Chain& withdrawal = Q > 0.0 ? c.up : c.dn;
    const Chain& receiving = Q > 0.0 ? c.dn : c.up;
    const auto flux = [&](const Chain& ch) {  // out of the chain's cells
      double q = 0.0;
      for (int k = 0; k < ch.n; ++k) {
        const BoundaryRow row = bt.row(ch.rows[at(k)]);
        q += m.LOUT(row.ILINK) * CONV(row.IFACE);
      }
      return q;
    };
    const double given = std::max(flux(withdrawal), 0.0);
    faces.law.Q_faces = Q > 0.0 ? given : -given;
    if (c.external) return;
    const double received = -flux(receiving);
    if (received <= given) return;
    const double scale = received > 0.0 ? given / received : 0.0;
    for (int k = 0; k < receiving.n; ++k) {
      const int f = bt.row(receiving.rows[at(k)]).IFACE;
      CONV(f) *= scale;
      VELF(f) *= scale;
    }
  });
}

bool coupled_laws_held(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                       OneBased<const double> CONV) {
  bool held = true;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    const StructureCoupling& law = faces.law;
    if (!held || !couples_sides(law, chains(nodes, faces)) || law.Q == 0.0) return;
    const auto level = [&](int c) { return closing_level(m, w, S_MASS, CONV, c); };
    double H_up = 0.0, H_dn = 0.0;
    for (int k = 0; k < law.n_up; ++k) H_up += law.weight_up[at(k)] * level(law.cell_up[at(k)]);
    for (int k = 0; k < law.n_dn; ++k) H_dn += law.weight_dn[at(k)] * level(law.cell_dn[at(k)]);
    const double Q = coupled_flow(law, H_up, H_dn).Q;
    held = std::abs(Q - law.Q_faces) <= std::max(law_tolerance * std::abs(Q), least_discharge);
  });
  return held;
}

bool imposed_faces() {
  if (run.N_WEIR > 0 || run.N_GATE > 0 || run.N_CULV > 0 || run.N_HY8 > 0) return true;
  bool acting = false;
  for (const ZtbData& g : case_data.ztb_data) acting = acting || g.state > 0;
  return acting && run.NBDF_ZTB > 0;
}

}  // namespace sol
