// The structure faces of the water-surface correction (see structure_faces.hpp): the
// discharge of every weir, gate, culvert and crossing at the levels of each correction pass,
// the target of every acting discharge-limiting internal gate, and the rows of the correction
// at their faces.
#include "solver/flow/structure_faces.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double least_discharge = 0.001;  // [m3/s]; below it a structure carries nothing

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

double coupled_discharge(const StructureCoupling& law, OneBased<const double> WSE) {
  if (law.Q == 0.0) return 0.0;
  double H_up = 0.0, H_dn = 0.0;
  for (int k = 0; k < law.n_up; ++k) H_up += law.weight_up[at(k)] * WSE(law.cell_up[at(k)]);
  for (int k = 0; k < law.n_dn; ++k) H_dn += law.weight_dn[at(k)] * WSE(law.cell_dn[at(k)]);
  double Q = law.Q + law.dQ_up * (H_up - law.H_up0) - law.dQ_dn * (H_dn - law.H_dn0);
  Q = law.Q > 0.0 ? std::max(Q, 0.0) : std::min(Q, 0.0);
  return std::abs(Q) < least_discharge ? 0.0 : Q;
}

void impose_structure_fluxes(const MeshView& m, const BoundaryTable& bt, OneBased<const double> WSE,
                             OneBased<const double> HF, OneBased<double> CONV, OneBased<double> VELF) {
  for_each_in_stream([&](const StructureNodes& nodes, StructureFaces& faces) {
    const Chains c = chains(nodes, faces);
    double Q = coupled_discharge(faces.law, WSE);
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
    chain(c.up, faces.law.dQ_up);
    if (!c.external) chain(c.dn, faces.law.dQ_dn);
  });
  each_limiting_gate(bt, [&](const ZtbData&, int b0, int n) {
    for (int i = 1; i <= n; ++i) {
      drop_face_terms(m, bt, b0 + i, F, COEFP, rows);
      drop_face_terms(m, bt, b0 + n + i, F, COEFP, rows);
    }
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

bool imposed_faces() {
  if (run.N_WEIR > 0 || run.N_GATE > 0 || run.N_CULV > 0 || run.N_HY8 > 0) return true;
  bool acting = false;
  for (const ZtbData& g : case_data.ztb_data) acting = acting || (g.TYPE == 1 && g.state > 0);
  return acting && run.NBDF_ZTB > 0;
}

}  // namespace sol
