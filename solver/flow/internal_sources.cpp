// structure_internal_2 and internal_mass_src: the momentum and mass sources of the internal
// records along their nodestrings, added in every outer iteration (see internal_sources.hpp).
// The dry share of a withdrawal would fall on rows that the correction clears, so the water
// is shared among the wet cells only and the whole Q leaves. A weir or crossing link passes
// the discharge of its law at the levels of each correction pass, with the law's slopes on
// the diagonal of its cells: taken once per step from the levels at its start, a stiff law
// swings from step to step once its slope times the step outweighs the water that answers.
#include "solver/flow/internal_sources.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/structure_faces.hpp"

namespace sol {

namespace {

constexpr double least_discharge = 1e-8;                          // [m3/s]
constexpr double wet_factor = static_cast<double>(1.12f);        // of WD_MIN
constexpr double wetted_factor = static_cast<double>(1.16f);     // of WD_MIN, a wetted release cell
constexpr double withdrawal_share = static_cast<double>(0.2f);   // of the withdrawal's momentum
constexpr double least_release = -1e-6;                          // [m3/s]

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }

int records() { return std::min(run.N_INTERNAL, static_cast<int>(structures.link_data.size())); }

[[noreturn]] void opposite_direction_stop() {
  plain_stop(
      "\n\n *** Error Message:\n"
      " Your Innternal/Link Nostestring direction is opposite to the User-specified Velocity Direction\n"
      " Reverse your nodestring will prevent this error.");
}

// The entry of cell c, one the records act on, in structures.share_cells.
std::size_t gain_slot(int c) {
  const std::vector<int>& cells = structures.share_cells;
  return static_cast<std::size_t>(std::lower_bound(cells.begin(), cells.end(), c) - cells.begin());
}

}  // namespace

double internal_gain(int c) {
  const std::vector<int>& cells = structures.share_cells;
  if (cells.empty()) return 0.0;
  const std::size_t k = gain_slot(c);
  return k < cells.size() && cells[k] == c ? structures.share_gain[k] : 0.0;
}

InternalCells internal_cells() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_type), real_view(rs.WD), real_view(rs.WSE), real_view(rs.CELL_ELEV),
          real_view(rs.U), real_view(rs.V)};
}

void structure_internal_2(const MeshView& m, const InternalCells& cells, const MomentumRows& rows) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of STRUCTURE_INTERNAL_2", zan::To::summary);
  }
  const double wet_depth = wet_factor * run.WD_MIN, wetted_depth = wetted_factor * run.WD_MIN;
  for (int k = 1; k <= records(); ++k) {
    const LinkData& l = structures.link_data[at(k)];
    const double Q = l.Q;
    if (std::abs(Q) < least_discharge) continue;
    const int faces = l.Npoint - 1;
    double sum_l = 0.0, sum_hl = 0.0;
    for (int i = 1; i <= faces; ++i) {
      const int c = l.ICELL[at(i)], f = l.IFACE[at(i)];
      double h = cells.WSE(c) - cells.CELL_ELEV(c);
      if (cells.cell_type(c) < 1 || h < wet_depth) {
        if (Q > least_release) continue;
        h = wetted_depth;
        if (cells.cell_type(c) < 0) {
          cells.cell_type(c) = 1;
          cells.WD(c) = wetted_depth;
          cells.WSE(c) = cells.CELL_ELEV(c) + wetted_depth;
        }
      }
      sum_l += m.AREA(f);
      sum_hl += h * m.AREA(f);
    }
    if (Q > 0.0 && (sum_l <= 0.0 || sum_hl / sum_l < 0.9 * run.WD_MIN)) continue;
    const double w = Q / std::max(sum_hl, 1e-20);
    // a direction of (almost) no length, as DEF gives, means the face normal
    const bool along_normal = std::sqrt(l.VX * l.VX + l.VY * l.VY) <= 0.01;
    for (int i = 1; i <= faces; ++i) {
      const int c = l.ICELL[at(i)], f = l.IFACE[at(i)];
      const double s = m.LOUT(l.face_slot[at(i)]);
      double u = 0.0, v = 0.0, Qf = 0.0;
      if (Q > 0.0) {
        Qf = withdrawal_share * w * m.AREA(f) * cells.WD(c);
        u = w * s * m.UNX(f);
        v = w * s * m.UNY(f);
      } else {
        if (along_normal) {
          u = w * s * m.UNX(f);
          v = w * s * m.UNY(f);
        } else {
          const double into = -s * (l.VX * m.UNX(f) + l.VY * m.UNY(f));  // s n points out of the cell
          if (into < 1e-10) opposite_direction_stop();
          u = l.VX * (-w / into);
          v = l.VY * (-w / into);
        }
        Qf = -w * m.AREA(f) * cells.WD(c);
      }
      rows.SP(c) -= Qf;
      rows.SUX(c) += Qf * (u - cells.U(c));
      rows.SUY(c) += Qf * (v - cells.V(c));
    }
  }
  if (run.IPRT > 2) zan::say("END of STRUCTURE_INTERNAL_2", zan::To::summary);
}

void structure_internal_2() { structure_internal_2(mesh_view(), internal_cells(), momentum_rows()); }

void internal_mass_src(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                       OneBased<double> SU) {
  internal_shares(m, cell_type, WD);
  for (int k = 1; k <= records(); ++k) {
    const LinkData& l = structures.link_data[at(k)];
    for (std::size_t i = 0; i < l.share.size(); ++i)
      if (l.share[i] != 0.0) SU(l.ICELL[i]) += l.share[i];
  }
}

void internal_shares(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD) {
  std::fill(structures.share_gain.begin(), structures.share_gain.end(), 0.0);
  double rate = 0.0;
  for (int k = 1; k <= records(); ++k) {
    LinkData& l = structures.link_data[at(k)];
    std::fill(l.share.begin(), l.share.end(), 0.0);
    const double Q = l.Q;
    if (std::abs(Q) < least_discharge) continue;
    const int faces = l.Npoint - 1;
    double sum_l = 0.0, sum_hl = 0.0;
    for (int i = 1; i <= faces; ++i) {
      const int c = l.ICELL[at(i)], f = l.IFACE[at(i)];
      if (cell_type(c) < 1) continue;
      sum_l += m.AREA(f);
      sum_hl += WD(c) * m.AREA(f);
    }
    if (sum_hl <= 0.0) continue;  // no wet cell to take the water from or give it to
    if (Q > 0.0 && sum_hl / sum_l < 0.9 * run.WD_MIN) continue;
    const double w = Q / sum_hl;
    for (int i = 1; i <= faces; ++i) {
      const int c = l.ICELL[at(i)], f = l.IFACE[at(i)];
      if (cell_type(c) < 1) continue;
      l.share[at(i)] = -w * m.AREA(f) * WD(c);
      structures.share_gain[gain_slot(c)] += l.share[at(i)];
    }
    rate += Q;
  }
  structures.internal_rate = rate;
}

bool coupled_links() {
  for (int k = 1; k <= records(); ++k)
    if (structures.link_data[at(k)].coupled) return true;
  return false;
}

void link_discharges(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                     OneBased<const double> WSE) {
  for (int k = 1; k <= records(); ++k) {
    LinkData& l = structures.link_data[at(k)];
    if (!l.coupled) continue;
    const CoupledFlow q = coupled_flow(l.law, WSE);
    diagonal_slopes(q, l.law);
    double Q = q.Q;
    double sum_l = 0.0, sum_hl = 0.0;
    for (int i = 1; i <= l.Npoint - 1; ++i) {
      const int c = l.ICELL[at(i)], f = l.IFACE[at(i)];
      if (cell_type(c) < 1) continue;
      sum_l += m.AREA(f);
      sum_hl += WD(c) * m.AREA(f);
    }
    if (sum_hl <= 0.0 || sum_hl / sum_l < 0.9 * run.WD_MIN) Q = 0.0;
    l.Q = Q;
    if (l.release > 0) structures.link_data[at(l.release)].Q = -Q;
  }
}

void link_rows(const CorrectionRows& rows) {
  const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVH)];
  for (int k = 1; k <= records(); ++k) {
    const LinkData& l = structures.link_data[at(k)];
    if (!l.coupled || l.Q <= 0.0) continue;
    const auto diagonal = [&](const LinkData& faces_of, double slope) {
      for (std::size_t i = 0; i < faces_of.share.size(); ++i)
        rows.SP(faces_of.ICELL[i]) -= r * std::abs(faces_of.share[i]) / l.Q * slope;
    };
    diagonal(l, l.law.slope_up);
    if (l.release > 0) diagonal(structures.link_data[at(l.release)], l.law.slope_dn);
  }
}

void internal_water(const MeshView& m, double dt, OneBased<const double> VOL, OneBased<double> WD,
                    OneBased<double> WSE) {
  for (int k = 1; k <= records(); ++k) {
    const LinkData& l = structures.link_data[at(k)];
    for (std::size_t i = 0; i < l.share.size(); ++i) {
      if (l.share[i] == 0.0) continue;
      const int c = l.ICELL[i];
      WD(c) += dt * l.share[i] / VOL(c);
      WSE(c) = m.CELL_ELEV(c) + WD(c);
    }
  }
}

}  // namespace sol
