// landflow_velocity and landflow_concentration: Manning's velocity of the overland cells
// from the slope of the water surface, and the total concentration of their suspended load.
#include "solver/flow/landflow_velocity.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

constexpr double two_thirds = 0.6666666666666667;
constexpr double flat = 1e-10;             // keeps the speed of a level surface finite
constexpr double least_depth = 1e-10;      // [m] of the concentration
constexpr double most_concentration = 0.5;

}  // namespace

void landflow_velocity(const MeshView& m, const BoundaryTable& bt, const LandflowFields& f) {
  const FlowFields flow{{}, {}, f.WD, {}, {}, {}};
  cell_to_vertex2(2, run.NVWD, f.cell_type, f.WD, f.ETAV, f.WSUM, m, bt, flow);
  // Up to here ETAV holds interpolated depth; the bed must be added before the face means are
  // taken, or the gradient would be that of the depth alone.
  for (int iv = 1; iv <= m.NVERT; ++iv) f.ETAV(iv) += m.ELEV(iv);
  for (int jf = 1; jf <= m.NFACE; ++jf) f.ETAF(jf) = 0.5 * (f.ETAV(m.vertex1(jf)) + f.ETAV(m.vertex2(jf)));
  gradt(m, f.ETAF, f.SFX, f.SFY);
  for (int c = 1; c <= m.NCELL; ++c) {
    // Zeroed before the test, so a cell that has dried keeps no velocity from an earlier call.
    f.U(c) = f.V(c) = 0.0;
    if (f.cell_type(c) <= 0 || f.WD(c) < run.WD_MIN) continue;
    const double sx = f.SFX(c), sy = f.SFY(c);
    // The nested roots give |S|^(1/2), so S times w has magnitude h^(2/3) |S|^(1/2) / n: h = 1, n
    // = 0.05, SFX = 0.01, SFY = 0 give w = 200 and U = -2 m/s.
    const double w = std::pow(f.WD(c), two_thirds) / ((std::sqrt(std::sqrt(sx * sx + sy * sy)) + flat) * f.N_MANN(c));
    f.U(c) = -sx * w;
    f.V(c) = -sy * w;
  }
}

void landflow_concentration(Table2<const double> sed_conc, OneBased<const double> depth, std::span<double> conc_tot) {
  for (int c = 1; c <= static_cast<int>(conc_tot.size()); ++c) {
    double sum = 0.0;
    for (int k = 1; k <= sed_conc.n2; ++k) sum += sed_conc(c, k);
    // A sum of 0.03 over a depth of 0.02 gives 1.5, cut to 0.5; at zero depth the floor avoids
    // division by zero.
    conc_tot[entry_of(c)] = std::min(sum / std::max(depth(c), least_depth), most_concentration);
  }
}

void landflow_velocity(OneBased<const double> depth) {
  const RealSlices& rs = pool.rs;
  // SCR3, SCR2 and SCR1 are overwritten as ETAV, WSUM and ETAF.
  landflow_velocity(mesh_view(), boundary_table(),
                    {int_view(pool.is.cell_type), real_view(rs.WD), real_view(rs.N_MANN), real_view(rs.U),
                     real_view(rs.V), real_view(rs.SFX), real_view(rs.SFY), real_view(rs.SCR3), real_view(rs.SCR2),
                     real_view(rs.SCR1)});
  if (run.MOD_EROSION == 20) landflow_concentration(cell_class(sed.sed_conc), depth, sed.conc_tot);
}

}  // namespace sol
