// zero_dry_uv and final: the last touches of the momentum rows before the solves. Dry cells
// get identity rows and zero velocities. The diagonal is relaxed, a_P' = (sum a - SP)(1 + r)
// with r = URF_VAR(NVU), which makes the correction a relaxed one while the converged
// solution does not depend on r. An unsteady run has r = 0, as its time term makes the rows
// diagonally dominant, except in thin water (old or new depth below thin_depths WD_MIN), whose
// time term is too weak to hold a front's velocity: those rows keep r >= 1. The coupling
// coefficients g h A / a of the wet cells (g the reduced gravity of a turbidity current) tie
// the velocities to the water-surface slope in the face velocities and the water-surface
// correction. Both residuals are scaled by the cell's
// speed, so a flow along an axis converges in the other component too.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/momentum.hpp"
#include "solver/flow/speed.hpp"

namespace sol {

namespace {

constexpr double thin_depths = 10.0;  // water thinner than this many WD_MIN is thin

void no_links(const MeshView& m, int i, OneBased<double> ACOEF) {
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) ACOEF(s) = 0.0;
}

// min(1, sum |SU| / max(sum (DIAG - SP) |(U, V)|, 1e-10)) for SU = SUX and SUY: the scale is
// the same for both, so it is summed once.
void normalised_residuals(int n, OneBased<const double> U, OneBased<const double> V, const MomentumRows& rows) {
  double sux = 0, suy = 0, scale = 0;
  for (int i = 1; i <= n; ++i) {
    sux += std::abs(rows.SUX(i));
    suy += std::abs(rows.SUY(i));
    scale += (rows.DIAG(i) - rows.SP(i)) * std::hypot(U(i), V(i));
  }
  const double d = std::max(scale, 1e-10);
  run.ressum[static_cast<std::size_t>(run.NVU)] = std::min(1.0, sux / d);
  run.ressum[static_cast<std::size_t>(run.NVV)] = std::min(1.0, suy / d);
}

// The relaxation r of the row of cell i.
double row_relaxation(int i, double urf, const WaterStorage& w) {
  if (run.ITRANS != 1) return urf;
  const double thin = thin_depths * run.WD_MIN;
  return std::min(w.WD(i), w.WDO(i)) < thin ? std::max(urf, 1.0) : urf;
}

}  // namespace

void zero_dry_uv(const MeshView& m, OneBased<const int> cell_type, OneBased<double> U, OneBased<double> V,
                 const MomentumRows& rows) {
  for (int i = 1; i <= m.NCELL; ++i) {
    if (cell_type(i) >= 1) continue;
    no_links(m, i, rows.ACOEF);
    rows.SUX(i) = rows.SUY(i) = 0.0;
    rows.DIAG(i) = 0.0;
    rows.SP(i) = -1.0;
    U(i) = V(i) = 0.0;
  }
}

void final(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> U, OneBased<const double> V,
           const WaterStorage& w, const MomentumRows& rows, OneBased<double> PCFU1, OneBased<double> PCFU2) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of FINAL", zan::To::summary);
  }
  const int n = m.NCELL;
  normalised_residuals(n, U, V, rows);

  // each cell's row, then its coupling coefficients, which read only that row
  const double URF = run.URF_VAR[static_cast<std::size_t>(run.NVU)];
  const TurbidityGravity tg = turbidity_gravity();
  for (int i = 1; i <= n; ++i) {
    const double urf = row_relaxation(i, URF, w);
    const double relaxed = 1 + urf;
    const double d = std::abs(rows.DIAG(i) - rows.SP(i));
    if (d < 1e-10 || d < 1e-10 * std::max(std::abs(rows.SUX(i)), std::abs(rows.SUY(i)))) {
      // no diagonal to speak of: an identity row, whose correction is 0
      no_links(m, i, rows.ACOEF);
      rows.DIAG(i) = 0.0;
      rows.SP(i) = -1.0 / relaxed;
      rows.SUX(i) = rows.SUY(i) = 0.0;
    }
    rows.DIAG(i) = (rows.DIAG(i) - rows.SP(i)) * relaxed;
    if (cell_type(i) != 1) {
      PCFU1(i) = PCFU2(i) = 0.0;
      continue;
    }
    const double G = driving_gravity(tg, i) * w.WD(i) * m.VOL(i);
    PCFU1(i) = G / (rows.DIAG(i) + 1e-60);
    PCFU2(i) = G / (rows.DIAG(i) * urf / (1 + urf) - rows.SP(i) + 1e-60);
  }
  if (run.IPRT > 2) {
    const std::size_t cells = static_cast<std::size_t>(n);
    prt_array(rows.DIAG.all().first(cells), " AP in FINAL");
    prt_array(PCFU1.all().first(cells), " PCFU1 in FINAL");
    prt_array(PCFU2.all().first(cells), " PCFU2 in FINAL");
    zan::say("END of FINAL", zan::To::summary);
  }
}

}  // namespace sol
