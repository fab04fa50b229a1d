// The sediment that weirs, gates, culverts and HY-8 crossings pass, class by class, from
// their withdrawal faces to their receiving faces within a sub-step. A face of a structure
// sends when its coefficient carries out of its cell (g = LOUT F > 0) and receives when it
// carries in (g < 0), whichever string it lies on; the receiving faces share what is sent by
// their -g. Volumes in m3 of solids, loads in m (solids per bed area).
#include "solver/sediment/structure_sediment.hpp"

#include <algorithm>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

// The rows of the structures' faces, marked once, and what the solve took in through the
// receiving faces of each structure and class (structure i, class k at i nk + k - 1) [m3].
struct PassedState {
  std::vector<char> row_mark;  // (NBDF + 1): 1 on a structure's row
  std::vector<double> taken_in;
  std::vector<double> row_sent;  // (NBDF, sed_nfract) [m3] what each row sent in the last solve
  std::vector<double> link_sent;  // (faces of the links' withdrawals, sed_nfract) [m3] what each sent
};
PassedState state;

// Marks the structures' rows afresh (a run may follow another in the same program) and
// sizes the work arrays, which keep their room from sub-step to sub-step.
void mark_rows(const BoundaryTable& bt) {
  state.row_mark.assign(static_cast<std::size_t>(bt.NBDF) + 1, 0);
  std::size_t n = 0;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    ++n;
    for (int k = 0; k < nodes.Number_of_Nodes_Upstream - 1; ++k)
      state.row_mark[static_cast<std::size_t>(faces.IBDF_Up[static_cast<std::size_t>(k)])] = 1;
    for (int k = 0; k < nodes.Number_of_Nodes_Downstream - 1; ++k)
      state.row_mark[static_cast<std::size_t>(faces.IBDF_Dn[static_cast<std::size_t>(k)])] = 1;
  });
  const std::size_t nk = static_cast<std::size_t>(sed.sed_nfract);
  state.taken_in.resize(n * nk);
  state.row_sent.resize(static_cast<std::size_t>(bt.NBDF) * nk);
}

// The live rows of one structure's faces through which the flow passes (the wall rows of a
// downstream string on the outer edge carry nothing), with a wet cell: f(row b, its cell).
template <class Row>
void each_row(const BoundaryTable& bt, const StructureNodes& nodes, const StructureFaces& faces,
              OneBased<const int> wet, Row&& row) {
  const auto visit = [&](int b) {
    const BoundaryRow r = bt.row(b);
    if (r.type() != INLET_V || r.ICELL <= 0 || wet(r.ICELL) < 1) return;
    row(b, r);
  };
  for (int k = 0; k < nodes.Number_of_Nodes_Upstream - 1; ++k) visit(faces.IBDF_Up[static_cast<std::size_t>(k)]);
  for (int k = 0; k < nodes.Number_of_Nodes_Downstream - 1; ++k) visit(faces.IBDF_Dn[static_cast<std::size_t>(k)]);
}

// g of row r for class k: positive where the face carries out of its cell [m2/s or m3/s].
double carried_out(const MeshView& m, const StructureSedimentFaces& faces, const BoundaryRow& r, int k) {
  return m.LOUT(r.ILINK) * faces.F(r.IFACE, faces.F.n2 == 1 ? 1 : k);
}

// Sum of -g over the receiving rows of a structure for class k: what its faces carry in.
double receiving_sum(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                     const StructureNodes& nodes, const StructureFaces& f, int k) {
  double sum = 0.0;
  each_row(bt, nodes, f, faces.wet, [&](int, const BoundaryRow& r) {
    const double g = carried_out(m, faces, r, k);
    if (g < 0.0) sum -= g;
  });
  return sum;
}

Table2<double> passed_faces() {
  sediment_budget_size(sed.sed_nfract, std::max(run.Nbound, 0), sed.nface, sed.ncell);
  return Table2<double>(sed_budget.face_passed.data(), sed.nface, sed.sed_nfract);
}

}  // namespace

bool structure_sediment_row(int b) {
  const std::size_t row = static_cast<std::size_t>(b);
  return b >= 1 && row < state.row_mark.size() && state.row_mark[row] != 0;
}

void structure_sediment_inflow(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                               Table2<const double> start, double dt) {
  mark_rows(bt);
  const int nk = sed.sed_nfract;
  const Table2<double> values(sed.bdf_sed.data(), nk, sed.nbdf);
  int i = 0;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& f) {
    for (int k = 1; k <= nk; ++k) {
      double& taken = state.taken_in[static_cast<std::size_t>(i * nk + k - 1)];
      taken = 0.0;
      for (int j = 0; j < nodes.Number_of_Nodes_Upstream - 1; ++j)
        values(k, f.IBDF_Up[static_cast<std::size_t>(j)]) = 0.0;
      for (int j = 0; j < nodes.Number_of_Nodes_Downstream - 1; ++j)
        values(k, f.IBDF_Dn[static_cast<std::size_t>(j)]) = 0.0;
      double sent = 0.0;
      each_row(bt, nodes, f, faces.wet, [&](int, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        if (g > 0.0) sent += g * start(r.ICELL, k) * dt;
      });
      const double in = f.DN_EXTERNAL == 1 ? 0.0 : receiving_sum(m, bt, faces, nodes, f, k);
      if (!(in > 0.0) || !(sent > 0.0)) continue;
      taken = sent;
      each_row(bt, nodes, f, faces.wet, [&](int b, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        if (g < 0.0) values(k, b) = sent * (-g / in) / dt;
      });
    }
    ++i;
  });
}

void structure_sediment_passed(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                               Table2<const double> solved, Table2<const double> bound, Table2<double> load,
                               double dt) {
  mark_rows(bt);
  const int nk = sed.sed_nfract;
  const Table2<double> passed = passed_faces();
  const Table2<double> bound_change = cell_class(sed.bound_exchange);
  const Table2<double> row_sent(state.row_sent.data(), bt.NBDF, nk);
  // what every row sent, from the solved values before any cell takes or keeps anything: a
  // cell may receive from one structure and send to the next
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& f) {
    for (int k = 1; k <= nk; ++k)
      each_row(bt, nodes, f, faces.wet, [&](int b, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        const double value = solved(r.ICELL, k) - (bound.empty() ? 0.0 : bound(r.ICELL, k));
        row_sent(b, k) = g > 0.0 ? g * value * dt : 0.0;
      });
  });
  int i = 0;
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& f) {
    for (int k = 1; k <= nk; ++k) {
      const double taken = state.taken_in[static_cast<std::size_t>(i * nk + k - 1)];
      double sent = 0.0;
      each_row(bt, nodes, f, faces.wet, [&](int b, const BoundaryRow&) { sent += row_sent(b, k); });
      const bool external = f.DN_EXTERNAL == 1;
      const double in = external ? 0.0 : receiving_sum(m, bt, faces, nodes, f, k);
      if (!external && !(in > 0.0)) {
        // nothing receives the class: what the withdrawal faces sent stays in their cells
        each_row(bt, nodes, f, faces.wet,
                 [&](int b, const BoundaryRow& r) { load(r.ICELL, k) += row_sent(b, k) / m.VOL(r.ICELL); });
        continue;
      }
      each_row(bt, nodes, f, faces.wet, [&](int b, const BoundaryRow& r) { passed(r.IFACE, k) += row_sent(b, k); });
      if (external) {
        budget_structure_out(k, sent);
        continue;
      }
      const double rest = sent - taken;  // what the solve did not yet take in
      each_row(bt, nodes, f, faces.wet, [&](int, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        if (!(g < 0.0)) return;
        const double share = -g / in;
        passed(r.IFACE, k) -= sent * share;
        const int c = r.ICELL;
        load(c, k) += rest * share / m.VOL(c);
        if (load(c, k) < 0.0) {  // more went in during the solve than the solved loads sent
          bound_change(c, k) -= load(c, k);
          load(c, k) = 0.0;
        }
      });
    }
    ++i;
  });
}

void link_sediment_passed(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, Table2<double> load,
                          bool exchange, double dt) {
  const int records = std::min(run.N_INTERNAL, static_cast<int>(structures.link_data.size()));
  const auto link = [](int k) -> const LinkData& { return structures.link_data[static_cast<std::size_t>(k - 1)]; };
  const auto gives = [&](int k) { return link(k).IB_ID < 1 && link(k).release > 0; };
  const std::size_t nk = static_cast<std::size_t>(sed.sed_nfract);
  std::size_t faces = 0;
  for (int k = 1; k <= records; ++k)
    if (gives(k)) faces += link(k).share.size();
  if (faces == 0) return;
  // what every face of every withdrawal sends [m3], from the loads before any cell gives or
  // takes: a cell may feed one link and receive from another
  std::vector<double>& face_sent = state.link_sent;
  face_sent.resize(faces * nk);
  std::size_t f = 0;
  for (int k = 1; k <= records; ++k) {
    if (!gives(k)) continue;
    const LinkData& l = link(k);
    for (std::size_t i = 0; i < l.share.size(); ++i, ++f) {
      const int c = l.ICELL[i];
      // the share of the cell's water (and so of its load) the face drew in the sub-step
      double drawn = 0.0;
      if (l.share[i] < 0.0 && wet(c) >= 1 && WD(c) > run.WD_MIN)
        drawn = std::min(-l.share[i] * dt / (WD(c) * m.VOL(c)), 1.0);
      for (std::size_t j = 0; j < nk; ++j)
        face_sent[f * nk + j] = drawn * std::max(load(c, static_cast<int>(j) + 1), 0.0) * m.VOL(c);
    }
  }
  const Table2<double> E = cell_class(sed.bed_exchange);
  f = 0;
  for (int k = 1; k <= records; ++k) {
    if (!gives(k)) continue;
    const LinkData& l = link(k);
    const LinkData& r = link(l.release);
    const std::size_t first = f;
    f += l.share.size();
    double in = 0.0;  // the water the release gave its cells
    for (const double s : r.share) in += std::max(s, 0.0);
    if (!(in > 0.0)) continue;  // no cell takes the water: the load stays where it was
    for (int j = 1; j <= static_cast<int>(nk); ++j) {
      double sent = 0.0;
      for (std::size_t i = 0; i < l.share.size(); ++i) {
        const double out = face_sent[(first + i) * nk + static_cast<std::size_t>(j - 1)];
        if (!(out > 0.0)) continue;
        const int c = l.ICELL[i];
        sent += out;
        if (exchange)
          E(c, j) += out / m.VOL(c);  // the bed gives what the water took away
        else
          load(c, j) -= out / m.VOL(c);
      }
      if (!(sent > 0.0)) continue;
      for (std::size_t i = 0; i < r.share.size(); ++i) {
        if (!(r.share[i] > 0.0)) continue;
        const int c = r.ICELL[i];
        const double got = sent * (r.share[i] / in) / m.VOL(c);
        if (exchange)
          E(c, j) -= got;  // the water brings it: the bed gives less
        else
          load(c, j) += got;
      }
    }
  }
}

void structure_sediment_equilibrium(const MeshView& m, const BoundaryTable& bt, const StructureSedimentFaces& faces,
                                    Table2<const double> load, double dt) {
  mark_rows(bt);
  const int nk = sed.sed_nfract;
  const Table2<double> passed = passed_faces();
  const Table2<double> exchange = cell_class(sed.bed_exchange);
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& f) {
    for (int k = 1; k <= nk; ++k) {
      double sent = 0.0;
      each_row(bt, nodes, f, faces.wet, [&](int, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        if (g > 0.0) sent += g * load(r.ICELL, k) * dt;
      });
      const bool external = f.DN_EXTERNAL == 1;
      const double in = external ? 0.0 : receiving_sum(m, bt, faces, nodes, f, k);
      const bool passes = external || in > 0.0;
      each_row(bt, nodes, f, faces.wet, [&](int, const BoundaryRow& r) {
        const double g = carried_out(m, faces, r, k);
        const int c = r.ICELL;
        if (g > 0.0) {
          const double out = g * load(c, k) * dt;
          if (passes)
            passed(r.IFACE, k) += out;
          else
            exchange(c, k) -= out / m.VOL(c);  // the bed keeps what the cell would have sent
        } else if (g < 0.0 && !external && passes) {
          const double share = -g / in;
          passed(r.IFACE, k) -= sent * share;
          exchange(c, k) -= sent * share / m.VOL(c);  // the water brings it: the bed gives less
        }
      });
      if (external) budget_structure_out(k, sent);
    }
  });
}

}  // namespace sol
