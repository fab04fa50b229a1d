// bound_correction: the water-surface correction of a time-accurate step held to what the
// water can do. The correction equation is linear in the face depths: where water is thin,
// a level change of a few millimetres multiplies a face flux, and the solved correction of
// a cell that held almost nothing can put metres of water into it and drain its neighbours
// below their beds. So a wet cell never falls below its bed, and a thin cell rises no more
// than its open faces can fill it in the step: each at most the inflow that the water of
// the neighbour above the face bed gives at critical flow, or the inflow the face carries
// now when that is more; boundary inflows and sources as they are.
#include <algorithm>
#include <cmath>

#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

namespace {

constexpr double thin = 10.0;  // a cell is thin below this many WD_MIN

// What the faces of cell i can bring in [m3/s], the cell's own sources included.
double inflow_capacity(const MeshView& m, int i, OneBased<const double> S_MASS, bool sources,
                       const FlowFields& flow, OneBased<const double> WSE, OneBased<const double> CONV) {
  double q = sources ? std::max(0.0, S_MASS(i) * m.VOL(i)) : 0.0;
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
    const int f = m.LCLFC2(s), nb = m.LCLFC3(s);
    const double carried = std::max(0.0, -m.LOUT(s) * CONV(f));
    if (nb == i || flow.dryf(f) > 0) {  // a boundary face or a closed one: what it carries
      q += carried;
      continue;
    }
    const double bed = 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
    const double h = std::clamp(WSE(nb) - bed, 0.0, std::max(flow.WD(nb), 0.0));
    q += std::max(carried, h * std::sqrt(run.GRAV * h) * m.AREA(f));
  }
  return q;
}

}  // namespace

void bound_correction(const MeshView& m, const WaterStorage& storage, OneBased<const double> S_MASS,
                      const FlowFields& flow, OneBased<const double> WSE, OneBased<const double> CONV,
                      OneBased<double> HC) {
  const double r = run.RLX_VAR[static_cast<std::size_t>(run.NVH)];
  if (r <= 0) return;
  const bool sources = mass_sources(S_MASS);
  const double thin_depth = thin * run.WD_MIN;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (HC(i) == 0.0) continue;
    const double depth = WSE(i) - m.CELL_ELEV(i);
    if (HC(i) < 0) {
      HC(i) = std::max(HC(i), -std::max(depth, 0.0) / r);
      continue;
    }
    if (depth >= thin_depth && storage.WDO(i) >= thin_depth) continue;
    const double fill = storage.WDO(i) + run.DT * inflow_capacity(m, i, S_MASS, sources, flow, WSE, CONV) / m.VOL(i);
    HC(i) = std::min(HC(i), std::max(fill - depth, 0.0) / r);
  }
}

}  // namespace sol
